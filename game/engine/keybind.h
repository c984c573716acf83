// The key-binding file "Data/Bindweave.dat" and the game's key table.
#pragma once

#include <cstdio>

#include "keynames.h"

extern char g_KeyTable[KEY_SLOT_COUNT];

// Fills every slot of keyTable from the file, or with the defaults (written
// back) when the file is missing. KEY_PAUSE is always Esc.
void BindweaveLoad(char* keyTable);
// Reads one record at the file's position into *slot. False, with *slot
// untouched, when the record is cut short or its length is outside 0..19.
bool BindweaveKeyLoad(FILE* file, char* slot);
// Writes the default file; the table only feeds the debug trace.
void BindweaveDefaultSave(const char* keyTable);
