/*
 * Loads textures and .x meshes into records the caller owns, and draws them subset by subset with
 * the stored materials and textures. MeshLoad fills a MESH_DATA and MeshRelease empties it again.
 * MeshDraw only sets material and texture, so it draws with whatever world transform is already on
 * the device. MeshDrawMatrix and ObjectDraw set that transform first; ObjectDraw builds it from a
 * placed OBJECT_DATA in the order scale, rotation, translation.
 */
#include "mesh.h"

#include "app.h"
#include "mathutil.h"

// A zero width or height lets D3DX take the size from the file, with a single mip level; pixels
// equal to colorKey become transparent.
void TextureLoad(IDirect3DTexture9** texture, const char* file, UINT width, UINT height, D3DCOLOR colorKey) {
    D3DXCreateTextureFromFileExA(g_pd3dDevice, file, width == 0 ? D3DX_DEFAULT : width,
                                 height == 0 ? D3DX_DEFAULT : height, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                 D3DX_FILTER_NONE, D3DX_DEFAULT, colorKey, nullptr, nullptr, texture);
}

// The record's pointers are overwritten, not released, so a record that already holds a mesh goes
// through MeshRelease first.
void MeshLoad(MESH_DATA* mesh, const char* file) {
    ID3DXBuffer* materialBuffer = nullptr;
    DWORD count = 0;
    ID3DXMesh* loaded = nullptr;
    // A file that does not load leaves the record empty: nothing allocated,
    // nothing released.
    if (FAILED(D3DXLoadMeshFromXA(file, D3DXMESH_MANAGED, g_pd3dDevice, nullptr, &materialBuffer, nullptr, &count,
                                  &loaded)) ||
        !loaded || !materialBuffer) {
        if (loaded) loaded->Release();
        if (materialBuffer) materialBuffer->Release();
        return;
    }
    const D3DXMATERIAL* materials = (const D3DXMATERIAL*)materialBuffer->GetBufferPointer();
    mesh->pMesh = loaded;
    mesh->numMaterials = count;
    mesh->pMaterials = new D3DMATERIAL9[count];
    mesh->pTextures = new IDirect3DTexture9*[count];
    for (DWORD i = 0; i < count; ++i) {
        mesh->pMaterials[i] = materials[i].MatD3D;
        // Ambient light then tints each subset like its diffuse colour instead of using the file's
        // ambient value.
        mesh->pMaterials[i].Ambient = mesh->pMaterials[i].Diffuse;
        // Null stays where the material names no texture or its file fails to load; MeshDraw then
        // binds no texture and MeshRelease skips the entry.
        mesh->pTextures[i] = nullptr;
        // The stored name, relative to the working directory.
        if (materials[i].pTextureFilename)
            D3DXCreateTextureFromFileA(g_pd3dDevice, materials[i].pTextureFilename, &mesh->pTextures[i]);
    }
    // The materials were copied and the texture names used above, so the buffer they point into
    // can go.
    materialBuffer->Release();
}

void MeshRelease(MESH_DATA* mesh) {
    // An empty record, or one released already, is left as it is.
    if (!mesh->pMesh) return;
    delete[] mesh->pMaterials;
    mesh->pMaterials = nullptr;
    for (DWORD i = 0; i < mesh->numMaterials; ++i) {
        if (mesh->pTextures[i]) {
            mesh->pTextures[i]->Release();
            mesh->pTextures[i] = nullptr;
        }
    }
    delete[] mesh->pTextures;
    mesh->pTextures = nullptr;
    mesh->pMesh->Release();
    mesh->pMesh = nullptr;
    mesh->numMaterials = 0;
}

void MeshDraw(MESH_DATA* mesh) {
    if (!mesh->pMesh) return;
    for (DWORD i = 0; i < mesh->numMaterials; ++i) {
        g_pd3dDevice->SetMaterial(&mesh->pMaterials[i]);
        g_pd3dDevice->SetTexture(0, mesh->pTextures[i]);
        mesh->pMesh->DrawSubset(i);
    }
}

// The record is a copy of pointers to the same mesh and textures, so nothing is released here; the
// scaling comes first and so acts along the mesh's own axes.
void MeshDrawMatrix(MESH_DATA mesh, D3DXMATRIX matrix, float sx, float sy, float sz) {
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, sx, sy, sz);
    D3DXMATRIX world = scale * matrix;
    g_pd3dDevice->SetTransform(D3DTS_WORLD, &world);
    MeshDraw(&mesh);
}

void ObjectDraw(MESH_DATA* meshes, OBJECT_DATA* objects, short i, short meshCount) {
    const OBJECT_DATA& o = objects[i];
    if (o.meshIndex < 0 || o.meshIndex >= meshCount) return;
    D3DXMATRIX scale, rot, trans;
    D3DXMatrixScaling(&scale, o.scale.x, o.scale.y, o.scale.z);
    D3DXMatrixRotationYawPitchRoll(&rot, (float)(o.yaw * DEG_TO_RAD), (float)(o.pitch * DEG_TO_RAD),
                                   (float)(o.roll * DEG_TO_RAD));
    D3DXMatrixTranslation(&trans, o.pos.x, o.pos.y, o.pos.z);
    // With row vectors the product scales, then rotates, then moves, so the object turns about its
    // own origin at pos.
    D3DXMATRIX world = scale * rot * trans;
    g_pd3dDevice->SetTransform(D3DTS_WORLD, &world);
    MeshDraw(&meshes[o.meshIndex]);
}

float ObjectRadius(OBJECT_DATA* objects, short i) {
    const OBJECT_DATA& o = objects[i];
    float x = o.size.x * o.scale.x, y = o.size.y * o.scale.y, z = o.size.z * o.scale.z;
    // Largest scaled full extent times 1.5: size (2, 4, 1) at scale (1, 0.5, 3) gives extents 2,
    // 2, 3, so the radius is 4.5.
    float largest = (x > y && x > z) ? x : (y > z ? y : z);
    return largest * 1.5f;
}
