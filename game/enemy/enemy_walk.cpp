// The floor behaviours: wandering, chasing the player, and heading for a
// burning candle. Each is a walk-and-pause loop over the shared steps.
#include <cmath>

#include "collision.h"
#include "enemy_internal.h"
#include "player.h"
#include "stage.h"

namespace {

constexpr float LURE_HEIGHT = 25;
constexpr float LURE_RANGE = 100;
constexpr float NOTICE_HEIGHT = 25;
constexpr float CHASE_NEAR = 200;
constexpr float CHASE_CLOSE = 50;
constexpr float OVERSHOOT = 30;

void WanderWalk(ENEMY_DATA& e) {
    e.timer = (float)(rand() % 80 + 40);
    e.speed = (float)(rand() % 3 - 1) / 10.0f + 0.4f;
}

void ChaseWalk(ENEMY_DATA& e) {
    e.timer = (float)(rand() % 30 + 50);
    e.speed = (float)(rand() % 7 - 3) / 10.0f + 1.2f;
}

void LureWalk(ENEMY_DATA& e) {
    e.timer = (float)(rand() % 20 + 20);
    e.speed = (float)(rand() % 7 - 3) / 10.0f + 1.2f;
}

bool LureHeightNear(const LURE_DATA& lure, const ENEMY_DATA& e) {
    return fabsf(lure.position.y - e.position.y) < LURE_HEIGHT;
}

// q strictly nearer than the lure range to the lure's foot.
bool LureSphereNear(const LURE_DATA& lure, D3DXVECTOR3 q) {
    return HitSphereSphere(SphereMake(lure.position.x, lure.position.y, lure.position.z, LURE_RANGE),
                           SphereMake(q.x, q.y, q.z, 0.0f));
}

// The head point half a body length toward world +Z, whatever the heading.
D3DXVECTOR3 UnturnedHeadPoint(const ENEMY_DATA& e) {
    return e.position + D3DXVECTOR3(0.0f, EnemyHeight(e) / 2, EnemyLength(e) / 2);
}

// The first active lure in reach of the unturned head point; the visit ends
// once the pool's active records have all been seen.
bool WanderLureTaken(const ENEMY_DATA& e) {
    D3DXVECTOR3 q = UnturnedHeadPoint(e);
    short left = g_LureNum;
    for (int k = 0; k < LURE_MAX; ++k) {
        const LURE_DATA& lure = g_Lure[k];
        if (lure.active != 1) continue;
        --left;
        if (LureHeightNear(lure, e) && LureSphereNear(lure, q)) return true;
        if (left == 0) break;
    }
    return false;
}

// The chase measures from the body centre, straight up from the belly.
bool ChaseLureTaken(const ENEMY_DATA& e) {
    D3DXVECTOR3 q = e.position + D3DXVECTOR3(0.0f, EnemyHeight(e) / 2, 0.0f);
    short left = g_LureNum;
    for (int k = 0; k < LURE_MAX; ++k) {
        const LURE_DATA& lure = g_Lure[k];
        if (lure.active != 1) continue;
        --left;
        if (LureHeightNear(lure, e) && PointDistance(lure.position, q) < LURE_RANGE) return true;
        if (left == 0) break;
    }
    return false;
}

// Noticing the player: horizontally within his reach (50 times the greater
// of his signed speeds) plus a body length, and under 25 in height.
bool PlayerNoticed(const ENEMY_DATA& e) {
    float h = EnemyHeight(e);
    D3DXVECTOR3 a = g_Player.position + D3DXVECTOR3(0.0f, h / 2, 0.0f);
    D3DXVECTOR3 b = e.position + D3DXVECTOR3(0.0f, h / 2, 0.0f);
    b.y = a.y;
    float speed = g_Player.moveVec.x > g_Player.moveVec.z ? g_Player.moveVec.x : g_Player.moveVec.z;
    float reach = 50.0f * speed;
    float dy = g_Player.position.y - e.position.y;
    return HitSphereSphere(SphereMake(a.x, a.y, a.z, reach), SphereMake(b.x, b.y, b.z, EnemyLength(e))) &&
           -NOTICE_HEIGHT < dy && dy < NOTICE_HEIGHT;
}

void AimedWalk(ENEMY_DATA& e, float a) {
    e.rotation.y = EnemyAngleWrap(e.rotation.y + a);
    ChaseWalk(e);
}

// One chance in five to aim past the player by 30 degrees.
float Overshoot(float a) {
    if (rand() % 5 == 0) {
        if (a > 0.0f)
            a += OVERSHOOT;
        else if (a < 0.0f)
            a -= OVERSHOOT;
    }
    return a;
}

// A leap when the ceiling allows it, else a walk with a chance of a
// quarter turn.
void LeapAttempt(short slot, OBJECT_DATA* obstacles, unsigned short count, float a) {
    ENEMY_DATA& e = g_Enemy[slot];
    if (!EnemyProbeCeiling(slot, obstacles, count)) {
        EnemyLeapStart(slot);
        return;
    }
    int q = ((rand() % 11) - 5) / 5 * 90;
    e.rotation.y = EnemyAngleWrap(e.rotation.y + ((float)q + a));
    ChaseWalk(e);
}

void ChaseDecide(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    const D3DXVECTOR3& p = g_Player.position;
    float len = EnemyLength(e);
    bool nearPlayer =
        HitSphereSphere(SphereMake(p.x, p.y, p.z, CHASE_NEAR), SphereMake(e.position.x, e.position.y, e.position.z, len));
    if (nearPlayer) {
        float a = TargetAngle(e.position, e.rotation.y, p);
        bool close = HitSphereSphere(SphereMake(e.position.x, e.position.y, e.position.z, CHASE_CLOSE),
                                     SphereMake(p.x, p.y, p.z, 0.0f));
        if (close) {
            AimedWalk(e, Overshoot(a));
        } else if (e.kind == ENEMY_KIND_MALE) {
            if (rand() % 10 == 0)
                LeapAttempt(slot, obstacles, count, a);
            else
                AimedWalk(e, Overshoot(a));
        } else {
            AimedWalk(e, a);
        }
        return;
    }
    if (g_Target.state == 0) {
        e.state = ENEMY_STATE_WANDER;
        e.timer = 0.0f;
        return;
    }
    // The stage-2 target has been taken: every enemy hunts from afar.
    float a = TargetAngle(e.position, e.rotation.y, p);
    if (e.kind == ENEMY_KIND_MALE && rand() % 20 == 0)
        LeapAttempt(slot, obstacles, count, a);
    else
        AimedWalk(e, a);
}

}  // namespace

