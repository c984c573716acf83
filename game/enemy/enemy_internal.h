// What the enemy module's files share among themselves: the state
// functions, the movement frame (body measures, rotation, the shared steps),
// the probes against the stage's boxes, combat, animation, sounds and the
// model assets. Nothing outside game/enemy (and its tests) needs this.
#pragma once

#include "enemy.h"
#include "mathutil.h"

// Fall speed gained per frame: walking, ceiling, hatchling and dying states.
constexpr float ENEMY_GRAVITY = 0.05f;
constexpr float ENEMY_LEAP_GRAVITY = 0.04f;
constexpr float ENEMY_EGG_GRAVITY = 0.01f;
constexpr float BOSS_GRAVITY = 0.1f;
// The float just above 0.64: the climb per frame up a wall and the extra
// reach of the front probe.
constexpr float ENEMY_CLIMB_STEP = 0.64000005f;
static_assert(ENEMY_CLIMB_STEP > 0.64f, "the climb step is the float above 0.64");
// fallSpeed that starts a leap or a hop.
constexpr float ENEMY_LEAP_START = -2.0f;
constexpr float ENEMY_GLIDE_SPEED = 2.4f;

// The unscaled body every slot gets at load: width, height, length.
constexpr float ENEMY_EXTENT_X = 13;
constexpr float ENEMY_EXTENT_Y = 4;
constexpr float ENEMY_EXTENT_Z = 25;

// Model parts by index within a kind.
constexpr int ENEMY_PART_BODY = 0;
constexpr int ENEMY_PART_FEELER_R = 1;
constexpr int ENEMY_PART_FEELER_L = 2;
constexpr int ENEMY_PART_FRONT_LEG_R = 3;
constexpr int ENEMY_PART_FRONT_LEG_L = 4;
constexpr int ENEMY_PART_BACK_LEG_R = 5;
constexpr int ENEMY_PART_BACK_LEG_L = 6;
constexpr int ENEMY_PART_WING = 7;

// Model assets, loaded by EnemyLoad, freed by EnemyRelease, drawn by EnemyDraw.
extern MESH_DATA g_EnemyMesh[ENEMY_KIND_COUNT][ENEMY_PART_COUNT];
extern MESH_DATA g_EggMesh;
extern IDirect3DTexture9* g_EnemyEffectTex[1];
extern SPRITE_DATA g_EnemyEffectSprite[1];

// ---- Body measures (scaled) -------------------------------------------------

inline float EnemyWidth(const ENEMY_DATA& e) { return e.extent.x * e.scale; }
inline float EnemyHeight(const ENEMY_DATA& e) { return e.extent.y * e.scale; }
inline float EnemyLength(const ENEMY_DATA& e) { return e.extent.z * e.scale; }

// ---- The body frame -----------------------------------------------------------

// R: yaw, pitch and roll of the enemy's rotation (degrees to radians, each
// product rounded to a float). R' (no roll) orients some probe boxes.
void EnemyRotation(const ENEMY_DATA& e, D3DXMATRIX* r);
void EnemyRotationNoRoll(const ENEMY_DATA& e, D3DXMATRIX* r);
// A local offset turned by R (D3DXVec3TransformCoord).
D3DXVECTOR3 EnemyLocalToWorld(const ENEMY_DATA& e, D3DXVECTOR3 local);
// position += R * local, with R built from the current rotation.
void EnemyMove(short slot, D3DXVECTOR3 local);
// One correction: below -180 add 360, else above 180 subtract 360.
float EnemyAngleWrap(float angle);

// ---- Shared steps -----------------------------------------------------------

// What the ground step does when nothing lies below.
constexpr int ENEMY_GROUND_FALL = 0;       // falls along its own down axis
constexpr int ENEMY_GROUND_WALL_RULE = 1;  // falls, and a wall clinger whose wall ended lets go
constexpr int ENEMY_GROUND_HOLD = 2;       // no move; the caller handles it
// fallSpeed += gravity; probe the ground; snap the belly onto it (fallSpeed
// 0) or act by mode. True when ground was found.
bool EnemyGroundStep(short slot, OBJECT_DATA* obstacles, unsigned short count, float gravity, int mode);

// The head tip comes to a face met ahead at the given distance from the
// body centre (back, when already overlapping, but never back through a
// face behind, short of which it stays by ENEMY_TOUCH_MARGIN).
constexpr float ENEMY_TOUCH_MARGIN = 0.05f;
void EnemyTouch(short slot, OBJECT_DATA* obstacles, unsigned short count, float distance);

