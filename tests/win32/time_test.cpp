/*
 * Checks the winmm clock, which follows the monotonic clock unless a test sets it, the timer
 * period count, and the temporary working folder that other tests use.
 */
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <chrono>

#include "win32_testing.h"

// Milliseconds of the monotonic clock: what passed between the two reads,
// however long a busy machine kept the test waiting, to the millisecond.
TEST(WinmmTime, CountsRealMilliseconds) {
    Win32TestRealClock();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point before = Clock::now();
    const DWORD start = timeGetTime();
    const Clock::time_point inner0 = Clock::now();
    Sleep(50);
    const Clock::time_point inner1 = Clock::now();
    const DWORD elapsed = timeGetTime() - start;
    const Clock::time_point after = Clock::now();
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // timeGetTime is read inside the outer steady_clock pair and around the inner one, which
    // brackets it; the 1 ms slack covers truncation to whole milliseconds.
    EXPECT_GE(elapsed, 50u);
    EXPECT_GE(elapsed + 1.0, ms(inner1 - inner0));
    EXPECT_LE(elapsed, ms(after - before) + 1.0);
}

TEST(WinmmTime, SettableClockForTests) {
    Win32TestSetClock(0xFFFFFFF0u);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    Win32TestAdvanceClock(0x20);
    // 0xFFFFFFF0 + 0x20 = 0x100000010, and only the low 32 bits, 0x10, remain.
    EXPECT_EQ(timeGetTime(), 0x10u);  // wraps like the 32-bit system clock
    Win32TestRealClock();
}

TEST(WinmmTime, PeriodsMatchBeginAndEnd) {
    Win32TestReset();
    EXPECT_EQ(timeBeginPeriod(1), (MMRESULT)TIMERR_NOERROR);
    // The depth counts begins not yet ended; an end at depth 0 and a period of 0 are both refused
    // with TIMERR_NOCANDO.
    EXPECT_EQ(Win32TestTimerPeriodDepth(), 1);
    EXPECT_EQ(timeEndPeriod(1), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(Win32TestTimerPeriodDepth(), 0);
    EXPECT_EQ(timeEndPeriod(1), (MMRESULT)TIMERR_NOCANDO);  // no begin left to end
    EXPECT_EQ(timeBeginPeriod(0), (MMRESULT)TIMERR_NOCANDO);
}

TEST(TestTempDir, WorksInAFreshFolderAndRemovesIt) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    std::string made;
    {
        Win32TestTempDir dir;
        made = dir.Path();
        ASSERT_FALSE(made.empty());
        char now[4096];
        ASSERT_NE(getcwd(now, sizeof now), nullptr);
        EXPECT_EQ(std::string(now), made);
        FILE* f = fopen("Data.dat", "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_EQ(std::string(after), std::string(before));
    // The folder is removed even with a file left in it, and the working directory goes back to
    // where it was.
    EXPECT_NE(access(made.c_str(), F_OK), 0);
}
