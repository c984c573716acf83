// Empty movement frame, probes and floor behaviours until they exist.
#include "enemy_internal.h"

// Both rotations come back as the identity and EnemyLocalToWorld returns its point unchanged, so a
// local offset is used as a world offset as it stands.
void EnemyRotation(const ENEMY_DATA&, D3DXMATRIX* r) { D3DXMatrixIdentity(r); }
void EnemyRotationNoRoll(const ENEMY_DATA&, D3DXMATRIX* r) { D3DXMatrixIdentity(r); }
D3DXVECTOR3 EnemyLocalToWorld(const ENEMY_DATA&, D3DXVECTOR3 local) { return local; }
void EnemyMove(short, D3DXVECTOR3) {}
// Angles pass through as given, with no folding into any range.
float EnemyAngleWrap(float angle) { return angle; }
// Reports true without moving the enemy or changing its fall.
bool EnemyGroundStep(short, OBJECT_DATA*, unsigned short, float, int) { return true; }
// Reports ENEMY_WALK_IDLE and writes neither *hit nor *objectNum.
int EnemyWalkStep(short, OBJECT_DATA*, unsigned short, bool, RAY_HIT*, short*) { return ENEMY_WALK_IDLE; }
void EnemyTurnAbout(short) {}
void EnemyWallAscent(short, OBJECT_DATA*, unsigned short) {}
void EnemyLeapStart(short) {}
bool EnemyFaceYawOffset(short, short, float*) { return false; }
void EnemyStartClimb(short, OBJECT_DATA*, unsigned short, short, short) {}
// Each probe here answers false and writes none of its out-parameters.
bool EnemyProbeGround(short, OBJECT_DATA*, unsigned short, float*) { return false; }
bool EnemyProbeBack(short, OBJECT_DATA*, unsigned short) { return false; }
bool EnemyProbeFront(short, OBJECT_DATA*, unsigned short, float*) { return false; }
bool EnemyProbeWall(short, OBJECT_DATA*, unsigned short, RAY_HIT*, short*) { return false; }
bool EnemyProbeCeiling(short, OBJECT_DATA*, unsigned short) { return false; }
bool EnemyProbeBelow(short, OBJECT_DATA*, unsigned short) { return false; }
bool EnemyProbeEdge(short, OBJECT_DATA*, unsigned short) { return false; }
bool EnemyProbeJumpWall(short, OBJECT_DATA*, unsigned short, RAY_HIT*, short*, short*) { return false; }
bool EnemyProbeJumpCeiling(short, OBJECT_DATA*, unsigned short, float*) { return false; }
// The floor behaviours change nothing per frame, and EnemyGoNest reports false.
void EnemyWander(short, OBJECT_DATA*, unsigned short) {}
void EnemyChase(short, OBJECT_DATA*, unsigned short) {}
bool EnemyGoNest(short, OBJECT_DATA*, unsigned short) { return false; }
void EnemyGoLure(short, OBJECT_DATA*, unsigned short) {}
void EnemyEgg(short, OBJECT_DATA*, unsigned short) {}
void EnemyGrow(short, OBJECT_DATA*, unsigned short) {}
