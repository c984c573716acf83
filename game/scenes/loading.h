// The loading screens' module state: the sprite, textures and cells, the
// frame counter, the next load step and the tint of a game load.
#pragma once

#include <d3dx9.h>

#include "sprite.h"

extern ID3DXSprite* g_LoadingSprite;
extern IDirect3DTexture9* g_LoadingTex[3];
extern SPRITE_DATA g_LoadingCell[5];  // cursor, splash text, upper text, strip, lower text
extern short g_LoadingCount;           // +5 per frame
extern short g_LoadStep;               // the next game load step, 0 .. 9
extern COLOR_DATA g_LoadingTint;
extern bool g_TitleReady;
extern int g_LoadingKey;
extern bool g_LoadingClick;

short LoadingUpdate(short scene);
void LoadingDraw(short scene);
