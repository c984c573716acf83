/*
 * Loads the key table from the binding file, a sequence of length-prefixed names in
 * KEY_RECORD_TABLE order. Each name maps to a virtual-key code through KEY_NAME_TABLE, or else to
 * its first byte. A missing file gives the default table, which is then written out, and on both
 * paths the pause slot is set to Esc. The table is traced to the debugger after a load or a
 * successful default save.
 */
#include "keybind.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "datafile.h"

char g_KeyTable[KEY_SLOT_COUNT];

namespace {

const char kKeyFile[] = "Data/Bindweave.dat";

// "Q" is not in the table and gives 'Q'. An empty name, from a zero-length record, gives its
// terminator, 0.
char KeyCode(const char* name) {
    for (const KEY_NAME& k : KEY_NAME_TABLE)
        if (strcmp(name, k.name) == 0) return k.code;
    return name[0];
}

void TraceTable(const char* keyTable) {
    for (int i = 0; i < KEY_SLOT_COUNT; ++i)
        DataTrace("%c::%x\n", keyTable[i], (unsigned)(unsigned char)keyTable[i]);
}

}  // namespace

bool BindweaveKeyLoad(FILE* file, char* slot) {
    unsigned char length[4];
    // The length is four little-endian bytes. A negative value or one of 20 or more rejects the
    // record before anything is read into the 20-byte name buffer.
    if (fread(length, 1, 4, file) != 4) return false;
    int32_t n = DataGetInt32(length);
    if (n < 0 || n > KEY_NAME_MAX) return false;
    char name[KEY_NAME_MAX + 1];
    if (fread(name, 1, (size_t)n, file) != (size_t)n) return false;
    name[n] = '\0';
    *slot = KeyCode(name);
    return true;
}

void BindweaveLoad(char* keyTable) {
    FILE* file = fopen(kKeyFile, "rb");
    if (file) {
        // A bad record and those after it keep their defaults: its length
        // gives no trustworthy place for the next one.
        int k = 0;
        while (k < KEY_RECORD_COUNT && BindweaveKeyLoad(file, &keyTable[KEY_RECORD_TABLE[k].slot])) ++k;
        for (; k < KEY_RECORD_COUNT; ++k) keyTable[KEY_RECORD_TABLE[k].slot] = KEY_RECORD_TABLE[k].code;
        // No record fills slot KEY_PAUSE, so it is set here.
        keyTable[KEY_PAUSE] = KEY_PAUSE_CODE;
        fclose(file);
        TraceTable(keyTable);
        return;
    }
    MessageBoxA(NULL,
                "キーファイルデータが見つかりません。\nデフォルトキー設定で新規作成します。\n"
                "Bindweaveファイルで設定する事を推奨します。",
                "確認", MB_ICONINFORMATION);
    for (const KEY_RECORD& r : KEY_RECORD_TABLE) keyTable[r.slot] = r.code;
    keyTable[KEY_PAUSE] = KEY_PAUSE_CODE;
    BindweaveDefaultSave(keyTable);
}

void BindweaveDefaultSave(const char* keyTable) {
    std::string bytes;
    // Each record is the name's byte length as four little-endian bytes, then the name without a
    // terminator, the form BindweaveKeyLoad reads. "SPACE" becomes 05 00 00 00 followed by its
    // five bytes.
    for (const KEY_RECORD& r : KEY_RECORD_TABLE) {
        unsigned char length[4];
        DataPutInt32(length, (int32_t)strlen(r.name));
        bytes.append(reinterpret_cast<const char*>(length), 4);
        bytes.append(r.name);
    }
    // On failure the trace is skipped, but the in-memory table already holds the defaults.
    if (!DataFileSave(kKeyFile, bytes.data(), bytes.size())) {
        MessageBoxA(NULL, "キーファイルデータ書き込みに失敗しました。", "ERROR", MB_ICONERROR);
        return;
    }
    TraceTable(keyTable);
}
