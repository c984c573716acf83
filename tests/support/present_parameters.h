// The presentation parameters of the game's windowed 640 x 480 device:
// X8R8G8B8 with a 16-bit depth buffer, flipped, its back buffer lockable.
#pragma once

#include <windows.h>
#include <d3d9.h>

inline void WindowedPresentParameters(D3DPRESENT_PARAMETERS* pp) {
    ZeroMemory(pp, sizeof *pp);
    pp->BackBufferWidth = 640;
    pp->BackBufferHeight = 480;
    pp->BackBufferFormat = D3DFMT_X8R8G8B8;
    pp->SwapEffect = D3DSWAPEFFECT_FLIP;
    pp->Windowed = TRUE;
    pp->EnableAutoDepthStencil = TRUE;
    pp->AutoDepthStencilFormat = D3DFMT_D16;
    pp->Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
}
