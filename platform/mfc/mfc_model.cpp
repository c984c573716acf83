/*
 * Models a modal dialog's windows, message queue, focus and input without a real window system.
 * CreateDialogWindows turns a template into Window objects sized in pixels and hands them to an
 * optional View. RunModal then takes messages from a queue, passes key and mouse messages through
 * PreTranslateMessage, and sends the rest to the framework object's WindowProc or to DefProc.
 * Input arrives through the Input calls, from the view or from a script, and becomes posted
 * messages; key messages go to whichever window has the focus when they are taken from the queue.
 * One ModelState holds the live windows, the queue, the modal stack, the held keys and the
 * script's steps, answers and logs.
 */
#include "mfc_model.h"

#include "mfc_script.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace pfmfc {

namespace {

// A key that is down now, found by scan code and extended flag. HeldVk reads vk to test modifiers.
struct KeyHeld {
    unsigned scan;
    bool extended;
    UINT vk;
    // Went down before the dialog was shown or activated (on a message box,
    // in another window): its repeats and its release are not the dialog's.
    bool before;
};

// The last press of a mouse button, for telling a double-click.
struct LastPress {
    // A null target and button -1 mean there has been no earlier press.
    Window* target = nullptr;
    int button = -1;
    DWORD time = 0;
    int x = 0, y = 0;
};

// As the desktop's defaults: a second press within 500 ms and 4 x 4 pixels
// of the first is a double-click.
constexpr DWORD kDoubleClickTime = 500;
// x and y may each differ by up to 2 pixels: presses at (10,10) and (12,8) count as a
// double-click, but (13,10) and (10,10) do not.
constexpr int kDoubleClickHalfSize = 2;
// Scripted presses are a second apart, as a user's separate clicks are.
constexpr DWORD kScriptPressGap = 1000;

// A keyboard message goes to the window that has the focus when it is
// taken from the queue, not when the key was pressed.
struct Queued {
    // A copy of the posted message; its hwnd is replaced on delivery when toFocus is set.
    MSG msg;
    // Set for key messages only, by InputKey.
    bool toFocus;
};

struct ModelState {
    // Every Window not yet deleted. FromHwnd and Send check it, so a stale handle gives null or 0.
    std::set<Window*> live;
    std::deque<Queued> queue;
    std::vector<Window*> modal;  // innermost last
    // Null when running without a display; every view call tests both the view and the slot.
    const View* view = nullptr;
    // Scripted callbacks, which PumpOnce runs one at a time when there is no view.
    std::deque<std::function<void()>> steps;
    // Scripted message-box results, taken in order.
    std::deque<int> answers;
    std::vector<MessageBoxRecord> boxes;
    std::vector<std::string> traces;
    std::vector<IconDrawRecord> icons;
    std::vector<KeyHeld> held;
    // Sent as wParam of every mouse message, this press included.
    int buttons = 0;  // MK_ flags of the held mouse buttons
    LastPress lastPress;
    // Fake time for scripted presses, in milliseconds.
    DWORD scriptClock = 0;
};

// Built on first use and shared by every function here.
ModelState& S() {
    static ModelState state;
    return state;
}

// True if any held key has this vk; for example, either Shift key makes VK_SHIFT held.
bool HeldVk(UINT vk) {
    for (const KeyHeld& k : S().held)
        if (k.vk == vk) return true;
    return false;
}

// Sends WM_COMMAND to the parent, with the id in the low word and the code in the high word. A
// window without a parent notifies nothing.
void Notify(Window* w, UINT code) {
    if (w->parent) Send(w->parent, WM_COMMAND, MAKELONG(w->id, code), reinterpret_cast<LPARAM>(ToHwnd(w)));
}

// Plain and default push buttons only, judged by the type in the low four bits. Other button types
// are not.
bool IsPushButton(const Window* w) {
    return w && w->kind == KIND_BUTTON && (w->style & 0x0F) <= BS_DEFPUSHBUTTON;
}

// A static, a disabled window or a hidden window cannot take the focus.
bool Focusable(const Window* w) {
    return w && w->kind != KIND_STATIC && w->enabled && (w->style & WS_VISIBLE);
}

Window* FindChild(Window* dlg, int id) {
    for (Window* c : dlg->children)
        if (c->id == id) return c;
    return nullptr;
}

// Tab order: the template order of the enabled, visible tab stops.
Window* NextTabStop(Window* dlg, Window* from, bool backward) {
    // With stops A, B and C: forward from C gives A, backward from A gives C. Starting from null
    // or a non-stop gives the first stop forward or the last backward. With no stops at all the
    // result is null.
    std::vector<Window*> stops;
    for (Window* c : dlg->children)
        if ((c->style & WS_TABSTOP) && Focusable(c)) stops.push_back(c);
    if (stops.empty()) return nullptr;
    auto it = std::find(stops.begin(), stops.end(), from);
    if (it == stops.end()) return backward ? stops.back() : stops.front();
    size_t i = (size_t)(it - stops.begin());
    size_t n = stops.size();
    return stops[backward ? (i + n - 1) % n : (i + 1) % n];
}

// If there is no child with this id, the command is still sent with ToHwnd of null; for example,
// IDOK goes out even with no OK button.
void Command(Window* dlg, int id) {
    Window* ctl = FindChild(dlg, id);
    if (ctl && !ctl->enabled) return;  // a disabled button is not pressed by keys either
    Send(dlg, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(ToHwnd(ctl)));
}

// Key handling of the dialog manager: Tab, Enter, Esc and everything else
// to the focused control.
BOOL DialogKey(Window* dlg, MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
        case VK_TAB: {
            // Shift is read from the held keys, not from the message.
            Window* next = NextTabStop(dlg, dlg->focus, HeldVk(VK_SHIFT));
            if (next) SetFocusTo(next);
            return TRUE;
        }
        case VK_RETURN:
            // Enter presses the focused push button, or IDOK when the focus is elsewhere.
            Command(dlg, IsPushButton(dlg->focus) ? dlg->focus->id : IDOK);
            return TRUE;
        case VK_ESCAPE:
            Command(dlg, IDCANCEL);
            return TRUE;
        default:
            break;
        }
    }
    // Other keys and all key-ups are sent to their window. TRUE is always returned, so
    // PreTranslate discards the queued original.
    Window* target = FromHwnd(msg->hwnd);
    if (target) Send(target, msg->message, msg->wParam, msg->lParam);
    return TRUE;
}

