// The device's private layout, shared by the files of this folder.
#pragma once

#include "com_refcount.h"
#include "d3d9_internal.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Window;
struct SDL_Rect;
typedef void* SDL_GLContext;

namespace pfd3d {

constexpr int kMaxActiveLights = 8;
constexpr int kRenderStates = 256;
constexpr int kStages = 8;
constexpr int kStageStates = 33;
constexpr int kSamplerStates = 14;

class Device;

// What decides the code of a fixed-function program: the states whose
// effect is code that is there or not. All one-byte fields, no padding.
struct FfKey {
    uint8_t lighting, normalize, specular, localViewer;
    uint8_t hasNormal, hasDiffuse, diffuseFromVertex, ambientFromVertex, emissiveFromVertex;
    uint8_t numLights;
    uint8_t lightTypes[kMaxActiveLights];
    uint8_t fogMode;    // 0 none, 1 exp, 2 exp2, 3 linear, 4 linear with an empty range
    uint8_t fogSource;  // 0 view-space z, 1 clip-space w, 2 projected z
    uint8_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    uint8_t alphaFunc;  // D3DCMP_ALWAYS when the test is off
    bool operator==(const FfKey& o) const;
};
struct FfKeyHash {
    size_t operator()(const FfKey& k) const;
};

// The groups of uniform values; each program remembers which generation of
// each it holds, so a value goes to a program only once after it changes.
enum UniformGroup { kGroupTransform, kGroupViewport, kGroupMaterial, kGroupLights, kGroupStage, kGroupFog, kGroups };

struct FfProgram {
    GLuint name;
    GLint mats, normalMat, pixelOffset, material, lights, stage, fog;
    int numLights;
    uint32_t generation[kGroups];
};

// Compiles and links the program for a key; false on failure.
bool BuildFixedFunctionProgram(const FfKey& key, FfProgram* out);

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
    PfLive<PF_OBJECT_TEXTURE> live_;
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
    PfLive<PF_OBJECT_SURFACE> live_;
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
    void InvalidateTextureBinding() {
        gl_.texture = ~0u;
        dirty_ |= kDirtyTexture;
    }
    // Mesh storage made or destroyed outside the draw path binds its own
    // vertex array.
    void InvalidateVertexArray() { gl_.vao = ~0u; }
    // A texture being destroyed leaves every stage it was bound to.
    void ForgetTexture(IDirect3DBaseTexture9* texture);

private:
    PfLive<PF_OBJECT_DEVICE> live_;
    ~Device() override;
    void ResetStates();
    bool ApplyState();
    void ApplyFixedGl();
    void ApplyViewport();
    void UpdateTransforms();
    void UpdateLights();
    void UpdateMaterial();
    void UpdateStage();
    void UpdateFog();
    void UpdateKey();
    bool BindProgram();
    void UploadUniforms();
    void ApplySampler();
    void BindTexture(GLuint name);
    void BindVertexArray(GLuint vao);
    GLuint StreamVertexArray(DWORD fvf, UINT stride);
    // What both user-pointer draws need: a context, primitives, vertices of
    // an untransformed format and a stride that holds that format.
    bool UserDrawValid(UINT primitiveCount, const void* vertexData, UINT vertexStride) const;
    // Copies the caller's vertices into the stream buffer under their
    // layout; the index of the first one there.
    GLint StreamVertices(const void* vertexData, UINT vertexCount, UINT vertexStride);
    // Copies data into a stream buffer at a multiple of align; the offset.
    GLintptr Stream(GLuint buffer, GLsizeiptr* capacity, GLsizeiptr* used, const void* data, GLsizeiptr bytes,
                    GLsizeiptr align);
    void Pace();
    // Draws into the window itself or offscreen, whichever fits now.
    void ChooseTarget();
    SDL_Rect PictureRect(int drawableWidth, int drawableHeight) const;
    GLuint drawFbo() const { return direct_ ? 0 : fbo_; }

    IDirect3D9* d3d_;
    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    D3DPRESENT_PARAMETERS params_;
    ULONG refs_ = 1;
    UINT width_, height_;

    GLuint fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    bool direct_ = false, targetChosen_ = false, windowTarget_ = true;
    void (*clipControl_)(GLenum origin, GLenum depth) = nullptr;
    GLuint streamVbo_ = 0, streamIbo_ = 0;
    GLsizeiptr streamUsed_ = 0, indexUsed_ = 0;
    GLsizeiptr streamCapacity_ = 4 << 20, indexCapacity_ = 1 << 20;
    struct StreamLayout {
        DWORD fvf;
        UINT stride;
        GLuint vao;
    };
    std::vector<StreamLayout> streamLayouts_;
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
        kDirtySampler = 32, kDirtyFog = 64, kDirtyViewport = 128, kDirtyTexture = 256, kDirtyKey = 512,
        kDirtyAll = 0xffff
    };
    unsigned dirty_ = kDirtyAll;

    // The programs made so far, one per key, and the one bound.
    std::unordered_map<FfKey, FfProgram, FfKeyHash> programs_;
    FfKey key_{};
    FfProgram* program_ = nullptr;
    // Uniform values as the programs take them, with their generations.
    uint32_t generation_[kGroups] = {};
    float mats_[32];
    float normalMat_[9];
    bool singular_ = false;
    float pixelOffset_[2];
    float materialU_[24];
    float lightsU_[kMaxActiveLights * 24];
    uint8_t lightTypes_[kMaxActiveLights];
    int numLights_ = 0;
    float stageU_[8];
    float fogU_[8];

    // GL state as last sent; all bits set means not known.
    struct GlCache {
        int8_t depthTest, blend, cull, stencil, scissor;
        int8_t depthMask;
        int8_t colorMask;
        GLenum depthFunc, cullFace, polygonMode;
        GLenum blendFunc[4], blendEquation[2];
        float blendColor[4];
        GLenum stencilFunc;
        GLint stencilRef;
        GLuint stencilMask, stencilWriteMask;
        GLint viewport[4];
        double depthRange[2];
        float clearColor[4];
        double clearDepth;
        GLint clearStencil;
        GLint samplerInt[4];
        float samplerFloat[6];
        GLuint program, vao, texture, copyBuffer;
    } gl_;
    void InvalidateGlCache() { memset(&gl_, 0xff, sizeof gl_); }
    void Enable(GLenum cap, int8_t* cached, bool on);
    void DepthMask(bool on);
    void ColorMask(int mask);
    void ClearColor(float r, float g, float b, float a);

    bool selfPaced_ = true;
    std::chrono::steady_clock::duration period_;
    std::chrono::steady_clock::time_point nextTick_;
    bool tickStarted_ = false;
};

Device* AsDevice(IDirect3DDevice9* device);
bool PacingEnabled();
std::chrono::steady_clock::time_point PacingNow();  // the real clock, or the tests' own
void PacingWaitUntil(std::chrono::steady_clock::time_point t);
bool WindowTargetAllowed();

}  // namespace pfd3d
