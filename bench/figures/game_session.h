// The game brought up in-process for a benchmark, as WinMain does it: a run
// folder that sees the generated content, the window, the device with the
// fixed states, a loopback sound device, the key table. Then a stage loaded
// through the real loading screen into play.
#pragma once

#include <windows.h>
#include <d3d9_testing.h>
#include <dsound.h>
#include <dsound_testing.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "game_device.h"
#include "game.h"
#include "keybind.h"
#include "savedata.h"
#include "scene.h"
#include "soundset.h"

namespace bench {

inline double ThreadMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

inline double WallMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = (size_t)(p * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// A run folder of its own with the stage's data files and links to the rest.
inline bool RunFolder(const char* runDir, const char* name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "Data", ec);
    const fs::path run = runDir;
    for (const char* folder : {"Model", "Tex", "Se", "Bgm"}) fs::create_directory_symlink(run / folder, dir / folder, ec);
    for (const auto& entry : fs::directory_iterator(run / "Data", ec))
        if (entry.path().extension() == ".dat")
            fs::copy_file(entry.path(), dir / "Data" / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    return chdir(dir.c_str()) == 0;
}

inline bool DeviceUp(bool pacing) {
    PfD3DSetPacing(pacing);
    HWND hwnd = CreateGameDeviceWindow("Figures Bench Window", "bench");
    if (!GameDeviceUp(hwnd)) return false;

    DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK);
    DirectSoundCreate8(NULL, &g_pDS, NULL);
    if (g_pDS) {
        g_pDS->SetCooperativeLevel(hwnd, DSSCL_PRIORITY);
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;
        g_pDS->CreateSoundBuffer(&desc, &g_pDSPrimary, NULL);
    }
    g_Window = WINDOW_DATA{0, 0, 640, 480, 0};
    g_Option = OPTION_DATA{-1000, -1000, 10};
    for (const KEY_RECORD& r : KEY_RECORD_TABLE) g_KeyTable[r.slot] = r.code;
    g_KeyTable[KEY_PAUSE] = KEY_PAUSE_CODE;
    return true;
}

// Through the loading screen and the fade-in into play.
inline bool StageUp(short stage) {
    g_Stage = stage;
    g_FadeFlg = true;
    g_FadeAlpha = 255;
    g_FadeStep = -3;
    g_Scene = SCENE_GAME_LOAD_INIT;
    for (int i = 0; i < 400 && !(g_Scene == SCENE_GAME && g_GameState == GAME_STATE_PLAY); ++i) SceneFrame(false);
    return g_Scene == SCENE_GAME && g_GameState == GAME_STATE_PLAY;
}

}  // namespace bench
