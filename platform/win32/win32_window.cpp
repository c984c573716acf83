// Window classes and windows on SDL windows, in the fixed frame convention:
// the client area is at (x + 8, y + 29) and the outer size is the client
// size + (16, 37), whatever decorations the desktop really draws.
#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "charset.h"
#include "d3dx9_import.h"  // the one image decoder, with its checks of damaged files
#include "sdl_window.h"
#include "win32_state.h"
#include "win32_dialog.h"  // the icon metrics
#include "win32_testing.h"

namespace {

// A registered class: the name is matched without regard to case, and the procedure, cursor and
// icon are copied into each window made from it; the other WNDCLASSEXA fields are not kept.
struct WindowClass {
    std::string name;
    WNDPROC proc;
    HCURSOR cursor;
    HICON icon;
};

// Kept in registration order, so a class's atom is 0xC000 plus its place counted from 1.
std::vector<WindowClass> g_classes;
// Owns every Win32Window, including destroyed ones, until Win32DestroyAllWindows deletes them.
std::vector<Win32Window*> g_windows;
// The handle last accepted by SetFocus; it is cleared when that window is destroyed or all windows
// are torn down.
HWND g_focus = nullptr;

// Distinct non-null handles for the stock objects the game asks for.
HICON__ g_arrowCursor;
HICON__ g_otherCursor;
HICON__ g_icon;
// GetStockObject hands out the address of entry `object`, so only indexes 0 to 5 give a handle.
HBRUSH__ g_brushes[6];
HINSTANCE__ g_module;

// Each numbered icon gets one record, reused by later LoadIconA calls; the unique_ptr keeps each
// address valid for the rest of the run.
std::vector<std::unique_ptr<HICON__>> g_resourceIcons;  // id held in the handle's record

// A handle is the window's own address; lookups compare it against g_windows, so an unknown handle
// yields null and is never dereferenced.
HWND ToHandle(Win32Window* w) { return reinterpret_cast<HWND>(w); }

// Shows a resource icon on the window; gives the id shown, or 0 when the
// class has none or its image cannot be read (the desktop's default stays).
int SetClassIcon(SDL_Window* sdl, HICON icon) {
    // The shared g_icon stands for every named icon and carries no image, so it keeps the desktop
    // default; id 101, for example, is read from "Icon/101.png".
    if (!icon || icon == &g_icon || icon->unused <= 0) return 0;
    const std::string path = "Icon/" + std::to_string(icon->unused) + ".png";
    std::ifstream file(path, std::ios::binary);
    // Whether the file opened is not checked here; an unopened file reaches the decoder as zero
    // bytes.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    if (FAILED(pfd3dx::ImageDecode(bytes.data(), bytes.size(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FILTER_NONE, 0,
                                   nullptr, &pixels, &width, &height)))
        return 0;
    // The surface borrows `pixels` as 32-bit RGBA rows of width * 4 bytes, so it is freed before
    // `pixels` goes out of scope.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), (int)width, (int)height, 32,
                                                              (int)width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(sdl, surface);
        SDL_FreeSurface(surface);
    }
    // The id is reported only when a surface was made; Win32TestWindowIcon reads it back.
    return surface ? icon->unused : 0;
}

}  // namespace

// Brings video up once, on demand, from CreateWindowExA or GetSystemMetrics; the hints are set
// before the subsystem starts so that they take effect.
bool Win32EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // The game decides what closing its last window means (WM_CLOSE).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that activates a window is also delivered to it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("video init failed: %s", SDL_GetError());
        return false;
    }
    Win32ApplyCursorVisibility();
    return true;
}

// Destroyed windows are still found, so each caller checks `destroyed` itself.
Win32Window* Win32FindWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (Win32Window* w : g_windows)
        if (ToHandle(w) == hwnd) return w;
    return nullptr;
}

// The first window created that is not yet destroyed.
Win32Window* Win32MainWindow() {
    for (Win32Window* w : g_windows)
        if (!w->destroyed) return w;
    return nullptr;
}

bool Win32IsFullScreen(const Win32Window* w) {
    return w && w->sdl && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Turns SDL's client place into the outer rectangle: a client at (108, 129) of 640x480 gives x =
// 100, y = 100, cx = 656, cy = 517, the bottom edge taking the side width.
void Win32SyncRect(Win32Window* w) {
    if (!w || !w->sdl) return;
    if (Win32IsFullScreen(w)) {
        // The game's full screen is a 640x480 screen of its own.
        w->x = 0;
        w->y = 0;
        w->cx = kWin32VirtualWidth;
        w->cy = kWin32VirtualHeight;
        return;
    }
    int px = 0, py = 0, cw = 0, ch = 0;
    SDL_GetWindowPosition(w->sdl, &px, &py);
    SDL_GetWindowSize(w->sdl, &cw, &ch);
    w->x = px - kWin32FrameX;
    w->y = py - kWin32FrameY;
    w->cx = cw + 2 * kWin32FrameX;
    w->cy = ch + kWin32FrameY + kWin32FrameX;
}

LRESULT Win32CallProc(Win32Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w || !w->proc) return 0;
    return w->proc(ToHandle(w), message, wParam, lParam);
}

// The procedure may edit the record; the caller gets the edited copy back, which SetWindowPos then
// applies.
WINDOWPOS Win32SendPosChanging(Win32Window* w, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS wp = {};
    wp.hwnd = ToHandle(w);
    wp.x = x;
    wp.y = y;
    wp.cx = cx;
    wp.cy = cy;
    wp.flags = flags;
    Win32CallProc(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    return wp;
}

// The SDL windows that DestroyWindow only hid are released here; after this no earlier handle is
// found.
void Win32DestroyAllWindows() {
    for (Win32Window* w : g_windows) {
        if (w->sdl) SDL_DestroyWindow(w->sdl);
        delete w;
    }
    g_windows.clear();
    g_focus = nullptr;
}

int Win32TestWindowIcon(HWND hwnd) {
    Win32Window* w = Win32FindWindow(hwnd);
    return w ? w->iconId : 0;
}

int Win32TestWindowCount() {
    int n = 0;
    for (Win32Window* w : g_windows)
        if (!w->destroyed) ++n;
    return n;
}

SDL_Window* Win32SdlWindow(HWND hwnd) {
    Win32Window* w = Win32FindWindow(hwnd);
    return w ? w->sdl : nullptr;
}

void Win32SetFullScreen(HWND hwnd, bool fullScreen) {
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || !w->sdl) return;
    if (fullScreen) {
        // Cover the display by hand first: an X server without a window
        // manager ignores the full-screen request, a desktop honours it.
        SDL_Rect bounds;
        // A failed display lookup gives a negative index, which falls back to display 0.
        int display = SDL_GetWindowDisplayIndex(w->sdl);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
            SDL_SetWindowBordered(w->sdl, SDL_FALSE);
            SDL_SetWindowPosition(w->sdl, bounds.x, bounds.y);
            SDL_SetWindowSize(w->sdl, bounds.w, bounds.h);
        }
        // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so
        // Win32IsFullScreen sees this mode.
        SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(w->sdl, 0);
        // Borders come back even for a window that was created borderless.
        SDL_SetWindowBordered(w->sdl, SDL_TRUE);
    }
    Win32SyncRect(w);
}

// Largest 4:3 rectangle centred in the drawable. For 1920x1080, 921600 > 691200, so height limits
// it: 1440x1080 at x = 240. For 800x800, width limits it: 800x600 at y = 100. An empty size gives
// an all-zero rectangle.
SDL_Rect Win32PictureRect(int drawableWidth, int drawableHeight) {
    SDL_Rect r = {0, 0, 0, 0};
    if (drawableWidth <= 0 || drawableHeight <= 0) return r;
    // Compare 640*h against 480*w in integers to pick the limiting side.
    if ((long long)drawableWidth * kWin32VirtualHeight <= (long long)drawableHeight * kWin32VirtualWidth) {
        r.w = drawableWidth;
        r.h = (int)((long long)drawableWidth * kWin32VirtualHeight / kWin32VirtualWidth);
    } else {
        r.h = drawableHeight;
        r.w = (int)((long long)drawableHeight * kWin32VirtualWidth / kWin32VirtualHeight);
    }
    r.x = (drawableWidth - r.w) / 2;
    r.y = (drawableHeight - r.h) / 2;
    return r;
}

