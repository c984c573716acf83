// Stage 1 as it is played: the real load through the loading screen, then
// frames with pacing off in which the player walks forward and turns, the
// vermin run, and every frame is drawn and presented. The CPU time of the
// main thread is taken apart for the world step (GameUpdate) and for the
// frame's drawing submission (camera, stage, vermin, effects, hands, HUD,
// Present); the counters give the median and the 99th percentile of each and
// of their per-frame sum. Run pinned to two cores under Xvfb on llvmpipe:
//   LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1 xvfb-run -a build/bench/stage1/stage1_bench
#include <windows.h>
#include <benchmark/benchmark.h>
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
#include "enemy.h"
#include "game.h"
#include "keybind.h"
#include "player.h"
#include "savedata.h"
#include "scene.h"
#include "soundset.h"
#include "win32_testing.h"

namespace {

double ThreadMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

LRESULT CALLBACK BenchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A run folder of its own that sees the generated content.
bool RunFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = fs::temp_directory_path() / ("pf-stage1-bench-" + std::to_string(getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "Data", ec);
    const fs::path run = PF_RUN_DIR;
    for (const char* folder : {"Model", "Tex", "Se", "Bgm"}) fs::create_directory_symlink(run / folder, dir / folder, ec);
    for (const char* file : {"Stage01.dat", "Enemy01.dat"})
        fs::copy_file(run / "Data" / file, dir / "Data" / file, fs::copy_options::overwrite_existing, ec);
    return chdir(dir.c_str()) == 0 && fs::exists("Data/Stage01.dat");
}

bool Setup() {
    if (!RunFolder()) return false;
    PfD3DSetPacing(false);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BenchProc;
    wc.lpszClassName = "Stage Bench Window";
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
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);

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
    srand(1);

    g_Stage = 1;
    g_FadeFlg = true;
    g_FadeAlpha = 255;
    g_FadeStep = -3;
    g_Scene = SCENE_GAME_LOAD_INIT;
    for (int i = 0; i < 400 && !(g_Scene == SCENE_GAME && g_GameState == GAME_STATE_PLAY); ++i) SceneFrame(false);
    return g_Scene == SCENE_GAME && g_GameState == GAME_STATE_PLAY;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = (size_t)(p * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void BM_Stage1Frame(benchmark::State& state) {
    static bool ready = Setup();
    if (!ready) {
        state.SkipWithError("no stage 1 (run under Xvfb with the content built)");
        return;
    }
    Win32TestKey('W', true);  // walks on, sliding along the walls it meets
    Win32TestPump();
    std::vector<double> update, draw, frame;
    for (auto _ : state) {
        Win32TestPump();
        g_Player.life = PLAYER_START_LIFE;  // the vermin must not end the run
        g_GameState = GAME_STATE_PLAY;
        double t0 = ThreadMs();
        GameUpdate(GAME_STATE_PLAY);
        double t1 = ThreadMs();
        // A frame in which no sub-state work runs: camera, drawing, Present.
        g_GameState = GAME_STATE_NONE;
        GameFrame();
        double t2 = ThreadMs();
        g_Player.yaw += 0.7f;
        update.push_back(t1 - t0);
        draw.push_back(t2 - t1);
        frame.push_back(t2 - t0);
    }
    g_GameState = GAME_STATE_PLAY;
    Win32TestKey('W', false);
    Win32TestPump();
    state.counters["update_median_ms"] = Percentile(update, 0.5);
    state.counters["update_p99_ms"] = Percentile(update, 0.99);
    state.counters["draw_median_ms"] = Percentile(draw, 0.5);
    state.counters["draw_p99_ms"] = Percentile(draw, 0.99);
    state.counters["frame_median_ms"] = Percentile(frame, 0.5);
    state.counters["frame_p99_ms"] = Percentile(frame, 0.99);
    state.counters["vermin"] = g_EnemyAlive;
}
BENCHMARK(BM_Stage1Frame)->Iterations(1500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
