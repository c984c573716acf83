/*
 * Tests SceneFrame against the recording scenes. A normal step (argument false) must call only the
 * current scene's function and store the scene it returns in g_Scene. A release pass (argument
 * true) calls the release functions the scene holds, writes at most one trace and leaves g_Scene
 * as it is. Each test resets the Win32 test layer and the recorders first. TearDown puts the
 * global g_Scene back to SCENE_SPLASH_INIT, because the next test expects to start there.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "recording_scenes.h"
#include "scene.h"
#include "win32_testing.h"

using Calls = std::vector<std::string>;

class SceneDriver : public ::testing::Test {
protected:
    void SetUp() override {
        Win32TestReset();
        RecordingScenesReset();
    }
    void TearDown() override { g_Scene = SCENE_SPLASH_INIT; }
};

// Holds in every test because TearDown restores the value after each one.
TEST_F(SceneDriver, StartsAtTheSplashSetUp) { EXPECT_EQ(g_Scene, SCENE_SPLASH_INIT); }

TEST_F(SceneDriver, OneStepRunsExactlyTheSceneFunctionOfTheCurrentScene) {
    struct Case {
        short scene;
        const char* call;  // null: nothing called
        short next;
        short result;
    };
    // The argument in each expected call is the scene value itself, so SCENE_TITLE_LOAD must be 2;
    // this table therefore fixes those values. Only SCENE_QUIT makes SceneFrame return 0, and
    // unknown scenes (9, -1, 100) call nothing, keep g_Scene and return 1.
    const Case cases[] = {
        {SCENE_SPLASH, "LoadingFrame(0)", SCENE_TITLE, 1},
        {SCENE_SPLASH_INIT, "LoadingInit(1)", SCENE_SPLASH, 1},
        {SCENE_TITLE_LOAD, "LoadingFrame(2)", SCENE_TITLE, 1},
        {SCENE_TITLE_LOAD_INIT, "LoadingInit(3)", SCENE_TITLE_LOAD, 1},
        {SCENE_TITLE, "TitleFrame", SCENE_TITLE, 1},
        {SCENE_GAME_LOAD, "LoadingFrame(5)", SCENE_GAME, 1},
        {SCENE_GAME_LOAD_INIT, "LoadingInit(6)", SCENE_GAME_LOAD, 1},
        {SCENE_GAME, "GameFrame", SCENE_GAME, 1},
        {SCENE_QUIT, nullptr, SCENE_QUIT, 0},
        {9, nullptr, 9, 1},
        {-1, nullptr, -1, 1},
        {100, nullptr, 100, 1},
    };
    for (const Case& c : cases) {
        // Cleared for each case, because the fixture's reset runs only once for the whole table.
        g_SceneCalls.clear();
        g_Scene = c.scene;
        EXPECT_EQ(SceneFrame(false), c.result) << "scene " << c.scene;
        EXPECT_EQ(g_Scene, c.next) << "scene " << c.scene;
        EXPECT_EQ(g_SceneCalls, c.call ? Calls{c.call} : Calls{}) << "scene " << c.scene;
    }
}

TEST_F(SceneDriver, TheFirstTwoTurnsPrepareThenShowTheSplash) {
    g_Scene = SCENE_SPLASH_INIT;
    // With five held frames the splash does not end on the second step, so g_Scene is still
    // SCENE_SPLASH after LoadingFrame(0).
    g_LoadingFramesLeft = 5;
    SceneFrame(false);
    SceneFrame(false);
    EXPECT_EQ(g_SceneCalls, (Calls{"LoadingInit(1)", "LoadingFrame(0)"}));
    EXPECT_EQ(g_Scene, SCENE_SPLASH);
}

TEST_F(SceneDriver, FollowsTheFlowTheScenesReturn) {
    g_Scene = SCENE_SPLASH_INIT;
    g_TitleResult = SCENE_GAME_LOAD_INIT;
    g_GameResult = SCENE_TITLE_LOAD_INIT;
    // Nine steps go through splash init, splash, title, game-load init, game load, game,
    // title-load init, title load and title. With g_LoadingFramesLeft at 0, every loading frame
    // moves on at once: LoadingFrame(5) goes to SCENE_GAME and LoadingFrame(2) to SCENE_TITLE.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(SceneFrame(false), 1);
    EXPECT_EQ(g_SceneCalls, (Calls{"LoadingInit(1)", "LoadingFrame(0)", "TitleFrame", "LoadingInit(6)",
                                   "LoadingFrame(5)", "GameFrame", "LoadingInit(3)", "LoadingFrame(2)",
                                   "TitleFrame"}));
}

TEST_F(SceneDriver, ReleasePassFreesWhatTheCurrentSceneHolds) {
    struct Case {
        short scene;
        Calls calls;
        const char* trace;  // null: none
    };
    // Scenes 0 to 3 free loading and title, 4 only the title, 5 and 6 loading and game, and 7 only
    // the game, with GameRelease given 0. Scene 8 and unknown scenes free nothing and write no
    // trace.
    const Case cases[] = {
        {0, {"LoadingRelease", "TitleRelease"}, "\nローディング・タイトルに関する全ての解放に成功\n"},
        {1, {"LoadingRelease", "TitleRelease"}, "\nローディング・タイトルに関する全ての解放に成功\n"},
        {2, {"LoadingRelease", "TitleRelease"}, "\nローディング・タイトルに関する全ての解放に成功\n"},
        {3, {"LoadingRelease", "TitleRelease"}, "\nローディング・タイトルに関する全ての解放に成功\n"},
        {4, {"TitleRelease"}, "\nタイトルに関する全ての解放に成功\n"},
        {5, {"LoadingRelease", "GameRelease(0)"}, "\nローディング・ゲームに関する全ての解放に成功\n"},
        {6, {"LoadingRelease", "GameRelease(0)"}, "\nローディング・ゲームに関する全ての解放に成功\n"},
        {7, {"GameRelease(0)"}, "\nゲームに関する全ての解放に成功\n"},
        {8, {}, nullptr},
        {42, {}, nullptr},
    };
    // Traces are counted from the log size at the start of each case, so each case must add
    // exactly one entry or none.
    Win32TestCaptureTraces(true);
    for (const Case& c : cases) {
        g_SceneCalls.clear();
        const size_t tracesBefore = Win32TestTraceLog().size();
        g_Scene = c.scene;
        EXPECT_EQ(SceneFrame(true), 1);
        EXPECT_EQ(g_Scene, c.scene);  // not changed by the release pass
        EXPECT_EQ(g_SceneCalls, c.calls) << "scene " << c.scene;
        const auto& traces = Win32TestTraceLog();
        if (c.trace) {
            ASSERT_EQ(traces.size(), tracesBefore + 1) << "scene " << c.scene;
            EXPECT_EQ(traces.back(), c.trace);
        } else {
            EXPECT_EQ(traces.size(), tracesBefore) << "scene " << c.scene;
        }
    }
}
