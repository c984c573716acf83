// The game scene: its sub-states, the run's counters, the fades and veils.
#pragma once

#include <windows.h>
#include <d3dx9.h>

// Sub-states passed to and returned by the overlay frames. The negative values leave the run, to
// the title or to a retry. GAME_STATE_TO_GAMEOVER and GAME_STATE_TO_PAUSE last one frame, in which
// the overlay starts its music and moves to its menu state.
constexpr short GAME_STATE_TO_TITLE = -2;
constexpr short GAME_STATE_RETRY = -1;
constexpr short GAME_STATE_NONE = 0;
constexpr short GAME_STATE_PLAY = 1;
constexpr short GAME_STATE_GAMEOVER = 2;
constexpr short GAME_STATE_RESULT = 3;
constexpr short GAME_STATE_PAUSE = 4;
constexpr short GAME_STATE_PAUSE_OPTION = 5;
constexpr short GAME_STATE_PAUSE_QUIT = 6;
constexpr short GAME_STATE_TO_GAMEOVER = 7;
constexpr short GAME_STATE_TO_RESULT = 8;
constexpr short GAME_STATE_TO_PAUSE = 9;

constexpr unsigned int PLAY_TIME_MAX = 3599999;

extern short g_GameState;
extern short g_Kill;
extern unsigned int g_PlayTime;
extern unsigned int g_LastTime;
// The black fade, shared with the title.
extern bool g_FadeFlg;
extern short g_FadeAlpha;
extern short g_FadeStep;
extern short g_OverlayAlpha;
extern short g_OverlayStep;
extern short g_BgmIndex;
extern bool g_SoundPaused[20];
extern float g_RollAngle;
extern float g_RollSpeed;

// GameLoad runs one load step per call. The loading screen calls it with steps 0 to 8 in order and
// quits the program when it returns false.
bool GameLoad(short step);
short GameUpdate(short state);
void GameDraw(short state, unsigned int timeMs);
void GameSetVolume();
short GameUpdateOld(short state);
void GameDrawOld(unsigned int timeMs);