void EnemyWander(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    EnemyGroundStep(slot, obstacles, count, ENEMY_GRAVITY, ENEMY_GROUND_FALL);
    if (e.timer == 0.0f) {
        if (rand() % 100 == 0) {
            e.rotation.y = EnemyAngleWrap(e.rotation.y + (float)(rand() % 120 - 60));
            WanderWalk(e);
        }
    } else if (e.timer > 0.0f) {
        RAY_HIT hit;
        short objectNum;
        int walked = EnemyWalkStep(slot, obstacles, count, true, &hit, &objectNum);
        if (walked == ENEMY_WALK_BLOCKED) return;
        if (walked == ENEMY_WALK_MOVED) {
            if (e.kind == ENEMY_KIND_SPECIAL && e.fallSpeed == 0.0f && EnemyProbeEdge(slot, obstacles, count))
                EnemyTurnAbout(slot);
        } else {
            EnemyTurnAbout(slot);
            e.timer = 0.0f;
        }
        if (g_LureNum > 0 && WanderLureTaken(e)) {
            e.state = ENEMY_STATE_LURE;
            e.timer = 0.0f;
            return;
        }
        if (PlayerNoticed(e)) {
            e.state = ENEMY_STATE_CHASE;
            e.timer = 0.0f;
        }
    }
}

