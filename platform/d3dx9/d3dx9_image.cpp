// Image files decoded with stb_image into RGBA texels at the size asked.
#include "d3dx9_import.h"

#include <cstring>

#include <stb_image.h>

namespace {

// Bilinear resampling for the filtered loads (the mesh textures, which keep
// their own size unless a size is asked for).
std::vector<uint8_t> Resample(const uint8_t* src, int sw, int sh, UINT dw, UINT dh) {
    std::vector<uint8_t> out((size_t)dw * dh * 4);
    for (UINT y = 0; y < dh; ++y) {
        float fy = (y + 0.5f) * sh / dh - 0.5f;
        int y0 = fy < 0 ? 0 : (int)fy;
        int y1 = y0 + 1 < sh ? y0 + 1 : sh - 1;
        float ty = fy < 0 ? 0.0f : fy - y0;
        for (UINT x = 0; x < dw; ++x) {
            float fx = (x + 0.5f) * sw / dw - 0.5f;
            int x0 = fx < 0 ? 0 : (int)fx;
            int x1 = x0 + 1 < sw ? x0 + 1 : sw - 1;
            float tx = fx < 0 ? 0.0f : fx - x0;
            for (int c = 0; c < 4; ++c) {
                float a = src[((size_t)y0 * sw + x0) * 4 + c], b = src[((size_t)y0 * sw + x1) * 4 + c];
                float d = src[((size_t)y1 * sw + x0) * 4 + c], e = src[((size_t)y1 * sw + x1) * 4 + c];
                float top = a + (b - a) * tx, bottom = d + (e - d) * tx;
                out[((size_t)y * dw + x) * 4 + c] = (uint8_t)(top + (bottom - top) * ty + 0.5f);
            }
        }
    }
    return out;
}

bool HasAlphaChannel(const stbi_uc* header, size_t length) {
    // PNG and TGA keep their alpha; BMP and JPG load as X8R8G8B8, opaque.
    if (length >= 8 && header[0] == 0x89 && header[1] == 'P' && header[2] == 'N' && header[3] == 'G') return true;
    if (length >= 2 && header[0] == 'B' && header[1] == 'M') return false;
    if (length >= 2 && header[0] == 0xFF && header[1] == 0xD8) return false;
    return true;
}

D3DXIMAGE_FILEFORMAT FileFormat(const stbi_uc* header, size_t length) {
    if (length >= 4 && header[0] == 0x89 && header[1] == 'P') return D3DXIFF_PNG;
    if (length >= 2 && header[0] == 'B' && header[1] == 'M') return D3DXIFF_BMP;
    if (length >= 2 && header[0] == 0xFF && header[1] == 0xD8) return D3DXIFF_JPG;
    return D3DXIFF_TGA;
}

// Every chunk of a PNG file up to its end chunk lies inside the file. (The
// decoder takes memory for a data chunk's declared length before it finds
// the file too short for it: a 100-byte file could ask for 2 GB.)
bool PngChunksFit(const stbi_uc* bytes, size_t length) {
    size_t at = 8;
    if (length < at) return false;
    while (length - at >= 8) {
        uint32_t size = (uint32_t)bytes[at] << 24 | (uint32_t)bytes[at + 1] << 16 | (uint32_t)bytes[at + 2] << 8 |
                        bytes[at + 3];
        if (memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
        if (size > length - at - 8 || length - at - 8 - size < 4) return false;
        at += 12 + (size_t)size;
    }
    return false;
}

// Every Huffman table of a JPEG file defines at most 256 codes. (The
// decoder builds a table into arrays of 256 without counting: a damaged
// table would write past them.) The segments are walked as the decoder
// reads them, bytes past the end reading as 0 as they do there, and the
// coded data after a scan header skipped to its next marker.
bool JpegTablesFit(const stbi_uc* bytes, size_t length) {
    auto at = [&](size_t i) -> unsigned { return i < length ? bytes[i] : 0; };
    // The decoder takes a file for a JPEG when it starts with 0xFF, any more
    // 0xFF, then the start-of-image marker.
    size_t i = 0;
    if (at(i) != 0xFF) return true;
    while (at(i) == 0xFF) ++i;
    if (at(i) != 0xD8) return true;
    ++i;
    while (i + 4 <= length) {
        if (bytes[i] != 0xFF) {
            ++i;
            continue;
        }
        unsigned marker = bytes[i + 1];
        if (marker == 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            ++i;
            continue;
        }
        if (marker == 0xD9) return true;
        size_t segment = at(i + 2) << 8 | at(i + 3);
        if (marker == 0xC4) {
            long left = (long)segment - 2;
            size_t p = i + 4;
            while (left > 0) {
                unsigned codes = 0;
                for (int k = 1; k <= 16; ++k) codes += at(p + k);
                if (codes > 256) return false;
                p += 17 + codes;
                left -= 17 + (long)codes;
            }
        }
        if (segment < 2) return true;  // the decoder stops here
        i += 2 + segment;
    }
    return true;
}

}  // namespace

namespace pfd3dx {

constexpr uint64_t kMostTexelsPerByte = 8 * 1032;

HRESULT ImageDecode(const uint8_t* bytes, size_t length, UINT width, UINT height, DWORD filter, D3DCOLOR colorKey,
                    D3DXIMAGE_INFO* info, std::vector<uint8_t>* pixels, UINT* outWidth, UINT* outHeight) {
    pixels->clear();
    if (!bytes || length == 0 || length > 0x7fffffff) return D3DERR_INVALIDCALL;
    int w = 0, h = 0, channels = 0;
    // What the decoder would misread is refused before it reads anything,
    // and the header's size is checked before any texel memory is taken for it.
    if (FileFormat(bytes, length) == D3DXIFF_PNG && !PngChunksFit(bytes, length)) return D3DERR_INVALIDCALL;
    if (!JpegTablesFit(bytes, length)) return D3DERR_INVALIDCALL;
    if (!stbi_info_from_memory(bytes, (int)length, &w, &h, &channels) || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return D3DERR_INVALIDCALL;
    // No file of these formats holds more texels a byte than a 1-bit PNG at
    // deflate's best (8 x 1032): a header claiming more is damaged, and would
    // otherwise cost a full-size decode of nothing.
    if ((uint64_t)w * (uint64_t)h > (uint64_t)length * kMostTexelsPerByte) return D3DERR_INVALIDCALL;
    stbi_uc* image = stbi_load_from_memory(bytes, (int)length, &w, &h, &channels, 4);
    if (!image) return D3DERR_INVALIDCALL;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        stbi_image_free(image);
        return D3DERR_INVALIDCALL;
    }
    if (!HasAlphaChannel(bytes, length))
        for (size_t i = 0; i < (size_t)w * h; ++i) image[i * 4 + 3] = 255;
    if (colorKey != 0) {
        // Texels of the key colour become transparent black.
        for (size_t i = 0; i < (size_t)w * h; ++i) {
            stbi_uc* p = image + i * 4;
            D3DCOLOR c = D3DCOLOR_ARGB(p[3], p[0], p[1], p[2]);
            if (c == colorKey) p[0] = p[1] = p[2] = p[3] = 0;
        }
    }
    if (info) {
        info->Width = (UINT)w;
        info->Height = (UINT)h;
        info->Depth = 1;
        info->MipLevels = 1;
        info->Format = HasAlphaChannel(bytes, length) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        info->ResourceType = D3DRTYPE_TEXTURE;
        info->ImageFileFormat = FileFormat(bytes, length);
    }
    UINT tw = (width == 0 || width == D3DX_DEFAULT || width == D3DX_DEFAULT_NONPOW2 || width == D3DX_FROM_FILE)
                  ? (UINT)w : width;
    UINT th = (height == 0 || height == D3DX_DEFAULT || height == D3DX_DEFAULT_NONPOW2 || height == D3DX_FROM_FILE)
                  ? (UINT)h : height;
    if (tw > 8192 || th > 8192) {
        stbi_image_free(image);
        return D3DERR_INVALIDCALL;
    }
    if (tw == (UINT)w && th == (UINT)h) {
        pixels->assign(image, image + (size_t)w * h * 4);
    } else if ((filter & 0xff) == D3DX_FILTER_NONE) {
        // Copied 1:1 into the top-left corner: cropped, or padded with
        // transparent black, never scaled.
        pixels->assign((size_t)tw * th * 4, 0);
        UINT cw = tw < (UINT)w ? tw : (UINT)w, ch = th < (UINT)h ? th : (UINT)h;
        for (UINT y = 0; y < ch; ++y) memcpy(&(*pixels)[(size_t)y * tw * 4], image + (size_t)y * w * 4, (size_t)cw * 4);
    } else {
        *pixels = Resample(image, w, h, tw, th);
    }
    stbi_image_free(image);
    *outWidth = tw;
    *outHeight = th;
    return D3D_OK;
}

}  // namespace pfd3dx
