// The SDL window behind a Win32 window handle, for the device layers.
#pragma once

#include <SDL.h>

#include "win32_types.h"

// The SDL window (created with SDL_WINDOW_OPENGL, hidden until ShowWindow) of a
// window made by CreateWindowExA, or null for a handle that is not one. The SDL
// window lives until the process ends, also after DestroyWindow (which only
// hides it), so a GL context on it survives the window being closed.
SDL_Window* Win32SdlWindow(HWND hwnd);

// Where the 640x480 picture goes in a drawable of the given size: scaled as
// large as fits with its aspect kept, centred (letterboxed). Present and the
// full-screen mouse mapping both use it, so a click lands where it is seen.
SDL_Rect Win32PictureRect(int drawableWidth, int drawableHeight);

// The virtual-key code of an SDL scancode (physical key), 0 for none.
int Win32VirtualKeyFromScancode(SDL_Scancode scancode);
// The SDL scancode of a virtual-key code, SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode Win32ScancodeFromVirtualKey(int vk);

// Makes the window cover the whole display (SDL desktop full screen) or go
// back to its frame; the device does this for a full-screen presentation.
// From then on the window and the cursor are reported in a 640x480 screen.
void Win32SetFullScreen(HWND hwnd, bool fullScreen);
