// Image files of any content through the texture decoder, at the sizes the
// game asks for (its own size, a crop or pad, a resample) and with a colour
// key: every texel written lies inside the size returned.
#include <vector>

#include "d3dx9_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the size and filter asked for; the rest is the file.
    const uint8_t pick = data[0];
    static const UINT kSizes[] = {D3DX_DEFAULT, 1, 64, 256, 640};
    UINT width = kSizes[pick % 5], height = kSizes[(pick / 5) % 5];
    DWORD filter = (pick & 0x80) ? D3DX_FILTER_NONE : D3DX_FILTER_TRIANGLE;
    D3DCOLOR key = (pick & 0x40) ? D3DCOLOR_ARGB(255, 0, 0, 0) : 0;
    std::vector<uint8_t> pixels;
    UINT w = 0, h = 0;
    D3DXIMAGE_INFO info;
    if (FAILED(pfd3dx::ImageDecode(data + 1, size - 1, width, height, filter, key, &info, &pixels, &w, &h))) return 0;
    if (w == 0 || h == 0 || pixels.size() != (size_t)w * h * 4) __builtin_trap();
    if (width != D3DX_DEFAULT && (w != width || h != (height == D3DX_DEFAULT ? info.Height : height))) __builtin_trap();
    volatile uint8_t sum = 0;
    for (uint8_t b : pixels) sum = sum + b;
    return 0;
}
