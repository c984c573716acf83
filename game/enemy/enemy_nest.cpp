// Breeding: a wounded female (or boss) walks to its nest point and lays
// eggs against a wall there; eggs hatch into hatchlings that grow and hunt.
#include "collision.h"
#include "enemy_internal.h"
#include "raytest.h"
#include "soundset.h"

namespace {

constexpr float NEST_REACH = 30;
constexpr float EGG_COST = 500;
constexpr float EGG_HIT_POINTS = 1000;
constexpr float EGG_SCALE = 0.1f;
constexpr float GROWTH_STEP = 0.1f;
constexpr float GROWTH_HIT_POINTS = 1000;

// rand() % n for the truncated measure n; a parent too small for a range
// still spends the draw, and its part is 0.
int RandomPart(float measure) {
    short n = (short)measure;
    int r = rand();
    return n != 0 ? r % n : 0;
}

// A mother that met the wall at a slant stands closer to it than her egg's
// reach once her back is turned to it; an egg spot beyond a face between
// her body centre and the spot would lie inside a box (or outside the
// room), where it could never be reached. Such a spot is pulled back in
// front of that face.
D3DXVECTOR3 EggInTheOpen(D3DXVECTOR3 centre, D3DXVECTOR3 spot, float eggHalfLength, OBJECT_DATA* obstacles,
                         unsigned short count) {
    D3DXVECTOR3 reach = spot - centre;
    float length = D3DXVec3Length(&reach);
    if (length <= 0.0f) return spot;
    D3DXVECTOR3 dir = reach / length;
    float nearest = -1.0f;
    for (short i = 0; i < (short)count; ++i) {
        float d = RayObjectDistance(centre, dir, length, obstacles, i);
        if (d != -1.0f && (nearest == -1.0f || d < nearest)) nearest = d;
    }
    if (nearest == -1.0f) return spot;
    float back = nearest - eggHalfLength;
    return centre + dir * (back > 0.0f ? back : 0.0f);
}

// The new egg in free slot k, placed under the rear half of the parent.
void EggLay(short parentSlot, short k, OBJECT_DATA* obstacles, unsigned short count) {
    const ENEMY_DATA& parent = g_Enemy[parentSlot];
    float w = EnemyWidth(parent), h = EnemyHeight(parent), len = EnemyLength(parent);
    float z = (float)RandomPart(len / 3) - len / 3;
    float x = (float)RandomPart(w) - w / 2;
    D3DXMATRIX r;
    EnemyRotationNoRoll(parent, &r);
    D3DXVECTOR3 local(x, h / 2, z), offset;
    D3DXVec3TransformCoord(&offset, &local, &r);
    D3DXVECTOR3 position = parent.position + offset;
    D3DXVECTOR3 up(0.0f, h / 2, 0.0f), centre;
    D3DXVec3TransformCoord(&centre, &up, &r);
    centre += parent.position;
    float yaw = parent.rotation.y;

    EnemySlotRenew(k);
    ENEMY_DATA& egg = g_Enemy[k];
    position = EggInTheOpen(centre, position, ENEMY_EXTENT_Z * EGG_SCALE / 2, obstacles, count);
    if (g_Stage == 1 || g_Stage == 2)
        egg.kind = (k % 2 == 0) ? ENEMY_KIND_MALE : ENEMY_KIND_FEMALE;
    else if (g_Stage == 3)
        egg.kind = ENEMY_KIND_SPECIAL;
    egg.position = position;
    egg.rotation = D3DXVECTOR3(0.0f, yaw, 0.0f);
    egg.scale = EGG_SCALE;
    egg.state = ENEMY_STATE_EGG;
    egg.timer = (float)(rand() % 100 + 950);
    egg.fallSpeed = 0.0f;
    egg.feelerDir = 1;
    egg.feelerAngle = 0;
    for (int j = 0; j < 6; ++j) {
        egg.legDir[j] = -1;
        egg.legAngle[j] = (short)((j / 4) * 20);
    }
    egg.wingAngle = 0;
    egg.hitPoints = EGG_HIT_POINTS;
    egg.soundNo = -1;
}

// One egg per frame while the table has room; true when it went into a
// slot after the parent's.
bool Laying(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    if (g_EnemyAlive >= ENEMY_MAX) {
        e.state = ENEMY_STATE_CHASE;
        e.timer = 0.0f;
        return false;
    }
    short k = -1;
    for (short s = 0; s < ENEMY_MAX; ++s)
        if (g_Enemy[s].state == ENEMY_STATE_FREE) {
            k = s;
            break;
        }
    if (k == -1) return false;
    EggLay(slot, k, obstacles, count);
    ++g_EnemyAlive;
    e.hitPoints -= EGG_COST;
    if (e.hitPoints <= 0.0f) {
        e.hitPoints = 0.0f;
        e.state = ENEMY_STATE_DIE;
        e.timer = ENEMY_DEATH_TIME;
    }
    return k > slot;
}

}  // namespace

