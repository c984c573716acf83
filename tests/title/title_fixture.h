// The title on the game's device globals (the engine tests' window and
// device), a loopback sound device, scripted message boxes and scripted
// mouse input, in a fresh folder with the generated textures and sounds.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsound_testing.h"
#include "engine_fixture.h"
#include "game.h"
#include "keybind.h"
#include "option_controls.h"
#include "savedata.h"
#include "scene.h"
#include "soundset.h"
#include "test_files.h"
#include "sound_device.h"
#include "title.h"

class TitleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Win32TestScriptBoxes({});
        dir_ = new Win32TestTempDir;
        mkdir("Data", 0755);
        for (const char* d : {"Tex", "Bgm", "Se"}) Borrow(d);
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK, 44100);
        ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &g_pDS, nullptr));
        g_pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        // The engine fixture's window has its corner at (0, 0).
        g_Window = WINDOW_DATA{0, 0, 640, 480, 0};
        // What a fresh program holds before its first visit to the title.
        g_TitleHover = 0;
        g_TitleChoice = TITLE_CHOICE_NONE;
        g_TitleLastChoice = TITLE_CHOICE_NONE;
        g_TitlePanelAlpha = 0;
        for (int k = 0; k < TITLE_TAB_MAX; ++k) g_TitleTabSpeed[k] = g_TitleTabDrop[k] = 0;
        g_Stage = 0;
    }
    void TearDown() override {
        TitleRelease();
        SoundDeviceRelease();
        delete dir_;
        EngineTest::TearDown();
    }

    // A folder of the run folder, seen from the test's own folder.
    static void Borrow(const char* name) {
        ASSERT_EQ(0, symlink((std::string(PF_RUN_DIR) + "/" + name).c_str(), name)) << name;
    }
    // The data files as a player who has cleared `clear` stages has them.
    static void WriteDataFiles(short clear, const SCORE_DATA* scores = nullptr) {
        ClearSave(clear);
        OptionSave(OPTION_DATA{-1000, -1000, 10.0f});
        const SCORE_DATA defaults[SCORE_RECORD_COUNT] = {{0, 0}, {1200000, 0}, {1800000, 0}, {2400000, 0}};
        ScoreSave(scores ? scores : defaults);
        BindweaveLoad(g_KeyTable);  // writes the default bindings
    }

    // ---- input: a point of the 640 x 480 screen and the left button ----
    static void CursorTo(float x, float y) {
        Win32TestCursorTo(WINDOW_FRAME_X + (int)x, WINDOW_FRAME_Y + (int)y);
        Win32TestPump();
    }
    static void Button(bool down) {
        Win32TestKey(VK_LBUTTON, down);
        Win32TestPump();
    }
    // A frame with a fresh click at (x, y), then a frame with the button up.
    static short ClickAt(float x, float y) {
        CursorTo(x, y);
        Button(true);
        short scene = TitleFrame();
        Button(false);
        TitleFrame();
        return scene;
    }
    static short Frames(int n) {
        short scene = SCENE_TITLE;
        for (int i = 0; i < n && scene == SCENE_TITLE; ++i) scene = TitleFrame();
        return scene;
    }

    // ---- getting to a page ----
    // Set-up and the fade-in; the veil's own 85 frames are checked on their
    // own, elsewhere it is lifted in two.
    static void FadeIn() {
        TitleInit();
        TitleFrame();
        g_FadeAlpha = 3;
        TitleFrame();
    }
    static void ToMenu() {
        FadeIn();
        TitleFrame();            // the preset hold is seen released
        ClickAt(320, 240);       // the logo
        ClickAt(320, 240);       // the prompt
        CursorTo(600, 460);      // over nothing
        TitleFrame();
    }
    static void ToMission() {
        ToMenu();
        ClickAt(320, 288);
    }
    static void ToOptions() {
        ToMenu();
        ClickAt(320, 320);
    }

    // ---- sound ----
    static bool Playing(IDirectSoundBuffer8* b, bool* looping = nullptr) {
        DWORD status = 0;
        if (!b || FAILED(b->GetStatus(&status))) return false;
        if (looping) *looping = (status & DSBSTATUS_LOOPING) != 0;
        return (status & DSBSTATUS_PLAYING) != 0;
    }
    static DWORD Position(IDirectSoundBuffer8* b) {
        DWORD play = 0, write = 0;
        b->GetCurrentPosition(&play, &write);
        return play;
    }
    static void StopAll() {
        for (IDirectSoundBuffer8* b : g_TitleSound)
            if (b) b->Stop();
    }

    // The scene as drawn into the back buffer by the last frame.
    void ReadBackFrame() { ReadBack(); }

private:
    Win32TestTempDir* dir_ = nullptr;
};
