// The Direct3D 9 device on an OpenGL 3.3 core context: states are recorded
// as Direct3D keeps them and turned into GL state, a program for the state
// key and its uniforms just before each draw. Every GL value is compared
// with the last one sent, so a draw sends only what changed.
#include "d3d9_device.h"
#include "d3d9_testing.h"

#include <SDL2/SDL.h>

#if __has_include("sdl_window.h")
#include "sdl_window.h"
// Defined only when the window header is present; PictureRect then takes its picture rectangle
// from Win32PictureRect instead of computing a centred one itself.
#define PF_HAVE_WIN32_SDL_WINDOW 1
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace pfd3d {

// The frame recorder's hook (d3d9_testing.h).
void (*g_drawHook)(IDirect3DDevice9*, const PfD3DDrawCall&) = nullptr;

namespace {

// The device whose GL context MakeCurrent last made current, so repeated MakeCurrent calls on the
// same device skip the SDL call. Init clears it so a freshly created context is always made
// current, and the destructor clears it when it points at the device being destroyed.
Device* g_current = nullptr;

// Render states such as fog start and the LOD bias keep a float's bit pattern in a DWORD; memcpy
// reads the bits back without an aliasing cast.
float AsFloat(DWORD bits) {
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// The inverse of AsFloat, used to store float defaults in the render-state table; FloatBits(1.0f)
// read back through AsFloat gives exactly 1.0f.
DWORD FloatBits(float f) {
    DWORD d;
    memcpy(&d, &f, sizeof d);
    return d;
}

// D3DCOLOR packs A, R, G, B from the top byte down; the result is in GL's R, G, B, A order with
// each byte scaled from 0..255 to 0..1. Example: 0x80FF0000 gives {1, 0, 0, 128/255 ≈ 0.502}.
void ColorToFloats(D3DCOLOR c, float out[4]) {
    out[0] = ((c >> 16) & 0xff) / 255.0f;
    out[1] = ((c >> 8) & 0xff) / 255.0f;
    out[2] = (c & 0xff) / 255.0f;
    out[3] = ((c >> 24) & 0xff) / 255.0f;
}

D3DMATRIX Identity() {
    D3DMATRIX m;
    memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Row-by-column product under Direct3D's row-vector convention: a vertex v times Multiply(a, b)
// equals (v * a) * b, so a is applied first. UpdateTransforms relies on this to chain world, then
// view, then projection.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Unknown comparison values fall back to GL_ALWAYS, so an out-of-range state lets every fragment
// pass rather than rejecting them all.
GLenum CompareFunc(DWORD f) {
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// BOTHSRCALPHA and BOTHINVSRCALPHA are not in this table; ApplyFixedGl expands each into a source
// and destination pair before calling it. Unknown values give GL_ONE.
GLenum BlendFactor(DWORD b) {
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// GL 3.3 core has no mirror-once mode, so MIRRORONCE clamps to the edge like CLAMP; WRAP and any
// unknown value repeat.
GLenum AddressMode(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// The number of vertices a draw of `primitives` primitives reads. Example: 10 triangles read 30
// vertices as a list and 12 as a strip or fan. An unknown type gives 0, which both user-pointer
// draws reject.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives) {
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

// Unknown primitive types draw as a triangle list; they never reach here because VertexCount has
// already turned them away.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Byte size of one vertex of a flexible vertex format.
UINT FvfStride(DWORD fvf) {
    // Example: XYZ | NORMAL | DIFFUSE | TEX1 is 12 + 12 + 4 + 8 = 36 bytes.
    UINT size = 0;
    if (fvf & D3DFVF_XYZ) size += 12;
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) size += 16;
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    // Each texture coordinate set is counted as two floats, 8 bytes, whatever the count field
    // holds.
    size += ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) * 8;
    return size;
}

// The attributes of a vertex format in the bound array buffer, set on the
// bound vertex array: position 0, normal 1, diffuse 2, first texture
// coordinates 3. Point size and specular take their room but are not read.
void VertexLayout(DWORD fvf, UINT stride) {
    // The offset starts just past the three-float position, which attribute 0 always reads at
    // offset 0; later fields are placed in the order the format stores them.
    size_t offset = 12;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    if (fvf & D3DFVF_NORMAL) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (const void*)offset);
        offset += 12;
    }
    // Point size lies between the normal and the diffuse colour, so its 4 bytes are stepped over
    // to keep the later offsets right.
    if (fvf & D3DFVF_PSIZE) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        // D3DCOLOR in memory is B, G, R, A.
        glEnableVertexAttribArray(2);
        // Passing GL_BGRA as the size with normalised unsigned bytes makes GL swap the red and
        // blue bytes, so the shader sees R, G, B, A in 0..1.
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, (const void*)offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) offset += 4;
    // Only the first texture coordinate set is bound, whatever the count; further sets stay in the
    // stride unread. Any attribute not enabled here reads the constant Init gives it with
    // glVertexAttrib.
    if ((fvf & D3DFVF_TEXCOUNT_MASK) != 0) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (const void*)offset);
    }
}

// The frame recorder's record of a draw, with what every kind of draw has.
PfD3DDrawCall DrawRecord(PfD3DDrawCall::Kind kind, D3DPRIMITIVETYPE type, DWORD fvf, UINT stride) {
    // Zero-initialised, so any field a kind of draw does not fill reaches the recorder as zero.
    PfD3DDrawCall call = {};
    call.kind = kind;
    call.type = type;
    call.fvf = fvf;
    call.stride = stride;
    return call;
}

// Texture stage and sampler states: a table of `types` values per stage.
template <int types>
HRESULT ReadStageState(const DWORD (&table)[kStages][types], DWORD stage, DWORD type, DWORD* value) {
    // The template's array size supplies the bound on type, so one function serves both the
    // texture-stage table and the sampler table.
    if (!value || stage >= kStages || type >= (DWORD)types) return D3DERR_INVALIDCALL;
    *value = table[stage][type];
    return D3D_OK;
}

// Stores a stage state; *changed says whether it differs from the old one.
template <int types>
HRESULT StoreStageState(DWORD (&table)[kStages][types], DWORD stage, DWORD type, DWORD value, bool* changed) {
    *changed = false;
    if (stage >= kStages || type >= (DWORD)types) return D3DERR_INVALIDCALL;
    // An equal value still returns D3D_OK but leaves *changed false, so callers mark nothing dirty
    // and no shader key is rebuilt.
    if (table[stage][type] == value) return D3D_OK;
    table[stage][type] = value;
    *changed = true;
    return D3D_OK;
}

