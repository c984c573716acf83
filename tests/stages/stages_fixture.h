// A window with the game's device and a loopback sound device, in a fresh
// working directory that sees the generated content (meshes, textures,
// sounds, stage files) and holds its own "Data/" files.
#pragma once

#include <windows.h>
#include <dsound.h>
#include <dsound_testing.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app.h"
#include "engine_fixture.h"
#include "game.h"
#include "keybind.h"
#include "keystate.h"
#include "savedata.h"
#include "soundset.h"
#include "sound_device.h"
#include "test_files.h"
#include "win32_testing.h"

class StagesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Win32TestScriptBoxes({});
        Win32TestCaptureTraces(true);
        dir_ = new Win32TestTempDir;
        for (const char* d : {"Tex", "Bgm", "Se", "Model"})
            ASSERT_EQ(0, symlink((std::string(PF_RUN_DIR) + "/" + d).c_str(), d)) << d;
        mkdir("Data", 0755);
        for (const char* f : {"Stage01.dat", "Stage02.dat", "Stage03.dat", "Enemy01.dat", "Enemy02.dat",
                              "Enemy03.dat"}) {
            std::string from = std::string(PF_RUN_DIR) + "/Data/" + f;
            WriteFile((std::string("Data/") + f).c_str(), ReadFile(from.c_str()));
        }
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK, 44100);
        ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &g_pDS, nullptr));
        g_pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        ASSERT_EQ(DS_OK, g_pDS->CreateSoundBuffer(&d, &g_pDSPrimary, nullptr));
        g_Option = {-1000, -1000, 10.0f};
        g_Window = {0, 0, 640, 480, 0};
        for (char& k : g_KeyTable) k = 0;
        g_KeyTable[KEY_USE_RIGHT] = VK_RBUTTON;
        g_KeyTable[KEY_PAUSE] = KEY_PAUSE_CODE;
        g_FadeFlg = false;
        g_Stage = 1;
    }
    void TearDown() override {
        SoundDeviceRelease();
        delete dir_;
        EngineTest::TearDown();
    }

    // The cursor onto a point of the 640 x 480 screen (g_Window at 0, 0).
    static void CursorAt(float x, float y) {
        SetCursorPos((int)x + WINDOW_FRAME_X, (int)y + WINDOW_FRAME_Y);
    }
    static void Key(int vk, bool down) {
        Win32TestKey(vk, down);
        Win32TestPump();
    }
    static bool Playing(IDirectSoundBuffer8* b) {
        DWORD status = 0;
        if (!b || FAILED(b->GetStatus(&status))) return false;
        return (status & DSBSTATUS_PLAYING) != 0;
    }
    static bool Looping(IDirectSoundBuffer8* b) {
        DWORD status = 0;
        if (!b || FAILED(b->GetStatus(&status))) return false;
        return (status & DSBSTATUS_LOOPING) != 0;
    }
    static void StopAll(IDirectSoundBuffer8** set, int count) {
        for (int i = 0; i < count; ++i)
            if (set[i]) set[i]->Stop();
    }
    static LONG Volume(IDirectSoundBuffer8* b) {
        LONG v = 1;
        if (b) b->GetVolume(&v);
        return v;
    }

    // One drawn frame over a white world: begin, clear, draw, end, read back.
    template <typename F>
    void Frame(F draw) {
        g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xffffffff, 1.0f, 0);
        g_pd3dDevice->BeginScene();
        draw();
        g_pd3dDevice->EndScene();
        g_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
        ReadBack();
    }
    // The last read-back as a PNG under the build folder, for a person to look at.
    void Shot(const char* name);

    Win32TestTempDir* dir_ = nullptr;
};
