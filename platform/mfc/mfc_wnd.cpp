// Framework objects over the window model: run-time classes, message-map
// dispatch with reflection, windows, dialogs, controls and data exchange.
#include "mfc_model.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

using pfmfc::FromHwnd;
using pfmfc::Window;

// ---- strings

void CString::Format(const char* format, ...) {
    // The first pass only measures, on a copy, because vsnprintf consumes a va_list. For example,
    // "%d" with 42 gives n = 2, a 3-byte buffer, then "42" after the resize drops the terminator.
    // A formatting error leaves an empty string.
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) n = 0;
    std::string out((size_t)n + 1, '\0');
    vsnprintf(&out[0], out.size(), format, args);
    va_end(args);
    out.resize((size_t)n);
    m_data = out;
}

char* CString::GetBuffer(int minLength) {
    // Grows to at least minLength plus one terminator byte and never shrinks, so existing text is
    // kept. For example, "abc" with minLength 10 gives 11 bytes.
    size_t n = std::max(m_data.size(), (size_t)std::max(minLength, 0));
    m_data.resize(n + 1, '\0');
    return &m_data[0];
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means measure to the first terminator written into the buffer. Otherwise
    // the length is clamped to the buffer's size.
    size_t n = newLength < 0 ? strlen(m_data.c_str()) : std::min((size_t)newLength, m_data.size());
    m_data.resize(n);
}

// ---- run-time classes

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The chain starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return TRUE;
    return FALSE;
}

const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), nullptr};
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

// ---- message maps

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches this class's map, then each base map in turn, and returns the first match, so a derived
// class's entry shadows its base's. Command entries must match the code and an id range. Reflected
// entries match the code only. Others match the message alone. Each entry list ends at a null
// handler.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
    bool command = message == WM_COMMAND;
    bool reflected = message == WM_REFLECT_BASE + WM_COMMAND;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != message) continue;
            if (command && (e->nCode != code || id < e->nID || id > e->nLastID)) continue;
            if (reflected && e->nCode != code) continue;
            return e;
        }
    }
    return nullptr;
}

// ---- windows

IMPLEMENT_DYNAMIC(CWnd, CObject)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// These are the messages being dispatched, innermost last, so Default() can re-issue the message
// its handler is running for.
std::vector<CurrentMessage>& Current() {
    static std::vector<CurrentMessage> stack;
    return stack;
}

Window* Self(const CWnd* w) { return FromHwnd(w->m_hWnd); }

}  // namespace

