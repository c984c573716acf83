// Feelers and legs of one enemy, once per frame.
#include "enemy_internal.h"
#include "enemy_limbs.h"

void EnemyAnimate(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    // Idle enemies wave their feelers twice as fast.
    EnemyFeelerSwing(e, e.timer == 0 ? 10 : 5);
    if (e.timer != 0) {
        for (int j = 0; j < 6; j++) EnemyLegSwing(e, j, 5);
    } else if (e.biteSpeed != 0) {
        // Biting in place: the front legs scrabble.
        for (int j = 0; j < 2; j++) EnemyLegSwing(e, j, 10);
    }
}
