// Fog, blending, depth clears, culling and the pixel grid on the real device.
#include <d3dx9.h>

#include "device_fixture.h"

namespace {

// Fixture for untextured quads seen through a fixed camera. World and view are identity and Ortho
// sets the projection, so world point (x, y) lands on pixel (x + 320, 240 - y) of the 640 x 480
// target the tests read back. For example, world (-50, 0) is pixel (270, 240). Tests that need
// perspective or screen pixels replace the projection after SetUp.
class PipelineTest : public DeviceTest {
protected:
    void SetUp() override {
        // Runs first because the lines below already use dev_.
        DeviceTest::SetUp();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        dev_->SetTransform(D3DTS_WORLD, &identity);
        dev_->SetTransform(D3DTS_VIEW, &identity);
        Ortho();
        Unlit();
        // The stage-0 alpha the game sets: texture times vertex alpha.
        dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    // Fog start and end are float render states that are passed as DWORD. memcpy copies the
    // float's bit pattern rather than converting its value, so 100.0f arrives as the float 100,
    // not the integer 100.
    void FogRange(float start, float end) {
        DWORD s, e;
        memcpy(&s, &start, 4);
        memcpy(&e, &end, 4);
        dev_->SetRenderState(D3DRS_FOGSTART, s);
        dev_->SetRenderState(D3DRS_FOGEND, e);
    }
    // World units are pixels from the centre, y up.
    void Ortho() {
        D3DXMATRIX ortho;
        D3DXMatrixOrthoOffCenterLH(&ortho, -320, 320, -240, 240, 0, 1000);
        dev_->SetTransform(D3DTS_PROJECTION, &ortho);
    }
    // In the y-up Ortho projection the fan runs top-left, top-right, bottom-right, bottom-left,
    // which is clockwise on screen. u grows with x and v grows downward. z is depth, and under
    // perspective it is also view depth, because view is identity.
    void Quad(float x0, float y0, float x1, float y1, float z, D3DCOLOR c) {
        const TestVertex q[4] = {{x0, y1, z, c, 0, 0}, {x1, y1, z, c, 1, 0}, {x1, y0, z, c, 1, 1}, {x0, y0, z, c, 0, 1}};
        ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(TestVertex)), D3D_OK);
    }
    // A white quad given in screen pixels, y down, over black: every pixel
    // of `area` is lit exactly when it is inside `lit` (both inclusive).
    void ExpectScreenQuadCovers(float x0, float y0, float x1, float y1, const RECT& lit, const RECT& area) {
        // The projection has top 0 and bottom 480, so y runs down, and z runs 0..1, so the quad at
        // z 0.5 is inside. It stays set for the rest of the calling test.
        D3DXMATRIX ortho;
        D3DXMatrixOrthoOffCenterLH(&ortho, 0, 640, 480, 0, 0, 1);
        dev_->SetTransform(D3DTS_PROJECTION, &ortho);
        dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        Quad(x0, y0, x1, y1, 0.5f, D3DCOLOR_XRGB(255, 255, 255));
        ReadBack();
        // Both rectangles are inclusive, hence the <= in the loops. Making area a little larger
        // than lit makes the ring of pixels just outside lit black as well.
        for (int y = area.top; y <= area.bottom; ++y)
            for (int x = area.left; x <= area.right; ++x) {
                bool inside = x >= lit.left && x <= lit.right && y >= lit.top && y <= lit.bottom;
                EXPECT_EQ(Red(Pixel(x, y)), inside ? 255 : 0) << x << "," << y;
            }
    }
};

}  // namespace

