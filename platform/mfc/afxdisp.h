// Control containment: a no-op here, dialogs hold only built-in controls.
#pragma once

#include "afxwin.h"

void AfxEnableControlContainer();
