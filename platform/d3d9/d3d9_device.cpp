// The Direct3D 9 device on an OpenGL 3.3 core context: states are recorded
// as Direct3D keeps them and turned into GL state and program uniforms just
// before each draw.
#include "d3d9_device.h"

#include <SDL2/SDL.h>

#if __has_include("sdl_window.h")
#include "sdl_window.h"
#define PF_HAVE_WIN32_SDL_WINDOW 1
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace pfd3d {

namespace {

Device* g_current = nullptr;

float AsFloat(DWORD bits) {
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

DWORD FloatBits(float f) {
    DWORD d;
    memcpy(&d, &f, sizeof d);
    return d;
}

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

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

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

GLenum AddressMode(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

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
    UINT size = 0;
    if (fvf & D3DFVF_XYZ) size += 12;
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) size += 16;
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    size += ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) * 8;
    return size;
}

// A stage with no texture that reads one passes its input on unchanged
// (the diffuse colour at stage 0), as Direct3D does.
void StageWithoutTexture(DWORD* op, DWORD* arg1, DWORD* arg2) {
    if (*op == D3DTOP_DISABLE) return;
    bool reads1 = (*arg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE && *op != D3DTOP_SELECTARG2;
    bool reads2 = (*arg2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE && *op != D3DTOP_SELECTARG1;
    if (!reads1 && !reads2 && *op != D3DTOP_BLENDTEXTUREALPHA) return;
    *op = D3DTOP_SELECTARG1;
    *arg1 = D3DTA_CURRENT;
    *arg2 = D3DTA_CURRENT;
}

}  // namespace

Device* AsDevice(IDirect3DDevice9* device) { return static_cast<Device*>(device); }

Device::Device(IDirect3D9* d3d, SDL_Window* window, const D3DPRESENT_PARAMETERS& params)
    : d3d_(d3d), window_(window), params_(params) {
    width_ = params.BackBufferWidth ? params.BackBufferWidth : 640;
    height_ = params.BackBufferHeight ? params.BackBufferHeight : 480;
    params_.BackBufferWidth = width_;
    params_.BackBufferHeight = height_;
    if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
    d3d_->AddRef();
    ResetStates();
}

bool Device::Init() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    g_current = nullptr;
    MakeCurrent();

    program_ = BuildFixedFunctionProgram(&u_);
    if (!program_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        g_current = nullptr;
        return false;
    }
    glUseProgram(program_);
    glUniform1i(u_.tex, 0);

    glGenTextures(1, &colorTex_);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    glGenSamplers(1, &sampler_);
    glBindSampler(0, sampler_);

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    // Attributes a vertex format leaves out read these constants: no normal,
    // opaque white diffuse, texture coordinate 0.
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib2f(3, 0.0f, 0.0f);
    // The frame is kept top row first (see the vertex shader), which mirrors
    // Direct3D's clockwise front faces into GL's counter-clockwise ones.
    glFrontFace(GL_CCW);

    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!complete || glGetError() != GL_NO_ERROR) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        g_current = nullptr;
        return false;
    }

    // Pacing: trust the swap only when it demonstrably waits for the retrace.
    SDL_DisplayMode mode;
    int rate = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) rate = mode.refresh_rate;
    if (rate <= 0) rate = 60;
    period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
    selfPaced_ = true;
    if (PacingEnabled() && SDL_GL_SetSwapInterval(1) == 0) {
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
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    } else {
        SDL_GL_SetSwapInterval(0);
    }

    backBuffer_ = new Surface(this);
    dirty_ = kDirtyAll;
    return true;
}

Device::~Device() {
    if (context_) {
        MakeCurrent();
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &colorTex_);
        glDeleteRenderbuffers(1, &depthRb_);
        glDeleteTextures(1, &white_);
        glDeleteSamplers(1, &sampler_);
        glDeleteVertexArrays(1, &streamVao_);
        glDeleteBuffers(1, &streamVbo_);
        glDeleteBuffers(1, &streamIbo_);
        glDeleteProgram(program_);
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        if (g_current == this) g_current = nullptr;
    }
    d3d_->Release();
}

