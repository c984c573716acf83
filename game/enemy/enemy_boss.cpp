// The stage-3 boss: lands, turns toward the player, charges to a wall, hops
// when it stands on the player, leaps when the player is far, and once
// wounded turns to its nest. Landings and wall impacts start its rings.
#include <cstdlib>

#include "collision.h"
#include "enemy_internal.h"
#include "enemy_limbs.h"
#include "player.h"
#include "raytest.h"

namespace {

constexpr float BOSS_TURN_STEP = 2;
constexpr float BOSS_AIM_ZONE = 3;
constexpr float BOSS_LEAP_DISTANCE = 150;
constexpr float BOSS_CHARGE_SPEED = 4.0f;

// In the first inactive record; all three active: none.
void RingStart(ENEMY_DATA& e, D3DXVECTOR3 position, float yaw, float pitch) {
    for (EFFECT_DATA& ring : e.ring) {
        if (ring.active != 0) continue;
        ring.active = 1;
        ring.kind = 0;
        ring.alpha = 255;
        ring.age = 0;
        ring.position = position;
        ring.yaw = yaw;
        ring.pitch = pitch;
        return;
    }
}

// The wall ring stands on the face it hit; the room box (obstacle 0) is met
// from inside, so its faces are turned the other way.
float WallRingYaw(const OBJECT_DATA* obstacles, short objectNum, short face) {
    float offset = 0;
    if (face == FACE_POS_X)
        offset = -90;
    else if (face == FACE_NEG_X)
        offset = 90;
    else if (face == FACE_POS_Z)
        offset = 180;
    float yaw = obstacles[objectNum].yaw + offset;
    if (objectNum == 0) yaw += 180;
    return yaw;
}

// One step of the walking leg cycle while turning on the spot.
void BossTurn(ENEMY_DATA& e, float a) {
    if (a > 0)
        e.rotation.y = EnemyAngleWrap(e.rotation.y + BOSS_TURN_STEP);
    else if (a < 0)
        e.rotation.y = EnemyAngleWrap(e.rotation.y - BOSS_TURN_STEP);
    for (int j = 0; j < 6; j++) EnemyLegSwing(e, j, 5);
}

void BossIdle(ENEMY_DATA& e) {
    float len = EnemyLength(e);
    if (e.hitPoints > ENEMY_WOUNDED) {
        if (HitSphereSphere(SPHERE{e.position, len / 2}, SPHERE{g_Player.position, g_Player.width / 2}) &&
            e.position.y == g_Player.position.y) {
            e.fallSpeed = ENEMY_LEAP_START;  // a hop where it stands
            return;
        }
        if (PointDistance(g_Player.position, e.position) >= BOSS_LEAP_DISTANCE) {
            e.fallSpeed = ENEMY_LEAP_START;
            e.state = ENEMY_STATE_JUMP;
            return;
        }
        float a = TargetAngle(e.position, e.rotation.y, g_Player.position);
        if (-BOSS_AIM_ZONE < a && a < BOSS_AIM_ZONE) {
            e.timer = 1;
            e.speed = BOSS_CHARGE_SPEED + (float)(rand() % 3 - 1) / 10;
        } else {
            BossTurn(e, a);
        }
        return;
    }
    float a = TargetAngle(e.position, e.rotation.y, e.nestPosition);
    if (-BOSS_AIM_ZONE < a && a < BOSS_AIM_ZONE)
        e.state = ENEMY_STATE_NEST;
    else
        BossTurn(e, a);
}

void BossCharge(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    float h = EnemyHeight(e), len = EnemyLength(e);
    float reach = len / 2 + e.speed;
    D3DXMATRIX r;
    EnemyRotation(e, &r);
    D3DXVECTOR3 centre = e.position + EnemyLocalToWorld(e, D3DXVECTOR3(0, h / 2, 0));
    D3DXVECTOR3 forward = EnemyLocalToWorld(e, D3DXVECTOR3(0, 0, 1));
    // A segment from the body centre forward by the reach.
    OBB range = ObbMake(e.position + EnemyLocalToWorld(e, D3DXVECTOR3(0, h / 2, reach / 2)), r,
                        D3DXVECTOR3(0, 0, reach / 2));
    RAY_HIT nearest = {-1.0f, -1};
    short nearestObject = -1;
    for (unsigned short i = 0; i < count; i++) {
        const OBJECT_DATA& o = obstacles[i];
        D3DXMATRIX orot;
        D3DXMatrixRotationYawPitchRoll(&orot, (float)(o.yaw * DEG_TO_RAD), (float)(o.pitch * DEG_TO_RAD),
                                       (float)(o.roll * DEG_TO_RAD));
        OBB box = ObbMake(o.pos, orot,
                          D3DXVECTOR3(o.size.x * o.scale.x / 2, o.size.y * o.scale.y / 2, o.size.z * o.scale.z / 2));
        if (!HitObbObb(&range, &box)) continue;
        RAY_HIT hit = RayObjectNearest(centre, forward, reach, obstacles, (short)i, RAY_MODE_PLAIN);
        if (hit.distance == -1.0f) continue;
        if (nearestObject == -1 || hit.distance < nearest.distance) {
            nearest = hit;
            nearestObject = (short)i;
        }
    }
    if (nearestObject == -1) {
        EnemyMove(slot, D3DXVECTOR3(0, 0, e.speed));
        return;
    }
    // The head stops at the wall.
    EnemyTouch(slot, obstacles, count, nearest.distance);
    e.timer = 0;
    RingStart(e, e.position + EnemyLocalToWorld(e, D3DXVECTOR3(0, h / 2, len / 2)),
              WallRingYaw(obstacles, nearestObject, nearest.face), 0);
}

}  // namespace

void EnemyBoss(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    float h = EnemyHeight(e);
    e.fallSpeed += BOSS_GRAVITY;
    float d = -1.0f;
    if (!EnemyProbeGround(slot, obstacles, count, &d)) {
        EnemyMove(slot, D3DXVECTOR3(0, -e.fallSpeed, 0));
    } else {
        EnemyMove(slot, D3DXVECTOR3(0, -(d - h / 2), 0));
        // Only a real fall lands with a ring: standing still gains just this
        // frame's gravity.
        if (e.fallSpeed > BOSS_GRAVITY) RingStart(e, e.position, 0, 90);
        e.fallSpeed = 0;
    }
    if (e.timer == 0 && e.fallSpeed == 0) BossIdle(e);
    if (e.timer > 0) BossCharge(slot, obstacles, count);
}
