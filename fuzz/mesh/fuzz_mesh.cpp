// .x files of any content through the mesh importer: whatever it accepts is a
// drawable mesh whose every index names a vertex and whose subsets tile the
// faces, with one material and texture name per subset.
#include "d3dx9_import.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input("t.x", data, size);
    pfd3dx::ImportedMesh mesh;
    if (FAILED(pfd3dx::MeshImport("t.x", &mesh))) return 0;
    if (mesh.indices.empty() || mesh.indices.size() % 3) __builtin_trap();
    for (uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) __builtin_trap();
    if (mesh.table.size() != mesh.materials.size() || mesh.textureNames.size() != mesh.materials.size())
        __builtin_trap();
    DWORD faces = 0;
    for (const D3DXATTRIBUTERANGE& r : mesh.table) {
        if (r.FaceStart != faces) __builtin_trap();
        faces += r.FaceCount;
    }
    if (faces * 3 != mesh.indices.size()) __builtin_trap();
    return 0;
}

// The importer keeps a few objects of its own for the life of the process
// (its logger and format registry); those are not the loader's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }
