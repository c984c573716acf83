// The device-free halves of the mesh and texture loaders: a .x file read into
// plain arrays, an image file decoded into RGBA texels at the size asked. The
// loaders hand the results to the device; the fuzz targets call them alone.
#pragma once

#include "d3dx9.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pfd3dx {

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

struct ImportedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;         // three per face, every one below vertices.size()
    std::vector<D3DXATTRIBUTERANGE> table;  // one subset per material
    std::vector<D3DMATERIAL9> materials;
    std::vector<std::string> textureNames;  // per material, empty for none
};

// Reads a .x file (a host path); E_FAIL for a file that is not a drawable mesh.
HRESULT MeshImport(const std::string& path, ImportedMesh* out);

// For tests: the importing process crashes or hangs on each file from now on
// (NONE again to stop), the time after which a silent importer is given up
// (0: the usual 20 s), and how many importing processes have been started.
enum class ImportFault : uint8_t { NONE, CRASH, HANG };
void SetImportFaultForTests(ImportFault fault);
void SetImportTimeoutForTests(int ms);
int ImportersStarted();

// Decodes an image file's bytes into width x height RGBA texels (0 or a
// D3DX_DEFAULT value: the file's own size). filter D3DX_FILTER_NONE crops or
// pads with transparent black, any other filter resamples; texels of the
// colour key (when not 0) become transparent black.
HRESULT ImageDecode(const uint8_t* bytes, size_t length, UINT width, UINT height, DWORD filter, D3DCOLOR colorKey,
                    D3DXIMAGE_INFO* info, std::vector<uint8_t>* pixels, UINT* outWidth, UINT* outHeight);

}  // namespace pfd3dx
