// .x meshes through Assimp, flattened to one vertex and index list with one
// subset per material; and the plain memory buffer D3DX hands results in.
#include "com_refcount.h"
#include "d3dx9.h"
#include "win32_file.h"

#include <d3d9_internal.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <string>
#include <vector>

namespace {

class Buffer final : public PfRefCounted<ID3DXBuffer> {
public:
    explicit Buffer(DWORD size) : data_(size ? size : 1) {}
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    void* GetBufferPointer() override { return data_.data(); }
    DWORD GetBufferSize() override { return (DWORD)data_.size(); }

private:
    ~Buffer() override = default;
    std::vector<uint8_t> data_;
};

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

class Mesh final : public PfRefCounted<ID3DXMesh> {
public:
    Mesh(IDirect3DDevice9* device, DWORD options) : device_(device), options_(options | D3DXMESH_32BIT) {
        device_->AddRef();
    }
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
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) override {
        if (!tableSize) return D3DERR_INVALIDCALL;
        if (table)
            for (size_t i = 0; i < table_.size() && i < *tableSize; ++i) table[i] = table_[i];
        *tableSize = (DWORD)table_.size();
        return D3D_OK;
    }

private:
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

// A node's meshes in world terms: positions by the accumulated frame
// transforms, normals by their inverse transpose.
struct Collected {
    std::vector<std::vector<MeshVertex>> vertices;  // per subset
    std::vector<std::vector<uint32_t>> indices;     // per subset, local to vertices
};

void CollectNode(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, Collected* out) {
    aiMatrix4x4 world = parent * node->mTransformation;
    aiMatrix3x3 normalMatrix(world);
    normalMatrix.Inverse().Transpose();
    for (unsigned k = 0; k < node->mNumMeshes; ++k) {
        if (node->mMeshes[k] >= scene->mNumMeshes) continue;
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[k]];
        unsigned subset = mesh->mMaterialIndex;
        if (subset >= out->vertices.size()) continue;
        std::vector<MeshVertex>& verts = out->vertices[subset];
        std::vector<uint32_t>& idx = out->indices[subset];
        uint32_t base = (uint32_t)verts.size();
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            aiVector3D p = world * mesh->mVertices[v];
            aiVector3D n = mesh->mNormals ? normalMatrix * mesh->mNormals[v] : aiVector3D(0, 0, 0);
            aiVector3D t = mesh->mTextureCoords[0] ? mesh->mTextureCoords[0][v] : aiVector3D(0, 0, 0);
            verts.push_back(MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3) continue;  // points and lines are not drawn
            // A hostile file may name a vertex that is not there.
            if (face.mIndices[0] >= mesh->mNumVertices || face.mIndices[1] >= mesh->mNumVertices ||
                face.mIndices[2] >= mesh->mNumVertices)
                continue;
            for (int c = 0; c < 3; ++c) idx.push_back(base + face.mIndices[c]);
        }
    }
    for (unsigned c = 0; c < node->mNumChildren; ++c) CollectNode(scene, node->mChildren[c], world, out);
}

std::string TextureName(const aiMaterial* material) {
    aiString path;
    // The importer files some names under other kinds (by a suffix such as
    // "_normal"); the file has only the one TextureFilename per material.
    const aiTextureType kinds[] = {aiTextureType_DIFFUSE, aiTextureType_NORMALS, aiTextureType_HEIGHT,
                                   aiTextureType_SPECULAR, aiTextureType_AMBIENT, aiTextureType_EMISSIVE,
                                   aiTextureType_UNKNOWN};
    for (aiTextureType kind : kinds)
        if (material->GetTextureCount(kind) > 0 && material->GetTexture(kind, 0, &path) == AI_SUCCESS)
            return std::string(path.C_Str());
    return std::string();
}

D3DCOLORVALUE ColorOf(const aiMaterial* material, const char* key, unsigned type, unsigned index, float alpha) {
    aiColor4D c(0, 0, 0, alpha);
    if (material->Get(key, type, index, c) != AI_SUCCESS) c = aiColor4D(0, 0, 0, alpha);
    return D3DCOLORVALUE{c.r, c.g, c.b, c.a};
}

}  // namespace