// Only these messages go through PreTranslateMessage.
bool IsInput(UINT message) {
    switch (message) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

// Every key and mouse-button message goes through the framework objects'
// filters from the target up to the dialog; TRUE discards it.
bool PreTranslate(Window* target, MSG* msg) {
    // The control's object is asked first, then its dialog's. A window without a framework object
    // is skipped.
    for (Window* w = target; w; w = w->parent)
        if (w->cwnd && w->cwnd->PreTranslateMessage(msg)) return true;
    return false;
}

// With a view this blocks in GTK and returns true. Without one it runs one scripted step, and it
// returns false only when the steps have run out, which ends RunModal with -1.
bool PumpOnce() {
    ModelState& s = S();
    if (s.view && s.view->pump) {
        s.view->pump();
        return true;
    }
    if (s.steps.empty()) return false;
    std::function<void()> step = std::move(s.steps.front());
    s.steps.pop_front();
    step();
    return true;
}

// The edit and button classes take double-clicks (CS_DBLCLKS); the dialog
// here gets plain presses.
bool TakesDoubleClicks(const Window* w) { return w->kind == KIND_EDIT || w->kind == KIND_BUTTON; }

// The first child in template order whose rect holds the point wins. Right and bottom edges are
// exclusive.
Window* HitTest(Window* dlg, int x, int y) {
    for (Window* c : dlg->children) {
        if (c->kind == KIND_STATIC || !(c->style & WS_VISIBLE)) continue;  // labels let clicks through
        if (x >= c->rect.left && x < c->rect.right && y >= c->rect.top && y < c->rect.bottom)
            return c->enabled ? c : dlg;  // a disabled control's clicks go to its dialog
    }
    return dlg;
}

}  // namespace

