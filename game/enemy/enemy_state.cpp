// The enemy table and its counters, zero at program start.
#include "enemy.h"

ENEMY_DATA g_Enemy[ENEMY_MAX];
short g_EnemyAlive;
short g_EnemyReserve;
short g_BossCount;
short g_ReinforceCount;
