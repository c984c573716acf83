// The content read back through the game's own loaders on a real device, and
// the contact sheet: every mesh rendered lit into one picture, every sheet
// beside it, written to content_sheet/ in the build folder for a person to look at.
#include <windows.h>
#include <d3d9.h>
#include <d3d9_testing.h>
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app.h"
#include "content_manifest.h"
#include "enemy.h"
#include "engine_fixture.h"
#include "mesh.h"
#include "player.h"
#include "soundset.h"
#include "stage.h"
#include "stagefile.h"
#include "wave.h"
#include "win32_testing.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// The game's device globals on a window, with its fixed states; the working
// directory is the run folder, as for the game.
using ContentDevice = EngineTest;

// Computes the axis-aligned box of the mesh in its own space by reading the first three floats of
// each vertex as its position, stepping by the vertex stride so normals or texture coordinates in
// between are skipped. The corners start at ±1e30, so the first vertex replaces both. It returns
// false for a missing mesh or a failed lock, and also for a mesh with no vertices, in which case
// lo and hi are left at the sentinels.
bool Bounds(MESH_DATA& m, D3DXVECTOR3* lo, D3DXVECTOR3* hi)
{
    void* data = nullptr;
    // The null test comes first, so the lock is only attempted on a mesh that exists.
    if (!m.pMesh || m.pMesh->LockVertexBuffer(0, &data) != D3D_OK)
        return false;
    DWORD n = m.pMesh->GetNumVertices(), stride = m.pMesh->GetNumBytesPerVertex();
    *lo = D3DXVECTOR3(1e30f, 1e30f, 1e30f);
    *hi = D3DXVECTOR3(-1e30f, -1e30f, -1e30f);
    for (DWORD i = 0; i < n; i++) {
        const float* p = (const float*)((const char*)data + i * stride);
        lo->x = std::min(lo->x, p[0]);
        lo->y = std::min(lo->y, p[1]);
        lo->z = std::min(lo->z, p[2]);
        hi->x = std::max(hi->x, p[0]);
        hi->y = std::max(hi->y, p[1]);
        hi->z = std::max(hi->z, p[2]);
    }
    // The unlock must come before the return, because the callers go on to draw or release the
    // same mesh.
    m.pMesh->UnlockVertexBuffer();
    return n > 0;
}

// Magenta is the clear colour of every render here. A pixel counts as uncovered exactly when its
// RGB equals this, and every comparison masks with 0xffffff so alpha never matters.
const D3DCOLOR kBackground = D3DCOLOR_XRGB(255, 0, 255);

// The view with a 60-degree 4:3 projection, lit by one white directional
// light of this strength over an ambient.
void ViewAndLight(IDirect3DDevice9* d, const D3DXMATRIX& view, float zNear, float zFar, float diffuse,
                  const D3DXVECTOR3& lightDir, D3DCOLOR ambient)
{
    D3DXMATRIX proj;
    // 1.0471976 radians is the 60-degree vertical field; 4:3 matches the 640x480 read-back that
    // the pixel indexing below relies on.
    D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 4.0f / 3.0f, zNear, zFar);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &proj);
    // Zero-initialised, so only the diffuse colour and the direction are non-zero; no specular or
    // ambient comes from the light itself.
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse.r = light.Diffuse.g = light.Diffuse.b = diffuse;
    light.Direction = lightDir;
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_AMBIENT, ambient);
}

// The result of one render: covered counts the pixels that are not the clear colour, and pixels
// stays empty when the mesh had no bounds.
struct Shot {
    int covered = 0;
    double brightness = 0;  // mean over covered pixels
    std::vector<uint32_t> pixels;
};

// Draws the mesh lit by a light at the camera, framed to its bounds.
Shot Render(MESH_DATA& mesh, const std::string& name, DWORD cull)
{
    IDirect3DDevice9* d = g_pd3dDevice;
    D3DXVECTOR3 lo, hi;
    Shot shot;
    if (!Bounds(mesh, &lo, &hi))
        return shot;
    // The radius is half the box diagonal, floored at 0.01 so that a one-point mesh still gets
    // positive near and far planes. For example, a box from (0,0,0) to (2,2,1) has a diagonal of 3
    // and a radius of 1.5.
    D3DXVECTOR3 centre = (lo + hi) * 0.5f, ext = hi - lo;
    float radius = std::max(0.01f, D3DXVec3Length(&ext) * 0.5f);
    // Downward-facing ceilings are looked at from below, everything else from above and in front.
    bool fromBelow = name.find("Ceiling.x") != std::string::npos;
    // This is the direction from the centre out to the eye: right, up or down, and towards
    // negative z. Only a negative y puts the eye under the mesh.
    D3DXVECTOR3 dir(0.55f, fromBelow ? -0.6f : 0.5f, -0.75f);
    D3DXVec3Normalize(&dir, &dir);
    // A sphere of radius r fits the 60-degree field when seen from 2r, because sin 30° is 0.5. At
    // 2.1 radii there is a small margin, so for r = 1.5 the eye sits 3.15 from the centre.
    D3DXVECTOR3 eye = centre + dir * (radius * 2.1f), up(0, 1, 0);
    D3DXMATRIX view, world;
    D3DXMatrixLookAtLH(&view, &eye, &centre, &up);
    D3DXMatrixIdentity(&world);
    // The light shines along -dir, from the eye towards the centre. Near is 0.05r and far is 6r,
    // which still reaches the back of the sphere at 3.1r.
    ViewAndLight(d, view, radius * 0.05f, radius * 6, 1.0f, -dir, D3DCOLOR_XRGB(40, 40, 40));
    d->SetTransform(D3DTS_WORLD, &world);
    // The cull mode passed in chooses which winding is drawn; it is set back to counter-clockwise
    // right after the scene, so later draws start from that state.
    d->SetRenderState(D3DRS_CULLMODE, cull);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    d->BeginScene();
    MeshDraw(&mesh);
    d->EndScene();
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // If the read-back fails, pixels stays empty and the shot reports zero coverage.
    PfD3DReadBackBuffer(d, &shot.pixels, nullptr, nullptr);
    double sum = 0;
    for (uint32_t p : shot.pixels) {
        if ((p & 0xffffff) == (kBackground & 0xffffff))
            continue;
        shot.covered++;
        // Adds all three channels; the division below by covered and by 3 gives the mean channel
        // level on 0..255. For example, pixels (90,90,90) and (30,30,30) give 360 / 2 / 3 = 60.
        sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
    }
    shot.brightness = shot.covered ? sum / shot.covered / 3 : 0;
    return shot;
}

std::string SheetDir()
{
    // PF_BUILD_DIR comes from the build. mkdir's result is ignored, so an existing folder is
    // reused and the path is returned either way.
    std::string dir = std::string(PF_BUILD_DIR) + "/content_sheet";
    mkdir(dir.c_str(), 0755);
    return dir;
}