// An HWND here is the Window pointer itself. An unknown or deleted window gives null.
Window* FromHwnd(HWND hWnd) {
    Window* w = reinterpret_cast<Window*>(hWnd);
    return S().live.count(w) ? w : nullptr;
}

// Null gives null.
Window* TopOf(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

Window* FirstTabStop(Window* dlg) { return NextTabStop(dlg, nullptr, false); }

// The innermost running dialog, or null when none runs.
Window* OpenDialog() { return S().modal.empty() ? nullptr : S().modal.back(); }

void SetView(const View* view) { S().view = view; }
const View* GetView() { return S().view; }
bool DisplayInUse() { return S().view != nullptr; }

// Dialog units become pixels with rounding to the nearest: with bx = 6, px(50) = (300 + 2) / 4 =
// 75, and with by = 13, py(10) = (130 + 4) / 8 = 16.
Window* CreateDialogWindows(CDialog* owner, const AFX_DLGTEMPLATE* t) {
    int bx = 0, by = 0;
    BaseUnits(t->fontName, t->pointSize, &bx, &by);
    auto px = [bx](int v) { return (v * bx + 2) / 4; };
    auto py = [by](int v) { return (v * by + 4) / 8; };

    Window* dlg = new Window;
    dlg->kind = KIND_DIALOG;
    dlg->text = t->caption ? t->caption : "";
    dlg->style = t->style;
    dlg->exStyle = t->exStyle;
    dlg->rect = {0, 0, px(t->cx), py(t->cy)};
    dlg->dlgTemplate = t;
    S().live.insert(dlg);
    for (int i = 0; i < t->itemCount; ++i) {
        const AFX_DLGITEMTEMPLATE& it = t->items[i];
        Window* c = new Window;
        // Class names are compared exactly; anything other than EDIT or BUTTON becomes a static.
        if (!strcmp(it.className, "EDIT")) c->kind = KIND_EDIT;
        else if (!strcmp(it.className, "BUTTON")) c->kind = KIND_BUTTON;
        else c->kind = KIND_STATIC;
        c->parent = dlg;
        c->id = it.id;
        c->text = it.text ? it.text : "";
        c->style = it.style;
        c->exStyle = it.exStyle;
        c->enabled = !(it.style & WS_DISABLED);
        // The far edges are converted from x + cx, so controls that touch in dialog units still
        // touch in pixels.
        c->rect = {px(it.x), py(it.y), px(it.x + it.cx), py(it.y + it.cy)};
        dlg->children.push_back(c);
        S().live.insert(c);
    }
    dlg->cwnd = owner;
    owner->m_hWnd = ToHwnd(dlg);
    // The view is built only after every child exists.
    if (S().view && S().view->created) S().view->created(dlg);
    return dlg;
}

// The view is destroyed first, while the windows are still live. Then each child is freed, then
// the dialog. Every framework object that points at one of these windows has its m_hWnd cleared,
// and wrapper objects are deleted.
void DestroyDialogWindows(Window* dlg) {
    ModelState& s = S();
    if (s.view && s.view->destroyed) s.view->destroyed(dlg);
    for (Window* w : dlg->children) {
        if (w->cwnd) w->cwnd->m_hWnd = nullptr;
        if (w->wrapper) {
            w->wrapper->m_hWnd = nullptr;
            delete w->wrapper;
        }
        s.live.erase(w);
        delete w;
    }
    if (dlg->cwnd) dlg->cwnd->m_hWnd = nullptr;
    if (dlg->wrapper) {
        dlg->wrapper->m_hWnd = nullptr;
        delete dlg->wrapper;
    }
    s.live.erase(dlg);
    // Messages still queued for the gone windows are dropped.
    std::deque<Queued> kept;
    for (const Queued& q : s.queue)
        if (s.live.count(reinterpret_cast<Window*>(q.msg.hwnd))) kept.push_back(q);
    s.queue.swap(kept);
    delete dlg;
}

// A null or dead window gets 0. Otherwise the message goes to the object's WindowProc, or to
// DefProc when the window has no object.
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w || !S().live.count(w)) return 0;
    if (w->cwnd) return w->cwnd->WindowProc(message, wParam, lParam);
    return DefProc(w, message, wParam, lParam);
}

