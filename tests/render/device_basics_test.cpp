// Clears, vertex colours, depth and culling on the real device.
#include <d3dx9.h>

#include "device_fixture.h"

namespace {

// Only what a caller must give: the size, windowed, a 16-bit depth buffer.
D3DPRESENT_PARAMETERS LeastParameters() {
    // Fields not set here, such as the back-buffer count, swap effect, back-buffer format and
    // window handle, stay zero from ZeroMemory. The 640x480 size matches what the fixture's
    // ReadBack asserts.
    D3DPRESENT_PARAMETERS pp;
    ZeroMemory(&pp, sizeof pp);
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    return pp;
}

}  // namespace

TEST_F(DeviceTest, ClearFillsTheBackBuffer) {
    // A count of 0 with no rectangles clears the whole target. D3DCOLOR_XRGB(10, 20, 30) packs to
    // 0xff0a141e, and the 0xffffff mask drops the alpha byte before comparing.
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(10, 20, 30), 1.0f, 0), D3D_OK);
    ReadBack();
    // Checking the first and last pixels of the 640x480 buffer shows the fill reaches both
    // corners.
    EXPECT_EQ(Pixel(0, 0) & 0xffffff, 0x0a141eu);
    EXPECT_EQ(Pixel(639, 479) & 0xffffff, 0x0a141eu);
}

TEST_F(DeviceTest, CreationFailsCleanlyWithoutAUsableWindow) {
    // Any version other than the D3D_SDK_VERSION that SetUp passes must give null rather than an
    // object.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    D3DPRESENT_PARAMETERS pp;
    ZeroMemory(&pp, sizeof pp);
    pp.Windowed = TRUE;
    // The parameters name no window and the focus window is null, so every pairing must fail: HAL
    // with hardware vertex processing, HAL with software, and REF with software.
    const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
    const DWORD flags[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                           D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    for (int k = 0; k < 3; ++k) {
        // Seeding the output with the non-null value 1 proves that a failed CreateDevice writes
        // null and does not leave the pointer untouched.
        IDirect3DDevice9* d = (IDirect3DDevice9*)1;
        EXPECT_TRUE(FAILED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, types[k], nullptr, flags[k], &pp, &d)));
        EXPECT_EQ(d, nullptr);
    }
    // This window lacks SDL_WINDOW_OPENGL, unlike the fixture's shared window, so a device on it
    // must be refused.
    SDL_Window* plain = SDL_CreateWindow("no gl", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    IDirect3DDevice9* d = (IDirect3DDevice9*)1;
    EXPECT_TRUE(FAILED(PfD3DCreateDeviceOnWindow(d3d_, plain, &pp, &d)));
    EXPECT_EQ(d, nullptr);
    SDL_DestroyWindow(plain);
    // After these failures the adapter must still report a usable mode.
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
}

TEST_F(DeviceTest, TextureReferenceCountsAndUnbindOnRelease) {
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    // CreateTexture hands over one reference, so AddRef gives 2 and the following Release gives
    // back 1.
    EXPECT_EQ(t->AddRef(), 2u);
    EXPECT_EQ(t->Release(), 1u);
    dev_->SetTexture(0, t);
    // Reaching 0 while the texture is bound shows that SetTexture added no reference.
    EXPECT_EQ(t->Release(), 0u);  // binding holds no reference...
    // The non-null value 1 shows that GetTexture really writes null for the emptied stage.
    IDirect3DBaseTexture9* bound = (IDirect3DBaseTexture9*)1;
    dev_->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);  // ...and a released texture leaves the stage
    // Drawing with the stage emptied is untextured.
    Unlit();
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // No transforms are set, so the defaults leave these positions in clip space. The triangle
    // covers the screen centre (320, 240), which must come out in the vertex green 0x00ff00.
    const TestVertex tri[3] = {{-1, -1, 0.5f, 0xff00ff00, 0, 0}, {0, 1, 0.5f, 0xff00ff00, 0, 0}, {1, -1, 0.5f, 0xff00ff00, 0, 0}};
    EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(TestVertex)), D3D_OK);
    ReadBack();
    EXPECT_EQ(Pixel(320, 240) & 0xffffff, 0x00ff00u);
}

