// The Win32 surface the game and the tool are written against, on SDL2.
#pragma once

#include "win32_types.h"
#include "win32_api.h"     // windows, messages, message boxes, cursor, keys, debug output
#include "win32_crt.h"     // the C runtime's 15-bit rand
#include "win32_dialog.h"  // dialog-item text, key names: what the tool needs
#include "win32_file.h"    // file names with '\', saves that reach the disk
