// Modal message boxes on SDL_ShowMessageBox. Enter answers with the first
// button; Esc with Cancel, or No where there is no Cancel, or OK.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "charset.h"
#include "sdl_window.h"
#include "win32_state.h"

namespace {

struct BoxButtons {
    int count;
    int ids[3];
    const char* labels[3];
    int escapeAnswer;
};

BoxButtons ButtonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {2, {IDOK, IDCANCEL}, {"OK", "キャンセル"}, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {3, {IDABORT, IDRETRY, IDIGNORE}, {"中止(A)", "再試行(R)", "無視(I)"}, IDIGNORE};
    case MB_YESNOCANCEL:
        return {3, {IDYES, IDNO, IDCANCEL}, {"はい(Y)", "いいえ(N)", "キャンセル"}, IDCANCEL};
    case MB_YESNO:
        return {2, {IDYES, IDNO}, {"はい(Y)", "いいえ(N)"}, IDNO};
    case MB_RETRYCANCEL:
        return {2, {IDRETRY, IDCANCEL}, {"再試行(R)", "キャンセル"}, IDCANCEL};
    default:
        return {1, {IDOK}, {"OK"}, IDOK};
    }
}

// SDL shows a box from a process of its own and waits for it, and until the
// box is answered the message loop, which turns SIGINT and SIGTERM into a
// close of the window, does not run. So while a box is open these signals
// end the program at once (nothing is being written then), and the box's
// process is bound to end with the program.
volatile sig_atomic_t g_boxOpening = 0;
pid_t g_boxOwner = 0;

void BoxProcessBound() {
    if (!g_boxOpening) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_boxOwner) _exit(1);  // the program ended before that took hold
}

class QuitSignalsEndAtOnce {
public:
    QuitSignalsEndAtOnce() {
        static pthread_once_t bound = PTHREAD_ONCE_INIT;
        pthread_once(&bound, [] { pthread_atfork(nullptr, nullptr, BoxProcessBound); });
        struct sigaction end = {};
        end.sa_handler = SIG_DFL;
        sigemptyset(&end.sa_mask);
        for (int i = 0; i < 2; ++i) {
            sigaction(kSignals[i], nullptr, &saved_[i]);
            if (saved_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &end, nullptr);
        }
    }
    ~QuitSignalsEndAtOnce() {
        for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    }
    QuitSignalsEndAtOnce(const QuitSignalsEndAtOnce&) = delete;
    QuitSignalsEndAtOnce& operator=(const QuitSignalsEndAtOnce&) = delete;

private:
    static constexpr int kSignals[2] = {SIGINT, SIGTERM};
    struct sigaction saved_[2];
};

}  // namespace

int Win32MessageBoxEscapeAnswer(UINT type) { return ButtonsFor(type).escapeAnswer; }

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const char* safeText = text ? text : "";
    const char* safeCaption = caption ? caption : "エラー";
    int answer = 0;
    if (Win32TestScriptedBox(safeText, safeCaption, type, &answer)) return answer;

    const BoxButtons b = ButtonsFor(type);
    const QuitSignalsEndAtOnce quitEnds;
    if (Win32QuitAsked()) {
        // A signal came just before: the program is on its way out, and a box
        // would hold it up until someone answers.
        Win32TestNoteBox(safeText, safeCaption, type, b.escapeAnswer);
        return b.escapeAnswer;
    }
    SDL_MessageBoxButtonData buttons[3] = {};
    for (int i = 0; i < b.count; ++i) {
        buttons[i].buttonid = b.ids[i];
        buttons[i].text = b.labels[i];
        if (i == 0) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (b.ids[i] == b.escapeAnswer) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: flags |= SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: flags |= SDL_MESSAGEBOX_WARNING; break;
    default: flags |= SDL_MESSAGEBOX_INFORMATION; break;
    }
    const std::string utf8Text = Cp932ToUtf8(safeText);
    const std::string utf8Caption = Cp932ToUtf8(safeCaption);
    SDL_MessageBoxData data = {};
    data.flags = flags;
    data.window = Win32SdlWindow(owner);
    data.title = utf8Caption.c_str();
    data.message = utf8Text.c_str();
    data.numbuttons = b.count;
    data.buttons = buttons;

    int pressed = -1;
    // A busy X server can refuse the box for a moment: try again before giving up.
    int shown = -1;
    g_boxOwner = getpid();
    g_boxOpening = 1;
    for (int attempt = 0; attempt < 3 && shown != 0; ++attempt) {
        if (attempt) SDL_Delay(300);
        shown = SDL_ShowMessageBox(&data, &pressed);
    }
    g_boxOpening = 0;
    if (shown != 0) {
        // Nobody can answer a box that cannot be shown: say so, answer as Esc.
        std::fprintf(stderr, "%s: %s\n(message box could not be shown: %s)\n", utf8Caption.c_str(),
                     utf8Text.c_str(), SDL_GetError());
        pressed = -1;
    }
    answer = pressed < 0 ? b.escapeAnswer : pressed;
    Win32TestNoteBox(safeText, safeCaption, type, answer);
    return answer;
}
