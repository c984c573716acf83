// RIFF files built as bytes for the reader tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace riff {

using Bytes = std::vector<unsigned char>;

inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
}
inline void Put16(Bytes& b, uint16_t v) {
    b.push_back((unsigned char)v);
    b.push_back((unsigned char)(v >> 8));
}

// A chunk with its pad byte when the size is odd. `size` overrides the
// stored size (to make chunks that claim more than they hold).
inline Bytes Chunk(const char* id, const Bytes& data, int64_t size = -1) {
    Bytes b(id, id + 4);
    Put32(b, size < 0 ? (uint32_t)data.size() : (uint32_t)size);
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);
    return b;
}

inline Bytes Riff(const char* form, const std::vector<Bytes>& chunks) {
    Bytes inner(form, form + 4);
    for (const Bytes& c : chunks) inner.insert(inner.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    Put32(b, (uint32_t)inner.size());
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
}

// A 'fmt ' body: the 16 bytes of the PCM record, then `extra` as given.
inline Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                 const Bytes& extra = {}) {
    Bytes b;
    uint16_t align = (uint16_t)(channels * bits / 8);
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, bits);
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
}

// 16-bit samples, the value of sample i being f(i).
template <typename F>
Bytes Samples16(size_t count, F f) {
    Bytes b;
    for (size_t i = 0; i < count; ++i) Put16(b, (uint16_t)f(i));
    return b;
}

inline Bytes Wav(uint16_t channels, uint16_t bits, const Bytes& data, uint32_t rate = 44100) {
    return Riff("WAVE", {Chunk("fmt ", Fmt(1, channels, rate, bits)), Chunk("data", data)});
}

}  // namespace riff
