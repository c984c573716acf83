/*
 * Keeps the test switches that the message loop and message boxes consult. PeekMessageA calls
 * Win32TestIdleTurn when it finds the queue empty. That runs the idle hook and pushes the SDL
 * events for every step scheduled for the current turn number. If the queue is still empty after
 * pumping, Win32TestIdleReached advances the turn counter. MessageBoxA asks Win32TestScriptedBox
 * first and shows a real box only when it returns false. Win32TestReset clears every switch and
 * log here, then resets the windows, messages, input and clock.
 */
#include "win32_testing.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

#include "sdl_window.h"
#include "win32_state.h"

// Supplies the Esc answer once the scripted answers run out.
int Win32MessageBoxEscapeAnswer(UINT type);
bool Win32ScreenToWindowPixel(int x, int y, int* wx, int* wy);
void Win32TestResetClock();

namespace {

// When true, boxes are not shown and answers come from g_boxAnswers.
bool g_boxesScripted = false;
std::deque<int> g_boxAnswers;
std::vector<Win32BoxRecord> g_boxLog;
bool g_captureTraces = false;
std::vector<std::string> g_traceLog;
std::vector<std::string> g_diskLog;
// Zero or less in either field means the real display; see Win32TestScreenSize.
int g_screenW = 0, g_screenH = 0;

enum class StepKind { Key, Move, CursorTo, Close };
// frame is an idle turn number. For Key, a is the virtual key; for Move, a and b are dx and dy;
// for CursorTo, they are screen x and y. down is used only by Key.
struct InputStep {
    int frame;
    StepKind kind;
    int a, b;
    bool down;
};
// Steps stay in the list after injection. Each turn scans all of them and injects those for that
// turn in the order they were added.
std::vector<InputStep> g_steps;
int g_idleTurns = 0;
int g_injectedFor = -1;  // the idle turn whose steps are already in
// Runs before the turn's steps, so input it gives through Win32TestKey and the other calls lands
// in the same turn.
void (*g_idleHook)(int turn) = nullptr;

// Places the click at the current cursor, converted to window pixels, as one click.
void PushButton(Win32Window* w, Uint8 button, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(w->sdl);
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    POINT p;
    GetCursorPos(&p);
    int wx = 0, wy = 0;
    Win32ScreenToWindowPixel(p.x, p.y, &wx, &wy);
    e.button.x = wx;
    e.button.y = wy;
    SDL_PushEvent(&e);
}

// The relative motion is the difference of the window pixels before and after. Moving from window
// pixel (100,50) to (110,40) gives xrel 10 and yrel -10.
void PushMotionTo(Win32Window* w, int x, int y) {
    POINT before;
    GetCursorPos(&before);
    int bx = 0, by = 0, wx = 0, wy = 0;
    Win32ScreenToWindowPixel(before.x, before.y, &bx, &by);
    Win32ScreenToWindowPixel(x, y, &wx, &wy);
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(w->sdl);
    e.motion.x = wx;
    e.motion.y = wy;
    e.motion.xrel = wx - bx;
    e.motion.yrel = wy - by;
    SDL_PushEvent(&e);
}

// Does nothing without a main window that has an SDL window. Events are only pushed here, and they
// take effect when the events are pumped.
void Inject(StepKind kind, int a, int b, bool down) {
    Win32Window* w = Win32MainWindow();
    if (!w || !w->sdl) return;
    switch (kind) {
    case StepKind::Key: {
        // Mouse virtual keys become button events rather than key events.
        if (a == VK_LBUTTON) return PushButton(w, SDL_BUTTON_LEFT, down);
        if (a == VK_RBUTTON) return PushButton(w, SDL_BUTTON_RIGHT, down);
        if (a == VK_MBUTTON) return PushButton(w, SDL_BUTTON_MIDDLE, down);
        if (a == VK_XBUTTON1) return PushButton(w, SDL_BUTTON_X1, down);
        if (a == VK_XBUTTON2) return PushButton(w, SDL_BUTTON_X2, down);
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(w->sdl);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // The keysym is derived from the scancode, so the pair stays consistent.
        e.key.keysym.scancode = Win32ScancodeFromVirtualKey(a);
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        SDL_PushEvent(&e);
        return;
    }
    case StepKind::Move: {
        POINT p;
        GetCursorPos(&p);
        // Relative to the current cursor: a cursor at (200,100) with a=5 and b=-3 targets
        // (205,97).
        return PushMotionTo(w, p.x + a, p.y + b);
    }
    case StepKind::CursorTo:
        return PushMotionTo(w, a, b);
    case StepKind::Close: {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(w->sdl);
        SDL_PushEvent(&e);
        return;
    }
    }
}

}  // namespace

// ---- hooks the layer calls ----

bool Win32TestScriptedBox(const char* text, const char* caption, UINT type, int* answer) {
    // Returning false lets MessageBoxA show a real box.
    if (!g_boxesScripted) return false;
    if (!g_boxAnswers.empty()) {
        *answer = g_boxAnswers.front();
        g_boxAnswers.pop_front();
    } else {
        *answer = Win32MessageBoxEscapeAnswer(type);
    }
    // Scripted answers go into the box log just as shown boxes do.
    Win32TestNoteBox(text, caption, type, *answer);
    return true;
}

