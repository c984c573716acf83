// Textures, .x meshes and placed stage objects. The loaders fill records the
// caller owns; nothing here keeps state of its own.
#pragma once

#include <d3dx9.h>

// A loaded .x mesh; null pMesh marks an empty record (0 materials, no arrays).
struct MESH_DATA {
    ID3DXMesh* pMesh;
    DWORD numMaterials;
    D3DMATERIAL9* pMaterials;       // numMaterials entries, ambient = diffuse
    IDirect3DTexture9** pTextures;  // numMaterials entries, null where none
};

// One placed stage object: its box, the mesh drawn in it and where.
struct OBJECT_DATA {
    D3DXVECTOR3 size;   // full box extent on each local axis before scaling
    D3DXVECTOR3 scale;  // scale of the mesh and of the box
    float yaw;          // degrees about Y
    float pitch;        // degrees about X
    float roll;         // degrees about Z
    D3DXVECTOR3 pos;    // box centre and mesh origin
    short meshIndex;    // index into the stage's MESH_DATA array
};

void TextureLoad(IDirect3DTexture9** texture, const char* file, UINT width, UINT height, D3DCOLOR colorKey);
void MeshLoad(MESH_DATA* mesh, const char* file);
void MeshRelease(MESH_DATA* mesh);
void MeshDraw(MESH_DATA* mesh);
void MeshDrawMatrix(MESH_DATA mesh, D3DXMATRIX matrix, float sx, float sy, float sz);
// meshCount is the length of meshes: a stage file may name a mesh index that
// is not there (-1 among them), and such an object draws nothing.
void ObjectDraw(MESH_DATA* meshes, OBJECT_DATA* objects, short i, short meshCount);
float ObjectRadius(OBJECT_DATA* objects, short i);
