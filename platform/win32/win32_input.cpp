// Keys, mouse buttons and the cursor, tracked from SDL events (not SDL's own
// keyboard state) so injected events count exactly like real ones.
#include <SDL.h>

#include <algorithm>

#include "sdl_window.h"
#include "win32_state.h"

namespace {

// One entry per virtual-key code: down is the current state, and pressed latches a down edge until
// GetAsyncKeyState reads it.
struct KeyState {
    bool down;
    bool pressed;  // went down since the last GetAsyncKeyState of this key
};

// Indexed by virtual-key code; SetKey and GetAsyncKeyState only touch 1..254, so entries 0 and 255
// stay false.
KeyState g_keys[256];
// The cursor in game screen coordinates: the window position plus the frame offset plus the pixel
// when windowed, and 0..kWin32VirtualWidth-1 by 0..kWin32VirtualHeight-1 in full screen.
POINT g_cursor = {0, 0};
// ShowCursor's display counter; the cursor shows while it is zero or more, so each hide must be
// matched by a show.
int g_showCount = 0;
HCURSOR g_currentCursor = nullptr;
bool g_cursorSet = false;  // g_currentCursor starts as the arrow

// The last point placed exactly (SetCursorPos or a scripted move) and where it
// landed in the window; motion reported at that pixel maps back to it exactly,
// so a full-screen cursor re-centred every frame does not drift by rounding.
bool g_exactValid = false;
int g_exactRealX = 0, g_exactRealY = 0;
POINT g_exactPoint = {0, 0};

struct ScanVk {
    SDL_Scancode sc;
    int vk;
};

// Covers the keys that have no arithmetic rule. Some virtual keys have several scancodes (both
// Enter keys give VK_RETURN, two keys give VK_OEM_102), so the reverse lookup returns the first
// one listed.
const ScanVk kScanVk[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK}, {SDL_SCANCODE_TAB, VK_TAB}, {SDL_SCANCODE_CLEAR, VK_CLEAR},
    {SDL_SCANCODE_RETURN, VK_RETURN}, {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR}, {SDL_SCANCODE_PAGEDOWN, VK_NEXT}, {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME}, {SDL_SCANCODE_LEFT, VK_LEFT}, {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT}, {SDL_SCANCODE_DOWN, VK_DOWN}, {SDL_SCANCODE_SELECT, VK_SELECT},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE}, {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT}, {SDL_SCANCODE_DELETE, VK_DELETE}, {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_LGUI, VK_LWIN}, {SDL_SCANCODE_RGUI, VK_RWIN}, {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0}, {SDL_SCANCODE_KP_1, VK_NUMPAD1}, {SDL_SCANCODE_KP_2, VK_NUMPAD2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3}, {SDL_SCANCODE_KP_4, VK_NUMPAD4}, {SDL_SCANCODE_KP_5, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6}, {SDL_SCANCODE_KP_7, VK_NUMPAD7}, {SDL_SCANCODE_KP_8, VK_NUMPAD8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9}, {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT}, {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE}, {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL}, {SDL_SCANCODE_LSHIFT, VK_LSHIFT}, {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL}, {SDL_SCANCODE_RCTRL, VK_RCONTROL}, {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_RALT, VK_RMENU}, {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA}, {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2}, {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4}, {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102}, {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102},
    {SDL_SCANCODE_LANG1, VK_KANA}, {SDL_SCANCODE_LANG2, VK_KANJI},
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT}, {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT},
};

// Codes outside 1..254 are ignored. pressed is set only on an up-to-down edge, so setting a key
// down twice latches it once.
void SetKey(int vk, bool down) {
    if (vk < 1 || vk > 254) return;
    KeyState& k = g_keys[vk];
    if (down && !k.down) k.pressed = true;
    k.down = down;
}

// Shift, Control and Alt also have their either-side codes.
int Generic(int vk) {
    // Any other code gives 0, which callers read as "no generic key".
    switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return 0;
    }
}

// The generic key stays down while either side is down: releasing left Shift with right Shift held
// keeps VK_SHIFT down.
void SetKeyWithSides(int vk, bool down) {
    SetKey(vk, down);
    int generic = Generic(vk);
    if (!generic) return;
    bool any = false;
    // 0xA0..0xA5 run from VK_LSHIFT to VK_RMENU; Generic picks out the two sides of the same
    // modifier.
    for (int side = 0xA0; side <= 0xA5; ++side)
        if (Generic(side) == generic && g_keys[side].down) any = true;
    SetKey(generic, any);
}

