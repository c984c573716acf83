// Textures from files at the size asked, and sprite cells on exact pixels.
#include <d3dx9.h>

#include <cstdio>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "device_fixture.h"

namespace {

// A test image whose texel (x, y) is (x & 255, y & 255, (x + y) & 255, alpha).
std::vector<uint8_t> Pattern(int w, int h, uint8_t alpha) {
    // Casting to size_t before multiplying keeps a large w * h from overflowing int. The uint8_t
    // casts keep only the low 8 bits, matching the & 255 in PatternColor: x = 300 is stored as 44.
    std::vector<uint8_t> p((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* t = &p[((size_t)y * w + x) * 4];
            t[0] = (uint8_t)x;
            t[1] = (uint8_t)y;
            t[2] = (uint8_t)(x + y);
            t[3] = alpha;
        }
    return p;
}

// Fixture that writes patterned PNGs into the gtest temporary directory and reads the loaded
// textures back texel by texel. Each test compares the results with PatternColor.
class SpriteTextureTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // File names are appended directly to this directory, as in dir_ + "cells.png".
        dir_ = testing::TempDir();
    }
    std::string WritePng(const char* name, int w, int h, uint8_t alpha) {
        std::string path = dir_ + name;
        std::vector<uint8_t> p = Pattern(w, h, alpha);
        // Uses EXPECT rather than ASSERT, so the path is returned even when writing failed. The
        // load that follows then fails on its own.
        EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 4, p.data(), w * 4));
        return path;
    }
    // Texel (x, y) of level 0 as D3DCOLOR.
    static D3DCOLOR Texel(IDirect3DTexture9* t, UINT x, UINT y) {
        D3DLOCKED_RECT r;
        EXPECT_EQ(t->LockRect(0, &r, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Each row starts at y * Pitch bytes, because the pitch can exceed width * 4. x then
        // indexes 32-bit words, so the result is only meaningful for 32-bit formats.
        D3DCOLOR c = ((const D3DCOLOR*)((const uint8_t*)r.pBits + y * r.Pitch))[x];
        t->UnlockRect(0);
        return c;
    }
    static void Size(IDirect3DTexture9* t, UINT* w, UINT* h) {
        D3DSURFACE_DESC d;
        // A failed ASSERT here returns from this helper only, not from the calling test.
        ASSERT_EQ(t->GetLevelDesc(0, &d), D3D_OK);
        *w = d.Width;
        *h = d.Height;
    }
    IDirect3DTexture9* Load(const std::string& path, UINT w, UINT h) {
        IDirect3DTexture9* t = nullptr;
        // Loads at the size asked with one level, the file's own format, the managed pool and no
        // filter, so the image is cropped or padded rather than scaled, and no colour key. Returns
        // t as the call left it, which is nullptr if the texture was never written.
        EXPECT_EQ(D3DXCreateTextureFromFileExA(dev_, path.c_str(), w, h, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                               D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &t),
                  D3D_OK);
        return t;
    }
    std::string dir_;
};

// The expected D3DCOLOR for texel (x, y) of Pattern: the file's R, G, B, A bytes become ARGB.
D3DCOLOR PatternColor(int x, int y, uint8_t alpha) {
    return D3DCOLOR_ARGB(alpha, x & 255, y & 255, (x + y) & 255);
}

}  // namespace

// The source image is 640 x 512. With no filter, asking for 512 x 512 crops to the top-left part,
// 0 and D3DX_DEFAULT take the file's size, and 700 x 600 pads. Texels stay in place, so (300, 200)
// equals PatternColor(300, 200) at every size.
TEST_F(SpriteTextureTest, NoFilterCropsOrPadsNeverScales) {
    std::string wide = WritePng("menu_back_test.png", 640, 512, 255);
    struct Case {
        UINT askW, askH, wantW, wantH;
    };
    const Case cases[] = {{512, 512, 512, 512}, {640, 512, 640, 512}, {0, 0, 640, 512},
                          {D3DX_DEFAULT, D3DX_DEFAULT, 640, 512}, {700, 600, 700, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.askW << "x" << c.askH);
        IDirect3DTexture9* t = Load(wide, c.askW, c.askH);
        ASSERT_NE(t, nullptr);
        UINT w, h;
        Size(t, &w, &h);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
        EXPECT_EQ(Texel(t, 0, 0), PatternColor(0, 0, 255));
        EXPECT_EQ(Texel(t, 300, 200), PatternColor(300, 200, 255));
        // Picks the last column that holds image data: w - 1 = 511 for the 512 crop, capped at 639
        // when the texture is padded to 700.
        EXPECT_EQ(Texel(t, w - 1 < 639 ? w - 1 : 639, 511), PatternColor(w - 1 < 639 ? w - 1 : 639, 511, 255));
        if (w > 640) {
            EXPECT_EQ(Texel(t, 650, 10), 0u);  // padding: transparent black
        }
        if (h > 512) {
            EXPECT_EQ(Texel(t, 10, 550), 0u);
        }
        // Release must reach 0, so each loop's texture is freed before the next one is made.
        EXPECT_EQ(t->Release(), 0u);
    }
}

