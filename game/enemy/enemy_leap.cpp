// The leap: a straight rise, then a glide toward the player.
#include <cstdlib>

#include "enemy_internal.h"
#include "player.h"

void EnemyJump(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    float h = EnemyHeight(e);
    // The wing angle is redrawn each frame as 10, 20, 30, 40 or 50, which makes the wing flutter.
    e.wingAngle = (short)((rand() % 5 + 1) * 10);
    // A leap starts with fallSpeed -2.0, so a negative value means rising. Gaining 0.04 per frame,
    // the rise lasts about 50 frames.
    e.fallSpeed += ENEMY_LEAP_GRAVITY;

    if (e.fallSpeed < 0) {
        float rayDis = -1.0f;
        if (!EnemyProbeJumpCeiling(slot, obstacles, count, &rayDis)) {
            // Moving by -fallSpeed along the enemy's own up axis lifts it while fallSpeed is
            // negative.
            EnemyMove(slot, D3DXVECTOR3(0, -e.fallSpeed, 0));
        } else {
            // The back comes to the ceiling.
            EnemyMove(slot, D3DXVECTOR3(0, rayDis - h / 2, 0));
            e.fallSpeed = 0;
        }
    } else if (e.fallSpeed > 0) {
        float rayDis = -1.0f;
        if (!EnemyProbeGround(slot, obstacles, count, &rayDis)) {
            EnemyMove(slot, D3DXVECTOR3(0, -e.fallSpeed, 0));
        } else {
            // The belly snaps onto the ground, and the leap ends in chase, or in the boss state
            // for the boss kind.
            EnemyMove(slot, D3DXVECTOR3(0, h / 2 - rayDis, 0));
            e.fallSpeed = 0;
            e.timer = 0;
            e.state = e.kind == ENEMY_KIND_BOSS ? ENEMY_STATE_BOSS : ENEMY_STATE_CHASE;
        }
    }

    // Past the top of the rise: turn toward the player and glide.
    if (e.timer == 0 && e.fallSpeed > 0) {
        // This runs only once per leap, because it sets timer to 1. Resetting fallSpeed to 0
        // restarts the descent slowly, so the glide sinks as it goes forward at 2.4 per frame.
        e.rotation.y = EnemyAngleWrap(e.rotation.y + TargetAngle(e.position, e.rotation.y, g_Player.position));
        e.timer = 1;
        e.speed = ENEMY_GLIDE_SPEED;
        e.fallSpeed = 0;
    }

    if (e.timer > 0) {
        RAY_HIT ray = {-1.0f, -1};
        short objectNum = -1, rayNum = -1;
        // The glide goes on until one of the three height rays meets a wall.
        if (!EnemyProbeJumpWall(slot, obstacles, count, &ray, &objectNum, &rayNum)) {
            EnemyMove(slot, D3DXVECTOR3(0, 0, e.speed));
            return;
        }
        EnemyTouch(slot, obstacles, count, ray.distance);
        if (EnemyProbeCeiling(slot, obstacles, count)) {
            EnemyTurnAbout(slot);
        } else if (EnemyProbeBelow(slot, obstacles, count)) {
            // A low step ahead: a male leaps again from the wall.
            if (e.kind == ENEMY_KIND_MALE)
                EnemyLeapStart(slot);
            else
                EnemyTurnAbout(slot);
        } else if (e.kind == ENEMY_KIND_SPECIAL || e.kind == ENEMY_KIND_BOSS) {
            EnemyTurnAbout(slot);
        } else if (rand() % 2 == 0) {
            e.state = ENEMY_STATE_CHASE;
            EnemyStartClimb(slot, obstacles, count, objectNum, ray.face);
        } else {
            EnemyTurnAbout(slot);
        }
    }
}