// Unknown buttons give 0, so no key state and no message follow from them.
int ButtonVk(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    case SDL_BUTTON_X1: return VK_XBUTTON1;
    case SDL_BUTTON_X2: return VK_XBUTTON2;
    default: return 0;
    }
}

// A window's handle is the address of its Win32Window.
HWND Handle(Win32Window* w) { return reinterpret_cast<HWND>(w); }

Win32Window* EventWindow(Uint32 windowID) {
    SDL_Window* sdl = SDL_GetWindowFromID(windowID);
    Win32Window* main = Win32MainWindow();
    if (sdl && main && main->sdl == sdl) return main;
    return main;  // events of other windows (none in the game) go to the game window
}

// A point in the window (real pixels) to the game's screen coordinates.
POINT WindowToScreen(Win32Window* w, int x, int y) {
    POINT p = {x, y};
    if (!w) return p;
    // A pixel that matches the last exact placement returns the stored point and skips the scaling
    // below.
    if (g_exactValid && x == g_exactRealX && y == g_exactRealY) return g_exactPoint;
    if (Win32IsFullScreen(w)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w->sdl, &ww, &wh);
        SDL_Rect r = Win32PictureRect(ww, wh);
        // A zero-size picture would divide by zero, so the raw pixel is returned instead.
        if (r.w <= 0 || r.h <= 0) return p;
        // Uses a 64-bit product so large displays cannot overflow. Example: with the picture at
        // x=80, 480 pixels wide and a virtual width of 640, pixel 320 gives (320-80)*640/480 =
        // 320. Clicks in the letterbox clamp to the nearest edge.
        p.x = (LONG)std::clamp((int)((long long)(x - r.x) * kWin32VirtualWidth / r.w), 0, kWin32VirtualWidth - 1);
        p.y = (LONG)std::clamp((int)((long long)(y - r.y) * kWin32VirtualHeight / r.h), 0,
                               kWin32VirtualHeight - 1);
        return p;
    }
    // Windowed: the window origin plus the frame offset gives the screen point of client pixel (x,
    // y).
    p.x = w->x + kWin32FrameX + x;
    p.y = w->y + kWin32FrameY + y;
    return p;
}

// Packs the cursor as client coordinates into an lParam, x in the low word and y in the high word,
// each cut to 16 signed bits.
LPARAM ClientParam(Win32Window* w) {
    POINT p = g_cursor;
    if (w) ScreenToClient(Handle(w), &p);
    return MAKELONG((WORD)(SHORT)p.x, (WORD)(SHORT)p.y);
}

// Built from the tracked key state, so MK_SHIFT and MK_CONTROL follow the generic keys that
// SetKeyWithSides maintains.
WPARAM MouseKeyFlags() {
    WPARAM f = 0;
    if (g_keys[VK_LBUTTON].down) f |= MK_LBUTTON;
    if (g_keys[VK_RBUTTON].down) f |= MK_RBUTTON;
    if (g_keys[VK_MBUTTON].down) f |= MK_MBUTTON;
    if (g_keys[VK_SHIFT].down) f |= MK_SHIFT;
    if (g_keys[VK_CONTROL].down) f |= MK_CONTROL;
    return f;
}

// Calls the window procedure directly rather than posting, with HTCLIENT in the low word and the
// triggering mouse message in the high word.
void SendSetCursor(Win32Window* w, UINT mouseMessage) {
    if (!w || w->destroyed) return;
    Win32CallProc(w, WM_SETCURSOR, (WPARAM)Handle(w), MAKELONG(HTCLIENT, mouseMessage));
}

}  // namespace