// Linear fog factor = (end - depth) / (end - start), clamped to 0..1. Colour = factor * red + (1 -
// factor) * blue. Depth 150 gives (300 - 150) / 200 = 0.75, which is red about 191 and blue 64.
// Depths at or before 100 get no fog, and depths at or past 300 are all fog.
TEST_F(PipelineTest, LinearPixelFogOnViewDepth) {
    D3DXMATRIX proj;
    D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
    dev_->SetTransform(D3DTS_PROJECTION, &proj);
    float start = 100.0f, end = 300.0f;
    dev_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    dev_->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(0, 0, 255));
    dev_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    FogRange(start, end);
    struct Case {
        float depth;
        float fogFactor;  // 1: no fog
    };
    const Case cases[] = {{50, 1}, {100, 1}, {150, 0.75f}, {200, 0.5f}, {300, 0}, {500, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth);
        dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        // Wide enough that the corner pixels lie off-axis: fog is planar depth, not distance.
        Quad(-c.depth * 2, -c.depth * 2, c.depth * 2, c.depth * 2, c.depth, D3DCOLOR_XRGB(255, 0, 0));
        ReadBack();
        // Samples the centre (320, 240) and the corner (10, 10). At the same depth the corner is
        // farther from the eye than the centre, so finding the same factor at both shows fog
        // follows depth, not distance.
        for (int x : {320, 10}) {
            D3DCOLOR p = Pixel(x, x == 320 ? 240 : 10);
            EXPECT_NEAR(Red(p), 255 * c.fogFactor, 1.5f);
            EXPECT_NEAR(Blue(p), 255 * (1 - c.fogFactor), 1.5f);
        }
    }
}

// The fog range is read at each draw. The left quad is at depth 200 with range 0..400, so it gets
// (400 - 200) / 400 = 0.5 of black fog: red about 128 at pixel 280. The right quad is drawn after
// the range moves to 1500..2000, so it lies before the start and stays 255 at pixel 360.
TEST_F(PipelineTest, FogRangeChangesWithinOneFrame) {
    D3DXMATRIX proj;
    D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
    dev_->SetTransform(D3DTS_PROJECTION, &proj);
    dev_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    dev_->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(0, 0, 0));
    dev_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    float a0 = 0, a1 = 400, b0 = 1500, b1 = 2000;
    FogRange(a0, a1);
    Quad(-200, -100, 0, 100, 200, D3DCOLOR_XRGB(255, 255, 255));  // half fogged
    FogRange(b0, b1);
    Quad(0, -100, 200, 100, 200, D3DCOLOR_XRGB(255, 255, 255));  // before the fog starts
    ReadBack();
    EXPECT_NEAR(Red(Pixel(280, 240)), 128, 1.5f);
    EXPECT_EQ(Red(Pixel(360, 240)), 255);
}

// Blend result = src * SRCBLEND + dest * DESTBLEND. With ZERO and INVSRCALPHA at alpha 64, the
// cleared red 200 becomes 200 * 191 / 255, about 150, and the quad's own colour adds nothing. The
// second quad uses SRCALPHA, which adds 255 * 64 / 255 = 64 on top of that.
TEST_F(PipelineTest, ZeroInvSrcAlphaDarkensByAlpha) {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(200, 100, 50), 1.0f, 0);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Quad(-50, -50, 50, 50, 10, D3DCOLOR_ARGB(64, 255, 255, 255));
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Quad(100, -50, 200, 50, 10, D3DCOLOR_ARGB(64, 255, 255, 255));
    ReadBack();
    D3DCOLOR dark = Pixel(320, 240);
    EXPECT_NEAR(Red(dark), 200 * 191 / 255.0, 1.0);
    EXPECT_NEAR(Green(dark), 100 * 191 / 255.0, 1.0);
    EXPECT_NEAR(Blue(dark), 50 * 191 / 255.0, 1.0);
    D3DCOLOR over = Pixel(470, 240);  // source alpha over: 64/255 white
    EXPECT_NEAR(Red(over), 200 * 191 / 255.0 + 64, 1.0);
    // A pixel outside both quads keeps the clear colour (200, 100, 50).
    EXPECT_EQ(Pixel(10, 10) & 0xffffff, 0xc86432u);
}

TEST_F(PipelineTest, DepthOnlyClearInMidFrameKeepsColour) {
    dev_->SetRenderState(D3DRS_ZENABLE, TRUE);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    // Under Ortho, world z 100 is depth 0.1 and z 500 is 0.5, so red wins at the centre.
    Quad(-100, -100, 100, 100, 100, D3DCOLOR_XRGB(255, 0, 0));  // near
    Quad(-50, -50, 150, 50, 500, D3DCOLOR_XRGB(0, 255, 0));     // behind it: hidden where they overlap
    ReadBack();
    EXPECT_EQ(Pixel(320, 240) & 0xffffff, 0xff0000u);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);  // the clear ignores the write state
    // With the ZBUFFER flag alone, depth resets to 1.0 and the colour argument is not used, so the
    // red stays in the target.
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(255, 255, 255), 1.0f, 0), D3D_OK);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // At depth 0.9 the blue quad would fail the LESSEQUAL test against red's 0.1. It passes only
    // because the clear reset depth to 1.0.
    Quad(-50, -50, 50, 50, 900, D3DCOLOR_XRGB(0, 0, 255));  // farther than everything, drawn after the clear
    ReadBack();
    EXPECT_EQ(Pixel(320, 240) & 0xffffff, 0x0000ffu);
    // Pixel (240, 160) is world (-80, 80): inside the red quad and outside the blue one.
    EXPECT_EQ(Pixel(240, 160) & 0xffffff, 0xff0000u);  // colour outside the new quad untouched
    EXPECT_EQ(Pixel(10, 10) & 0xffffff, 0x000000u);
}