// A stage with no texture that reads one passes its input on unchanged
// (the diffuse colour at stage 0), as Direct3D does.
void StageWithoutTexture(DWORD* op, DWORD* arg1, DWORD* arg2) {
    // A disabled stage is left disabled, so a missing texture never turns a stage on.
    if (*op == D3DTOP_DISABLE) return;
    // An argument counts as read only when the operation uses it: SELECTARG2 ignores argument 1
    // and SELECTARG1 ignores argument 2.
    bool reads1 = (*arg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE && *op != D3DTOP_SELECTARG2;
    bool reads2 = (*arg2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE && *op != D3DTOP_SELECTARG1;
    // BLENDTEXTUREALPHA reads the texture's alpha even when neither argument names the texture, so
    // it is replaced too. Example: the default MODULATE(TEXTURE, CURRENT) with no texture becomes
    // SELECTARG1(CURRENT), passing the diffuse colour through.
    if (!reads1 && !reads2 && *op != D3DTOP_BLENDTEXTUREALPHA) return;
    *op = D3DTOP_SELECTARG1;
    *arg1 = D3DTA_CURRENT;
    *arg2 = D3DTA_CURRENT;
}

}  // namespace

// Valid only for interfaces this library created as Device; a static_cast does no run-time check.
Device* AsDevice(IDirect3DDevice9* device) { return static_cast<Device*>(device); }

Device::Device(IDirect3D9* d3d, SDL_Window* window, const D3DPRESENT_PARAMETERS& params)
    : d3d_(d3d), window_(window), params_(params) {
    // A zero back-buffer size becomes 640x480 and is written back into params_, so params_ and
    // width_/height_ always agree.
    width_ = params.BackBufferWidth ? params.BackBufferWidth : 640;
    height_ = params.BackBufferHeight ? params.BackBufferHeight : 480;
    params_.BackBufferWidth = width_;
    params_.BackBufferHeight = height_;
    // An unspecified back-buffer format is recorded as X8R8G8B8.
    if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
    // Holds the IDirect3D9 for as long as the device lives; the destructor releases it.
    d3d_->AddRef();
    // Must follow the copy of params_, since the default depth-test state depends on
    // EnableAutoDepthStencil.
    ResetStates();
}

// Creates the context and GL objects, builds the default program as a test, measures swap pacing
// and creates the back-buffer surface. On failure the context is deleted and false is returned,
// leaving context_ null so draws and clears are refused.
bool Device::Init() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    // Cleared so MakeCurrent cannot skip making the new context current when g_current already
    // equals this device's address.
    g_current = nullptr;
    MakeCurrent();
    InvalidateGlCache();
    // Every uniform group starts at generation 1; UploadUniforms sends a group whenever a
    // program's recorded number differs from these.
    for (uint32_t& g : generation_) g = 1;

    glGenTextures(1, &colorTex_);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    // Colour storage the size of the back buffer with no initial data; the clear below fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    // Depth and stencil are always 24 and 8 bits here, whatever AutoDepthStencilFormat asks for.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // A 1x1 white texture is bound when stage 0 has none, so a sample returns 1 and leaves colours
    // unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // With only level 0 declared, the texture stays complete even when the sampler asks for
    // mipmapped filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    glGenSamplers(1, &sampler_);
    // The one sampler object stays bound to unit 0; ApplySampler only changes its parameters.
    glBindSampler(0, sampler_);

    // One vertex and one index buffer take every drawn-from-memory
    // primitive, appended to and renewed whole when full.
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    // GL_COPY_WRITE_BUFFER is used to allocate and fill buffers because the element-array binding
    // belongs to the bound vertex array and would otherwise be changed.
    glBindBuffer(GL_COPY_WRITE_BUFFER, streamVbo_);
    glBufferData(GL_COPY_WRITE_BUFFER, streamCapacity_, nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, streamIbo_);
    glBufferData(GL_COPY_WRITE_BUFFER, indexCapacity_, nullptr, GL_STREAM_DRAW);
    // Records the buffer left on GL_COPY_WRITE_BUFFER, which Stream checks before rebinding.
    gl_.copyBuffer = streamIbo_;
    // Attributes a vertex format leaves out read these constants: no normal,
    // opaque white diffuse, texture coordinate 0.
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib2f(3, 0.0f, 0.0f);

    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClearStencil(0);
    // Colour black, depth 1 and stencil 0, the state the offscreen target starts from and
    // ChooseTarget repeats for a new target.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    windowTarget_ = WindowTargetAllowed();
    // glClipControl is looked up only where the extension is offered; without it clipControl_
    // stays null and ChooseTarget never picks the window.
    if (SDL_GL_ExtensionSupported("GL_ARB_clip_control"))
        clipControl_ = (void (*)(GLenum, GLenum))SDL_GL_GetProcAddress("glClipControl");
    ChooseTarget();
    // The program for the default states proves the shaders build here.
    dirty_ = kDirtyAll;
    // ApplyState returns false when the default program fails to build, and the device then fails
    // to initialise.
    bool built = ApplyState();
    if (!complete || !built || glGetError() != GL_NO_ERROR) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        g_current = nullptr;
        // The GL programs are not deleted one by one: they belonged to the context just deleted.
        // Only the pointers are dropped.
        programs_.clear();
        program_ = nullptr;
        return false;
    }

    // Pacing: trust the swap only when it demonstrably waits for the retrace.
    SDL_DisplayMode mode;
    int rate = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) rate = mode.refresh_rate;
    // An unknown refresh rate counts as 60 Hz, so period_ is about 16.7 ms.
    if (rate <= 0) rate = 60;
    period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
    selfPaced_ = true;
    // With the swap interval accepted, six swaps run and only the last four are timed. If one
    // takes under half a period the driver is not waiting for the retrace, and Pace waits instead.
    // Example at 60 Hz: four swaps in 10 ms average 2.5 ms, under 8.3 ms, so selfPaced_ stays
    // true.
    if (PacingEnabled() && SDL_GL_SetSwapInterval(1) == 0) {
        // The timing swaps clear and show the window's own framebuffer; the draw target is bound
        // again afterwards.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The first swaps may only fill a queue; time the later ones.
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 6; ++i) {
            if (i == 2) start = std::chrono::steady_clock::now();
            glClear(GL_COLOR_BUFFER_BIT);
            SDL_GL_SwapWindow(window_);
        }
        auto each = (std::chrono::steady_clock::now() - start) / 4;
        selfPaced_ = each < period_ / 2;
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
    } else {
        // Without pacing, or when the interval is refused, swaps do not wait; selfPaced_ stays
        // true so that Pace keeps the rate whenever PacingEnabled is true.
        SDL_GL_SetSwapInterval(0);
    }

    backBuffer_ = new Surface(this);
    InvalidateGlCache();
    // Everything is marked dirty so that the first real draw sends every state again after the
    // setup work above.
    dirty_ = kDirtyAll;
    return true;
}

Device::~Device() {
    // GL objects exist only if Init created a context; the context is made current first because
    // the names belong to it.
    if (context_) {
        MakeCurrent();
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &colorTex_);
        glDeleteRenderbuffers(1, &depthRb_);
        glDeleteTextures(1, &white_);
        glDeleteSamplers(1, &sampler_);
        // One vertex array for each layout StreamVertexArray made; mesh arrays belong to their
        // MeshBuffers and are not deleted here.
        for (const StreamLayout& l : streamLayouts_) glDeleteVertexArrays(1, &l.vao);
        glDeleteBuffers(1, &streamVbo_);
        glDeleteBuffers(1, &streamIbo_);
        for (auto& p : programs_) glDeleteProgram(p.second.name);
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        if (g_current == this) g_current = nullptr;
    }
    // Balances the AddRef in the constructor.
    d3d_->Release();
}

