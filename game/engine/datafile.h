// Shared pieces of the small data files: little-endian items and saving a
// file whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the bytes to a temporary file beside `path`, flushes it to the
// disk and renames it over `path` (write-through), so a failed, interrupted
// or power-cut save leaves the old file or the new one whole.
// False when any step fails (the temporary is then removed).
bool DataFileSave(const char* path, const void* bytes, size_t size);

inline int32_t DataGetInt32(const unsigned char* p) {
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) |
                     ((uint32_t)p[3] << 24));
}
inline int16_t DataGetInt16(const unsigned char* p) {
    return (int16_t)(uint16_t)((unsigned)p[0] | ((unsigned)p[1] << 8));
}
float DataGetFloat(const unsigned char* p);
inline void DataPutInt32(unsigned char* p, int32_t v) {
    uint32_t u = (uint32_t)v;
    p[0] = (unsigned char)u;
    p[1] = (unsigned char)(u >> 8);
    p[2] = (unsigned char)(u >> 16);
    p[3] = (unsigned char)(u >> 24);
}
inline void DataPutInt16(unsigned char* p, int16_t v) {
    uint16_t u = (uint16_t)v;
    p[0] = (unsigned char)u;
    p[1] = (unsigned char)(u >> 8);
}
void DataPutFloat(unsigned char* p, float v);

// The debug trace: formatted with bounds into 256 bytes.
void DataTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
