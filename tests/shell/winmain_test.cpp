/*
 * Runs the real WinMain against the Win32, SDL and Direct3D test layers, with the recording scenes
 * in place of the game. Scripted box answers, screen size, clock, timed closes and keys steer the
 * start-up and the loop. A hook on the first scene call, LoadingInit(1), captures the window,
 * cursor, device and first random number as set-up left them. The later tests check how the loop
 * ends. A scene returning SCENE_QUIT skips the release pass but still frees the device, while
 * closing the window or answering Yes to Delete runs the release pass once.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "d3d9_testing.h"
#include "recording_scenes.h"
#include "scene.h"
#include "sdl_window.h"
#include "win32_testing.h"

using Calls = std::vector<std::string>;

namespace {

// The texts and caption the start-up and Delete boxes must show, compared byte for byte with the
// box log.
const char kFullScreenQuestion[] = "フルスクリーンモードで起動しますか？";
const char kQuitQuestion[] = "本当に終了しますか？";
const char kConfirm[] = "確認";

int RunWinMain() {
    // A static, writable empty array, because WinMain takes its command line as a non-const char
    // pointer.
    static char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
}

// What the first scene step sees once set-up is complete.
struct SetUpView {
    // Set only by the hook, so false after WinMain means set-up never reached the first scene and
    // every other field still holds its default.
    bool seen = false;
    WINDOW_DATA window = {};
    int clientX = 0, clientY = 0, clientW = 0, clientH = 0;
    bool fullScreenWindow = false;
    int cursorShown = -1;
    bool device = false;
    int firstRand = -1;
    DWORD fvf = 0;
};

// Scans SDL window ids 1 to 63 and returns the first one that is not hidden, or null when none is.
SDL_Window* GameSdlWindow() {
    // The game has one window: find it through its SDL id.
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN)) return w;
    return nullptr;
}

}  // namespace

class GameEntry : public ::testing::Test {
protected:
    void SetUp() override {
        Win32TestReset();
        RecordingScenesReset();
        PfD3DSetPacing(false);
        // Globals WinMain writes are put back, so each run starts from the splash with an empty
        // window record and the cursor at the origin.
        g_Scene = SCENE_SPLASH_INIT;
        g_Window = WINDOW_DATA{};
        g_CursorPos = POINT{0, 0};
    }
    void TearDown() override {
        Win32TestReset();
        g_Scene = SCENE_SPLASH_INIT;
    }
    void WatchSetUp() {
        // Acts only on LoadingInit(1), the splash set-up and the first scene call of a run; by
        // then WinMain has made its window and device, so their state is read here.
        g_SceneHook = [this](const std::string& call) {
            if (call != "LoadingInit(1)") return;
            view.seen = true;
            view.window = g_Window;
            SDL_Window* sdl = GameSdlWindow();
            if (sdl) {
                SDL_GetWindowPosition(sdl, &view.clientX, &view.clientY);
                SDL_GetWindowSize(sdl, &view.clientW, &view.clientH);
                view.fullScreenWindow = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
            }
            // SDL_QUERY reads the cursor state without changing it.
            view.cursorShown = SDL_ShowCursor(SDL_QUERY);
            view.device = g_pd3dDevice != nullptr;
            if (g_pd3dDevice) g_pd3dDevice->GetFVF(&view.fvf);
            // The first rand() after set-up, compared later with a sequence seeded the same way to
            // show how the game seeded it.
            view.firstRand = rand();
        };
    }
    // Runs WinMain and checks what the first scene saw: a 640 x 480 game
    // window at (x, y), full screen or not, and a device.
    void RunAndExpectWindow(int x, int y, bool fullScreen) {
        WatchSetUp();
        EXPECT_EQ(RunWinMain(), 0);
        // ASSERT, so the field checks below do not run on the defaults when the hook never fired;
        // callers wrap this in ASSERT_NO_FATAL_FAILURE so their own checks stop too.
        ASSERT_TRUE(view.seen);
        EXPECT_EQ(view.window.x, x);
        EXPECT_EQ(view.window.y, y);
        EXPECT_EQ(view.window.width, 640);
        EXPECT_EQ(view.window.height, 480);
        EXPECT_EQ(view.window.fullScreen, fullScreen ? 1 : 0);
        EXPECT_EQ(view.fullScreenWindow, fullScreen);
        EXPECT_TRUE(view.device);
    }
    SetUpView view;
};

TEST_F(GameEntry, CancelEndsAtOnceWithNoWindow) {
    // Cancel at the full-screen question: one box, no window, no scene call and no Direct3D
    // object.
    Win32TestScriptBoxes({IDCANCEL});
    EXPECT_EQ(RunWinMain(), 0);
    const auto& boxes = Win32TestBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kFullScreenQuestion);
    EXPECT_EQ(boxes[0].caption, kConfirm);
    EXPECT_EQ(boxes[0].type, (unsigned)(MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST));
    EXPECT_EQ(Win32TestWindowCount(), 0);
    EXPECT_TRUE(g_SceneCalls.empty());
    EXPECT_EQ(g_pD3D, nullptr);
}

TEST_F(GameEntry, WindowedOnA1024By768ScreenSitsCentredWithA640By480Client) {
    Win32TestSetScreenSize(1024, 768);
    Win32TestScriptBoxes({IDNO});
    Win32TestSetClock(4242);
    // The title's first frame quits, so the run ends right after set-up.
    g_TitleResult = SCENE_QUIT;
    // Centred on 1024 x 768: ((1024 - 640) / 2, (768 - 480) / 2) = (192, 144).
    ASSERT_NO_FATAL_FAILURE(RunAndExpectWindow(192, 144, false));
    // The client origin is the window origin moved by the frame sizes, and the client stays 640 x
    // 480.
    EXPECT_EQ(view.clientX, 192 + WINDOW_FRAME_X);
    EXPECT_EQ(view.clientY, 144 + WINDOW_FRAME_Y);
    EXPECT_EQ(view.clientW, 640);
    EXPECT_EQ(view.clientH, 480);
    EXPECT_EQ(view.fvf, (DWORD)(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    // Seeded with the millisecond clock: the classic sequence for seed 4242.
    Win32Srand(4242);
    EXPECT_EQ(view.firstRand, Win32Rand());
}

TEST_F(GameEntry, SetsTheFixedDeviceStates) {
    Win32TestScriptBoxes({IDNO});
    g_TitleResult = SCENE_QUIT;
    struct State {
        int kind;  // 0 render, 1 stage 0, 2 sampler 0
        DWORD type;
        DWORD value;
    };
    const State states[] = {
        {0, D3DRS_ZENABLE, TRUE},
        {0, D3DRS_ZWRITEENABLE, TRUE},
        {0, D3DRS_ALPHABLENDENABLE, TRUE},
        {0, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {0, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {1, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
        {1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
        {1, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
        {1, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {0, D3DRS_CULLMODE, D3DCULL_CCW},
        {2, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
        {2, D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
        {2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
    };
    // The device comes with every one of these states at another value, so
    // each must be set by the start-up itself.
    PfD3DSetCreatedHook([](IDirect3DDevice9* d) {
        const DWORD render[][2] = {{D3DRS_ZENABLE, FALSE}, {D3DRS_ZWRITEENABLE, FALSE},
                                   {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
                                   {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_NONE}};
        for (const auto& r : render) d->SetRenderState((D3DRENDERSTATETYPE)r[0], r[1]);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        for (DWORD s : {D3DSAMP_MIPFILTER, D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER})
            d->SetSamplerState(0, (D3DSAMPLERSTATETYPE)s, D3DTEXF_POINT);
    });
    // Filled by the hook in the order of states, so got[i] lines up with states[i].
    std::vector<DWORD> got;
    g_SceneHook = [&](const std::string& call) {
        if (call != "LoadingInit(1)" || !g_pd3dDevice) return;
        for (const State& s : states) {
            // Starts at a value that none of the expected states has, so a getter that writes
            // nothing fails the comparison.
            DWORD v = 0xDEADBEEF;
            if (s.kind == 0) g_pd3dDevice->GetRenderState((D3DRENDERSTATETYPE)s.type, &v);
            if (s.kind == 1) g_pd3dDevice->GetTextureStageState(0, (D3DTEXTURESTAGESTATETYPE)s.type, &v);
            if (s.kind == 2) g_pd3dDevice->GetSamplerState(0, (D3DSAMPLERSTATETYPE)s.type, &v);
            got.push_back(v);
        }
    };
    RunWinMain();
    // Cleared right after the run, so later tests get devices without these changed states.
    PfD3DSetCreatedHook(nullptr);
    // One entry per state also proves the hook ran while a device existed.
    ASSERT_EQ(got.size(), sizeof states / sizeof states[0]);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], states[i].value) << "state " << i;
}

TEST_F(GameEntry, FullScreenCoversTheDisplayWithTheCursorHidden) {
    Win32TestScriptBoxes({IDYES});
    g_TitleResult = SCENE_QUIT;
    // Full screen puts the window at the origin and, as the hook reads it, hides the cursor.
    ASSERT_NO_FATAL_FAILURE(RunAndExpectWindow(0, 0, true));
    EXPECT_EQ(view.cursorShown, SDL_DISABLE);
}

TEST_F(GameEntry, QuitBySceneSkipsTheReleasePassAndStillFreesTheDevice) {
    Win32TestScriptBoxes({IDNO});
    // Three held frames give four LoadingFrame(0) calls; then the title's first frame returns
    // SCENE_QUIT and the loop ends with no release call.
    g_LoadingFramesLeft = 3;
    g_TitleResult = SCENE_QUIT;
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(g_SceneCalls, (Calls{"LoadingInit(1)", "LoadingFrame(0)", "LoadingFrame(0)", "LoadingFrame(0)",
                                   "LoadingFrame(0)", "TitleFrame"}));
    EXPECT_EQ(g_pd3dDevice, nullptr);
    EXPECT_EQ(g_pD3D, nullptr);
    EXPECT_EQ(g_pDS, nullptr);
    EXPECT_EQ(g_pDSPrimary, nullptr);
    EXPECT_EQ(Win32TestTimerPeriodDepth(), 0);
}

TEST_F(GameEntry, ClosingTheWindowRunsTheReleasePassOnce) {
    Win32TestScriptBoxes({IDNO});
    Win32TestCloseAt(6);
    int titleFrames = 0;
    g_SceneHook = [&](const std::string& call) {
        if (call == "TitleFrame") ++titleFrames;
    };
    EXPECT_EQ(RunWinMain(), 0);
    ASSERT_FALSE(g_SceneCalls.empty());
    // The title scene's release pass calls only TitleRelease, so it must be the last scene call of
    // the run.
    EXPECT_EQ(g_SceneCalls.back(), "TitleRelease");
    // Counted as well, because a second release pass would also end with TitleRelease.
    EXPECT_EQ(std::count(g_SceneCalls.begin(), g_SceneCalls.end(), "TitleRelease"), 1);
    EXPECT_EQ(titleFrames, 4);  // turns 2..5; the close comes before turn 6
    EXPECT_EQ(g_pd3dDevice, nullptr);
}

TEST_F(GameEntry, DeleteAnsweredYesQuitsWhileTheGameLoads) {
    // No answers the full-screen question; Yes answers the quit question Delete brings up.
    Win32TestScriptBoxes({IDNO, IDYES});
    g_TitleResult = SCENE_GAME_LOAD_INIT;
    g_LoadingFramesLeft = 0;
    g_SceneHook = [](const std::string& call) {
        // The title goes straight to the game load, and this keeps that load running, so the
        // Delete at turn 8 comes while the scene is SCENE_GAME_LOAD.
        if (call == "LoadingInit(6)") g_LoadingFramesLeft = 1000;  // the game load keeps going
    };
    Win32TestKeyAt(8, VK_DELETE, true);
    Win32TestKeyAt(9, VK_DELETE, false);
    EXPECT_EQ(RunWinMain(), 0);
    const auto& boxes = Win32TestBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, kQuitQuestion);
    EXPECT_EQ(boxes[1].caption, kConfirm);
    EXPECT_EQ(boxes[1].type, (unsigned)(MB_YESNO | MB_ICONQUESTION));
    ASSERT_GE(g_SceneCalls.size(), 2u);
    const Calls tail(g_SceneCalls.end() - 2, g_SceneCalls.end());
    // Answering Yes runs the game-load scene's release pass: loading first, then the game with
    // GameRelease(0), and no scene call after.
    EXPECT_EQ(tail, (Calls{"LoadingRelease", "GameRelease(0)"}));
    EXPECT_EQ(std::count(g_SceneCalls.begin(), g_SceneCalls.end(), "GameRelease(0)"), 1);
}

TEST_F(GameEntry, DeleteAnsweredNoChangesNothingAndAnEndBySceneExitsWithZero) {
    Win32TestScriptBoxes({IDNO, IDNO});
    g_LoadingFramesLeft = 10;
    g_TitleResult = SCENE_QUIT;
    Win32TestKeyAt(3, VK_DELETE, true);
    Win32TestKeyAt(4, VK_DELETE, false);
    // The last message taken is the Delete key's, whose wParam is not 0.
    EXPECT_EQ(RunWinMain(), 0);
    // Two boxes: the full-screen question and the Delete question answered No.
    EXPECT_EQ(Win32TestBoxLog().size(), 2u);
    EXPECT_EQ(g_SceneCalls.back(), "TitleFrame");
    // Ten held frames plus the one that moves on give eleven LoadingFrame(0) calls, so answering
    // No neither ended the run nor skipped a frame.
    EXPECT_EQ(std::count(g_SceneCalls.begin(), g_SceneCalls.end(), "LoadingFrame(0)"), 11);
}
