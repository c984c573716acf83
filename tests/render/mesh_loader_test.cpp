// .x loading: data as stored, frames applied, one subset per material.
#include <d3dx9.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

#include "d3dx9_import.h"
#include "device_fixture.h"

namespace {

struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v;
};

const char* kTwoMaterials = PF_TEST_DATA_DIR "/two_materials.x";

}  // namespace

using MeshLoaderTest = DeviceTest;

TEST_F(MeshLoaderTest, MaterialsComeBackInFileOrderWithTheirNames) {
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXA(kTwoMaterials, D3DXMESH_MANAGED, dev_, nullptr, &materials, nullptr, &count, &mesh),
              D3D_OK);
    ASSERT_EQ(count, 2u);
    const D3DXMATERIAL* m = (const D3DXMATERIAL*)materials->GetBufferPointer();
    EXPECT_FLOAT_EQ(m[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(m[0].MatD3D.Diffuse.g, 0.0f);
    EXPECT_FLOAT_EQ(m[0].MatD3D.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(m[0].MatD3D.Power, 5.0f);
    EXPECT_FLOAT_EQ(m[0].MatD3D.Specular.r, 0.5f);
    EXPECT_FLOAT_EQ(m[0].MatD3D.Emissive.g, 0.2f);
    ASSERT_NE(m[0].pTextureFilename, nullptr);
    EXPECT_STREQ(m[0].pTextureFilename, "Model/Test/checker_normal.png");
    EXPECT_FLOAT_EQ(m[1].MatD3D.Diffuse.g, 0.8f);
    EXPECT_FLOAT_EQ(m[1].MatD3D.Diffuse.a, 0.5f);
    EXPECT_EQ(m[1].pTextureFilename, nullptr);
    materials->Release();
    mesh->Release();
}

TEST_F(MeshLoaderTest, FacesKeepTheirCornersWindingAndFrameTransforms) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXA(kTwoMaterials, D3DXMESH_MANAGED, dev_, nullptr, nullptr, nullptr, nullptr, &mesh),
              D3D_OK);
    ASSERT_EQ(mesh->GetNumFaces(), 2u);
    EXPECT_EQ(mesh->GetFVF(), (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    D3DXATTRIBUTERANGE table[4];
    DWORD size = 4;
    ASSERT_EQ(mesh->GetAttributeTable(table, &size), D3D_OK);
    ASSERT_EQ(size, 2u);
    MeshVertex* v = nullptr;
    uint32_t* idx = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, (void**)&v), D3D_OK);
    ASSERT_EQ(mesh->LockIndexBuffer(0, (void**)&idx), D3D_OK);
    // File vertices (0,0,0) (1,0,0) (1,1,0) (0,1,0); faces 0,3,2 then 0,2,1;
    // the child frame scales by 2 and moves z by 5, the root moves x by 10.
    struct Corner {
        float x, y, z, u, v;
    };
    const Corner expected[2][3] = {
        {{10, 0, 5, 0, 1}, {10, 2, 5, 0, 0.25f}, {12, 2, 5, 1, 0}},
        {{10, 0, 5, 0, 1}, {12, 2, 5, 1, 0}, {12, 0, 5, 1, 1}},
    };
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(table[s].AttribId, (DWORD)s);
        ASSERT_EQ(table[s].FaceCount, 1u);
        for (int c = 0; c < 3; ++c) {
            const MeshVertex& got = v[idx[table[s].FaceStart * 3 + c]];
            SCOPED_TRACE(testing::Message() << "subset " << s << " corner " << c);
            EXPECT_FLOAT_EQ(got.x, expected[s][c].x);
            EXPECT_FLOAT_EQ(got.y, expected[s][c].y);
            EXPECT_FLOAT_EQ(got.z, expected[s][c].z);
            EXPECT_FLOAT_EQ(got.u, expected[s][c].u);
            EXPECT_FLOAT_EQ(got.v, expected[s][c].v);
            // Normals go through the frames' inverse transpose: scale 2 halves them.
            EXPECT_NEAR(got.nz, -0.5f, 1e-6f);
        }
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    mesh->Release();
}