void Device::MakeCurrent() {
    // Does nothing when this device is already current or has no context.
    if (g_current == this || !context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    g_current = this;
}

HRESULT Device::QueryInterface(REFIID, void** out) {
    // No interface is handed out; the pointer is cleared, as COM asks on failure.
    if (out) *out = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::AddRef() { return ++refs_; }

ULONG Device::Release() {
    // The count is read into a local first, so nothing touches members after delete this.
    ULONG left = --refs_;
    if (left == 0) {
        // The back-buffer surface holds no reference of its own to us.
        if (backBuffer_) backBuffer_->Release();
        backBuffer_ = nullptr;
        delete this;
    }
    return left;
}

HRESULT Device::GetDirect3D(IDirect3D9** d3d) {
    if (!d3d) return D3DERR_INVALIDCALL;
    // The caller gets its own reference and must release it.
    d3d_->AddRef();
    *d3d = d3d_;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT, D3DDISPLAYMODE* mode) {
    if (!mode) return D3DERR_INVALIDCALL;
    // The swap-chain index is ignored; the mode always comes from the default adapter.
    return d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode);
}

// Restores every render, texture-stage and sampler state, transform, viewport, material and light
// to its default and marks everything dirty. It makes no GL call; ApplyState sends the new values
// on the next draw.
void Device::ResetStates() {
    // Any state not listed below defaults to zero, which is FALSE for on/off states.
    memset(rs_, 0, sizeof rs_);
    // Depth testing starts on only when the device was given an automatic depth buffer.
    rs_[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs_[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs_[D3DRS_ZWRITEENABLE] = TRUE;
    rs_[D3DRS_LASTPIXEL] = TRUE;
    rs_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs_[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs_[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs_[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs_[D3DRS_FOGEND] = FloatBits(1.0f);
    rs_[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs_[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs_[D3DRS_STENCILMASK] = 0xffffffff;
    rs_[D3DRS_STENCILWRITEMASK] = 0xffffffff;
    rs_[D3DRS_TEXTUREFACTOR] = 0xffffffff;
    rs_[D3DRS_CLIPPING] = TRUE;
    rs_[D3DRS_LIGHTING] = TRUE;
    rs_[D3DRS_COLORVERTEX] = TRUE;
    rs_[D3DRS_LOCALVIEWER] = TRUE;
    rs_[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs_[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs_[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs_[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs_[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs_[D3DRS_COLORWRITEENABLE] = 0xf;
    rs_[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs_[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs_[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs_[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    rs_[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;

    memset(tss_, 0, sizeof tss_);
    for (int s = 0; s < kStages; ++s) {
        // Stage 0 starts by modulating the texture with the current colour and taking alpha from
        // the texture; every later stage starts disabled.
        tss_[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        tss_[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        tss_[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        tss_[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        tss_[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        tss_[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the coordinate set with its own number by default.
        tss_[s][D3DTSS_TEXCOORDINDEX] = s;
        tss_[s][D3DTSS_COLORARG0] = D3DTA_CURRENT;
        tss_[s][D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        tss_[s][D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    memset(samp_, 0, sizeof samp_);
    for (int s = 0; s < kStages; ++s) {
        samp_[s][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        samp_[s][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        samp_[s][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        samp_[s][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        samp_[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        samp_[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        samp_[s][D3DSAMP_MAXANISOTROPY] = 1;
    }
    world_ = view_ = proj_ = Identity();
    // Covers the whole back buffer with depth from 0 to 1.
    viewport_ = D3DVIEWPORT9{0, 0, width_, height_, 0.0f, 1.0f};
    memset(&material_, 0, sizeof material_);
    // With the list empty, GetLight and GetLightEnable fail for every index until a light is set
    // or enabled.
    lights_.clear();
    fvf_ = 0;
    dirty_ = kDirtyAll;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params) {
    if (!params) return D3DERR_INVALIDCALL;
    // The offscreen back buffer is never lost here, so a reset keeps the
    // device's states and resources; only the presentation settings change.
    params_.Windowed = params->Windowed;
    params_.PresentationInterval = params->PresentationInterval;
    return D3D_OK;
}

// Waits for the next period boundary when the device paces itself. Example with a 16.7 ms period:
// a Present 5 ms into a tick waits out the rest, while one 50 ms late does not wait and starts a
// new schedule at now plus one period.
void Device::Pace() {
    if (!PacingEnabled() || !selfPaced_) {
        // Dropping the schedule means that turning pacing on again starts from the next call
        // rather than from an old tick.
        tickStarted_ = false;
        return;
    }
    auto now = PacingNow();
    if (!tickStarted_) {
        // The first paced Present only sets the schedule and never waits.
        tickStarted_ = true;
        nextTick_ = now + period_;
        return;
    }
    if (now < nextTick_) PacingWaitUntil(nextTick_);
    // The schedule advances by whole periods, so waits do not accumulate
    // drift; after a long stall it restarts rather than rushing to catch up.
    nextTick_ += period_;
    if (nextTick_ < now) nextTick_ = now + period_;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
    // Without a context there is nothing to present, and the device reports itself lost.
    if (!context_) return D3DERR_DEVICELOST;
    MakeCurrent();
    if (direct_) {
        // Drawn in the window already.
        SDL_GL_SwapWindow(window_);
        // Checked after every swap because the window's size can change between frames.
        ChooseTarget();
        Pace();
        return D3D_OK;
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // The offscreen frame is copied into the window's own framebuffer.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // A scissor test or a colour mask would also limit the blit, so both are cleared first through
    // the cached setters.
    Enable(GL_SCISSOR_TEST, &gl_.scissor, false);
    ColorMask(0xf);
    if (dw > 0 && dh > 0) {
        // Scaled with the aspect kept; the bars stay black.
        SDL_Rect r = PictureRect(dw, dh);
        // The window is cleared only when the picture leaves bars around it.
        if (r.x > 0 || r.y > 0 || r.w < dw || r.h < dh) {
            ClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Example: drawable height 800 with the picture at y 50 and height 700 gives GL row 50 as
        // its bottom edge.
        int y = dh - (r.y + r.h);  // GL rows count from the bottom
        // The frame is stored top row first: the blit turns it upright.
        glBlitFramebuffer(0, height_, width_, 0, r.x, y, r.x + r.w, y + r.h, GL_COLOR_BUFFER_BIT,
                          (r.w == (int)width_ && r.h == (int)height_) ? GL_NEAREST : GL_LINEAR);
    }
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    ChooseTarget();
    // The colour mask was set to all channels for the blit, so the render states are applied again
    // before the next draw.
    dirty_ |= kDirtyFixed;
    Pace();
    return D3D_OK;
}

// The largest rectangle with the back buffer's aspect that fits the drawable, centred. Example:
// 640x480 in 1920x1080 takes scale min(3, 2.25) = 2.25, giving 1440x1080 at x 240, y 0.
SDL_Rect Device::PictureRect(int dw, int dh) const {
#ifdef PF_HAVE_WIN32_SDL_WINDOW
    return Win32PictureRect(dw, dh);
#else
    double scale = std::min((double)dw / width_, (double)dh / height_);
    SDL_Rect r;
    r.w = (int)(width_ * scale + 0.5);
    r.h = (int)(height_ * scale + 0.5);
    r.x = (dw - r.w) / 2;
    r.y = (dh - r.h) / 2;
    return r;
#endif
}

void Device::ChooseTarget() {
    // Where the window shows the picture 1:1 and its own buffers can hold
    // the back buffer, the frame is drawn straight into it and Present has
    // no copy to make. Clip control puts GL's origin at the top left there,
    // as Direct3D's, so orientation and the edge tie rule stay as in the
    // offscreen frame. Otherwise the frame is drawn offscreen and scaled.
    bool direct = false;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // Drawing straight into the window needs clip control, permission for the window target and a
    // drawable that is not empty.
    if (clipControl_ && windowTarget_ && dw > 0 && dh > 0) {
        SDL_Rect r = PictureRect(dw, dh);
        int depth = 0, stencil = 0, doubleBuffer = 0;
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
        // The window's own configuration, not the attributes asked for.
        GLboolean db = GL_FALSE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // GL_DOUBLEBUFFER is read with the default framebuffer bound, then the current draw target
        // is bound again.
        glGetBooleanv(GL_DOUBLEBUFFER, &db);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
        doubleBuffer = db;
        D3DFORMAT f = params_.AutoDepthStencilFormat;
        bool needsStencil = f == D3DFMT_D24S8 || f == D3DFMT_D24X4S4 || f == D3DFMT_D15S1;
        bool needsDepth = params_.EnableAutoDepthStencil != FALSE;
        // Direct drawing needs the drawable to be exactly the back buffer's size and fully
        // covered, double-buffered, and holding at least the depth and stencil bits the device's
        // format asks for.
        direct = r.x == 0 && r.y == 0 && r.w == dw && r.h == dh && dw == (int)width_ && dh == (int)height_ &&
                 doubleBuffer && (!needsDepth || depth >= 16) && (!needsStencil || stencil >= 8);
    }
    // targetChosen_ makes the first call set the target up even when the answer matches the
    // default direct_.
    if (direct == direct_ && targetChosen_) return;
    targetChosen_ = true;
    direct_ = direct;
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
    // Upper-left origin for the window and lower-left for the offscreen frame, so both store the
    // picture the same way round.
    if (clipControl_) clipControl_(direct ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // Both ways the picture's rows run opposite to GL's, which mirrors
    // Direct3D's clockwise front faces into GL's counter-clockwise ones.
    glFrontFace(GL_CCW);
    // A new target starts as the offscreen one did: black, depth 1.
    Enable(GL_SCISSOR_TEST, &gl_.scissor, false);
    ColorMask(0xf);
    DepthMask(true);
    glStencilMask(0xffffffff);
    gl_.stencilWriteMask = 0xffffffffu;
    ClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    gl_.clearDepth = 1.0;
    glClearStencil(0);
    gl_.clearStencil = 0;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Values that match no real state make the next ApplyViewport and scissor Enable send their
    // state again for the new target.
    gl_.viewport[0] = -1;
    gl_.scissor = -1;
    // The viewport's GL rows depend on direct_, and the masks set above differ from the render
    // states, so both are applied again.
    dirty_ |= kDirtyViewport | kDirtyFixed;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only back buffer 0 of swap chain 0 exists; the caller gets its own reference.
    if (swapChain != 0 || backBuffer != 0 || !backBuffer_) return D3DERR_INVALIDCALL;
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Zero sizes and sizes over 8192 on either side are refused.
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    // A level count of 0 asks for the whole chain down to 1x1. Example: 256x64 gives 256x64,
    // 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1, nine levels.
    if (levels == 0) {
        levels = 1;
        for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++levels;
    }
    // The texture is created with this device's context current.
    MakeCurrent();
    Texture* t = new Texture(this, width, height, levels,
                             format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : format, pool);
    // A texture with GL name 0 is treated as failed storage: it is released and the caller gets
    // none.
    if (!t->name()) {
        t->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = t;
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    // Scenes do not nest: a second BeginScene without an EndScene is refused.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    // Sends the commands queued during the scene to GL without waiting for them to finish.
    glFlush();
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if (!context_) return D3DERR_INVALIDCALL;
    // At least one of the colour, depth or stencil flags must be given.
    if (!(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) return D3DERR_INVALIDCALL;
    // No count with a list clears nothing; no list clears the viewport.
    if (count == 0 && rects) return D3D_OK;
    // The recorder sees the clear before it is performed, and only when it will clear something.
    if (g_drawHook) {
        PfD3DDrawCall call = {};
        call.kind = PfD3DDrawCall::CLEAR;
        call.clearFlags = flags;
        call.clearColor = color;
        call.clearZ = z;
        g_drawHook(this, call);
    }
    MakeCurrent();
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColorToFloats(color, c);
        ClearColor(c[0], c[1], c[2], c[3]);
        ColorMask(0xf);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        // Depth is clamped to 0..1 before the cached comparison, so out-of-range values share one
        // entry.
        double depth = std::min(1.0f, std::max(0.0f, z));
        if (gl_.clearDepth != depth) {
            glClearDepth(depth);
            gl_.clearDepth = depth;
        }
        DepthMask(true);  // Direct3D clears depth whatever the write state
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        if (gl_.clearStencil != (GLint)stencil) {
            glClearStencil((GLint)stencil);
            gl_.clearStencil = (GLint)stencil;
        }
        // Direct3D clears every stencil bit, so the write mask is opened fully; ApplyFixedGl
        // restores the state's mask before the next draw.
        if (gl_.stencilWriteMask != 0xffffffffu) {
            glStencilMask(0xffffffff);
            gl_.stencilWriteMask = 0xffffffffu;
        }
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // Clears go to the current draw target, the window or the offscreen frame.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
    // A clear covers the viewport, or the given rectangles inside it.
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max<LONG>(x1, viewport_.X);
        y1 = std::max<LONG>(y1, viewport_.Y);
        x2 = std::min<LONG>(x2, viewport_.X + viewport_.Width);
        y2 = std::min<LONG>(y2, viewport_.Y + viewport_.Height);
        if (x2 <= x1 || y2 <= y1) return;
        // A rectangle covering the whole target clears with the scissor test off.
        bool whole = x1 == 0 && y1 == 0 && x2 == (LONG)width_ && y2 == (LONG)height_;
        Enable(GL_SCISSOR_TEST, &gl_.scissor, !whole);
        // The window's GL rows run from the bottom, so its rectangle is flipped. Example: height
        // 480 with y1 10 and y2 110 gives a scissor at y 370; offscreen it stays at y 10.
        if (!whole) glScissor(x1, direct_ ? (GLint)height_ - y2 : y1, x2 - x1, y2 - y1);
        glClear(bits);
    };
    if (!rects) {
        clearRect(viewport_.X, viewport_.Y, viewport_.X + viewport_.Width, viewport_.Y + viewport_.Height);
    } else {
        for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
    Enable(GL_SCISSOR_TEST, &gl_.scissor, false);
    // The colour and depth masks were forced open for the clear, so the render states are applied
    // again before the next draw.
    dirty_ |= kDirtyFixed;
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    D3DMATRIX* target;
    // The world-view matrices always change; the view also moves the lights, which live in view
    // space, and the projection decides the fog source in the shader key.
    unsigned dirty = kDirtyTransform;
    if (state == D3DTS_WORLD) target = &world_;
    else if (state == D3DTS_VIEW) { target = &view_; dirty |= kDirtyLights; }
    else if (state == D3DTS_PROJECTION) { target = &proj_; dirty |= kDirtyKey; }
    else return D3D_OK;  // texture transforms are not used
    // Setting an identical matrix marks nothing dirty.
    if (memcmp(target, matrix, sizeof *matrix) == 0) return D3D_OK;
    *target = *matrix;
    dirty_ |= dirty;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD) *matrix = world_;
    else if (state == D3DTS_VIEW) *matrix = view_;
    else if (state == D3DTS_PROJECTION) *matrix = proj_;
    else *matrix = Identity();
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    D3DMATRIX current;
    GetTransform(state, &current);
    // The given matrix multiplies on the left, so it is applied to vertices before the current
    // transform.
    D3DMATRIX product = Multiply(*matrix, current);
    return SetTransform(state, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    // A zero-sized viewport, or one reaching past the back buffer, is refused.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > width_ ||
        viewport->Y + viewport->Height > height_)
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    // Setting the same viewport again still marks it dirty; ApplyViewport's cached comparisons
    // then send nothing.
    dirty_ |= kDirtyViewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    // An identical material marks nothing dirty.
    if (memcmp(&material_, material, sizeof *material) == 0) return D3D_OK;
    material_ = *material;
    dirty_ |= kDirtyMaterial;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = material_;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
    // Indices above 1023 and any type other than point, spot or directional are refused.
    if (!light || index > 1023) return D3DERR_INVALIDCALL;
    if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
    // The list grows with slots that are neither set nor enabled.
    if (lights_.size() <= index) lights_.resize(index + 1, LightSlot{D3DLIGHT9{}, false, false});
    LightSlot& slot = lights_[index];
    if (slot.set && memcmp(&slot.light, light, sizeof *light) == 0) return D3D_OK;
    slot.light = *light;
    slot.set = true;
    // A disabled light affects no uniform, so changing it marks nothing dirty until it is enabled.
    if (slot.enabled) dirty_ |= kDirtyLights;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
    if (!light || index >= lights_.size() || !lights_[index].set) return D3DERR_INVALIDCALL;
    *light = lights_[index].light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    if (index > 1023) return D3DERR_INVALIDCALL;
    if (lights_.size() <= index) lights_.resize(index + 1, LightSlot{D3DLIGHT9{}, false, false});
    LightSlot& slot = lights_[index];
    if (!slot.set) {
        // Direct3D installs its default light: white, directional, along +Z.
        memset(&slot.light, 0, sizeof slot.light);
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
        slot.set = true;
    }
    // Re-enabling an enabled light, or disabling a disabled one, changes nothing.
    if (slot.enabled == (enable != FALSE)) return D3D_OK;
    slot.enabled = enable != FALSE;
    dirty_ |= kDirtyLights;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    if (!enable || index >= lights_.size() || !lights_[index].set) return D3DERR_INVALIDCALL;
    *enable = lights_[index].enabled ? 128 : FALSE;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // Every state number below kRenderStates is stored, including ones this device never reads, so
    // GetRenderState returns what was set.
    if ((unsigned)state >= kRenderStates) return D3DERR_INVALIDCALL;
    // An unchanged value marks nothing dirty.
    if (rs_[state] == value) return D3D_OK;
    rs_[state] = value;
    switch (state) {
    case D3DRS_LIGHTING:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_SPECULARENABLE:
    case D3DRS_LOCALVIEWER:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
        // These states change the generated shader code, so the key is rebuilt.
        dirty_ |= kDirtyKey;
        break;
    case D3DRS_AMBIENT:
        // The global ambient colour is stored with the material uniforms by UpdateMaterial.
        dirty_ |= kDirtyMaterial;
        break;
    case D3DRS_FOGENABLE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_FOGSTART:  // an empty linear range is its own code
    case D3DRS_FOGEND:
        // Turning fog on or off, or changing its mode, changes both the shader and its uniforms.
        dirty_ |= kDirtyFog | kDirtyKey;
        break;
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGDENSITY:
        dirty_ |= kDirtyFog;
        break;
    case D3DRS_ALPHAREF:
    case D3DRS_TEXTUREFACTOR:
        // The texture factor and the alpha reference travel in the stage uniforms.
        dirty_ |= kDirtyStage;
        break;
    default:
        // Every other state is fixed-function GL state; an unused one costs only one more pass of
        // ApplyFixedGl.
        dirty_ |= kDirtyFixed;
        break;
    }
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || (unsigned)state >= kRenderStates) return D3DERR_INVALIDCALL;
    *value = rs_[state];
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (!texture || stage >= kStages) return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    // The caller gets its own reference when there is a texture; an empty stage returns null.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= kStages) return D3DERR_INVALIDCALL;
    if (textures_[stage] == texture) return D3D_OK;
    // Bindings hold no reference (a texture holds one on the device, so
    // that would be a cycle); a texture unbinds itself when it goes.
    if (stage == 0) {
        dirty_ |= kDirtyTexture;
        // The key changes only when stage 0 gains or loses its texture, because
        // StageWithoutTexture rewrites the stage then.
        if (!textures_[0] != !texture) dirty_ |= kDirtyKey;
    }
    textures_[stage] = texture;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    return ReadStageState(tss_, stage, (DWORD)type, value);
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    bool changed;
    HRESULT hr = StoreStageState(tss_, stage, (DWORD)type, value, &changed);
    // Only stage 0 enters the shader key; other stages are stored for reading back.
    if (changed && stage == 0) dirty_ |= kDirtyKey;
    return hr;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    return ReadStageState(samp_, sampler, (DWORD)type, value);
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    bool changed;
    HRESULT hr = StoreStageState(samp_, sampler, (DWORD)type, value, &changed);
    // Only sampler 0 is applied to GL.
    if (changed && sampler == 0) dirty_ |= kDirtySampler;
    return hr;
}

HRESULT Device::SetFVF(DWORD fvf) {
    // The key records whether vertices carry a normal and a diffuse colour.
    if (fvf != fvf_) dirty_ |= kDirtyKey;
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

void Device::Enable(GLenum cap, int8_t* cached, bool on) {
    // The cached value is 0 or 1 once known; any other value, such as -1, never matches, so the
    // next call sends the state.
    if (*cached == (int8_t)on) return;
    if (on) glEnable(cap);
    else glDisable(cap);
    *cached = (int8_t)on;
}

void Device::DepthMask(bool on) {
    if (gl_.depthMask == (int8_t)on) return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    gl_.depthMask = (int8_t)on;
}

void Device::ColorMask(int mask) {
    // The cache holds the four-bit mask, so only a change in the enabled channels reaches GL.
    if (gl_.colorMask == (int8_t)mask) return;
    // Colour write bits: red 1, green 2, blue 4, alpha 8.
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    gl_.colorMask = (int8_t)mask;
}

void Device::ClearColor(float r, float g, float b, float a) {
    const float c[4] = {r, g, b, a};
    // Compared by bytes, so the colour is sent only when some component differs.
    if (memcmp(c, gl_.clearColor, sizeof c) == 0) return;
    glClearColor(r, g, b, a);
    memcpy(gl_.clearColor, c, sizeof c);
}

void Device::ApplyFixedGl() {
    // The depth function is sent only while the depth test is on; it is sent again once the test
    // turns on.
    bool depth = rs_[D3DRS_ZENABLE] != D3DZB_FALSE;
    Enable(GL_DEPTH_TEST, &gl_.depthTest, depth);
    if (depth) {
        GLenum func = CompareFunc(rs_[D3DRS_ZFUNC]);
        if (gl_.depthFunc != func) {
            glDepthFunc(func);
            gl_.depthFunc = func;
        }
    }
    // Depth is written only while depth is enabled: with ZENABLE off nothing is written.
    DepthMask(depth && rs_[D3DRS_ZWRITEENABLE]);
    bool blend = rs_[D3DRS_ALPHABLENDENABLE] != 0;
    Enable(GL_BLEND, &gl_.blend, blend);
    if (blend) {
        DWORD src = rs_[D3DRS_SRCBLEND], dst = rs_[D3DRS_DESTBLEND];
        // The BOTH modes set the source and destination together and override DESTBLEND.
        if (src == D3DBLEND_BOTHSRCALPHA) { src = D3DBLEND_SRCALPHA; dst = D3DBLEND_INVSRCALPHA; }
        if (src == D3DBLEND_BOTHINVSRCALPHA) { src = D3DBLEND_INVSRCALPHA; dst = D3DBLEND_SRCALPHA; }
        bool separate = rs_[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        // Without separate alpha blending, alpha uses the same factors and operation as colour.
        GLenum func[4] = {BlendFactor(src), BlendFactor(dst), BlendFactor(src), BlendFactor(dst)};
        GLenum eq[2] = {BlendEquation(rs_[D3DRS_BLENDOP]), BlendEquation(rs_[D3DRS_BLENDOP])};
        if (separate) {
            func[2] = BlendFactor(rs_[D3DRS_SRCBLENDALPHA]);
            func[3] = BlendFactor(rs_[D3DRS_DESTBLENDALPHA]);
            eq[1] = BlendEquation(rs_[D3DRS_BLENDOPALPHA]);
        }
        if (memcmp(func, gl_.blendFunc, sizeof func) != 0) {
            glBlendFuncSeparate(func[0], func[1], func[2], func[3]);
            memcpy(gl_.blendFunc, func, sizeof func);
        }
        if (memcmp(eq, gl_.blendEquation, sizeof eq) != 0) {
            glBlendEquationSeparate(eq[0], eq[1]);
            memcpy(gl_.blendEquation, eq, sizeof eq);
        }
        float bf[4];
        ColorToFloats(rs_[D3DRS_BLENDFACTOR], bf);
        if (memcmp(bf, gl_.blendColor, sizeof bf) != 0) {
            glBlendColor(bf[0], bf[1], bf[2], bf[3]);
            memcpy(gl_.blendColor, bf, sizeof bf);
        }
    }
    DWORD cull = rs_[D3DRS_CULLMODE];
    Enable(GL_CULL_FACE, &gl_.cull, cull != D3DCULL_NONE);
    if (cull != D3DCULL_NONE) {
        // Direct3D's clockwise faces are GL's front faces here, so CW culls GL_FRONT and CCW culls
        // GL_BACK; the default CCW culls GL_BACK.
        GLenum face = cull == D3DCULL_CW ? GL_FRONT : GL_BACK;
        if (gl_.cullFace != face) {
            glCullFace(face);
            gl_.cullFace = face;
        }
    }
    ColorMask((int)(rs_[D3DRS_COLORWRITEENABLE] & 0xf));
    // WIREFRAME draws lines, POINT draws points, and every other fill mode is solid.
    GLenum fill = rs_[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                  : rs_[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                           : GL_FILL;
    if (gl_.polygonMode != fill) {
        glPolygonMode(GL_FRONT_AND_BACK, fill);
        gl_.polygonMode = fill;
    }
    bool stencil = rs_[D3DRS_STENCILENABLE] != 0;
    Enable(GL_STENCIL_TEST, &gl_.stencil, stencil);
    if (stencil) {
        GLenum func = CompareFunc(rs_[D3DRS_STENCILFUNC]);
        // Function, reference and read mask go to GL together, so a change to any one sends all
        // three.
        if (gl_.stencilFunc != func || gl_.stencilRef != (GLint)rs_[D3DRS_STENCILREF] ||
            gl_.stencilMask != rs_[D3DRS_STENCILMASK]) {
            glStencilFunc(func, (GLint)rs_[D3DRS_STENCILREF], rs_[D3DRS_STENCILMASK]);
            gl_.stencilFunc = func;
            gl_.stencilRef = (GLint)rs_[D3DRS_STENCILREF];
            gl_.stencilMask = rs_[D3DRS_STENCILMASK];
        }
        if (gl_.stencilWriteMask != rs_[D3DRS_STENCILWRITEMASK]) {
            glStencilMask(rs_[D3DRS_STENCILWRITEMASK]);
            gl_.stencilWriteMask = rs_[D3DRS_STENCILWRITEMASK];
        }
    }
}

void Device::ApplyViewport() {
    // The window's GL rows run from the bottom, so a direct target flips the viewport. Example:
    // height 480 with Y 0 and Height 240 gives GL y 240; offscreen it stays at 0.
    GLint y = direct_ ? (GLint)height_ - (GLint)(viewport_.Y + viewport_.Height) : (GLint)viewport_.Y;
    const GLint v[4] = {(GLint)viewport_.X, y, (GLint)viewport_.Width, (GLint)viewport_.Height};
    if (memcmp(v, gl_.viewport, sizeof v) != 0) {
        glViewport(v[0], v[1], v[2], v[3]);
        memcpy(gl_.viewport, v, sizeof v);
    }
    if (gl_.depthRange[0] != viewport_.MinZ || gl_.depthRange[1] != viewport_.MaxZ) {
        glDepthRange(viewport_.MinZ, viewport_.MaxZ);
        gl_.depthRange[0] = viewport_.MinZ;
        gl_.depthRange[1] = viewport_.MaxZ;
    }
    // Half a pixel in normalised device units, since the -1..1 range spans Width pixels. Example:
    // Width 640 gives 0.0015625. A change bumps the viewport generation so that every program
    // receives it.
    const float offset[2] = {1.0f / viewport_.Width, 1.0f / viewport_.Height};
    if (memcmp(offset, pixelOffset_, sizeof offset) != 0) {
        memcpy(pixelOffset_, offset, sizeof offset);
        ++generation_[kGroupViewport];
    }
}

void Device::UpdateTransforms() {
    D3DMATRIX wv = Multiply(world_, view_);
    D3DMATRIX wvp = Multiply(wv, proj_);
    // Direct3D's row-major matrices uploaded untransposed arrive in GLSL as their transposes, so
    // the shader's M * v equals v * M here. World-view-projection goes first, world-view second.
    memcpy(&mats_[0], &wvp._11, 64);
    memcpy(&mats_[16], &wv._11, 64);
    // Normals go through the inverse transpose of world x view, not
    // renormalised unless NORMALIZENORMALS asks for it.
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = wv.m[i][j];
    double c[3][3];
    // The cofactors of the upper 3x3 of world-view; the determinant below is expanded along its
    // first row.
    c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    double det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    // inverse = transpose(c) / det, so the inverse transpose is c / det.
    // Row-vector n * N maps to GLSL's column-major G * n with G = N^T,
    // which is what uploading N's rows as columns gives.
    // A singular matrix (a zero scale) has no inverse; its cofactors
    // still give the normals' directions, so those are used, normalised.
    bool singular = det == 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) normalMat_[i * 3 + j] = (float)(singular ? c[i][j] : c[i][j] / det);
    // A change between singular and invertible rebuilds the key, which forces normalisation while
    // the matrix is singular.
    if (singular != singular_) {
        singular_ = singular;
        dirty_ |= kDirtyKey;
    }
    ++generation_[kGroupTransform];
}

void Device::UpdateLights() {
    int n = 0;
    uint8_t types[kMaxActiveLights] = {};
    // Enabled lights are taken in index order, up to kMaxActiveLights of them; any beyond that are
    // left out.
    for (size_t i = 0; i < lights_.size() && n < kMaxActiveLights; ++i) {
        if (!lights_[i].enabled) continue;
        const D3DLIGHT9& l = lights_[i].light;
        const D3DMATRIX& v = view_;
        // Six vec4 per light: position and range, direction and cos(Phi/2), diffuse, ambient,
        // specular with Falloff in its alpha, then attenuations with cos(Theta/2).
        float* u = &lightsU_[n * 24];
        types[n] = (uint8_t)l.Type;
        // The position is a point (w 1) and takes the view's translation; the direction below is a
        // vector (w 0) and does not.
        u[0] = l.Position.x * v._11 + l.Position.y * v._21 + l.Position.z * v._31 + v._41;
        u[1] = l.Position.x * v._12 + l.Position.y * v._22 + l.Position.z * v._32 + v._42;
        u[2] = l.Position.x * v._13 + l.Position.y * v._23 + l.Position.z * v._33 + v._43;
        u[3] = l.Range;
        double dx = l.Direction.x * v._11 + l.Direction.y * v._21 + l.Direction.z * v._31;
        double dy = l.Direction.x * v._12 + l.Direction.y * v._22 + l.Direction.z * v._32;
        double dz = l.Direction.x * v._13 + l.Direction.y * v._23 + l.Direction.z * v._33;
        double len = sqrt(dx * dx + dy * dy + dz * dz);
        // A zero-length direction stays zero instead of dividing by zero.
        if (len > 0.0) { dx /= len; dy /= len; dz /= len; }
        u[4] = (float)dx; u[5] = (float)dy; u[6] = (float)dz;
        u[7] = cosf(l.Phi / 2.0f);
        memcpy(&u[8], &l.Diffuse, 16);
        memcpy(&u[12], &l.Ambient, 16);
        memcpy(&u[16], &l.Specular, 16);
        u[19] = l.Falloff;
        u[20] = l.Attenuation0; u[21] = l.Attenuation1; u[22] = l.Attenuation2;
        u[23] = cosf(l.Theta / 2.0f);
        // The common cases get their own code: a constant attenuation
        // (passed inverted) and a spot light's straight falloff.
        if (l.Type != D3DLIGHT_DIRECTIONAL && l.Attenuation1 == 0.0f && l.Attenuation2 == 0.0f) {
            types[n] |= 4;
            // Example: Attenuation0 2 gives 0.5; a constant of zero or less gives 1.
            u[20] = l.Attenuation0 > 0.0f ? 1.0f / l.Attenuation0 : 1.0f;
        }
        if (l.Type == D3DLIGHT_SPOT && l.Falloff == 1.0f) types[n] |= 8;
        ++n;
    }
    // Only the count or the type bits change the shader; new light values are just uploaded again.
    if (n != numLights_ || memcmp(types, lightTypes_, sizeof types) != 0) {
        numLights_ = n;
        memcpy(lightTypes_, types, sizeof types);
        dirty_ |= kDirtyKey;
    }
    ++generation_[kGroupLights];
}

void Device::UpdateMaterial() {
    // Six vec4: diffuse, ambient, emissive, specular, the global ambient render state, then the
    // power followed by three zeros.
    memcpy(&materialU_[0], &material_.Diffuse, 16);
    memcpy(&materialU_[4], &material_.Ambient, 16);
    memcpy(&materialU_[8], &material_.Emissive, 16);
    memcpy(&materialU_[12], &material_.Specular, 16);
    ColorToFloats(rs_[D3DRS_AMBIENT], &materialU_[16]);
    materialU_[20] = material_.Power;
    materialU_[21] = materialU_[22] = materialU_[23] = 0.0f;
    ++generation_[kGroupMaterial];
}

void Device::UpdateStage() {
    ColorToFloats(rs_[D3DRS_TEXTUREFACTOR], &stageU_[0]);
    // The low byte of the alpha reference as a 0..255 value, not scaled. Example: 0x80 gives 128.
    stageU_[4] = (float)(rs_[D3DRS_ALPHAREF] & 0xff);
    stageU_[5] = stageU_[6] = stageU_[7] = 0.0f;
    ++generation_[kGroupStage];
}

void Device::UpdateFog() {
    // Start, end and density, then the fog colour in the second vec4.
    fogU_[0] = AsFloat(rs_[D3DRS_FOGSTART]);
    fogU_[1] = AsFloat(rs_[D3DRS_FOGEND]);
    fogU_[2] = AsFloat(rs_[D3DRS_FOGDENSITY]);
    fogU_[3] = 0.0f;
    ColorToFloats(rs_[D3DRS_FOGCOLOR], &fogU_[4]);
    ++generation_[kGroupFog];
}

void Device::UpdateKey() {
    FfKey k;
    memset(&k, 0, sizeof k);
    DWORD fvf = fvf_;
    k.hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    if (rs_[D3DRS_LIGHTING]) {
        k.lighting = 1;
        // A singular world-view gives normals from unscaled cofactors, so they are always
        // renormalised.
        k.normalize = rs_[D3DRS_NORMALIZENORMALS] || singular_;
        k.specular = rs_[D3DRS_SPECULARENABLE] != 0;
        // The local viewer changes only the specular term, so it stays out of the key without
        // specular.
        k.localViewer = k.specular && rs_[D3DRS_LOCALVIEWER];
        k.hasNormal = (fvf & D3DFVF_NORMAL) != 0;
        // Vertex colours feed the material only when the vertex format carries a diffuse colour.
        bool vertexColor = rs_[D3DRS_COLORVERTEX] && k.hasDiffuse;
        k.diffuseFromVertex = vertexColor && rs_[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        k.ambientFromVertex = vertexColor && rs_[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        k.emissiveFromVertex = vertexColor && rs_[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
        k.numLights = (uint8_t)numLights_;
        memcpy(k.lightTypes, lightTypes_, sizeof k.lightTypes);
    }
    if (rs_[D3DRS_FOGENABLE]) {
        DWORD table = rs_[D3DRS_FOGTABLEMODE];
        // Table fog wins over vertex fog when both are set.
        DWORD mode = table != D3DFOG_NONE ? table : rs_[D3DRS_FOGVERTEXMODE];
        // Modes past LINEAR count as no fog.
        if (mode > D3DFOG_LINEAR) mode = D3DFOG_NONE;
        // Linear fog whose end is not above its start gets its own code, 4; a NaN fails the test
        // too. Example: start 10 and end 10 give mode 4.
        if (mode == D3DFOG_LINEAR && !(AsFloat(rs_[D3DRS_FOGEND]) > AsFloat(rs_[D3DRS_FOGSTART]))) mode = 4;
        k.fogMode = (uint8_t)mode;
        // Table fog reads the depth the rasteriser sees: w for a perspective
        // projection, the projected z for an orthographic one. Vertex fog
        // uses the view-space z.
        if (mode != D3DFOG_NONE && table != D3DFOG_NONE) {
            // A projection whose last column is (0, 0, 0, 1) is orthographic, so the rasteriser's
            // w is always 1 and the projected z is used.
            bool orthographic = proj_._14 == 0.0f && proj_._24 == 0.0f && proj_._34 == 0.0f && proj_._44 == 1.0f;
            k.fogSource = orthographic ? 2 : 1;
        }
    }
    const DWORD* s = tss_[0];
    DWORD colorOp = s[D3DTSS_COLOROP], colorArg1 = s[D3DTSS_COLORARG1], colorArg2 = s[D3DTSS_COLORARG2];
    DWORD alphaOp = s[D3DTSS_ALPHAOP], alphaArg1 = s[D3DTSS_ALPHAARG1], alphaArg2 = s[D3DTSS_ALPHAARG2];
    // Without a texture, stage 0 is rewritten so that it passes its input on.
    if (!textures_[0]) {
        StageWithoutTexture(&colorOp, &colorArg1, &colorArg2);
        StageWithoutTexture(&alphaOp, &alphaArg1, &alphaArg2);
    }
    auto unused = [](DWORD op, DWORD* arg1, DWORD* arg2) {
        // Arguments an operation does not read do not make another program.
        if (op == D3DTOP_DISABLE) *arg1 = *arg2 = 0;
        else if (op == D3DTOP_SELECTARG1) *arg2 = 0;
        else if (op == D3DTOP_SELECTARG2) *arg1 = 0;
    };
    // A disabled colour operation ends the stage chain, so alpha is disabled with it.
    if (colorOp == D3DTOP_DISABLE) alphaOp = D3DTOP_DISABLE;
    unused(colorOp, &colorArg1, &colorArg2);
    unused(alphaOp, &alphaArg1, &alphaArg2);
    k.colorOp = (uint8_t)colorOp;
    k.colorArg1 = (uint8_t)colorArg1;
    k.colorArg2 = (uint8_t)colorArg2;
    k.alphaOp = (uint8_t)alphaOp;
    k.alphaArg1 = (uint8_t)alphaArg1;
    k.alphaArg2 = (uint8_t)alphaArg2;
    DWORD func = rs_[D3DRS_ALPHATESTENABLE] ? rs_[D3DRS_ALPHAFUNC] : (DWORD)D3DCMP_ALWAYS;
    // Values outside Direct3D's comparison range make the alpha test pass everything.
    if (func < D3DCMP_NEVER || func > D3DCMP_ALWAYS) func = D3DCMP_ALWAYS;
    k.alphaFunc = (uint8_t)func;
    // Dropping the program pointer sends BindProgram to the program cache; an equal key keeps the
    // current program.
    if (!(k == key_) || !program_) {
        key_ = k;
        program_ = nullptr;
    }
}

bool Device::BindProgram() {
    if (!program_) {
        auto it = programs_.find(key_);
        if (it == programs_.end()) {
            FfProgram p;
            // On failure program_ stays null, so the next draw tries to build again.
            if (!BuildFixedFunctionProgram(key_, &p)) return false;
            gl_.program = ~0u;  // building binds the new program
            // Programs are built once per key and kept until the device goes.
            it = programs_.emplace(key_, p).first;
        }
        program_ = &it->second;
    }
    // A program already bound is not bound again.
    if (gl_.program != program_->name) {
        glUseProgram(program_->name);
        gl_.program = program_->name;
    }
    return true;
}

// Each program keeps the generation of each group it last received, so changing programs uploads
// only the groups changed since that program last drew.
void Device::UploadUniforms() {
    FfProgram& p = *program_;
    uint32_t* have = p.generation;
    if (have[kGroupTransform] != generation_[kGroupTransform]) {
        // Two mat4: world-view-projection, then world-view.
        glUniformMatrix4fv(p.mats, 2, GL_FALSE, mats_);
        if (p.normalMat >= 0) glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, normalMat_);
        have[kGroupTransform] = generation_[kGroupTransform];
    }
    if (have[kGroupViewport] != generation_[kGroupViewport]) {
        glUniform2fv(p.pixelOffset, 1, pixelOffset_);
        have[kGroupViewport] = generation_[kGroupViewport];
    }
    if (have[kGroupMaterial] != generation_[kGroupMaterial]) {
        if (p.material >= 0) glUniform4fv(p.material, 6, materialU_);
        have[kGroupMaterial] = generation_[kGroupMaterial];
    }
    if (have[kGroupLights] != generation_[kGroupLights]) {
        // Only the lights the program was built for are sent, six vec4 each.
        if (p.lights >= 0) glUniform4fv(p.lights, p.numLights * 6, lightsU_);
        have[kGroupLights] = generation_[kGroupLights];
    }
    if (have[kGroupStage] != generation_[kGroupStage]) {
        if (p.stage >= 0) glUniform4fv(p.stage, 2, stageU_);
        have[kGroupStage] = generation_[kGroupStage];
    }
    if (have[kGroupFog] != generation_[kGroupFog]) {
        // A negative location means the program has no such uniform; its generation is still
        // recorded so that the check is not repeated.
        if (p.fog >= 0) glUniform4fv(p.fog, 2, fogU_);
        have[kGroupFog] = generation_[kGroupFog];
    }
}

void Device::ApplySampler() {
    // Only sampler 0 reaches GL, through the one sampler object.
    const DWORD* s = samp_[0];
    GLenum mag = s[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    // Every minification filter other than point or none, anisotropic included, filters linearly.
    bool minLinear = s[D3DSAMP_MINFILTER] != D3DTEXF_POINT && s[D3DSAMP_MINFILTER] != D3DTEXF_NONE;
    GLenum min;
    // Example: MINFILTER LINEAR with MIPFILTER POINT gives GL_LINEAR_MIPMAP_NEAREST; MIPFILTER
    // NONE gives plain GL_LINEAR.
    if (s[D3DSAMP_MIPFILTER] == D3DTEXF_NONE) min = minLinear ? GL_LINEAR : GL_NEAREST;
    else if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT) min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    const GLenum intNames[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    // Only U and V are sent; W has no meaning for the 2D textures bound here.
    const GLint ints[4] = {(GLint)mag, (GLint)min, (GLint)AddressMode(s[D3DSAMP_ADDRESSU]),
                           (GLint)AddressMode(s[D3DSAMP_ADDRESSV])};
    for (int i = 0; i < 4; ++i)
        if (gl_.samplerInt[i] != ints[i]) {
            glSamplerParameteri(sampler_, intNames[i], ints[i]);
            gl_.samplerInt[i] = ints[i];
        }
    float floats[6];
    ColorToFloats(s[D3DSAMP_BORDERCOLOR], floats);
    // Direct3D's most detailed mip level to use becomes GL's minimum LOD.
    floats[4] = (float)s[D3DSAMP_MAXMIPLEVEL];
    floats[5] = AsFloat(s[D3DSAMP_MIPMAPLODBIAS]);
    // The border colour is the first 16 bytes of the array and is compared on its own.
    if (memcmp(floats, gl_.samplerFloat, 16) != 0) glSamplerParameterfv(sampler_, GL_TEXTURE_BORDER_COLOR, floats);
    if (memcmp(&floats[4], &gl_.samplerFloat[4], 4) != 0) glSamplerParameterf(sampler_, GL_TEXTURE_MIN_LOD, floats[4]);
    if (memcmp(&floats[5], &gl_.samplerFloat[5], 4) != 0) glSamplerParameterf(sampler_, GL_TEXTURE_LOD_BIAS, floats[5]);
    // The cache takes all six values, whether each was sent or was already current.
    memcpy(gl_.samplerFloat, floats, sizeof floats);
}

void Device::BindTexture(GLuint name) {
    // Only texture unit 0 is used, so the cache holds one name.
    if (gl_.texture == name) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    gl_.texture = name;
}

void Device::BindVertexArray(GLuint vao) {
    if (gl_.vao == vao) return;
    glBindVertexArray(vao);
    gl_.vao = vao;
}

bool Device::ApplyState() {
    MakeCurrent();
    // The flags are copied first: updates below raise further flags, and the key flag is read
    // again from dirty_ so that those changes reach UpdateKey.
    unsigned d = dirty_;
    if (d & kDirtyFixed) ApplyFixedGl();
    if (d & kDirtyViewport) ApplyViewport();
    if (d & kDirtyTransform) UpdateTransforms();
    if (d & kDirtyLights) UpdateLights();
    if (d & kDirtyMaterial) UpdateMaterial();
    if (d & kDirtyStage) UpdateStage();
    if (d & kDirtyFog) UpdateFog();
    if (d & kDirtySampler) ApplySampler();
    if (dirty_ & kDirtyKey) UpdateKey();  // the updates above may change the key
    if (d & kDirtyTexture) {
        // With no texture on stage 0 the white texture is bound.
        Texture* t = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(textures_[0]));
        BindTexture(t ? t->name() : white_);
    }
    // Cleared before binding; if the program fails to build the key stays current and BindProgram
    // tries again on the next draw.
    dirty_ = 0;
    if (!BindProgram()) return false;
    UploadUniforms();
    return true;
}

GLuint Device::StreamVertexArray(DWORD fvf, UINT stride) {
    // A linear search, with one vertex array for each pair of format and stride.
    for (const StreamLayout& l : streamLayouts_)
        if (l.fvf == fvf && l.stride == stride) return l.vao;
    // Each vertex format gets its layout once, at offset 0 of the stream
    // buffer; draws pick their place by their first vertex.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    BindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // The element-array binding is stored in the vertex array, so indexed draws need no further
    // bind.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    VertexLayout(fvf, stride);
    streamLayouts_.push_back(StreamLayout{fvf, stride, vao});
    return vao;
}

// Appends data to a stream buffer and returns its byte offset; capacity and used describe the
// buffer's current storage.
GLintptr Device::Stream(GLuint buffer, GLsizeiptr* capacity, GLsizeiptr* used, const void* data, GLsizeiptr bytes,
                        GLsizeiptr align) {
    if (gl_.copyBuffer != buffer) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
        gl_.copyBuffer = buffer;
    }
    // The offset is rounded up to a multiple of align. Example: 100 bytes used with a stride of 36
    // gives offset 108.
    GLintptr at = (*used + align - 1) / align * align;
    if (at + bytes > *capacity) {
        // Full: fresh storage under the same name; draws already queued
        // keep reading the old one, so nothing waits.
        while (*capacity < bytes) *capacity *= 2;
        glBufferData(GL_COPY_WRITE_BUFFER, *capacity, nullptr, GL_STREAM_DRAW);
        at = 0;
    }
    // Unsynchronised: the range is past everything a queued draw reads.
    void* p = glMapBufferRange(GL_COPY_WRITE_BUFFER, at, bytes,
                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (p) {
        memcpy(p, data, (size_t)bytes);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    } else {
        // When mapping fails, the data is copied with glBufferSubData instead.
        glBufferSubData(GL_COPY_WRITE_BUFFER, at, bytes, data);
    }
    *used = at + bytes;
    return at;
}

bool Device::UserDrawValid(UINT primitiveCount, const void* vertexData, UINT vertexStride) const {
    // User-pointer draws need a context, data, at least one primitive, a plain XYZ position and a
    // stride at least as large as the format's vertex.
    return context_ && vertexData && primitiveCount != 0 && (fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZ &&
           vertexStride >= FvfStride(fvf_);
}

GLint Device::StreamVertices(const void* vertexData, UINT vertexCount, UINT vertexStride) {
    BindVertexArray(StreamVertexArray(fvf_, vertexStride));
    GLintptr at = Stream(streamVbo_, &streamCapacity_, &streamUsed_, vertexData,
                         (GLsizeiptr)vertexCount * vertexStride, vertexStride);
    // The offset is a multiple of the stride, so dividing gives the first vertex index. Example:
    // stride 36 at offset 108 gives vertex 3.
    return (GLint)(at / vertexStride);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                UINT vertexStride) {
    // The recorder sees only draws that pass these checks, before any state is applied.
    if (!UserDrawValid(primitiveCount, vertexData, vertexStride)) return D3DERR_INVALIDCALL;
    UINT count = VertexCount(type, primitiveCount);
    if (count == 0) return D3DERR_INVALIDCALL;
    if (g_drawHook) {
        PfD3DDrawCall call = DrawRecord(PfD3DDrawCall::ARRAYS, type, fvf_, vertexStride);
        call.vertexCount = count;
        call.vertices = vertexData;
        g_drawHook(this, call);
    }
    // A program that fails to build makes the draw fail without streaming any data.
    if (!ApplyState()) return D3DERR_INVALIDCALL;
    GLint first = StreamVertices(vertexData, count, vertexStride);
    glDrawArrays(PrimitiveMode(type), first, count);
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT vertexStride) {
    if (!UserDrawValid(primitiveCount, vertexData, vertexStride) || !indexData) return D3DERR_INVALIDCALL;
    if (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    UINT count = VertexCount(type, primitiveCount);
    if (count == 0) return D3DERR_INVALIDCALL;
    UINT indexSize = indexFormat == D3DFMT_INDEX16 ? 2 : 4;
    // Indices outside the declared vertex range would read past the caller's data.
    for (UINT i = 0; i < count; ++i) {
        UINT idx = indexSize == 2 ? ((const uint16_t*)indexData)[i] : ((const uint32_t*)indexData)[i];
        if (idx < minVertexIndex || idx >= minVertexIndex + numVertices) return D3DERR_INVALIDCALL;
    }
    if (g_drawHook) {
        PfD3DDrawCall call = DrawRecord(PfD3DDrawCall::INDEXED, type, fvf_, vertexStride);
        call.vertexCount = minVertexIndex + numVertices;
        call.vertices = vertexData;
        call.indices = indexData;
        call.indexSize = indexSize;
        call.indexCount = count;
        g_drawHook(this, call);
    }
    if (!ApplyState()) return D3DERR_INVALIDCALL;
    // Vertices from 0 through the end of the declared range are streamed so that the indices keep
    // their meaning; the base vertex shifts them to where the data landed. Example: base 3 makes
    // index 5 read streamed vertex 8.
    GLint base = StreamVertices(vertexData, minVertexIndex + numVertices, vertexStride);
    // Indices are aligned to 4 bytes, enough for both index sizes.
    GLintptr indices = Stream(streamIbo_, &indexCapacity_, &indexUsed_, indexData, (GLsizeiptr)count * indexSize, 4);
    glDrawElementsBaseVertex(PrimitiveMode(type), count, indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             (const void*)indices, base);
    return D3D_OK;
}

void Device::DrawMesh(const MeshBuffers& buffers, DWORD fvf, UINT firstIndex, UINT indexCount) {
    // Drawing a mesh sets its vertex format on the device, as D3DX does.
    SetFVF(fvf);
    if (g_drawHook) {
        PfD3DDrawCall call = DrawRecord(PfD3DDrawCall::MESH, D3DPT_TRIANGLELIST, fvf, FvfStride(fvf));
        call.indexSize = 4;
        call.indexCount = indexCount;
        call.firstIndex = firstIndex;
        call.vertexBuffer = buffers.vbo;
        call.indexBuffer = buffers.ibo;
        g_drawHook(this, call);
    }
    // A failed program build skips the draw without any report.
    if (!ApplyState()) return;
    BindVertexArray(buffers.vao);
    // Indices are 32-bit, so the byte offset is firstIndex * 4. Example: firstIndex 30 starts at
    // byte 120.
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, (const void*)(uintptr_t)(firstIndex * 4));
}

// Clears every stage holding the texture; only stage 0 affects drawing, so only it marks anything
// dirty.
void Device::ForgetTexture(IDirect3DBaseTexture9* texture) {
    for (int s = 0; s < kStages; ++s)
        if (textures_[s] == texture) {
            textures_[s] = nullptr;
            if (s == 0) dirty_ |= kDirtyTexture | kDirtyKey;
        }
}

void Device::ReadBack(std::vector<uint32_t>* pixels) {
    MakeCurrent();
    // Pixels are read as 32-bit BGRA words, which hold 0xAARRGGBB in each uint32.
    std::vector<uint32_t> raw(width_ * height_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, raw.data());
    if (!direct_) {
        // Stored top row first already.
        pixels->swap(raw);
        return;
    }
    pixels->resize(width_ * height_);
    // The window's GL rows run from the bottom, so rows are copied in reverse to give the top row
    // first.
    for (UINT y = 0; y < height_; ++y)
        memcpy(&(*pixels)[y * width_], &raw[(height_ - 1 - y) * width_], width_ * 4);
}

// ---- mesh storage ----------------------------------------------------------

void MakeCurrent(IDirect3DDevice9* device) { AsDevice(device)->MakeCurrent(); }

bool MeshBuffersCreate(IDirect3DDevice9* device, DWORD fvf, const void* vertices, size_t vertexBytes,
                       const uint32_t* indices, size_t indexCount, MeshBuffers* out) {
    // A device without a live context makes no GL objects and reports failure.
    Device* d = AsDevice(device);
    if (!d->alive()) return false;
    d->MakeCurrent();
    UINT stride = FvfStride(fvf);
    glGenVertexArrays(1, &out->vao);
    glGenBuffers(1, &out->vbo);
    glGenBuffers(1, &out->ibo);
    // The vertex array captures both buffers and the layout, so later draws need only bind it.
    glBindVertexArray(out->vao);
    glBindBuffer(GL_ARRAY_BUFFER, out->vbo);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)vertexBytes, vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indexCount * 4), indices, GL_STATIC_DRAW);
    VertexLayout(fvf, stride);
    glBindVertexArray(0);
    // glBindVertexArray above went around BindVertexArray, so the device's record of the bound
    // array no longer matches GL.
    d->InvalidateVertexArray();
    // Success is judged by glGetError after every upload.
    return glGetError() == GL_NO_ERROR;
}

void MeshBuffersDestroy(IDirect3DDevice9* device, MeshBuffers* buffers) {
    Device* d = AsDevice(device);
    if (d->alive()) {
        d->MakeCurrent();
        glDeleteVertexArrays(1, &buffers->vao);
        // Deleting a bound vertex array unbinds it, which the device's record must learn.
        d->InvalidateVertexArray();
        glDeleteBuffers(1, &buffers->vbo);
        glDeleteBuffers(1, &buffers->ibo);
    }
    *buffers = MeshBuffers{0, 0, 0};
}

void DrawMeshTriangles(IDirect3DDevice9* device, const MeshBuffers& buffers, DWORD fvf, UINT firstIndex,
                       UINT indexCount) {
    AsDevice(device)->DrawMesh(buffers, fvf, firstIndex, indexCount);
}

}  // namespace pfd3d

// A null hook turns recording off. A hook is called before each clear and draw is carried out,
// with the data the caller passed.
void PfD3DSetDrawHook(void (*hook)(IDirect3DDevice9* device, const PfD3DDrawCall& call)) { pfd3d::g_drawHook = hook; }
