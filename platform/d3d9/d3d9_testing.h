// Switches for tests and tools: presentation pacing, device creation on a
// plain SDL window, and read-back of the back buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d9.h"

struct SDL_Window;

// Present normally waits for the next refresh tick when the swap does not;
// tests turn that off. Takes effect on the next Present.
void PfD3DSetPacing(bool enabled);
// Pacing reads this clock (milliseconds) instead of the real one, and a wait
// moves it on to the tick instead of sleeping; null for the real clock.
void PfD3DSetPacingClock(double* milliseconds);

// Called with every device just created, before CreateDevice returns (to
// give its states other values than the defaults); null for none.
void PfD3DSetCreatedHook(void (*hook)(IDirect3DDevice9* device));

// A device draws straight into its window when the window shows the back
// buffer 1:1, and offscreen otherwise; tests turn the first off to check the
// offscreen way on the same window. Takes effect on devices created after.
void PfD3DAllowWindowTarget(bool allowed);

// Creates the device on an SDL window made with SDL_WINDOW_OPENGL, exactly
// as CreateDevice does on the game's window.
HRESULT PfD3DCreateDeviceOnWindow(IDirect3D9* d3d, SDL_Window* window, D3DPRESENT_PARAMETERS* params,
                                  IDirect3DDevice9** device);

// The back buffer as it stands (drawn but not necessarily presented):
// width x height D3DCOLOR values (A8R8G8B8), top row first.
bool PfD3DReadBackBuffer(IDirect3DDevice9* device, std::vector<uint32_t>* pixels, UINT* width, UINT* height);

// The same, written as an RGB PNG file.
bool PfD3DSaveBackBufferPng(IDirect3DDevice9* device, const char* path);

// One draw or clear as the device is about to carry it out, for tools that
// record a frame. The device's states are read with its Get methods.
struct PfD3DDrawCall {
    enum Kind { CLEAR, ARRAYS, INDEXED, MESH } kind;
    D3DPRIMITIVETYPE type;
    DWORD fvf;
    UINT stride;
    UINT vertexCount;        // ARRAYS: the vertices drawn; INDEXED: those from 0 the indices reach
    const void* vertices;    // ARRAYS, INDEXED
    const void* indices;     // INDEXED
    UINT indexSize;          // INDEXED: 2 or 4; MESH: 4
    UINT indexCount;         // INDEXED, MESH
    UINT firstIndex;         // MESH
    unsigned vertexBuffer;   // MESH: the GL buffers holding the mesh, in the device's context
    unsigned indexBuffer;
    DWORD clearFlags;        // CLEAR
    D3DCOLOR clearColor;
    float clearZ;
};

// Called with every draw that passed its checks and every clear, before any
// state is sent; null for none.
void PfD3DSetDrawHook(void (*hook)(IDirect3DDevice9* device, const PfD3DDrawCall& call));
