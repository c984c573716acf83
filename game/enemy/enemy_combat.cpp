// Harm between one enemy and the world: marks under it, its bites and leap
// and boss hits on the player, spray, flame and smoke on it, and the rule of
// wounds and death every damage path ends in.
#include <cstdlib>

#include "collision.h"
#include "enemy_internal.h"
#include "player.h"

// One flag for every enemy slot: a leap contact hurts once and sets it, and the next check clears
// it whether or not contact remains.
unsigned char g_LeapHit;
// Shared the same way by the boss's charge and fall hits.
unsigned char g_BossHit;

namespace {

// Which reaction the damage came with: A for burns and particles, B for smoke.
enum WoundVariant { WOUND_A, WOUND_B };

// Eggs and growing enemies skip the wound rule; damage only matters to them once it reaches zero.
bool EggOrHatchling(const ENEMY_DATA& e) { return e.state == ENEMY_STATE_EGG || e.state == ENEMY_STATE_GROW; }

// After this, EnemyCombat skips marks, bites and hits for the body, but particles and smoke still
// pass over it.
void EnemyKill(ENEMY_DATA& e) {
    e.hitPoints = 0;
    e.timer = ENEMY_DEATH_TIME;
    e.state = ENEMY_STATE_DIE;
}

void EnemyFaceAbout(ENEMY_DATA& e) {
    e.rotation.x = 0;
    e.rotation.y = EnemyAngleWrap(e.rotation.y + 180);
}

// True when the enemy died.
bool EnemyWoundRule(short slot, WoundVariant variant) {
    ENEMY_DATA& e = g_Enemy[slot];
    // Three bands: above ENEMY_WOUNDED (3333.3333) healthy, above 0 wounded, else dead; 3000 hit
    // points falls in the wounded band.
    if (e.hitPoints > ENEMY_WOUNDED) {
        // Only burns and particles (variant A) stir a healthy wanderer into a chase; smoke leaves
        // it wandering.
        if (variant == WOUND_A && e.state == ENEMY_STATE_WANDER) {
            e.timer = 0;
            e.state = ENEMY_STATE_CHASE;
        }
        return false;
    }
    if (e.hitPoints > 0) {
        // A wounded boss matches neither branch and keeps its state.
        if ((e.kind == ENEMY_KIND_MALE || e.kind == ENEMY_KIND_SPECIAL) && e.state == ENEMY_STATE_WANDER) {
            e.timer = 0;
            e.state = ENEMY_STATE_CHASE;
        } else if (e.kind == ENEMY_KIND_FEMALE && e.state != ENEMY_STATE_NEST && e.timer != ENEMY_TIMER_CLIMB) {
            // She goes to lay eggs.
            e.timer = 0;
            e.state = ENEMY_STATE_NEST;
        }
        return false;
    }
    // Clamped so the body never holds negative hit points.
    e.hitPoints = 0;
    // A ceiling walker is first brought down by a body height, and a wall climber is moved half a
    // length; variant A moves before turning about, variant B turns first.
    if (e.state == ENEMY_STATE_CLIMB) {
        // Lifted off the ceiling by a body height.
        EnemyMove(slot, D3DXVECTOR3(0, EnemyHeight(e), 0));
        EnemyFaceAbout(e);
    } else if (e.timer == ENEMY_TIMER_CLIMB) {
        if (variant == WOUND_A) {
            EnemyMove(slot, D3DXVECTOR3(0, 0, EnemyLength(e) / 2));
            EnemyFaceAbout(e);
        } else {
            EnemyFaceAbout(e);
            EnemyMove(slot, D3DXVECTOR3(0, 0, EnemyLength(e) / 2));
        }
    }
    EnemyKill(e);
    return true;
}

// Takes the first inactive record; when all are active the mark is dropped and g_HurtNum is
// unchanged.
void HurtAdd(float timer, D3DXVECTOR3 from) {
    for (HURT_DATA& hurt : g_Hurt) {
        if (hurt.active != 0) continue;
        hurt.active = 1;
        hurt.timer = timer;
        hurt.position = from;
        g_HurtNum++;
        return;
    }
}

// Life never goes below 0, and a blow that ends it leaves no hurt mark.
void PlayerHurt(float damage, float markTimer, D3DXVECTOR3 from) {
    g_Player.life -= damage;
    if (g_Player.life <= 0)
        g_Player.life = 0;
    else
        HurtAdd(markTimer, from);
}

// Only x and z of v are used; the player gets a fixed fall speed of -1.5 with the push.
void PlayerKnock(D3DXVECTOR3 v) {
    g_Player.fallSpeed = -1.5f;
    g_Player.moveVec.x = v.x;
    g_Player.moveVec.z = v.z;
}

// Away from the enemy, flat, length 2.
D3DXVECTOR3 AwayFrom(const ENEMY_DATA& e) {
    // Built at the player's own height, so the push has no vertical part.
    D3DXVECTOR3 v = g_Player.position - D3DXVECTOR3(e.position.x, g_Player.position.y, e.position.z);
    D3DXVec3Normalize(&v, &v);
    return v * 2;
}

// The head: half a body length ahead in the enemy's own frame.
D3DXVECTOR3 FrontPoint(const ENEMY_DATA& e) {
    return e.position + EnemyLocalToWorld(e, D3DXVECTOR3(0, 0, EnemyLength(e) / 2));
}

// Marks the mark pool's walk visits: active records until the count is used up.
template <typename Visit>
void MarkWalk(Visit visit) {
    // Stops after g_MarkNum active records, so inactive records past the last counted one are
    // never visited; e.g. 2 marks active in records 0 and 5 end the walk at record 5.
    short left = g_MarkNum;
    for (MARK_DATA& mark : g_Mark) {
        if (left <= 0) break;
        if (mark.active == 0) continue;
        left--;
        if (visit(mark)) break;
    }
}

// A touched mark fades by 30 alpha per frame, floored at 0, so a full 255 mark is gone after 9
// frames.
void MarkWear(const ENEMY_DATA& e, MARK_DATA& mark, D3DXVECTOR3 front) {
    if (e.state != ENEMY_STATE_BOSS) {
        mark.alpha = (short)(mark.alpha - 30);
        if (mark.alpha < 0) mark.alpha = 0;
        return;
    }
    // The boss wipes every mark under its head.
    SPHERE head = {front, EnemyWidth(e) / 2};
    MarkWalk([&](MARK_DATA& m) {
        if (HitSphereSphere(head, SPHERE{m.position, m.size / 2})) m.alpha = 0;
        return false;
    });
}

void MarksUnder(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    // Only enemies standing still vertically (fall speed 0) react to marks.
    if (e.fallSpeed != 0 || g_MarkNum <= 0) return;
    D3DXVECTOR3 front = FrontPoint(e);
    // The head is a radius-0 sphere, so this is a point-in-mark test; each visit returns true, so
    // only the first mark under the head is handled per frame.
    MarkWalk([&](MARK_DATA& mark) {
        if (!HitSphereSphere(SPHERE{front, 0}, SPHERE{mark.position, mark.size / 2})) return false;
        if (mark.kind == MARK_STAIN) {
            if (e.kind == ENEMY_KIND_BOSS) {
                e.timer = 0;
            } else if (e.timer == ENEMY_TIMER_CLIMB) {
                // Steps off the wall.
                EnemyMove(slot, D3DXVECTOR3(0, EnemyHeight(e) / 2, 0));
                e.timer = 0;
                EnemyFaceAbout(e);
            } else {
                e.rotation.y = EnemyAngleWrap(e.rotation.y + ((rand() & 1) ? 160.0f : -160.0f));
            }
        } else if (mark.kind == MARK_BURN && e.hitPoints > 0) {
            // Scaled by the mark's alpha: a 128-alpha burn costs a female 128/255 × 40 ≈ 20.1 and
            // any other kind about 5.0.
            float damage = (float)mark.alpha / 255.0f * (e.kind == ENEMY_KIND_FEMALE ? 40.0f : 10.0f);
            e.hitPoints -= damage;
            if (EggOrHatchling(e)) {
                if (e.hitPoints <= 0) {
                    EnemyKill(e);
                    return true;
                }
            } else {
                // A walking enemy is pushed back by a hundredth of its speed.
                if (e.timer > 0) EnemyMove(slot, D3DXVECTOR3(0, 0, -e.speed / 100));
                // A death ends the walk before the mark is worn.
                if (EnemyWoundRule(slot, WOUND_A)) return true;
            }
        }
        MarkWear(e, mark, front);
        return true;
    });
}

void Bite(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    // Outside a chase the jaws snap shut at once.
    if (e.state != ENEMY_STATE_CHASE) {
        e.biteAngle = 0;
        e.biteSpeed = 0;
        return;
    }
    bool contact = HitSphereSphere(SPHERE{FrontPoint(e), 0}, SPHERE{g_Player.position, g_Player.width / 2});
    if (contact) {
        e.speed = 0;
        e.timer = 0;
        // Closing accelerates: speeds 1..6 give angles 2, 6, 12, 20, 30, 42, so the bite lands on
        // the sixth contact frame and is clamped to 30.
        if (e.biteSpeed >= 0) e.biteSpeed++;
        // While contact holds at speed -1, the jaws reopen by 2 per frame until they pass below 0.
        e.biteAngle = (short)(e.biteAngle + 2 * e.biteSpeed);
        if (e.biteSpeed > 0 && e.biteAngle > 30) {
            e.biteAngle = 30;
            PlayerHurt(e.scale * 10, e.scale * 100, e.position);
            e.biteSpeed = -1;
        }
        if (e.biteSpeed < 0 && e.biteAngle < 0) {
            e.biteSpeed = 0;
            e.biteAngle = 0;
        }
    } else if (e.biteSpeed > 0) {
        e.biteSpeed = -1;
    } else if (e.biteSpeed < 0) {
        // Out of contact the reopening accelerates by one more degree each frame.
        e.biteSpeed--;
        e.biteAngle = (short)(e.biteAngle + e.biteSpeed);
        if (e.biteAngle <= 0) {
            e.biteSpeed = 0;
            e.biteAngle = 0;
        }
    }
}

// Halfway up the eye height; a sphere of radius eyeHeight/2 here spans from the feet to the eyes.
D3DXVECTOR3 PlayerMiddle() { return g_Player.position + D3DXVECTOR3(0, g_Player.eyeHeight / 2, 0); }

void LeapHit(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    if (e.state != ENEMY_STATE_JUMP) return;
    if (!HitSphereSphere(SPHERE{FrontPoint(e), 0}, SPHERE{PlayerMiddle(), g_Player.eyeHeight / 2}) ||
        g_LeapHit != 0) {
        g_LeapHit = 0;
        return;
    }
    g_LeapHit = 1;
    PlayerHurt(e.scale * 10, e.scale * 200, e.position);
    // The flat away-push is turned by the player's yaw before it is stored.
    D3DXVECTOR3 v = AwayFrom(e), turned;
    D3DXMATRIX rot;
    D3DXMatrixRotationY(&rot, (float)(g_Player.yaw * DEG_TO_RAD));
    D3DXVec3TransformNormal(&turned, &v, &rot);
    PlayerKnock(turned);
}

void BossHit(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    if (e.state != ENEMY_STATE_BOSS) return;
    float h = EnemyHeight(e), len = EnemyLength(e);
    // A positive timer is the charge: only the head point counts, for a fixed 25 damage.
    if (e.timer > 0) {
        D3DXVECTOR3 head = e.position + EnemyLocalToWorld(e, D3DXVECTOR3(0, h / 2, len / 2));
        if (!HitSphereSphere(SPHERE{head, 0}, SPHERE{PlayerMiddle(), g_Player.eyeHeight / 2}) || g_BossHit != 0) {
            g_BossHit = 0;
            return;
        }
        g_BossHit = 1;
        PlayerHurt(25, 225, e.position);
        // Thrown to the side of the charge the player stands on.
        float a = TargetAngle(e.position, e.rotation.y, g_Player.position);
        // The push is sideways to the charge, toward the side the player stands on (positive angle
        // gives +90), length 2.
        float k = EnemyAngleWrap(a > 0 ? e.rotation.y + 90 : e.rotation.y - 90);
        D3DXMATRIX rot;
        D3DXMatrixRotationY(&rot, (float)(k * DEG_TO_RAD));
        D3DXVECTOR3 ahead(0, 0, 1), v;
        D3DXVec3TransformNormal(&v, &ahead, &rot);
        PlayerKnock(v * 2);
        OutputDebugStringA("突進ヒット\n");
    } else if (e.fallSpeed > 0) {
        D3DXVECTOR3 centre = e.position + EnemyLocalToWorld(e, D3DXVECTOR3(0, h / 2, 0));
        if (!HitSphereSphere(SPHERE{centre, len / 2}, SPHERE{PlayerMiddle(), g_Player.width / 2}) || g_BossHit != 0) {
            g_BossHit = 0;
            return;
        }
        g_BossHit = 1;
        PlayerHurt(15, 250, e.position);
        PlayerKnock(AwayFrom(e));
        OutputDebugStringA("ジャンプヒット\n");
    }
}

// Damage of one touching particle by particle kind and enemy kind.
float ParticleDamage(short particle, short kind, bool* mayTurn) {
    *mayTurn = false;
    // Fire costs females and specials 40, others 10; mist costs males 80, others 20; spent mist 10
    // or 5; any other kind nothing.
    switch (particle) {
        case PARTICLE_MIST:
            *mayTurn = kind == ENEMY_KIND_MALE;
            return kind == ENEMY_KIND_MALE ? 80.0f : 20.0f;
        case PARTICLE_MIST_SPENT:
            return kind == ENEMY_KIND_MALE ? 10.0f : 5.0f;
        case PARTICLE_FIRE:
            *mayTurn = kind == ENEMY_KIND_FEMALE || kind == ENEMY_KIND_SPECIAL;
            return *mayTurn ? 40.0f : 10.0f;
        default:
            return 0;
    }
}

void Particles(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    if (g_ParticleNum <= 0) return;
    // The box sits half a height above the position, rotated without roll, with half extents half
    // width, height and length.
    float w = EnemyWidth(e), h = EnemyHeight(e), len = EnemyLength(e);
    D3DXMATRIX r;
    EnemyRotationNoRoll(e, &r);
    D3DXVECTOR3 up(0, h / 2, 0), upWorld;
    D3DXVec3TransformCoord(&upWorld, &up, &r);
    OBB box = ObbMake(e.position + upWorld, r, D3DXVECTOR3(w / 2, h / 2, len / 2));
    short left = g_ParticleNum;
    for (EFFECT_DATA& p : g_Particle) {
        if (left <= 0) break;
        if (p.active == 0) continue;
        left--;
        SPHERE s = SphereMake(p.position.x, p.position.y, p.position.z, p.size / 2);
        if (!HitSphereObb(&s, &box)) continue;
        if (e.hitPoints > 0) {
            bool mayTurn = false;
            e.hitPoints -= ParticleDamage(p.kind, e.kind, &mayTurn);
            // Only a moving enemy turns, one touch in five, to the away heading plus -20, 0 or +20
            // degrees.
            if (mayTurn && e.timer > 0 && rand() % 5 == 0) {
                // Heads away from the player, give or take 20 degrees.
                float away = TargetAngle(e.position, e.rotation.y, g_Player.position) + 180;
                e.rotation.y = EnemyAngleWrap(e.rotation.y + (away + (float)((rand() % 3 - 1) * 20)));
            }
            if (EggOrHatchling(e)) {
                if (e.hitPoints <= 0) {
                    EnemyKill(e);
                    // Returning on death leaves the remaining particles unaged this frame.
                    return;
                }
            } else if (EnemyWoundRule(slot, WOUND_A)) {
                return;
            }
        }
        // Spent, also on a body that is already dead.
        p.age++;
        // A mist particle that has touched once does far less again: a male takes 80, then 10.
        if (p.kind == PARTICLE_MIST) p.kind = PARTICLE_MIST_SPENT;
    }
}

void Smoke(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    if (g_SmokeBombNum <= 0) return;
    short left = g_SmokeBombNum;
    for (SMOKE_DATA& bomb : g_SmokeBomb) {
        if (left <= 0) break;
        if (bomb.active == 0) continue;
        left--;
        // Only a bomb's first puff is tested, against a sphere one body width wide.
        const EFFECT_DATA& puff = bomb.puff[0];
        if (puff.active == 0) continue;
        if (!HitSphereSphere(SPHERE{puff.position, puff.size / 2}, SPHERE{e.position, EnemyWidth(e)})) continue;
        if (e.hitPoints <= 0) continue;
        // A full-alpha puff costs 50.
        e.hitPoints -= puff.alpha / 255.0f * 50.0f;
        if (EggOrHatchling(e)) {
            if (e.hitPoints <= 0) {
                EnemyKill(e);
                return;
            }
        } else if (EnemyWoundRule(slot, WOUND_B)) {
            return;
        }
    }
}

}  // namespace

void EnemyCombat(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    if (e.state == ENEMY_STATE_FREE) return;
    // Dying bodies skip marks, bites and hits; particles and smoke still reach them, and touching
    // particles still age.
    if (e.state != ENEMY_STATE_DIE) {
        MarksUnder(slot);
        Bite(slot);
        LeapHit(slot);
        BossHit(slot);
    }
    Particles(slot);
    Smoke(slot);
}
