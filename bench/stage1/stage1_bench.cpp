// Stage 1 as it is played: the real load through the loading screen, then
// frames with pacing off in which the player walks forward and turns, the
// vermin run, and every frame is drawn and presented. The CPU time of the
// main thread is taken apart for the world step (GameUpdate) and for the
// frame's drawing submission (camera, stage, vermin, effects, hands, HUD,
// Present); the counters give the median and the 99th percentile of each and
// of their per-frame sum. Run pinned to two cores under Xvfb on llvmpipe:
//   LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1 xvfb-run -a build/bench/stage1/stage1_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "enemy.h"
#include "game_session.h"
#include "player.h"
#include "win32_testing.h"

namespace {

using bench::Percentile;
using bench::ThreadMs;

bool Setup() {
    if (!bench::RunFolder(PF_RUN_DIR, "pf-stage1-bench") || !bench::DeviceUp(false)) return false;
    srand(1);
    return bench::StageUp(1);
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
