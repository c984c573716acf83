/*
 * Feeds scripted keyboard and mouse input to the window layer and checks what the Win32 queries
 * report back. Key state keeps both the held level and a press seen since the last query. Cursor
 * positions are screen coordinates, or a virtual 640x480 screen in full screen. Cursor visibility
 * needs both a non-negative ShowCursor count and a set cursor.
 */
#include "win32_fixture.h"

class Win32Input : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // 656x517 is a 640x480 client grown by the frame (8 on the sides and bottom, 29 on top),
        // so the client area starts at screen point 200,173.
        hwnd_ = Make(192, 144, 656, 517);
        ShowWindow(hwnd_, SW_SHOW);
        Settle();
    }
    void Key(int vk, bool down) {
        // Pumping right after each change lets the next query see it.
        Win32TestKey(vk, down);
        Win32TestPump();
    }
    HWND hwnd_ = nullptr;
};

// Bit 0x8000 is the held level and bit 0x0001 a press since the previous query of that key,
// cleared by the query: a fresh press reads 0x8001, and the next query reads 0x8000.
TEST_F(Win32Input, KeyStateHasTheLevelAndTheEdgeSinceTheLastQuery) {
    struct Step {
        const char* what;
        int vk;
        int action;  // 1 down, -1 up, 0 none
        SHORT expected;
    };
    const Step steps[] = {
        {"not pressed", 'A', 0, 0},
        {"goes down", 'A', 1, (SHORT)0x8001},
        {"still held", 'A', 0, (SHORT)0x8000},
        {"released", 'A', -1, 0},
        {"left button down", VK_LBUTTON, 1, (SHORT)0x8001},
        {"left button up", VK_LBUTTON, -1, 0},
        {"right button", VK_RBUTTON, 1, (SHORT)0x8001},
        {"middle button", VK_MBUTTON, 1, (SHORT)0x8001},
        {"digit by its key", '7', 1, (SHORT)0x8001},
        {"escape", VK_ESCAPE, 1, (SHORT)0x8001},
    };
    for (const Step& s : steps) {
        if (s.action) Key(s.vk, s.action > 0);
        EXPECT_EQ(GetAsyncKeyState(s.vk), s.expected) << s.what;
    }
}

TEST_F(Win32Input, AClickBetweenTwoQueriesCountsOnce) {
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    Win32TestKey(VK_LBUTTON, true);
    Win32TestKey(VK_LBUTTON, false);
    // Down and up are pumped together, so the level is already gone but the press still shows once
    // through 0x0001.
    Win32TestPump();
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0x0001);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
}

TEST_F(Win32Input, ShiftAndControlAreEitherSide) {
    // VK_SHIFT and VK_CONTROL read as held while either side is down.
    Key(VK_RSHIFT, true);
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_TRUE(GetAsyncKeyState(VK_RSHIFT) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_LSHIFT) & 0x8000);
    Key(VK_LSHIFT, true);
    Key(VK_RSHIFT, false);
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);  // the left one is still down
    Key(VK_LSHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    Key(VK_LCONTROL, true);
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(Win32Input, CodesOutsideTheKeyRangeGiveZero) {
    for (int vk = 1; vk <= 254; ++vk) Win32TestKey(vk, true);
    Win32TestPump();
    // All codes from 1 to 254 are held, yet codes outside that range still read 0, including one
    // whose low 16 bits are 'A'.
    for (int vk : {0, 255, 256, 1000, -1, -32768, 0x10000 + 'A'}) EXPECT_EQ(GetAsyncKeyState(vk), 0) << vk;
}

TEST_F(Win32Input, SetCursorPosIsReadBackExactlyInTheSameFrame) {
    ASSERT_TRUE(SetCursorPos(520, 407));
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 520);
    EXPECT_EQ(p.y, 407);
    Settle();  // the pointer's own motion event lands on the same point
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 520);
    EXPECT_EQ(p.y, 407);
}

TEST_F(Win32Input, MouseMotionMovesTheCursorInScreenCoordinates) {
    Win32TestCursorTo(300, 250);
    Win32TestPump();
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 250);
    // A relative move of -7,12 from 300,250 gives 293,262; taking off the client origin 200,173
    // gives 93,89 in client terms.
    Win32TestMouseMove(-7, 12);
    Win32TestPump();
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 293);
    EXPECT_EQ(p.y, 262);
    POINT c = p;
    ScreenToClient(hwnd_, &c);
    EXPECT_EQ(c.x, 293 - 200);
    EXPECT_EQ(c.y, 262 - 173);
    EXPECT_GE(Count(WM_SETCURSOR), 2);  // asked for on every move
}

// In full screen, window pixels map through Win32PictureRect onto a 640x480 virtual screen: the
// picture's centre reads 320,240 and its corners 0,0 and 639,479.
TEST_F(Win32Input, FullScreenReportsTheVirtualScreen) {
    SDL_Window* sdl = Win32SdlWindow(hwnd_);
    Win32SetFullScreen(hwnd_, true);
    ASSERT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN);
    Settle();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdl, &ww, &wh);
    SDL_Rect pic = Win32PictureRect(ww, wh);
    // A real motion to the picture's centre and to its far corner.
    struct Case {
        int rx, ry, vx, vy;
    };
    const Case cases[] = {
        {pic.x + pic.w / 2, pic.y + pic.h / 2, 320, 240},
        {pic.x, pic.y, 0, 0},
        {pic.x + pic.w - 1, pic.y + pic.h - 1, 639, 479},
    };
    for (const Case& c : cases) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(sdl);
        e.motion.x = c.rx;
        e.motion.y = c.ry;
        SDL_PushEvent(&e);
        Win32TestPump();
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(p.x, c.vx);
        EXPECT_EQ(p.y, c.vy);
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    // Re-centring every frame never drifts.
    for (int i = 0; i < 20; ++i) {
        // The motion event that follows each SetCursorPos maps back to the same point, so
        // repeating it must not move the cursor.
        SetCursorPos(320, 240);
        Settle();
        POINT p;
        GetCursorPos(&p);
        ASSERT_EQ(p.x, 320);
        ASSERT_EQ(p.y, 240);
    }
}

TEST_F(Win32Input, CursorShowsOnlyWithACountOfZeroOrMoreAndACursorSet) {
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // ShowCursor returns the new count, which starts from 0; SetCursor returns the previous
    // cursor, at first the class arrow.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}