// Maps a game screen point to the window pixel it is shown at (inverse of
// WindowToScreen), remembered as exact. Used by SetCursorPos and the scripts.
bool Win32ScreenToWindowPixel(int x, int y, int* wx, int* wy) {
    Win32Window* w = Win32MainWindow();
    if (!w) return false;
    if (Win32IsFullScreen(w)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w->sdl, &ww, &wh);
        // The full-screen mapping below rounds to the nearest pixel by adding half of r.w (or r.h)
        // before dividing by the virtual size.
        SDL_Rect r = Win32PictureRect(ww, wh);
        *wx = r.x + (int)(((long long)x * r.w + r.w / 2) / kWin32VirtualWidth);
        *wy = r.y + (int)(((long long)y * r.h + r.h / 2) / kWin32VirtualHeight);
    } else {
        *wx = x - (w->x + kWin32FrameX);
        *wy = y - (w->y + kWin32FrameY);
    }
    // Remembering this pair lets WindowToScreen return exactly (x, y) when motion arrives at that
    // pixel, even where the scaling loses precision.
    g_exactValid = true;
    g_exactRealX = *wx;
    g_exactRealY = *wy;
    g_exactPoint.x = x;
    g_exactPoint.y = y;
    return true;
}

// Letters, digits and F-keys map arithmetically because both numberings are consecutive, and
// F13..F24 continue from VK_F1+12. Anything else goes through kScanVk, or gives 0.
int Win32VirtualKeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    // SDL numbers the digit row 1..9 and then 0, so 0 is handled on its own.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return VK_F1 + 12 + (sc - SDL_SCANCODE_F13);
    for (const ScanVk& m : kScanVk)
        if (m.sc == sc) return m.vk;
    return 0;
}

// Generic Shift, Control and Alt come back as the left-side scancode.
SDL_Scancode Win32ScancodeFromVirtualKey(int vk) {
    if (vk >= 'A' && vk <= 'Z') return (SDL_Scancode)(SDL_SCANCODE_A + (vk - 'A'));
    if (vk >= '1' && vk <= '9') return (SDL_Scancode)(SDL_SCANCODE_1 + (vk - '1'));
    if (vk == '0') return SDL_SCANCODE_0;
    if (vk >= VK_F1 && vk <= VK_F12) return (SDL_Scancode)(SDL_SCANCODE_F1 + (vk - VK_F1));
    if (vk == VK_SHIFT) return SDL_SCANCODE_LSHIFT;
    if (vk == VK_CONTROL) return SDL_SCANCODE_LCTRL;
    if (vk == VK_MENU) return SDL_SCANCODE_LALT;
    for (const ScanVk& m : kScanVk)
        if (m.vk == vk) return m.sc;
    return SDL_SCANCODE_UNKNOWN;
}

void Win32HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const int vk = Win32VirtualKeyFromScancode(e.key.keysym.scancode);
        // Keys with no virtual code are dropped entirely: no state change and no message.
        if (!vk) return;
        // Auto-repeats change no state, so pressed latches only the first press.
        if (!e.key.repeat) SetKeyWithSides(vk, down);
        Win32Window* w = EventWindow(e.key.windowID);
        const int generic = Generic(vk);
        // Alt itself, or any key while Alt is down, gives the SYS variants; e.g. F4 with Alt held
        // posts WM_SYSKEYDOWN.
        const bool sys = generic == VK_MENU || (g_keys[VK_MENU].down && vk != VK_MENU);
        UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        // A repeat count of 1 and the low byte of the SDL scancode in bits 16-23; bit 30 marks
        // repeats and releases, and bit 31 marks releases.
        LPARAM lp = 1 | ((LPARAM)(e.key.keysym.scancode & 0xFF) << 16);
        if (e.key.repeat) lp |= (LPARAM)1 << 30;
        if (!down) lp |= ((LPARAM)1 << 30) | ((LPARAM)1 << 31);
        // wParam carries the generic modifier (VK_SHIFT, not VK_LSHIFT), so the procedure never
        // sees side codes.
        if (w && !w->destroyed) Win32PostMsg(Win32MainWindow() == w ? Handle(w) : nullptr, msg,
                                             (WPARAM)(generic ? generic : vk), lp);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const int vk = ButtonVk(e.button.button);
        Win32Window* w = EventWindow(e.button.windowID);
        // The cursor moves even for buttons that post no message, such as the X buttons.
        if (w) g_cursor = WindowToScreen(w, e.button.x, e.button.y);
        if (vk) SetKey(vk, down);
        UINT msg = 0;
        if (vk == VK_LBUTTON) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (vk == VK_RBUTTON) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (vk == VK_MBUTTON) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (w && !w->destroyed && msg) {
            // WM_SETCURSOR is sent synchronously before the click message is queued.
            SendSetCursor(w, msg);
            Win32PostMsg(Handle(w), msg, MouseKeyFlags(), ClientParam(w));
        }
        return;
    }
    case SDL_MOUSEMOTION: {
        Win32Window* w = EventWindow(e.motion.windowID);
        if (!w) return;
        // Motion over a destroyed window still moves the cursor but sends nothing.
        g_cursor = WindowToScreen(w, e.motion.x, e.motion.y);
        if (!w->destroyed) {
            SendSetCursor(w, WM_MOUSEMOVE);
            Win32PostMsg(Handle(w), WM_MOUSEMOVE, MouseKeyFlags(), ClientParam(w));
        }
        return;
    }
    case SDL_WINDOWEVENT: {
        Win32Window* w = EventWindow(e.window.windowID);
        if (!w || w->destroyed) return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Win32PostMsg(Handle(w), WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The rectangle is refreshed from SDL before the procedure hears the new position and
            // size.
            Win32SyncRect(w);
            Win32SendPosChanging(w, w->x, w->y, w->cx, w->cy, SWP_NOZORDER);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // A minimised window reports no size.
            Win32SendPosChanging(w, w->x, w->y, 0, 0, SWP_NOZORDER);
            break;
        default:
            break;
        }
        return;
    }
    case SDL_QUIT: {
        // A signal or session end: close the game window the usual way.
        Win32NoteQuitAsked();
        Win32Window* w = Win32MainWindow();
        // With no game window left, the loop is asked to quit directly.
        if (w) Win32PostMsg(Handle(w), WM_CLOSE, 0, 0);
        else PostQuitMessage(0);
        return;
    }
    default:
        return;
    }
}