// Duplicate names, compared without case, fail with 0; the first class gets atom 0xC001.
ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    for (WindowClass& c : g_classes) {
        if (strcasecmp(c.name.c_str(), wc->lpszClassName) == 0) return 0;  // already registered
    }
    g_classes.push_back({wc->lpszClassName, wc->lpfnWndProc, wc->hCursor, wc->hIcon});
    return (ATOM)(0xC000 + g_classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
    if (!className) return nullptr;
    const WindowClass* cls = nullptr;
    for (WindowClass& c : g_classes)
        if (strcasecmp(c.name.c_str(), className) == 0) cls = &c;
    if (!cls || !Win32EnsureVideo()) return nullptr;

    // CW_USEDEFAULT in x or width sets its pair as well, overwriting the caller's y or height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = kWin32VirtualWidth;
    // Any frame style makes the window framed; an unframed window is borderless and its outer size
    // equals its client size.
    const bool framed = (style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME)) != 0;
    const int fx = framed ? kWin32FrameX : 0;
    const int fy = framed ? kWin32FrameY : 0;
    // Hidden until ShowWindow runs or WS_VISIBLE asks for it; OpenGL because the device draws on
    // this window.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if (!framed) flags |= SDL_WINDOW_BORDERLESS;
    // Outer to client: 656x517 framed at (100, 100) becomes an SDL window of 640x480 at (108,
    // 129); sizes are clamped to 1.
    const int cw = std::max(1, width - (framed ? fx + kWin32FrameX : 0));
    const int ch = std::max(1, height - (framed ? fy + kWin32FrameX : 0));
    // The CP932 title is converted to UTF-8; a null title becomes an empty one.
    SDL_Window* sdl = SDL_CreateWindow(Cp932ToUtf8(windowName ? windowName : "").c_str(), x + fx, y + fy,
                                       cw, ch, flags);
    if (!sdl) {
        SDL_Log("window creation failed: %s", SDL_GetError());
        return nullptr;
    }
    Win32Window* w = new Win32Window;
    w->sdl = sdl;
    w->proc = cls->proc;
    w->classCursor = cls->cursor;
    w->iconId = SetClassIcon(sdl, cls->icon);
    // The requested outer rectangle is stored as given, not read back from SDL, until
    // Win32SyncRect runs.
    w->x = x;
    w->y = y;
    w->cx = width;
    w->cy = height;
    // Listed before WM_CREATE so that the procedure can already use its handle with the other
    // calls.
    g_windows.push_back(w);
    Win32CallProc(w, WM_CREATE, 0, 0);
    if (style & WS_VISIBLE) ShowWindow(ToHandle(w), SW_SHOW);
    return ToHandle(w);
}

// Returns the previous visibility. Each path first sends WM_WINDOWPOSCHANGING with SWP_NOMOVE |
// SWP_NOSIZE; a minimise reports sizes of 0.
BOOL ShowWindow(HWND hwnd, int showCommand) {
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || w->destroyed) return FALSE;
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    if (showCommand == SW_HIDE) {
        Win32SendPosChanging(w, w->x, w->y, w->cx, w->cy, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
        SDL_HideWindow(w->sdl);
        w->visible = false;
        return wasVisible;
    }
    const bool minimise = showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED ||
                          showCommand == SW_SHOWMINNOACTIVE;
    Win32SendPosChanging(w, w->x, w->y, minimise ? 0 : w->cx, minimise ? 0 : w->cy,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SDL_ShowWindow(w->sdl);
    w->visible = true;
    // The minimise, maximise or restore is applied after the window is shown.
    if (minimise) SDL_MinimizeWindow(w->sdl);
    else if (showCommand == SW_SHOWMAXIMIZED) SDL_MaximizeWindow(w->sdl);
    else if (showCommand == SW_RESTORE) SDL_RestoreWindow(w->sdl);
    return wasVisible;
}

// Sends nothing; it only checks that the handle is live.
BOOL UpdateWindow(HWND hwnd) {
    Win32Window* w = Win32FindWindow(hwnd);
    return (w && !w->destroyed) ? TRUE : FALSE;
}

// On an unknown or destroyed handle the focus stays unchanged and null is returned. A hidden
// window is recorded as focused without asking SDL for input focus.
HWND SetFocus(HWND hwnd) {
    HWND previous = g_focus;
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || w->destroyed) return nullptr;
    g_focus = hwnd;
    if (w->visible) SDL_SetWindowInputFocus(w->sdl);
    return previous;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || w->destroyed) return FALSE;
    // The current values fill the flagged parts so the procedure always sees a complete rectangle.
    if (flags & SWP_NOMOVE) {
        x = w->x;
        y = w->y;
    }
    if (flags & SWP_NOSIZE) {
        cx = w->cx;
        cy = w->cy;
    }
    // The procedure may adjust the new place before it is applied.
    WINDOWPOS wp = Win32SendPosChanging(w, x, y, cx, cy, flags);
    // In full screen the stored rectangle stays at SyncRect's 0, 0, 640, 480; only the show and
    // hide flags apply.
    if (!Win32IsFullScreen(w)) {
        // Outer to client again: SetWindowPos to (0, 0, 656, 517) places a 640x480 client at (8,
        // 29).
        if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(w->sdl, wp.x + kWin32FrameX, wp.y + kWin32FrameY);
        if (!(flags & SWP_NOSIZE))
            SDL_SetWindowSize(w->sdl, std::max(1, wp.cx - 2 * kWin32FrameX),
                              std::max(1, wp.cy - kWin32FrameY - kWin32FrameX));
        // The values kept are the procedure's, not re-read from SDL.
        w->x = wp.x;
        w->y = wp.y;
        w->cx = wp.cx;
        w->cy = wp.cy;
    }
    // When both flags are set, showing wins.
    if (flags & SWP_SHOWWINDOW) {
        SDL_ShowWindow(w->sdl);
        w->visible = true;
    } else if (flags & SWP_HIDEWINDOW) {
        SDL_HideWindow(w->sdl);
        w->visible = false;
    }
    return TRUE;
}