TEST_F(MeshLoaderTest, MissingOrBrokenFilesFailCleanly) {
    const char* files[] = {PF_TEST_DATA_DIR "/no_such_file.x", PF_TEST_DATA_DIR "/broken.x"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ID3DXBuffer* materials = (ID3DXBuffer*)1;
        DWORD count = 7;
        ID3DXMesh* mesh = (ID3DXMesh*)1;
        EXPECT_TRUE(FAILED(D3DXLoadMeshFromXA(file, D3DXMESH_MANAGED, dev_, nullptr, &materials, nullptr, &count, &mesh)));
        EXPECT_EQ(mesh, nullptr);
        EXPECT_EQ(materials, nullptr);
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(MeshLoaderTest, AFaceNamingAMissingVertexNeverReachesTheDevice) {
    ID3DXMesh* mesh = nullptr;
    HRESULT hr = D3DXLoadMeshFromXA(PF_TEST_DATA_DIR "/bad_index.x", D3DXMESH_MANAGED, dev_, nullptr, nullptr, nullptr,
                                    nullptr, &mesh);
    if (SUCCEEDED(hr)) {
        ASSERT_NE(mesh, nullptr);
        uint32_t* idx = nullptr;
        mesh->LockIndexBuffer(0, (void**)&idx);
        for (DWORD i = 0; i < mesh->GetNumFaces() * 3; ++i) EXPECT_LT(idx[i], mesh->GetNumVertices());
        mesh->UnlockIndexBuffer();
        EXPECT_EQ(mesh->DrawSubset(0), D3D_OK);
        mesh->Release();
    } else {
        EXPECT_EQ(mesh, nullptr);
    }
}

namespace {

// Waits until every child of this process has ended, for a minute at most.
bool ChildrenEnd() {
    const std::string list = "/proc/self/task/" + std::to_string(gettid()) + "/children";
    for (int i = 0; i < 600; ++i) {
        std::ifstream in(list);
        bool running = false;
        for (int pid; in >> pid;) {
            siginfo_t info{};
            running |= waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
        }
        if (!running) return true;
        usleep(100 * 1000);
    }
    return false;
}

bool Loads(IDirect3DDevice9* dev, const char* file) {
    ID3DXMesh* mesh = nullptr;
    HRESULT hr = D3DXLoadMeshFromXA(file, D3DXMESH_MANAGED, dev, nullptr, nullptr, nullptr, nullptr, &mesh);
    if (mesh) mesh->Release();
    return SUCCEEDED(hr) && mesh;
}

}  // namespace

// The importer runs in a process of its own, kept through a run of files: one
// that crashes or hangs on a file fails that file alone, and the next file
// gets a new importer; one that has ended for want of work is replaced.
TEST_F(MeshLoaderTest, AnImporterServesAWholeLoadAndOneThatCrashesOrHangsFailsOnlyItsFile) {
    ASSERT_TRUE(Loads(dev_, kTwoMaterials));
    int started = pfd3dx::ImportersStarted();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Loads(dev_, kTwoMaterials));
    EXPECT_EQ(pfd3dx::ImportersStarted(), started);

    struct Case {
        pfd3dx::ImportFault fault;
        const char* name;
    } cases[] = {{pfd3dx::ImportFault::CRASH, "crash"}, {pfd3dx::ImportFault::HANG, "hang"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A short wait for the faulty file only: a busy machine may take
        // longer to start the next importer.
        pfd3dx::SetImportTimeoutForTests(300);
        pfd3dx::SetImportFaultForTests(c.fault);
        EXPECT_FALSE(Loads(dev_, kTwoMaterials));
        pfd3dx::SetImportFaultForTests(pfd3dx::ImportFault::NONE);
        pfd3dx::SetImportTimeoutForTests(0);
        started = pfd3dx::ImportersStarted();
        EXPECT_TRUE(Loads(dev_, kTwoMaterials));
        EXPECT_EQ(pfd3dx::ImportersStarted(), started + 1);
    }

    // A name relative to the caller's working folder of now, not the one the
    // importer was started in.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(PF_TEST_DATA_DIR), 0);
    started = pfd3dx::ImportersStarted();
    EXPECT_TRUE(Loads(dev_, "two_materials.x"));
    EXPECT_EQ(pfd3dx::ImportersStarted(), started);
    ASSERT_EQ(chdir(here), 0);

    // Idle past its time, the importer ends by itself (seen without reaping
    // it, which is the loader's to do).
    usleep(2000 * 1000);
    ASSERT_TRUE(ChildrenEnd()) << "the idle importer did not end";
    started = pfd3dx::ImportersStarted();
    EXPECT_TRUE(Loads(dev_, kTwoMaterials));
    EXPECT_EQ(pfd3dx::ImportersStarted(), started + 1);
}
