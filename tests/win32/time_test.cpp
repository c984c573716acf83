#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include "win32_testing.h"

TEST(WinmmTime, CountsRealMilliseconds) {
    Win32TestRealClock();
    const DWORD start = timeGetTime();
    Sleep(50);
    const DWORD elapsed = timeGetTime() - start;
    EXPECT_GE(elapsed, 50u);
    EXPECT_LT(elapsed, 1000u);
}

TEST(WinmmTime, SettableClockForTests) {
    Win32TestSetClock(0xFFFFFFF0u);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    Win32TestAdvanceClock(0x20);
    EXPECT_EQ(timeGetTime(), 0x10u);  // wraps like the 32-bit system clock
    Win32TestRealClock();
}

TEST(WinmmTime, PeriodsMatchBeginAndEnd) {
    Win32TestReset();
    EXPECT_EQ(timeBeginPeriod(1), (MMRESULT)TIMERR_NOERROR);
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
    EXPECT_NE(access(made.c_str(), F_OK), 0);
}
