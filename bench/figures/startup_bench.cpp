// Start-up and load times of the real program: WinMain runs in-process with
// its window, device and a loopback sound device, steered by the scripted
// pilot of the play-throughs: the splash is clicked away at once, then the
// title's menus to a mission's "start". Wall times are taken at the idle
// turns, so each is at most one frame late:
//   title     from WinMain's call to the title's first presented frame
//   stage N   from the turn "start" was taken to the stage's first frame
//             (the title's fade-out, the loading screen with every load
//             step, the stage's first frame); apart: the fade-out, the
//             loading screen, and within it the frames that ran a load step
// One WinMain run per stage, in this order, in one process; the first run
// also pays the first use of every shader and the cold file cache. With
// --pacing, Present waits for the refresh as in play (the fades then take
// their designed frames); without, it does not (the work alone). Run:
//   LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1 xvfb-run -a -s "-screen 0 1024x768x24"
//       build/bench/figures/startup_bench [--pacing]   (one command line)
#include <windows.h>
#include <d3d9_testing.h>
#include <dsound_testing.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app.h"
#include "game.h"
#include "loading.h"
#include "pilot.h"
#include "savedata.h"
#include "scene.h"
#include "soundset.h"
#include "title.h"
#include "win32_testing.h"

namespace {

namespace fs = std::filesystem;

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Times {
    double begin = 0, titleReady = 0, titleFirst = 0, start = 0, stageFirst = 0;
    double loadBegin = 0, loadEnd = 0, loadSteps = 0, lastTurn = 0;
    short lastStep = -1;
    double step[12] = {};  // wall time of the frame that ran each load step
    int startTurn = 0, stageTurn = 0, titleTurn = 0;
};
Times g_t;

// A step done at its first turn, noting the time.
PilotStep Note(const std::string& name, double* at, int* turn = nullptr) {
    return WaitUntil(name, 2, [at, turn] {
        *at = NowMs();
        if (turn) *turn = Win32TestIdleTurns();
        return true;
    });
}

PilotScript IntoStage(int stage) {
    PilotScript title = {
        ClickAt("splash", 2000, 320, 240,
                [] {
                    if (g_Scene == SCENE_SPLASH && g_LoadingCount > 0 && g_TitleReady && g_t.titleReady == 0)
                        g_t.titleReady = NowMs();
                    return g_Scene == SCENE_TITLE;
                }),
        Note("title's first frame", &g_t.titleFirst, &g_t.titleTurn),
    };
    PilotScript start = MissionStartSteps(stage, 100, [] {
        if (!g_FadeFlg) return false;
        g_t.start = NowMs();
        g_t.startTurn = Win32TestIdleTurns();
        return true;
    });
    PilotScript stageUp = {
        // The frames that ran a load step are its work (with their drawing).
        WaitUntil("loading", 2000,
                  [stage] {
                      double now = NowMs();
                      if (g_Scene == SCENE_GAME_LOAD && g_t.loadBegin == 0) g_t.loadBegin = g_t.lastTurn;
                      if (g_Scene == SCENE_GAME_LOAD && g_LoadStep != g_t.lastStep) {
                          if (g_t.lastStep >= 0) {
                              g_t.loadSteps += now - g_t.lastTurn;
                              if (g_t.lastStep < 12) g_t.step[g_t.lastStep] = now - g_t.lastTurn;
                          }
                          g_t.lastStep = g_LoadStep;
                      }
                      g_t.lastTurn = now;
                      if (g_Scene != SCENE_GAME || g_Stage != stage) return false;
                      g_t.loadEnd = now;
                      return true;
                  }),
        Note("stage's first frame", &g_t.stageFirst, &g_t.stageTurn),
        WaitUntil("out", 100000, [] {
            if (PilotStepTurn() % 30 == 0) Win32TestCloseWindow();
            return false;
        }),
    };
    return Join({title, ToTitleMenu(200, 100), start, stageUp});
}

bool RunFolder(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "Data", ec);
    const fs::path run = PF_RUN_DIR;
    for (const char* folder : {"Model", "Tex", "Se", "Bgm", "Icon"})
        if (fs::exists(run / folder)) fs::create_directory_symlink(run / folder, dir / folder, ec);
    for (const char* file : {"Stage01.dat", "Stage02.dat", "Stage03.dat", "Enemy01.dat", "Enemy02.dat", "Enemy03.dat"})
        fs::copy_file(run / "Data" / file, dir / "Data" / file, ec);
    return chdir(dir.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool pacing = argc > 1 && strcmp(argv[1], "--pacing") == 0;
    const fs::path dir = fs::temp_directory_path() / ("pf-startup-bench-" + std::to_string(getpid()));
    if (!RunFolder(dir)) return 1;
    std::printf("pacing %s\n", pacing ? "on" : "off");
    std::printf("%-6s %14s %14s %17s %8s %12s %12s %14s\n", "stage", "title_ready_ms", "title_first_ms",
                "start_to_stage_ms", "frames", "fade_out_ms", "loading_ms", "load_steps_ms");
    int failures = 0;
    for (int stage = 1; stage <= 3; ++stage) {
        Win32TestReset();
        PfD3DSetPacing(pacing);
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK);
        Win32TestSetScreenSize(1024, 768);
        Win32TestScriptBoxes({IDNO});
        Win32TestSetClock(20240611);
        g_Scene = SCENE_SPLASH_INIT;
        g_FadeFlg = false;
        if (stage > 1) ClearSave((short)(stage - 1));  // the mission is open
        g_t = Times();
        PilotStart(IntoStage(stage), 60000);
        static char commandLine[] = "";
        g_t.begin = NowMs();
        WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
        if (g_t.stageFirst == 0) {
            std::printf("%-6d did not reach the stage: %s\n", stage, PilotResult().failure.c_str());
            ++failures;
            continue;
        }
        std::printf("%-6d %14.1f %14.1f %17.1f %8d %12.1f %12.1f %14.1f\n", stage, g_t.titleReady - g_t.begin,
                    g_t.titleFirst - g_t.begin, g_t.stageFirst - g_t.start, g_t.stageTurn - g_t.startTurn,
                    g_t.loadBegin - g_t.start, g_t.loadEnd - g_t.loadBegin, g_t.loadSteps);
        std::printf("       load step frames (ms):");
        for (int k = 0; k < 10; ++k) std::printf(" %d:%.0f", k, g_t.step[k]);
        std::printf("\n");
    }
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    std::printf("peak resident memory %.1f MB\n", u.ru_maxrss / 1024.0);
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(dir, ec);
    return failures;
}
