/*
 * Checks how the layer backs each Win32 window with an SDL window. Windows are created hidden with
 * OpenGL, and the client area sits inside a fixed frame. SetWindowPos passes through the window
 * procedure, and outside moves come back as WM_WINDOWPOSCHANGING. Destroying a window keeps its
 * SDL window. Other tests cover the screen size, the 4:3 picture rectangle, and class icons loaded
 * from the run folder. The frame is 8 pixels on the left, right and bottom and 29 on top, so an
 * outer size is the client size plus 16 by 37.
 */
#include "win32_fixture.h"

#include <sys/stat.h>

#include <cstdio>

TEST_F(WindowTest, CreatesAHiddenOpenGlSdlWindowWithTheCaption) {
    HWND hwnd = CreateWindowExA(0, "Recording Window", "Skitterbane [Ver 1.02a]", WS_OVERLAPPEDWINDOW, 100, 50,
                                640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    SDL_Window* sdl = Win32SdlWindow(hwnd);
    ASSERT_NE(sdl, nullptr);
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Skitterbane [Ver 1.02a]");
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    // The SDL window stays hidden until ShowWindow.
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(WindowTest, UnknownHandlesAndClassesGiveNothing) {
    EXPECT_EQ(Win32SdlWindow(nullptr), nullptr);
    int notAWindow = 0;
    // A pointer never returned by CreateWindowExA maps to no SDL window, and a failed create
    // leaves the window count at 0.
    EXPECT_EQ(Win32SdlWindow(reinterpret_cast<HWND>(&notAWindow)), nullptr);
    EXPECT_EQ(CreateWindowExA(0, "No Such Class", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(Win32TestWindowCount(), 0);
}

TEST_F(WindowTest, ClientAreaSitsInsideTheFixedFrame) {
    // The 640x480 passed here is the outer size, giving a 624x443 client at 200,173, which is
    // 192,144 moved in by 8 and 29.
    HWND hwnd = Make(192, 144, 640, 480);
    ASSERT_NE(hwnd, nullptr);
    SDL_Window* sdl = Win32SdlWindow(hwnd);
    int px = 0, py = 0, cw = 0, ch = 0;
    SDL_GetWindowPosition(sdl, &px, &py);
    SDL_GetWindowSize(sdl, &cw, &ch);
    EXPECT_EQ(px, 200);
    EXPECT_EQ(py, 173);
    EXPECT_EQ(cw, 624);
    EXPECT_EQ(ch, 443);

    ShowWindow(hwnd, SW_SHOWNORMAL);
    RECT rc = {192, 144, 192 + 640, 144 + 480};
    // Growing the 640x480 client gives a 656x517 outer size; SWP_NOMOVE keeps the corner at
    // 192,144, so the client stays at 200,173.
    ASSERT_TRUE(AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE));
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW));
    Settle();
    SDL_GetWindowPosition(sdl, &px, &py);
    SDL_GetWindowSize(sdl, &cw, &ch);
    EXPECT_EQ(px, 200);
    EXPECT_EQ(py, 173);
    EXPECT_EQ(cw, 640);
    EXPECT_EQ(ch, 480);
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.top, 144);
    EXPECT_EQ(outer.right - outer.left, 656);
    EXPECT_EQ(outer.bottom - outer.top, 517);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

TEST(Win32Frame, AdjustWindowRectGrowsByTheFixedFrame) {
    struct Case {
        DWORD style;
        RECT in, out;
    };
    // Each side grows by the frame: 192-8=184, 144-29=115, 832+8=840, 624+8=632; WS_POPUP has no
    // frame and is unchanged.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, {192, 144, 832, 624}, {184, 115, 840, 632}},
        {WS_OVERLAPPEDWINDOW, {0, 0, 640, 480}, {-8, -29, 648, 488}},
        {WS_POPUP, {0, 0, 640, 480}, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        ASSERT_TRUE(AdjustWindowRect(&r, c.style, FALSE));
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST_F(WindowTest, SetWindowPosAsksTheProcedureFirstAndAppliesItsAnswer) {
    HWND hwnd = Make(10, 20, 400, 300);
    g_recorded.clear();
    // The procedure widens the proposal to 500, and the layer applies that answer: the client
    // becomes 500-16 by 337-37.
    g_adjustPos = [](WINDOWPOS* wp) { wp->cx = 500; };
    SetWindowPos(hwnd, nullptr, 0, 0, 456, 337, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(Count(WM_WINDOWPOSCHANGING), 1);
    const WINDOWPOS& wp = g_recorded[0].pos;
    EXPECT_EQ(wp.x, 10);  // the corner it stays at
    EXPECT_EQ(wp.y, 20);
    EXPECT_EQ(wp.cy, 337);
    int cw = 0, ch = 0;
    SDL_GetWindowSize(Win32SdlWindow(hwnd), &cw, &ch);
    EXPECT_EQ(cw, 500 - 16);
    EXPECT_EQ(ch, 337 - 37);
}

TEST_F(WindowTest, ShowingAndMovingReportTheWindowPlace) {
    HWND hwnd = Make(50, 60, 656, 517);
    ShowWindow(hwnd, SW_SHOW);
    // Showing reports the current outer corner and size through WM_WINDOWPOSCHANGING.
    ASSERT_GE(Count(WM_WINDOWPOSCHANGING), 1);
    EXPECT_EQ(g_recorded.back().pos.x, 50);
    EXPECT_EQ(g_recorded.back().pos.cx, 656);
    EXPECT_EQ(g_recorded.back().pos.cy, 517);
    Settle();
    g_recorded.clear();
    // A move made outside the program (the user dragging it) arrives as an SDL event.
    SDL_Window* sdl = Win32SdlWindow(hwnd);
    SDL_SetWindowPosition(sdl, 308, 229);
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MOVED;
    e.window.windowID = SDL_GetWindowID(sdl);
    e.window.data1 = 308;
    e.window.data2 = 229;
    SDL_PushEvent(&e);
    Settle();
    bool reported = false;
    // The SDL event carries the client position 308,229; the report gives the outer corner 300,200
    // by taking off the 8 and 29 frame, and keeps the 656x517 size.
    for (const RecordedMessage& r : g_recorded)
        if (r.message == WM_WINDOWPOSCHANGING && r.pos.x == 300 && r.pos.y == 200 && r.pos.cx == 656 &&
            r.pos.cy == 517)
            reported = true;
    EXPECT_TRUE(reported);
}

TEST_F(WindowTest, DestroyKeepsTheSdlWindowForTheDevice) {
    HWND hwnd = Make(0, 0, 656, 517);
    ShowWindow(hwnd, SW_SHOW);
    SDL_Window* sdl = Win32SdlWindow(hwnd);
    // The SDL window is hidden rather than destroyed and is still found through the dead handle; a
    // second DestroyWindow fails without a second WM_DESTROY.
    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(Count(WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Win32SdlWindow(hwnd), sdl);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
    EXPECT_FALSE(DestroyWindow(hwnd));  // only once
    EXPECT_EQ(Count(WM_DESTROY), 1);
}

TEST_F(WindowTest, ScreenSizeIsTheDisplayOrTheTestSize) {
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    // Without an override, the metrics are the desktop mode of display 0, and
    // Win32TestSetScreenSize replaces them.
    EXPECT_EQ(w, mode.w);
    EXPECT_EQ(h, mode.h);
    Win32TestSetScreenSize(1280, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
}

TEST(Win32Picture, KeepsTheAspectAndCentres) {
    struct Case {
        int w, h;
        SDL_Rect r;
    };
    // The largest 4:3 rectangle that fits is centred: 1920x1080 gives 1440x1080 at
    // x=(1920-1440)/2=240, 1280x1024 gives 1280x960 at y=32, 656x480 gives 640x480 at x=8, and a
    // zero width gives an empty rectangle.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},     {1024, 768, {0, 0, 1024, 768}}, {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}}, {656, 480, {8, 0, 640, 480}},   {0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SDL_Rect r = Win32PictureRect(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.r.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.r.h) << c.w << "x" << c.h;
    }
}

// LoadIconA with a numeric id reads Icon/<id>.png from the working directory, here the temporary
// folder. A missing file keeps the default icon, which Win32TestWindowIcon reports as 0.
TEST_F(WindowTest, ClassIconResourceComesFromTheRunFolder) {
    Win32TestTempDir dir;
    ASSERT_EQ(mkdir("Icon", 0755), 0);
    // A 2x2 opaque PNG, written as the content step writes icons.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a,
        0x73, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
        0x44, 0x0c, 0x10, 0x0a, 0x00, 0x1f, 0xee, 0x03, 0xfd, 0x8b, 0x5f, 0x14, 0xd4, 0x00, 0x00, 0x00,
        0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    FILE* f = fopen("Icon/101.png", "wb");
    ASSERT_NE(f, nullptr);
    fwrite(png, 1, sizeof png, f);
    fclose(f);

    struct Case { const char* className; int id; int shown; };
    const Case cases[] = {{"Icon 101 Window", 101, 101},   // the file is there
                          {"Icon 102 Window", 102, 0}};    // no such file: the default stays
    for (const Case& c : cases) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(c.id));
        wc.lpszClassName = c.className;
        ASSERT_NE(RegisterClassExA(&wc), 0);
        EXPECT_EQ(wc.hIcon, LoadIconA(nullptr, MAKEINTRESOURCEA(c.id))) << "one handle per resource";
        HWND hwnd = CreateWindowExA(0, c.className, "Test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(Win32TestWindowIcon(hwnd), c.shown) << c.className;
        DestroyWindow(hwnd);
    }
}