void EnemyChase(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    EnemyGroundStep(slot, obstacles, count, ENEMY_GRAVITY, ENEMY_GROUND_WALL_RULE);
    if (e.timer == 0.0f) {
        // Drawn every idle frame; a falling or biting enemy takes no decision.
        if (rand() % 20 == 0 && e.fallSpeed == 0.0f && e.biteAngle == 0) ChaseDecide(slot, obstacles, count);
    } else if (e.timer > 0.0f) {
        RAY_HIT hit;
        short objectNum;
        int walked = EnemyWalkStep(slot, obstacles, count, true, &hit, &objectNum);
        if (walked == ENEMY_WALK_BLOCKED) return;
        if (walked == ENEMY_WALK_MOVED) {
            if (e.kind == ENEMY_KIND_SPECIAL && e.fallSpeed == 0.0f && EnemyProbeEdge(slot, obstacles, count)) {
                if (!EnemyProbeBack(slot, obstacles, count))
                    EnemyTurnAbout(slot);
                else
                    e.timer = 0.0f;
            }
        } else if (EnemyProbeCeiling(slot, obstacles, count)) {
            EnemyTurnAbout(slot);
        } else if (EnemyProbeBelow(slot, obstacles, count)) {
            // A low step ahead: males leap onto it.
            if (e.kind == ENEMY_KIND_MALE)
                EnemyLeapStart(slot);
            else
                EnemyTurnAbout(slot);
        } else if (e.kind == ENEMY_KIND_SPECIAL) {
            EnemyTurnAbout(slot);
        } else if (rand() % 2 == 0) {
            EnemyStartClimb(slot, obstacles, count, objectNum, hit.face);
        } else {
            EnemyTurnAbout(slot);
        }
        if (g_LureNum > 0 && ChaseLureTaken(e)) {
            e.state = ENEMY_STATE_LURE;
            // One that has just clung goes on up the wall: left idle on it,
            // it would turn off the wall's line and hang there for good.
            if (e.timer != ENEMY_TIMER_CLIMB) e.timer = 0.0f;
        }
    } else if (e.timer == ENEMY_TIMER_CLIMB && e.fallSpeed == 0.0f) {
        EnemyWallAscent(slot, obstacles, count);
    }
}

void EnemyGoLure(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    EnemyGroundStep(slot, obstacles, count, ENEMY_GRAVITY, ENEMY_GROUND_WALL_RULE);
    if (e.timer == 0.0f) {
        if (g_LureNum <= 0) {
            e.state = ENEMY_STATE_WANDER;
            return;
        }
        // The nearest candle (by its foot to the belly) among those in reach
        // of the unturned head point.
        D3DXVECTOR3 q = UnturnedHeadPoint(e);
        short left = g_LureNum, best = -1;
        float bestDistance = 0.0f;
        for (short k = 0; k < LURE_MAX; ++k) {
            const LURE_DATA& lure = g_Lure[k];
            if (lure.active != 1) continue;
            --left;
            if (LureHeightNear(lure, e) && LureSphereNear(lure, q)) {
                float d = PointDistance(lure.position, e.position);
                if (best == -1 || d < bestDistance) {
                    best = k;
                    bestDistance = d;
                }
            }
            if (left == 0) break;
        }
        if (best == -1) {
            e.state = ENEMY_STATE_WANDER;
            return;
        }
        float a = TargetAngle(e.position, e.rotation.y, g_Lure[best].position);
        e.rotation.y = EnemyAngleWrap(e.rotation.y + (a + (float)((2 * (rand() % 2) - 1) * 10)));
        LureWalk(e);
    } else if (e.timer > 0.0f) {
        RAY_HIT hit;
        short objectNum;
        int walked = EnemyWalkStep(slot, obstacles, count, false, &hit, &objectNum);
        if (walked == ENEMY_WALK_MOVED) {
            if (e.kind == ENEMY_KIND_SPECIAL && e.fallSpeed == 0.0f && EnemyProbeEdge(slot, obstacles, count))
                EnemyTurnAbout(slot);
        } else if (walked == ENEMY_WALK_WALL) {
            if (e.kind == ENEMY_KIND_SPECIAL)
                EnemyTurnAbout(slot);
            else
                EnemyStartClimb(slot, obstacles, count, objectNum, hit.face);
        }
    } else if (e.timer == ENEMY_TIMER_CLIMB && e.fallSpeed == 0.0f) {
        EnemyWallAscent(slot, obstacles, count);
    }
}
