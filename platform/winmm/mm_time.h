// timeBeginPeriod, timeEndPeriod, timeGetTime.
#pragma once

#include "win32_types.h"

typedef UINT MMRESULT;
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

// Milliseconds of a monotonic clock, wrapping at 2^32 like the system's.
DWORD timeGetTime();
// The clock here always has 1 ms resolution; these only keep the count so
// every begin can be matched by its end.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