// Returns every key, the cursor, the exact point and the cursor state to their start values, then
// reapplies visibility.
void Win32ResetInput() {
    for (KeyState& k : g_keys) k = KeyState{false, false};
    g_cursor = POINT{0, 0};
    g_exactValid = false;
    g_showCount = 0;
    g_cursorSet = false;
    g_currentCursor = nullptr;
    Win32ApplyCursorVisibility();
}

void Win32ApplyCursorVisibility() {
    // Before SDL video is up nothing can be shown or hidden; the state is kept and applied on a
    // later call.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Until SetCursor is called the arrow counts as the cursor; SetCursor(nullptr) hides the
    // pointer whatever the count.
    const bool hasCursor = !g_cursorSet || g_currentCursor != nullptr;
    SDL_ShowCursor(g_showCount >= 0 && hasCursor ? SDL_ENABLE : SDL_DISABLE);
}

int ShowCursor(BOOL show) {
    // Each call moves the counter by one and returns it; e.g. two hides from 0 give -2 and need
    // two shows.
    g_showCount += show ? 1 : -1;
    Win32ApplyCursorVisibility();
    return g_showCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
    // Before any SetCursor, the previous cursor reported is the loaded arrow.
    HCURSOR previous = g_cursorSet ? g_currentCursor : LoadCursorA(nullptr, IDC_ARROW);
    g_currentCursor = cursor;
    g_cursorSet = true;
    Win32ApplyCursorVisibility();
    return previous;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    g_cursor.x = x;
    g_cursor.y = y;
    Win32Window* w = Win32MainWindow();
    int wx = 0, wy = 0;
    // Otherwise only the stored point changes; the real pointer is warped only for a visible main
    // window.
    if (w && w->visible && Win32ScreenToWindowPixel(x, y, &wx, &wy)) {
        // The real pointer follows, so the next motion continues from here.
        SDL_WarpMouseInWindow(w->sdl, wx, wy);
    }
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || !point) return FALSE;
    // In full screen, screen and client coordinates coincide, so the point is left as it is.
    if (Win32IsFullScreen(w)) return TRUE;
    point->x -= w->x + kWin32FrameX;
    point->y -= w->y + kWin32FrameY;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || !point) return FALSE;
    if (Win32IsFullScreen(w)) return TRUE;
    point->x += w->x + kWin32FrameX;
    point->y += w->y + kWin32FrameY;
    return TRUE;
}

SHORT GetAsyncKeyState(int vk) {
    if (vk < 1 || vk > 254) return 0;
    KeyState& k = g_keys[vk];
    unsigned r = k.down ? 0x8000u : 0u;
    // Bit 0 reports a press since this key's last query and is cleared by this read; bit 15 is the
    // down state, so the SHORT is negative while the key is held.
    if (k.pressed) r |= 0x0001u;
    k.pressed = false;
    return (SHORT)r;
}