TEST_F(ContentDevice, EveryMeshLoadsWithItsTexturesFacesOutAndGoesOnTheSheet)
{
    // Each 640x480 shot becomes a 200x150 tile, eight tiles to a row.
    const int tileW = 200, tileH = 150, cols = 8;
    std::vector<std::string> meshes = ContentMeshes();
    // Rounds up: for example, 17 meshes give (17 + 7) / 8 = 3 rows.
    int rows = (int)(meshes.size() + cols - 1) / cols;
    // RGB bytes are filled with 32, so the cells after the last mesh stay dark grey.
    std::vector<unsigned char> sheet((size_t)tileW * cols * tileH * rows * 3, 32);
    std::string index;
    for (size_t k = 0; k < meshes.size(); k++) {
        const std::string& path = meshes[k];
        SCOPED_TRACE(path);
        // Tile k sits at column k % 8 and row k / 8; this index file maps those tiles back to
        // paths.
        index += std::to_string(k) + " " + path + "\n";
        MESH_DATA mesh = {};
        MeshLoad(&mesh, path.c_str());
        // A fatal failure returns from the whole test, so neither the sheet nor the index is
        // written in that case.
        ASSERT_NE(mesh.pMesh, nullptr);
        EXPECT_GT(mesh.numMaterials, 0u);
        EXPECT_GT(mesh.pMesh->GetNumFaces(), 0u);
        // Every named texture was found relative to the working directory.
        LPD3DXBUFFER materials = nullptr;
        DWORD count = 0;
        ID3DXMesh* raw = nullptr;
        // The file is loaded a second time straight through D3DX only to get its material list.
        // Each entry is matched by index with the textures the game's loader stored in
        // mesh.pTextures.
        ASSERT_EQ(D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_MANAGED, g_pd3dDevice, nullptr, &materials, nullptr,
                                     &count, &raw),
                  D3D_OK);
        D3DXMATERIAL* mats = (D3DXMATERIAL*)materials->GetBufferPointer();
        bool glows = false;
        for (DWORD i = 0; i < count; i++) {
            // A part counts as glowing when any emissive channel of any of its materials is above
            // zero.
            glows |= mats[i].MatD3D.Emissive.r + mats[i].MatD3D.Emissive.g + mats[i].MatD3D.Emissive.b > 0;
            EXPECT_FLOAT_EQ(mats[i].MatD3D.Diffuse.a, 1.0f);
            // A null or empty file name means the material has no texture, so there is nothing to
            // check.
            if (mats[i].pTextureFilename && mats[i].pTextureFilename[0]) {
                EXPECT_NE(mesh.pTextures[i], nullptr) << mats[i].pTextureFilename;
            }
        }
        // Both the list buffer and the second mesh were only needed for the checks above.
        materials->Release();
        raw->Release();

        Shot front = Render(mesh, path, D3DCULL_CCW);
        // At least 500 of the 307200 pixels must be covered.
        EXPECT_GT(front.covered, 500);
        if (path.find("Sky.x") == std::string::npos && !glows) {
            // Lit from the eye, the faces a counter-clockwise cull keeps must be the bright ones
            // (a glowing part is bright either way, and a sky is seen from inside).
            Shot back = Render(mesh, path, D3DCULL_CW);
            // The comparison only runs when the clockwise-culled view covers more than 200 pixels;
            // with fewer there is no fair mean to compare.
            if (back.covered > 200) {
                // The front faces must be brighter than the back faces by more than 5 levels out
                // of 255.
                EXPECT_GT(front.brightness, back.brightness + 5);
            }
        }
        // Tile: the 640x480 shot scaled down to 200x150.
        int tx = (int)(k % cols) * tileW, ty = (int)(k / cols) * tileH;
        for (int y = 0; y < tileH && !front.pixels.empty(); y++)
            for (int x = 0; x < tileW; x++) {
                // Nearest sampling: x = 199 reads source column 636, and y = 149 reads source row
                // 476.
                uint32_t p = front.pixels[(size_t)(y * 480 / tileH) * 640 + x * 640 / tileW];
                // One sheet row holds tileW * cols pixels; each pixel takes 3 bytes.
                unsigned char* o = &sheet[((size_t)(ty + y) * tileW * cols + tx + x) * 3];
                // Background pixels become dark slate (40,44,56), so the magenta clear colour does
                // not flood the sheet.
                bool bg = (p & 0xffffff) == (kBackground & 0xffffff);
                o[0] = bg ? 40 : (p >> 16) & 0xff;
                o[1] = bg ? 44 : (p >> 8) & 0xff;
                o[2] = bg ? 56 : p & 0xff;
            }
        MeshRelease(&mesh);
    }
    std::string dir = SheetDir();
    EXPECT_TRUE(stbi_write_png((dir + "/meshes.png").c_str(), tileW * cols, tileH * rows, 3, sheet.data(),
                               tileW * cols * 3));
    // If the index file cannot be opened, it is silently skipped.
    FILE* f = std::fopen((dir + "/meshes.txt").c_str(), "w");
    if (f) {
        std::fputs(index.c_str(), f);
        std::fclose(f);
    }
}

TEST_F(ContentDevice, ScreenTexturesLoadAtTheirSizesAndGoOnTheSheet)
{
    // Each texture is loaded once through the game's TextureLoad to check its size, and decoded
    // again with stb at its native size to paste into the sheet.
    std::vector<ContentTexture> texes = ContentTextures();
    // The sheets side by side at half size over a checkerboard, so transparency shows.
    const int scale = 2, rowH = 420, width = 1600;
    // Three rows of 420 pixels, 1600 wide, in RGB; unfilled space stays black.
    std::vector<unsigned char> out((size_t)width * rowH * 3 * 3, 0);
    int x = 0, y = 0;
    for (const ContentTexture& t : texes) {
        SCOPED_TRACE(t.path);
        IDirect3DTexture9* tex = nullptr;
        TextureLoad(&tex, t.path, t.w, t.h, 0);
        ASSERT_NE(tex, nullptr);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(tex->GetLevelDesc(0, &desc), D3D_OK);
        // Level 0 must have exactly the width and height the manifest gives.
        EXPECT_EQ(desc.Width, t.w);
        EXPECT_EQ(desc.Height, t.h);
        tex->Release();
        int w, h, c;
        // Forcing 4 channels gives alpha even for files without it; c still receives the file's
        // own channel count.
        unsigned char* px = stbi_load(t.path, &w, &h, &c, 4);
        ASSERT_NE(px, nullptr);
        int tw = w / scale, th = h / scale;
        // A texture that does not fit in the rest of the row starts the next row. One wider than
        // 1600 at half size still starts at x = 0 and is clipped by the loop bounds.
        if (x + tw > width) {
            x = 0;
            y += rowH;
        }
        // Rows past the third are clipped, so any texture that would start there is not drawn.
        for (int j = 0; j < th && y + j < rowH * 3; j++)
            for (int i = 0; i < tw && x + i < width; i++) {
                // Point sampling of every second pixel in both directions.
                const unsigned char* s = &px[((size_t)(j * scale) * w + i * scale) * 4];
                // An 8-pixel checkerboard alternating grey 140 and 90.
                int check = ((i / 8 + j / 8) % 2) ? 90 : 140;
                unsigned char* o = &out[((size_t)(y + j) * width + x + i) * 3];
                for (int k = 0; k < 3; k++)
                    o[k] = (unsigned char)((s[k] * s[3] + check * (255 - s[3])) / 255);
            }
        stbi_image_free(px);
        // Leaves an 8-pixel gap before the next texture.
        x += tw + 8;
    }
    EXPECT_TRUE(stbi_write_png((SheetDir() + "/textures.png").c_str(), width, rowH * 3, 3, out.data(), width * 3));
}