TEST_F(DeviceTest, ResetKeepsStatesAndTheFrameGoesOn) {
    // These states are set before Reset, and the test expects SRCBLEND to read back unchanged
    // afterwards.
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    D3DPRESENT_PARAMETERS pp = LeastParameters();
    EXPECT_EQ(dev_->Reset(&pp), D3D_OK);
    DWORD v = 0;
    dev_->GetRenderState(D3DRS_SRCBLEND, &v);
    EXPECT_EQ(v, (DWORD)D3DBLEND_SRCALPHA);
    EXPECT_EQ(dev_->BeginScene(), D3D_OK);
    // The failed second BeginScene must not close the open scene, so the Clear and EndScene that
    // follow still succeed.
    EXPECT_EQ(dev_->BeginScene(), D3DERR_INVALIDCALL);  // scenes do not nest
    EXPECT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(9, 9, 9), 1.0f, 0), D3D_OK);
    EXPECT_EQ(dev_->EndScene(), D3D_OK);
    EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ReadBack();
    // The read after Present must still see the cleared 9,9,9 grey.
    EXPECT_EQ(Pixel(100, 100) & 0xffffff, 0x090909u);
}

TEST_F(DeviceTest, ClearWithCountZeroAndAListClearsNothing) {
    // 200 is 0xc8, so the red fill reads as 0xc80000.
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 0, 0), 1.0f, 0), D3D_OK);
    const D3DRECT rects[1] = {{10, 10, 20, 20}};
    // A count of 0 makes Clear ignore the list, so (15, 15) inside the rectangle stays red.
    EXPECT_EQ(dev_->Clear(0, rects, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 200, 0), 1.0f, 0), D3D_OK);
    ReadBack();
    EXPECT_EQ(Pixel(15, 15) & 0xffffff, 0xc80000u);
    EXPECT_EQ(Pixel(300, 300) & 0xffffff, 0xc80000u);
    // With a count of 1 the rectangle {10, 10, 20, 20} takes effect. Its left and top edges are
    // included and its right and bottom are not: (10, 10) and (19, 19) turn blue, while (20, 20)
    // and (9, 15) stay red.
    EXPECT_EQ(dev_->Clear(1, rects, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 200), 1.0f, 0), D3D_OK);
    ReadBack();
    EXPECT_EQ(Pixel(10, 10) & 0xffffff, 0x0000c8u);
    EXPECT_EQ(Pixel(19, 19) & 0xffffff, 0x0000c8u);
    EXPECT_EQ(Pixel(20, 20) & 0xffffff, 0xc80000u);
    EXPECT_EQ(Pixel(9, 15) & 0xffffff, 0xc80000u);
}

