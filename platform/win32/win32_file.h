// Files by name as Windows treats them: '\' separates folders, and a save
// can be made to reach the disk (_commit, MoveFileExA with write-through).
#pragma once

#include <cstdio>
#include <string>

#include "win32_types.h"

// The name the host opens for a Windows file name: '\' becomes '/', except
// a second byte of a Shift-JIS character (which may be 0x5C).
std::string Win32HostPath(const char* name);

// The C runtime's flush of an open file to the disk; 0 or -1.
int _commit(int fd);
#define _fileno(stream) fileno(stream)

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008
// Renames a file; without MOVEFILE_REPLACE_EXISTING an existing target is
// refused. With MOVEFILE_WRITE_THROUGH it returns only once the folder
// entry is on the disk.
BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);
