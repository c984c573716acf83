// Empty steps for climbing, leaping, dying, combat, the boss, animation and
// sounds until they exist.
#include "enemy_internal.h"

unsigned char g_LeapHit;
unsigned char g_BossHit;

void EnemyClimb(short, OBJECT_DATA*, unsigned short) {}
void EnemyJump(short, OBJECT_DATA*, unsigned short) {}
bool EnemyDie(short, OBJECT_DATA*, unsigned short) { return false; }
void EnemyBoss(short, OBJECT_DATA*, unsigned short) {}
void EnemyCombat(short) {}
void EnemyAnimate(short) {}
void EnemySound(IDirectSoundBuffer8**, IDirectSound3DBuffer8**, NEAR_DATA*) {}
