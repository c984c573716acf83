// Walking upside down on a ceiling, and dropping off it.
#include <cstdlib>

#include "collision.h"
#include "enemy_internal.h"
#include "player.h"

namespace {

// The state an enemy takes when it comes down from a ceiling.
void EnemyLandingState(ENEMY_DATA& e) {
    if (e.kind == ENEMY_KIND_MALE)
        e.state = ENEMY_STATE_CHASE;
    else if (e.kind == ENEMY_KIND_FEMALE)
        e.state = e.hitPoints <= ENEMY_WOUNDED ? ENEMY_STATE_NEST : ENEMY_STATE_CHASE;
    e.timer = 0;
}

// Down by one body height (its up axis points down), upright, same world heading.
void EnemyDrop(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    EnemyMove(slot, D3DXVECTOR3(0, EnemyHeight(e), 0));
    e.rotation.x = 0;
    EnemyTurnAbout(slot);
    EnemyLandingState(e);
}

// Upside down the forward axis points against the heading its yaw gives on a
// floor, so every aim adds 180.
void EnemyClimbDecide(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    float a = TargetAngle(e.position, e.rotation.y, g_Player.position);
    if (e.hitPoints > ENEMY_WOUNDED) {
        a += (float)((rand() % 3 - 1) * 15);
        a = EnemyAngleWrap(a);
        e.rotation.y = EnemyAngleWrap(e.rotation.y + (a + 180));
        e.timer = (float)(rand() % 10 + 25);
        e.speed = (float)(rand() % 5 - 2) / 10 + 1.2f;
    } else if (e.kind == ENEMY_KIND_MALE) {
        e.rotation.y = EnemyAngleWrap(e.rotation.y + (a + 180 + (float)((rand() % 5 - 2) * 10)));
        e.timer = (float)(rand() % 30 + 50);
        e.speed = (float)(rand() % 7 - 3) / 10 + 1.2f;
    } else if (e.kind == ENEMY_KIND_FEMALE) {
        D3DXVECTOR3 level(e.position.x, e.nestPosition.y, e.position.z);
        if (PointDistance(level, e.nestPosition) > 30) {
            float toNest = TargetAngle(e.position, e.rotation.y, e.nestPosition);
            e.rotation.y = EnemyAngleWrap(e.rotation.y + (toNest + 180 + (float)((rand() % 5 - 2) * 10)));
            e.timer = (float)(rand() % 50 + 50);
            e.speed = 0.4f;
        } else {
            EnemyDrop(slot);
        }
    }
}

}  // namespace

void EnemyClimb(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    // The ground probe's down axis points up into the ceiling here.
    if (!EnemyGroundStep(slot, obstacles, count, ENEMY_GRAVITY, ENEMY_GROUND_HOLD)) EnemyDrop(slot);

    if (e.timer == 0) {
        if (rand() % 10 == 0) {
            EnemyClimbDecide(slot);
        } else {
            // The ambush: the player passes underneath.
            D3DXVECTOR3 below(g_Player.position.x, e.position.y, g_Player.position.z);
            if (HitSphereSphere(SPHERE{below, g_Player.width}, SPHERE{e.position, EnemyLength(e)})) EnemyDrop(slot);
        }
    }

    if (e.timer > 0) {
        RAY_HIT hit = {-1.0f, -1};
        short objectNum = -1;
        int walk = EnemyWalkStep(slot, obstacles, count, false, &hit, &objectNum);
        if (walk == ENEMY_WALK_MOVED) {
            if (EnemyProbeEdge(slot, obstacles, count)) {
                e.rotation.x = 0;
                EnemyTurnAbout(slot);
                EnemyLandingState(e);
            }
        } else if (walk == ENEMY_WALK_WALL) {
            EnemyTurnAbout(slot);
            e.timer = 0;
        }
    }
}
