// The C runtime's rand as the game expects it: 0..32767 from the classic
// 15-bit linear congruential sequence (glibc's rand goes to 2^31-1, which
// would change every "rand() % n" the game makes).
#pragma once

#include <cstdlib>

int Win32Rand();
void Win32Srand(unsigned int seed);

namespace std {
using ::Win32Rand;
using ::Win32Srand;
}  // namespace std

#undef RAND_MAX
#define RAND_MAX 32767
#define rand() Win32Rand()
#define srand(seed) Win32Srand(seed)