// Writes the same 8 x 8 pattern at alpha 100 in three formats. PNG keeps 100 at texel (3, 3),
// while BMP and JPG read back as 255.
TEST_F(SpriteTextureTest, BmpAndJpgAreOpaquePngKeepsAlpha) {
    std::vector<uint8_t> p = Pattern(8, 8, 100);
    std::string png = dir_ + "alpha.png", bmp = dir_ + "alpha.bmp", jpg = dir_ + "alpha.jpg";
    ASSERT_TRUE(stbi_write_png(png.c_str(), 8, 8, 4, p.data(), 32));
    ASSERT_TRUE(stbi_write_bmp(bmp.c_str(), 8, 8, 4, p.data()));
    ASSERT_TRUE(stbi_write_jpg(jpg.c_str(), 8, 8, 4, p.data(), 95));
    struct Case {
        const std::string* path;
        int alpha;
    };
    for (const Case& c : {Case{&png, 100}, Case{&bmp, 255}, Case{&jpg, 255}}) {
        SCOPED_TRACE(*c.path);
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileA(dev_, c.path->c_str(), &t), D3D_OK);
        EXPECT_EQ((int)(Texel(t, 3, 3) >> 24), c.alpha);
        t->Release();
    }
    // Starts as a non-null marker so the test can show that the failed load writes nullptr.
    IDirect3DTexture9* t = (IDirect3DTexture9*)1;
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileA(dev_, (dir_ + "missing.png").c_str(), &t)));
    EXPECT_EQ(t, nullptr);
}

TEST_F(SpriteTextureTest, SpriteCellLandsOnExactPixelsWithExactTexels) {
    // Loads a 64 x 32 pattern at its own size.
    IDirect3DTexture9* t = Load(WritePng("cells.png", 64, 32, 255), 0, 0);
    ASSERT_NE(t, nullptr);
    // Linear filtering is on, so exact texel equality below holds only if texel centres fall on
    // pixel centres. Otherwise neighbouring texels would blend.
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(dev_, &sprite), D3D_OK);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 100, 50, 0);
    sprite->SetTransform(&move);
    RECT cell = {16, 4, 32, 12};  // 16 x 8 texels
    D3DXVECTOR3 centre(8, 4, 0);   // lands on (100, 50)
    // The cell spans 16..32 by 4..12, and its centre (8, 4) goes to the translation (100, 50). Its
    // top-left therefore lands on (92, 46), covering pixels 92..107 by 46..53.
    ASSERT_EQ(sprite->Draw(t, &cell, &centre, nullptr, 0xffffffff), D3D_OK);
    // Tinted and half transparent: texture x colour for RGB and alpha.
    D3DXMatrixTranslation(&move, 200, 100, 0);
    sprite->SetTransform(&move);
    // With no centre, the cell's top-left goes to (200, 100), clear of the first draw.
    ASSERT_EQ(sprite->Draw(t, &cell, nullptr, nullptr, D3DCOLOR_ARGB(128, 255, 0, 255)), D3D_OK);
    ASSERT_EQ(sprite->End(), D3D_OK);
    ReadBack();
    for (int y = 46; y < 54; ++y)
        for (int x = 92; x < 108; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // Pixel (x, y) shows texel (16 + x - 92, 4 + y - 46). For example, (100, 50) shows
            // texel (24, 8).
            EXPECT_EQ(Pixel(x, y) & 0xffffff, PatternColor(16 + x - 92, 4 + y - 46, 255) & 0xffffff);
        }
    // These four pixels lie one step outside each edge and must keep the clear black.
    EXPECT_EQ(Pixel(91, 50) & 0xffffff, 0u);
    EXPECT_EQ(Pixel(108, 50) & 0xffffff, 0u);
    EXPECT_EQ(Pixel(100, 45) & 0xffffff, 0u);
    EXPECT_EQ(Pixel(100, 54) & 0xffffff, 0u);
    D3DCOLOR tinted = Pixel(203, 102);  // texel (19, 6) at half alpha over black, green removed
    // Texel (19, 6) is (19, 6, 25). Modulating by (255, 0, 255) keeps 19 and 25 and zeroes green.
    // At alpha 128 over black, red becomes 19 * 128 / 255, about 9.5.
    EXPECT_NEAR(Red(tinted), 19 * 128 / 255.0, 1.0);
    EXPECT_EQ(Green(tinted), 0);
    EXPECT_NEAR(Blue(tinted), 25 * 128 / 255.0, 1.0);
    sprite->Release();
    t->Release();
}