namespace {

// toFocus asks RunModal to redirect the message to the focus when it is taken from the queue.
void PostTo(Window* w, UINT message, WPARAM wParam, LPARAM lParam, bool toFocus) {
    MSG m = {};
    m.hwnd = ToHwnd(w);
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    S().queue.push_back({m, toFocus});
}

}  // namespace

// Posts with toFocus clear, so the message stays with w.
void Post(Window* w, UINT message, WPARAM wParam, LPARAM lParam) { PostTo(w, message, wParam, lParam, false); }

// Default behaviour of each window kind. Most messages are taken and answered with 0.
LRESULT DefProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* dlg = TopOf(w);
    // Alt+F4 closes the dialog from any of its windows.
    if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & (1 << 29))) {
        Send(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    switch (w->kind) {
    case KIND_EDIT:
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetFocusTo(w);
            return 0;
        case WM_SETFOCUS:
            Notify(w, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            Notify(w, EN_KILLFOCUS);
            return 0;
        default:
            // No context menu, no paste, no typed text: a box changes only
            // through its window text.
            return 0;
        }
    case KIND_BUTTON: {
        // Signed 16-bit client coordinates: a low word of 0xFFFB gives x = -5, for a release to
        // the left of the button.
        int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:  // a push button takes the second click as a press
            SetFocusTo(w);
            w->pushed = true;
            dlg->capture = w;
            return 0;
        case WM_LBUTTONUP: {
            // A release outside the button's own rect cancels the click.
            bool inside = x >= 0 && y >= 0 && x < w->rect.right - w->rect.left && y < w->rect.bottom - w->rect.top;
            bool click = w->pushed && inside;
            w->pushed = false;
            if (dlg->capture == w) dlg->capture = nullptr;
            if (click) Notify(w, BN_CLICKED);
            return 0;
        }
        // Space pushes the button; its release clicks only if the button is still pushed.
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) w->pushed = true;
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && w->pushed) {
                w->pushed = false;
                Notify(w, BN_CLICKED);
            }
            return 0;
        // Losing the focus cancels a pending space or mouse push.
        case WM_KILLFOCUS:
            w->pushed = false;
            if (dlg->capture == w) dlg->capture = nullptr;
            return 0;
        default:
            return 0;
        }
    }
    case KIND_DIALOG:
        switch (message) {
        case WM_SYSCOMMAND:
            // The low four bits of a system command are masked off before the compare.
            if ((wParam & 0xFFF0) == SC_CLOSE) Send(w, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE:
            // Closing the dialog acts as its Cancel button.
            Command(w, IDCANCEL);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                // On deactivation the focus is saved and cleared.
                w->focusSave = w->focus;
                SetFocusTo(nullptr);
            } else {
                // The saved window may have been deleted since; FromHwnd drops it, and the first
                // tab stop takes its place.
                Window* f = FromHwnd(ToHwnd(w->focusSave));
                w->focusSave = nullptr;
                SetFocusTo(f ? f : NextTabStop(w, nullptr, false));
            }
            return 0;
        case WM_QUERYDRAGICON:
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

// The view shows the new text before EN_UPDATE reaches the parent.
void SetText(Window* w, const std::string& text) {
    w->text = text;
    if (S().view && S().view->textChanged) S().view->textChanged(w);
    // An edit reports every text change, also one to the same text.
    if (w->kind == KIND_EDIT) Notify(w, EN_UPDATE);
}

// Nothing happens when the state is unchanged. Disabling also drops the window's focus, capture
// and push.
void SetEnabled(Window* w, bool enabled) {
    if (w->enabled == enabled) return;
    w->enabled = enabled;
    Window* dlg = TopOf(w);
    if (!enabled && dlg->focus == w) SetFocusTo(nullptr);
    if (!enabled && dlg->capture == w) dlg->capture = nullptr;
    if (!enabled) w->pushed = false;
    if (S().view && S().view->stateChanged) S().view->stateChanged(w);
}

// The view is told even when the style is unchanged.
void SetReadOnly(Window* w, bool readOnly) {
    if (readOnly) w->style |= ES_READONLY;
    else w->style &= ~ES_READONLY;
    if (S().view && S().view->stateChanged) S().view->stateChanged(w);
}

namespace {

// As the dialog manager does: the focused push button is the default one;
// with the focus elsewhere the default is the dialog's OK button again.
void DefaultButtonFollowFocus(Window* dlg) {
    // With the focus on Cancel, Cancel becomes BS_DEFPUSHBUTTON and OK becomes BS_PUSHBUTTON. With
    // the focus on an edit, OK is the default again. Only buttons whose style actually changes are
    // redrawn.
    Window* def = IsPushButton(dlg->focus) ? dlg->focus : FindChild(dlg, IDOK);
    for (Window* c : dlg->children) {
        if (!IsPushButton(c)) continue;
        DWORD style = (c->style & ~(DWORD)0x0F) | (c == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (style == c->style) continue;
        c->style = style;
        if (S().view && S().view->stateChanged) S().view->stateChanged(c);
    }
}

}  // namespace

// A null w clears the open dialog's focus. Moving the focus to the window that already has it
// sends nothing. The previous focus is returned.
Window* SetFocusTo(Window* w) {
    Window* dlg = w ? TopOf(w) : OpenDialog();
    if (!dlg) return nullptr;
    Window* old = dlg->focus;
    if (old == w) return old;
    // The old window hears of the loss before the new one of the gain,
    // both before SetFocus returns.
    if (old) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(ToHwnd(w)), 0);
    dlg->focus = w;
    // Clearing the focus leaves the default button as it was.
    if (w) DefaultButtonFollowFocus(dlg);
    if (S().view && S().view->focusChanged) S().view->focusChanged(dlg);
    if (w) Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(ToHwnd(old)), 0);
    return old;
}