D3DXMATRIX Ypr(float yaw, float pitch, float roll)
{
    // The single-precision value of pi/180, turning degrees into the radians D3DX expects.
    const float k = 0.01745329238474369f;
    D3DXMATRIX m;
    // D3DX takes yaw about Y, pitch about X and roll about Z.
    D3DXMatrixRotationYawPitchRoll(&m, yaw * k, pitch * k, roll * k);
    return m;
}
D3DXMATRIX Tr(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// One drawn part of a pose: a mesh path and the matrix placing it.
struct Piece {
    const char* mesh;
    D3DXMATRIX world;  // in camera space
};

// Lowest camera-space z of the mesh's vertices under the matrix.
float NearestZ(MESH_DATA& m, const D3DXMATRIX& w)
{
    void* data = nullptr;
    float best = 1e30f;
    if (m.pMesh->LockVertexBuffer(0, &data) != D3D_OK)
        return best;
    DWORD n = m.pMesh->GetNumVertices(), stride = m.pMesh->GetNumBytesPerVertex();
    for (DWORD i = 0; i < n; i++) {
        const float* p = (const float*)((const char*)data + i * stride);
        D3DXVECTOR3 v(p[0], p[1], p[2]), o;
        D3DXVec3TransformCoord(&o, &v, &w);
        best = std::min(best, o.z);
    }
    m.pMesh->UnlockVertexBuffer();
    return best;
}

TEST_F(ContentDevice, HandsSitInFrontOfTheCameraInEveryPose)
{
    // The first-person poses at rest (no swing, trigger, hold or shake), parent matrices as drawn.
    D3DXMATRIX lighter = Ypr(20, -15, 0) * Tr(-1, -1.2f, 2), lighterBody = Tr(0, 0.2f, 0.1f) * lighter;
    D3DXMATRIX flash = Ypr(20, -15, 0) * Tr(-1, -1.2f, 1.8f);
    D3DXMATRIX flameHand = Ypr(-20, -15, 0) * Tr(0.6f, -1.1f, 2), flameBody = Ypr(180, 0, 0) * Tr(0, 0.2f, 0.1f) * flameHand;
    D3DXMATRIX stick = Ypr(0, 0, -30) * Tr(1, -1.2f, 2), swing = Ypr(-20, 60, -20) * Tr(0.4f, -1.8f, 2.6f);
    D3DXMATRIX spray = Ypr(-10, 0, 0) * Tr(1.2f, -1.2f, 2), can = Tr(-0.1f, -0.2f, 0.1f) * spray;
    D3DXMATRIX bomb = Ypr(0, -15, 0) * Tr(1, -1, 2), candle = Ypr(0, -15, 0) * Tr(1, -1, 2);
    D3DXMATRIX lidOpen;
    // A quarter turn about Z, applied before the head's own offset, shows the lid opened about its
    // hinge point.
    D3DXMatrixRotationZ(&lidOpen, 90 * 0.01745329238474369f);
    // Five poses, each a set of pieces drawn together into one frame; the same mesh file can
    // appear in several poses.
    const std::vector<std::vector<Piece>> poses = {
        {{"Model/Weapon/LHand0.x", lighter}, {"Model/Weapon/LighterBody.x", lighterBody},
         {"Model/Weapon/LighterHead.x", Tr(-0.2f, 0.2f, 0) * lighterBody},
         {"Model/Weapon/RHand0.x", stick}, {"Model/Weapon/Stick.x", Tr(0, 2, 0) * stick}},
        {{"Model/Weapon/LHand1.x", flash}, {"Model/Weapon/FlashLight.x", Ypr(0, -90, 0) * Tr(-0.1f, 0, 0) * flash},
         {"Model/Weapon/RHand1Body.x", spray}, {"Model/Weapon/RHand1Finger.x", Tr(0.2f, 0.45f, 0.5f) * spray},
         {"Model/Weapon/SprayBody.x", can}, {"Model/Weapon/SprayTrigger.x", Tr(0, 0.9f, 0.2f) * can}},
        {{"Model/Weapon/LHand0.x", lighter}, {"Model/Weapon/LighterBody.x", lighterBody},
         {"Model/Weapon/LighterHead.x", lidOpen * Tr(-0.2f, 0.2f, 0) * lighterBody},
         {"Model/Weapon/RHand2.x", bomb}, {"Model/Weapon/SmokeBomb.x", Tr(0, -0.1f, 0.4f) * bomb}},
        {{"Model/Weapon/RHand3.x", candle}, {"Model/Weapon/Candle.x", Tr(0, -1.2f, 0) * candle},
         {"Model/Weapon/RHand0.x", swing}, {"Model/Weapon/Stick.x", Tr(0, 2, 0) * swing}},
        {{"Model/Weapon/LHand0.x", flameHand}, {"Model/Weapon/LighterBody.x", flameBody},
         {"Model/Weapon/LighterHead.x", lidOpen * Tr(-0.2f, 0.2f, 0) * flameBody},
         {"Model/Weapon/RHand1Body.x", spray}, {"Model/Weapon/RHand1Finger.x", Tr(0.2f, 0.45f, 0.5f) * spray},
         {"Model/Weapon/SprayBody.x", can}, {"Model/Weapon/SprayTrigger.x", Tr(0, 0.9f, 0.2f) * can}},
    };
    IDirect3DDevice9* d = g_pd3dDevice;
    D3DXMATRIX view;
    D3DXMatrixIdentity(&view);
    // The identity view makes camera space the world space for the pieces; the near plane at 1 is
    // the plane NearestZ is checked against.
    ViewAndLight(d, view, 1.0f, 10000.0f, 1.0f, D3DXVECTOR3(0.3f, -0.5f, 1.0f), D3DCOLOR_XRGB(60, 60, 60));
    const int w = 320, h = 240;
    // The poses are laid side by side in one strip, w * poses.size() pixels wide.
    std::vector<unsigned char> out((size_t)w * h * 3 * poses.size(), 0);
    for (size_t k = 0; k < poses.size(); k++) {
        SCOPED_TRACE(k);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        d->BeginScene();
        std::vector<MESH_DATA> loaded;
        for (const Piece& p : poses[k]) {
            SCOPED_TRACE(p.mesh);
            MESH_DATA m = {};
            // Each piece is loaded fresh and kept until after EndScene, then released with the
            // others.
            MeshLoad(&m, p.mesh);
            ASSERT_NE(m.pMesh, nullptr);
            // The near plane is 1: nothing of the hands may come closer.
            EXPECT_GT(NearestZ(m, p.world), 1.0f);
            MeshDrawMatrix(m, p.world, 1, 1, 1);
            // The struct is copied into loaded so the meshes can be released after the scene has
            // been submitted.
            loaded.push_back(m);
        }
        d->EndScene();
        for (MESH_DATA& m : loaded)
            MeshRelease(&m);
        std::vector<uint32_t> px;
        ASSERT_TRUE(PfD3DReadBackBuffer(d, &px, nullptr, nullptr));
        int covered = 0;
        for (uint32_t p : px)
            covered += (p & 0xffffff) != (kBackground & 0xffffff);
        // Held things show, but leave most of the view free.
        EXPECT_GT(covered, 640 * 480 / 40);
        EXPECT_LT(covered, 640 * 480 / 3);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Every second pixel halves the 640x480 frame to 320x240.
                uint32_t p = px[(size_t)(y * 2) * 640 + x * 2];
                bool bg = (p & 0xffffff) == (kBackground & 0xffffff);
                // A strip row holds w * poses.size() pixels, and pose k starts at column k * w.
                unsigned char* o = &out[((size_t)y * w * poses.size() + k * w + x) * 3];
                o[0] = bg ? 60 : (p >> 16) & 0xff;
                o[1] = bg ? 70 : (p >> 8) & 0xff;
                o[2] = bg ? 90 : p & 0xff;
            }
    }
    EXPECT_TRUE(stbi_write_png((SheetDir() + "/hands.png").c_str(), w * (int)poses.size(), h, 3, out.data(),
                               w * (int)poses.size() * 3));
}

