// What the D3DX side (textures from files, meshes, sprites) needs from the
// device beyond the public Direct3D 9 interface. Not for game code.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>

#include "d3d9.h"

namespace pfd3d {

// Makes the device's GL context current (the calls below need it).
void MakeCurrent(IDirect3DDevice9* device);

// A texture from tightly packed RGBA bytes, top row first; mips when asked.
HRESULT CreateTextureRgba(IDirect3DDevice9* device, UINT width, UINT height, bool mipChain,
                          const uint8_t* rgba, IDirect3DTexture9** texture);

// Static vertex and index storage of a mesh, drawn with the device's state.
struct MeshBuffers {
    GLuint vao;
    GLuint vbo;
    GLuint ibo;
};
bool MeshBuffersCreate(IDirect3DDevice9* device, DWORD fvf, const void* vertices, size_t vertexBytes,
                       const uint32_t* indices, size_t indexCount, MeshBuffers* out);
void MeshBuffersDestroy(IDirect3DDevice9* device, MeshBuffers* buffers);
void DrawMeshTriangles(IDirect3DDevice9* device, const MeshBuffers& buffers, DWORD fvf, UINT firstIndex,
                       UINT indexCount);

// Width and height of level 0 of a texture made by this device.
void TextureSize(IDirect3DBaseTexture9* texture, UINT* width, UINT* height);

}  // namespace pfd3d