// Only sets flags; RunModal sees them before taking the next message.
void EndModal(Window* dlg, int result) {
    dlg->ended = true;
    dlg->result = result;
}

int RunModal(Window* dlg) {
    ModelState& s = S();
    s.modal.push_back(dlg);
    dlg->active = true;
    // Keys already held are marked early, so they act in this dialog only after being released.
    for (KeyHeld& k : s.held) k.before = true;
    if (s.view && s.view->shown) s.view->shown(dlg);
    while (!dlg->ended) {
        if (s.queue.empty()) {
            if (!PumpOnce()) {
                EndModal(dlg, -1);
                break;
            }
            continue;
        }
        Queued q = s.queue.front();
        s.queue.pop_front();
        MSG m = q.msg;
        Window* w = FromHwnd(m.hwnd);
        // Messages for deleted windows are skipped.
        if (!w) continue;
        if (q.toFocus) {
            Window* top = TopOf(w);
            // Key messages go to the focus at this moment. With no focus they stay with the
            // dialog.
            if (top->focus) w = top->focus;
            m.hwnd = ToHwnd(w);
        }
        // Only input for windows of this dialog is filtered.
        if (IsInput(m.message) && TopOf(w) == dlg && PreTranslate(w, &m)) continue;
        Send(w, m.message, m.wParam, m.lParam);
    }
    s.modal.pop_back();
    return dlg->result;
}

// Every box is logged. The view answers if there is one; otherwise the next scripted answer does,
// or IDOK when none is left.
int ShowMessageBox(Window* owner, const char* text, const char* caption, UINT type) {
    ModelState& s = S();
    s.boxes.push_back({ToHwnd(owner), text ? text : "", caption ? caption : "", type});
    if (s.view && s.view->messageBox) return s.view->messageBox(owner, text, caption, type);
    if (s.answers.empty()) return IDOK;
    int answer = s.answers.front();
    s.answers.pop_front();
    return answer;
}

void RecordIconDraw(int x, int y, HICON icon) { S().icons.push_back({x, y, icon}); }
void RecordTrace(const std::string& text) { S().traces.push_back(text); }

// ---- dialog manager entry used by CDialog::PreTranslateMessage

BOOL DialogKeyMessage(Window* dlg, MSG* msg) {
    // Only keyboard messages go to the dialog manager; anything else returns FALSE.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    return DialogKey(dlg, msg);
}

