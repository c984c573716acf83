/*
 * Exercises the layer's message queue through PeekMessageA, GetMessageA and DispatchMessageA,
 * counting what RecordingProc receives. It covers posted messages and the quit request, closing,
 * key messages, and idle turns. An idle turn is a peek that finds no message. Scripted input and
 * an idle hook are applied during these turns.
 */
#include "win32_fixture.h"

TEST_F(WindowTest, PostedMessagesComeInOrderAndQuitComesLast) {
    HWND hwnd = Make(0, 0, 200, 200);
    // The quit is posted first but waits until the posted messages are taken; GetMessageA then
    // returns FALSE with exit code 3 in wParam.
    PostQuitMessage(3);
    PostMessageA(hwnd, WM_USER + 1, 11, 0);
    PostMessageA(hwnd, WM_USER + 2, 22, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_USER + 1);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));  // the peek left it there
    EXPECT_EQ(msg.message, (UINT)WM_USER + 1);
    EXPECT_EQ(msg.hwnd, hwnd);
    DispatchMessageA(&msg);
    ASSERT_EQ(Count(WM_USER + 1), 1);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, (WPARAM)22);
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, (WPARAM)3);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));  // taken once
}

TEST_F(WindowTest, ClosingSendsCloseThenDestroy) {
    HWND hwnd = Make(0, 0, 200, 200);
    ShowWindow(hwnd, SW_SHOW);
    // The close request arrives as a queued WM_CLOSE; dispatching it lets DefWindowProcA destroy
    // the window, while the SDL window behind the handle remains.
    Win32TestCloseWindow();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_CLOSE);
    EXPECT_EQ(msg.hwnd, hwnd);
    DispatchMessageA(&msg);  // the default answer destroys the window
    EXPECT_EQ(Count(WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_NE(Win32SdlWindow(hwnd), nullptr);
}

TEST_F(WindowTest, KeysBecomeKeyDownMessagesWithTheVirtualKey) {
    HWND hwnd = Make(0, 0, 200, 200);
    ShowWindow(hwnd, SW_SHOW);
    Settle();
    Win32TestKey(VK_DELETE, true);
    Win32TestKey(VK_DELETE, false);
    Win32TestKey(VK_RSHIFT, true);
    MSG msg;
    std::vector<std::pair<UINT, WPARAM>> seen;
    // Only key messages are kept, and the right shift key arrives as VK_SHIFT.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) seen.push_back({msg.message, msg.wParam});
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_DELETE}, {WM_KEYUP, VK_DELETE}, {WM_KEYDOWN, VK_SHIFT}};
    EXPECT_EQ(seen, expected);
}

TEST_F(WindowTest, IdleTurnsCarryTheirScriptedInput) {
    HWND hwnd = Make(0, 0, 200, 200);
    ShowWindow(hwnd, SW_SHOW);
    Settle();
    // With input scripted for idle turns 2 and 4, W reads held on turns 2 and 3; the layer's turn
    // count matches the six empty peeks.
    Win32TestKeyAt(2, 'W', true);
    Win32TestKeyAt(4, 'W', false);
    std::vector<bool> downPerTurn;
    MSG msg;
    while (downPerTurn.size() < 6) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
        downPerTurn.push_back((GetAsyncKeyState('W') & 0x8000) != 0);
    }
    const std::vector<bool> expected = {false, false, true, true, false, false};
    EXPECT_EQ(downPerTurn, expected);
    EXPECT_EQ(Win32TestIdleTurns(), 6);
}

namespace {
std::vector<int> g_hookTurns;
// Holds W from turn 2 on, and moves the cursor only (no message-less turn is
// counted twice).
void IdleHook(int turn) {
    g_hookTurns.push_back(turn);
    if (turn == 2) Win32TestKey('W', true);
    if (turn == 3) Win32TestMouseMove(0, 0);
}
}  // namespace

TEST_F(WindowTest, IdleHookRunsOnceBeforeEachIdleTurnAndItsInputLandsInIt) {
    HWND hwnd = Make(0, 0, 200, 200);
    ShowWindow(hwnd, SW_SHOW);
    Settle();
    g_hookTurns.clear();
    Win32TestSetIdleHook(IdleHook);
    std::vector<bool> downPerTurn;
    MSG msg;
    while (downPerTurn.size() < 5) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
        downPerTurn.push_back((GetAsyncKeyState('W') & 0x8000) != 0);
    }
    // The key pressed by the hook on turn 2 already reads held in that same turn's query.
    EXPECT_EQ(downPerTurn, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(g_hookTurns, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Win32TestIdleTurns(), 5);
    // The reset removes the hook, so the next empty peek calls nothing.
    Win32TestReset();
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(g_hookTurns.size(), 5u);  // the reset took the hook away
}

TEST_F(WindowTest, DefaultCursorAnswerUsesTheClassCursor) {
    HWND hwnd = Make(0, 0, 200, 200);
    SetCursor(nullptr);
    // For WM_SETCURSOR over the client area, DefWindowProcA sets the class cursor and returns
    // TRUE, which the following SetCursor hands back.
    EXPECT_TRUE(DefWindowProcA(hwnd, WM_SETCURSOR, (WPARAM)hwnd, MAKELONG(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(SetCursor(nullptr), LoadCursorA(nullptr, IDC_ARROW));
}
