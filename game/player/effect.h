// The effect pools the weapons feed and the vermin read: particles, surface
// marks, placed smoke bombs, burning candles and the player's hurt marks.
#pragma once

#include <d3dx9.h>

// One particle, smoke puff or ring.
struct EFFECT_DATA {
    unsigned char active;
    D3DXVECTOR3 position;
    float yaw;
    float pitch;
    short kind;
    float speed;
    float size;   // diameter; the collision sphere has radius size / 2
    float alpha;  // a particle's remaining life, a puff's opacity
    short age;
    short rnd;    // picks a drawing cell
};

constexpr short PARTICLE_MIST = 0;
constexpr short PARTICLE_MIST_SPENT = 1;
constexpr short PARTICLE_FIRE = 2;
constexpr short PARTICLE_MIST_STUCK = 3;
constexpr short PARTICLE_FIRE_STUCK = 4;

constexpr short MARK_DENT = 0;
constexpr short MARK_STAIN = 1;
constexpr short MARK_BURN = 2;

// One surface mark on a stage box.
struct MARK_DATA {
    unsigned char active;
    short kind;
    D3DXVECTOR3 position;
    D3DXVECTOR3 rotation;  // x pitch, y yaw, z roll; local -z points out of the surface
    float size;
    short alpha;           // strength, 255 when made
    short rnd;
};

constexpr int PUFF_MAX = 7;

// One placed smoke bomb.
struct SMOKE_DATA {
    unsigned char active;
    float radius;
    D3DXVECTOR3 position;
    float alpha;
    short timer;
    short sound;  // k when it owns hiss buffer 17 + k, -1 none
    EFFECT_DATA puff[PUFF_MAX];
};

// One placed, burning candle.
struct LURE_DATA {
    D3DXVECTOR3 position;
    unsigned char active;
    float height;
    float radius;
    short burn;
    short rnd;
};

// One hurt mark of the player.
struct HURT_DATA {
    unsigned char active;
    D3DXVECTOR3 position;
    float timer;
};

constexpr int PARTICLE_MAX = 50;
constexpr int MARK_MAX = 256;
constexpr int SMOKE_BOMB_MAX = 2;
constexpr int LURE_MAX = 4;
constexpr int HURT_MAX = 256;

constexpr short SMOKE_BOMB_LIFE = 5000;
constexpr short CANDLE_BURN_MAX = 5000;

extern EFFECT_DATA g_Particle[PARTICLE_MAX];
extern MARK_DATA g_Mark[MARK_MAX];
extern SMOKE_DATA g_SmokeBomb[SMOKE_BOMB_MAX];
extern LURE_DATA g_Lure[LURE_MAX];
extern HURT_DATA g_Hurt[HURT_MAX];
extern short g_ParticleNum;
extern short g_MarkNum;
extern short g_SmokeBombNum;
extern short g_LureNum;
extern short g_HurtNum;
