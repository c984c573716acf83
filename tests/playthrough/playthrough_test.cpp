// Whole runs of the real program: WinMain with its window, device and a
// loopback sound device, a fixed clock (so a fixed random seed) and no
// pacing, played by the pilot from the splash through the title's menus into
// a stage, to its clear, the result screen and back to the title's quit.
#include <windows.h>
#include <d3d9_testing.h>
#include <dsound_testing.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app.h"
#include "enemy.h"
#include "game.h"
#include "keybind.h"
#include "pilot.h"
#include "player.h"
#include "savedata.h"
#include "scene.h"
#include "soundset.h"
#include "stage.h"
#include "title.h"
#include "win32_testing.h"

namespace {

namespace fs = std::filesystem;

bool InTitleMenuState(short state) { return g_Scene == SCENE_TITLE && !g_FadeFlg && g_TitleState == state; }

// A point inside item i of the title, where it stands now; a tab hanging
// above the screen's top edge is taken by its visible lower part.
void TitleItemPoint(int i, float* x, float* y) {
    *x = g_TitleItem[i].pos.x;
    *y = g_TitleItem[i].pos.y;
    if (i >= TITLE_ITEM_TAB_RECORD && i < TITLE_ITEM_START) *y = std::fmax(4.0f, *y + 30);
}

// From the program's start through the splash and the title's menus to
// play in the stage.
PilotScript IntoStage(int stage) {
    const short choice = (short)(TITLE_CHOICE_MISSION1 + stage - 1);
    return {
        ClickAt("splash", 2000, 320, 240, [] { return g_Scene == SCENE_TITLE; }),
        WaitUntil("title fades in", 200, [] { return g_Scene == SCENE_TITLE && !g_FadeFlg; }),
        ClickAt("logo", 400, 320, 240, [] { return InTitleMenuState(TITLE_STATE_PROMPT); }),
        ClickAt("prompt", 100, 320, 240, [] { return InTitleMenuState(TITLE_STATE_MENU); }),
        ClickUntil("menu: missions", 100, [](float* x, float* y) { TitleItemPoint(TITLE_ITEM_MENU_MISSION, x, y); },
                   [] { return InTitleMenuState(TITLE_STATE_MISSION); }),
        ClickUntil("mission tab", 100,
                   [stage](float* x, float* y) { TitleItemPoint(TITLE_ITEM_TAB_RECORD + stage, x, y); },
                   [choice] { return g_TitleChoice == choice; }),
        ClickUntil("start", 100, [](float* x, float* y) { TitleItemPoint(TITLE_ITEM_START, x, y); },
                   [] { return g_FadeFlg; }),
        WaitUntil("loading", 600, [stage] { return g_Scene == SCENE_GAME && g_Stage == stage; }),
        WaitUntil("fade-in", 200, [] { return g_GameState == GAME_STATE_PLAY; }),
    };
}

// From the cleared stage over the result screen back to the title, and out.
PilotScript ResultAndQuit() {
    return {
        WaitUntil("white veil", 300, [] { return g_GameState == GAME_STATE_RESULT; }),
        ClickAt("result", 1000, 320, 240, [] { return g_GameState == GAME_STATE_TO_TITLE; }),
        WaitUntil("back to the title", 600, [] { return g_Scene == SCENE_TITLE && !g_FadeFlg; }),
        ClickAt("logo again", 400, 320, 240, [] { return InTitleMenuState(TITLE_STATE_PROMPT); }),
        ClickAt("prompt again", 100, 320, 240, [] { return InTitleMenuState(TITLE_STATE_MENU); }),
        ClickUntil("menu: quit", 100, [](float* x, float* y) { TitleItemPoint(TITLE_ITEM_MENU_QUIT, x, y); },
                   [] { return g_FadeFlg; }),
    };
}

PilotScript Join(std::initializer_list<PilotScript> parts) {
    PilotScript all;
    for (const PilotScript& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        Win32TestReset();
        PfD3DSetPacing(false);
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK);
        Win32TestSetScreenSize(1024, 768);
        dir_ = new Win32TestTempDir();
        const fs::path run = PF_RUN_DIR;
        for (const char* folder : {"Model", "Tex", "Se", "Bgm", "Icon"})
            if (fs::exists(run / folder)) fs::create_directory_symlink(run / folder, folder);
        fs::create_directory("Data");
        for (const char* file : {"Stage01.dat", "Stage02.dat", "Stage03.dat", "Enemy01.dat", "Enemy02.dat",
                                 "Enemy03.dat"})
            fs::copy_file(run / "Data" / file, fs::path("Data") / file);
        // The full-screen question answers No; the notices of the data files
        // the title creates answer OK.
        Win32TestScriptBoxes({IDNO});
        Win32TestSetClock(20240611);  // also the random seed
        g_Scene = SCENE_SPLASH_INIT;
        g_FadeFlg = false;
    }
    void TearDown() override {
        Win32TestReset();
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_DEFAULT);
        delete dir_;
        g_Scene = SCENE_SPLASH_INIT;
    }

    // Runs the whole program with the script; checks the records it left.
    void Play(int stage, const PilotScript& script) {
        if (stage > 1) ClearSave((short)(stage - 1));  // the earlier missions as a player has them
        PilotStart(script, 60000);
        const auto start = std::chrono::steady_clock::now();
        static char commandLine[] = "";
        const int code = WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const PilotReport& r = PilotResult();
        std::fprintf(stderr, "pilot: stage %d: %d turns in %.1f s, play time %u ms, kills %d\n", stage, r.turns,
                     seconds, g_PlayTime, g_Kill);
        EXPECT_EQ(code, 0);
        ASSERT_EQ(r.failure, "");
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(g_Scene, SCENE_QUIT);
        for (const Win32BoxRecord& box : Win32TestBoxLog()) EXPECT_NE(box.caption, "ERROR") << box.text;

        // The result screen's records: the clear flag raised to the stage,
        // the stage's best and the totals holding this run.
        EXPECT_EQ(ClearLoad(), stage);
        SCORE_DATA scores[4] = {};
        ASSERT_EQ(ScoreLoad(scores), 1);
        EXPECT_EQ(scores[stage].time, (int)g_PlayTime);
        EXPECT_EQ(scores[stage].kill, g_Kill);
        EXPECT_GT(g_PlayTime, 0u);
        EXPECT_GE(scores[0].time, (int)g_PlayTime);
        EXPECT_GE(scores[0].kill, g_Kill);
    }

    Win32TestTempDir* dir_ = nullptr;
};

