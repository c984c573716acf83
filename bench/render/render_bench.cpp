// One game-sized frame on the real device: about 4800 triangles of placed
// objects in 200 subset draws with the stage's state switches (sky without
// fog and light, fog ranges changing, lit objects, unlit depth-write-off
// effect quads, a depth clear for the hands, darkening shadow blend), then a
// sprite pass of 60 cells, and Present. plain_gl_bench draws the same frame
// with GL alone; bench/README.md has the comparison. Run under Xvfb:
//   xvfb-run -a build/bench/render/render_bench
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <windows.h>
#include <d3dx9.h>
#include <d3d9_testing.h>

#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app.h"
#include "frame_meter.h"
#include "mesh.h"
#include "present_parameters.h"
#include "sprite.h"

namespace {

// A 6 x 4 grid of quads (48 triangles), two materials.
std::string GridMesh() {
    // The grid as a text .x file: 35 vertices, the same 48 triangles as plain_gl_bench, one
    // normal, texture coordinates and two materials. Each list separates items with "," and ends
    // with ";".
    std::string x = "xof 0303txt 0032\nMesh Grid {\n35;\n";
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 6; ++i) {
            char line[64];
            // Only the final vertex, i = 6 and j = 4, ends with ";".
            snprintf(line, sizeof line, "%d.0;%d.0;%f;%s\n", i - 3, j - 2, 0.2 * sin(i + j), (i == 6 && j == 4) ? ";" : ",");
            x += line;
        }
    x += "48;\n";
    int face = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i) {
            int a = j * 7 + i, b = a + 1, c = a + 8, d = a + 7;
            char line[96];
            // Two faces per quad in plain_gl_bench's corner order; the 24th quad's second face
            // closes the list.
            snprintf(line, sizeof line, "3;%d,%d,%d;,\n3;%d,%d,%d;%s\n", a, d, c, a, c, b, face == 23 ? ";" : ",");
            x += line;
            ++face;
        }
    // One normal (0, 0, -1), and every face points all three corners at it.
    x += "MeshNormals {\n1;\n0.0;0.0;-1.0;;\n48;\n";
    for (int f = 0; f < 48; ++f) x += f == 47 ? "3;0,0,0;;\n" : "3;0,0,0;,\n";
    x += "}\nMeshTextureCoords {\n35;\n";
    for (int v = 0; v < 35; ++v) {
        char line[48];
        snprintf(line, sizeof line, "%f;%f;%s\n", (v % 7) / 6.0, (v / 7) / 4.0, v == 34 ? ";" : ",");
        x += line;
    }
    x += "}\nMeshMaterialList {\n2;\n48;\n";
    // Faces 0 to 23, the first two rows, take material 0.
    for (int f = 0; f < 48; ++f) x += std::to_string(f < 24 ? 0 : 1) + (f == 47 ? ";;\n" : ",\n");
    // The diffuse values plain_gl_bench passes as uMaterial for the textured and plain halves.
    x += "Material { 0.8;0.7;0.6;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"bench_tex.png\"; } }\n";
    x += "Material { 0.5;0.5;0.9;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n}\n}\n";
    return x;
}

struct Scene {
    SDL_Window* window = nullptr;
    MESH_DATA mesh = {};
    // One more than Frame draws; objects 0 to 98 are drawn.
    OBJECT_DATA objects[100];
    IDirect3DTexture9* textures[1] = {};
    ID3DXSprite* sprite = nullptr;
    SPRITE_DATA cells[60];
    SPRITE_DATA effect[1];
};

