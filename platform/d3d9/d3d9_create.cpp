// Direct3D object entry point; the device itself follows.
#include "d3d9.h"

IDirect3D9* WINAPI Direct3DCreate9(UINT) { return nullptr; }
