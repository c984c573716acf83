// The overlay screens until they exist: the game-over and result screens keep
// their state (only the veil shows), the pause resumes at once.
#include "game.h"
#include "overlays.h"

void GameOverInit() {}
void GameOverRelease() {}
short GameOverFrame(short) { return GAME_STATE_GAMEOVER; }
void GameOverDraw(short, short) {}
void GameOverSetVolume() {}

void PauseInit() {}
void PauseRelease() {}
void PauseKeyTriggerReset() {}
short PauseFrame(short) { return GAME_STATE_PLAY; }
void PauseDraw(short, short) {}
void PauseSetVolume() {}

void ResultInit() {}
void ResultRelease() {}
short ResultFrame(short, unsigned int, short) { return GAME_STATE_RESULT; }
void ResultDraw(short, short, unsigned int, short) {}
void ResultSetVolume() {}