// Tries each cull mode on two mirrored triangles. Probes (170, 260) and (470, 260) are world
// (-150, -20) and (150, -20), which lie inside the left and right triangle respectively.
TEST_F(PipelineTest, CullCcwRemovesCounterClockwiseTriangles) {
    struct Case {
        DWORD cull;
        bool clockwiseDrawn, counterDrawn;
    };
    const Case cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cull " << c.cull);
        dev_->SetRenderState(D3DRS_CULLMODE, c.cull);
        dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        D3DCOLOR w = D3DCOLOR_XRGB(255, 255, 255);
        // Left: top, lower right, lower left is clockwise on screen (y up in world).
        const TestVertex cw[3] = {{-150, 100, 10, w, 0, 0}, {-50, -100, 10, w, 0, 0}, {-250, -100, 10, w, 0, 0}};
        // The mirror image of cw: top, then lower left, then lower right, which is
        // counter-clockwise on screen.
        const TestVertex ccw[3] = {{150, 100, 10, w, 0, 0}, {50, -100, 10, w, 0, 0}, {250, -100, 10, w, 0, 0}};
        dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(TestVertex));
        dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(TestVertex));
        ReadBack();
        EXPECT_EQ(Red(Pixel(170, 260)) == 255, c.clockwiseDrawn);
        EXPECT_EQ(Red(Pixel(470, 260)) == 255, c.counterDrawn);
    }
}

TEST_F(PipelineTest, PixelCentresOnWholeCoordinates) {
    // With Direct3D's convention a screen-space quad from x = 9.5 to 13.5 in
    // pixel units covers exactly the pixel centres 10..13.
    ExpectScreenQuadCovers(9.5f, 19.5f, 13.5f, 22.5f, {10, 20, 13, 22}, {8, 18, 15, 23});
}

// Uses a separate device so that the transforms and stage states set by the fixture's SetUp on
// dev_ cannot affect the defaults read here.
TEST_F(PipelineTest, DefaultsAreDirect3DsNotOpenGLs) {
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const Case cases[] = {{D3DRS_LIGHTING, TRUE},         {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_AMBIENT, 0},
                          {D3DRS_NORMALIZENORMALS, FALSE}, {D3DRS_SPECULARENABLE, FALSE},   {D3DRS_CULLMODE, D3DCULL_CCW},
                          {D3DRS_ZENABLE, D3DZB_TRUE},     {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_FOGENABLE, FALSE}};
    IDirect3DDevice9* fresh = nullptr;
    D3DPRESENT_PARAMETERS pp;
    // Zeroed parameters leave the back buffer size at 0, and the device fills it in from the
    // window. The width of 640 is checked below.
    ZeroMemory(&pp, sizeof pp);
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(PfD3DCreateDeviceOnWindow(d3d_, window_, &pp, &fresh), D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, 640u);
    for (const Case& c : cases) {
        // Starts at 12345 so that a Get which leaves v untouched fails the comparison.
        DWORD v = 12345;
        fresh->GetRenderState(c.state, &v);
        EXPECT_EQ(v, c.value) << "state " << c.state;
    }
    DWORD op = 0, addr = 0;
    fresh->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    fresh->GetSamplerState(0, D3DSAMP_ADDRESSU, &addr);
    EXPECT_EQ(op, (DWORD)D3DTOP_MODULATE);
    EXPECT_EQ(addr, (DWORD)D3DTADDRESS_WRAP);
    // A Release count of 0 shows that no other reference to the fresh device remains.
    EXPECT_EQ(fresh->Release(), 0u);
}

