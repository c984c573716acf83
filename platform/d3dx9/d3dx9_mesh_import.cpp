// .x files through Assimp into plain arrays: one vertex and index list with
// one subset per material, the materials and their texture names.
#include "d3dx9_import.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#if defined(__SANITIZE_ADDRESS__)
#define PF_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PF_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef PF_ADDRESS_SANITIZER
#define PF_ADDRESS_SANITIZER 0
#endif

// Present only in sanitizer builds, where a fuzzer may have hooked it.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace pfd3dx {
namespace {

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

HRESULT ImportHere(const std::string& path, ImportedMesh* out) {
    *out = ImportedMesh();
    Assimp::Importer importer;
    // The importer turns the file's left-handed data right-handed; converting
    // back gives positions, normals, texture coordinates and winding as stored.
    const aiScene* scene = importer.ReadFile(path, aiProcess_ValidateDataStructure | aiProcess_Triangulate |
                                                       aiProcess_JoinIdenticalVertices |
                                                       aiProcess_ConvertToLeftHanded);
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || scene->mNumMaterials == 0)
        return E_FAIL;

    unsigned subsets = scene->mNumMaterials;
    Collected collected;
    collected.vertices.resize(subsets);
    collected.indices.resize(subsets);
    CollectNode(scene, scene->mRootNode, aiMatrix4x4(), &collected);

    for (unsigned s = 0; s < subsets; ++s) {
        D3DXATTRIBUTERANGE r;
        r.AttribId = s;
        r.FaceStart = (DWORD)(out->indices.size() / 3);
        r.FaceCount = (DWORD)(collected.indices[s].size() / 3);
        r.VertexStart = (DWORD)out->vertices.size();
        r.VertexCount = (DWORD)collected.vertices[s].size();
        uint32_t base = (uint32_t)out->vertices.size();
        out->vertices.insert(out->vertices.end(), collected.vertices[s].begin(), collected.vertices[s].end());
        for (uint32_t i : collected.indices[s]) out->indices.push_back(base + i);
        out->table.push_back(r);
    }
    if (out->indices.empty()) return E_FAIL;

    for (unsigned s = 0; s < subsets; ++s) {
        const aiMaterial* mat = scene->mMaterials[s];
        float opacity = 1.0f;
        mat->Get(AI_MATKEY_OPACITY, opacity);
        D3DMATERIAL9 d;
        d.Diffuse = ColorOf(mat, AI_MATKEY_COLOR_DIFFUSE, opacity);
        d.Ambient = D3DCOLORVALUE{0, 0, 0, 0};
        d.Specular = ColorOf(mat, AI_MATKEY_COLOR_SPECULAR, 1.0f);
        d.Emissive = ColorOf(mat, AI_MATKEY_COLOR_EMISSIVE, 1.0f);
        float power = 0.0f;
        mat->Get(AI_MATKEY_SHININESS, power);
        d.Power = power;
        out->materials.push_back(d);
        out->textureNames.push_back(TextureName(mat));
    }
    return D3D_OK;
}

// The result crosses from the importing process as a run of counts and
// arrays of plain records.
template <typename T>
void Put(std::vector<uint8_t>* bytes, const T* data, size_t count) {
    uint64_t n = count;
    const uint8_t* c = reinterpret_cast<const uint8_t*>(&n);
    bytes->insert(bytes->end(), c, c + sizeof n);
    const uint8_t* d = reinterpret_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), d, d + count * sizeof(T));
}

template <typename T>
bool Take(const std::vector<uint8_t>& bytes, size_t* at, std::vector<T>* out) {
    uint64_t n;
    if (bytes.size() - *at < sizeof n) return false;
    memcpy(&n, &bytes[*at], sizeof n);
    *at += sizeof n;
    if (n > (bytes.size() - *at) / sizeof(T)) return false;
    out->resize((size_t)n);
    if (n) memcpy(out->data(), &bytes[*at], (size_t)n * sizeof(T));
    *at += (size_t)n * sizeof(T);
    return true;
}

std::vector<uint8_t> Serialize(const ImportedMesh& m) {
    std::vector<uint8_t> bytes;
    Put(&bytes, m.vertices.data(), m.vertices.size());
    Put(&bytes, m.indices.data(), m.indices.size());
    Put(&bytes, m.table.data(), m.table.size());
    Put(&bytes, m.materials.data(), m.materials.size());
    for (const std::string& name : m.textureNames) Put(&bytes, name.data(), name.size());
    return bytes;
}

bool Deserialize(const std::vector<uint8_t>& bytes, ImportedMesh* m) {
    size_t at = 0;
    if (!Take(bytes, &at, &m->vertices) || !Take(bytes, &at, &m->indices) || !Take(bytes, &at, &m->table) ||
        !Take(bytes, &at, &m->materials))
        return false;
    for (size_t i = 0; i < m->materials.size(); ++i) {
        std::vector<char> name;
        if (!Take(bytes, &at, &name)) return false;
        m->textureNames.emplace_back(name.begin(), name.end());
    }
    if (at != bytes.size() || m->table.size() != m->materials.size() || m->indices.empty()) return false;
    for (uint32_t i : m->indices)
        if (i >= m->vertices.size()) return false;
    return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}

constexpr int kImportTimeoutMs = 20000;

// A file that makes the importer ask for gigabytes fails instead of taking
// the machine's memory: the importing process may grow by 1 GiB at most.
// (A sanitizer's shadow memory does not fit such a limit; its builds go without.)
void LimitMemory() {
#if !PF_ADDRESS_SANITIZER
    FILE* f = fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    bool known = f && fscanf(f, "%lu", &pages) == 1;
    if (f) fclose(f);
    if (!known) return;
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (1ull << 30);
    setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace

// The importer can crash or hang on a damaged or hostile file. It runs in a
// child process, so such a file fails to load like any other bad file and
// the game goes on.
HRESULT MeshImport(const std::string& path, ImportedMesh* out) {
    *out = ImportedMesh();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return E_FAIL;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return E_FAIL;
    }
    if (child == 0) {
        close(fds[0]);
        // A crash here ends only this process, quietly, whatever handlers
        // the game's process had installed.
        for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) signal(sig, SIG_DFL);
        if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
        LimitMemory();
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);
        ImportedMesh mesh;
        bool ok = SUCCEEDED(ImportHere(path, &mesh));
        std::vector<uint8_t> bytes = ok ? Serialize(mesh) : std::vector<uint8_t>();
        _exit(ok && WriteAll(fds[1], bytes.data(), bytes.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::vector<uint8_t> bytes;
    bool complete = false;
    uint8_t chunk[65536];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        int ready = poll(&p, 1, kImportTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;  // hung: given up
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) {
            complete = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fds[0]);
    if (!complete) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Deserialize(bytes, out)) {
        *out = ImportedMesh();
        return E_FAIL;
    }
    return D3D_OK;
}

}  // namespace pfd3dx
