// The framework's window model: the dialog, its controls, their texts,
// states, focus and the message queue. Every behaviour lives here; a view
// (GTK, when a display is used) only mirrors the model and feeds it input.
#pragma once

#include "afxwin.h"

#include <deque>
#include <string>
#include <vector>

namespace pfmfc {

enum WindowKind { KIND_DIALOG, KIND_EDIT, KIND_STATIC, KIND_BUTTON };

struct Window {
    WindowKind kind = KIND_DIALOG;
    Window* parent = nullptr;  // the dialog, for a control
    int id = 0;
    std::string text;          // Shift-JIS bytes
    DWORD style = 0;
    DWORD exStyle = 0;
    bool enabled = true;
    RECT rect = {0, 0, 0, 0};  // control: in the dialog's client pixels; dialog: its client size
    CWnd* cwnd = nullptr;      // the attached framework object
    CWnd* wrapper = nullptr;   // handed out by CWnd::FromHandle when none is attached
    std::vector<Window*> children;
    bool pushed = false;       // a button held down by the mouse or Space

    // Dialog only.
    Window* focus = nullptr;
    Window* focusSave = nullptr;  // kept while the window is inactive
    Window* capture = nullptr;    // the control that gets the mouse until release
    bool active = false;
    bool iconic = false;
    bool ended = false;
    int result = 0;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    const AFX_DLGTEMPLATE* dlgTemplate = nullptr;

    void* view = nullptr;      // the mirroring widget
};

inline HWND ToHwnd(Window* w) { return reinterpret_cast<HWND>(w); }
Window* FromHwnd(HWND hWnd);   // null unless hWnd is a live window
Window* TopOf(Window* w);
Window* OpenDialog();          // the dialog now running modally, if any

// A view mirrors the model; all of it optional.
struct View {
    void (*created)(Window* dlg);
    void (*destroyed)(Window* dlg);
    void (*textChanged)(Window* w);
    void (*stateChanged)(Window* w);       // enabled, read-only
    void (*focusChanged)(Window* dlg);
    void (*iconChanged)(Window* dlg);
    void (*shown)(Window* dlg);
    // Waits for the next desktop event and feeds it to the model.
    void (*pump)();
    int (*messageBox)(Window* owner, const char* text, const char* caption, UINT type);
    HICON (*loadIcon)(const char* path);
};
void SetView(const View* view);
const View* GetView();

Window* CreateDialogWindows(CDialog* owner, const AFX_DLGTEMPLATE* t);
void DestroyDialogWindows(Window* dlg);

LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
void Post(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
void SetText(Window* w, const std::string& text);
void SetEnabled(Window* w, bool enabled);
void SetReadOnly(Window* w, bool readOnly);
Window* SetFocusTo(Window* w);
void EndModal(Window* dlg, int result);
int RunModal(Window* dlg);
// The dialog manager's key handling: Tab, Enter, Esc, the rest to the focus.
BOOL DialogKeyMessage(Window* dlg, MSG* msg);
Window* FirstTabStop(Window* dlg);

int ShowMessageBox(Window* owner, const char* text, const char* caption, UINT type);

// Dialog units to pixels with the base units of a template's font.
void BaseUnits(const char* fontName, int pointSize, int* baseX, int* baseY);
// Measured by the view's text engine; filled in by mfc_font.cpp.
bool MeasureFont(const char* fontName, int pointSize, int* averageWidth, int* height);
// The Japanese font that stands in for a template's font name.
const char* FontFamilyFor(const char* fontName);

// Keyboard layout: the letter or digit a key (scan code, extended flag)
// produces unshifted, 0 for other keys.
char LayoutAlnum(unsigned scan, bool extended);
void LayoutSetAlnum(unsigned scan, bool extended, char c);

void RecordIconDraw(int x, int y, HICON icon);
void RecordTrace(const std::string& text);
bool DisplayInUse();

}  // namespace pfmfc
