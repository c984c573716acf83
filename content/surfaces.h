// Procedural surface pictures for the meshes (power-of-two sizes, tiling).
#pragma once
#include "image.h"

Image TexPlanks(Rgba base, int planks, uint32_t seed, int size = 256);
Image TexConcrete(Rgba base, uint32_t seed, int size = 256);
Image TexTiles(Rgba tile, Rgba grout, int count, uint32_t seed, int size = 256);
Image TexWallpaper(Rgba base, Rgba stripe, uint32_t seed, int size = 256);
Image TexCarpet(Rgba base, Rgba border, uint32_t seed, int size = 256);
Image TexCrate(uint32_t seed, int size = 256);
Image TexCardboard(uint32_t seed, int size = 256);
Image TexBooks(uint32_t seed, int size = 256);
Image TexSky(Rgba top, Rgba horizon, bool clouds, uint32_t seed, int w = 512, int h = 256);
Image TexWindows(Rgba wall, uint32_t seed, int size = 256);
Image TexDoor(Rgba paint, int size = 256);
Image TexBricks(Rgba brick, Rgba mortar, uint32_t seed, int size = 256);
Image TexSteps(Rgba base, int steps, uint32_t seed, int size = 256);
Image TexPanels(Rgba base, uint32_t seed, int size = 256);
// Surface of an insect part: glossy base colour with darker segments and speckles.
Image TexShell(Rgba base, Rgba dark, int bands, uint32_t seed, int size = 128);