TEST_F(SpriteTextureTest, ReversedRectangleAndStretchedTexture) {
    // In the strip, each texel's red equals its column. The dot is Pattern(1, 1, 255), whose only
    // texel is opaque black.
    IDirect3DTexture9* strip = Load(WritePng("strip.png", 192, 32, 255), 0, 0);
    IDirect3DTexture9* dot = Load(WritePng("dot.png", 1, 1, 255), 0, 0);  // one black texel
    ASSERT_TRUE(strip && dot);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(255, 255, 255), 1.0f, 0);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(dev_, &sprite), D3D_OK);
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    // right < left: the gauge's way of drawing columns 96..191 ending at x 636.
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 636, 464, 0);
    sprite->SetTransform(&m);
    // Because right < left, the 96 columns are drawn ending at the origin x 636, spanning pixels
    // 540..635. Centre y 16 places row 16 on y 464.
    RECT gauge = {192, 0, 96, 32};
    D3DXVECTOR3 centre(0, 16, 0);
    sprite->Draw(strip, &gauge, &centre, nullptr, 0xffffffff);
    // A 1x1 texture stretched over a large rectangle: a veil.
    D3DXMatrixIdentity(&m);
    sprite->SetTransform(&m);
    // A 300 x 200 rectangle on a 1 x 1 texture covers pixels 0..299 by 0..199. Black at alpha 128
    // over white gives 255 * 127 / 255 = 127.
    RECT veil = {0, 0, 300, 200};
    sprite->Draw(dot, &veil, nullptr, nullptr, D3DCOLOR_ARGB(128, 0, 0, 0));
    sprite->End();
    ReadBack();
    // Columns in normal order: x 540 shows texel column 96, x 635 column 191.
    EXPECT_EQ(Red(Pixel(540, 464)), 96);
    EXPECT_EQ(Red(Pixel(635, 464)), 191);
    EXPECT_EQ(Red(Pixel(636, 464)), 255);
    EXPECT_EQ(Red(Pixel(539, 464)), 255);
    EXPECT_NEAR(Red(Pixel(10, 10)), 127, 1.0);
    EXPECT_NEAR(Red(Pixel(299, 199)), 127, 1.0);
    EXPECT_EQ(Red(Pixel(300, 10)), 255);
    sprite->Release();
    strip->Release();
    dot->Release();
}

// Sets states that ALPHABLEND Begin changes to values that differ from what Begin sets (lighting
// on, alpha test off). This tells a restored value apart from one Begin left behind.
TEST_F(SpriteTextureTest, EndRestoresEveryStateBeginChanged) {
    IDirect3DTexture9* t = Load(WritePng("tiny.png", 4, 4, 255), 0, 0);
    dev_->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    dev_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    dev_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    dev_->SetTransform(D3DTS_WORLD, &world);
    dev_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    ID3DXSprite* sprite = nullptr;
    D3DXCreateSprite(dev_, &sprite);
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    DWORD v = 0;
    // Within the pass, lighting is off and alpha test is on, which shows Begin really changed
    // them.
    dev_->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, (DWORD)FALSE);
    dev_->GetRenderState(D3DRS_ALPHATESTENABLE, &v);
    EXPECT_EQ(v, (DWORD)TRUE);
    sprite->Draw(t, nullptr, nullptr, nullptr, 0xffffffff);
    sprite->End();
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    for (const Case& c : {Case{D3DRS_LIGHTING, TRUE}, Case{D3DRS_FOGENABLE, TRUE}, Case{D3DRS_CULLMODE, D3DCULL_CCW},
                          Case{D3DRS_ALPHABLENDENABLE, FALSE}, Case{D3DRS_ALPHATESTENABLE, FALSE}}) {
        dev_->GetRenderState(c.state, &v);
        EXPECT_EQ(v, c.value) << "state " << c.state;
    }
    dev_->GetSamplerState(0, D3DSAMP_ADDRESSU, &v);
    EXPECT_EQ(v, (DWORD)D3DTADDRESS_WRAP);
    D3DMATRIX got;
    dev_->GetTransform(D3DTS_WORLD, &got);
    // _42 holds the y translation 2 from D3DXMatrixTranslation(1, 2, 3).
    EXPECT_FLOAT_EQ(got._42, 2.0f);
    dev_->GetFVF(&v);
    EXPECT_EQ(v, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL));
    sprite->Release();
    t->Release();
}