void Device::MakeCurrent() {
    if (g_current == this || !context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    g_current = this;
}

HRESULT Device::QueryInterface(REFIID, void** out) {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::AddRef() { return ++refs_; }

ULONG Device::Release() {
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
    d3d_->AddRef();
    *d3d = d3d_;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT, D3DDISPLAYMODE* mode) {
    if (!mode) return D3DERR_INVALIDCALL;
    return d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode);
}

void Device::ResetStates() {
    memset(rs_, 0, sizeof rs_);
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
        tss_[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        tss_[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        tss_[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        tss_[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        tss_[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        tss_[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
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
    viewport_ = D3DVIEWPORT9{0, 0, width_, height_, 0.0f, 1.0f};
    memset(&material_, 0, sizeof material_);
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

void Device::Pace() {
    using clock = std::chrono::steady_clock;
    if (!PacingEnabled() || !selfPaced_) {
        tickStarted_ = false;
        return;
    }
    auto now = clock::now();
    if (!tickStarted_) {
        tickStarted_ = true;
        nextTick_ = now + period_;
        return;
    }
    if (now < nextTick_) std::this_thread::sleep_until(nextTick_);
    // The schedule advances by whole periods, so waits do not accumulate
    // drift; after a long stall it restarts rather than rushing to catch up.
    nextTick_ += period_;
    if (nextTick_ < now) nextTick_ = now + period_;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
    if (!context_) return D3DERR_DEVICELOST;
    MakeCurrent();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (dw > 0 && dh > 0) {
        // Scaled with the aspect kept; the bars stay black.
#ifdef PF_HAVE_WIN32_SDL_WINDOW
        SDL_Rect r = Win32PictureRect(dw, dh);
#else
        double scale = std::min((double)dw / width_, (double)dh / height_);
        SDL_Rect r;
        r.w = (int)(width_ * scale + 0.5);
        r.h = (int)(height_ * scale + 0.5);
        r.x = (dw - r.w) / 2;
        r.y = (dh - r.h) / 2;
#endif
        int y = dh - (r.y + r.h);  // GL rows count from the bottom
        // The frame is stored top row first: the blit turns it upright.
        glBlitFramebuffer(0, height_, width_, 0, r.x, y, r.x + r.w, y + r.h, GL_COLOR_BUFFER_BIT,
                          (r.w == (int)width_ && r.h == (int)height_) ? GL_NEAREST : GL_LINEAR);
    }
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    dirty_ |= kDirtyFixed | kDirtyViewport;
    Pace();
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (swapChain != 0 || backBuffer != 0 || !backBuffer_) return D3DERR_INVALIDCALL;
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    if (levels == 0) {
        levels = 1;
        for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++levels;
    }
    MakeCurrent();
    Texture* t = new Texture(this, width, height, levels,
                             format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : format, pool);
    if (!t->name()) {
        t->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = t;
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    glFlush();
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if (!context_) return D3DERR_INVALIDCALL;
    MakeCurrent();
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColorToFloats(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::min(1.0f, std::max(0.0f, z)));
        glDepthMask(GL_TRUE);  // Direct3D clears depth whatever the write state
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil((GLint)stencil);
        glStencilMask(0xffffffff);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (!bits) return D3DERR_INVALIDCALL;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glEnable(GL_SCISSOR_TEST);
    // A clear covers the viewport, or the given rectangles inside it.
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max<LONG>(x1, viewport_.X);
        y1 = std::max<LONG>(y1, viewport_.Y);
        x2 = std::min<LONG>(x2, viewport_.X + viewport_.Width);
        y2 = std::min<LONG>(y2, viewport_.Y + viewport_.Height);
        if (x2 <= x1 || y2 <= y1) return;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(bits);
    };
    // No count with a list clears nothing; no list clears the viewport.
    if (count == 0 && rects) {
        glDisable(GL_SCISSOR_TEST);
        dirty_ |= kDirtyFixed;
        return D3D_OK;
    }
    if (!rects) {
        clearRect(viewport_.X, viewport_.Y, viewport_.X + viewport_.Width, viewport_.Y + viewport_.Height);
    } else {
        for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
    glDisable(GL_SCISSOR_TEST);
    dirty_ |= kDirtyFixed;
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD) world_ = *matrix;
    else if (state == D3DTS_VIEW) { view_ = *matrix; dirty_ |= kDirtyLights; }
    else if (state == D3DTS_PROJECTION) { proj_ = *matrix; dirty_ |= kDirtyFog; }
    else return D3D_OK;  // texture transforms are not used
    dirty_ |= kDirtyTransform;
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
    D3DMATRIX product = Multiply(*matrix, current);
    return SetTransform(state, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > width_ ||
        viewport->Y + viewport->Height > height_)
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    dirty_ |= kDirtyViewport | kDirtyTransform;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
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
    if (!light || index > 1023) return D3DERR_INVALIDCALL;
    if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
    if (lights_.size() <= index) lights_.resize(index + 1, LightSlot{D3DLIGHT9{}, false, false});
    lights_[index].light = *light;
    lights_[index].set = true;
    dirty_ |= kDirtyLights;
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
    if ((unsigned)state >= kRenderStates) return D3DERR_INVALIDCALL;
    if (rs_[state] == value) return D3D_OK;
    rs_[state] = value;
    switch (state) {
    case D3DRS_LIGHTING:
    case D3DRS_NORMALIZENORMALS:
        dirty_ |= kDirtyLights | kDirtyMaterial | kDirtyTransform;
        break;
    case D3DRS_AMBIENT:
    case D3DRS_SPECULARENABLE:
    case D3DRS_LOCALVIEWER:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
        dirty_ |= kDirtyMaterial;
        break;
    case D3DRS_FOGENABLE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
        dirty_ |= kDirtyFog;
        break;
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
    case D3DRS_ALPHAREF:
    case D3DRS_TEXTUREFACTOR:
        dirty_ |= kDirtyStage;
        break;
    default:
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
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= kStages) return D3DERR_INVALIDCALL;
    if (textures_[stage] == texture) return D3D_OK;
    // Bindings hold no reference (a texture holds one on the device, so
    // that would be a cycle); a texture unbinds itself when it goes.
    textures_[stage] = texture;
    if (stage == 0) dirty_ |= kDirtyTexture | kDirtyStage;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value || stage >= kStages || (unsigned)type >= kStageStates) return D3DERR_INVALIDCALL;
    *value = tss_[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kStages || (unsigned)type >= kStageStates) return D3DERR_INVALIDCALL;
    tss_[stage][type] = value;
    if (stage == 0) dirty_ |= kDirtyStage;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (!value || sampler >= kStages || (unsigned)type >= kSamplerStates) return D3DERR_INVALIDCALL;
    *value = samp_[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= kStages || (unsigned)type >= kSamplerStates) return D3DERR_INVALIDCALL;
    samp_[sampler][type] = value;
    if (sampler == 0) dirty_ |= kDirtySampler;
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
    if (fvf != fvf_) dirty_ |= kDirtyMaterial;
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

void Device::ApplyFixedGl() {
    if (rs_[D3DRS_ZENABLE] != D3DZB_FALSE) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs_[D3DRS_ZFUNC]));
        glDepthMask(rs_[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    if (rs_[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        DWORD src = rs_[D3DRS_SRCBLEND], dst = rs_[D3DRS_DESTBLEND];
        if (src == D3DBLEND_BOTHSRCALPHA) { src = D3DBLEND_SRCALPHA; dst = D3DBLEND_INVSRCALPHA; }
        if (src == D3DBLEND_BOTHINVSRCALPHA) { src = D3DBLEND_INVSRCALPHA; dst = D3DBLEND_SRCALPHA; }
        if (rs_[D3DRS_SEPARATEALPHABLENDENABLE]) {
            glBlendFuncSeparate(BlendFactor(src), BlendFactor(dst), BlendFactor(rs_[D3DRS_SRCBLENDALPHA]),
                                BlendFactor(rs_[D3DRS_DESTBLENDALPHA]));
            glBlendEquationSeparate(BlendEquation(rs_[D3DRS_BLENDOP]), BlendEquation(rs_[D3DRS_BLENDOPALPHA]));
        } else {
            glBlendFunc(BlendFactor(src), BlendFactor(dst));
            glBlendEquation(BlendEquation(rs_[D3DRS_BLENDOP]));
        }
        float bf[4];
        ColorToFloats(rs_[D3DRS_BLENDFACTOR], bf);
        glBlendColor(bf[0], bf[1], bf[2], bf[3]);
    } else {
        glDisable(GL_BLEND);
    }
    switch (rs_[D3DRS_CULLMODE]) {
    case D3DCULL_NONE: glDisable(GL_CULL_FACE); break;
    case D3DCULL_CW: glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); break;
    default: glEnable(GL_CULL_FACE); glCullFace(GL_BACK); break;
    }
    DWORD mask = rs_[D3DRS_COLORWRITEENABLE];
    // Colour write bits: red 1, green 2, blue 4, alpha 8.
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    glPolygonMode(GL_FRONT_AND_BACK, rs_[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                     : rs_[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                              : GL_FILL);
    if (rs_[D3DRS_STENCILENABLE]) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(CompareFunc(rs_[D3DRS_STENCILFUNC]), (GLint)rs_[D3DRS_STENCILREF], rs_[D3DRS_STENCILMASK]);
        glStencilMask(rs_[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

void Device::ApplyTransforms() {
    D3DMATRIX wv = Multiply(world_, view_);
    D3DMATRIX wvp = Multiply(wv, proj_);
    glUniformMatrix4fv(u_.wvp, 1, GL_FALSE, &wvp._11);
    glUniformMatrix4fv(u_.wv, 1, GL_FALSE, &wv._11);
    if (rs_[D3DRS_LIGHTING]) {
        // Normals go through the inverse transpose of world x view, not
        // renormalised unless NORMALIZENORMALS asks for it.
        double a[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) a[i][j] = wv.m[i][j];
        double c[3][3];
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
        float n[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) n[i * 3 + j] = (float)(singular ? c[i][j] : c[i][j] / det);
        glUniformMatrix3fv(u_.normalMat, 1, GL_FALSE, n);
        glUniform1i(u_.normalize, singular || rs_[D3DRS_NORMALIZENORMALS] ? 1 : 0);
    }
    glUniform2f(u_.pixelOffset, 1.0f / viewport_.Width, 1.0f / viewport_.Height);
}

void Device::ApplyLights() {
    glUniform1i(u_.lighting, rs_[D3DRS_LIGHTING] ? 1 : 0);
    if (!rs_[D3DRS_LIGHTING]) return;
    GLint type[kMaxActiveLights];
    float pos[kMaxActiveLights][3], dir[kMaxActiveLights][3], diffuse[kMaxActiveLights][4],
        ambient[kMaxActiveLights][4], specular[kMaxActiveLights][4], range[kMaxActiveLights], atten[kMaxActiveLights][3],
        spot[kMaxActiveLights][3];
    int n = 0;
    for (size_t i = 0; i < lights_.size() && n < kMaxActiveLights; ++i) {
        if (!lights_[i].enabled) continue;
        const D3DLIGHT9& l = lights_[i].light;
        type[n] = l.Type;
        const D3DMATRIX& v = view_;
        pos[n][0] = l.Position.x * v._11 + l.Position.y * v._21 + l.Position.z * v._31 + v._41;
        pos[n][1] = l.Position.x * v._12 + l.Position.y * v._22 + l.Position.z * v._32 + v._42;
        pos[n][2] = l.Position.x * v._13 + l.Position.y * v._23 + l.Position.z * v._33 + v._43;
        double dx = l.Direction.x * v._11 + l.Direction.y * v._21 + l.Direction.z * v._31;
        double dy = l.Direction.x * v._12 + l.Direction.y * v._22 + l.Direction.z * v._32;
        double dz = l.Direction.x * v._13 + l.Direction.y * v._23 + l.Direction.z * v._33;
        double len = sqrt(dx * dx + dy * dy + dz * dz);
        if (len > 0.0) { dx /= len; dy /= len; dz /= len; }
        dir[n][0] = (float)dx; dir[n][1] = (float)dy; dir[n][2] = (float)dz;
        diffuse[n][0] = l.Diffuse.r; diffuse[n][1] = l.Diffuse.g; diffuse[n][2] = l.Diffuse.b; diffuse[n][3] = l.Diffuse.a;
        ambient[n][0] = l.Ambient.r; ambient[n][1] = l.Ambient.g; ambient[n][2] = l.Ambient.b; ambient[n][3] = l.Ambient.a;
        specular[n][0] = l.Specular.r; specular[n][1] = l.Specular.g; specular[n][2] = l.Specular.b; specular[n][3] = l.Specular.a;
        range[n] = l.Range;
        atten[n][0] = l.Attenuation0; atten[n][1] = l.Attenuation1; atten[n][2] = l.Attenuation2;
        spot[n][0] = cosf(l.Theta / 2.0f);
        spot[n][1] = cosf(l.Phi / 2.0f);
        spot[n][2] = l.Falloff;
        ++n;
    }
    glUniform1i(u_.numLights, n);
    if (n == 0) return;
    glUniform1iv(u_.lightType, n, type);
    glUniform3fv(u_.lightPos, n, &pos[0][0]);
    glUniform3fv(u_.lightDir, n, &dir[0][0]);
    glUniform4fv(u_.lightDiffuse, n, &diffuse[0][0]);
    glUniform4fv(u_.lightAmbient, n, &ambient[0][0]);
    glUniform4fv(u_.lightSpecular, n, &specular[0][0]);
    glUniform1fv(u_.lightRange, n, range);
    glUniform3fv(u_.lightAtten, n, &atten[0][0]);
    glUniform3fv(u_.lightSpot, n, &spot[0][0]);
}

void Device::ApplyMaterial() {
    bool vertexColor = rs_[D3DRS_COLORVERTEX] && (fvf_ & D3DFVF_DIFFUSE);
    glUniform1i(u_.diffuseFromVertex, vertexColor && rs_[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1);
    glUniform1i(u_.ambientFromVertex, vertexColor && rs_[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1);
    glUniform1i(u_.emissiveFromVertex, vertexColor && rs_[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1);
    glUniform4fv(u_.matDiffuse, 1, &material_.Diffuse.r);
    glUniform4fv(u_.matAmbient, 1, &material_.Ambient.r);
    glUniform4fv(u_.matEmissive, 1, &material_.Emissive.r);
    glUniform4fv(u_.matSpecular, 1, &material_.Specular.r);
    glUniform1f(u_.matPower, material_.Power);
    glUniform1i(u_.specular, rs_[D3DRS_SPECULARENABLE] ? 1 : 0);
    glUniform1i(u_.localViewer, rs_[D3DRS_LOCALVIEWER] ? 1 : 0);
    float ambient[4];
    ColorToFloats(rs_[D3DRS_AMBIENT], ambient);
    glUniform4fv(u_.globalAmbient, 1, ambient);
}

void Device::ApplyStage() {
    const DWORD* s = tss_[0];
    DWORD colorOp = s[D3DTSS_COLOROP], colorArg1 = s[D3DTSS_COLORARG1], colorArg2 = s[D3DTSS_COLORARG2];
    DWORD alphaOp = s[D3DTSS_ALPHAOP], alphaArg1 = s[D3DTSS_ALPHAARG1], alphaArg2 = s[D3DTSS_ALPHAARG2];
    if (!textures_[0]) {
        StageWithoutTexture(&colorOp, &colorArg1, &colorArg2);
        StageWithoutTexture(&alphaOp, &alphaArg1, &alphaArg2);
    }
    glUniform1i(u_.colorOp, (GLint)colorOp);
    glUniform1i(u_.colorArg1, (GLint)colorArg1);
    glUniform1i(u_.colorArg2, (GLint)colorArg2);
    glUniform1i(u_.alphaOp, (GLint)alphaOp);
    glUniform1i(u_.alphaArg1, (GLint)alphaArg1);
    glUniform1i(u_.alphaArg2, (GLint)alphaArg2);
    float tf[4];
    ColorToFloats(rs_[D3DRS_TEXTUREFACTOR], tf);
    glUniform4fv(u_.tfactor, 1, tf);
    glUniform1i(u_.alphaFunc, rs_[D3DRS_ALPHATESTENABLE] ? (GLint)rs_[D3DRS_ALPHAFUNC] : D3DCMP_ALWAYS);
    glUniform1f(u_.alphaRef, (float)(rs_[D3DRS_ALPHAREF] & 0xff));
}

void Device::ApplySampler() {
    const DWORD* s = samp_[0];
    GLenum mag = s[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    bool minLinear = s[D3DSAMP_MINFILTER] != D3DTEXF_POINT && s[D3DSAMP_MINFILTER] != D3DTEXF_NONE;
    GLenum min;
    if (s[D3DSAMP_MIPFILTER] == D3DTEXF_NONE) min = minLinear ? GL_LINEAR : GL_NEAREST;
    else if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT) min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, mag);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, min);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, AddressMode(s[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, AddressMode(s[D3DSAMP_ADDRESSV]));
    float border[4];
    ColorToFloats(s[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(sampler_, GL_TEXTURE_BORDER_COLOR, border);
    glSamplerParameterf(sampler_, GL_TEXTURE_MIN_LOD, (float)s[D3DSAMP_MAXMIPLEVEL]);
    glSamplerParameterf(sampler_, GL_TEXTURE_LOD_BIAS, AsFloat(s[D3DSAMP_MIPMAPLODBIAS]));
}

void Device::ApplyFog() {
    int mode = 0;
    if (rs_[D3DRS_FOGENABLE]) mode = rs_[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs_[D3DRS_FOGTABLEMODE] : rs_[D3DRS_FOGVERTEXMODE];
    glUniform1i(u_.fogMode, mode);
    // Table fog reads the depth the rasteriser sees: w for a perspective
    // projection, the projected z for an orthographic one. Vertex fog uses
    // the view-space z.
    int source = 0;
    if (rs_[D3DRS_FOGTABLEMODE] != D3DFOG_NONE) {
        bool orthographic = proj_._14 == 0.0f && proj_._24 == 0.0f && proj_._34 == 0.0f && proj_._44 == 1.0f;
        source = orthographic ? 2 : 1;
    }
    glUniform1i(u_.fogSource, source);
    glUniform1f(u_.fogStart, AsFloat(rs_[D3DRS_FOGSTART]));
    glUniform1f(u_.fogEnd, AsFloat(rs_[D3DRS_FOGEND]));
    glUniform1f(u_.fogDensity, AsFloat(rs_[D3DRS_FOGDENSITY]));
    float c[4];
    ColorToFloats(rs_[D3DRS_FOGCOLOR], c);
    glUniform3f(u_.fogColor, c[0], c[1], c[2]);
}

void Device::ApplyState() {
    MakeCurrent();
    if (dirty_ & kDirtyFixed) ApplyFixedGl();
    if (dirty_ & kDirtyViewport) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(viewport_.X, viewport_.Y, viewport_.Width, viewport_.Height);
        glDepthRange(viewport_.MinZ, viewport_.MaxZ);
    }
    if (dirty_ & kDirtyTransform) ApplyTransforms();
    if (dirty_ & kDirtyLights) ApplyLights();
    if (dirty_ & kDirtyMaterial) ApplyMaterial();
    if (dirty_ & kDirtyStage) ApplyStage();
    if (dirty_ & kDirtySampler) ApplySampler();
    if (dirty_ & kDirtyFog) ApplyFog();
    if (dirty_ & kDirtyTexture) {
        Texture* t = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(textures_[0]));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t ? t->name() : white_);
    }
    dirty_ = 0;
}

void Device::BindVertexLayout(DWORD fvf, UINT stride, uintptr_t base) {
    auto at = [base](size_t offset) { return (const void*)(base + offset); };
    size_t offset = 12;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    if (fvf & D3DFVF_NORMAL) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offset));
        offset += 12;
    } else {
        glDisableVertexAttribArray(1);
    }
    if (fvf & D3DFVF_PSIZE) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        // D3DCOLOR in memory is B, G, R, A.
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offset));
        offset += 4;
    } else {
        glDisableVertexAttribArray(2);
    }
    if (fvf & D3DFVF_SPECULAR) offset += 4;
    if ((fvf & D3DFVF_TEXCOUNT_MASK) != 0) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offset));
    } else {
        glDisableVertexAttribArray(3);
    }
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                UINT vertexStride) {
    if (!context_ || !vertexData || primitiveCount == 0) return D3DERR_INVALIDCALL;
    if ((fvf_ & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) return D3DERR_INVALIDCALL;
    if (vertexStride < FvfStride(fvf_)) return D3DERR_INVALIDCALL;
    UINT count = VertexCount(type, primitiveCount);
    if (count == 0) return D3DERR_INVALIDCALL;
    ApplyState();
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)count * vertexStride, vertexData, GL_STREAM_DRAW);
    BindVertexLayout(fvf_, vertexStride, 0);
    glDrawArrays(PrimitiveMode(type), 0, count);
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT vertexStride) {
    if (!context_ || !vertexData || !indexData || primitiveCount == 0) return D3DERR_INVALIDCALL;
    if ((fvf_ & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) return D3DERR_INVALIDCALL;
    if (vertexStride < FvfStride(fvf_)) return D3DERR_INVALIDCALL;
    if (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    UINT count = VertexCount(type, primitiveCount);
    if (count == 0) return D3DERR_INVALIDCALL;
    UINT indexSize = indexFormat == D3DFMT_INDEX16 ? 2 : 4;
    // Indices outside the declared vertex range would read past the caller's data.
    for (UINT i = 0; i < count; ++i) {
        UINT idx = indexSize == 2 ? ((const uint16_t*)indexData)[i] : ((const uint32_t*)indexData)[i];
        if (idx < minVertexIndex || idx >= minVertexIndex + numVertices) return D3DERR_INVALIDCALL;
    }
    ApplyState();
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(minVertexIndex + numVertices) * vertexStride, vertexData,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)count * indexSize, indexData, GL_STREAM_DRAW);
    BindVertexLayout(fvf_, vertexStride, 0);
    glDrawElements(PrimitiveMode(type), count, indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    return D3D_OK;
}

void Device::DrawMesh(const MeshBuffers& buffers, DWORD fvf, UINT firstIndex, UINT indexCount) {
    // Drawing a mesh sets its vertex format on the device, as D3DX does.
    SetFVF(fvf);
    ApplyState();
    glBindVertexArray(buffers.vao);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, (const void*)(uintptr_t)(firstIndex * 4));
}

void Device::ForgetTexture(IDirect3DBaseTexture9* texture) {
    for (int s = 0; s < kStages; ++s)
        if (textures_[s] == texture) {
            textures_[s] = nullptr;
            if (s == 0) dirty_ |= kDirtyTexture | kDirtyStage;
        }
}

void Device::ReadBack(std::vector<uint32_t>* pixels) {
    MakeCurrent();
    std::vector<uint32_t> raw(width_ * height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, raw.data());
    // Stored top row first already.
    pixels->swap(raw);
}

// ---- mesh storage ----------------------------------------------------------

void MakeCurrent(IDirect3DDevice9* device) { AsDevice(device)->MakeCurrent(); }

bool MeshBuffersCreate(IDirect3DDevice9* device, DWORD fvf, const void* vertices, size_t vertexBytes,
                       const uint32_t* indices, size_t indexCount, MeshBuffers* out) {
    Device* d = AsDevice(device);
    if (!d->alive()) return false;
    d->MakeCurrent();
    UINT stride = FvfStride(fvf);
    glGenVertexArrays(1, &out->vao);
    glGenBuffers(1, &out->vbo);
    glGenBuffers(1, &out->ibo);
    glBindVertexArray(out->vao);
    glBindBuffer(GL_ARRAY_BUFFER, out->vbo);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)vertexBytes, vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indexCount * 4), indices, GL_STATIC_DRAW);
    size_t offset = 12;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    if (fvf & D3DFVF_NORMAL) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (const void*)offset);
        offset += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, (const void*)offset);
        offset += 4;
    }
    if (fvf & D3DFVF_TEXCOUNT_MASK) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (const void*)offset);
    }
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
}

void MeshBuffersDestroy(IDirect3DDevice9* device, MeshBuffers* buffers) {
    Device* d = AsDevice(device);
    if (d->alive()) {
        d->MakeCurrent();
        glDeleteVertexArrays(1, &buffers->vao);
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
