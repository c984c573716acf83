// winmm: the millisecond clock and timer resolution, and the RIFF file reader.
#pragma once

#include <windows.h>
#include "mm_time.h"  // timeBeginPeriod, timeEndPeriod, timeGetTime
#include "mm_io.h"    // mmioOpenA, mmioDescend, ... and the WAVE format records
