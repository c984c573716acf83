// The screen-space sprite: each Draw is one textured quad in back-buffer
// pixels, with the sprite's own states. Quads are kept and drawn together,
// as D3DX does: when the texture changes, on Flush and on End.
#include "com_refcount.h"
#include "d3dx9.h"

#include <d3d9_internal.h>

#include <vector>

namespace {

// Fields follow the order kSpriteFvf declares: position, diffuse colour, one texture coordinate
// pair.
struct SpriteVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kSpriteFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The states Begin sets, with the value it sets.
struct RenderStateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};
// Entry i is saved into savedRender_[i] by Begin and written back from it by End, so the table and
// the array stay in step.
const RenderStateValue kRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_ALPHATESTENABLE, TRUE},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0xf},
    {D3DRS_SPECULARENABLE, FALSE},
};
struct StageStateValue {
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};
const StageStateValue kStageStates[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE},   {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE},   {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {D3DTSS_TEXCOORDINDEX, 0},
};
struct SamplerStateValue {
    D3DSAMPLERSTATETYPE state;
    DWORD value;
};
const SamplerStateValue kSamplerStates[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},  {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},    {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},    {D3DSAMP_MAXMIPLEVEL, 0},
};
constexpr size_t kRenderCount = sizeof kRenderStates / sizeof kRenderStates[0];
constexpr size_t kStageCount = sizeof kStageStates / sizeof kStageStates[0];
constexpr size_t kSamplerCount = sizeof kSamplerStates / sizeof kSamplerStates[0];

