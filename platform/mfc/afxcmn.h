// Common controls: only their registration, which the tool asks for at start.
#pragma once

#include "afxwin.h"

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;

#define ICC_WIN95_CLASSES 0x000000FF

// Succeeds when the record has its expected size; the controls the dialogs
// use are always available.
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
