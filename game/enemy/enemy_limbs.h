// The feeler and leg swings shared by the animation, the twitch of a dying
// enemy and the boss turning on the spot.
#pragma once

#include "enemy.h"

// Swing limit of each leg: front, middle, back pairs.
constexpr short ENEMY_LEG_LIMIT[6] = {40, 40, 30, 30, 25, 25};
constexpr short ENEMY_FEELER_LIMIT = 30;

// The direction turns at the limit (tested before the step), then the step.
inline void EnemyFeelerSwing(ENEMY_DATA& e, short step) {
    if (e.feelerAngle >= ENEMY_FEELER_LIMIT)
        e.feelerDir = -1;
    else if (e.feelerAngle <= -ENEMY_FEELER_LIMIT)
        e.feelerDir = 1;
    e.feelerAngle = (short)(e.feelerAngle + e.feelerDir * step);
}

inline void EnemyLegSwing(ENEMY_DATA& e, int j, short step) {
    if (e.legAngle[j] >= ENEMY_LEG_LIMIT[j])
        e.legDir[j] = -1;
    else if (e.legAngle[j] <= -ENEMY_LEG_LIMIT[j])
        e.legDir[j] = 1;
    e.legAngle[j] = (short)(e.legAngle[j] + e.legDir[j] * step);
}
