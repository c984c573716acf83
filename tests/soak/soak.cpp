// A long session of the real program: WinMain with its window, device and a
// loopback sound device, no pacing, played by the pilot lap after lap until
// the minutes given on the command line have passed. Each lap goes through
// all three stages: play, the pause and its options page, a game over with a
// retry, a quit from the pause, a clear with the result screen and its
// records, and a game over back to the title. The soak is about holding up
// over time, not about winning, so it takes the short way to each screen:
// the vermin's last bite is the player's life set to 0, and in stage 2 the
// book is put in hand before the walk into the start corner.
//
// Checked: no ERROR box; at every return to the title and at every start of
// play in a stage, the layer's live objects by kind are as they were the
// first time; after the program's end none is left; resident memory at the
// end of the last lap is not above the first lap's (with a margin); the
// median CPU time of a played frame does not grow from the first lap to the
// last (with a generous margin). A leak of heap memory is LeakSanitizer's to
// find, in the sanitizer build's run of this program.
//
//     soak_run [minutes]   (default 2; 0 runs one lap)
#include <windows.h>
#include <d3d9_testing.h>
#include <dsound_testing.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app.h"
#include "game.h"
#include "pilot.h"
#include "session_steps.h"
#include "player.h"
#include "savedata.h"
#include "scene.h"
#include "win32_testing.h"

#if defined(__SANITIZE_ADDRESS__)
#define PF_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PF_SOAK_SANITIZED 1
#endif
#endif
#ifndef PF_SOAK_SANITIZED
#define PF_SOAK_SANITIZED 0
#endif

