// Test switches of the sound layer: which device DirectSoundCreate8 opens, and
// rendering the output of a loopback device into memory.
#pragma once

#include "dsound.h"

enum DSOUND_TEST_DEVICE {
    DSOUND_TEST_DEVICE_DEFAULT,   // the system's default output (the normal case)
    DSOUND_TEST_DEVICE_LOOPBACK,  // OpenAL Soft's loopback device: nothing is heard, output is rendered on demand
    DSOUND_TEST_DEVICE_NONE,      // behave as a machine without any audio device
};

// Chooses what later DirectSoundCreate8 calls open. The loopback device mixes
// to 32-bit float stereo at `rate` samples per second.
void DirectSoundTestSetDevice(DSOUND_TEST_DEVICE device, DWORD rate = 44100);

// Mixes `frames` stereo frames of a loopback sound object into `out`
// (interleaved left, right). Fails on a sound object of a real device.
HRESULT DirectSoundTestRender(LPDIRECTSOUND8 ds, float* out, DWORD frames);
