// WAV files of any content through the reader: open, read in pieces, rewind
// and read again. A format block and every read stay within their memory.
#include <cstring>
#include <vector>

#include "fuzz_files.h"
#include "wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input("t.wav", data, size);
    CWaveReader wave;
    // A file without samples fails after its format was read; the reader
    // then still holds both, and its destructor frees them.
    if (FAILED(wave.Open("t.wav"))) return 0;
    // The block holds cbSize extra bytes behind it: touch them all.
    volatile BYTE sum = 0;
    const BYTE* block = reinterpret_cast<const BYTE*>(wave.m_pwfx);
    for (size_t i = 0; i < sizeof(WAVEFORMATEX) + wave.m_pwfx->cbSize; ++i) sum = sum + block[i];
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<BYTE> buffer(777);
        UINT total = 0, read = 0;
        // Bounded: the data chunk cannot hold more than the file.
        while (total <= size && SUCCEEDED(wave.Read((UINT)buffer.size(), buffer.data(), &read)) && read)
            total += read;
        if (read > buffer.size()) __builtin_trap();
        if (FAILED(wave.Reset())) break;
    }
    return 0;
}
