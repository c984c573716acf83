// The thread's message queue: posted messages, SDL events turned into
// messages, and the quit flag that yields WM_QUIT once the queue is empty.
#include <SDL.h>

#include <deque>

#include "win32_state.h"

namespace {

// Posted messages in arrival order; TakeMessage scans from the front, so the oldest message that
// passes the filter wins and the others keep their order.
std::deque<MSG> g_queue;
// Set by PostQuitMessage. WM_QUIT comes out only when no queued message passes the filter, and
// removing it clears the flag, so each post yields one WM_QUIT.
bool g_quitPosted = false;
int g_quitCode = 0;
bool g_quitAsked = false;  // a signal or the session's end asked the program to quit

// A null hwnd accepts every window and a 0,0 filter accepts every message; otherwise the range is
// inclusive, so filterMin 5 and filterMax 5 match only message 5.
bool Matches(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

// A null msg only tests for a match. The return right after erase matters, since erase invalidates
// the iterator.
bool TakeMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
        if (msg) *msg = *it;
        if (remove) g_queue.erase(it);
        return true;
    }
    if (g_quitPosted) {
        if (msg) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = (WPARAM)g_quitCode;
            // Ticks are read only when the timer subsystem is up, and are 0 otherwise.
            msg->time = SDL_WasInit(SDL_INIT_TIMER) ? SDL_GetTicks() : 0;
        }
        if (remove) g_quitPosted = false;
        return true;
    }
    return false;
}

}  // namespace

// Stamps the time and the cursor position as Windows does, then appends at the back.
void Win32PostMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m = {};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = SDL_GetTicks();
    POINT p;
    GetCursorPos(&p);
    m.pt = p;
    g_queue.push_back(m);
}

void Win32PumpEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Win32HandleEvent(e);
}

void Win32NoteQuitAsked() { g_quitAsked = true; }

// The quit flag stays set once noted. SDL_PEEKEVENT leaves SDL_QUIT queued, so the message loop
// still receives it later.
bool Win32QuitAsked() {
    if (g_quitAsked) return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    // A signal caught by SDL becomes its quit event only when events are pumped.
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

// Flushing after a pump drops SDL events already pending, such as injected input, so none of them
// turn into messages after the reset.
void Win32ResetMessages() {
    g_queue.clear();
    g_quitPosted = false;
    g_quitCode = 0;
    g_quitAsked = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

// Tries twice. The second try follows Win32TestIdleTurn, whose injected events the pump turns into
// messages. The idle turn counts as reached only when both tries find nothing.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    Win32PumpEvents();
    if (TakeMessage(msg, hwnd, filterMin, filterMax, remove)) return TRUE;
    // An empty queue means an idle turn is next: scripted input for it goes in now.
    Win32TestIdleTurn();
    Win32PumpEvents();
    if (TakeMessage(msg, hwnd, filterMin, filterMax, remove)) return TRUE;
    Win32TestIdleReached();
    return FALSE;
}

// Blocks until a message matches; msg must be non-null because the result reads msg->message. The
// 10 ms wait or 1 ms delay keeps the loop from spinning.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    for (;;) {
        Win32PumpEvents();
        if (TakeMessage(msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_WaitEventTimeout(nullptr, 10);
        else SDL_Delay(1);
    }
}

// Reports TRUE for key messages but queues nothing.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    return (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN ||
            msg->message == WM_SYSKEYUP)
               ? TRUE
               : FALSE;
}

// A window that cannot be found, or one already destroyed, gets 0 and its procedure is not called.
LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    Win32Window* w = Win32FindWindow(msg->hwnd);
    if (!w || w->destroyed) return 0;
    return Win32CallProc(w, msg->message, msg->wParam, msg->lParam);
}

// A null hwnd posts a thread message; a non-null hwnd must name a known window.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !Win32FindWindow(hwnd)) return FALSE;
    Win32PostMsg(hwnd, message, wParam, lParam);
    return TRUE;
}

// Calls the procedure directly, bypassing the queue and any messages already in it.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Window* w = Win32FindWindow(hwnd);
    if (!w || w->destroyed) return 0;
    return Win32CallProc(w, message, wParam, lParam);
}

// A later call overwrites the exit code; at most one WM_QUIT is pending.
void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    // Sets the class cursor only over the client area; elsewhere it returns FALSE and leaves the
    // cursor unchanged.
    case WM_SETCURSOR: {
        Win32Window* w = Win32FindWindow(hwnd);
        if (w && LOWORD(lParam) == HTCLIENT) {
            SetCursor(w->classCursor);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return 0;
    }
}
