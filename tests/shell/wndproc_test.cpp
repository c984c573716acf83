/*
 * Sends messages straight to WndProc on a window of its own class and checks the answers and the
 * globals they change. The cursor is hidden only strictly inside the client area that g_Window
 * describes. WM_WINDOWPOSCHANGING copies the new place into g_Window only while windowed, and
 * traces it. Keys answer 0, with Delete alone asking to quit, and closing destroys the window and
 * posts WM_QUIT. Each test starts with g_Window at (100, 50) with a 640 x 480 client, and with
 * traces captured.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app.h"
#include "sdl_window.h"
#include "win32_testing.h"

class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override {
        Win32TestReset();
        // The class is registered once per process and reused by every later test, since the name
        // stays registered.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc = {};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = WndProc;
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            wc.lpszClassName = "Game Procedure Window";
            RegisterClassExA(&wc);
            registered = true;
        }
        // 656 x 517 is the outer size of a 640 x 480 client; the place test below takes off the
        // same 16 and 37.
        hwnd_ = CreateWindowExA(0, "Game Procedure Window", "t", WS_OVERLAPPEDWINDOW, 100, 100, 656, 517, nullptr,
                                nullptr, nullptr, nullptr);
        ShowWindow(hwnd_, SW_SHOW);
        g_Window = WINDOW_DATA{100, 50, 640, 480, 0};
        Win32TestCaptureTraces(true);
    }
    void TearDown() override { Win32TestReset(); }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return WndProc(hwnd_, message, wParam, lParam); }
    HWND hwnd_ = nullptr;
};

TEST_F(WindowProcedure, CursorHiddenOnlyStrictlyInsideTheClientArea) {
    struct Case {
        LONG x, y;
        bool hidden;
    };
    // Client area of g_Window (100, 50, 640 x 480): x 108..748, y 79..559, edges outside.
    const Case cases[] = {
        {108, 300, false}, {109, 300, true},  {747, 300, true}, {748, 300, false},
        {400, 79, false},  {400, 80, true},   {400, 558, true}, {400, 559, false},
        {400, 300, true},  {50, 20, false},
    };
    // The edges follow g_Window, not this window's own place at (100, 100): 108 - 100 = 8 across
    // and 79 - 50 = 29 down, then 640 and 480 more. The first hidden column is therefore 109.
    for (const Case& c : cases) {
        g_CursorPos = POINT{c.x, c.y};
        // WM_SETCURSOR must answer 0 in every case, hidden or not.
        EXPECT_EQ(Send(WM_SETCURSOR, (WPARAM)hwnd_, MAKELONG(HTCLIENT, WM_MOUSEMOVE)), 0);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.hidden ? SDL_DISABLE : SDL_ENABLE) << c.x << "," << c.y;
    }
}

TEST_F(WindowProcedure, WindowPlaceIsTrackedWhileWindowed) {
    struct Case {
        short fullScreen;
        WINDOWPOS pos;
        WINDOW_DATA after;
        const char* trace;  // null: none
    };
    const Case cases[] = {
        {0, {nullptr, nullptr, 300, 200, 656, 517, 0}, {300, 200, 640, 480, 0}, "(300,200,640,480)"},
        {0, {nullptr, nullptr, -20, 10, 816, 637, 0}, {-20, 10, 800, 600, 0}, "(-20,10,800,600)"},
        // Minimised: no size; the record stays, the trace is still written.
        {0, {nullptr, nullptr, 5, 6, 0, 0, 0}, {100, 50, 640, 480, 0}, "(100,50,640,480)"},
        {0, {nullptr, nullptr, 5, 6, 200, 0, 0}, {100, 50, 640, 480, 0}, "(100,50,640,480)"},
        {1, {nullptr, nullptr, 300, 200, 656, 517, 0}, {100, 50, 640, 480, 1}, nullptr},
    };
    // In the first case the outer 656 x 517 becomes a 640 x 480 record at the same origin, and the
    // trace shows the record. A zero width or height leaves the record as it was but still writes
    // the trace. Full screen changes nothing and writes no trace.
    for (const Case& c : cases) {
        g_Window = WINDOW_DATA{100, 50, 640, 480, c.fullScreen};
        Win32TestCaptureTraces(false);
        Win32TestCaptureTraces(true);
        // Counted for each case, so the check holds whatever the log already holds.
        const size_t before = Win32TestTraceLog().size();
        WINDOWPOS pos = c.pos;
        Send(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        EXPECT_EQ(g_Window.x, c.after.x);
        EXPECT_EQ(g_Window.y, c.after.y);
        EXPECT_EQ(g_Window.width, c.after.width);
        EXPECT_EQ(g_Window.height, c.after.height);
        EXPECT_EQ(g_Window.fullScreen, c.after.fullScreen);
        const auto& traces = Win32TestTraceLog();
        if (c.trace) {
            ASSERT_EQ(traces.size(), before + 1);
            EXPECT_EQ(traces.back(), std::string("ウィンドウ位置設定") + c.trace + "\n");
        } else {
            EXPECT_EQ(traces.size(), before);
        }
    }
}

TEST_F(WindowProcedure, KeysAreAnsweredWithZeroAndOnlyDeleteAsks) {
    // The first Delete is answered No and the second Yes; Escape and 'A' must take no box from
    // this script.
    Win32TestScriptBoxes({IDNO, IDYES});
    EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE, 0), 0);
    EXPECT_EQ(Send(WM_KEYDOWN, 'A', 0), 0);
    EXPECT_TRUE(Win32TestBoxLog().empty());
    EXPECT_EQ(Send(WM_KEYDOWN, VK_DELETE, 0), 0);  // answered No
    MSG msg;
    // After No, no WM_QUIT is queued and the window still exists.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_TRUE(IsWindow(hwnd_));
    EXPECT_EQ(Send(WM_KEYDOWN, VK_DELETE, 0), 0);  // answered Yes
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, (WPARAM)0);
    EXPECT_EQ(Win32TestBoxLog().size(), 2u);
}

TEST_F(WindowProcedure, DestroyPostsQuitAndCloseDestroys) {
    EXPECT_EQ(Send(WM_CLOSE, 0, 0), 0);  // default processing destroys the window
    EXPECT_FALSE(IsWindow(hwnd_));
    MSG msg;
    // The first message queued after the close must be WM_QUIT, posted when the window was
    // destroyed.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, (WPARAM)0);
}
