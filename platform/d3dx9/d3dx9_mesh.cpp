// .x meshes on the device, one subset per material, from the arrays the
// importer gives; and the plain memory buffer D3DX hands results in.
#include "com_refcount.h"
#include "d3dx9.h"
#include "win32_file.h"

#include <d3d9_internal.h>

#include "d3dx9_import.h"

#include <string>
#include <vector>

namespace {

class Buffer final : public PfRefCounted<ID3DXBuffer> {
public:
    // A request for zero bytes still gets one byte of storage, so GetBufferPointer never returns
    // the pointer of an empty vector; GetBufferSize then reports 1 rather than 0.
    explicit Buffer(DWORD size) : data_(size ? size : 1) {}
    // No other interface is offered for any IID; *out is cleared so a caller that ignores the
    // result holds null.
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    void* GetBufferPointer() override { return data_.data(); }
    DWORD GetBufferSize() override { return (DWORD)data_.size(); }

private:
    PfLive<PF_OBJECT_D3DX_BUFFER> live_;
    ~Buffer() override = default;
    std::vector<uint8_t> data_;
};

using pfd3dx::kMeshFvf;
using pfd3dx::MeshVertex;

class Mesh final : public PfRefCounted<ID3DXMesh> {
public:
    // The 32-bit flag is always added, since the index list is uint32_t whatever options the
    // caller asked for; the device reference taken here is dropped in the destructor.
    Mesh(IDirect3DDevice9* device, DWORD options) : device_(device), options_(options | D3DXMESH_32BIT) {
        device_->AddRef();
    }
    // Takes the arrays by move and keeps them as the system-memory copy that the locks and counts
    // read; the result is whether MeshBuffersCreate succeeded, and on false the caller still
    // releases the mesh, whose destructor passes buffers_ to MeshBuffersDestroy.
    bool Build(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
               std::vector<D3DXATTRIBUTERANGE> table) {
        vertices_ = std::move(vertices);
        indices_ = std::move(indices);
        table_ = std::move(table);
        return pfd3d::MeshBuffersCreate(device_, kMeshFvf, vertices_.data(), vertices_.size() * sizeof(MeshVertex),
                                        indices_.data(), indices_.size(), &buffers_);
    }
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    // Draws every table range with this AttribId, turning faces into index positions: FaceStart 4
    // with FaceCount 10 draws indices 12 through 41. An id with no range, or only empty ranges,
    // draws nothing and still returns D3D_OK.
    HRESULT DrawSubset(DWORD attribId) override {
        for (const D3DXATTRIBUTERANGE& r : table_) {
            if (r.AttribId != attribId) continue;
            if (r.FaceCount) pfd3d::DrawMeshTriangles(device_, buffers_, kMeshFvf, r.FaceStart * 3, r.FaceCount * 3);
        }
        return D3D_OK;
    }
    DWORD GetNumFaces() override { return (DWORD)(indices_.size() / 3); }
    DWORD GetNumVertices() override { return (DWORD)vertices_.size(); }
    DWORD GetFVF() override { return kMeshFvf; }
    DWORD GetOptions() override { return options_; }
    DWORD GetNumBytesPerVertex() override { return sizeof(MeshVertex); }
    HRESULT GetDevice(LPDIRECT3DDEVICE9* device) override {
        if (!device) return D3DERR_INVALIDCALL;
        device_->AddRef();
        *device = device_;
        return D3D_OK;
    }
    // The locks give the system-memory copy; changes are not uploaded.
    HRESULT LockVertexBuffer(DWORD, LPVOID* data) override {
        if (!data) return D3DERR_INVALIDCALL;
        *data = vertices_.data();
        return D3D_OK;
    }
    HRESULT UnlockVertexBuffer() override { return D3D_OK; }
    HRESULT LockIndexBuffer(DWORD, LPVOID* data) override {
        if (!data) return D3DERR_INVALIDCALL;
        *data = indices_.data();
        return D3D_OK;
    }
    HRESULT UnlockIndexBuffer() override { return D3D_OK; }
    // Copies at most *tableSize entries (none when table is null) and then writes the full count
    // back, so a caller can ask for the size first and fetch the table second.
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) override {
        if (!tableSize) return D3DERR_INVALIDCALL;
        if (table)
            for (size_t i = 0; i < table_.size() && i < *tableSize; ++i) table[i] = table_[i];
        *tableSize = (DWORD)table_.size();
        return D3D_OK;
    }

private:
    PfLive<PF_OBJECT_MESH> live_;
    ~Mesh() override {
        pfd3d::MeshBuffersDestroy(device_, &buffers_);
        device_->Release();
    }
    IDirect3DDevice9* device_;
    DWORD options_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<D3DXATTRIBUTERANGE> table_;
    pfd3d::MeshBuffers buffers_{0, 0, 0};
};

}  // namespace

HRESULT WINAPI D3DXCreateBuffer(DWORD numBytes, LPD3DXBUFFER* buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new Buffer(numBytes);
    return D3D_OK;
}

// Every output is cleared before the checks, so each failure leaves nulls and zero; adjacency and
// effect instances are never filled.
HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR filename, DWORD options, LPDIRECT3DDEVICE9 device,
                                  LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials,
                                  LPD3DXBUFFER* effectInstances, DWORD* numMaterials, LPD3DXMESH* mesh) {
    if (adjacency) *adjacency = nullptr;
    if (materials) *materials = nullptr;
    if (effectInstances) *effectInstances = nullptr;
    if (numMaterials) *numMaterials = 0;
    if (mesh) *mesh = nullptr;
    if (!filename || !device || !mesh) return D3DERR_INVALIDCALL;

    pfd3dx::ImportedMesh imported;
    if (FAILED(pfd3dx::MeshImport(Win32HostPath(filename), &imported))) return E_FAIL;
    // Read before Build moves the geometry; the materials are not moved and stay usable below.
    unsigned subsets = (unsigned)imported.materials.size();

    Mesh* m = new Mesh(device, options);
    if (!m->Build(std::move(imported.vertices), std::move(imported.indices), std::move(imported.table))) {
        m->Release();
        return E_OUTOFMEMORY;
    }

    // One block: subsets D3DXMATERIAL records, then each non-empty texture name with its NUL
    // packed after them. Two subsets named "a.png" and "" take twice the record size plus 6 bytes,
    // and the second gets a null pointer. The name pointers point into this same buffer, so they
    // last as long as it does.
    if (materials) {
        const std::vector<std::string>& names = imported.textureNames;
        size_t bytes = sizeof(D3DXMATERIAL) * subsets;
        for (unsigned s = 0; s < subsets; ++s)
            if (!names[s].empty()) bytes += names[s].size() + 1;
        Buffer* buffer = new Buffer((DWORD)bytes);
        uint8_t* base = (uint8_t*)buffer->GetBufferPointer();
        D3DXMATERIAL* out = (D3DXMATERIAL*)base;
        char* strings = (char*)(base + sizeof(D3DXMATERIAL) * subsets);
        for (unsigned s = 0; s < subsets; ++s) {
            out[s].MatD3D = imported.materials[s];
            if (names[s].empty()) {
                out[s].pTextureFilename = nullptr;
            } else {
                memcpy(strings, names[s].c_str(), names[s].size() + 1);
                out[s].pTextureFilename = strings;
                strings += names[s].size() + 1;
            }
        }
        *materials = buffer;
    }
    // Set only on success; every failure above leaves the zero written at the start.
    if (numMaterials) *numMaterials = subsets;
    *mesh = m;
    return D3D_OK;
}