// Returns false when the window, device, folder, texture file or mesh can't be made. The device
// lands in g_pd3dDevice, which Fog and Frame read.
bool Setup(Scene* s) {
    PfD3DSetPacing(false);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    s->window = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    g_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    WindowedPresentParameters(&g_d3dpp);
    if (!s->window || !g_pD3D || FAILED(PfD3DCreateDeviceOnWindow(g_pD3D, s->window, &g_d3dpp, &g_pd3dDevice)))
        return false;
    std::string dir = "/tmp/pf_render_bench";
    std::string mk = "mkdir -p " + dir;
    // The working directory moves there so "grid.x" and the mesh's relative texture name resolve
    // inside it.
    if (system(mk.c_str()) != 0 || chdir(dir.c_str()) != 0) return false;
    FILE* f = fopen("grid.x", "w");
    std::string x = GridMesh();
    fwrite(x.data(), 1, x.size(), f);
    fclose(f);
    // The mesh's textured subset: a 128 x 128 pattern.
    std::vector<uint8_t> png(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int xx = 0; xx < 128; ++xx) {
            uint8_t* p = &png[(y * 128 + xx) * 4];
            p[0] = (uint8_t)(xx * 2);
            p[1] = (uint8_t)(((xx / 16 + y / 16) & 1) ? 220 : 60);
            p[2] = (uint8_t)(y * 2);
            p[3] = 255;
        }
    // Written before MeshLoad because the mesh names this file, and the load is checked for its
    // texture below.
    if (!stbi_write_png("bench_tex.png", 128, 128, 4, png.data(), 128 * 4)) return false;
    // A 256 x 256 texture for the effects and the sprites.
    IDirect3DTexture9* t = nullptr;
    // One level of 32-bit ARGB; rows of the locked rectangle are Pitch bytes apart, which can
    // exceed 256 * 4.
    g_pd3dDevice->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
    D3DLOCKED_RECT r;
    t->LockRect(0, &r, nullptr, 0);
    for (int y = 0; y < 256; ++y)
        for (int xx = 0; xx < 256; ++xx) ((D3DCOLOR*)((BYTE*)r.pBits + y * r.Pitch))[xx] = D3DCOLOR_ARGB(255, xx, y, 128);
    t->UnlockRect(0);
    s->textures[0] = t;
    MeshLoad(&s->mesh, "grid.x");
    if (!s->mesh.pMesh || !s->mesh.pTextures[0]) return false;
    for (int i = 0; i < 100; ++i) {
        OBJECT_DATA& o = s->objects[i];
        o = OBJECT_DATA{};
        // Size 6 x 4 is the grid's extent; yaw and position follow plain_gl_bench's world
        // matrices, e.g. object 12 at yaw 84 and (-75, 10, 70).
        o.size = D3DXVECTOR3(6, 4, 1);
        o.scale = D3DXVECTOR3(3, 3, 3);
        o.yaw = (float)(i * 37 % 360);
        o.pos = D3DXVECTOR3((float)(i % 10 - 5) * 25, (float)(i / 10 % 3) * 10, 40.0f + (float)(i / 10) * 30);
    }
    D3DXCreateSprite(g_pd3dDevice, &s->sprite);
    for (int i = 0; i < 60; ++i) {
        SPRITE_DATA& c = s->cells[i];
        c = SPRITE_DATA{};
        // SpriteDraw gets the centre (24, 16), half of this 48 x 32 cell.
        c.pos = D3DXVECTOR3((float)(i % 10) * 60 + 20, (float)(i / 10) * 70 + 20, 0);
        c.width = 48;
        c.height = 32;
        c.left = (float)(i % 4) * 48;
        c.alpha = 200;
    }
    s->effect[0] = SPRITE_DATA{};
    // Describes 64 x 64 cells of the 256 x 256 texture for BillboardSet.
    s->effect[0].width = 64;
    s->effect[0].height = 64;
    s->effect[0].texWidth = 256;
    s->effect[0].texHeight = 256;
    IDirect3DDevice9* d = g_pd3dDevice;
    // Kept through every frame: alpha blending, texture alpha times diffuse alpha, linear
    // filtering with mips, and linear table fog towards black, as the GL fragment shader does.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(0, 0, 0));
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    return true;
}

// Fog start and end are floats carried in the DWORD render-state value, so their bits are copied,
// not converted.
void Fog(float start, float end) {
    DWORD a, b;
    memcpy(&a, &start, 4);
    memcpy(&b, &end, 4);
    g_pd3dDevice->SetRenderState(D3DRS_FOGSTART, a);
    g_pd3dDevice->SetRenderState(D3DRS_FOGEND, b);
}