namespace {

using Counts = std::array<int, PF_OBJECT_KINDS>;

const char* const kKindNames[PF_OBJECT_KINDS] = {"Direct3D", "devices", "textures", "surfaces", "meshes",
                                                 "D3DX buffers", "sprites", "sound objects", "primary buffers",
                                                 "sound buffers"};

// Resident memory may move by what the allocator and the GL driver keep
// cached; a leak that matters grows past this within a few laps.
constexpr double kRssMarginMb = 12;
// The last lap's median frame may be this much slower than the first's
// before it counts as growth: a loaded machine slows every frame.
constexpr double kFrameRatio = 1.6, kFrameSlackMs = 1.0;

struct Lap {
    double start = 0;  // seconds into the session
    double seconds = 0;
    double rssMb = 0;
    std::vector<double> playFrameMs;  // CPU time of each frame played in a stage
    int turns = 0;
};

double g_minutes = 2;
std::chrono::steady_clock::time_point g_start;
std::vector<Lap> g_laps(1);
std::vector<std::string> g_faults;
bool g_closing = false;
Counts g_titleCounts{};
bool g_haveTitleCounts = false;
std::map<int, Counts> g_playCounts;  // by stage
double g_lastCpu = -1;
short g_lastState = GAME_STATE_NONE;
short g_lastScene = SCENE_SPLASH_INIT;

double CpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ElapsedSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

double ResidentMb() {
    malloc_trim(0);  // what the allocator holds free is no leak
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

Counts LiveCounts() {
    Counts c{};
    for (int k = 0; k < PF_OBJECT_KINDS; ++k) c[k] = Win32TestLiveObjects((PfObjectKind)k);
    return c;
}

std::string Describe(const Counts& c) {
    std::string s;
    for (int k = 0; k < PF_OBJECT_KINDS; ++k)
        if (c[k]) s += (s.empty() ? "" : ", ") + std::to_string(c[k]) + " " + kKindNames[k];
    return s.empty() ? "none" : s;
}

void Fault(const std::string& what) {
    std::fprintf(stderr, "soak: FAULT in lap %zu: %s\n", g_laps.size(), what.c_str());
    g_faults.push_back(what);
}

// The same counts as the first time at this point of the lap.
void CompareCounts(const char* where, const Counts& first, const Counts& now) {
    if (now != first) Fault(std::string(where) + ": live objects " + Describe(now) + ", first time " + Describe(first));
}

// Every step first books the frame that has just run.
PilotStep Timed(PilotStep step) {
    auto run = step.run;
    step.run = [run] {
        const double now = CpuMs();
        if (g_lastCpu >= 0 && g_lastScene == SCENE_GAME && g_lastState == GAME_STATE_PLAY)
            g_laps.back().playFrameMs.push_back(now - g_lastCpu);
        ++g_laps.back().turns;
        g_lastCpu = now;
        const bool done = run();
        g_lastState = g_GameState;
        g_lastScene = g_Scene;
        return done;
    };
    return step;
}

// Play has begun in the stage: its live objects are booked the first time
// and compared every later time (also after a retry).
void PlayStarts(int stage) {
    const Counts now = LiveCounts();
    if (!g_playCounts.count(stage)) g_playCounts[stage] = now;
    CompareCounts(("play in stage " + std::to_string(stage)).c_str(), g_playCounts[stage], now);
}

// In the title's menu: the title holds what it held the first time.
void TitleReached() {
    const Counts now = LiveCounts();
    if (!g_haveTitleCounts) {
        g_titleCounts = now;
        g_haveTitleCounts = true;
    }
    CompareCounts("in the title", g_titleCounts, now);
}

// The end of a lap, in the title's menu: memory and frame times booked,
// then either the next lap or the end of the session.
PilotStep LapEnd() {
    return {"lap end", INT_MAX / 4, [] {
                if (g_closing) {
                    if (PilotStepTurn() % 30 == 0) Win32TestCloseWindow();
                    return false;
                }
                Lap& lap = g_laps.back();
                lap.seconds = ElapsedSeconds() - lap.start;
                lap.rssMb = ResidentMb();
                const Counts now = LiveCounts();
                std::vector<double> f = lap.playFrameMs;
                std::sort(f.begin(), f.end());
                std::fprintf(stderr,
                             "soak: lap %zu done in %.1f s: %d turns, %zu played frames, median %.2f ms CPU, "
                             "resident %.1f MB, live %s\n",
                             g_laps.size(), lap.seconds, lap.turns, f.size(), f.empty() ? 0.0 : f[f.size() / 2],
                             lap.rssMb, Describe(now).c_str());
                if (ElapsedSeconds() >= g_minutes * 60 || !g_faults.empty()) {
                    g_closing = true;
                    Win32TestCloseWindow();
                    return false;
                }
                g_laps.emplace_back();
                g_laps.back().start = ElapsedSeconds();
                return true;
            }};
}

void Add(PilotScript* script, const std::vector<PilotStep>& steps) {
    for (const PilotStep& s : steps) script->push_back(Timed(s));
}

PilotScript Session(int laps) {
    PilotScript script;
    Add(&script, {ClickAt("splash", 2000, 320, 240, [] { return g_Scene == SCENE_TITLE; })});
    Add(&script, TitleMenuSteps(TitleReached));
    for (int i = 0; i < laps; ++i) {
        // Stage 1: play, the pause with its options, a game over and a retry,
        // then out through the pause's quit.
        Add(&script, StageSteps(1, [] { PlayStarts(1); }));
        Add(&script, {PlayFor("play", 150)});
        Add(&script, PauseSteps());
        Add(&script, PauseOptionsAndResume());
        Add(&script, {PlayFor("play on", 100)});
        Add(&script, GameOverSteps());
        Add(&script, {GameOverChoose("game over: retry", 0, GAME_STATE_RETRY)});
        Add(&script, {WaitUntil("reloaded", 1200, [] {
                          if (!Playing()) return false;
                          PlayStarts(1);
                          return true;
                      })});
        Add(&script, {PlayFor("play again", 100)});
        Add(&script, PauseSteps());
        Add(&script, PauseQuitSteps());
        Add(&script, TitleMenuSteps(TitleReached));
        // Stage 2: cleared, with the result screen and its records.
        Add(&script, StageSteps(2, [] { PlayStarts(2); }));
        Add(&script, {PlayFor("play", 60)});
        Add(&script, StageTwoClearSteps());
        Add(&script, TitleMenuSteps(TitleReached));
        // Stage 3: a game over and back to the title from its menu.
        Add(&script, StageSteps(3, [] { PlayStarts(3); }));
        Add(&script, {PlayFor("play", 200)});
        Add(&script, GameOverSteps());
        Add(&script, {GameOverChoose("game over: title", 1, GAME_STATE_TO_TITLE)});
        Add(&script, TitleMenuSteps(TitleReached));
        Add(&script, {LapEnd()});
    }
    return script;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_minutes = std::atof(argv[1]);
    if (!(g_minutes >= 0)) {
        std::fprintf(stderr, "usage: %s [minutes]\n", argv[0]);
        return 2;
    }
    Win32TestReset();
    PfD3DSetPacing(false);
    DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK);
    Win32TestSetScreenSize(1024, 768);
    int code = 1;
    {
        Win32TestTempDir dir;
        SessionFolders(PF_RUN_DIR, true, true);
        // The full-screen question answers No; the notices of the data files
        // created answer OK. Every mission is open.
        Win32TestScriptBoxes({IDNO});
        ClearSave(2);
        Win32TestSetClock(20240611);

        // Enough laps for the longest session at a lap every few seconds.
        const int laps = std::max(1, (int)std::ceil(g_minutes * 60 / 2)) + 1;
        PilotStart(Session(laps), INT_MAX / 4);
        g_start = std::chrono::steady_clock::now();
        static char commandLine[] = "";
        const int exitCode = WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);

        const PilotReport& report = PilotResult();
        if (!report.failure.empty()) Fault("the pilot: " + report.failure);
        if (exitCode != 0) Fault("WinMain returned " + std::to_string(exitCode));
        if (!g_closing) Fault("the session did not reach its end");
        for (const Win32BoxRecord& box : Win32TestBoxLog())
            if (box.caption == "ERROR") Fault("an ERROR box: " + box.text);
        const Counts after = LiveCounts();
        if (Win32TestLiveObjectsTotal() != 0) Fault("live objects after the end: " + Describe(after));

        // The laps that finished: every lap but a last one cut short.
        std::vector<Lap> done(g_laps.begin(), g_laps.end() - (g_closing ? 0 : 1));
        std::fprintf(stderr, "soak: %zu laps in %.0f s\n", done.size(), ElapsedSeconds());
        if (done.empty()) Fault("no lap finished");
        if (done.size() >= 2 && !PF_SOAK_SANITIZED) {
            const Lap &first = done.front(), &last = done.back();
            if (last.rssMb > first.rssMb + kRssMarginMb) {
                char text[160];
                std::snprintf(text, sizeof text, "resident memory grew from %.1f MB after lap 1 to %.1f MB after lap %zu",
                              first.rssMb, last.rssMb, done.size());
                Fault(text);
            }
            const double a = Median(first.playFrameMs), b = Median(last.playFrameMs);
            std::fprintf(stderr, "soak: median played frame %.2f ms CPU in lap 1, %.2f ms in lap %zu\n", a, b,
                         done.size());
            if (b > a * kFrameRatio + kFrameSlackMs) {
                char text[160];
                std::snprintf(text, sizeof text, "the median frame grew from %.2f ms in lap 1 to %.2f ms in lap %zu",
                              a, b, done.size());
                Fault(text);
            }
        }
        code = g_faults.empty() ? 0 : 1;
    }
    Win32TestReset();
    DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_DEFAULT);
    std::fprintf(stderr, "soak: %s\n", code == 0 ? "passed" : "FAILED");
    return code;
}