void Win32TestNoteBox(const char* text, const char* caption, UINT type, int answer) {
    // Bounded, so a game that keeps raising boxes cannot grow it without end.
    if (g_boxLog.size() < 10000) g_boxLog.push_back({text, caption, type, answer});
}

void Win32TestNoteTrace(const char* text) {
    if (g_captureTraces && g_traceLog.size() < 100000) g_traceLog.push_back(text);
}

void Win32TestIdleTurn() {
    // If the second TakeMessage in PeekMessageA finds a message, the counter does not advance. The
    // next empty queue calls this again with the same turn, and this early return keeps that
    // turn's steps from being injected twice.
    if (g_injectedFor == g_idleTurns) return;  // its input is in already
    g_injectedFor = g_idleTurns;
    if (g_idleHook) g_idleHook(g_idleTurns);
    for (const InputStep& s : g_steps)
        if (s.frame == g_idleTurns) Inject(s.kind, s.a, s.b, s.down);
}

// The queue stayed empty after the turn's input went in: the turn runs now,
// and the next empty queue starts the next one.
void Win32TestIdleReached() { ++g_idleTurns; }

bool Win32TestScreenSize(int* w, int* h) {
    if (g_screenW <= 0 || g_screenH <= 0) return false;
    *w = g_screenW;
    *h = g_screenH;
    return true;
}

// ---- the controls ----

void Win32TestReset() {
    g_diskLog.clear();
    g_boxesScripted = false;
    g_boxAnswers.clear();
    g_boxLog.clear();
    g_captureTraces = false;
    g_traceLog.clear();
    g_screenW = g_screenH = 0;
    g_steps.clear();
    g_idleTurns = 0;
    g_injectedFor = -1;
    g_idleHook = nullptr;
    // Windows are destroyed before the messages are reset, so anything queued during destruction
    // is cleared too.
    Win32DestroyAllWindows();
    Win32ResetMessages();
    Win32ResetInput();
    Win32TestResetClock();
}

void Win32TestScriptBoxes(const std::vector<int>& answers) {
    g_boxesScripted = true;
    // Replaces any answers left over from an earlier script.
    g_boxAnswers.assign(answers.begin(), answers.end());
}

void Win32TestShowRealBoxes() {
    g_boxesScripted = false;
    g_boxAnswers.clear();
}

const std::vector<Win32BoxRecord>& Win32TestBoxLog() { return g_boxLog; }

void Win32RecordDiskWrite(const std::string& entry) { g_diskLog.push_back(entry); }
const std::vector<std::string>& Win32TestDiskLog() { return g_diskLog; }
void Win32TestClearDiskLog() { g_diskLog.clear(); }

void Win32TestCaptureTraces(bool on) { g_captureTraces = on; }
const std::vector<std::string>& Win32TestTraceLog() { return g_traceLog; }

void Win32TestKey(int vk, bool down) { Inject(StepKind::Key, vk, 0, down); }
void Win32TestMouseMove(int dx, int dy) { Inject(StepKind::Move, dx, dy, false); }
void Win32TestCursorTo(int x, int y) { Inject(StepKind::CursorTo, x, y, false); }
void Win32TestCloseWindow() { Inject(StepKind::Close, 0, 0, false); }
void Win32TestPump() { Win32PumpEvents(); }

// Steps need not be added in frame order, and several may share a frame.
void Win32TestKeyAt(int frame, int vk, bool down) { g_steps.push_back({frame, StepKind::Key, vk, 0, down}); }
void Win32TestMouseMoveAt(int frame, int dx, int dy) {
    g_steps.push_back({frame, StepKind::Move, dx, dy, false});
}
void Win32TestCursorAt(int frame, int x, int y) { g_steps.push_back({frame, StepKind::CursorTo, x, y, false}); }
void Win32TestCloseAt(int frame) { g_steps.push_back({frame, StepKind::Close, 0, 0, false}); }
int Win32TestIdleTurns() { return g_idleTurns; }
void Win32TestSetIdleHook(void (*hook)(int turn)) { g_idleHook = hook; }

void Win32TestSetScreenSize(int width, int height) {
    g_screenW = width;
    g_screenH = height;
}

Win32TestTempDir::Win32TestTempDir() {
    char cwd[4096];
    // previous_ stays empty if getcwd fails, and the destructor then does not change back.
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    std::string templ = (std::filesystem::temp_directory_path() / "pftest-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the writable buffer in place.
    if (mkdtemp(&templ[0])) {
        path_ = templ;
        // A failed chdir clears path_, so Path() is empty and the destructor removes nothing.
        if (chdir(path_.c_str()) != 0) path_.clear();
    }
}

Win32TestTempDir::~Win32TestTempDir() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
        // Stay where we are; the folder is still removed below.
    }
    if (!path_.empty()) {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing.
        std::filesystem::remove_all(path_, ec);
    }
}
