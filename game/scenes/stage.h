// The three stages: load, release, update, draw and clear test of each, and
// the stage-2 target.
#pragma once

#include <windows.h>
#include <d3dx9.h>
#include <dsound.h>

#include "mesh.h"

constexpr float STAGE_RANGE = 400;
constexpr unsigned short STAGE1_OBJECT_COUNT = 25;
constexpr unsigned short STAGE2_OBJECT_COUNT = 49;
constexpr unsigned short STAGE3_OBJECT_COUNT = 71;

constexpr float TARGET_REACH = 15;
constexpr short TARGET_CARRIED = 31;

// The stage-2 book the player fetches.
struct TARGET_DATA {
    bool present;
    short state;  // 0 lying, 1..30 flying in, TARGET_CARRIED carried
    bool aimed;
    OBJECT_DATA object;
};

extern TARGET_DATA g_Target;
extern OBJECT_DATA g_Stage1Object[STAGE1_OBJECT_COUNT];
extern OBJECT_DATA g_Stage2Object[STAGE2_OBJECT_COUNT];
extern OBJECT_DATA g_Stage3Object[STAGE3_OBJECT_COUNT];

bool Stage1Load(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3]);
void Stage1Release();
short Stage1Update(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3],
                   IDirectSoundBuffer8* enemySounds[3][10], IDirectSound3DBuffer8* enemy3D[3][10]);
void Stage1Draw();
bool Stage1IsClear();

bool Stage2Load(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3]);
void Stage2Release();
short Stage2Update(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3],
                   IDirectSoundBuffer8* enemySounds[3][10], IDirectSound3DBuffer8* enemy3D[3][10], short* bgmIndex);
void Stage2Draw();
bool Stage2IsClear();

bool Stage3Load(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3]);
void Stage3Release();
short Stage3Update(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3],
                   IDirectSoundBuffer8* enemySounds[3][10], IDirectSound3DBuffer8* enemy3D[3][10], short* bgmIndex);
void Stage3Draw(unsigned int timeMs);
bool Stage3IsClear(short kills);