// Vertices of a loaded mesh, scaled.
std::vector<D3DXVECTOR3> Vertices(MESH_DATA& m, float scale)
{
    // Returns an empty list for a missing mesh or a failed lock; otherwise one position per
    // vertex, each axis multiplied by scale.
    std::vector<D3DXVECTOR3> out;
    void* data = nullptr;
    if (!m.pMesh || m.pMesh->LockVertexBuffer(0, &data) != D3D_OK)
        return out;
    DWORD n = m.pMesh->GetNumVertices(), stride = m.pMesh->GetNumBytesPerVertex();
    for (DWORD i = 0; i < n; i++) {
        const float* p = (const float*)((const char*)data + i * stride);
        out.push_back(D3DXVECTOR3(p[0] * scale, p[1] * scale, p[2] * scale));
    }
    m.pMesh->UnlockVertexBuffer();
    return out;
}

TEST_F(ContentDevice, BackdropsStayOutsideThePlayAndInsideTheFarPlane)
{
    // Skies are drawn at scale 20 around the player; the city at scale 10 about the origin.
    struct Case {
        const char* mesh;
        float scale, minDist, maxDist;
    };
    // Each entry gives a mesh, the scale it is drawn at, and the band its vertex distances must
    // lie in.
    const Case cases[] = {{"Model/Stage1/Sky.x", 20, 710, 9000}, {"Model/Stage3/Sky.x", 20, 3100, 9000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        MESH_DATA m = {};
        MeshLoad(&m, c.mesh);
        // Distances are measured from the mesh origin, which stands for the player around whom the
        // sky is drawn.
        for (const D3DXVECTOR3& v : Vertices(m, c.scale)) {
            float d = D3DXVec3Length(&v);
            // With 5% slack below the minimum: for example, 710 allows anything above 674.5.
            EXPECT_GT(d, c.minDist * 0.95f);
            EXPECT_LT(d, c.maxDist);
        }
        MeshRelease(&m);
    }
    MESH_DATA bills = {};
    MeshLoad(&bills, "Model/Stage3/Bills.x");
    std::vector<D3DXVECTOR3> vs = Vertices(bills, 10);
    EXPECT_FALSE(vs.empty());
    for (const D3DXVECTOR3& v : vs)
        EXPECT_TRUE(std::fabs(v.x) > 260 || std::fabs(v.z) > 410 || v.y < 0) << v.x << "," << v.y << "," << v.z;
    MeshRelease(&bills);
}

// The box of every placed object covers its mesh (both use the same scale, rotation and
// translation, so it is enough that the mesh lies within the unscaled box).
TEST_F(ContentDevice, EveryPlacedBoxCoversItsMesh)
{
    // count is the number of records in the file; meshes lists the names in the order the records'
    // meshIndex refers to.
    struct StageFiles {
        const char* file;
        short count;
        const char* folder;
        std::vector<const char*> meshes;
    };
    const std::vector<StageFiles> stages = {
        {"Data/Stage01.dat", 25, "Model/Stage1/", {"Ground", "Ceiling", "Wall", "WoodBox", "BigBox"}},
        {"Data/Stage02.dat", 49, "Model/Stage2/",
         {"Ground1", "Ground2", "Ceiling", "Wall", "Dan", "DanGround", "DanWallX", "DanWallZ", "BookShelfs", "Table",
          "TargetBook"}},
        {"Data/Stage03.dat", 71, "Model/Stage3/",
         {"Door_Start", "Door_End", "FloorGround", "FloorCeiling", "FloorCeiling_Wall", "FloorWall_Front",
          "FloorWall_Right", "FloorWall_Left", "FloorWall_Door", "Dan", "DanGround", "DanWall_Front", "DanWall_In",
          "DanWall_Out", "TopGround", "TopWallFront", "TopWallBack", "TopWallSide"}},
    };
    for (const StageFiles& sf : stages) {
        SCOPED_TRACE(sf.file);
        std::vector<OBJECT_DATA> objs(sf.count);
        ASSERT_TRUE(ObjectDataLoad(sf.file, objs.data(), sf.count));
        std::vector<D3DXVECTOR3> lo(sf.meshes.size()), hi(sf.meshes.size());
        for (size_t i = 0; i < sf.meshes.size(); i++) {
            MESH_DATA m = {};
            MeshLoad(&m, (std::string(sf.folder) + sf.meshes[i] + ".x").c_str());
            // Bounds are taken once per mesh in its own unscaled space and reused for every object
            // that places that mesh.
            ASSERT_TRUE(Bounds(m, &lo[i], &hi[i])) << sf.meshes[i];
            MeshRelease(&m);
        }
        for (short i = 0; i < sf.count; i++) {
            const OBJECT_DATA& o = objs[i];
            SCOPED_TRACE(i);
            // The index is checked first, because it then indexes lo and hi directly.
            ASSERT_GE(o.meshIndex, 0);
            ASSERT_LT(o.meshIndex, (short)sf.meshes.size());
            // A slack of 0.01 per face. For example, size.x = 20 requires lo.x ≥ -10.01 and hi.x ≤
            // 10.01.
            const float e = 0.01f;
            EXPECT_GE(lo[o.meshIndex].x, -o.size.x / 2 - e);
            EXPECT_GE(lo[o.meshIndex].y, -o.size.y / 2 - e);
            EXPECT_GE(lo[o.meshIndex].z, -o.size.z / 2 - e);
            EXPECT_LE(hi[o.meshIndex].x, o.size.x / 2 + e);
            EXPECT_LE(hi[o.meshIndex].y, o.size.y / 2 + e);
            EXPECT_LE(hi[o.meshIndex].z, o.size.z / 2 + e);
        }
    }
    // The book's pick-up box is 2.5 x 0.5 x 4 about its origin.
    MESH_DATA book = {};
    MeshLoad(&book, "Model/Stage2/TargetBook.x");
    D3DXVECTOR3 blo, bhi;
    ASSERT_TRUE(Bounds(book, &blo, &bhi));
    // Only the extents are checked here, not where the box sits.
    EXPECT_NEAR(bhi.x - blo.x, 2.5f, 0.01f);
    EXPECT_NEAR(bhi.y - blo.y, 0.5f, 0.01f);
    EXPECT_NEAR(bhi.z - blo.z, 4.0f, 0.01f);
    MeshRelease(&book);
}

// Lowest and highest camera-space y of the mesh's vertices under the matrix.
void YRange(MESH_DATA& m, const D3DXMATRIX& w, float* lo, float* hi)
{
    void* data = nullptr;
    if (m.pMesh->LockVertexBuffer(0, &data) != D3D_OK)
        return;
    DWORD n = m.pMesh->GetNumVertices(), stride = m.pMesh->GetNumBytesPerVertex();
    for (DWORD i = 0; i < n; i++) {
        const float* p = (const float*)((const char*)data + i * stride);
        D3DXVECTOR3 v(p[0], p[1], p[2]), o;
        D3DXVec3TransformCoord(&o, &v, &w);
        *lo = std::min(*lo, o.y);
        *hi = std::max(*hi, o.y);
    }
    m.pMesh->UnlockVertexBuffer();
}

// Each kind put together as the enemy drawing places its parts (scale 1, standing on y = 0,
// legs mid-stride, wings open as in a leap), and the egg as drawn on a floor.
TEST_F(ContentDevice, VerminAssembleStandingOnTheirLegs)
{
    const char* kinds[4] = {"Male", "Female", "Special", "Boss"};
    // The order sets the indices used below: 0 is the body, 1 and 2 the feelers, 3 to 6 the legs,
    // 7 the wing.
    const char* parts[8] = {"GokiBody", "GokiFeelerR", "GokiFeelerL", "GokiFrontLegR", "GokiFrontLegL", "GokiBackLegR",
                            "GokiBackLegL", "GokiWing"};
    // h, w and len are the proportions the part offsets divide; k turns degrees into radians.
    const float h = 4, w = 13, len = 25, k = 0.01745329238474369f;
    IDirect3DDevice9* d = g_pd3dDevice;
    D3DXVECTOR3 eye(26, 24, 34), at(0, 2, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    ViewAndLight(d, view, 1.0f, 1000.0f, 1.0f, D3DXVECTOR3(-0.4f, -1.0f, -0.3f), D3DCOLOR_XRGB(70, 70, 70));
    const int tw = 320, th = 240;
    // Five 320x240 tiles side by side: the four kinds, then the egg.
    std::vector<unsigned char> out((size_t)tw * 5 * th * 3, 0);
    for (int kind = 0; kind < 5; kind++) {
        SCOPED_TRACE(kind < 4 ? kinds[kind] : "egg");
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        d->BeginScene();
        float lo = 1e30f, hi = -1e30f;
        if (kind < 4) {
            std::vector<MESH_DATA> m(8);
            for (int p = 0; p < 8; p++) {
                m[p] = MESH_DATA{};
                MeshLoad(&m[p], (std::string("Model/Enemy/") + kinds[kind] + "/" + parts[p] + ".x").c_str());
                ASSERT_NE(m[p].pMesh, nullptr);
            }
            // The body sits at y = h - h/5 = 3.2, and every part below is placed relative to it.
            D3DXMATRIX body = Tr(0, h - h / 5, 0), rot;
            MeshDrawMatrix(m[0], body, 1, 1, 1);
            D3DXMatrixRotationY(&rot, -20 * k);
            // The right feeler is yawed -20°, then moved (w/3, h/4, len/3) ≈ (4.33, 1, 8.33) in
            // the body's frame.
            MeshDrawMatrix(m[1], rot * Tr(w / 3, h / 4, len / 3) * body, 1, 1, 1);
            D3DXMatrixRotationY(&rot, 20 * k);
            MeshDrawMatrix(m[2], rot * Tr(-w / 3, h / 4, len / 3) * body, 1, 1, 1);
            D3DXMatrixRotationX(&rot, 30 * k);
            // The wing is pitched 30° about X and set h/2 up and len/4 forward.
            MeshDrawMatrix(m[7], rot * Tr(0, h / 2, len / 4) * body, 1, 1, 1);
            // The front pair sits len/3 forward, the middle pair at 0 and the back pair len/5
            // behind. All of them are h/4 below the body origin, at y = 2.2.
            const float off[6][3] = {{w / 4, -h / 4, len / 3}, {-w / 4, -h / 4, len / 3}, {w / 6, -h / 4, 0},
                                     {-w / 6, -h / 4, 0},      {w / 6, -h / 4, -len / 5}, {-w / 6, -h / 4, -len / 5}};
            // The middle and back pairs both use the back-leg meshes 5 and 6, yawed 10° and 20°;
            // the front pair uses meshes 3 and 4, unturned.
            const int mesh[6] = {3, 4, 5, 6, 5, 6}, angle[6] = {0, 0, 10, 10, 20, 20};
            for (int j = 0; j < 6; j++) {
                D3DXMatrixRotationY(&rot, angle[j] * k);
                D3DXMATRIX leg = rot * Tr(off[j][0], off[j][1], off[j][2]) * body;
                MeshDrawMatrix(m[mesh[j]], leg, 1, 1, 1);
                // The range gathers all six legs, so lo is the lowest foot of any leg.
                YRange(m[mesh[j]], leg, &lo, &hi);
            }
            // The feet reach the floor the belly rests on.
            EXPECT_GT(lo, -1.0f);
            EXPECT_LT(lo, 0.5f);
            float blo = 1e30f, bhi = -1e30f;
            // The body is measured on its own, with its own fresh range.
            YRange(m[0], body, &blo, &bhi);
            // The body spans about the belly (0) to its back, 4 up.
            EXPECT_NEAR(blo, 0.0f, 0.6f);
            EXPECT_LT(bhi, 4.6f);
            for (MESH_DATA& mm : m)
                MeshRelease(&mm);
        } else {
            MESH_DATA egg = {};
            MeshLoad(&egg, "Model/Enemy/Global/GokiEgg.x");
            ASSERT_NE(egg.pMesh, nullptr);
            // Drawn at scale s with T(0, 7.5 s, 0) above the belly point (h / 2 = 2 s up): here s = 1.
            D3DXMATRIX world = Tr(0, 7.5f, 0) * Tr(0, 2, 0);
            MeshDrawMatrix(egg, world, 1, 1, 1);
            YRange(egg, world, &lo, &hi);
            EXPECT_NEAR(lo, 0.0f, 0.5f);
            MeshRelease(&egg);
        }
        d->EndScene();
        std::vector<uint32_t> px;
        ASSERT_TRUE(PfD3DReadBackBuffer(d, &px, nullptr, nullptr));
        for (int y = 0; y < th; y++)
            for (int x = 0; x < tw; x++) {
                uint32_t p = px[(size_t)(y * 2) * 640 + x * 2];
                bool bg = (p & 0xffffff) == (kBackground & 0xffffff);
                // A row of the strip holds tw * 5 pixels, and tile kind starts at column kind *
                // tw.
                unsigned char* o = &out[((size_t)y * tw * 5 + kind * tw + x) * 3];
                o[0] = bg ? 200 : (p >> 16) & 0xff;
                o[1] = bg ? 196 : (p >> 8) & 0xff;
                o[2] = bg ? 186 : p & 0xff;
            }
    }
    EXPECT_TRUE(stbi_write_png((SheetDir() + "/vermin.png").c_str(), tw * 5, th, 3, out.data(), tw * 5 * 3));
}

// Each stage from its start (eye height) and from above, as placed by its stage file.
TEST_F(ContentDevice, StagesDrawnFromTheirStartsAndFromAbove)
{
    // start is the eye for the first view and look is the point it looks at; the overview uses its
    // own eye and target.
    struct StageView {
        const char* file;
        short count;
        std::vector<const char*> meshes;
        D3DXVECTOR3 start, look;
    };
    const std::vector<StageView> stages = {
        {"Data/Stage01.dat", 25,
         {"Model/Stage1/Ground.x", "Model/Stage1/Ceiling.x", "Model/Stage1/Wall.x", "Model/Stage1/WoodBox.x",
          "Model/Stage1/BigBox.x"},
         D3DXVECTOR3(-234, 16, -244), D3DXVECTOR3(0, 10, 0)},
        {"Data/Stage02.dat", 49,
         {"Model/Stage2/Ground1.x", "Model/Stage2/Ground2.x", "Model/Stage2/Ceiling.x", "Model/Stage2/Wall.x",
          "Model/Stage2/Dan.x", "Model/Stage2/DanGround.x", "Model/Stage2/DanWallX.x", "Model/Stage2/DanWallZ.x",
          "Model/Stage2/BookShelfs.x", "Model/Stage2/Table.x", "Model/Stage2/TargetBook.x"},
         D3DXVECTOR3(-244, 16, -394), D3DXVECTOR3(0, 40, -180)},
        {"Data/Stage03.dat", 71,
         {"Model/Stage3/Door_Start.x", "Model/Stage3/Door_End.x", "Model/Stage3/FloorGround.x",
          "Model/Stage3/FloorCeiling.x", "Model/Stage3/FloorCeiling_Wall.x", "Model/Stage3/FloorWall_Front.x",
          "Model/Stage3/FloorWall_Right.x", "Model/Stage3/FloorWall_Left.x", "Model/Stage3/FloorWall_Door.x",
          "Model/Stage3/Dan.x", "Model/Stage3/DanGround.x", "Model/Stage3/DanWall_Front.x",
          "Model/Stage3/DanWall_In.x", "Model/Stage3/DanWall_Out.x", "Model/Stage3/TopGround.x",
          "Model/Stage3/TopWallFront.x", "Model/Stage3/TopWallBack.x", "Model/Stage3/TopWallSide.x"},
         D3DXVECTOR3(-235, 17, 43), D3DXVECTOR3(0, 150, 300)},
    };
    IDirect3DDevice9* d = g_pd3dDevice;
    const int w = 320, h = 240;
    std::vector<unsigned char> out((size_t)w * 2 * h * 3 * 3, 0);
    for (size_t s = 0; s < stages.size(); s++) {
        const StageView& sv = stages[s];
        SCOPED_TRACE(sv.file);
        std::vector<OBJECT_DATA> objs(sv.count);
        ASSERT_TRUE(ObjectDataLoad(sv.file, objs.data(), sv.count));
        // The mesh order must match the meshIndex values in the stage file, because ObjectDraw is
        // handed the whole array.
        std::vector<MESH_DATA> meshes(sv.meshes.size());
        for (size_t i = 0; i < meshes.size(); i++) {
            meshes[i] = MESH_DATA{};
            MeshLoad(&meshes[i], sv.meshes[i]);
        }
        // v = 0 is the view from the start; v = 1 is the overview.
        for (int v = 0; v < 2; v++) {
            // Stage 3's overview looks from the yard side, where the ramps climb.
            D3DXVECTOR3 over = s == 2 ? D3DXVECTOR3(500, 700, 900) : D3DXVECTOR3(300, 600, -600);
            D3DXVECTOR3 eye = v == 0 ? sv.start : over, at = v == 0 ? sv.look : D3DXVECTOR3(0, 100, 0);
            D3DXVECTOR3 up(0, 1, 0);
            D3DXMATRIX view;
            D3DXMatrixLookAtLH(&view, &eye, &at, &up);
            // A slightly dimmer light and a stronger ambient than the other renders, so walls
            // turned away from the light still show.
            ViewAndLight(d, view, 1.0f, 10000.0f, 0.9f, D3DXVECTOR3(0.3f, -1.0f, 0.5f), D3DCOLOR_XRGB(110, 110, 110));
            d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
            d->BeginScene();
            // Stage 3 never draws its object 0, the invisible boundary.
            for (short i = s == 2 ? 1 : 0; i < sv.count; i++)
                ObjectDraw(meshes.data(), objs.data(), i, (short)meshes.size());
            d->EndScene();
            std::vector<uint32_t> px;
            ASSERT_TRUE(PfD3DReadBackBuffer(d, &px, nullptr, nullptr));
            // Only the start view of stages 1 and 2 is held to coverage; stage 3 and the overviews
            // are only pictured.
            if (v == 0 && s < 2) {
                // Indoors, the view from the start meets the room everywhere.
                int covered = 0;
                for (uint32_t p : px)
                    covered += (p & 0xffffff) != (kBackground & 0xffffff);
                // At least 99% covered, which is 304128 pixels.
                EXPECT_GT(covered, 640 * 480 * 99 / 100);
            }
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    uint32_t p = px[(size_t)(y * 2) * 640 + x * 2];
                    bool bg = (p & 0xffffff) == (kBackground & 0xffffff);
                    // One row of the sheet per stage, two columns in it: start view on the left,
                    // overview on the right.
                    unsigned char* o = &out[(((size_t)s * h + y) * w * 2 + v * w + x) * 3];
                    o[0] = bg ? 120 : (p >> 16) & 0xff;
                    o[1] = bg ? 150 : (p >> 8) & 0xff;
                    o[2] = bg ? 200 : p & 0xff;
                }
        }
        for (MESH_DATA& m : meshes)
            MeshRelease(&m);
    }
    EXPECT_TRUE(stbi_write_png((SheetDir() + "/stages.png").c_str(), w * 2, h * 3, 3, out.data(), w * 2 * 3));
}

// Where the player stands (its feet) and how it looks, in degrees (pitch positive looks down).
struct Look {
    D3DXVECTOR3 feet;
    float yaw, pitch;
};

std::string Where(const Look& l)
{
    char s[96];
    // Builds the failure message; snprintf cuts it to 95 characters if needed.
    std::snprintf(s, sizeof s, "at (%g, %g, %g) yaw %g pitch %g", l.feet.x, l.feet.y, l.feet.z, l.yaw, l.pitch);
    return s;
}

// Each place turned through eight headings at each pitch.
std::vector<Look> Around(const std::vector<D3DXVECTOR3>& places, const std::vector<float>& pitches)
{
    // Yields places × pitches × 8 looks, in order place, then pitch, then yaw. The stage 2 test
    // gets 8 × 3 × 8 = 192.
    std::vector<Look> looks;
    for (const D3DXVECTOR3& p : places)
        for (float pitch : pitches)
            for (int yaw = 0; yaw < 360; yaw += 45)
                looks.push_back(Look{p, (float)yaw, pitch});
    return looks;
}

// A stage loaded by its own load, drawn frame by frame as the game scene draws it:
// its camera, lights and fog, then the stage's draw, over the clear colour kBackground.
class StageFrames {
public:
    // Sets the game globals g_Stage and g_Player before loading, because the stage load and
    // PlayerEye read them; only one StageFrames should exist at a time.
    explicit StageFrames(short stage) : stage_(stage)
    {
        g_Stage = stage;
        g_Player = PLAYER_DATA{};
        g_Player.width = PLAYER_WIDTH;
        g_Player.eyeHeight = PLAYER_STAND_HEIGHT;
        // The sound slots are local zeroed arrays handed to the loader; nothing here reads them
        // afterwards.
        IDirectSoundBuffer8* sounds[20] = {};
        IDirectSound3DBuffer8* spray[3] = {};
        // Any stage other than 2 loads stage 3.
        loaded_ = stage == 2 ? Stage2Load(sounds, spray) : Stage3Load(sounds, spray);
    }
    ~StageFrames()
    {
        if (stage_ == 2)
            Stage2Release();
        else
            Stage3Release();
        // Enemies are released after the stage, whichever stage was loaded.
        EnemyRelease();
    }
    bool Loaded() const { return loaded_; }

    std::vector<uint32_t> Draw(const Look& l)
    {
        IDirect3DDevice9* d = g_pd3dDevice;
        // Only the feet, yaw and pitch are set; the eye and the view direction are then derived by
        // the player code.
        g_Player.position = l.feet;
        g_Player.yaw = l.yaw;
        g_Player.pitch = l.pitch;
        D3DXVECTOR3 eye = PlayerEye(), dir = PlayerView(), at = eye + dir, up(0, 1, 0);
        D3DXMATRIX view, proj;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        // The same 60-degree 4:3 projection with planes 1 and 10000 as the other renders.
        D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &proj);
        // Fog colour and mode are set here, and fog is turned off again after the scene so draws
        // after this one start without it.
        d->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_ARGB(255, 0, 0, 0));
        d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        d->BeginScene();
        // Lights are set inside the scene, from the same eye and direction as the view.
        LightSet(eye, dir);
        if (stage_ == 2)
            Stage2Draw();
        else
            Stage3Draw(0);
        d->EndScene();
        d->SetRenderState(D3DRS_FOGENABLE, FALSE);
        std::vector<uint32_t> px;
        // On a failed read-back the returned vector is empty.
        PfD3DReadBackBuffer(d, &px, nullptr, nullptr);
        return px;
    }