namespace {

// Viewport, rectangle clear, culling, edges through pixel centres and a
// partly covered depth test: everything whose rows could run either way.
std::vector<uint32_t> DrawProbe(IDirect3DDevice9* dev) {
    D3DXMATRIX identity, ortho;
    D3DXMatrixIdentity(&identity);
    // With left 0, right 320, bottom 240 and top 0, y grows downward, so vertex x and y are pixels
    // within the 320x240 viewport.
    D3DXMatrixOrthoOffCenterLH(&ortho, 0, 320, 240, 0, 0, 1);
    dev->SetTransform(D3DTS_WORLD, &identity);
    dev->SetTransform(D3DTS_VIEW, &identity);
    dev->SetTransform(D3DTS_PROJECTION, &ortho);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetFVF(kTestFvf);
    // Both clears run before SetViewport, while the viewport still spans the whole target. The
    // band therefore covers rows 400 to 429 across the full width.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(20, 20, 20), 1.0f, 0);
    const D3DRECT band = {0, 400, 640, 430};
    dev->Clear(1, &band, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 200), 1.0f, 0);
    // The viewport offsets every draw by (100, 50), so vertex (10, 10) lands on window pixel (110,
    // 60).
    D3DVIEWPORT9 vp = {100, 50, 320, 240, 0.0f, 1.0f};  // the lower right part of the screen
    dev->SetViewport(&vp);
    const TestVertex tri[3] = {{10, 10, 0.5f, 0xffff0000, 0, 0}, {150, 10, 0.5f, 0xff00ff00, 0, 0},
                               {10, 200, 0.5f, 0xff0000ff, 0, 0}};  // clockwise on screen: drawn
    const TestVertex back[3] = {{300, 10, 0.5f, 0xffffffff, 0, 0}, {170, 10, 0.5f, 0xffffffff, 0, 0},
                                {300, 200, 0.5f, 0xffffffff, 0, 0}};  // counter-clockwise: culled
    // The quad's corners (200, 100) to (203, 103) map to window pixels (300, 150) to (303, 153).
    // Its depth of 0.2 sits in front of the triangles at 0.5.
    const TestVertex edge[4] = {{200, 100, 0.2f, 0xffffff00, 0, 0}, {203, 100, 0.2f, 0xffffff00, 0, 0},
                                {203, 103, 0.2f, 0xffffff00, 0, 0}, {200, 103, 0.2f, 0xffffff00, 0, 0}};
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(TestVertex)), D3D_OK);
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, back, sizeof(TestVertex)), D3D_OK);
    // A fan of 2 triangles uses all 4 vertices to make the quad.
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, edge, sizeof(TestVertex)), D3D_OK);
    std::vector<uint32_t> pixels;
    UINT w = 0, h = 0;
    EXPECT_TRUE(PfD3DReadBackBuffer(dev, &pixels, &w, &h));
    return pixels;
}

}  // namespace

TEST_F(DeviceTest, WindowAndOffscreenTargetsDrawAlike) {
    // The fixture's window shows the back buffer 1:1, so its device draws
    // into the window; a second device on it is made to draw offscreen.
    std::vector<uint32_t> window = DrawProbe(dev_);
    ASSERT_EQ(window.size(), 640u * 480u);
    // Row 415 lies inside the 400 to 430 band.
    EXPECT_EQ(window[(size_t)415 * 640 + 10] & 0xffffff, 0x0000c8u);   // the band
    // Window (111, 61) is viewport (11, 11), just inside the red vertex at (10, 10).
    EXPECT_GT(Red(window[(size_t)61 * 640 + 111]), 240);               // the triangle's red corner
    // Window (380, 60) is viewport (280, 10), inside the culled triangle's area, so it must show
    // the 20,20,20 clear, 0x141414.
    EXPECT_EQ(window[(size_t)60 * 640 + 380] & 0xffffff, 0x141414u);   // the culled one
    EXPECT_EQ(window[(size_t)150 * 640 + 300] & 0xffffff, 0xffff00u);  // top-left pixel of the edge quad
    // Row 153 is the quad's bottom edge, which the fill rule leaves undrawn.
    EXPECT_EQ(window[(size_t)153 * 640 + 300] & 0xffffff, 0x141414u);  // its bottom edge is not drawn
    // The window target is turned off only around this creation, so the second device on the same
    // window draws offscreen.
    PfD3DAllowWindowTarget(false);
    IDirect3DDevice9* offscreen = nullptr;
    D3DPRESENT_PARAMETERS pp = LeastParameters();
    HRESULT hr = PfD3DCreateDeviceOnWindow(d3d_, window_, &pp, &offscreen);
    PfD3DAllowWindowTarget(true);
    ASSERT_EQ(hr, D3D_OK);
    std::vector<uint32_t> off = DrawProbe(offscreen);
    // A result of 0 means nothing else kept a reference to the second device.
    EXPECT_EQ(offscreen->Release(), 0u);
    ASSERT_EQ(off.size(), window.size());
    size_t differing = 0;
    // Only the RGB bytes are compared, and each differing pixel adds one to the count.
    for (size_t i = 0; i < off.size(); ++i) differing += (off[i] & 0xffffff) != (window[i] & 0xffffff);
    EXPECT_EQ(differing, 0u);
}
