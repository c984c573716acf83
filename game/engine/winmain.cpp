// The game's entry: the full-screen question, window, Direct3D device with
// its fixed states, DirectSound, timer and random seed, then the message loop
// that runs one scene step per idle turn, and the shutdown in a fixed order.
#include "app.h"

#include <mmsystem.h>

#include <cstdio>

#include "scene.h"

LPDIRECT3D9 g_pD3D = NULL;
LPDIRECT3DDEVICE9 g_pd3dDevice = NULL;
// Filled in WinMain just before CreateDevice.
D3DPRESENT_PARAMETERS g_d3dpp;
LPDIRECTSOUND8 g_pDS = NULL;
LPDIRECTSOUNDBUFFER g_pDSPrimary = NULL;
LPDIRECTSOUND3DLISTENER8 g_pDSListener = NULL;
// Given its size early and its position only at the end of setup. After that, WndProc updates it
// on window moves.
WINDOW_DATA g_Window;
// WndProc compares it with the client area to decide whether to hide the cursor.
POINT g_CursorPos;

namespace {

const char* const kClassName = "Generic Game SDK Window";
const char* const kCaption = "Skitterbane [Ver 1.02a]";

// Nulls the pointer after Release, so a second call on the same pointer does nothing.
template <typename T>
void SafeRelease(T*& p) {
    if (p) {
        p->Release();
        p = NULL;
    }
}

// The final alpha is the texture alpha times the vertex diffuse alpha, blended over the scene with
// source alpha and its inverse. Counter-clockwise faces are culled, and all three texture filters
// are linear.
void SetFixedStates() {
    g_pd3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_pd3dDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    g_pd3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_pd3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_pd3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    g_pd3dDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    g_pd3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    g_pd3dDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    g_pd3dDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    g_pd3dDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}

// With no audio device there is no DirectSound object: the game runs silent.
void CreateSound(HWND hwnd) {
    DirectSoundCreate8(NULL, &g_pDS, NULL);
    if (!g_pDS) return;
    // Priority level is required before the primary buffer's format can be changed.
    g_pDS->SetCooperativeLevel(hwnd, DSSCL_PRIORITY);

    DSBUFFERDESC desc;
    ZeroMemory(&desc, sizeof desc);
    desc.dwSize = DSBUFFERDESC_SIZE32;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    // A primary buffer is described with zero bytes and no format. Its format is set afterwards
    // through SetFormat.
    desc.dwBufferBytes = 0;
    desc.lpwfxFormat = NULL;
    g_pDS->CreateSoundBuffer(&desc, &g_pDSPrimary, NULL);
    // Without a primary buffer, g_pDS still exists but the output format stays at the device
    // default.
    if (!g_pDSPrimary) return;

    WAVEFORMATEX format;
    ZeroMemory(&format, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    // The block is 2 channels × 16 bits / 8 = 4 bytes, and 44100 × 4 = 176400 bytes per second.
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 176400;
    format.cbSize = 0;
    g_pDSPrimary->SetFormat(&format);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    const int answer = MessageBoxA(NULL, "フルスクリーンモードで起動しますか？", "確認",
                                   MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST);
    // Cancel ends the program before any window or device exists.
    if (answer == IDCANCEL) return 0;
    const bool fullScreen = answer == IDYES;

    WINDOW_DATA wr;
    ZeroMemory(&wr, sizeof wr);
    if (!fullScreen) {
        // Centres a 640×480 window. On a 1920×1080 screen this gives x 640 and y 300. Full screen
        // keeps 0,0.
        wr.x = (short)(GetSystemMetrics(SM_CXSCREEN) / 2 - 320);
        wr.y = (short)(GetSystemMetrics(SM_CYSCREEN) / 2 - 240);
    }
    wr.width = 640;
    wr.height = 480;
    wr.fullScreen = fullScreen ? 1 : 0;
    g_Window.width = wr.width;
    g_Window.height = wr.height;

    WNDCLASSEXA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(101));
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = kClassName;
    RegisterClassExA(&wc);

    // The window is created 640×480 including its frame. In windowed mode it is resized below so
    // that its client area is 640×480.
    HWND hwnd = CreateWindowExA(0, kClassName, kCaption, WS_OVERLAPPEDWINDOW, wr.x, wr.y, 640, 480, NULL, NULL,
                                instance, NULL);
    if (!hwnd) return 0;

    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    SetFocus(hwnd);

    if (fullScreen) {
        ShowCursor(FALSE);
    } else {
        RECT rc = {wr.x, wr.y, wr.x + 640, wr.y + 480};
        AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos(hwnd, NULL, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    }

    g_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!g_pD3D) {
        MessageBoxA(NULL, "Direct3D の作成に失敗しました。", "ERROR", MB_ICONERROR);
        return 0;
    }

    ZeroMemory(&g_d3dpp, sizeof g_d3dpp);
    g_d3dpp.BackBufferWidth = 640;
    g_d3dpp.BackBufferHeight = 480;
    if (fullScreen) {
        // Full screen uses a fixed 32-bit format. Windowed mode must match the desktop's current
        // format.
        g_d3dpp.BackBufferFormat = D3DFMT_X8R8G8B8;
    } else {
        D3DDISPLAYMODE mode;
        ZeroMemory(&mode, sizeof mode);
        g_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
        g_d3dpp.BackBufferFormat = mode.Format;
    }
    // Direct3D 9 treats a count of 0 as one back buffer.
    g_d3dpp.BackBufferCount = 0;
    g_d3dpp.MultiSampleType = D3DMULTISAMPLE_NONE;
    g_d3dpp.SwapEffect = D3DSWAPEFFECT_FLIP;
    // With no device window given, Direct3D uses the focus window passed to CreateDevice.
    g_d3dpp.hDeviceWindow = NULL;
    g_d3dpp.Windowed = fullScreen ? FALSE : TRUE;
    g_d3dpp.EnableAutoDepthStencil = TRUE;
    g_d3dpp.AutoDepthStencilFormat = D3DFMT_D16;
    g_d3dpp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    g_d3dpp.FullScreen_RefreshRateInHz = 0;
    g_d3dpp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    // Tries hardware vertex processing, then software vertex processing, then the reference
    // rasterizer. The && operators stop at the first creation that succeeds.
    if (FAILED(g_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    &g_d3dpp, &g_pd3dDevice)) &&
        FAILED(g_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &g_d3dpp, &g_pd3dDevice)) &&
        FAILED(g_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &g_d3dpp, &g_pd3dDevice))) {
        MessageBoxA(NULL, "DirectX9が初期化できません。\n未対応のパソコンと思われます。", "ERROR", MB_ICONERROR);
        SafeRelease(g_pD3D);
        return 0;
    }

    SetFixedStates();
    CreateSound(hwnd);

    LPDIRECT3DSURFACE9 lpBackbuffer = NULL;
    // GetBackBuffer adds a reference, which is held until shutdown and released first there.
    g_pd3dDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &lpBackbuffer);
    g_pd3dDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);

    // Sets a 1 ms timer resolution for timeGetTime. It is paired with timeEndPeriod after the
    // loop.
    timeBeginPeriod(1);
    srand(timeGetTime());

    // Window-position messages during setup may have changed g_Window already. This copy replaces
    // them with the planned rectangle and the fullScreen flag.
    g_Window = wr;

    // Zeroed so that an end by scene, with no message ever taken, exits with 0.
    MSG msg;
    ZeroMemory(&msg, sizeof msg);
    bool endedByQuit = false;
    for (;;) {
        // Peeks without removing, so that GetMessageA both takes the message and reports WM_QUIT
        // by returning 0.
        if (PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, NULL, 0, 0)) {
                endedByQuit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (SceneFrame(false) == 0) {
            break;
        }
    }

    // The final SceneFrame(true) runs only when the loop ended on WM_QUIT.
    if (endedByQuit) SceneFrame(true);
    timeEndPeriod(1);

    // Releases in dependency order: the back-buffer reference and sound objects first, then the
    // device, then the Direct3D object.
    SafeRelease(lpBackbuffer);
    SafeRelease(g_pDSListener);
    SafeRelease(g_pDSPrimary);
    SafeRelease(g_pDS);
    SafeRelease(g_pd3dDevice);
    SafeRelease(g_pD3D);

    // WM_QUIT's wParam carries the code given to PostQuitMessage, which is 0 here.
    return endedByQuit ? (int)msg.wParam : 0;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;

    case WM_SETCURSOR:
        // Hides the cursor only while g_CursorPos is strictly inside the client rectangle,
        // computed as the window position plus the frame offsets. Returning 0 skips DefWindowProc,
        // so the default cursor is not restored.
        if (g_Window.x + WINDOW_FRAME_X < g_CursorPos.x &&
            g_CursorPos.x < g_Window.x + g_Window.width + WINDOW_FRAME_X &&
            g_Window.y + WINDOW_FRAME_Y < g_CursorPos.y &&
            g_CursorPos.y < g_Window.y + g_Window.height + WINDOW_FRAME_Y) {
            SetCursor(NULL);
        } else {
            SetCursor(LoadCursor(NULL, IDC_ARROW));
        }
        return 0;

    case WM_WINDOWPOSCHANGING:
        // Only windowed mode tracks moves. A message with zero width or height leaves the stored
        // rectangle as it was.
        if (g_Window.fullScreen == 0) {
            const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (pos->cx != 0 && pos->cy != 0) {
                g_Window.x = (short)pos->x;
                g_Window.y = (short)pos->y;
                // The width is cx minus 2 × WINDOW_FRAME_X. The height is cy minus WINDOW_FRAME_Y
                // and WINDOW_FRAME_X.
                g_Window.width = (short)(pos->cx - WINDOW_FRAME_X * 2);
                g_Window.height = (short)(pos->cy - (WINDOW_FRAME_Y + WINDOW_FRAME_X));
            }
            char trace[128];
            std::snprintf(trace, sizeof trace, "ウィンドウ位置設定(%d,%d,%d,%d)\n", g_Window.x, g_Window.y,
                          g_Window.width, g_Window.height);
            OutputDebugStringA(trace);
        }
        // Breaks instead of returning, so DefWindowProc still handles the move.
        break;

    case WM_KEYDOWN:
        // Delete asks for confirmation, and Yes posts WM_QUIT. Every key-down returns 0 without
        // reaching DefWindowProc.
        if (wParam == VK_DELETE &&
            MessageBoxA(NULL, "本当に終了しますか？", "確認", MB_YESNO | MB_ICONQUESTION) == IDYES) {
            PostQuitMessage(0);
        }
        return 0;

    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