private:
    short stage_;
    bool loaded_ = false;
};

// Frames at a quarter size, eight to a row, written to the content sheet; the clear colour
// (and stage 3's marked sky) shows as a pale blue.
void WriteFrames(const std::string& name, const std::vector<std::vector<uint32_t>>& frames)
{
    // A quarter of 640x480 is 160x120; the row count rounds up, so 9 frames make 2 rows.
    const int w = 160, h = 120, perRow = 8, rows = ((int)frames.size() + perRow - 1) / perRow;
    std::vector<unsigned char> out((size_t)w * perRow * h * rows * 3, 0);
    for (size_t k = 0; k < frames.size(); k++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Every fourth pixel in both directions.
                uint32_t p = frames[k][(size_t)(y * 4) * 640 + x * 4];
                if ((p & 0xffffff) == (kBackground & 0xffffff))
                    p = D3DCOLOR_XRGB(170, 196, 228);
                // For example, frame 9 falls in row 1, column 1, so its top-left corner is at
                // (160, 120) on the sheet.
                unsigned char* o = &out[(((size_t)(k / perRow) * h + y) * w * perRow + (k % perRow) * w + x) * 3];
                o[0] = (p >> 16) & 0xff;
                o[1] = (p >> 8) & 0xff;
                o[2] = p & 0xff;
            }
    // The write result is not checked, so a failed write does not fail the test.
    stbi_write_png((SheetDir() + "/" + name).c_str(), w * perRow, h * rows, 3, out.data(), w * perRow * 3);
}

