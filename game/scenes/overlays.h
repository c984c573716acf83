// The screens drawn over a stopped or running game: game over, pause, result.
#pragma once

#include <windows.h>
#include <d3dx9.h>
#include <dsound.h>

#include "soundset.h"
#include "sprite.h"

// Each screen is set up by its Init. Each frame, its Frame takes the game state and returns the
// next one, and its Draw renders that state over the veil at overlayAlpha. Release frees the
// sprite, the textures and the sounds.
void GameOverInit();
void GameOverRelease();
short GameOverFrame(short state);
void GameOverDraw(short state, short overlayAlpha);
void GameOverSetVolume();

void PauseInit();
void PauseRelease();
// Puts the pause's left-button and pause-key tracking back in the hold state.
void PauseKeyTriggerReset();
short PauseFrame(short state);
void PauseDraw(short state, short overlayAlpha);
void PauseSetVolume();

void ResultInit();
void ResultRelease();
short ResultFrame(short state, unsigned int timeMs, short kills);
void ResultDraw(short state, short overlayAlpha, unsigned int timeMs, short kills);
void ResultSetVolume();

// Each screen's sprite, textures, sounds, cells and menu state.
constexpr int GAMEOVER_TEX_MAX = 3;
// Two menu items: retry and back to the title.
constexpr short GAMEOVER_ITEM_MAX = 2;
constexpr short GAMEOVER_CELL_MAX = 2;
extern ID3DXSprite* g_GameOverSprite;
extern IDirect3DTexture9* g_GameOverTex[GAMEOVER_TEX_MAX];
extern IDirectSoundBuffer8* g_GameOverSound[GAMEOVER_SOUND_MAX];
extern SPRITE_DATA g_GameOverItem[GAMEOVER_ITEM_MAX];
extern SPRITE_DATA g_GameOverCell[GAMEOVER_CELL_MAX];
extern bool g_GameOverDecide;
extern short g_GameOverHover;  // -1 none
extern short g_GameOverBlink;
extern short g_GameOverBlinkStep;

constexpr int PAUSE_TEX_MAX = 4;
// Items 0..4 are the menu and quit entries, and 5..15 are the options page's controls. The cells
// hold the cursor, panels, highlights, knobs and stage text.
constexpr short PAUSE_ITEM_MAX = 16;
constexpr short PAUSE_CELL_MAX = 27;
extern ID3DXSprite* g_PauseSprite;
extern IDirect3DTexture9* g_PauseTex[PAUSE_TEX_MAX];
extern IDirectSoundBuffer8* g_PauseSound[PAUSE_SOUND_MAX];
// Indexed by virtual-key code.
extern int g_PauseKeyTrigger[256];
extern bool g_PauseClick;
extern short g_PauseHover;  // -1 none; an item on the menu and quit pages, a highlight cell on the options page
extern short g_PauseBlink;
extern short g_PauseBlinkStep;
extern SPRITE_DATA g_PauseItem[PAUSE_ITEM_MAX];
extern SPRITE_DATA g_PauseCell[PAUSE_CELL_MAX];

constexpr int RESULT_TEX_MAX = 4;
constexpr short RESULT_CELL_MAX = 9;
extern ID3DXSprite* g_ResultSprite;
extern IDirect3DTexture9* g_ResultTex[RESULT_TEX_MAX];
extern IDirectSoundBuffer8* g_ResultSound[RESULT_SOUND_MAX];
extern int g_ResultKeyTrigger[256];
extern bool g_ResultClick;
extern short g_ResultCount;
extern bool g_ResultNewRecord;
extern short g_ResultBlink;
extern short g_ResultBlinkStep;
extern SPRITE_DATA g_ResultCell[RESULT_CELL_MAX];
