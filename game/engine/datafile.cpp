/*
 * Holds the out-of-line pieces of the data-file helpers. Floats are stored as their bit pattern
 * through the little-endian 32-bit integer routines. It also has the replace-whole save and the
 * bounded debug trace.
 */
#include "datafile.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// memcpy moves the bits unchanged, so 1.0f round-trips exactly through DataPutFloat and
// DataGetFloat.
float DataGetFloat(const unsigned char* p) {
    uint32_t u = (uint32_t)DataGetInt32(p);
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}

void DataPutFloat(unsigned char* p, float v) {
    uint32_t u;
    memcpy(&u, &v, sizeof u);
    DataPutInt32(p, (int32_t)u);
}

bool DataFileSave(const char* path, const void* bytes, size_t size) {
    std::string temp = std::string(path) + ".tmp";
    FILE* file = fopen(temp.c_str(), "wb");
    if (!file) return false;
    bool ok = fwrite(bytes, 1, size, file) == size;
    // On the disk before the rename, or a power loss could leave an empty
    // file under the old name.
    ok = fflush(file) == 0 && ok;
    // _commit pushes the system's buffers to the disk. It is skipped once an earlier step has
    // failed.
    ok = ok && _commit(_fileno(file)) == 0;
    ok = fclose(file) == 0 && ok;
    if (ok) ok = MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!ok) remove(temp.c_str());
    return ok;
}

void DataTrace(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // A longer message is cut at 255 characters plus the terminator.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OutputDebugStringA(text);
}
