// .x files through Assimp into plain arrays: one vertex and index list with
// one subset per material, the materials and their texture names.
#include "d3dx9_import.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

bool WriteAll(int fd, const void* data, size_t size) {
    const uint8_t* at = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL: an importer that has gone is an error here, not a SIGPIPE.
        ssize_t n = send(fd, at, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= (size_t)n;
    }
    return true;
}

// Reads size bytes; false when the other end closes first, or stays silent
// for timeoutMs (-1: waits for ever). *got tells how many came.
bool ReadAll(int fd, void* data, size_t size, int timeoutMs = -1, size_t* got = nullptr) {
    uint8_t* at = static_cast<uint8_t*>(data);
    size_t done = 0;
    bool whole = true;
    while (done < size) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        ssize_t n = ready > 0 ? read(fd, at + done, size - done) : -1;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            whole = false;
            break;
        }
        done += (size_t)n;
    }
    if (got) *got = done;
    return whole;
}

constexpr int kImportTimeoutMs = 20000;
// An importer with nothing to do for this long ends: it holds a copy of the
// game's memory as it was when it started, so it lives only through a load.
constexpr int kIdleMs = 2000;
// Its exit status then, so that a request sent as it ended is sent again.
constexpr int kRetired = 3;
constexpr uint64_t kFailed = ~0ull;
constexpr uint32_t kMaxPath = 65536;

ImportFault g_fault = ImportFault::NONE;
int g_timeoutMs = kImportTimeoutMs;
int g_starts = 0;
pid_t g_child = -1;
int g_socket = -1;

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

// The importing process: one request after another (path length, path, test
// fault), each answered by the result's size (kFailed for a file that is not
// a mesh) and the result.
[[noreturn]] void Serve(int sock) {
    for (;;) {
        pollfd p{sock, POLLIN, 0};
        int ready = poll(&p, 1, kIdleMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) _exit(kRetired);
        uint32_t length = 0;
        if (ready < 0 || !ReadAll(sock, &length, sizeof length)) _exit(0);  // the game has gone
        if (length > kMaxPath) _exit(1);
        std::string path(length, '\0');
        uint8_t fault = 0;
        if (!ReadAll(sock, &path[0], length) || !ReadAll(sock, &fault, 1)) _exit(1);
        if (fault == (uint8_t)ImportFault::CRASH) raise(SIGSEGV);
        if (fault == (uint8_t)ImportFault::HANG)
            for (;;) pause();
        ImportedMesh mesh;
        bool ok = SUCCEEDED(ImportHere(path, &mesh));
        std::vector<uint8_t> bytes = ok ? Serialize(mesh) : std::vector<uint8_t>();
        uint64_t size = ok ? bytes.size() : kFailed;
        if (!WriteAll(sock, &size, sizeof size) || !WriteAll(sock, bytes.data(), bytes.size())) _exit(1);
    }
}

bool StartImporter() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        // A crash here ends only this process, quietly, whatever handlers
        // the game's process had installed; it keeps none of the game's
        // files (its window's connection among them) open.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) signal(sig, SIG_DFL);
        if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);
        int sock = fds[1];
        if (sock > 3) close_range(3, (unsigned)sock - 1, 0);
        close_range((unsigned)sock + 1, ~0u, 0);
        LimitMemory();
        Serve(sock);
    }
    close(fds[1]);
    g_child = child;
    g_socket = fds[0];
    ++g_starts;
    return true;
}

// Ends the importer (killing it first when it may still be working) and
// returns how it ended, as waitpid gives it.
int StopImporter(bool kill_it) {
    int status = 0;
    if (g_child < 0) return status;
    close(g_socket);
    if (kill_it) kill(g_child, SIGKILL);
    while (waitpid(g_child, &status, 0) < 0 && errno == EINTR) {
    }
    g_child = -1;
    g_socket = -1;
    return status;
}

enum class Outcome { DONE, FAILED, RETIRED };

Outcome Request(const std::string& path, ImportedMesh* out) {
    uint32_t length = (uint32_t)path.size();
    uint8_t fault = (uint8_t)g_fault;
    bool sent = WriteAll(g_socket, &length, sizeof length) && WriteAll(g_socket, path.data(), path.size()) &&
                WriteAll(g_socket, &fault, 1);
    uint64_t size = 0;
    size_t got = 0;
    if (!sent || !ReadAll(g_socket, &size, sizeof size, g_timeoutMs, &got)) {
        // Nothing came back: the importer hung or crashed on this file, or
        // had just ended for want of work before it read the request.
        int status = StopImporter(true);
        bool retired = got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == kRetired;
        return retired ? Outcome::RETIRED : Outcome::FAILED;
    }
    if (size == kFailed) return Outcome::FAILED;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    while (bytes.size() < size) {
        size_t want = (size_t)std::min<uint64_t>(sizeof chunk, size - bytes.size());
        if (!ReadAll(g_socket, chunk, want, g_timeoutMs)) {
            StopImporter(true);
            return Outcome::FAILED;
        }
        bytes.insert(bytes.end(), chunk, chunk + want);
    }
    return Deserialize(bytes, out) ? Outcome::DONE : Outcome::FAILED;
}

}  // namespace

// The importer can crash or hang on a damaged or hostile file. It runs in a
// process of its own, started for the first file and kept while files keep
// coming, so such a file fails to load like any other bad file and the game
// goes on; the next file gets a new importer.
HRESULT MeshImport(const std::string& path, ImportedMesh* out) {
    *out = ImportedMesh();
    // The importer keeps the working folder it was started in: a relative
    // name is made whole here, against the caller's folder of now.
    std::string whole = path;
    if (!path.empty() && path[0] != '/') {
        char here[4096];
        if (!getcwd(here, sizeof here)) return E_FAIL;
        whole = std::string(here) + "/" + path;
    }
    if (whole.size() > kMaxPath) return E_FAIL;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (g_child < 0 && !StartImporter()) return E_FAIL;
        Outcome outcome = Request(whole, out);
        if (outcome == Outcome::DONE) return D3D_OK;
        *out = ImportedMesh();
        if (outcome == Outcome::FAILED) return E_FAIL;
    }
    return E_FAIL;
}

void SetImportFaultForTests(ImportFault fault) { g_fault = fault; }
void SetImportTimeoutForTests(int ms) { g_timeoutMs = ms > 0 ? ms : kImportTimeoutMs; }
int ImportersStarted() { return g_starts; }

}  // namespace pfd3dx