bool StagePlaying() { return g_GameState == GAME_STATE_PLAY; }

TEST_F(Playthrough, StageOneClearedByKillingEveryVermin) {
    Play(1, Join({IntoStage(1),
                  {HuntUntil("kill every vermin", 30000, [] { return !StagePlaying(); })},
                  ResultAndQuit()}));
    EXPECT_GE(g_Kill, 8);
    EXPECT_LE(g_EnemyAlive, 0);
}

TEST_F(Playthrough, StageTwoClearedByBringingTheBookBackToTheStartCorner) {
    // Round the shelves to the foot of the plank, up onto the stand at the
    // desk, take the book, and back the same way into the start corner.
    Play(2, Join({IntoStage(2),
                  {
                      WalkTo("out of the corner", 400, -215, -345),
                      WalkTo("along the south shelves", 600, -45, -340),
                      WalkTo("past the desk", 800, -45, 55),
                      WalkTo("to the plank's foot", 300, 0, 55),
                      WalkTo("up the plank to the desk", 600, 0, -163, 2),
                      PressAt("take the book", 400, KEY_ACTION, [] { return g_Target.object.pos; },
                              [] { return g_Target.state != 0; }),
                      WaitUntil("the book comes to hand", 60, [] { return g_Target.state == TARGET_CARRIED; }),
                      WalkTo("down the plank", 600, 0, 50),
                      WalkTo("beside the plank", 300, -45, 55),
                      WalkTo("past the desk again", 800, -45, -340),
                      WalkTo("along the shelves again", 600, -215, -345),
                      // The stage is cleared the moment the player stands in the corner.
                      WalkTo("into the start corner", 400, -243, -393, 0, [] { return !StagePlaying(); }),
                  },
                  ResultAndQuit()}));
    EXPECT_EQ(g_Target.state, TARGET_CARRIED);
    EXPECT_LT(g_Player.position.x, -230);
    EXPECT_LT(g_Player.position.z, -380);
}

}  // namespace
