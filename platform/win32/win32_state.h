// State shared by the Win32 layer's own sources (not for game code).
#pragma once

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "win32_api.h"

struct Win32Window {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    HCURSOR classCursor = nullptr;
    int iconId = 0;  // resource icon shown on the window, 0 for none
    // Outer rectangle in the fixed frame convention: the client area starts
    // at (x + 8, y + 29) and the outer size is the client size + (16, 37).
    int x = 0, y = 0, cx = 0, cy = 0;
    bool visible = false;
    bool destroyed = false;
};

constexpr int kWin32FrameX = 8;
constexpr int kWin32FrameY = 29;
constexpr int kWin32VirtualWidth = 640;
constexpr int kWin32VirtualHeight = 480;

// Brings up SDL's video and event subsystems once; false when no video.
bool Win32EnsureVideo();
Win32Window* Win32FindWindow(HWND hwnd);
// The live (not destroyed) window, or null; the game has one.
Win32Window* Win32MainWindow();
bool Win32IsFullScreen(const Win32Window* w);
// Re-reads the SDL window's place and size into the record's outer rectangle.
void Win32SyncRect(Win32Window* w);
LRESULT Win32CallProc(Win32Window* w, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_WINDOWPOSCHANGING with the given place and size; the WINDOWPOS as
// the procedure left it.
WINDOWPOS Win32SendPosChanging(Win32Window* w, int x, int y, int cx, int cy, UINT flags);

// Input (win32_input.cpp): SDL events to key state, cursor and messages.
void Win32HandleEvent(const SDL_Event& e);
void Win32ResetInput();
void Win32ApplyCursorVisibility();

// Messages (win32_message.cpp).
void Win32PostMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void Win32PumpEvents();
void Win32ResetMessages();
// A quit asked by a signal or the session's end, seen by the layer or still
// waiting in SDL's queue.
void Win32NoteQuitAsked();
bool Win32QuitAsked();

// Test controls needing the layer's state (win32_testing.cpp).
bool Win32TestScriptedBox(const char* text, const char* caption, UINT type, int* answer);
void Win32TestNoteBox(const char* text, const char* caption, UINT type, int answer);
void Win32TestNoteTrace(const char* text);
// A flush to the disk or a rename made (win32_file.cpp), for the disk log.
void Win32RecordDiskWrite(const std::string& entry);
void Win32TestIdleTurn();
void Win32TestIdleReached();
bool Win32TestScreenSize(int* w, int* h);
void Win32DestroyAllWindows();
