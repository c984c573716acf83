// The heaviest frame the game has: stage 3's top level with the boss and the
// other 29 slots of the vermin table hunting the player, and every effect
// pool full (50 particles flying and striking the walls, 256 marks, both
// smoke bombs with their puffs, 4 burning candles, 256 hurt marks). The pools
// and the vermin table are topped up by hand before each frame, outside the
// timing; the frame itself is the game's own. The main thread's CPU time is
// taken apart for the world step (GameUpdate) and for the drawing submission
// (camera, stage, vermin, effects, hands, HUD, Present), with the median and
// 99th percentile of each and of their sum. Run pinned under Xvfb on llvmpipe:
//   LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1 xvfb-run -a -s "-screen 0 1024x768x24"
//       build/bench/figures/heavy_frame_bench   (one command line)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "enemy.h"
#include "game_session.h"
#include "heavy_scene.h"
#include "player.h"
#include "stage.h"
#include "win32_testing.h"

namespace {

using namespace heavy;
bool Setup() { return heavy::Setup(PF_RUN_DIR); }

void BM_HeavyFrame(benchmark::State& state) {
    static bool ready = Setup();
    if (!ready) {
        state.SkipWithError("no stage 3 with its boss (run under Xvfb with the content built)");
        return;
    }
    std::vector<double> update, draw, frame;
    double wall0 = bench::WallMs();
    for (auto _ : state) {
        Win32TestPump();
        g_Player.life = PLAYER_START_LIFE;  // the run must not end
        g_Player.position.x = -100, g_Player.position.z = -20;
        g_Player.yaw += 0.5f;  // sweeps the view over the whole level
        if (g_Player.yaw > 360) g_Player.yaw -= 360;
        VerminTopUp();
        PoolsTopUp();
        g_GameState = GAME_STATE_PLAY;
        double t0 = bench::ThreadMs();
        GameUpdate(GAME_STATE_PLAY);
        double t1 = bench::ThreadMs();
        // A frame in which no sub-state work runs: camera, drawing, Present.
        g_GameState = GAME_STATE_NONE;
        GameFrame();
        double t2 = bench::ThreadMs();
        update.push_back(t1 - t0);
        draw.push_back(t2 - t1);
        frame.push_back(t2 - t0);
    }
    double wall = bench::WallMs() - wall0;
    // FIGURES_SERIES names a file for the per-frame times (update, draw).
    if (const char* path = getenv("FIGURES_SERIES"))
        if (FILE* f = fopen(path, "w")) {
            for (size_t i = 0; i < update.size(); ++i) fprintf(f, "%zu %.4f %.4f\n", i, update[i], draw[i]);
            fclose(f);
        }
    g_GameState = GAME_STATE_PLAY;
    state.counters["update_median_ms"] = bench::Percentile(update, 0.5);
    state.counters["update_p99_ms"] = bench::Percentile(update, 0.99);
    state.counters["draw_median_ms"] = bench::Percentile(draw, 0.5);
    state.counters["draw_p99_ms"] = bench::Percentile(draw, 0.99);
    state.counters["frame_median_ms"] = bench::Percentile(frame, 0.5);
    state.counters["frame_p99_ms"] = bench::Percentile(frame, 0.99);
    state.counters["wall_per_frame_ms"] = wall / std::max<size_t>(1, frame.size());
    state.counters["vermin"] = g_EnemyAlive;
    state.counters["particles"] = g_ParticleNum;
    state.counters["marks"] = g_MarkNum;
}
// FIGURES_FRAMES sets a shorter run (for a profiler).
BENCHMARK(BM_HeavyFrame)
    ->Iterations(getenv("FIGURES_FRAMES") ? std::max(1, atoi(getenv("FIGURES_FRAMES"))) : 1500)
    ->Unit(benchmark::kMillisecond);

// The same frame's drawing taken apart at one view: the main thread's CPU
// time of each part, in the order GameFrame draws them (the camera as
// GameFrame sets it), the update run before each frame as above.
void BM_HeavyFrameParts(benchmark::State& state) {
    static bool ready = Setup();
    if (!ready) {
        state.SkipWithError("no stage 3 with its boss (run under Xvfb with the content built)");
        return;
    }
    const char* names[] = {"clear", "stage", "vermin", "effects", "hands", "hud", "present"};
    std::vector<double> parts[7];
    for (auto _ : state) {
        Win32TestPump();
        g_Player.life = PLAYER_START_LIFE;
        g_Player.position.x = -100, g_Player.position.z = -20;
        g_Player.yaw = (float)state.range(0);
        VerminTopUp();
        PoolsTopUp();
        g_GameState = GAME_STATE_PLAY;
        GameUpdate(GAME_STATE_PLAY);
        g_Player.yaw = (float)state.range(0);
        IDirect3DDevice9* d = g_pd3dDevice;
        double t[8];
        t[0] = bench::ThreadMs();
        BeginPlayFrame();
        t[1] = bench::ThreadMs();
        Stage3Draw(g_PlayTime);
        t[2] = bench::ThreadMs();
        EnemyDraw();
        t[3] = bench::ThreadMs();
        EffectDraw();
        t[4] = bench::ThreadMs();
        HandDraw();
        t[5] = bench::ThreadMs();
        InterfaceDraw(g_PlayTime, GAME_STATE_PLAY);
        t[6] = bench::ThreadMs();
        d->EndScene();
        d->Present(NULL, NULL, NULL, NULL);
        t[7] = bench::ThreadMs();
        for (int i = 0; i < 7; ++i) parts[i].push_back(t[i + 1] - t[i]);
    }
    for (int i = 0; i < 7; ++i) state.counters[std::string(names[i]) + "_ms"] = bench::Percentile(parts[i], 0.5);
}
BENCHMARK(BM_HeavyFrameParts)->ArgName("yaw")->Arg(0)->Arg(90)->Arg(215)->Arg(270)
    ->Iterations(getenv("FIGURES_FRAMES") ? std::max(1, atoi(getenv("FIGURES_FRAMES")) / 4) : 200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
