// Small pieces the game-over, pause and result screens share: their sprite,
// the cursor point in the 640 x 480 screen, the veil under their menus, the
// pulsing highlight and the way they start and stop their sounds. An absent (null) sound is skipped.
#pragma once

#include <windows.h>
#include <d3dx9.h>
#include <dsound.h>

#include "sprite.h"

// An opaque sprite cell centred at (x, y), and the centre of a cell (the
// point its position stands for).
SPRITE_DATA OverlayCell(float x, float y, float left, float top, float width, float height, short tex);
D3DXVECTOR3 OverlayCentre(const SPRITE_DATA& s);

// Reads the Windows cursor into g_CursorPos and maps it onto the 640 x 480
// screen through g_Window.
D3DXVECTOR3 OverlayCursorPoint();
// Whether the cursor point lies on the upright rectangle centred at center.
bool OverlayHit(D3DXVECTOR3 center, float width, float height, D3DXVECTOR3 cursor);
// A 640 x 480 quad of the 1 x 1 texture at the origin in the given colour;
// alpha keeps its low 8 bits. The sprite must be begun.
void OverlayVeilDraw(ID3DXSprite* sprite, IDirect3DTexture9* texture, short alpha, int red, int green, int blue);

bool OverlaySoundPlaying(IDirectSoundBuffer8* sound);
void OverlaySoundRestart(IDirectSoundBuffer8* sound);  // rewound, played once
void OverlaySoundStop(IDirectSoundBuffer8* sound);     // only when playing
// Rewound only when it has stopped, then played (looping or once).
void OverlayMusicStart(IDirectSoundBuffer8* sound, bool loop);
void OverlayTextureRelease(IDirect3DTexture9** texture);

// A screen's sprite, created and given its device-reset call (it stays null
// when the device has none), and released with the screen's textures.
void OverlaySpriteCreate(ID3DXSprite** sprite);
void OverlayRelease(ID3DXSprite** sprite, IDirect3DTexture9** textures, int count);

// The pulsing alpha of a highlight or prompt: blink += step; above 255 it
// stops at 255, below 0 at 0, and the step turns round.
void OverlayBlink(short* blink, short* step);
