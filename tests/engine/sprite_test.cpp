// Sprite cells, billboard quads and rectangle picking.
#include <d3dx9.h>

#include "engine_fixture.h"
#include "sprite.h"

namespace {

// A 64 x 8 texture whose texel column x has red = x * 4 (+3 for odd rows),
// so a pixel tells which source column it came from.
class SpriteTest : public EngineTest {
protected:
    // Every texel in column x gets red x * 4, green 100 and blue 50, so a drawn pixel's red
    // divided by 4 names its source column. The largest value, 63 * 4 = 252, still fits a byte.
    void SetUp() override {
        EngineTest::SetUp();
        // One level in the managed pool, so the level 0 written under the lock is the only one the
        // sampler reads.
        ASSERT_EQ(g_pd3dDevice->CreateTexture(64, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr), D3D_OK);
        D3DLOCKED_RECT r;
        ASSERT_EQ(texture_->LockRect(0, &r, nullptr, 0), D3D_OK);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 64; ++x)
                ((D3DCOLOR*)((uint8_t*)r.pBits + y * r.Pitch))[x] = D3DCOLOR_ARGB(255, x * 4, 100, 50);
        texture_->UnlockRect(0);
        ASSERT_EQ(D3DXCreateSprite(g_pd3dDevice, &sprite_), D3D_OK);
        // The back buffer starts black, so any pixel that no sprite covers reads 0.
        g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    }
    void TearDown() override {
        if (sprite_) sprite_->Release();
        if (texture_) texture_->Release();
        EngineTest::TearDown();
    }
    // Each record sits at screen (100, 100), spans all 8 texel rows and uses texture 0. Only the
    // source column, width and alpha vary.
    SPRITE_DATA Record(float left, float width, float alpha) {
        SPRITE_DATA s = {};
        s.pos = D3DXVECTOR3(100, 100, 0);
        s.left = left;
        s.top = 0;
        s.width = width;
        s.height = 8;
        s.alpha = alpha;
        s.texIndex = 0;
        return s;
    }
    IDirect3DTexture9* texture_ = nullptr;
    ID3DXSprite* sprite_ = nullptr;
};

}  // namespace