HRESULT WINAPI D3DXCreateBuffer(DWORD numBytes, LPD3DXBUFFER* buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new Buffer(numBytes);
    return D3D_OK;
}

HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR filename, DWORD options, LPDIRECT3DDEVICE9 device,
                                  LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials,
                                  LPD3DXBUFFER* effectInstances, DWORD* numMaterials, LPD3DXMESH* mesh) {
    if (adjacency) *adjacency = nullptr;
    if (materials) *materials = nullptr;
    if (effectInstances) *effectInstances = nullptr;
    if (numMaterials) *numMaterials = 0;
    if (mesh) *mesh = nullptr;
    if (!filename || !device || !mesh) return D3DERR_INVALIDCALL;

    Assimp::Importer importer;
    // The importer turns the file's left-handed data right-handed; converting
    // back gives positions, normals, texture coordinates and winding as stored.
    const aiScene* scene = importer.ReadFile(Win32HostPath(filename), aiProcess_ValidateDataStructure | aiProcess_Triangulate |
                                                           aiProcess_JoinIdenticalVertices |
                                                           aiProcess_ConvertToLeftHanded);
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || scene->mNumMaterials == 0)
        return E_FAIL;

    unsigned subsets = scene->mNumMaterials;
    Collected collected;
    collected.vertices.resize(subsets);
    collected.indices.resize(subsets);
    CollectNode(scene, scene->mRootNode, aiMatrix4x4(), &collected);

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<D3DXATTRIBUTERANGE> table;
    for (unsigned s = 0; s < subsets; ++s) {
        D3DXATTRIBUTERANGE r;
        r.AttribId = s;
        r.FaceStart = (DWORD)(indices.size() / 3);
        r.FaceCount = (DWORD)(collected.indices[s].size() / 3);
        r.VertexStart = (DWORD)vertices.size();
        r.VertexCount = (DWORD)collected.vertices[s].size();
        uint32_t base = (uint32_t)vertices.size();
        vertices.insert(vertices.end(), collected.vertices[s].begin(), collected.vertices[s].end());
        for (uint32_t i : collected.indices[s]) indices.push_back(base + i);
        table.push_back(r);
    }
    if (indices.empty()) return E_FAIL;

    Mesh* m = new Mesh(device, options);
    if (!m->Build(std::move(vertices), std::move(indices), std::move(table))) {
        m->Release();
        return E_OUTOFMEMORY;
    }

    if (materials) {
        std::vector<std::string> names(subsets);
        size_t bytes = sizeof(D3DXMATERIAL) * subsets;
        for (unsigned s = 0; s < subsets; ++s) {
            names[s] = TextureName(scene->mMaterials[s]);
            if (!names[s].empty()) bytes += names[s].size() + 1;
        }
        Buffer* buffer = new Buffer((DWORD)bytes);
        uint8_t* base = (uint8_t*)buffer->GetBufferPointer();
        D3DXMATERIAL* out = (D3DXMATERIAL*)base;
        char* strings = (char*)(base + sizeof(D3DXMATERIAL) * subsets);
        for (unsigned s = 0; s < subsets; ++s) {
            const aiMaterial* mat = scene->mMaterials[s];
            float opacity = 1.0f;
            mat->Get(AI_MATKEY_OPACITY, opacity);
            D3DMATERIAL9& d = out[s].MatD3D;
            d.Diffuse = ColorOf(mat, AI_MATKEY_COLOR_DIFFUSE, opacity);
            d.Ambient = D3DCOLORVALUE{0, 0, 0, 0};
            d.Specular = ColorOf(mat, AI_MATKEY_COLOR_SPECULAR, 1.0f);
            d.Emissive = ColorOf(mat, AI_MATKEY_COLOR_EMISSIVE, 1.0f);
            float power = 0.0f;
            mat->Get(AI_MATKEY_SHININESS, power);
            d.Power = power;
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
    if (numMaterials) *numMaterials = subsets;
    *mesh = m;
    return D3D_OK;
}