bool IsBackground(uint32_t p) { return (p & 0xffffff) == (kBackground & 0xffffff); }

// Stage 2 is a closed room: wherever the player stands and however it turns, the view
// meets the room (walls past the fog are black, never the clear colour). Places: the start
// and clear corner, the other corners, the middle, the plank's foot, the stand at the desk.
TEST_F(ContentDevice, StageTwoRoomIsClosedFromEveryPlaceAndDirection)
{
    StageFrames stage(2);
    ASSERT_TRUE(stage.Loaded());
    std::vector<std::vector<uint32_t>> frames;
    // Some places have raised feet, such as y = 20, 46 and the stage 3 roof heights, to stand on
    // raised surfaces.
    for (const Look& l : Around({{-244, 0, -394}, {244, 0, -345}, {244, 0, 394}, {-240, 20, 394}, {-240, 0, -200},
                                 {0, 0, 0}, {0, 0, 55}, {0, 46, -150}},
                                {-60, 0, 30})) {
        std::vector<uint32_t> px = stage.Draw(l);
        // No pixel anywhere may show the clear colour.
        EXPECT_EQ(std::count_if(px.begin(), px.end(), IsBackground), 0) << Where(l);
        // Only the level views are kept for the sheet: 64 of the 192.
        if (l.pitch == 0)
            frames.push_back(px);
    }
    WriteFrames("stage2_views.png", frames);
}