// The first record's source runs from 10.7 to 26.7, truncated to columns 10..25, which gives 16
// pixels at x 100..115. The cell draw adds cell 3 times width 16 = 48 to left 0, so it takes
// columns 48..63.
TEST_F(SpriteTest, SourceColumnsAreTruncatedSums) {
    IDirect3DTexture9* textures[1] = {texture_};
    SPRITE_DATA records[2] = {Record(10.7f, 16, 255), Record(0, 16, 255)};
    records[1].pos = D3DXVECTOR3(100, 200, 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    sprite_->Begin(D3DXSPRITE_ALPHABLEND);
    SpriteDraw(sprite_, textures, records, 0, D3DXVECTOR3(0, 0, 0));
    SpriteDrawCell(sprite_, textures, records, 1, D3DXVECTOR3(0, 0, 0), 3, identity);
    sprite_->End();
    ReadBack();
    EXPECT_EQ((Pixel(100, 100) >> 16) & 0xff, 10u * 4);  // from column 10
    EXPECT_EQ((Pixel(115, 100) >> 16) & 0xff, 25u * 4);  // 10.7 + 16 = 26.7: up to column 25
    // One column past the 16-wide rectangle nothing is drawn.
    EXPECT_EQ(Pixel(116, 100), 0u);
    EXPECT_EQ((Pixel(100, 200) >> 16) & 0xff, 48u * 4);  // cell 3 of width 16: columns 48..63
    EXPECT_EQ((Pixel(115, 200) >> 16) & 0xff, 63u * 4);
    EXPECT_EQ(Pixel(116, 200), 0u);
}

// The cases show that only the low 8 bits of the integer alpha are kept. 255.9 gives 255 and full
// red, 256 gives 0, -1 gives 0xff, and 127 gives about half of 40.
TEST_F(SpriteTest, AlphaKeepsItsLowEightBits) {
    IDirect3DTexture9* textures[1] = {texture_};
    struct Case {
        float alpha;
        int red;  // of column 0 + 10 = 40 over black
    };
    const Case cases[] = {{255.9f, 40}, {256.0f, 0}, {-1.0f, 40}, {127.0f, 20}, {0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        // Only the target is cleared between cases, so each blend starts over black.
        g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        SPRITE_DATA records[1] = {Record(10, 4, c.alpha)};
        sprite_->Begin(D3DXSPRITE_ALPHABLEND);
        SpriteDraw(sprite_, textures, records, 0, D3DXVECTOR3(0, 0, 0));
        sprite_->End();
        ReadBack();
        EXPECT_NEAR((int)((Pixel(100, 100) >> 16) & 0xff), c.red, 1);
    }
}

// Column 0 has red 0, so the red-only tint leaves pixel (100, 100) black. Pixel 101, from column
// 1, shows red 4.
TEST_F(SpriteTest, ColourAndMatrixVariants) {
    IDirect3DTexture9* textures[1] = {texture_};
    SPRITE_DATA records[1] = {Record(0, 4, 255)};
    SPRITE_DATA_EX ex[1] = {};
    ex[0].pos = D3DXVECTOR3(300, 100, 0);
    ex[0].width = 4;
    ex[0].height = 8;
    ex[0].alpha = 255;
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2, 2, 1);
    sprite_->Begin(D3DXSPRITE_ALPHABLEND);
    COLOR_DATA tint = {255, 0, 0};
    SpriteDrawColor(sprite_, textures, records, 0, D3DXVECTOR3(0, 0, 0), tint);
    // matrix x Translation: scaled about the record's own origin, then moved.
    records[0].pos = D3DXVECTOR3(200, 100, 0);
    // Scaled by 2 about its own origin, the 4 x 8 rectangle covers x 200..207 and y 100..115.
    SpriteDrawMatrix(sprite_, textures, records, 0, D3DXVECTOR3(0, 0, 0), scale);
    // The extended record at (300, 100) has the same size and scale, so it ends at 307 as well.
    SpriteDrawMatrixEx(sprite_, textures, ex, 0, D3DXVECTOR3(0, 0, 0), scale);
    // Translation x matrix: moved first, so the scale doubles the position too.
    records[0].pos = D3DXVECTOR3(200, 150, 0);
    // In this variant the matrix comes before the origin and the colour (0, 255, 0) is passed as
    // three values. It only keeps green, so the drawn pixel has green 100 and no red or blue.
    SpriteDrawMatrixColor(sprite_, textures, records, 0, scale, D3DXVECTOR3(0, 0, 0), 0, 255, 0);
    sprite_->End();
    ReadBack();
    EXPECT_EQ(Pixel(100, 100) & 0x00ffff, 0u);  // green and blue tinted away
    EXPECT_EQ(Pixel(100, 100) >> 16, 0u);        // column 0 has red 0
    EXPECT_EQ(Pixel(101, 100) >> 16, 4u);
    EXPECT_NE(Pixel(207, 115), 0u);  // 8 x 16 after the scale
    EXPECT_EQ(Pixel(208, 100), 0u);
    EXPECT_NE(Pixel(307, 115), 0u);
    // The translated-then-scaled draw lands at (400, 300), so its own position stays empty.
    EXPECT_EQ(Pixel(200, 150), 0u);
    EXPECT_EQ((Pixel(402, 302) >> 8) & 0xff, 100u);  // at 2 x (200, 150), only green kept
    EXPECT_EQ(Pixel(402, 302) & 0xff00ff, 0u);
}

// A 2 x 4 billboard is centred on the origin in the z = 0 plane. Its corners run from top left
// clockwise, and its UVs are the cell rectangle divided by the texture size, here 128/128, so
// 0..1. Alpha 200.7 is truncated to 200 (0xc8) over white.
TEST_F(SpriteTest, BillboardQuadUvsColourAndDeviceState) {
    IDirect3DTexture9* textures[1] = {texture_};
    SPRITE_DATA cell = {};
    cell.width = 128;
    cell.height = 128;
    cell.texWidth = 128;
    cell.texHeight = 128;
    VERTEX quad[4];
    BillboardSet(2, 4, 200.7f, textures, &cell, 0, 0, quad);
    const float expected[4][4] = {{-1, 2, 0, 0}, {1, 2, 1, 0}, {1, -2, 1, 1}, {-1, -2, 0, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(quad[k].pos.x, expected[k][0]);
        EXPECT_FLOAT_EQ(quad[k].pos.y, expected[k][1]);
        EXPECT_FLOAT_EQ(quad[k].pos.z, 0);
        EXPECT_FLOAT_EQ(quad[k].u, expected[k][2]);
        EXPECT_FLOAT_EQ(quad[k].v, expected[k][3]);
        EXPECT_EQ(quad[k].color, 0xc8ffffffu);
    }
    // Cell 2 of a strip: shifted right by two widths.
    SPRITE_DATA strip = {};
    strip.left = 10;
    strip.top = 32;
    strip.width = 32;
    strip.height = 16;
    strip.texWidth = 256;
    strip.texHeight = 64;
    // For cell 2, u starts at 10 + 2 * 32 = 74 over 256 and ends 32 texels later. v runs from
    // 32/64 = 0.5 to 48/64 = 0.75.
    BillboardSet(1, 1, 255, textures, &strip, 0, 2, quad);
    EXPECT_FLOAT_EQ(quad[0].u, (2 * 32 + 10) / 256.0f);
    EXPECT_FLOAT_EQ(quad[1].u, (2 * 32 + 10 + 32) / 256.0f);
    EXPECT_FLOAT_EQ(quad[0].v, 0.5f);
    EXPECT_FLOAT_EQ(quad[2].v, 0.75f);
    // Setting the billboard also leaves the vertex format and the cell's texture bound on the
    // device.
    DWORD fvf = 0;
    g_pd3dDevice->GetFVF(&fvf);
    EXPECT_EQ(fvf, (DWORD)(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    IDirect3DBaseTexture9* bound = nullptr;
    g_pd3dDevice->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture_);
    // GetTexture adds a reference to the texture, which has to be given back.
    if (bound) bound->Release();
    // A three-float position (12 bytes), a DWORD colour (4) and u, v (8) add up to 24 bytes, which
    // matches the declared vertex format.
    EXPECT_EQ(sizeof(VERTEX), 24u);
}

// The rectangle lies in the z = 0 plane, centred at (320, 240), and spans x 270..370 and y
// 220..260 with its edges counted as inside. A ray starting behind the plane and pointing away
// misses, and so does a ray parallel to the plane, even one lying in it.
TEST(HitRayRect, CursorPicks) {
    struct Case {
        const char* what;
        D3DXVECTOR3 pos, dir;
        bool hit;
    };
    const D3DXVECTOR3 centre(320, 240, 0);  // 100 x 40
    const Case cases[] = {
        {"exact centre, from the rectangle's plane", {320, 240, 0}, {0, 0, 1}, true},
        {"corner", {270, 220, 0}, {0, 0, 1}, true},
        {"on the edge", {370, 240, 0}, {0, 0, 1}, true},
        {"one unit beyond a half width", {371, 240, 0}, {0, 0, 1}, false},
        {"above", {320, 261, 0}, {0, 0, 1}, false},
        {"from in front", {320, 240, -10}, {0, 0, 1}, true},
        {"from behind, pointing away", {320, 240, 10}, {0, 0, 1}, false},
        {"parallel to the plane", {320, 240, -1}, {1, 0, 0}, false},
        {"parallel inside the plane", {320, 240, 0}, {1, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HitRayRect(centre, 100, 40, c.pos, c.dir), c.hit) << c.what;
}
