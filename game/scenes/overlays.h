// The screens drawn over a stopped or running game: game over, pause, result.
#pragma once

void GameOverInit();
void GameOverRelease();
short GameOverFrame(short state);
void GameOverDraw(short state, short overlayAlpha);
void GameOverSetVolume();

void PauseInit();
void PauseRelease();
void PauseKeyTriggerReset();
short PauseFrame(short state);
void PauseDraw(short state, short overlayAlpha);
void PauseSetVolume();

void ResultInit();
void ResultRelease();
short ResultFrame(short state, unsigned int timeMs, short kills);
void ResultDraw(short state, short overlayAlpha, unsigned int timeMs, short kills);
void ResultSetVolume();