// Stage 3 is a roof in a town: below the horizon every view meets the streets or a building,
// never the sky (painted one flat colour here to tell it apart). Places: the yard, the hall,
// the landings and the bridge at their open edges, the roof, the top of a jump from a vent.
TEST_F(ContentDevice, StageThreeTownHidesTheSkyBelowTheHorizon)
{
    StageFrames stage(3);
    ASSERT_TRUE(stage.Loaded());
    // A 1x1 texture holding the clear colour replaces each of the sky's textures, so the
    // background count below counts sky pixels together with uncovered ones.
    IDirect3DTexture9* mark = nullptr;
    ASSERT_EQ(g_pd3dDevice->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mark, nullptr), D3D_OK);
    D3DLOCKED_RECT rect;
    ASSERT_EQ(mark->LockRect(0, &rect, nullptr, 0), D3D_OK);
    *(DWORD*)rect.pBits = kBackground;
    mark->UnlockRect(0);
    // Each slot drops its old texture and takes its own reference on mark; the creator's reference
    // is dropped after the loop, leaving the slots holding the only ones.
    for (DWORD i = 0; i < g_Stage3SkyMesh.numMaterials; i++) {
        if (g_Stage3SkyMesh.pTextures[i])
            g_Stage3SkyMesh.pTextures[i]->Release();
        g_Stage3SkyMesh.pTextures[i] = mark;
        mark->AddRef();
    }
    mark->Release();
    std::vector<std::vector<uint32_t>> frames;
    int skyAbove = 0;
    for (const Look& l : Around({{-235, 0, 43}, {0, 0, 250}, {-240, 0, 395}, {0, 0, -200}, {244, 104, 345},
                                 {-244, 208, 290}, {244, 312, 200}, {-244, 312, 90}, {-70, 312, -60},
                                 {230, 312, -380}, {-230, 312, -380}, {150, 324, -45}},
                                {-30, 0, 20, 60})) {
        std::vector<uint32_t> px = stage.Draw(l);
        // The horizon's row: a level line of sight lies pitch degrees above the view's axis.
        float horizon = 240 - 240 * std::tan(l.pitch * 0.017453292f) / std::tan(0.5235988f);
        int below = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (IsBackground(px[(size_t)y * 640 + x])) {
                    // A band of 2 rows on each side of the horizon counts neither way.
                    below += y > horizon + 2;
                    skyAbove += y < horizon - 2;
                }
        EXPECT_EQ(below, 0) << Where(l);
        // Views at pitch 20 fill the sheet: 12 places × 8 headings = 96.
        if (l.pitch == 20)
            frames.push_back(px);
    }
    // The sky is there above the town.
    EXPECT_GT(skyAbove, 640 * 480 * 4);
    WriteFrames("stage3_views.png", frames);
}

// The HUD and the title's menu put together in software from their cells at the places
// the screens draw them, for a person to judge alignment (content_sheet/screens.png).
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA
    bool Load(const char* path)
    {
        int c;
        unsigned char* p = stbi_load(path, &w, &h, &c, 4);
        if (!p)
            return false;
        // The pixels are copied so the stb buffer can be freed at once.
        px.assign(p, p + (size_t)w * h * 4);
        stbi_image_free(p);
        return true;
    }
};

// Blends the cell (sx, sy, sw, sh) of src onto dst with its top-left at (dx, dy), tinted.
void Put(std::vector<unsigned char>& dst, const Picture& src, int sx, int sy, int sw, int sh, int dx, int dy,
         int r = 255, int g = 255, int b = 255)
{
    // Pixels outside the 640x480 target or past the source's right or bottom edge are skipped.
    for (int j = 0; j < sh; j++)
        for (int i = 0; i < sw; i++) {
            int x = dx + i, y = dy + j;
            if (x < 0 || y < 0 || x >= 640 || y >= 480 || sx + i >= src.w || sy + j >= src.h)
                continue;
            const unsigned char* s = &src.px[((size_t)(sy + j) * src.w + sx + i) * 4];
            unsigned char* o = &dst[((size_t)y * 640 + x) * 3];
            int tint[3] = {r, g, b};
            for (int k = 0; k < 3; k++)
                o[k] = (unsigned char)((s[k] * tint[k] / 255 * s[3] + o[k] * (255 - s[3])) / 255);
        }
}

