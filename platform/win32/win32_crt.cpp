#include "win32_crt.h"

#include <cstdint>

namespace {
uint32_t g_randState = 1;  // as if seeded with 1, like the C runtime at start
}

int Win32Rand() {
    g_randState = g_randState * 214013u + 2531011u;
    return (int)((g_randState >> 16) & 0x7fff);
}

void Win32Srand(unsigned int seed) { g_randState = seed; }
