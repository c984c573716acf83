// A real device on a hidden 640x480 SDL window, with read-back helpers.
#pragma once

#include <SDL2/SDL.h>
#include <d3d9.h>
#include <d3d9_testing.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "present_parameters.h"

struct TestVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kTestFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

inline int Red(D3DCOLOR c) { return (c >> 16) & 0xff; }
inline int Green(D3DCOLOR c) { return (c >> 8) & 0xff; }
inline int Blue(D3DCOLOR c) { return c & 0xff; }

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        PfD3DSetPacing(false);
        // One hidden window for the whole run: making X windows is the slow
        // part, and every test gets a fresh device on it.
        static SDL_Window* shared = nullptr;
        if (!shared) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            shared = SDL_CreateWindow("device test", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        window_ = shared;
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        D3DPRESENT_PARAMETERS pp;
        WindowedPresentParameters(&pp);
        ASSERT_EQ(PfD3DCreateDeviceOnWindow(d3d_, window_, &pp, &dev_), D3D_OK);
    }

    void TearDown() override {
        if (dev_) {
            EXPECT_EQ(dev_->Release(), 0u);
        }
        if (d3d_) d3d_->Release();
    }

    void ReadBack() {
        UINT w = 0, h = 0;
        ASSERT_TRUE(PfD3DReadBackBuffer(dev_, &pixels_, &w, &h));
        ASSERT_EQ(w, 640u);
        ASSERT_EQ(h, 480u);
        if (const char* dir = getenv("PF_RENDER_DUMP")) {
            std::string path = std::string(dir) + "/" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
            PfD3DSaveBackBufferPng(dev_, path.c_str());
        }
    }
    D3DCOLOR Pixel(int x, int y) const { return pixels_[(size_t)y * 640 + x]; }

    // States that make a plain vertex-coloured draw show its colour as is.
    void Unlit() {
        dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev_->SetTexture(0, nullptr);
        dev_->SetFVF(kTestFvf);
    }

    SDL_Window* window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* dev_ = nullptr;
    std::vector<uint32_t> pixels_;
};
