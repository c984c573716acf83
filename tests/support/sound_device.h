// The game's DirectSound globals let go after a test: the listener, the
// primary buffer and the device released where there are any, the pointers
// cleared, and the layer's default device back for the next test.
#pragma once

#include <dsound.h>
#include <dsound_testing.h>

#include "app.h"

inline void SoundDeviceRelease() {
    if (g_pDSListener) g_pDSListener->Release();
    if (g_pDSPrimary) g_pDSPrimary->Release();
    if (g_pDS) g_pDS->Release();
    g_pDSListener = nullptr;
    g_pDSPrimary = nullptr;
    g_pDS = nullptr;
    DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_DEFAULT);
}
