// The game's own device globals on a real window and device, as WinMain
// sets them up, for the engine library's drawing code.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <d3d9_testing.h>
#include <gtest/gtest.h>

#include <vector>

#include "app.h"
#include "game_device.h"
#include "win32_testing.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32TestReset();
        PfD3DSetPacing(false);
        hwnd_ = CreateGameDeviceWindow("Engine Test Window", "Engine");
        ASSERT_NE(hwnd_, nullptr);
        ASSERT_TRUE(GameDeviceUp(hwnd_));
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
