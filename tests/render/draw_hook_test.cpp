// The frame recorder's hook sees every clear and draw as the device is about
// to carry it out: what it draws, with the device's states still readable.
#include <d3dx9.h>

#include <cstring>

#include "device_fixture.h"

namespace {

// The hook gets pointers to the caller's arrays, so their contents are copied here for checking
// after the draws have returned.
struct Seen {
    PfD3DDrawCall call;
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
    DWORD lighting;
};
// The hook is a plain function taking only the device and the call, so the results are kept in a
// global. The test clears it before installing the hook.
std::vector<Seen> g_seen;

void Note(IDirect3DDevice9* device, const PfD3DDrawCall& call) {
    Seen s{call, {}, {}, 0};
    if (call.vertices) {
        const uint8_t* v = (const uint8_t*)call.vertices;
        // The byte count is vertexCount times stride. For the triangle that is 3 x 24 = 72, the
        // size of tri.
        s.vertices.assign(v, v + (size_t)call.vertexCount * call.stride);
    }
    for (UINT i = 0; call.indices && i < call.indexCount; ++i)
        s.indices.push_back(call.indexSize == 2 ? ((const uint16_t*)call.indices)[i] : ((const uint32_t*)call.indices)[i]);
    // Reading a state inside the hook shows that the device's states are already in place when the
    // hook runs.
    device->GetRenderState(D3DRS_LIGHTING, &s.lighting);
    g_seen.push_back(std::move(s));
}

}  // namespace

using DrawHookTest = DeviceTest;

TEST_F(DrawHookTest, ClearsAndDrawsComeThroughWithTheirData) {
    g_seen.clear();
    PfD3DSetDrawHook(Note);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(1, 2, 3), 0.5f, 0);
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetFVF(kTestFvf);
    TestVertex tri[3] = {{0, 0, 0.5f, 0xffff0000, 0, 0}, {1, 0, 0.5f, 0xffff0000, 1, 0}, {0, 1, 0.5f, 0xffff0000, 0, 1}};
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(TestVertex));
    const uint16_t fan[4] = {3, 0, 1, 2};
    TestVertex quad[4] = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}};
    dev_->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLEFAN, 0, 4, 2, fan, D3DFMT_INDEX16, quad, sizeof(TestVertex));
    // A primitive count of 0 must not reach the hook.
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 0, tri, sizeof(TestVertex));  // refused: nothing to see
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXLoadMeshFromXA(PF_TEST_DATA_DIR "/two_materials.x", D3DXMESH_MANAGED, dev_, nullptr, nullptr, nullptr,
                                 nullptr, &mesh),
              D3D_OK);
    mesh->DrawSubset(1);
    PfD3DSetDrawHook(nullptr);
    // With the hook removed, this draw is not recorded. That leaves exactly four entries: the
    // clear, the array draw, the indexed draw and subset 1.
    mesh->DrawSubset(0);  // unhooked again
    mesh->Release();

    ASSERT_EQ(g_seen.size(), 4u);
    const PfD3DDrawCall& clear = g_seen[0].call;
    EXPECT_EQ(clear.kind, PfD3DDrawCall::CLEAR);
    EXPECT_EQ(clear.clearFlags, (DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(clear.clearColor & 0xffffff, 0x010203u);
    EXPECT_FLOAT_EQ(clear.clearZ, 0.5f);

    const Seen& arrays = g_seen[1];
    EXPECT_EQ(arrays.call.kind, PfD3DDrawCall::ARRAYS);
    EXPECT_EQ(arrays.call.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(arrays.call.fvf, kTestFvf);
    EXPECT_EQ(arrays.call.vertexCount, 3u);
    ASSERT_EQ(arrays.vertices.size(), sizeof tri);
    EXPECT_EQ(memcmp(arrays.vertices.data(), tri, sizeof tri), 0);
    EXPECT_EQ(arrays.lighting, (DWORD)FALSE);

    const Seen& indexed = g_seen[2];
    EXPECT_EQ(indexed.call.kind, PfD3DDrawCall::INDEXED);
    EXPECT_EQ(indexed.call.type, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(indexed.call.vertexCount, 4u);
    EXPECT_EQ(indexed.call.indexSize, 2u);
    // The indices keep the order given, 3, 0, 1, 2, rather than being re-sorted.
    EXPECT_EQ(indexed.indices, (std::vector<uint32_t>{3, 0, 1, 2}));
    EXPECT_EQ(indexed.lighting, (DWORD)TRUE);

    const PfD3DDrawCall& m = g_seen[3].call;
    EXPECT_EQ(m.kind, PfD3DDrawCall::MESH);
    EXPECT_EQ(m.type, D3DPT_TRIANGLELIST);
    EXPECT_NE(m.vertexBuffer, 0u);
    EXPECT_NE(m.indexBuffer, 0u);
    EXPECT_EQ(m.indexSize, 4u);
    EXPECT_GT(m.indexCount, 0u);
    // A triangle list uses three indices per face, so the count must be a multiple of 3.
    EXPECT_EQ(m.indexCount % 3, 0u);
}
