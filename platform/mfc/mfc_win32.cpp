// The Win32 window calls of dialogs, answered from the framework's model.
#include "mfc_model.h"

#include <cstring>

using pfmfc::FromHwnd;
using pfmfc::Window;

namespace {

// Copies the text up to its first terminator, cut to max - 1 bytes, and always terminates the
// buffer. It returns the number of bytes copied. For example, "ABCDE" with max 4 gives "ABC" and
// returns 3. A null buffer or a max of zero or less writes nothing and returns 0.
int CopyText(const std::string& text, LPSTR out, int max) {
    if (!out || max <= 0) return 0;
    // The text up to its first terminator, cut to the buffer.
    int n = (int)strlen(text.c_str());
    if (n > max - 1) n = max - 1;
    memcpy(out, text.data(), (size_t)n);
    out[n] = '\0';
    return n;
}

}  // namespace

// Only the dialog's direct children are searched. If two controls share an id, the first in child
// order wins. An unknown handle or id gives null.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    Window* dlg = FromHwnd(hDlg);
    if (!dlg) return nullptr;
    for (Window* c : dlg->children)
        if (c->id == nIDDlgItem) return pfmfc::ToHwnd(c);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
    Window* w = FromHwnd(hWnd);
    // A dialog has no parent, so it reports 0 like an unknown handle.
    return w && w->parent ? w->id : 0;
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    Window* w = FromHwnd(hWnd);
    if (!w) return FALSE;
    pfmfc::SetText(w, lpString ? lpString : "");
    return TRUE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    Window* w = FromHwnd(hWnd);
    if (!w) {
        // Even for an unknown handle, a usable buffer is emptied, so callers never read stale
        // bytes.
        if (lpString && nMaxCount > 0) lpString[0] = '\0';
        return 0;
    }
    return CopyText(w->text, lpString, nMaxCount);
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
    return SetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString);
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
    return (UINT)GetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString, cchMax);
}

// Returns nonzero when the window was disabled before.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    Window* w = FromHwnd(hWnd);
    if (!w) return FALSE;
    BOOL wasDisabled = !w->enabled;
    pfmfc::SetEnabled(w, bEnable != FALSE);
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    Window* w = FromHwnd(hWnd);
    return w && w->enabled;
}

HWND WINAPI GetFocus() {
    // Focus is read from the dialog running modally, not from hWnd's dialog. With no modal dialog,
    // or none focused, the result is null.
    Window* dlg = pfmfc::OpenDialog();
    return dlg ? pfmfc::ToHwnd(dlg->focus) : nullptr;
}

BOOL WINAPI IsIconic(HWND hWnd) {
    // TopOf lets a control report its dialog's minimized state.
    Window* w = pfmfc::TopOf(FromHwnd(hWnd));
    return w && w->iconic;
}