// ---- input

void InputActivate(bool active);

void InputKey(UINT vk, UINT scan, bool extended, bool down) {
    ModelState& s = S();
    auto it = std::find_if(s.held.begin(), s.held.end(),
                           [&](const KeyHeld& k) { return k.scan == scan && k.extended == extended; });
    bool wasDown = it != s.held.end();
    Window* dlg = OpenDialog();
    bool inDialog = dlg && dlg->active;
    // Repeats of an early key are dropped, and its release only forgets it.
    if (wasDown && it->before) {
        // A key already down when the dialog came up acts only once it has
        // been released: a held Enter that answered a message box must not
        // press the dialog's button with its repeats.
        if (!down) s.held.erase(it);
        return;
    }
    // A key pressed while the dialog is inactive is marked early.
    if (down && !wasDown) s.held.push_back({scan, extended, vk, !inDialog});
    if (!down && wasDown) s.held.erase(it);
    if (!inDialog) return;
    // A released Alt has already left the held keys, so it counts as Alt itself.
    bool alt = HeldVk(VK_MENU) || (!down && vk == VK_MENU);
    bool ctrl = HeldVk(VK_CONTROL);
    // F10 is a system key even without Alt.
    bool sys = (alt && !ctrl) || vk == 0x79 /* F10 */;
    // Win32 key lParam: repeat count 1, scan code in bits 16-23, extended flag in bit 24, Alt in
    // bit 29, previous state in bit 30, release in bit 31. A first press of scan 0x1E gives
    // 0x001E0001; its release gives 0xC01E0001.
    LPARAM lp = 1 | ((LPARAM)(scan & 0xFF) << 16) | (extended ? (1 << 24) : 0) |
                ((alt && !ctrl) ? (1 << 29) : 0) | ((wasDown || !down) ? (1 << 30) : 0) |
                (down ? 0 : (LPARAM)(1u << 31));
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The int32_t cast makes bit 31 sign-extend into a wider LPARAM.
    PostTo(dlg, message, vk, (LPARAM)(int32_t)lp, true);
}

// Press and release at once, as a script types a key.
void InputKeyPress(UINT vk, UINT scan, bool extended) {
    InputKey(vk, scan, extended, true);
    InputKey(vk, scan, extended, false);
}

// Each scripted press moves the clock on by a second, so separate scripted clicks never form a
// double-click; the release keeps the press's time.
void InputButton(int button, int x, int y, bool down) {
    if (down) S().scriptClock += kScriptPressGap;
    InputButtonAt(button, x, y, down, S().scriptClock);
}

