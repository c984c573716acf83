// The sound sets: each screen's fixed array of buffers with its load,
// release and volume functions. Null entries stand for absent sounds and are
// skipped everywhere.
#pragma once

#include <windows.h>
#include <dsound.h>

constexpr int GAME_SOUND_MAX = 20;
constexpr int GAME_SOUND3D_MAX = 3;  // the 3D spray buffers 17, 18, 19
constexpr int GAME_SOUND_SPRAY3D = 17;
constexpr int ENEMY_SOUND_GROUPS = 3;
constexpr int ENEMY_SOUND_BUFFERS = 10;
constexpr int ENEMY_SOUND_MOVE = 0;
constexpr int ENEMY_SOUND_FLY = 1;
constexpr int ENEMY_SOUND_DEAD = 2;
constexpr int GAMEOVER_SOUND_MAX = 3;
constexpr int RESULT_SOUND_MAX = 4;
constexpr int PAUSE_SOUND_MAX = 3;

constexpr short STAGE_NONE = -1;  // no stage chosen
extern short g_Stage;  // the stage being played, 1 to 3
extern IDirectSoundBuffer8* g_GameSound[GAME_SOUND_MAX];
extern IDirectSound3DBuffer8* g_GameSound3D[GAME_SOUND3D_MAX];
extern IDirectSoundBuffer8* g_EnemySound[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS];
extern IDirectSound3DBuffer8* g_EnemySound3D[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS];

void GameSoundLoad(IDirectSoundBuffer8* sounds[GAME_SOUND_MAX],
                   IDirectSound3DBuffer8* spray3D[GAME_SOUND3D_MAX],
                   IDirectSoundBuffer8* enemy[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS],
                   IDirectSound3DBuffer8* enemy3D[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS]);
void GameSoundRelease(IDirectSoundBuffer8* sounds[GAME_SOUND_MAX],
                      IDirectSound3DBuffer8* spray3D[GAME_SOUND3D_MAX],
                      IDirectSoundBuffer8* enemy[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS],
                      IDirectSound3DBuffer8* enemy3D[ENEMY_SOUND_GROUPS][ENEMY_SOUND_BUFFERS]);
// The spray array is not used: the rolloff of every 3D sound is the listener's.
void GameSoundSetVolume(IDirectSoundBuffer8* sounds[GAME_SOUND_MAX],
                        IDirectSound3DBuffer8* spray3D[GAME_SOUND3D_MAX]);

void GameOverSoundLoad(IDirectSoundBuffer8* sounds[GAMEOVER_SOUND_MAX]);
void GameOverSoundRelease(IDirectSoundBuffer8* sounds[GAMEOVER_SOUND_MAX]);
void GameOverSoundSetVolume(IDirectSoundBuffer8* sounds[GAMEOVER_SOUND_MAX]);
void ResultSoundLoad(IDirectSoundBuffer8* sounds[RESULT_SOUND_MAX]);
void ResultSoundRelease(IDirectSoundBuffer8* sounds[RESULT_SOUND_MAX]);
void ResultSoundSetVolume(IDirectSoundBuffer8* sounds[RESULT_SOUND_MAX]);
void PauseSoundLoad(IDirectSoundBuffer8* sounds[PAUSE_SOUND_MAX]);
void PauseSoundRelease(IDirectSoundBuffer8* sounds[PAUSE_SOUND_MAX]);
void PauseSoundSetVolume(IDirectSoundBuffer8* sounds[PAUSE_SOUND_MAX]);
