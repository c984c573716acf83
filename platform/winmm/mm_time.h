// timeBeginPeriod, timeEndPeriod, timeGetTime.
#pragma once
