// Textures, meshes and placed objects through the game's device.
#include <d3dx9.h>

#include <cstdio>
#include <fstream>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "engine_fixture.h"
#include "mesh.h"

namespace {

class MeshTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = new Win32TestTempDir();
        // The fixture mesh names "Model/Test/checker_normal.png" relative to the working directory.
        std::ifstream in(PF_TEST_DATA_DIR "/two_materials.x", std::ios::binary);
        std::string x((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream("two_materials.x", std::ios::binary) << x;
    }
    void TearDown() override {
        delete dir_;
        EngineTest::TearDown();
    }
    void WriteTexture(const char* path, int w, int h) {
        std::vector<uint8_t> p((size_t)w * h * 4, 255);
        ASSERT_TRUE(stbi_write_png(path, w, h, 4, p.data(), w * 4));
    }
    // A camera on which one unit is one pixel, the origin at the screen's
    // centre, both faces drawn and nothing blended.
    static void ScreenCamera() {
        D3DXMATRIX view, proj;
        D3DXMatrixIdentity(&view);
        D3DXMatrixOrthoOffCenterLH(&proj, -320, 320, -240, 240, 0, 1000);
        g_pd3dDevice->SetTransform(D3DTS_VIEW, &view);
        g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &proj);
        g_pd3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        g_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    Win32TestTempDir* dir_ = nullptr;
};

OBJECT_DATA Object(float sx, float sy, float sz, float kx, float ky, float kz) {
    OBJECT_DATA o = {};
    o.size = D3DXVECTOR3(sx, sy, sz);
    o.scale = D3DXVECTOR3(kx, ky, kz);
    return o;
}

}  // namespace

TEST(ObjectRadius, LargestScaledExtentTimesOneAndAHalf) {
    struct Case {
        OBJECT_DATA o;
        float radius;
    };
    const Case cases[] = {{Object(2, 4, 3, 1, 1, 2), 9},  {Object(2, 2, 2, 1, 1, 1), 3},
                          {Object(10, 1, 1, 1, 1, 1), 15}, {Object(1, 5, 5, 1, 1, 1), 7.5f},
                          {Object(1, 1, 1, 1, 3, 1), 4.5f}};
    for (Case c : cases) EXPECT_FLOAT_EQ(ObjectRadius(&c.o, 0), c.radius);
}

TEST_F(MeshTest, LoadCopiesMaterialsAndTakesTexturesByTheirStoredName) {
    ASSERT_EQ(system("mkdir -p Model/Test"), 0);
    WriteTexture("Model/Test/checker_normal.png", 4, 4);
    MESH_DATA mesh = {};
    MeshLoad(&mesh, "two_materials.x");
    ASSERT_NE(mesh.pMesh, nullptr);
    ASSERT_EQ(mesh.numMaterials, 2u);
    // Ambient replaced by diffuse.
    EXPECT_FLOAT_EQ(mesh.pMaterials[0].Ambient.r, 1.0f);
    EXPECT_FLOAT_EQ(mesh.pMaterials[1].Ambient.g, 0.8f);
    EXPECT_FLOAT_EQ(mesh.pMaterials[1].Ambient.a, 0.5f);
    EXPECT_NE(mesh.pTextures[0], nullptr);
    EXPECT_EQ(mesh.pTextures[1], nullptr);  // the material names none
    MeshRelease(&mesh);
    EXPECT_EQ(mesh.pMesh, nullptr);
    EXPECT_EQ(mesh.numMaterials, 0u);
    EXPECT_EQ(mesh.pMaterials, nullptr);
    EXPECT_EQ(mesh.pTextures, nullptr);
    MeshRelease(&mesh);  // a second release does nothing
}

