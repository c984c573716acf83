// The game's globals on a real window, device and loopback sound device, in
// a fresh working folder that sees the generated content, for driving the
// real scenes frame by frame through the scene driver.
#pragma once

#include <windows.h>
#include <dsound.h>
#include <dsound_testing.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app.h"
#include "engine_fixture.h"
#include "enemy.h"
#include "game.h"
#include "keybind.h"
#include "loading.h"
#include "player.h"
#include "savedata.h"
#include "scene.h"
#include "soundset.h"
#include "sound_device.h"
#include "stage.h"
#include "win32_testing.h"

class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = new Win32TestTempDir();
        namespace fs = std::filesystem;
        const fs::path run = PF_RUN_DIR;
        for (const char* folder : {"Model", "Tex", "Se", "Bgm", "Icon"})
            fs::create_directory_symlink(run / folder, folder);
        fs::create_directory("Data");
        for (const char* file : {"Stage01.dat", "Stage02.dat", "Stage03.dat", "Enemy01.dat", "Enemy02.dat",
                                 "Enemy03.dat"})
            fs::copy_file(run / "Data" / file, fs::path("Data") / file);
        Win32TestScriptBoxes({});  // the data-file notices answer OK

        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK);
        ASSERT_EQ(DirectSoundCreate8(NULL, &g_pDS, NULL), DS_OK);
        g_pDS->SetCooperativeLevel(hwnd_, DSSCL_PRIORITY);
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
        g_pDS->CreateSoundBuffer(&desc, &g_pDSPrimary, NULL);

        g_Window = WINDOW_DATA{0, 0, 640, 480, 0};
        g_Scene = SCENE_SPLASH_INIT;
        g_GameState = GAME_STATE_NONE;
        g_FadeFlg = false;
        g_Stage = 0;
        OptionLoad(&g_Option);
        BindweaveLoad(g_KeyTable);
        Win32TestSetClock(1000);
    }

    void TearDown() override {
        if (g_Scene == SCENE_QUIT) {
            // A failed load ends the run without a release; the program's exit frees the rest.
            LoadingRelease();
            GameRelease(0);
        } else {
            SceneFrame(true);
        }
        SoundDeviceRelease();
        delete dir_;
        dir_ = nullptr;
        Win32TestRealClock();
        EngineTest::TearDown();
    }

    // One idle turn of the game: pending input taken in, one scene step.
    short Frame() {
        Win32TestAdvanceClock(16);
        Win32TestPump();
        SceneFrame(false);
        return g_Scene;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames until the scene is reached; false after `limit` frames.
    bool RunTo(short scene, int limit) {
        for (int i = 0; i < limit && g_Scene != scene; ++i) Frame();
        return g_Scene == scene;
    }
    void Key(int vk, bool down) {
        Win32TestKey(vk, down);
        Win32TestPump();
    }
    // From the game loading screen into play in stage `stage`.
    void StartGame(short stage) {
        g_Stage = stage;
        g_FadeFlg = true;
        g_FadeAlpha = 255;
        g_FadeStep = -3;
        g_Scene = SCENE_GAME_LOAD_INIT;
        ASSERT_TRUE(RunTo(SCENE_GAME, 200));
        for (int i = 0; i < 100 && g_GameState != GAME_STATE_PLAY; ++i) Frame();
        ASSERT_EQ(g_GameState, GAME_STATE_PLAY);
        Frames(2);  // the keys preset at the load are read as up again
        ASSERT_EQ(g_GameState, GAME_STATE_PLAY);
        for (const ENEMY_DATA& e : g_Enemy)
            if (e.state != ENEMY_STATE_FREE) {
                vermin_ = e;
                break;
            }
    }
    // Slot `slot` given a vermin as the stage placed its first one, at `at`
    // in `state` with `timer` running (a free slot joins the living).
    void VerminInto(short slot, short state, D3DXVECTOR3 at, float timer) {
        ENEMY_DATA& e = g_Enemy[slot];
        if (e.state == ENEMY_STATE_FREE) ++g_EnemyAlive;
        short held = e.soundNo;  // the sound layer's, not the stage file's
        e = vermin_;
        e.soundNo = held;
        e.state = state;
        e.position = at;
        e.timer = timer;
        e.fallSpeed = 0;
    }

    Win32TestTempDir* dir_ = nullptr;
    ENEMY_DATA vermin_{};
};
