// The game's device globals brought up on a window of the caller's, as
// WinMain sets them in a window, for tests and benchmarks that drive the
// game's own drawing: the presentation parameters and the fixed states it
// sets once after creating the device.
#pragma once

#include <windows.h>
#include <d3d9.h>

#include "app.h"
#include "present_parameters.h"

inline LRESULT CALLBACK GameDeviceWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A window of its own class with a 640 x 480 client area; the class is
// registered at the first call.
inline HWND CreateGameDeviceWindow(const char* className, const char* caption) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = GameDeviceWindowProc;
    wc.lpszClassName = className;
    RegisterClassExA(&wc);  // fails harmlessly once registered
    return CreateWindowExA(0, className, caption, WS_OVERLAPPEDWINDOW, 0, 0, 656, 517, nullptr, nullptr, nullptr,
                           nullptr);
}

// The device states WinMain sets once, and its vertex format.
inline void SetGameFixedStates(IDirect3DDevice9* d) {
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
}

// g_pD3D, g_d3dpp and g_pd3dDevice for a 640 x 480 windowed game on `hwnd`,
// with the fixed states set; false when Direct3D or the device fails.
inline bool GameDeviceUp(HWND hwnd) {
    g_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!hwnd || !g_pD3D) return false;
    WindowedPresentParameters(&g_d3dpp);
    if (g_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &g_d3dpp,
                             &g_pd3dDevice) != D3D_OK)
        return false;
    SetGameFixedStates(g_pd3dDevice);
    return true;
}
