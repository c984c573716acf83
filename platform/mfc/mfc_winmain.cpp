// The program entry of a framework application: the application object's
// start-up, then its own end. A display is required.
#include "mfc_model.h"

#include <cstdio>

namespace pfmfc {
bool DisplayStart();
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    if (!pfmfc::DisplayStart()) {
        fputs("cannot open the display\n", stderr);
        return 1;
    }
    if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