// Begin saves and replaces device state, each Draw appends one quad to a batch of a single
// texture, the batch is drawn when the texture changes or on Flush and End, and End puts the saved
// state back.
class Sprite final : public PfRefCounted<ID3DXSprite> {
public:
    explicit Sprite(IDirect3DDevice9* device) : device_(device) {
        device_->AddRef();
        D3DXMatrixIdentity(&transform_);
    }
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT GetDevice(LPDIRECT3DDEVICE9* device) override {
        if (!device) return D3DERR_INVALIDCALL;
        device_->AddRef();
        *device = device_;
        return D3D_OK;
    }
    HRESULT GetTransform(D3DXMATRIX* transform) override {
        if (!transform) return D3DERR_INVALIDCALL;
        *transform = transform_;
        return D3D_OK;
    }
    HRESULT SetTransform(const D3DXMATRIX* transform) override {
        if (!transform) return D3DERR_INVALIDCALL;
        transform_ = *transform;
        return D3D_OK;
    }
    // A second Begin without End is refused. State is read before anything is set, so End restores
    // what the caller had; GetTexture adds a reference to savedTexture_ that End releases.
    HRESULT Begin(DWORD flags) override {
        if (begun_) return D3DERR_INVALIDCALL;
        begun_ = true;
        flags_ = flags;
        bool save = !(flags & D3DXSPRITE_DONOTSAVESTATE);
        if (save) {
            for (size_t i = 0; i < kRenderCount; ++i) device_->GetRenderState(kRenderStates[i].state, &savedRender_[i]);
            for (size_t i = 0; i < kStageCount; ++i)
                device_->GetTextureStageState(0, kStageStates[i].state, &savedStage_[i]);
            for (size_t i = 0; i < kSamplerCount; ++i)
                device_->GetSamplerState(0, kSamplerStates[i].state, &savedSampler_[i]);
            device_->GetTransform(D3DTS_WORLD, &savedWorld_);
            device_->GetTransform(D3DTS_VIEW, &savedView_);
            device_->GetTransform(D3DTS_PROJECTION, &savedProj_);
            device_->GetFVF(&savedFvf_);
            device_->GetTexture(0, &savedTexture_);
        }
        // With DONOTMODIFY_RENDERSTATE the tables are left alone, but the transforms below are
        // still replaced.
        if (!(flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) {
            for (size_t i = 0; i < kRenderCount; ++i) {
                const RenderStateValue& s = kRenderStates[i];
                // Without ALPHABLEND the sprite draws opaque.
                DWORD v = s.value;
                if (!(flags & D3DXSPRITE_ALPHABLEND) &&
                    (s.state == D3DRS_ALPHABLENDENABLE || s.state == D3DRS_ALPHATESTENABLE))
                    v = FALSE;
                device_->SetRenderState(s.state, v);
            }
            for (size_t i = 0; i < kStageCount; ++i) device_->SetTextureStageState(0, kStageStates[i].state, kStageStates[i].value);
            for (size_t i = 0; i < kSamplerCount; ++i) device_->SetSamplerState(0, kSamplerStates[i].state, kSamplerStates[i].value);
        }
        // Back-buffer pixels, origin top-left, y down. Pixel edges map onto
        // Direct3D's half-pixel-shifted grid, so texels land on pixels 1:1.
        D3DVIEWPORT9 vp;
        device_->GetViewport(&vp);
        D3DXMATRIX identity, ortho;
        D3DXMatrixIdentity(&identity);
        // For a 640 by 480 viewport at the origin, the sprite's x from 0.5 to 640.5 spans the clip
        // range -1 to 1, and y 0.5 maps to the top, 480.5 to the bottom.
        D3DXMatrixOrthoOffCenterLH(&ortho, vp.X + 0.5f, vp.X + vp.Width + 0.5f, vp.Y + vp.Height + 0.5f,
                                   vp.Y + 0.5f, 0.0f, 1.0f);
        device_->SetTransform(D3DTS_WORLD, &identity);
        device_->SetTransform(D3DTS_VIEW, &identity);
        device_->SetTransform(D3DTS_PROJECTION, &ortho);
        return D3D_OK;
    }
    HRESULT Draw(LPDIRECT3DTEXTURE9 texture, const RECT* srcRect, const D3DXVECTOR3* center,
                 const D3DXVECTOR3* position, D3DCOLOR color) override {
        if (!begun_) return D3DERR_INVALIDCALL;
        if (!texture) return D3DERR_INVALIDCALL;
        // Start at 1, so the u and v divisions stay finite should TextureSize leave them
        // unwritten.
        UINT tw = 1, th = 1;
        pfd3d::TextureSize(texture, &tw, &th);
        // Without a source rectangle the whole texture is used.
        RECT r = srcRect ? *srcRect : RECT{0, 0, (LONG)tw, (LONG)th};
        // The quad spans the rectangle's extent, negative where right < left
        // or bottom < top, with texels taken in the rectangle's own order.
        float w = (float)(r.right - r.left), h = (float)(r.bottom - r.top);
        float cx = center ? center->x : 0.0f, cy = center ? center->y : 0.0f, cz = center ? center->z : 0.0f;
        float px = position ? position->x : 0.0f, py = position ? position->y : 0.0f,
              pz = position ? position->z : 0.0f;
        // Texel edges over the texture size: a 256 by 128 texture with rectangle 64,0,128,32 gives
        // u 0.25 to 0.5, v 0 to 0.25, and a 64 by 32 quad.
        float u0 = r.left / (float)tw, u1 = r.right / (float)tw;
        float v0 = r.top / (float)th, v1 = r.bottom / (float)th;
        const float corners[4][4] = {{0, 0, u0, v0}, {w, 0, u1, v0}, {w, h, u1, v1}, {0, h, u0, v1}};
        SpriteVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            // Corners move back by the centre and forward by the position, then through the
            // sprite's transform; with centre 32,16 and position 100,50 the top-left corner lands
            // at 68,34 before the transform. The transformed z is dropped: every vertex lies at
            // depth 0.
            D3DXVECTOR3 local(corners[i][0] - cx + px, corners[i][1] - cy + py, pz - cz), screen;
            D3DXVec3TransformCoord(&screen, &local, &transform_);
            quad[i] = SpriteVertex{screen.x, screen.y, 0.0f, color, corners[i][2], corners[i][3]};
        }
        // A different texture draws what is queued first, so a batch only ever holds quads of one
        // texture.
        if (texture != batchTexture_) DrawBatch();
        // After DrawBatch the slot is null, so the reference is taken once per batch, not once per
        // quad.
        if (!batchTexture_) {
            // Kept until the batch is drawn, as a texture may go first.
            texture->AddRef();
            batchTexture_ = texture;
        }
        // The fan's two triangles, as a list.
        for (int i : {0, 1, 2, 0, 2, 3}) batch_.push_back(quad[i]);
        return D3D_OK;
    }
    // Draws what is queued and returns the draw's result; the pass stays open.
    HRESULT Flush() override {
        if (!begun_) return D3DERR_INVALIDCALL;
        return DrawBatch();
    }
    // Queued quads are drawn with the sprite's states before the saved ones return. The flags are
    // Begin's, so a pass begun with DONOTSAVESTATE restores nothing.
    HRESULT End() override {
        if (!begun_) return D3DERR_INVALIDCALL;
        DrawBatch();
        begun_ = false;
        if (!(flags_ & D3DXSPRITE_DONOTSAVESTATE)) {
            for (size_t i = 0; i < kRenderCount; ++i) device_->SetRenderState(kRenderStates[i].state, savedRender_[i]);
            for (size_t i = 0; i < kStageCount; ++i) device_->SetTextureStageState(0, kStageStates[i].state, savedStage_[i]);
            for (size_t i = 0; i < kSamplerCount; ++i) device_->SetSamplerState(0, kSamplerStates[i].state, savedSampler_[i]);
            device_->SetTransform(D3DTS_WORLD, &savedWorld_);
            device_->SetTransform(D3DTS_VIEW, &savedView_);
            device_->SetTransform(D3DTS_PROJECTION, &savedProj_);
            device_->SetFVF(savedFvf_);
            // SetTexture gives the device its own reference, so the one from Begin's GetTexture is
            // released after it.
            device_->SetTexture(0, savedTexture_);
            if (savedTexture_) savedTexture_->Release();
            savedTexture_ = nullptr;
        }
        return D3D_OK;
    }
    HRESULT OnLostDevice() override { return D3D_OK; }
    // A reset closes a pass left open, giving the device its states back.
    HRESULT OnResetDevice() override {
        if (begun_) End();
        return D3D_OK;
    }

private:
    PfLive<PF_OBJECT_SPRITE> live_;
    // DrawPrimitiveUP takes the vertices from memory, three per triangle and two triangles per
    // quad; the batch is emptied and its texture released whatever the draw returns, and stage 0's
    // texture and the FVF are left as set here.
    HRESULT DrawBatch() {
        if (batch_.empty()) return D3D_OK;
        device_->SetTexture(0, batchTexture_);
        device_->SetFVF(kSpriteFvf);
        HRESULT hr = device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, (UINT)(batch_.size() / 3), batch_.data(),
                                              sizeof(SpriteVertex));
        batch_.clear();
        batchTexture_->Release();
        batchTexture_ = nullptr;
        return hr;
    }
    // Releases a batch never drawn and a saved texture whose End never came, then the device
    // reference from the constructor.
    ~Sprite() override {
        if (batchTexture_) batchTexture_->Release();
        if (savedTexture_) savedTexture_->Release();
        device_->Release();
    }
    IDirect3DDevice9* device_;
    D3DXMATRIX transform_;
    bool begun_ = false;
    DWORD flags_ = 0;
    // Parallel to the three state tables, entry for entry.
    DWORD savedRender_[kRenderCount];
    DWORD savedStage_[kStageCount];
    DWORD savedSampler_[kSamplerCount];
    D3DMATRIX savedWorld_, savedView_, savedProj_;
    DWORD savedFvf_ = 0;
    IDirect3DBaseTexture9* savedTexture_ = nullptr;
    std::vector<SpriteVertex> batch_;
    // Holds a reference while batch_ is non-empty, and is null otherwise.
    IDirect3DTexture9* batchTexture_ = nullptr;
};

}  // namespace

// The sprite keeps its own reference to the device until it is destroyed.
HRESULT WINAPI D3DXCreateSprite(LPDIRECT3DDEVICE9 device, LPD3DXSPRITE* sprite) {
    if (!device || !sprite) return D3DERR_INVALIDCALL;
    *sprite = new Sprite(device);
    return D3D_OK;
}
