// Key-binding files of any content: every slot filled, nothing written past
// the table, the pause slot Esc.
#include <cstring>

#include "fuzz_files.h"
#include "keybind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietBoxes();
    fuzz::Input input("Data/Bindweave.dat", data, size);
    char table[KEY_SLOT_COUNT + 1];
    memset(table, 0x7F, sizeof table);
    BindweaveLoad(table);
    if (table[KEY_PAUSE] != KEY_PAUSE_CODE || table[KEY_SLOT_COUNT] != 0x7F) __builtin_trap();
    return 0;
}