TEST_F(SpriteTextureTest, NullTextureDrawFailsAndResetDeviceEndsBegin) {
    // Lighting on is the marker value checked after the reset.
    dev_->SetRenderState(D3DRS_LIGHTING, TRUE);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(dev_, &sprite), D3D_OK);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xffffffff), D3DERR_INVALIDCALL);
    // A reset in the middle of a pass closes it and gives the states back.
    ASSERT_EQ(sprite->OnLostDevice(), D3D_OK);
    ASSERT_EQ(sprite->OnResetDevice(), D3D_OK);
    DWORD v = 0;
    dev_->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, (DWORD)TRUE);
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    EXPECT_EQ(sprite->End(), D3D_OK);
    sprite->Release();
}

// A header may claim more than its file holds: a 20-byte run-length TGA of
// 8192 x 8192 is refused at once instead of decoded into 256 MB of nothing,
// while a large picture that packs well still loads whole.
TEST_F(SpriteTextureTest, HeadersClaimingMoreThanTheirFilesHoldAreRefused) {
    // The 20 bytes are written unchanged and loaded as in Load with D3DX_DEFAULT sizes. The test
    // expects failure with t left nullptr.
    const uint8_t tga[20] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0x00, 0x20, 32, 0, 0x7f, 0};
    std::string bad = dir_ + "claims.tga";
    FILE* f = fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(tga, 1, sizeof tga, f);
    fclose(f);
    IDirect3DTexture9* t = nullptr;
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileExA(dev_, bad.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                    D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT,
                                                    0, nullptr, nullptr, &t)));
    EXPECT_EQ(t, nullptr);

    // Two more damaged headers, refused before the decoder could act on them:
    // a PNG data chunk declaring 2 GB in a file of 80 bytes, and a JPEG
    // Huffman table of 512 codes where 256 is the most (the decoder would
    // write past its table; the sanitizer build sees it).
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0, 0, 0, 3, 0, 0, 0, 7, 8, 6, 0, 0, 0, 0x80, 0x71, 0x56, 0xa2,
                                0x7f, 0xff, 0xff, 0xff, 'I', 'D', 'A', 'T', 0x78, 0x9c, 0x63, 0x60};
    // Pads the buffer to the 80 bytes the comment above states.
    png.resize(80, 0);
    std::vector<uint8_t> jpg = {0xff, 0xff, 0xd8, 0xff, 0xc4, 0x00, 0x13, 0x00};  // 0xFF fill before the start
    for (int k = 0; k < 16; ++k) jpg.push_back(0x20);
    jpg.resize(jpg.size() + 64, 0);
    // Both buffers go through the same steps; the file name is chosen by pointer identity.
    for (const std::vector<uint8_t>* file : {&png, &jpg}) {
        std::string path = dir_ + (file == &png ? "long_chunk.png" : "big_table.jpg");
        SCOPED_TRACE(path);
        FILE* out = fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(file->data(), 1, file->size(), out);
        fclose(out);
        // Reset before each load so that each nullptr check reflects this call only.
        t = nullptr;
        EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileExA(dev_, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                        D3DX_DEFAULT, 0, nullptr, nullptr, &t)));
        EXPECT_EQ(t, nullptr);
    }

    // A 2048 x 2048 one-channel grey image holds 4 MB of pixels, but it is uniform, so the PNG is
    // small. This file is far smaller than its pixels and must still load.
    const int side = 2048;
    std::vector<uint8_t> grey((size_t)side * side, 128);
    std::string good = dir_ + "plain.png";
    ASSERT_TRUE(stbi_write_png(good.c_str(), side, side, 1, grey.data(), side));
    t = Load(good, D3DX_DEFAULT, D3DX_DEFAULT);
    ASSERT_NE(t, nullptr);
    UINT w = 0, h = 0;
    Size(t, &w, &h);
    EXPECT_EQ(w, (UINT)side);
    EXPECT_EQ(h, (UINT)side);
    // The last texel shows the image was decoded whole. The single grey channel of 128 expands to
    // opaque (128, 128, 128).
    EXPECT_EQ(Texel(t, side - 1, side - 1), D3DCOLOR_ARGB(255, 128, 128, 128));
    t->Release();
}
