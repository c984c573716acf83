// Textures from PNG, BMP, JPG and TGA files, at the size asked.
#include "d3dx9.h"
#include "win32_file.h"

#include <d3d9_internal.h>

#include <cstdio>
#include <vector>

#include "d3dx9_import.h"

// Reads the whole file into memory, has pfd3dx::ImageDecode turn it into RGBA pixels of the final
// size tw by th, and makes the texture from those; the format, pool, mip filter and palette
// arguments are unnamed and so ignored.
HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR file, UINT width, UINT height,
                                            UINT mipLevels, DWORD, D3DFORMAT, D3DPOOL, DWORD filter, DWORD,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, PALETTEENTRY*,
                                            LPDIRECT3DTEXTURE9* texture) {
    if (!device || !file || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    FILE* f = fopen(Win32HostPath(file).c_str(), "rb");  // a name from a .x file may use '\'
    if (!f) return D3DERR_NOTAVAILABLE;
    std::vector<uint8_t> bytes;
    // Reads in 64 KiB pieces until fread returns 0, which happens at end of file or on a read
    // error; an empty file reaches the decoder with zero bytes.
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    std::vector<uint8_t> pixels;
    UINT tw = 0, th = 0;
    HRESULT hr = pfd3dx::ImageDecode(bytes.data(), bytes.size(), width, height, filter, colorKey, srcInfo, &pixels,
                                     &tw, &th);
    if (FAILED(hr)) return hr;
    // Any count but 1 asks for mips, so D3DX_DEFAULT and 0 both do.
    bool mips = mipLevels != 1;
    return pfd3d::CreateTextureRgba(device, tw, th, mips, pixels.data(), texture);
}

HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 device, LPCSTR file, LPDIRECT3DTEXTURE9* texture) {
    // Asks for the default size and mip count, with no colour key and no image info.
    return D3DXCreateTextureFromFileExA(device, file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, D3DX_FILTER_BOX,
                                        0, nullptr, nullptr, texture);
}
