// The vermin: the 30-slot enemy table, its states and kinds, and the
// functions the stages and the game scene call.
#pragma once

#include <windows.h>
#include <d3dx9.h>
#include <dsound.h>

#include "effect.h"
#include "mesh.h"
#include "raytest.h"
#include "sprite.h"

struct ENEMY_DATA {
    D3DXVECTOR3 position;  // centre of the belly
    D3DXVECTOR3 rotation;  // degrees: x pitch, y yaw, z roll
    D3DXVECTOR3 extent;    // unscaled width, height, length
    float scale;
    short kind;
    float hitPoints;
    short state;
    float timer;
    float fallSpeed;
    float speed;
    short biteSpeed;
    short biteAngle;
    short feelerDir;
    short feelerAngle;
    short legDir[6];
    short legAngle[6];
    short wingAngle;
    D3DXVECTOR3 nestPosition;
    short soundNo;  // -1 none, else group * 10 + buffer
    EFFECT_DATA ring[3];
};

// One entry of the nearest-audible list.
struct NEAR_DATA {
    float distance;  // -1.0 empty
    short slot;      // -1 empty
};

constexpr short ENEMY_STATE_FREE = 0;
constexpr short ENEMY_STATE_WANDER = 1;
constexpr short ENEMY_STATE_CHASE = 2;
constexpr short ENEMY_STATE_NEST = 3;
constexpr short ENEMY_STATE_LURE = 4;
constexpr short ENEMY_STATE_CLIMB = 5;
constexpr short ENEMY_STATE_JUMP = 6;
constexpr short ENEMY_STATE_EGG = 7;
constexpr short ENEMY_STATE_GROW = 8;
constexpr short ENEMY_STATE_DIE = 9;
constexpr short ENEMY_STATE_BOSS = 10;

constexpr short ENEMY_KIND_MALE = 0;
constexpr short ENEMY_KIND_FEMALE = 1;
constexpr short ENEMY_KIND_SPECIAL = 2;
constexpr short ENEMY_KIND_BOSS = 3;
constexpr int ENEMY_KIND_COUNT = 4;
constexpr int ENEMY_PART_COUNT = 8;

constexpr int ENEMY_MAX = 30;
constexpr unsigned short ENEMY_RESERVE = 99;
constexpr float ENEMY_WOUNDED = 3333.3333f;
constexpr float ENEMY_DEATH_TIME = 200;
constexpr float ENEMY_TIMER_CLIMB = -1;
constexpr float ENEMY_TIMER_LAYEGG = -2;
constexpr float ENEMY_HEAR_RANGE = 200;
constexpr int ENEMY_NEAR_MAX = 10;
constexpr short REINFORCE_FIRST_SLOT = 5;
constexpr short REINFORCE_LIMIT = 20;
constexpr short REINFORCE_CHASERS = 7;
constexpr short BOSS_RESET_ALIVE = 6;
constexpr float BOSS_HIT_POINTS = 20000;
constexpr float BOSS_SCALE = 1.5f;
const D3DXVECTOR3 BOSS_SPAWN_POSITION(-70, 365, -60);
const D3DXVECTOR3 BOSS_NEST_POSITION(-20, 315, -160);

// The stage-3 boss area: the top level above 310, all comparisons strict.
inline bool BOSS_AREA(D3DXVECTOR3 p) {
    return p.y > 310 && ((p.x > -220 && p.z < 10) || (p.x > -180 && p.z < 40));
}

extern ENEMY_DATA g_Enemy[ENEMY_MAX];
extern short g_EnemyAlive;
extern short g_EnemyReserve;
extern short g_BossCount;
extern short g_ReinforceCount;

bool EnemyLoad(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3], unsigned short reserve, float a,
               float b);
void EnemyRelease();
short EnemyUpdate(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3],
                  IDirectSoundBuffer8* enemySound[30], IDirectSound3DBuffer8* enemySound3D[30],
                  OBJECT_DATA* obstacles, unsigned short count, float p, float q);
void EnemyDraw();
