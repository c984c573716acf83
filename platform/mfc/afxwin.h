// The dialog application framework the tool is written against: strings,
// run-time class information, message maps, windows, dialogs, controls,
// data exchange and the application object. Windows live in the framework's
// own model (mfc_model.h) and are mirrored onto GTK 3 when a display is used.
#pragma once

#include <windows.h>

#include <string>

class CCmdTarget;
class CWnd;
class CDataExchange;

#define afx_msg
#define PASCAL

// ---- strings: bytes as given (Shift-JIS stays Shift-JIS), lengths in bytes

class CString {
public:
    CString() {}
    CString(const char* text) : m_data(text ? text : "") {}
    CString(const char* text, int length) : m_data(text ? text : "", text && length > 0 ? length : 0) {}
    CString(const CString& other) = default;
    CString& operator=(const CString& other) = default;
    CString& operator=(const char* text) { m_data = text ? text : ""; return *this; }
    CString& operator+=(const char* text) { m_data += text ? text : ""; return *this; }

    operator const char*() const { return m_data.c_str(); }
    int GetLength() const { return (int)m_data.size(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }
    int Compare(const char* text) const { return m_data.compare(text ? text : ""); }
    void Format(const char* format, ...);
    // Room for at least minLength bytes plus a terminator; ReleaseBuffer
    // cuts the string at the terminator (or at newLength).
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string m_data;
};

inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }

// ---- geometry

class CPoint : public POINT {
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int px, int py) { x = px; y = py; }
    // From a mouse message's lParam: signed client coordinates.
    explicit CPoint(LPARAM lParam) { x = (short)LOWORD(lParam); y = (short)HIWORD(lParam); }
};

class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    operator LPRECT() { return this; }
};

// ---- run-time class information

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    const CRuntimeClass* m_pBaseClass;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
#define DECLARE_DYNAMIC(class_name)                    \
public:                                                \
    static const CRuntimeClass class##class_name;      \
    virtual const CRuntimeClass* GetRuntimeClass() const;
#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                     \
    const CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class_name), \
                                                          RUNTIME_CLASS(base_class_name)};  \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

class CObject {
public:
    static const CRuntimeClass classCObject;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    virtual ~CObject() = default;

protected:
    CObject() = default;
};

// ---- message maps

// Each entry's handler unpacks wParam/lParam for one handler signature.
typedef LRESULT (*AFX_MSGHANDLER)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // window message, WM_COMMAND, or WM_REFLECT_BASE + WM_COMMAND
    UINT nCode;     // notification code for WM_COMMAND entries
    UINT nID;       // first and last control or command id for WM_COMMAND entries
    UINT nLastID;
    AFX_MSGHANDLER pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define WM_REFLECT_BASE 0xBC00

#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }  \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                          \
        typedef theClass ThisClass;                                                    \
        typedef baseClass TheBaseClass;                                                \
        static_assert(sizeof(ThisClass) >= sizeof(TheBaseClass), "derived class map"); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                \
    {0, 0, 0, 0, nullptr}};                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                  \
    }

#define PF_AFX_THIS(t) static_cast<ThisClass*>(t)

#define ON_WM_PAINT() \
    {WM_PAINT, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { PF_AFX_THIS(t)->OnPaint(); return 0; }},
#define ON_WM_QUERYDRAGICON()                                                   \
    {WM_QUERYDRAGICON, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { \
         return reinterpret_cast<LRESULT>(PF_AFX_THIS(t)->OnQueryDragIcon());   \
     }},
#define ON_WM_SYSCOMMAND()                                                     \
    {WM_SYSCOMMAND, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT { \
         PF_AFX_THIS(t)->OnSysCommand((UINT)w, l);                              \
         return 0;                                                             \
     }},
#define PF_AFX_ON_BUTTON(msg, fn)                                     \
    {msg, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT { \
         PF_AFX_THIS(t)->fn((UINT)w, CPoint(l));                      \
         return 0;                                                    \
     }},
#define ON_WM_LBUTTONDOWN() PF_AFX_ON_BUTTON(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_RBUTTONDOWN() PF_AFX_ON_BUTTON(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_MBUTTONDOWN() PF_AFX_ON_BUTTON(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_CONTROL(code, id, memberFxn)                                                        \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { \
         (PF_AFX_THIS(t)->*(memberFxn))();                                                     \
         return 0;                                                                             \
     }},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_CONTROL_REFLECT(code, memberFxn)                                                     \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { \
         (PF_AFX_THIS(t)->*(memberFxn))();                                                      \
         return 0;                                                                              \
     }},

class CCmdTarget : public CObject {
public:
    // Finds the first entry for a message (and, for commands, its code and id)
    // in this object's map chain.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;

    DECLARE_MESSAGE_MAP()
};

// ---- drawing contexts (only what painting the minimised icon needs)

class CDC : public CObject {
public:
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon);
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();

protected:
    CWnd* m_pWnd;
};

// ---- windows

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The framework object of a window: the attached one, or a wrapper the
    // framework keeps until the window is destroyed.
    static CWnd* FromHandle(HWND hWnd);
    BOOL Attach(HWND hWnd);
    HWND Detach();
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    int GetDlgCtrlID() const;
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL IsIconic() const;
    void GetClientRect(LPRECT lpRect) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    // A message box owned by this window (ownerless when it has none).
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = NULL, UINT nType = MB_OK);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void DoDataExchange(CDataExchange* pDX);
    // Hands the message being handled to the window's own default behaviour.
    LRESULT Default();

    afx_msg void OnPaint();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);

    // Creates the dialog from its template, runs it modally and returns the
    // EndDialog result (-1 when the template is missing or input runs out).
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    UINT m_nIDHelp;

protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
};

// ---- dialog data exchange

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

#define AFXAPI
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

// ---- the application

class CWinThread : public CCmdTarget {
public:
    CWnd* m_pMainWnd = nullptr;
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
};

#define ID_HELP 0xE146

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    virtual ~CWinApp();

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // Icon resource nID: the image "Icon/<nID>.png" of the run folder.
    HICON LoadIcon(UINT nIDResource) const;
    afx_msg void OnHelp();

    LPCSTR m_pszAppName;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Debug output: formatted and kept by the framework (written to stderr when
// a display is in use).
void AfxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define TRACE AfxTrace

// ---- dialog templates as data

struct AFX_DLGITEMTEMPLATE {
    const char* className;  // "EDIT", "STATIC" or "BUTTON"
    const char* text;
    int id;
    short x, y, cx, cy;     // dialog units
    DWORD style;
    DWORD exStyle;
};

struct AFX_DLGTEMPLATE {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short cx, cy;           // dialog units
    const char* caption;
    const char* fontName;
    WORD pointSize;
    const AFX_DLGITEMTEMPLATE* items;
    int itemCount;
};

// Makes a template findable by its id; a resource file defines one static
// AfxDialogResource per template.
void AfxRegisterDialogTemplate(const AFX_DLGTEMPLATE* pTemplate);
const AFX_DLGTEMPLATE* AfxFindDialogTemplate(UINT nID);
struct AfxDialogResource {
    explicit AfxDialogResource(const AFX_DLGTEMPLATE* pTemplate) { AfxRegisterDialogTemplate(pTemplate); }
};
