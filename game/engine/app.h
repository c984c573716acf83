// The application shell: window record, device and sound globals, WinMain's
// window procedure.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <dsound.h>

// Window position (outer top-left corner), client size and the full-screen flag.
struct WINDOW_DATA {
    short x;
    short y;
    short width;
    short height;
    short fullScreen;
};

// The client area is taken to start this far right of and below the window's
// corner; the outer window is 2 * X wider and Y + X taller than the client.
constexpr short WINDOW_FRAME_X = 8;
constexpr short WINDOW_FRAME_Y = 29;

extern LPDIRECT3D9 g_pD3D;
extern LPDIRECT3DDEVICE9 g_pd3dDevice;
extern D3DPRESENT_PARAMETERS g_d3dpp;  // kept for the device reset after a failed Present
extern LPDIRECTSOUND8 g_pDS;           // null when there is no audio device
extern LPDIRECTSOUNDBUFFER g_pDSPrimary;
extern LPDIRECTSOUND3DLISTENER8 g_pDSListener;
extern WINDOW_DATA g_Window;
extern POINT g_CursorPos;  // screen coordinates, stored by the screens each frame

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