CWnd::~CWnd() {
    // The link is cleared only if this object is the one attached. A wrapper object never clears
    // it.
    if (Window* w = Self(this)) {
        if (w->cwnd == this) w->cwnd = nullptr;
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    Window* w = FromHwnd(hWnd);
    if (!w) return nullptr;
    // An attached object is preferred. Otherwise one wrapper is made per window and reused, so
    // repeated calls return the same pointer.
    if (w->cwnd) return w->cwnd;
    if (!w->wrapper) {
        w->wrapper = new CWnd;
        w->wrapper->m_hWnd = hWnd;
    }
    return w->wrapper;
}

BOOL CWnd::Attach(HWND hWnd) {
    Window* w = FromHwnd(hWnd);
    // Fails for a dead handle or when this object already holds one.
    if (!w || m_hWnd) return FALSE;
    w->cwnd = this;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (Window* w = Self(this))
        if (w->cwnd == this) w->cwnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    // Fails when the parent has no control with nID.
    return Attach(::GetDlgItem(pParent->m_hWnd, (int)nID));
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

CWnd* CWnd::GetParent() const {
    Window* w = Self(this);
    return w && w->parent ? FromHandle(pfmfc::ToHwnd(w->parent)) : nullptr;
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
    return (int)::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    Window* c = FromHwnd(::GetDlgItem(m_hWnd, nID));
    rString = c ? c->text.c_str() : "";
    return rString.GetLength();
}
void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
    Window* w = Self(this);
    rString = w ? w->text.c_str() : "";
}
int CWnd::GetWindowTextLength() const {
    Window* w = Self(this);
    return w ? (int)strlen(w->text.c_str()) : 0;
}
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
CWnd* CWnd::SetFocus() {
    Window* w = Self(this);
    return w ? FromHandle(pfmfc::ToHwnd(pfmfc::SetFocusTo(w))) : nullptr;
}
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::GetClientRect(LPRECT lpRect) const {
    Window* w = Self(this);
    *lpRect = {0, 0, 0, 0};
    if (w) *lpRect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    Window* w = Self(this);
    if (!w) return nullptr;
    // The reference picks the big or small slot, so the old icon is returned and the view is told
    // of the new one.
    HICON& slot = bBigIcon ? w->bigIcon : w->smallIcon;
    HICON old = slot;
    slot = hIcon;
    if (const pfmfc::View* v = pfmfc::GetView())
        if (v->iconChanged) v->iconChanged(w);
    return old;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    Window* w = Self(this);
    return w ? (bBigIcon ? w->bigIcon : w->smallIcon) : nullptr;
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
    // A null caption falls back to the application's name, or to an empty string.
    if (!lpszCaption) lpszCaption = AfxGetApp() && AfxGetApp()->m_pszAppName ? AfxGetApp()->m_pszAppName : "";
    return pfmfc::ShowMessageBox(Self(this), lpszText, lpszCaption, nType);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return pfmfc::Send(Self(this), message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Self(this);
    if (!w) return FALSE;
    pfmfc::Post(w, message, wParam, lParam);
    return TRUE;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    // This returns TRUE in every case, so OnOK always goes on to EndDialog.
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The push comes before dispatch and the pop after, so a handler calling Default() sees this
    // message, even when dispatch nests.
    Current().push_back({message, wParam, lParam});
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    Current().pop_back();
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // WM_COMMAND goes through OnCommand, which handles reflection and id ranges. A handled command
    // yields 0.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
    if (!e) return FALSE;
    *pResult = e->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    // A control's own map gets the first say on its notifications.
    if (Window* child = FromHwnd(reinterpret_cast<HWND>(lParam))) {
        LRESULT r = 0;
        if (child->cwnd && child->cwnd != this && child->cwnd->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
            return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, code, id);
    if (!e) return FALSE;
    e->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_COMMAND) return FALSE;
    // Reflected entries are matched by notification code alone, since the control already knows
    // its own id.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    if (!e) return FALSE;
    *pResult = e->pfn(this, wParam, lParam);
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Self(this);
    return w ? pfmfc::DefProc(w, message, wParam, lParam) : 0;
}

LRESULT CWnd::Default() {
    // Outside any WindowProc there is no message to default, so this returns 0.
    if (Current().empty()) return 0;
    CurrentMessage m = Current().back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::OnPaint() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }

// ---- dialogs

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    // Refuses when no template exists or this object already owns a window, returning -1.
    const AFX_DLGTEMPLATE* t = AfxFindDialogTemplate(m_nIDTemplate);
    if (!t || m_hWnd) return -1;
    Window* dlg = pfmfc::CreateDialogWindows(this, t);
    // Set-up runs before the dialog is shown; TRUE asks for the focus on the
    // first tab stop.
    if (OnInitDialog() && !dlg->ended) pfmfc::SetFocusTo(pfmfc::FirstTabStop(dlg));
    int result = dlg->ended ? dlg->result : pfmfc::RunModal(dlg);
    CWinApp* app = AfxGetApp();
    // The main-window pointer is cleared before the windows are destroyed, so it never points at a
    // closed dialog.
    if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    pfmfc::DestroyDialogWindows(dlg);
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) {
    if (Window* w = Self(this)) pfmfc::EndModal(w, nResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    Window* w = Self(this);
    // Only messages aimed at this dialog or one of its controls get the dialog's Tab, Enter and
    // Esc handling.
    if (!w || pfmfc::TopOf(FromHwnd(pMsg->hwnd)) != w) return FALSE;
    return pfmfc::DialogKeyMessage(w, pMsg);
}

// ---- controls

IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    Window* w = Self(this);
    if (!w) return FALSE;
    pfmfc::SetReadOnly(w, bReadOnly != FALSE);
    return TRUE;
}

// ---- data exchange

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // The control is attached only on the first exchange. Later exchanges find m_hWnd set and skip
    // it.
    if (!rControl.m_hWnd) rControl.SubclassDlgItem((UINT)nIDC, pDX->m_pDlgWnd);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    Window* c = FromHwnd(h);
    if (!c) return;
    // Saving copies the control's text up to its first terminator into value. Loading writes value
    // into the control through SetText, so the view is updated.
    if (pDX->m_bSaveAndValidate) value = c->text.c_str();
    else ::SetWindowTextA(h, value);
}

// ---- painting

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    pfmfc::RecordIconDraw(x, y, hIcon);
    // The draw is recorded even for a null icon, but then FALSE is returned.
    return hIcon != nullptr;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd) {
    // Stands for the window's paint surface; the view does the real drawing.
    m_hDC = reinterpret_cast<HDC>(pWnd->m_hWnd);
}

CPaintDC::~CPaintDC() {}
