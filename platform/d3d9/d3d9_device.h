// The device's private layout, shared by the files of this folder.
#pragma once

#include "com_refcount.h"
#include "d3d9_internal.h"

#include <chrono>
#include <vector>

struct SDL_Window;
typedef void* SDL_GLContext;

namespace pfd3d {

constexpr int kMaxActiveLights = 8;
constexpr int kRenderStates = 256;
constexpr int kStages = 8;
constexpr int kStageStates = 33;
constexpr int kSamplerStates = 14;

class Device;

// Uniform locations of the fixed-function program.
struct ProgramUniforms {
    GLint wvp, wv, normalMat, pixelOffset, normalize;
    GLint lighting, diffuseFromVertex, ambientFromVertex, emissiveFromVertex;
    GLint matDiffuse, matAmbient, matEmissive, globalAmbient;
    GLint specular, localViewer, matSpecular, matPower, lightSpecular;
    GLint numLights, lightType, lightPos, lightDir, lightDiffuse, lightAmbient, lightRange, lightAtten, lightSpot;
    GLint colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, tfactor;
    GLint alphaFunc, alphaRef;
    GLint fogMode, fogSource, fogStart, fogEnd, fogDensity, fogColor;
    GLint tex;
};

// Compiles and links the program; 0 on failure.
GLuint BuildFixedFunctionProgram(ProgramUniforms* uniforms);

class Texture final : public PfRefCounted<IDirect3DTexture9> {
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool);
    HRESULT QueryInterface(REFIID, void** out) override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return levels_; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    void Upload(const uint8_t* rgba);  // top row first
    GLuint name() const { return name_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }

private:
    ~Texture() override;
    Device* device_;
    GLuint name_ = 0;
    UINT width_, height_, levels_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    std::vector<uint32_t> lockBuffer_;
};

class Surface final : public PfRefCounted<IDirect3DSurface9> {
public:
    explicit Surface(Device* device) : device_(device) {}
    HRESULT QueryInterface(REFIID, void** out) override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

private:
    ~Surface() override = default;
    Device* device_;
    std::vector<uint32_t> pixels_;
};

struct LightSlot {
    D3DLIGHT9 light;
    bool set;
    bool enabled;
};

class Device final : public IDirect3DDevice9 {
public:
    Device(IDirect3D9* d3d, SDL_Window* window, const D3DPRESENT_PARAMETERS& params);
    // Creates the GL context and objects; false leaves nothing behind.
    bool Init();

    HRESULT QueryInterface(REFIID, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const RGNDATA*) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                   const void* vertexData, UINT vertexStride) override;

    void MakeCurrent();
    bool alive() const { return context_ != nullptr; }
    // The back buffer, top row first, as D3DCOLOR values.
    void ReadBack(std::vector<uint32_t>* pixels);
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    void DrawMesh(const MeshBuffers& buffers, DWORD fvf, UINT firstIndex, UINT indexCount);
    GLuint whiteTexture() const { return white_; }
    // GL work outside the draw path rebinds unit 0; redo the stage binding.
    void InvalidateTextureBinding() { dirty_ |= kDirtyTexture; }
    // A texture being destroyed leaves every stage it was bound to.
    void ForgetTexture(IDirect3DBaseTexture9* texture);

private:
    ~Device() override;
    void ResetStates();
    void ApplyState();
    void ApplyFixedGl();
    void ApplyTransforms();
    void ApplyLights();
    void ApplyMaterial();
    void ApplyStage();
    void ApplySampler();
    void ApplyFog();
    void BindVertexLayout(DWORD fvf, UINT stride, uintptr_t base);
    void Pace();

    IDirect3D9* d3d_;
    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    D3DPRESENT_PARAMETERS params_;
    ULONG refs_ = 1;
    UINT width_, height_;

    GLuint program_ = 0;
    ProgramUniforms u_{};
    GLuint fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    GLuint sampler_ = 0;
    GLuint white_ = 0;
    Surface* backBuffer_ = nullptr;

    DWORD rs_[kRenderStates];
    DWORD tss_[kStages][kStageStates];
    DWORD samp_[kStages][kSamplerStates];
    D3DMATRIX world_, view_, proj_;
    D3DVIEWPORT9 viewport_;
    D3DMATERIAL9 material_;
    std::vector<LightSlot> lights_;
    IDirect3DBaseTexture9* textures_[kStages] = {};
    DWORD fvf_ = 0;
    bool inScene_ = false;

    enum Dirty : unsigned {
        kDirtyFixed = 1, kDirtyTransform = 2, kDirtyLights = 4, kDirtyMaterial = 8, kDirtyStage = 16,
        kDirtySampler = 32, kDirtyFog = 64, kDirtyViewport = 128, kDirtyTexture = 256, kDirtyAll = 0xffff
    };
    unsigned dirty_ = kDirtyAll;

    bool selfPaced_ = true;
    std::chrono::steady_clock::duration period_;
    std::chrono::steady_clock::time_point nextTick_;
    bool tickStarted_ = false;
};

Device* AsDevice(IDirect3DDevice9* device);
bool PacingEnabled();

}  // namespace pfd3d