void Frame(Scene* s, int frame, bool present, bool sky) {
    IDirect3DDevice9* d = g_pd3dDevice;
    d->BeginScene();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xffffffff, 1.0f, 0);
    D3DXMATRIX view, proj;
    D3DXVECTOR3 eye(0, 10, -20), at(sinf(frame * 0.01f), 10, -19), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &proj);
    // Light 1 is disabled and light 2 is the spot. Theta 0.4 and Phi 1.0 are full cone angles, so
    // their halves 0.2 and 0.5 give the cosines in plain_gl_bench's shader, with falloff 1 for a
    // linear ramp.
    for (int l = 0; l < 7; ++l) {
        D3DLIGHT9 light = {};
        light.Type = l == 2 ? D3DLIGHT_SPOT : D3DLIGHT_POINT;
        light.Diffuse = D3DCOLORVALUE{1, 0.9f, 0.9f, 1};
        light.Position = D3DVECTOR{(float)l * 10 - 30, 20, 50};
        light.Direction = D3DVECTOR{0, 0, 1};
        light.Range = 400;
        light.Attenuation0 = 1;
        light.Theta = 0.4f;
        light.Phi = 1.0f;
        light.Falloff = 1;
        d->SetLight(l, &light);
        d->LightEnable(l, l != 1);
    }
    // Only the 300..400 range is in force while objects draw; the sky draws with fog off.
    Fog(320, 400);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Sky: fog and lighting off, then back on; stage 3 changes the fog range twice more.
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    if (sky) {
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, 0, 0, 0);
        MeshDrawMatrix(s->mesh, at, 20, 20, 20);
    }
    Fog(100, 800);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    Fog(300, 400);
    for (short i = 0; i < 99; ++i) ObjectDraw(&s->mesh, s->objects, i, 1);
    // Effects: unlit, no depth writes, billboard quads.
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    VERTEX quad[4];
    for (int k = 0; k < 20; ++k) {
        // Effect k takes cell k % 4, placed at x = 3k - 30.
        BillboardSet(4, 4, 200, s->textures, s->effect, 0, (short)(k % 4), quad);
        D3DXMATRIX w;
        D3DXMatrixTranslation(&w, (float)k * 3 - 30, 10, 60);
        d->SetTransform(D3DTS_WORLD, &w);
        d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(VERTEX));
    }
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // Hands: depth cleared, then a darkening shadow quad.
    d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // DESTBLEND is still INVSRCALPHA from Setup, so the quad only scales the destination by 1 -
    // source alpha.
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    BillboardSet(6, 6, 255, s->textures, s->effect, 0, 0, quad);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(VERTEX));
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // HUD.
    s->sprite->Begin(D3DXSPRITE_ALPHABLEND);
    for (short i = 0; i < 60; ++i) SpriteDraw(s->sprite, s->textures, s->cells, i, D3DXVECTOR3(24, 16, 0));
    s->sprite->End();
    d->EndScene();
    if (present) d->Present(nullptr, nullptr, nullptr, nullptr);
}

Scene g_scene;

void BM_GameFrame(benchmark::State& state) {
    // A function-local static: Setup runs once for every argument set, and a failure is not
    // retried.
    static bool ready = Setup(&g_scene);
    if (!ready) {
        state.SkipWithError("no device (run under Xvfb)");
        return;
    }
    std::vector<uint32_t> pixels;
    MeasureFrames(
        state, [](int frame, bool present, bool sky) { Frame(&g_scene, frame, present, sky); },
        [&pixels] { PfD3DReadBackBuffer(g_pd3dDevice, &pixels, nullptr, nullptr); }, "layer",
        [](const std::string& path) { PfD3DSaveBackBufferPng(g_pd3dDevice, path.c_str()); });
    state.counters["triangles"] = 99 * 48 + (state.range(1) ? 48 : 0) + 22;
}
BENCHMARK(BM_GameFrame)->Apply(FrameArguments);

}  // namespace

BENCHMARK_MAIN();
