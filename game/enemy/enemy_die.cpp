// Dying: on the back, falling and twitching, then the slot is freed.
#include "enemy_internal.h"
#include "enemy_limbs.h"

bool EnemyDie(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    if (e.timer == 0) {
        e.state = ENEMY_STATE_FREE;
        g_EnemyAlive--;
        return true;
    }
    if (e.timer >= ENEMY_DEATH_TIME) {
        if (e.timer == ENEMY_DEATH_TIME) {
            e.rotation.z = 180;
            e.timer -= 1;
        }
        return false;
    }
    // On its back the local up axis points down, so +fallSpeed falls.
    if (!EnemyGroundStep(slot, obstacles, count, ENEMY_GRAVITY, ENEMY_GROUND_HOLD))
        EnemyMove(slot, D3DXVECTOR3(0, e.fallSpeed, 0));
    e.timer -= 1;
    if (e.timer < 0) e.timer = 0;
    // The twitch slows with the time left.
    short step = (short)(e.timer / 10);
    EnemyFeelerSwing(e, step);
    for (int j = 0; j < 6; j++) EnemyLegSwing(e, j, step);
    return false;
}