TEST(ContentScreens, HudAndTitleCellsComposeIntoScreens)
{
    Picture ui, back, info, menuStr, menuBack, title;
    ASSERT_TRUE(ui.Load("Tex/interface.png"));
    ASSERT_TRUE(back.Load("Tex/interface_back.png"));
    ASSERT_TRUE(info.Load("Tex/information_str.png"));
    ASSERT_TRUE(menuStr.Load("Tex/menu_str.png"));
    ASSERT_TRUE(menuBack.Load("Tex/menu_back.png"));
    ASSERT_TRUE(title.Load("Tex/title_back.jpg"));
    // The HUD is drawn over flat grey 90 and the menu over black; each is 640x480 RGB.
    std::vector<unsigned char> hud((size_t)640 * 480 * 3, 90), menu((size_t)640 * 480 * 3, 0);
    // A centred cell: position is where its centre lands.
    auto centred = [](std::vector<unsigned char>& d, const Picture& p, int sx, int sy, int sw, int sh, int cx, int cy) {
        Put(d, p, sx, sy, sw, sh, cx - sw / 2, cy - sh / 2);
    };
    // Radar, the life gauge at 600 life, the gas gauge, the spray gauge at 70 %, the open information panel.
    for (int layer = 0; layer < 3; layer++)
        centred(hud, back, layer * 130, 40, 128, 128, 568, 72);
    centred(hud, back, 0, 180, 16, 16, 568, 72 - 64);
    centred(hud, back, 0, 170, 8, 8, 590, 60);
    centred(hud, ui, 0, 120, 200, 40, 110, 30);
    Put(hud, ui, 0, 30, 96, 16, 46, 14, 150, 250, 0);
    Put(hud, ui, 170, 30, 40, 40, 10, 10, 150, 250, 0);
    centred(hud, ui, 0, 210, 200, 24, 90, 458);
    Put(hud, ui, 0, 30, 120, 16, 10, 450, 255, 255, 0);
    // 70% of 192 is 134. The cell is taken from source x = 58, so the bar keeps its right end at x
    // = 636 as it shrinks.
    int bar = 192 * 70 / 100;
    Put(hud, ui, 192 - bar, 80, bar, 32, 636 - bar, 448);
    centred(hud, ui, 0, 170, 200, 32, 540, 464);
    // Two 24-pixel cells centred at x = 528 and 504.
    for (int c = 0; c < 2; c++)
        centred(hud, ui, 0, 0, 24, 24, 528 - 24 * c, 452);
    int slide = 168;
    // With slide = 168, the panel's centre lands at x = 540.
    centred(hud, ui, 0, 240, 200, 96, 708 - slide, 48);
    centred(hud, info, 250, 80, 64, 32, 680 - slide, 21);
    const int clock[5] = {5, 4, 10, 2, 1};  // 12:45, right to left
    for (int k = 0; k < 5; k++)
        centred(hud, info, clock[k] * 24, 0, 24, 32, 796 - slide - 16 * k, 21);
    centred(hud, info, 250, 120, 96, 32, 690 - slide, 69);
    centred(hud, info, 7 * 24, 0, 24, 32, 796 - slide, 69);
    centred(hud, info, 1 * 24, 0, 24, 32, 796 - slide - 16, 69);
    centred(hud, info, 12 * 24, 0, 24, 32, 796 - slide - 48, 69);
    // Title main menu over the picture.
    Put(menu, title, 0, 0, 640, 480, 0, 0);
    centred(menu, menuStr, 0, 390, 320, 64, 320, 120);
    centred(menu, menuBack, 0, 400, 256, 32, 320, 320);
    for (int i = 0; i < 3; i++)
        centred(menu, menuStr, 0, 32 + 32 * i, 256, 32, 320, 288 + 32 * i);
    Put(menu, menuBack, 480, 480, 16, 24, 400, 324);
    std::vector<unsigned char> both((size_t)1280 * 480 * 3);
    for (int y = 0; y < 480; y++) {
        // Each row of the HUD goes to the left half of the 1280-wide picture and each row of the
        // menu to the right half.
        std::copy(&hud[(size_t)y * 640 * 3], &hud[(size_t)(y + 1) * 640 * 3], &both[(size_t)y * 1280 * 3]);
        std::copy(&menu[(size_t)y * 640 * 3], &menu[(size_t)(y + 1) * 640 * 3], &both[((size_t)y * 1280 + 640) * 3]);
    }
    EXPECT_TRUE(stbi_write_png((SheetDir() + "/screens.png").c_str(), 1280, 480, 3, both.data(), 1280 * 3));
    // The life bar shows through its frame's window: the bar's colour at the window's middle.
    const unsigned char* mid = &hud[((size_t)22 * 640 + 80) * 3];
    EXPECT_GT(mid[1], 150);
    EXPECT_LT(mid[2], 60);
}

TEST(ContentReaders, EverySoundReadsWhole)
{
    for (const ContentSound& s : ContentSounds()) {
        SCOPED_TRACE(s.path);
        // Each sound is opened through the game's reader and must be 16-bit PCM at 44100 Hz; only
        // entries flagged mono are held to one channel.
        CWaveReader r;
        ASSERT_EQ(r.Open(s.path), S_OK);
        ASSERT_NE(r.m_pwfx, nullptr);
        EXPECT_EQ(r.m_pwfx->wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(r.m_pwfx->nSamplesPerSec, 44100u);
        EXPECT_EQ(r.m_pwfx->wBitsPerSample, 16);
        if (s.mono) {
            EXPECT_EQ(r.m_pwfx->nChannels, 1);
        }
        // The size of the chunk found by Open is taken as the whole data; the read must return all
        // of it.
        UINT size = r.m_ckIn.cksize;
        std::vector<BYTE> data(size);
        UINT got = 0;
        EXPECT_EQ(r.Read(size, data.data(), &got), S_OK);
        EXPECT_EQ(got, size);
        r.Close();
    }
}

TEST(ContentReaders, StageFilesReadWithMeshesInRange)
{
    const char* files[3] = {"Data/Stage01.dat", "Data/Stage02.dat", "Data/Stage03.dat"};
    // Record counts and mesh counts per stage; they match the lists used by the rendering tests
    // above.
    const short counts[3] = {25, 49, 71}, meshes[3] = {5, 11, 18};
    for (int s = 0; s < 3; s++) {
        SCOPED_TRACE(files[s]);
        std::vector<OBJECT_DATA> objs(counts[s]);
        ASSERT_TRUE(ObjectDataLoad(files[s], objs.data(), counts[s]));
        for (short i = 0; i < counts[s]; i++) {
            EXPECT_GE(objs[i].meshIndex, 0);
            EXPECT_LT(objs[i].meshIndex, meshes[s]);
            // Each object must have a positive radius.
            EXPECT_GT(ObjectRadius(objs.data(), i), 0.0f);
        }
    }
    const char* enemies[3] = {"Data/Enemy01.dat", "Data/Enemy02.dat", "Data/Enemy03.dat"};
    for (const char* e : enemies) {
        SCOPED_TRACE(e);
        std::vector<ENEMY_FILE_RECORD> recs(30);
        // Each enemy file is read as 30 records.
        ASSERT_TRUE(EnemyFileLoad(e, recs.data(), 30));
        for (const ENEMY_FILE_RECORD& r : recs) {
            EXPECT_GE(r.kind, 0);
            EXPECT_LE(r.kind, 3);
            // Each record's kind must lie in 0 to 3, and its scale must be at least 0.12.
            EXPECT_GE(r.scale, 0.12f);
        }
    }
}

}  // namespace
