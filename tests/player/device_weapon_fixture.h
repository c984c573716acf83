// The player's textures and sprite tables on a real device, with the game's
// camera, for frames of the hands, the effects and the HUD.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine_fixture.h"
#include "mesh.h"
#include "weapon_fixture.h"

struct Rgb {
    int r, g, b;
};

class DeviceWeaponTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(getcwd(previous_, sizeof previous_), previous_);
        ASSERT_EQ(chdir(PF_RUN_DIR), 0);
        const char* files[PLAYER_TEX_COUNT] = {"Tex/back.bmp", "Tex/animation.png", "Tex/interface.png",
                                               "Tex/interface_back.png", "Tex/information_str.png"};
        const UINT size[PLAYER_TEX_COUNT][2] = {{1, 1}, {640, 840}, {256, 360}, {400, 400}, {512, 512}};
        for (int i = 0; i < PLAYER_TEX_COUNT; ++i) {
            TextureLoad(&g_PlayerTex[i], files[i], size[i][0], size[i][1], 0);
            ASSERT_NE(g_PlayerTex[i], nullptr) << files[i];
        }
        ASSERT_EQ(D3DXCreateSprite(g_pd3dDevice, &g_pPlayerSprite), S_OK);
        SpriteTablesFill();
        WeaponStateReset();
        srand(7);
    }
    void TearDown() override {
        if (g_pPlayerSprite) g_pPlayerSprite->Release();
        g_pPlayerSprite = nullptr;
        for (IDirect3DTexture9*& t : g_PlayerTex)
            if (t) t->Release(), t = nullptr;
        if (previous_[0]) chdir(previous_);
        EngineTest::TearDown();
    }

    // The game's camera on g_Player, then a white frame begun.
    void Begin() {
        D3DXVECTOR3 eye = g_Player.position + D3DXVECTOR3(0, g_Player.eyeHeight - 2, 0);
        D3DXMATRIX rot;
        D3DXMatrixRotationYawPitchRoll(&rot, g_Player.yaw * 0.017453292f, g_Player.pitch * 0.017453292f, 0);
        D3DXVECTOR3 ahead(0, 0, 1), dir, up(0, 1, 0);
        D3DXVec3TransformCoord(&dir, &ahead, &rot);
        D3DXVECTOR3 at = eye + dir;
        D3DXMATRIX view, proj;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
        g_pd3dDevice->SetTransform(D3DTS_VIEW, &view);
        g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &proj);
        g_pd3dDevice->BeginScene();
        g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                            D3DCOLOR_XRGB(background_.r, background_.g, background_.b), 1.0f, 0);
    }
    void End() {
        g_pd3dDevice->EndScene();
        ReadBack();
        if (const char* dir = getenv("PF_PLAYER_DUMP")) {
            static int n = 0;
            std::string path = std::string(dir) + "/" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                               std::to_string(n++) + ".png";
            PfD3DSaveBackBufferPng(g_pd3dDevice, path.c_str());
        }
    }
    Rgb At(int x, int y) const {
        D3DCOLOR c = Pixel(x, y);
        return {(int)((c >> 16) & 0xff), (int)((c >> 8) & 0xff), (int)(c & 0xff)};
    }
    int NonWhite(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb p = At(x, y);
                if (p.r < 245 || p.g < 245 || p.b < 245) ++n;
            }
        return n;
    }

    // Texel (x, y) of a player texture as A8R8G8B8, clamped to its edges.
    D3DCOLOR Texel(int tex, int x, int y) {
        std::vector<D3DCOLOR>& texels = texels_[tex];
        if (texels.empty()) {
            IDirect3DTexture9* t = g_PlayerTex[tex];
            D3DSURFACE_DESC desc;
            t->GetLevelDesc(0, &desc);
            width_[tex] = desc.Width;
            height_[tex] = desc.Height;
            D3DLOCKED_RECT lr;
            if (t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY) != D3D_OK) return 0;
            for (UINT j = 0; j < desc.Height; ++j)
                for (UINT i = 0; i < desc.Width; ++i)
                    texels.push_back(((const D3DCOLOR*)((const char*)lr.pBits + j * lr.Pitch))[i]);
            t->UnlockRect(0);
        }
        x = std::max(0, std::min(width_[tex] - 1, x));
        y = std::max(0, std::min(height_[tex] - 1, y));
        return texels[(size_t)y * width_[tex] + x];
    }

    // One layer of a cell: a texture rectangle laid on the screen at (sx, sy)
    // with an alpha and a tint.
    struct Layer {
        int tex;
        int left, top;
        int sx, sy;
        float alpha;
        Rgb tint;
        float scaleX = 1, scaleY = 1;
        int w = 0, h = 0;  // the cell's size on the screen when it is to be clipped
    };
    // The layers laid over the background at screen point (x, y), each layer's texel
    // taken at (dx, dy) from the exact one.
    Rgb Composite(const std::vector<Layer>& layers, int x, int y, int dx, int dy) {
        float r = background_.r, g = background_.g, b = background_.b;
        for (const Layer& l : layers) {
            if (l.w && (x < l.sx || x >= l.sx + l.w || y < l.sy || y >= l.sy + l.h)) continue;
            D3DCOLOR c = Texel(l.tex, l.left + (int)((x - l.sx) / l.scaleX) + dx, l.top + (int)((y - l.sy) / l.scaleY) + dy);
            float a = ((c >> 24) & 0xff) / 255.0f * l.alpha / 255.0f;
            r = ((c >> 16) & 0xff) * l.tint.r / 255.0f * a + r * (1 - a);
            g = ((c >> 8) & 0xff) * l.tint.g / 255.0f * a + g * (1 - a);
            b = (c & 0xff) * l.tint.b / 255.0f * a + b * (1 - a);
        }
        return {(int)r, (int)g, (int)b};
    }
    // Every screen pixel of the rectangle lies within the range the layers
    // give over a texel's neighbours; returns the count of those that do not.
    int Mismatches(const std::vector<Layer>& layers, int x0, int y0, int x1, int y1, int tolerance = 6) {
        int bad = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb lo = {255, 255, 255}, hi = {0, 0, 0};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        Rgb c = Composite(layers, x, y, dx, dy);
                        lo = {std::min(lo.r, c.r), std::min(lo.g, c.g), std::min(lo.b, c.b)};
                        hi = {std::max(hi.r, c.r), std::max(hi.g, c.g), std::max(hi.b, c.b)};
                    }
                Rgb p = At(x, y);
                if (p.r < lo.r - tolerance || p.r > hi.r + tolerance || p.g < lo.g - tolerance ||
                    p.g > hi.g + tolerance || p.b < lo.b - tolerance || p.b > hi.b + tolerance)
                    ++bad;
            }
        return bad;
    }

    Rgb background_ = {255, 255, 255};
    std::vector<D3DCOLOR> texels_[PLAYER_TEX_COUNT];
    int width_[PLAYER_TEX_COUNT] = {};
    int height_[PLAYER_TEX_COUNT] = {};
    char previous_[4096] = {};
};
