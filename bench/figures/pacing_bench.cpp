// Frame pacing as played: stage 1 loaded through the loading screen, then
// the game's own scene step (SceneFrame, as the message loop runs it) with
// Present's pacing on, the player walking and turning, for the given number
// of seconds (60 by default). Prints the spread of the wall-clock intervals
// between the ends of successive frames. Run:
//   LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1 xvfb-run -a -s "-screen 0 1024x768x24"
//       build/bench/figures/pacing_bench [seconds] [--no-pacing]   (one command line)
// With --no-pacing, Present does not wait: the frames' own spread.
#include <cmath>
#include <cstdio>

#include "enemy.h"
#include "game_session.h"
#include "player.h"
#include "win32_testing.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 60;
    const bool pacing = !(argc > 2 && std::string(argv[2]) == "--no-pacing");
    if (!bench::RunFolder(PF_RUN_DIR, "pf-pacing-bench") || !bench::DeviceUp(pacing)) return 1;
    srand(1);
    if (!bench::StageUp(1)) {
        std::fprintf(stderr, "no stage 1 (run under Xvfb with the content built)\n");
        return 1;
    }
    Win32TestKey('W', true);
    std::vector<double> intervals;
    double last = bench::WallMs(), end = last + seconds * 1000;
    while (last < end) {
        Win32TestPump();
        g_Player.life = PLAYER_START_LIFE;
        g_Player.yaw += 0.7f;
        if (g_Player.yaw > 360) g_Player.yaw -= 360;
        SceneFrame(false);
        double now = bench::WallMs();
        intervals.push_back(now - last);
        last = now;
        if (g_GameState != GAME_STATE_PLAY) g_GameState = GAME_STATE_PLAY;
    }
    double sum = 0, sq = 0;
    for (double v : intervals) sum += v;
    double mean = sum / intervals.size();
    for (double v : intervals) sq += (v - mean) * (v - mean);
    int late = 0;  // frames that missed a tick of 60 Hz (over 1.5 ticks)
    for (double v : intervals) late += v > 25.0;
    std::printf("pacing %s\n", pacing ? "on" : "off");
    std::printf("frames %zu in %.1f s (%.1f per second)\n", intervals.size(), seconds, intervals.size() / seconds);
    std::printf("interval ms: min %.2f p1 %.2f median %.2f mean %.2f p99 %.2f max %.2f stddev %.2f\n",
                bench::Percentile(intervals, 0), bench::Percentile(intervals, 0.01), bench::Percentile(intervals, 0.5),
                mean, bench::Percentile(intervals, 0.99), bench::Percentile(intervals, 1), std::sqrt(sq / intervals.size()));
    std::printf("intervals over 25 ms: %d (%.1f %%)\n", late, 100.0 * late / intervals.size());
    return 0;
}
