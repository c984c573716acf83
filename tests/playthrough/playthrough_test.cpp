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

// From the program's start through the splash and the title's menus to
// play in the stage.
PilotScript IntoStage(int stage) {
    return Join({
        {ClickAt("splash", 2000, 320, 240, [] { return g_Scene == SCENE_TITLE; })},
        ToTitleMenu(200, 100),
        MissionStartSteps(stage, 100),
        {
            WaitUntil("loading", 600, [stage] { return g_Scene == SCENE_GAME && g_Stage == stage; }),
            WaitUntil("fade-in", 200, [] { return g_GameState == GAME_STATE_PLAY; }),
        },
    });
}

// From the cleared stage over the result screen back to the title, and out.
PilotScript ResultAndQuit() {
    return Join({
        {
            WaitUntil("white veil", 300, [] { return g_GameState == GAME_STATE_RESULT; }),
            ClickAt("result", 1000, 320, 240, [] { return g_GameState == GAME_STATE_TO_TITLE; }),
        },
        ToTitleMenu(600, 100),
        {ClickTitleItem("menu: quit", 100, TITLE_ITEM_MENU_QUIT, [] { return g_FadeFlg; })},
    });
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

// Stage 3's ground level: the hall under the building (z below its front
// wall) and the yard before it, joined by the entrance at x -60 .. -20.
bool InHall(const D3DXVECTOR3& p) { return p.z < 38 && p.y < 100; }
bool HallRoute(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float* x, float* z) {
    const bool fromHall = InHall(from);
    if (fromHall == InHall(to)) return false;
    // Line up before the entrance on this side, then straight through.
    *x = -40;
    *z = std::fabs(from.x + 40) > 5 ? (fromHall ? 20 : 62) : (fromHall ? 62 : 20);
    return true;
}
// The way through stage 3 as a chain of points, each in a place: the hall,
// the yard, the first and second landings, the top (third landing and
// bridge). Within a place the hunt goes straight; between places it follows
// the chain.
struct WayPoint {
    float x, y, z;
    int place;
};
const WayPoint kStage3Way[] = {
    {-40, 0, 20, 0},   {-40, 0, 62, 1},   {-170, 0, 120, 1}, {-170, 0, 370, 1}, {225, 104, 370, 2},
    {225, 104, 315, 2}, {-225, 208, 315, 3}, {-225, 208, 265, 3}, {225, 312, 265, 4}, {225, 312, 90, 4},
};
const int kStage3WayCount = sizeof kStage3Way / sizeof kStage3Way[0];
int NearestWayPoint(const D3DXVECTOR3& p) {
    if (p.z > 338 && p.y > 1.5f && p.x > -152 && p.x < 200) return 4;  // on the first flight
    int best = 0;
    float bestD = 1e30f;
    for (int i = 0; i < kStage3WayCount; ++i) {
        const WayPoint& w = kStage3Way[i];
        const float d = (p.x - w.x) * (p.x - w.x) + 25 * (p.y - w.y) * (p.y - w.y) + (p.z - w.z) * (p.z - w.z);
        if (d < bestD) bestD = d, best = i;
    }
    return best;
}
float FlatDistance(const D3DXVECTOR3& p, const WayPoint& w) { return std::hypot(p.x - w.x, p.z - w.z); }
bool Stage3Route(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float* x, float* z) {
    const int i = NearestWayPoint(from), t = NearestWayPoint(to);
    if (kStage3Way[i].place == 1 && from.z > 336 && from.y < 2 && from.x > -145 && to.z < 336) {
        *x = from.x, *z = 320;  // out from under the first flight first
        return true;
    }
    if (kStage3Way[i].place == kStage3Way[t].place) {
        // In the yard, under the first flight: not up its foot, but round
        // to below the prey and straight north under the flight.
        if (kStage3Way[i].place != 1 || to.z < 336) return false;
        if (from.z > 336) {
            if (from.x > -145) return false;
            *x = -165, *z = 320;
            return true;
        }
        if (std::fabs(from.x - to.x) < 8) return false;
        *x = to.x, *z = 320;
        return true;
    }
    // Along the chain: to the nearest point first, unless already on the way
    // from it to the next one.
    const WayPoint& here = kStage3Way[i];
    const WayPoint& next = kStage3Way[i + (t > i ? 1 : -1)];
    const float sx = next.x - here.x, sz = next.z - here.z;
    const float u = std::fmax(0.0f, std::fmin(1.0f, ((from.x - here.x) * sx + (from.z - here.z) * sz) /
                                                        (sx * sx + sz * sz)));
    const float off = std::hypot(from.x - (here.x + u * sx), from.z - (here.z + u * sz));
    const WayPoint& go = FlatDistance(from, here) < 6 || off < 8 ? next : here;
    *x = go.x;
    *z = go.z;
    return true;
}
int ActiveWhere(std::function<bool(const ENEMY_DATA&)> where) {
    int n = 0;
    for (const ENEMY_DATA& e : g_Enemy)
        if (e.state != ENEMY_STATE_FREE && e.state != ENEMY_STATE_DIE && where(e)) ++n;
    return n;
}
std::function<bool(const ENEMY_DATA&)> AtHeight(float y) {
    return [y](const ENEMY_DATA& e) { return std::fabs(e.position.y - y) < 30; };
}
bool BossSeen = false;

TEST_F(Playthrough, StageThreeClearedByMeetingAndKillingTheBoss) {
    // The six of the ground, the landings and the bridge first: only then
    // does the door to the roof open. Up the three flights, over the bridge,
    // through the door onto the roof, where the boss comes.
    BossSeen = false;
    auto ground = AtHeight(0);
    Play(3, Join({IntoStage(3),
                  {
                      HuntUntil("the vermin of yard and hall", 8000, [ground] { return ActiveWhere(ground) == 0; },
                                ground, HallRoute),
                      WalkTo("out of the hall", 600, -40, 20, 3, [] { return !InHall(g_Player.position); }),
                      WalkTo("before the entrance", 600, -40, 65),
                      WalkTo("along the yard", 800, -170, 120),
                      WalkTo("to the first flight", 800, -170, 370),
                      WalkTo("up the first flight", 800, 225, 370),
                      HuntUntil("the first landing's", 3000, [] { return ActiveWhere(AtHeight(104)) == 0; },
                                AtHeight(104)),
                      WalkTo("onto the second flight", 300, 225, 315),
                      WalkTo("up the second flight", 800, -225, 315),
                      HuntUntil("the second landing's", 3000, [] { return ActiveWhere(AtHeight(208)) == 0; },
                                AtHeight(208)),
                      WalkTo("onto the third flight", 300, -225, 265),
                      WalkTo("up the third flight", 800, 225, 265),
                      WalkTo("onto the bridge", 600, 225, 90),
                      HuntUntil("the bridge's", 3000, [] { return ActiveWhere(AtHeight(312)) == 0; },
                                AtHeight(312)),
                      // Any that got away on the way up are sought out wherever they are.
                      HuntUntil("the rest", 8000, [] { return g_EnemyAlive == 0; }, nullptr, Stage3Route),
                      WalkVia("back on the bridge", 3000, D3DXVECTOR3(225, 312, 90), Stage3Route),
                      WalkTo("to the door", 800, -202, 70),
                      WalkTo("through the door", 300, -202, 5, 2, [] { return g_EnemyAlive > 0; }),
                      HuntUntil("the boss", 12000,
                                [] {
                                    for (const ENEMY_DATA& e : g_Enemy)
                                        if (e.state == ENEMY_STATE_BOSS) BossSeen = true;
                                    return !StagePlaying();
                                }),
                  },
                  ResultAndQuit()}));
    EXPECT_TRUE(BossSeen);
    EXPECT_GE(g_Kill, 7);
    EXPECT_EQ(g_EnemyAlive, 0);
    EXPECT_EQ(g_BgmIndex, 1);  // the boss music came on
}

}  // namespace
