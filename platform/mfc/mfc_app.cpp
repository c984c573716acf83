// The application object, templates by id, icons, traces and the common
// controls' registration.
#include "mfc_model.h"

#include "afxcmn.h"
#include "afxdisp.h"
#include "charset.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>

namespace {

CWinApp*& TheApp() {
    static CWinApp* app = nullptr;
    return app;
}

std::map<UINT, const AFX_DLGTEMPLATE*>& Templates() {
    static std::map<UINT, const AFX_DLGTEMPLATE*> templates;
    return templates;
}

// An icon resource: the image file it was loaded from and the view's image.
struct IconRecord {
    std::string path;
    HICON viewIcon;
};

}  // namespace

BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return 0; }
int CWinThread::Run() { return ExitInstance(); }

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName) { TheApp() = this; }

CWinApp::~CWinApp() {
    if (TheApp() == this) TheApp() = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
void CWinApp::OnHelp() {}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    std::string path = "Icon/" + std::to_string(nIDResource) + ".png";
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const pfmfc::View* view = pfmfc::GetView();
    if (view && view->loadIcon) return view->loadIcon(path.c_str());
    // Without a display the icon is only a handle; it is never drawn.
    static std::map<std::string, IconRecord> loaded;
    IconRecord& r = loaded[path];
    r.path = path;
    return reinterpret_cast<HICON>(&r);
}

CWinApp* AfxGetApp() { return TheApp(); }
CWnd* AfxGetMainWnd() { return TheApp() ? TheApp()->m_pMainWnd : nullptr; }

void AfxTrace(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    pfmfc::RecordTrace(buffer);
    if (pfmfc::DisplayInUse()) fputs(Cp932ToUtf8(buffer).c_str(), stderr);
}

void AfxRegisterDialogTemplate(const AFX_DLGTEMPLATE* pTemplate) { Templates()[pTemplate->id] = pTemplate; }

const AFX_DLGTEMPLATE* AfxFindDialogTemplate(UINT nID) {
    auto it = Templates().find(nID);
    return it == Templates().end() ? nullptr : it->second;
}

void AfxEnableControlContainer() {}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    return picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX);
}

// Icon metrics for painting a minimised dialog. The game's Win32 surface
// has the full answer (screen sizes); this one stands in when it is not
// linked.
__attribute__((weak)) int GetSystemMetrics(int index) {
    return index == SM_CXICON || index == SM_CYICON ? 32 : 0;
}

namespace pfmfc {

void BaseUnits(const char* fontName, int pointSize, int* baseX, int* baseY) {
    static std::map<std::pair<std::string, int>, std::pair<int, int>> cache;
    auto key = std::make_pair(std::string(fontName ? fontName : ""), pointSize);
    auto it = cache.find(key);
    if (it == cache.end()) {
        int width = 0, height = 0;
        std::pair<int, int> units(6, 12);  // a 9-point UI font at 96 dpi
        if (MeasureFont(fontName, pointSize, &width, &height) && width > 0 && height > 0)
            units = std::make_pair((width / 26 + 1) / 2, height);
        it = cache.emplace(key, units).first;
    }
    *baseX = it->second.first;
    *baseY = it->second.second;
}

}  // namespace pfmfc