void InputButtonAt(int button, int x, int y, bool down, DWORD time) {
    static const UINT downMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT doubleMsg[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    static const UINT upMsg[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const int flag[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
    if (button < 0 || button > 2) return;
    ModelState& s = S();
    // Updated before the dialog checks, so wParam carries this press and any other held buttons.
    if (down) s.buttons |= flag[button];
    else s.buttons &= ~flag[button];
    Window* dlg = OpenDialog();
    if (!dlg) return;
    if (!dlg->active) {
        // A press on an inactive window activates it and is delivered too.
        if (!down) return;
        InputActivate(true);
    }
    // A button with capture gets every mouse message until it is released.
    Window* target = dlg->capture ? dlg->capture : HitTest(dlg, x, y);
    int lx = x, ly = y;
    // Positions become client coordinates of the target; the dialog's own are unchanged.
    if (target != dlg) {
        lx -= target->rect.left;
        ly -= target->rect.top;
    }
    UINT message = down ? downMsg[button] : upMsg[button];
    if (down) {
        LastPress& last = s.lastPress;
        // The unsigned subtraction makes an earlier time a huge gap, so it never counts as a
        // double-click.
        bool twice = last.target == target && last.button == button && time - last.time <= kDoubleClickTime &&
                     std::abs(x - last.x) <= kDoubleClickHalfSize && std::abs(y - last.y) <= kDoubleClickHalfSize;
        // Targets that take no double-clicks just restart the record with each press.
        if (twice && TakesDoubleClicks(target)) {
            message = doubleMsg[button];
            last = LastPress();  // a third press starts over
        } else {
            // This press becomes the one the next press is measured against.
            last = {target, button, time, x, y};
        }
    }
    Post(target, message, (WPARAM)s.buttons, MAKELONG(lx, ly));
}

// The second press comes 150 ms after the first at the same point, within the 500 ms limit. The
// clock then moves past the last release.
void InputDoubleClick(int button, int x, int y) {
    ModelState& s = S();
    s.scriptClock += kScriptPressGap;
    InputButtonAt(button, x, y, true, s.scriptClock);
    InputButtonAt(button, x, y, false, s.scriptClock + 50);
    InputButtonAt(button, x, y, true, s.scriptClock + 150);
    InputButtonAt(button, x, y, false, s.scriptClock + 200);
    s.scriptClock += 200;
}

// Keys the model already holds are skipped; new ones are marked early.
void InputKeysAlreadyDown(const std::vector<KeyDown>& keys) {
    ModelState& s = S();
    for (const KeyDown& k : keys) {
        bool known = std::any_of(s.held.begin(), s.held.end(), [&](const KeyHeld& h) {
            return h.scan == k.scan && h.extended == k.extended;
        });
        if (!known) s.held.push_back({k.scan, k.extended, k.vk, true});
    }
}

void InputClick(int button, int x, int y) {
    InputButton(button, x, y, true);
    InputButton(button, x, y, false);
}

// The centre is found by integer division: a rect from 10 to 31 gives 20.
bool ControlCentre(int id, int* x, int* y) {
    Window* dlg = OpenDialog();
    Window* c = dlg ? FindChild(dlg, id) : nullptr;
    if (!c) return false;
    *x = (c->rect.left + c->rect.right) / 2;
    *y = (c->rect.top + c->rect.bottom) / 2;
    return true;
}

void InputClickControl(int id, int button) {
    int x = 0, y = 0;
    if (ControlCentre(id, &x, &y)) InputClick(button, x, y);
}

// Does nothing when there is no dialog or the state is unchanged. WM_ACTIVATE is posted, so focus
// is saved or restored when RunModal delivers it.
void InputActivate(bool active) {
    Window* dlg = OpenDialog();
    if (!dlg || dlg->active == active) return;
    dlg->active = active;
    if (active)
        for (KeyHeld& k : S().held) k.before = true;
    if (!active) {
        // Keys held while the window is inactive are never released to it.
        S().held.clear();
        S().buttons = 0;
        dlg->capture = nullptr;
    }
    Post(dlg, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

void InputClose() {
    if (Window* dlg = OpenDialog()) Post(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The icon-drawing path reads iconic; a repaint is queued for it.
void InputIconic(bool iconic) {
    if (Window* dlg = OpenDialog()) {
        dlg->iconic = iconic;
        InputPaint();
    }
}

// A paint already queued for the dialog absorbs this one.
void InputPaint() {
    Window* dlg = OpenDialog();
    if (!dlg) return;
    // WM_PAINT is never queued twice.
    for (const Queued& q : S().queue)
        if (q.msg.message == WM_PAINT && q.msg.hwnd == ToHwnd(dlg)) return;
    Post(dlg, WM_PAINT, 0, 0);
}

// ---- script

void ScriptReset() {
    // Clears the script, the logs, the queue and the input state. Live windows, the modal stack,
    // the view and the script clock stay.
    ModelState& s = S();
    s.steps.clear();
    s.answers.clear();
    s.boxes.clear();
    s.traces.clear();
    s.icons.clear();
    s.queue.clear();
    s.held.clear();
    s.buttons = 0;
    s.lastPress = LastPress();
}

void ScriptStep(std::function<void()> step) { S().steps.push_back(std::move(step)); }
void ScriptAnswer(int answer) { S().answers.push_back(answer); }
const std::vector<MessageBoxRecord>& MessageBoxLog() { return S().boxes; }
const std::vector<std::string>& TraceLog() { return S().traces; }
const std::vector<IconDrawRecord>& IconDrawLog() { return S().icons; }

}  // namespace pfmfc
