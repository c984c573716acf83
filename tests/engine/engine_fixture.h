// The game's own device globals on a real window and device, as WinMain
// sets them up, for the engine library's drawing code.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <d3d9_testing.h>
#include <gtest/gtest.h>

#include <vector>

#include "app.h"
#include "win32_testing.h"

inline LRESULT CALLBACK EngineTestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32TestReset();
        PfD3DSetPacing(false);
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc = {};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = EngineTestProc;
            wc.lpszClassName = "Engine Test Window";
            ASSERT_NE(RegisterClassExA(&wc), 0);
            registered = true;
        }
        hwnd_ = CreateWindowExA(0, "Engine Test Window", "Engine", WS_OVERLAPPEDWINDOW, 0, 0, 656, 517, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        g_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(g_pD3D, nullptr);
        ZeroMemory(&g_d3dpp, sizeof g_d3dpp);
        g_d3dpp.BackBufferWidth = 640;
        g_d3dpp.BackBufferHeight = 480;
        g_d3dpp.BackBufferFormat = D3DFMT_X8R8G8B8;
        g_d3dpp.SwapEffect = D3DSWAPEFFECT_FLIP;
        g_d3dpp.Windowed = TRUE;
        g_d3dpp.EnableAutoDepthStencil = TRUE;
        g_d3dpp.AutoDepthStencilFormat = D3DFMT_D16;
        g_d3dpp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        ASSERT_EQ(g_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                       &g_d3dpp, &g_pd3dDevice),
                  D3D_OK);
        // The fixed states the game sets once at start-up.
        IDirect3DDevice9* d = g_pd3dDevice;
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

    void TearDown() override {
        if (g_pd3dDevice) {
            EXPECT_EQ(g_pd3dDevice->Release(), 0u);
            g_pd3dDevice = nullptr;
        }
        if (g_pD3D) {
            g_pD3D->Release();
            g_pD3D = nullptr;
        }
        Win32TestReset();
    }

    void ReadBack() { ASSERT_TRUE(PfD3DReadBackBuffer(g_pd3dDevice, &pixels_, nullptr, nullptr)); }
    D3DCOLOR Pixel(int x, int y) const { return pixels_[(size_t)y * 640 + x] & 0xffffff; }

    HWND hwnd_ = nullptr;
    std::vector<uint32_t> pixels_;
};
