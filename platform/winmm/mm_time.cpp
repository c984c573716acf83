/*
 * Gives the multimedia millisecond clock from the monotonic clock, unless tests freeze it at a set
 * value and step it by hand. timeBeginPeriod and timeEndPeriod only count nesting depth and change
 * no timer resolution.
 */
#include "mm_time.h"

#include <time.h>

#include "win32_testing.h"

namespace {
bool g_fixedClock = false;
DWORD g_fixedMs = 0;
int g_periodDepth = 0;
}  // namespace

DWORD timeGetTime() {
    if (g_fixedClock) return g_fixedMs;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncated to 32 bits, so the value wraps about every 49.7 days.
    const unsigned long long ms = (unsigned long long)ts.tv_sec * 1000ull + (unsigned long long)ts.tv_nsec / 1000000ull;
    return (DWORD)ms;
}

MMRESULT timeBeginPeriod(UINT period) {
    if (period == 0) return TIMERR_NOCANDO;
    ++g_periodDepth;
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
    if (period == 0 || g_periodDepth == 0) return TIMERR_NOCANDO;
    --g_periodDepth;
    return TIMERR_NOERROR;
}

void Win32TestSetClock(DWORD milliseconds) {
    g_fixedClock = true;
    g_fixedMs = milliseconds;
}

void Win32TestAdvanceClock(DWORD milliseconds) {
    // Advancing a real clock first freezes it at the current time.
    if (!g_fixedClock) Win32TestSetClock(timeGetTime());
    g_fixedMs += milliseconds;
}

void Win32TestRealClock() { g_fixedClock = false; }

int Win32TestTimerPeriodDepth() { return g_periodDepth; }

void Win32TestResetClock() {
    g_fixedClock = false;
    g_periodDepth = 0;
}