// Results of the walk step.
constexpr int ENEMY_WALK_IDLE = 0;     // timer was not above 0: nothing done
constexpr int ENEMY_WALK_MOVED = 1;    // no wall: stepped forward by speed
constexpr int ENEMY_WALK_BLOCKED = 2;  // wall ahead and something behind: timer 0, nothing else
constexpr int ENEMY_WALK_WALL = 3;     // touched the wall; hit and objectNum tell which face
// Only while timer > 0. hit and objectNum receive the wall probe's result.
int EnemyWalkStep(short slot, OBJECT_DATA* obstacles, unsigned short count, bool backCheck, RAY_HIT* hit,
                  short* objectNum);
// yaw += 180 with the angle wrap.
void EnemyTurnAbout(short slot);
// Up a wall by ENEMY_CLIMB_STEP, or onto the overhead surface in front
// (state ENEMY_STATE_CLIMB). Called when timer is ENEMY_TIMER_CLIMB and
// fallSpeed is 0.
void EnemyWallAscent(short slot, OBJECT_DATA* obstacles, unsigned short count);
// fallSpeed -2.0, timer 0, state ENEMY_STATE_JUMP; yaw unchanged.
void EnemyLeapStart(short slot);

// The yaw offset of a side face for clinging to it (obstacle 0, the room
// box, is met from inside and takes the reversed column). False for the top
// and bottom faces, whose yaw does not change.
bool EnemyFaceYawOffset(short objectNum, short face, float* offset);
// Onto the face of obstacle objectNum that a wall probe found ahead.
void EnemyStartClimb(short slot, OBJECT_DATA* obstacles, unsigned short count, short objectNum, short face);

// A newcomer (a reinforcement or an egg) in a slot that a death has freed
// starts from the slot's record as loaded, not from the corpse.
void EnemySlotRenew(short slot);

// The nearest-audible list the last EnemyUpdate built and handed to
// EnemySound.
extern NEAR_DATA g_EnemyNear[ENEMY_NEAR_MAX];

// ---- Probes (callers preset the outputs to none: -1.0, {-1.0, -1}, -1) ---

bool EnemyProbeGround(short slot, OBJECT_DATA* obstacles, unsigned short count, float* distance);
bool EnemyProbeBack(short slot, OBJECT_DATA* obstacles, unsigned short count);
bool EnemyProbeFront(short slot, OBJECT_DATA* obstacles, unsigned short count, float* distance);
bool EnemyProbeWall(short slot, OBJECT_DATA* obstacles, unsigned short count, RAY_HIT* hit, short* objectNum);
bool EnemyProbeCeiling(short slot, OBJECT_DATA* obstacles, unsigned short count);
bool EnemyProbeBelow(short slot, OBJECT_DATA* obstacles, unsigned short count);
bool EnemyProbeEdge(short slot, OBJECT_DATA* obstacles, unsigned short count);
bool EnemyProbeJumpWall(short slot, OBJECT_DATA* obstacles, unsigned short count, RAY_HIT* hit, short* objectNum,
                        short* rayNum);
bool EnemyProbeJumpCeiling(short slot, OBJECT_DATA* obstacles, unsigned short count, float* distance);

// ---- State functions (one call per active slot and frame) -------------------

void EnemyWander(short slot, OBJECT_DATA* obstacles, unsigned short count);
void EnemyChase(short slot, OBJECT_DATA* obstacles, unsigned short count);
// True when the egg laid this frame went into a slot after this one.
bool EnemyGoNest(short slot, OBJECT_DATA* obstacles, unsigned short count);
void EnemyGoLure(short slot, OBJECT_DATA* obstacles, unsigned short count);
void EnemyClimb(short slot, OBJECT_DATA* obstacles, unsigned short count);
void EnemyJump(short slot, OBJECT_DATA* obstacles, unsigned short count);
void EnemyEgg(short slot, OBJECT_DATA* obstacles, unsigned short count);
void EnemyGrow(short slot, OBJECT_DATA* obstacles, unsigned short count);
// True in the frame that frees the slot.
bool EnemyDie(short slot, OBJECT_DATA* obstacles, unsigned short count);
void EnemyBoss(short slot, OBJECT_DATA* obstacles, unsigned short count);

// ---- Per slot after the state function, and once per frame ---------------

void EnemyCombat(short slot);
void EnemyAnimate(short slot);
// sounds and sounds3D: 30 entries, index = group * 10 + buffer.
void EnemySound(IDirectSoundBuffer8* sounds[30], IDirectSound3DBuffer8* sounds3D[30], NEAR_DATA* list);

// Combat's shared one-byte flags.
extern unsigned char g_LeapHit;
extern unsigned char g_BossHit;