// The cleared colour (1, 2, 3) is read through the back buffer surface as one 32-bit word per
// pixel. Present must then succeed while that surface is still referenced; it is released only at
// the end.
TEST_F(PipelineTest, PresentShowsTheFrameAndBackBufferSurfaceReadsIt) {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1.0f, 0);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(((const uint32_t*)locked.pBits)[0] & 0xffffff, 0x010203u);
    back->UnlockRect();
    EXPECT_EQ(dev_->BeginScene(), D3D_OK);
    EXPECT_EQ(dev_->EndScene(), D3D_OK);
    EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    back->Release();
}

TEST_F(PipelineTest, TableFogDepthIsClipWOrProjectedZ) {
    // Perspective: the clip-space w, which a projection scaled by 2 doubles
    // without moving any pixel. Orthographic: the projected z (0..1).
    D3DXMATRIX persp, persp2, ortho;
    D3DXMatrixPerspectiveFovLH(&persp, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
    persp2 = persp;
    // Doubling all 16 entries doubles x, y, z and w alike. The divide by w cancels this, so pixels
    // and the z buffer stay put while w, the fog depth, doubles.
    for (int i = 0; i < 16; ++i) ((float*)persp2)[i] *= 2.0f;
    D3DXMatrixOrthoOffCenterLH(&ortho, -320, 320, -240, 240, 0, 1000);
    dev_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    dev_->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(0, 0, 255));
    dev_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    struct Case {
        const D3DXMATRIX* proj;
        float start, end, depth;
        float fogFactor;  // 1: no fog
    };
    // Traces of the cases. Under persp2, depth 150 gives w 300, and range 200..600 gives (600 -
    // 300) / 400 = 0.75, the same as persp with 100..300. Under persp2, depth 100 gives w 200, and
    // 100..300 gives 0.5. Under ortho, fog uses z / 1000: 500 gives (0.75 - 0.5) / 0.5 = 0.5, 100
    // is 0.1 and lies before the start so the factor is 1, and 625 gives 0.25.
    const Case cases[] = {{&persp, 100, 300, 150, 0.75f}, {&persp2, 200, 600, 150, 0.75f},
                          {&persp2, 100, 300, 100, 0.5f},  {&ortho, 0.25f, 0.75f, 500, 0.5f},
                          {&ortho, 0.25f, 0.75f, 100, 1},  {&ortho, 0.25f, 0.75f, 625, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " depth " << c.depth);
        dev_->SetTransform(D3DTS_PROJECTION, c.proj);
        FogRange(c.start, c.end);
        dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        Quad(-c.depth * 2, -c.depth * 2, c.depth * 2, c.depth * 2, c.depth, D3DCOLOR_XRGB(255, 0, 0));
        ReadBack();
        D3DCOLOR p = Pixel(320, 240);
        EXPECT_NEAR(Red(p), 255 * c.fogFactor, 1.5f);
        EXPECT_NEAR(Blue(p), 255 * (1 - c.fogFactor), 1.5f);
    }
}

TEST_F(PipelineTest, TextureArgumentWithoutTextureIsTheDiffuse) {
    // No texture on the stage: an op reading it passes the diffuse colour
    // and alpha on, so a select of the texture shows the vertex colour and
    // the alpha test sees the vertex alpha.
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // COLORARG1 and ALPHAARG1 stay at their Direct3D defaults, which select the texture.
    dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    dev_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // Only alpha above 0x80 passes. Alpha 255 is drawn, and alpha 64 is dropped, leaving the clear
    // black.
    dev_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    Quad(-100, -50, 0, 50, 10, D3DCOLOR_ARGB(255, 40, 80, 120));
    Quad(0, -50, 100, 50, 10, D3DCOLOR_ARGB(64, 255, 255, 255));  // fails the test
    ReadBack();
    // Pixel (270, 240) is world (-50, 0), inside the left quad, so it shows exactly the vertex
    // colour (40, 80, 120).
    EXPECT_EQ(Pixel(270, 240) & 0xffffff, 0x285078u);
    EXPECT_EQ(Pixel(370, 240) & 0xffffff, 0u);
}

TEST_F(PipelineTest, EdgesThroughPixelCentresFollowTheTopLeftRule) {
    // Edges on whole coordinates pass through pixel centres: the left and
    // top edges take their pixels, the right and bottom ones do not.
    ExpectScreenQuadCovers(10, 20, 13, 23, {10, 20, 12, 22}, {8, 18, 15, 24});
}