bool EnemyGoNest(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    EnemyGroundStep(slot, obstacles, count, ENEMY_GRAVITY, ENEMY_GROUND_WALL_RULE);
    if (e.timer == 0.0f) {
        float a = TargetAngle(e.position, e.rotation.y, e.nestPosition);
        e.rotation.y = EnemyAngleWrap(e.rotation.y + ((float)((rand() % 3 - 1) * 10) + a));
        e.timer = (float)(rand() % 50 + 50);
        e.speed = 0.4f;
    } else if (e.timer > 0.0f) {
        RAY_HIT hit;
        short objectNum;
        if (EnemyWalkStep(slot, obstacles, count, true, &hit, &objectNum) != ENEMY_WALK_WALL) return false;
        const D3DXVECTOR3& n = e.nestPosition;
        if (HitPointBox(e.position.x, e.position.y, e.position.z, n.x, n.y, n.z, NEST_REACH, 0.0f)) {
            // Back to the wall at the nest, then lay.
            float offset;
            if (EnemyFaceYawOffset(objectNum, hit.face, &offset))
                e.rotation.y = EnemyAngleWrap(obstacles[objectNum].yaw + offset);
            EnemyTurnAbout(slot);
            e.timer = ENEMY_TIMER_LAYEGG;
        } else if (e.kind == ENEMY_KIND_BOSS) {
            EnemyTurnAbout(slot);
        } else if (EnemyProbeCeiling(slot, obstacles, count) || EnemyProbeBelow(slot, obstacles, count) ||
                   e.kind == ENEMY_KIND_SPECIAL) {
            EnemyTurnAbout(slot);
        } else if (rand() % 2 == 0) {
            EnemyStartClimb(slot, obstacles, count, objectNum, hit.face);
        } else {
            EnemyTurnAbout(slot);
        }
    } else if (e.timer == ENEMY_TIMER_CLIMB && e.fallSpeed == 0.0f) {
        EnemyWallAscent(slot, obstacles, count);
    } else if (e.timer == ENEMY_TIMER_LAYEGG) {
        return Laying(slot, obstacles, count);
    }
    return false;
}

void EnemyEgg(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    EnemyGroundStep(slot, obstacles, count, ENEMY_EGG_GRAVITY, ENEMY_GROUND_FALL);
    if (e.timer == 0.0f) {
        e.state = ENEMY_STATE_GROW;
    } else if (e.timer > 0.0f) {
        e.timer -= 1.0f;
        if (e.timer <= 0.0f) {
            e.state = ENEMY_STATE_GROW;
            e.timer = 0.0f;
        }
    }
}

void EnemyGrow(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    EnemyGroundStep(slot, obstacles, count, ENEMY_GRAVITY, ENEMY_GROUND_FALL);
    if (e.timer == 0.0f) {
        if (rand() % 5 == 0) {
            e.hitPoints += GROWTH_HIT_POINTS;
            e.scale += GROWTH_STEP;
            if (e.scale >= 1.0f) {
                e.scale = 1.0f;
                e.state = ENEMY_STATE_CHASE;
                e.timer = 0.0f;
            }
        } else {
            e.rotation.y = EnemyAngleWrap(e.rotation.y + (float)(rand() % 180 - 90));
            e.timer = (float)(rand() % 10 + 25);
            e.speed = (float)(rand() % 3 - 1) / 10.0f + 0.4f;
        }
    } else if (e.timer > 0.0f) {
        RAY_HIT hit;
        short objectNum;
        if (EnemyWalkStep(slot, obstacles, count, false, &hit, &objectNum) == ENEMY_WALK_WALL) {
            EnemyTurnAbout(slot);
            e.timer = 0.0f;
        }
    }
}
