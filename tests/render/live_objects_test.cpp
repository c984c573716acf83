// The layer's count of live objects: each texture, surface, mesh, D3DX
// buffer, sprite and the device itself counted from creation to its last
// release, however many references were taken between.
#include <d3dx9.h>
#include <win32_testing.h>

#include <string>

#include "device_fixture.h"

namespace {

int Live(PfObjectKind kind) { return Win32TestLiveObjects(kind); }

TEST_F(DeviceTest, LiveObjectCountsFollowEveryRelease) {
    const int devices = Live(PF_OBJECT_DEVICE);
    EXPECT_GE(devices, 1);
    EXPECT_GE(Live(PF_OBJECT_DIRECT3D), 1);
    const int textures = Live(PF_OBJECT_TEXTURE), surfaces = Live(PF_OBJECT_SURFACE);
    const int meshes = Live(PF_OBJECT_MESH), buffers = Live(PF_OBJECT_D3DX_BUFFER);
    const int sprites = Live(PF_OBJECT_SPRITE);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, dev_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    EXPECT_EQ(textures + 1, Live(PF_OBJECT_TEXTURE));
    texture->AddRef();
    texture->Release();
    EXPECT_EQ(textures + 1, Live(PF_OBJECT_TEXTURE));
    texture->Release();
    EXPECT_EQ(textures, Live(PF_OBJECT_TEXTURE));

    // The back buffer is the device's own surface, lent out.
    EXPECT_GE(surfaces, 1);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    EXPECT_EQ(surfaces, Live(PF_OBJECT_SURFACE));
    back->Release();
    EXPECT_EQ(surfaces, Live(PF_OBJECT_SURFACE));

    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(dev_, &sprite));
    EXPECT_EQ(sprites + 1, Live(PF_OBJECT_SPRITE));
    sprite->Release();
    EXPECT_EQ(sprites, Live(PF_OBJECT_SPRITE));

    ID3DXBuffer* materials = nullptr;
    ID3DXMesh* mesh = nullptr;
    DWORD count = 0;
    const std::string file = std::string(PF_TEST_DATA_DIR) + "/two_materials.x";
    ASSERT_EQ(D3D_OK, D3DXLoadMeshFromXA(file.c_str(), D3DXMESH_SYSTEMMEM, dev_, nullptr, &materials, nullptr,
                                         &count, &mesh));
    EXPECT_EQ(meshes + 1, Live(PF_OBJECT_MESH));
    EXPECT_EQ(buffers + 1, Live(PF_OBJECT_D3DX_BUFFER));
    materials->Release();
    EXPECT_EQ(buffers, Live(PF_OBJECT_D3DX_BUFFER));
    // The mesh holds the device: both go only with the mesh's release.
    dev_->AddRef();
    EXPECT_EQ(dev_->Release(), 2u);
    mesh->Release();
    EXPECT_EQ(meshes, Live(PF_OBJECT_MESH));

    // A broken file makes nothing that stays.
    const std::string broken = std::string(PF_TEST_DATA_DIR) + "/broken.x";
    mesh = nullptr;
    EXPECT_NE(D3D_OK, D3DXLoadMeshFromXA(broken.c_str(), D3DXMESH_SYSTEMMEM, dev_, nullptr, &materials, nullptr,
                                         &count, &mesh));
    EXPECT_EQ(meshes, Live(PF_OBJECT_MESH));
    EXPECT_EQ(buffers, Live(PF_OBJECT_D3DX_BUFFER));

    dev_->Release();
    dev_ = nullptr;
    EXPECT_EQ(devices - 1, Live(PF_OBJECT_DEVICE));
    EXPECT_EQ(surfaces - 1, Live(PF_OBJECT_SURFACE));
}

}  // namespace