// Client to outer, the inverse of CreateWindowExA: {0, 0, 640, 480} becomes {-8, -29, 648, 488},
// which is 656x517. The menu argument is ignored.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL) {
    if (!rect) return FALSE;
    if (style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME)) {
        rect->left -= kWin32FrameX;
        rect->top -= kWin32FrameY;
        rect->right += kWin32FrameX;
        rect->bottom += kWin32FrameX;
    }
    return TRUE;
}

// WM_DESTROY reaches the procedure while the window still counts as live; afterwards IsWindow
// fails, but GetWindowRect still answers.
BOOL DestroyWindow(HWND hwnd) {
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || w->destroyed) return FALSE;
    Win32CallProc(w, WM_DESTROY, 0, 0);
    // Only hidden: the device's GL context lives on this SDL window and is
    // released after the message loop ends.
    SDL_HideWindow(w->sdl);
    w->visible = false;
    w->destroyed = true;
    if (g_focus == hwnd) g_focus = nullptr;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    Win32Window* w = Win32FindWindow(hwnd);
    return (w && !w->destroyed) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || !rect) return FALSE;
    rect->left = w->x;
    rect->top = w->y;
    rect->right = w->x + w->cx;
    rect->bottom = w->y + w->cy;
    return TRUE;
}

// In full screen this reports the virtual 640x480 rather than the display; when windowed it is
// derived from the stored outer rectangle and floored at 0.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || !rect) return FALSE;
    rect->left = 0;
    rect->top = 0;
    if (Win32IsFullScreen(w)) {
        rect->right = kWin32VirtualWidth;
        rect->bottom = kWin32VirtualHeight;
    } else {
        rect->right = std::max(0, w->cx - 2 * kWin32FrameX);
        rect->bottom = std::max(0, w->cy - kWin32FrameY - kWin32FrameX);
    }
    return TRUE;
}

// A size set by the tests comes first. Otherwise full screen reports the virtual screen; when
// windowed it reports display 0's desktop mode, starting video if needed, and falls back to the
// virtual size.
int GetSystemMetrics(int index) {
    if (index == SM_CXICON || index == SM_CYICON) return 32;  // the standard icon size
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
    int w = 0, h = 0;
    if (!Win32TestScreenSize(&w, &h)) {
        if (Win32IsFullScreen(Win32MainWindow())) {
            w = kWin32VirtualWidth;
            h = kWin32VirtualHeight;
        } else {
            SDL_DisplayMode mode;
            if (Win32EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
                w = mode.w;
                h = mode.h;
            } else {
                w = kWin32VirtualWidth;
                h = kWin32VirtualHeight;
            }
        }
    }
    return index == SM_CXSCREEN ? w : h;
}

// The same module handle is returned whatever name is asked for.
HINSTANCE GetModuleHandleA(LPCSTR) { return &g_module; }

// A numbered icon resource is the image "Icon/<id>.png" of the run folder;
// a named one (the system icons) is a plain handle.
HICON LoadIconA(HINSTANCE, LPCSTR name) {
    // An id from 1 to 0xffff is a numbered resource; 0 or a string pointer above 0xffff gets the
    // shared handle.
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (id == 0 || id > 0xffff) return &g_icon;
    for (auto& icon : g_resourceIcons)
        if (icon->unused == (int)id) return icon.get();
    g_resourceIcons.push_back(std::make_unique<HICON__>());
    g_resourceIcons.back()->unused = (int)id;
    return g_resourceIcons.back().get();
}

// Only IDC_ARROW, compared as a pointer, has a cursor of its own; every other name shares one
// handle.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    return name == IDC_ARROW ? &g_arrowCursor : &g_otherCursor;
}

HGDIOBJ GetStockObject(int object) {
    if (object < 0 || object >= (int)(sizeof g_brushes / sizeof g_brushes[0])) return nullptr;
    return &g_brushes[object];
}
