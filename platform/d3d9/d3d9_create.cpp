// The Direct3D object: display mode and device creation on the game's SDL
// window; and the switches for tests.
#include "com_refcount.h"
#include "d3d9_device.h"
#include "d3d9_testing.h"

#include <SDL2/SDL.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <chrono>
#include <thread>

#if __has_include("sdl_window.h")
#include "sdl_window.h"
// Defined only when sdl_window.h can be included; it turns on the HWND-to-SDL-window path in
// CreateDevice.
#define PF_HAVE_WIN32_SDL_WINDOW 1
#endif

namespace pfd3d {

namespace {

bool g_pacing = true;
// When set, pacing reads and advances this millisecond count instead of the steady clock, so waits
// cost no real time.
double* g_pacingClock = nullptr;
// Called with each device right after a successful creation.
void (*g_createdHook)(IDirect3DDevice9*) = nullptr;

// The destructor is private, so the object is destroyed through Release from PfRefCounted.
class Direct3D final : public PfRefCounted<IDirect3D9> {
public:
    // Each object holds its own reference on SDL's video subsystem and drops it in the destructor;
    // a failed init makes Create fail and sends the display mode to its fallback.
    Direct3D() { videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        if (!mode || adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
        SDL_DisplayMode m;
        // Without SDL video, or if the desktop mode query fails, a fixed 640x480 at 60 Hz is
        // reported as success.
        if (!videoReady_ || SDL_GetDesktopDisplayMode(0, &m) != 0) {
            *mode = D3DDISPLAYMODE{640, 480, 60, D3DFMT_X8R8G8B8};
            return D3D_OK;
        }
        *mode = D3DDISPLAYMODE{(UINT)m.w, (UINT)m.h, (UINT)(m.refresh_rate > 0 ? m.refresh_rate : 60),
                               D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
        if (!device) return D3DERR_INVALIDCALL;
        *device = nullptr;
        SDL_Window* window = nullptr;
#ifdef PF_HAVE_WIN32_SDL_WINDOW
        // hDeviceWindow takes precedence over the focus window, as in Direct3D.
        HWND hwnd = params && params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
        if (hwnd) window = Win32SdlWindow(hwnd);
        // A full-screen presentation covers the whole display, letterboxed.
        if (hwnd && params && !params->Windowed) Win32SetFullScreen(hwnd, true);
#else
        (void)focusWindow;
#endif
        return Create(adapter, deviceType, window, params, device);
    }

    // Every device type asks for the same GL 3.3 core context; a type that
    // does not exist here fails like an absent driver.
    HRESULT Create(UINT adapter, D3DDEVTYPE deviceType, SDL_Window* window, D3DPRESENT_PARAMETERS* params,
                   IDirect3DDevice9** device) {
        if (!device || !params) return D3DERR_INVALIDCALL;
        *device = nullptr;
        // A null window, including an HWND that Win32SdlWindow could not map, ends here.
        if (adapter != D3DADAPTER_DEFAULT || !window || !videoReady_) return D3DERR_INVALIDCALL;
        if (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF) return D3DERR_NOTAVAILABLE;
        // The window must have been created with SDL_WINDOW_OPENGL for a GL context to be made on
        // it.
        if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return D3DERR_INVALIDCALL;
        Device* d = new Device(this, window, *params);
        if (!d->Init()) {
            // Release drops the only reference, so a device that fails Init is freed here.
            d->Release();
            return D3DERR_NOTAVAILABLE;
        }
        // The caller's parameters come back completed, as Direct3D does.
        params->BackBufferWidth = d->width();
        params->BackBufferHeight = d->height();
        if (params->BackBufferFormat == D3DFMT_UNKNOWN) params->BackBufferFormat = D3DFMT_X8R8G8B8;
        if (params->BackBufferCount == 0) params->BackBufferCount = 1;
        *device = d;
        // The hook runs after the parameters are completed and the device has been handed to the
        // caller.
        if (g_createdHook) g_createdHook(d);
        return D3D_OK;
    }

private:
    PfLive<PF_OBJECT_DIRECT3D> live_;
    ~Direct3D() override {
        if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool videoReady_ = false;
};

}  // namespace

bool PacingEnabled() { return g_pacing; }

// Example: a fake clock holding 16.5 gives a time point 16.5 ms after the clock's epoch.
std::chrono::steady_clock::time_point PacingNow() {
    if (!g_pacingClock) return std::chrono::steady_clock::now();
    return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(*g_pacingClock)));
}

// With the fake clock, waiting just sets it to t, so time advances without sleeping.
void PacingWaitUntil(std::chrono::steady_clock::time_point t) {
    if (!g_pacingClock) {
        std::this_thread::sleep_until(t);
        return;
    }
    *g_pacingClock = std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// Read through WindowTargetAllowed and set by PfD3DAllowWindowTarget; it starts as true.
bool g_windowTarget = true;
bool WindowTargetAllowed() { return g_windowTarget; }

}  // namespace pfd3d

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new pfd3d::Direct3D();
}

void PfD3DSetPacing(bool enabled) { pfd3d::g_pacing = enabled; }

void PfD3DSetPacingClock(double* milliseconds) { pfd3d::g_pacingClock = milliseconds; }

void PfD3DSetCreatedHook(void (*hook)(IDirect3DDevice9* device)) { pfd3d::g_createdHook = hook; }

void PfD3DAllowWindowTarget(bool allowed) { pfd3d::g_windowTarget = allowed; }

HRESULT PfD3DCreateDeviceOnWindow(IDirect3D9* d3d, SDL_Window* window, D3DPRESENT_PARAMETERS* params,
                                  IDirect3DDevice9** device) {
    if (!d3d) return D3DERR_INVALIDCALL;
    // The cast assumes d3d came from Direct3DCreate9, since Direct3D is the only IDirect3D9 shown.
    return static_cast<pfd3d::Direct3D*>(d3d)->Create(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, params, device);
}

bool PfD3DReadBackBuffer(IDirect3DDevice9* device, std::vector<uint32_t>* pixels, UINT* width, UINT* height) {
    if (!device || !pixels) return false;
    pfd3d::Device* d = pfd3d::AsDevice(device);
    // A device that is no longer alive yields false, and width and height are left untouched.
    if (!d->alive()) return false;
    d->ReadBack(pixels);
    if (width) *width = d->width();
    if (height) *height = d->height();
    return true;
}

bool PfD3DSaveBackBufferPng(IDirect3DDevice9* device, const char* path) {
    std::vector<uint32_t> pixels;
    UINT w = 0, h = 0;
    if (!path || !PfD3DReadBackBuffer(device, &pixels, &w, &h)) return false;
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Each X8R8G8B8 word becomes R, G, B bytes and the top byte is dropped. Example:
        // 0xFF305090 gives 0x30, 0x50, 0x90.
        rgb[i * 3 + 0] = (pixels[i] >> 16) & 0xff;
        rgb[i * 3 + 1] = (pixels[i] >> 8) & 0xff;
        rgb[i * 3 + 2] = pixels[i] & 0xff;
    }
    // The row stride is w * 3 because the rows are tightly packed 3-byte pixels.
    return stbi_write_png(path, (int)w, (int)h, 3, rgb.data(), (int)w * 3) != 0;
}