// Files made on Windows name their textures with '\' between folders.
TEST_F(MeshTest, TextureNamedWithBackslashesIsFound) {
    std::ifstream in(PF_TEST_DATA_DIR "/backslash_texture.x", std::ios::binary);
    std::string x((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream("backslash_texture.x", std::ios::binary) << x;
    ASSERT_EQ(system("mkdir -p Model/Test"), 0);
    WriteTexture("Model/Test/wall.png", 4, 4);
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    ID3DXMesh* loaded = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXA("backslash_texture.x", D3DXMESH_MANAGED, g_pd3dDevice, nullptr, &materials,
                                 nullptr, &count, &loaded),
              D3D_OK);
    EXPECT_STREQ(((const D3DXMATERIAL*)materials->GetBufferPointer())[0].pTextureFilename, "Model\\Test\\wall.png")
        << "the name as stored";
    materials->Release();
    loaded->Release();

    MESH_DATA mesh = {};
    MeshLoad(&mesh, "backslash_texture.x");
    ASSERT_NE(mesh.pMesh, nullptr);
    ASSERT_EQ(mesh.numMaterials, 2u);
    EXPECT_NE(mesh.pTextures[0], nullptr);
    MeshRelease(&mesh);
}

// The scale applies first: S(2, 3, 4) x RZ(90) x T(5, 6, 7) takes the
// point (1, 1, 1) to (2, 3, 4), turns it to (-3, 2, 4) and moves it to
// (2, 8, 11). Scaling after the matrix would give (4, 18, 28).
TEST_F(MeshTest, DrawMatrixScalesEachAxisBeforeTheMatrix) {
    D3DXMATRIX turn, move;
    D3DXMatrixRotationZ(&turn, D3DX_PI / 2);
    D3DXMatrixTranslation(&move, 5, 6, 7);
    MESH_DATA empty = {};
    MeshDrawMatrix(empty, turn * move, 2, 3, 4);
    D3DXMATRIX world;
    ASSERT_EQ(g_pd3dDevice->GetTransform(D3DTS_WORLD, &world), D3D_OK);
    const float expected[4][4] = {{0, 2, 0, 0}, {-3, 0, 0, 0}, {0, 0, 4, 0}, {5, 6, 7, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(world.m[r][c], expected[r][c], 1e-5f) << r << "," << c;
    D3DXVECTOR3 point(1, 1, 1), placed;
    D3DXVec3TransformCoord(&placed, &point, &world);
    EXPECT_NEAR(placed.x, 2.0f, 1e-5f);
    EXPECT_NEAR(placed.y, 8.0f, 1e-5f);
    EXPECT_NEAR(placed.z, 11.0f, 1e-5f);
}

TEST_F(MeshTest, MissingTextureOrMeshLeavesNullsAndEmptyRecords) {
    MESH_DATA mesh = {};
    MeshLoad(&mesh, "two_materials.x");  // its texture file is not there
    ASSERT_NE(mesh.pMesh, nullptr);
    EXPECT_EQ(mesh.pTextures[0], nullptr);
    MeshRelease(&mesh);
    MESH_DATA missing = {};
    MeshLoad(&missing, "Model/none.x");
    EXPECT_EQ(missing.pMesh, nullptr);
    EXPECT_EQ(missing.numMaterials, 0u);
    EXPECT_EQ(missing.pMaterials, nullptr);
    EXPECT_EQ(missing.pTextures, nullptr);
    MeshDraw(&missing);
    MeshRelease(&missing);
}

TEST_F(MeshTest, TextureLoadSizeZeroTakesTheFilesSize) {
    WriteTexture("t.png", 24, 40);
    struct Case {
        UINT w, h, wantW, wantH;
    };
    for (Case c : {Case{0, 0, 24, 40}, Case{32, 32, 32, 32}, Case{16, 64, 16, 64}}) {
        IDirect3DTexture9* t = nullptr;
        TextureLoad(&t, "t.png", c.w, c.h, 0);
        ASSERT_NE(t, nullptr);
        D3DSURFACE_DESC d;
        t->GetLevelDesc(0, &d);
        EXPECT_EQ(d.Width, c.wantW);
        EXPECT_EQ(d.Height, c.wantH);
        EXPECT_EQ(t->GetLevelCount(), 1u);
        t->Release();
    }
    IDirect3DTexture9* none = (IDirect3DTexture9*)1;
    TextureLoad(&none, "missing.png", 0, 0, 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(MeshTest, ObjectDrawPlacesTheMeshAndSkipsIndicesOutsideTheArray) {
    MESH_DATA meshes[1] = {};
    MeshLoad(&meshes[0], "two_materials.x");
    ASSERT_NE(meshes[0].pMesh, nullptr);
    // Camera at the origin looking along +Z; lighting off shows vertex white.
    D3DXMATRIX view, proj;
    D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
    g_pd3dDevice->SetTransform(D3DTS_VIEW, &view);
    g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &proj);
    g_pd3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_pd3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The mesh's quad spans x 10..12, y 0..2 at z 5 before placement; move it
    // so it lies across the view centre at z 25.
    OBJECT_DATA objects[3] = {};
    for (OBJECT_DATA& o : objects) {
        o.size = D3DXVECTOR3(2, 2, 2);
        o.scale = D3DXVECTOR3(1, 1, 1);
        o.pos = D3DXVECTOR3(-11, -1, 20);
    }
    objects[1].meshIndex = -1;
    objects[2].meshIndex = 1;  // past the end of a one-mesh array
    for (short i : {1, 2}) {
        g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
        ObjectDraw(meshes, objects, i, 1);
        ReadBack();
        EXPECT_EQ(Pixel(320, 240), 0u) << "object " << i;
    }
    g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    ObjectDraw(meshes, objects, 0, 1);
    ReadBack();
    EXPECT_EQ(Pixel(320, 240), 0xffffffu);
    EXPECT_EQ(Pixel(5, 5), 0u);
    MeshRelease(&meshes[0]);
}

TEST_F(MeshTest, SubsetsDrawWithTheirMaterials) {
    MESH_DATA mesh = {};
    MeshLoad(&mesh, "two_materials.x");
    ASSERT_NE(mesh.pMesh, nullptr);
    D3DXMATRIX scale, place;
    ScreenCamera();
    // No light: ambient (= diffuse) x global ambient shows each material's colour.
    g_pd3dDevice->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(255, 255, 255));
    D3DXMatrixTranslation(&place, -11, -1, 0);
    g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0);
    // Scaled 100: the quad covers x -100..100 around the centre.
    MeshDrawMatrix(mesh, place * *D3DXMatrixScaling(&scale, 100, 100, 1), 1, 1, 1);
    ReadBack();
    // Face 0 (0,0)-(0,2)-(2,2) is red plus its emissive (0.1, 0.2, 0.3), its
    // texture absent so untextured; face 1 green.
    D3DCOLOR red = Pixel(300, 200);
    EXPECT_EQ(red >> 16, 255u);
    EXPECT_NEAR((int)((red >> 8) & 0xff), 51, 1);
    EXPECT_NEAR((int)(red & 0xff), 76, 1);
    EXPECT_EQ(Pixel(340, 280), 0x00cc00u);
    EXPECT_EQ(Pixel(5, 5), 0x0000ffu);
    MeshRelease(&mesh);
}

// A lit, textured mesh takes each vertex's own normal and texture
// coordinates: a 2x2 texture of four colours lands upright on a quad facing
// a light, with nothing but that light on it.
TEST_F(MeshTest, LitTexturedMeshTakesItsOwnNormalsAndTextureCoordinates) {
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    ASSERT_TRUE(stbi_write_png("corners.png", 2, 2, 4, texels, 8));
    std::ofstream("corners.x") << "xof 0303txt 0032\n"
                                  "Mesh Quad {\n 4;\n 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n 2;\n 3;0,3,2;, 3;0,2,1;;\n"
                                  " MeshNormals {\n  4;\n  0;0;-1;, 0;0;-1;, 0;0;-1;, 0;0;-1;;\n"
                                  "  2;\n  3;0,3,2;, 3;0,2,1;;\n }\n"
                                  " MeshTextureCoords {\n  4;\n  0;1;, 1;1;, 1;0;, 0;0;;\n }\n"
                                  " MeshMaterialList {\n  1;\n  2;\n  0,\n  0;;\n"
                                  "  Material {\n   1;1;1;1;;\n   0;\n   0;0;0;;\n   0;0;0;;\n"
                                  "   TextureFilename { \"corners.png\"; }\n  }\n }\n}\n";
    MESH_DATA mesh = {};
    MeshLoad(&mesh, "corners.x");
    ASSERT_NE(mesh.pMesh, nullptr);
    ASSERT_NE(mesh.pTextures[0], nullptr);
    D3DXMATRIX place, scale;
    ScreenCamera();
    g_pd3dDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_pd3dDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    g_pd3dDevice->SetRenderState(D3DRS_AMBIENT, 0);
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = D3DXVECTOR3(0, 0, 1);
    g_pd3dDevice->SetLight(0, &light);
    g_pd3dDevice->LightEnable(0, TRUE);
    for (DWORD i = 1; i < 8; ++i) g_pd3dDevice->LightEnable(i, FALSE);
    g_pd3dDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    g_pd3dDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    // The quad covers x and y -100..100 around the centre of the screen.
    D3DXMatrixScaling(&scale, 200, 200, 1);
    D3DXMatrixTranslation(&place, -100, -100, 10);
    MeshDrawMatrix(mesh, scale * place, 1, 1, 1);
    ReadBack();
    EXPECT_EQ(Pixel(270, 190), 0xff0000u);  // top left
    EXPECT_EQ(Pixel(370, 190), 0x00ff00u);  // top right
    EXPECT_EQ(Pixel(270, 290), 0x0000ffu);  // bottom left
    EXPECT_EQ(Pixel(370, 290), 0xffff00u);  // bottom right
    MeshRelease(&mesh);
}
