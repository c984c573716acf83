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

inline LRESULT CALLBACK SessionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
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
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SessionProc;
    wc.lpszClassName = "Figures Bench Window";
    RegisterClassExA(&wc);
    HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 656, 517, nullptr, nullptr,
                                nullptr, nullptr);
    g_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!hwnd || !g_pD3D) return false;
    ZeroMemory(&g_d3dpp, sizeof g_d3dpp);
    g_d3dpp.BackBufferWidth = 640;
    g_d3dpp.BackBufferHeight = 480;
    g_d3dpp.BackBufferFormat = D3DFMT_X8R8G8B8;
    g_d3dpp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    g_d3dpp.Windowed = TRUE;
    g_d3dpp.EnableAutoDepthStencil = TRUE;
    g_d3dpp.AutoDepthStencilFormat = D3DFMT_D16;
    if (g_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &g_d3dpp,
                             &g_pd3dDevice) != D3D_OK)
        return false;
    IDirect3DDevice9* d = g_pd3dDevice;
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);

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
