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
extern MESH_DATA g_Stage1Mesh[5];
extern MESH_DATA g_Stage1SkyMesh;
extern MESH_DATA g_Stage1LightMesh;
extern MESH_DATA g_Stage1BigBoxFrameMesh;
extern D3DXVECTOR3 g_Stage1LightPos[4];
extern OBJECT_DATA g_Stage1Object[STAGE1_OBJECT_COUNT];
extern OBJECT_DATA g_Stage2Object[STAGE2_OBJECT_COUNT];
extern OBJECT_DATA g_Stage3Object[STAGE3_OBJECT_COUNT];
constexpr short STAGE2_MESH_COUNT = 11;
constexpr short STAGE3_MESH_COUNT = 18;
extern MESH_DATA g_Stage2Mesh[STAGE2_MESH_COUNT];
extern MESH_DATA g_Stage3Mesh[STAGE3_MESH_COUNT];
extern MESH_DATA g_Stage3SkyMesh;
extern MESH_DATA g_Stage3BillsMesh;
extern IDirect3DTexture9* g_CloudTex;

// The frame the three stages share.
// Loads each named mesh into meshes[0 .. n-1] in index order.
void StageMeshesLoad(MESH_DATA* meshes, const char* const* files, int n);
void StageMeshesRelease(MESH_DATA* meshes, int n);
// Load steps 2 to 4: the object file, the player's start point, the enemies;
// false when a file could not be read.
bool StageObjectsPlace(const char* file, OBJECT_DATA* objects, unsigned short count, D3DXVECTOR3 start,
                       IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3], float a, float b);
// No target in the stage: absent, lying, not aimed.
void StageTargetClear();
// The player's step and then the enemies'; the kills, 0 while the player is dead.
short StageWorldStep(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3],
                     IDirectSoundBuffer8* enemySounds[3][10], IDirectSound3DBuffer8* enemy3D[3][10],
                     OBJECT_DATA* objects, unsigned short count, float p, float q);
// Inside the view box (width x height x depth from the eye along the view)
// and within STAGE_RANGE of the player's feet.
bool StageObjectVisible(OBJECT_DATA* objects, short i, float width, float height, float depth);
// Lighting on, then objects first..last that pass both culling tests.
void StageObjectsDraw(MESH_DATA* meshes, short meshCount, OBJECT_DATA* objects, short first, short last, float width,
                      float height, float depth);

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
