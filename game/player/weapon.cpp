// What the held things do once the input has put them to use: the stick's
// swing hit, the spray and flame emission, placing smoke bombs and candles on
// box tops, the lighter's gas and the flashlight's reach.
#include <cstdlib>

#include "app.h"
#include "collision.h"
#include "enemy.h"
#include "mesh.h"
#include "player.h"
#include "raytest.h"
#include "view_math.h"

namespace {

// The nearest thing a ray met: a stage box or an enemy slot.
struct Candidate {
    // Set once any ray hit was taken. Distance, face and index mean something only then; index is
    // a stage box slot, or a g_Enemy slot when enemy is set.
    bool found;
    float distance;
    short face;
    short index;
    bool enemy;
};

SPHERE SphereAt(const D3DXVECTOR3& c, float r) { return SphereMake(c.x, c.y, c.z, r); }

// Boxes whose bounding sphere meets the reach sphere around the eye.
bool BoxInReach(OBJECT_DATA* objects, short i, const D3DXVECTOR3& eye) {
    // A cheap sphere test that skips the ray test for any box whose bounding sphere lies wholly
    // outside WEAPON_REACH of the eye.
    return HitSphereSphere(SphereAt(objects[i].pos, ObjectRadius(objects, i)), SphereAt(eye, WEAPON_REACH));
}

// Folds by a single turn, so only inputs within -540..540 come back inside -180..180; for example
// 200 becomes -160 and -190 becomes 170.
float WrapAngle(float a) {
    if (a < -180)
        a += 360;
    else if (a > 180)
        a -= 360;
    return a;
}

// The stick's dent: turned by the face it struck, pushed a little off it.
void DentMake(const OBJECT_DATA* objects, short box, short face, D3DXVECTOR3 point) {
    // A full pool drops the dent silently. Otherwise the first inactive slot is taken, and
    // g_MarkNum must rise with its active flag.
    if (g_MarkNum >= MARK_MAX) return;
    for (int m = 0; m < MARK_MAX; ++m) {
        MARK_DATA& mark = g_Mark[m];
        if (mark.active) continue;
        mark.active = 1;
        mark.kind = MARK_DENT;
        g_MarkNum += 1;
        mark.alpha = 255;
        mark.size = 1.0f;
        mark.position = point;
        // Box 0 is the room shell, seen from inside: its marks face the other way.
        float flip = box == 0 ? 180.0f : 0.0f;
        float sign = box == 0 ? -1.0f : 1.0f;
        float yaw = objects[box].yaw;
        // rotation holds pitch in x, yaw in y and roll in z, as the RotateDeg call below reads it.
        // Top and bottom dents follow the player's yaw, side dents follow the box's own yaw, and
        // every dent gets the same -10 degree roll.
        switch (face) {
            case FACE_TOP: mark.rotation = D3DXVECTOR3(flip + 90, 0, -10 - sign * g_Player.yaw); break;
            case FACE_BOTTOM: mark.rotation = D3DXVECTOR3(flip - 90, 0, -10 + sign * g_Player.yaw); break;
            case FACE_POS_X: mark.rotation = D3DXVECTOR3(flip, yaw - 90, -10); break;
            case FACE_NEG_X: mark.rotation = D3DXVECTOR3(flip, yaw + 90, -10); break;
            case FACE_POS_Z: mark.rotation = D3DXVECTOR3(flip, yaw + 180, -10); break;
            default: mark.rotation = D3DXVECTOR3(flip, yaw, -10); break;
        }
        mark.position += RotateDeg(D3DXVECTOR3(0, 0, -0.1f), mark.rotation.y, mark.rotation.x, mark.rotation.z);
        return;
    }
}

void StickHitEnemy(ENEMY_DATA& e) {
    // An enemy already at zero or below takes no further hit, so a dying one does not go through
    // the death setup twice.
    if (!(e.hitPoints > 0)) return;
    e.hitPoints -= STICK_DAMAGE + rand() % 3;
    if (e.timer > 0) {
        // An enemy with a running timer is turned by TargetAngle's angle toward the player plus a
        // half turn, then jittered by -20, 0 or +20 degrees. Damage is STICK_DAMAGE plus 0, 1 or
        // 2.
        e.rotation.y += TargetAngle(e.position, e.rotation.y, g_Player.position) + 180 + (rand() % 3 - 1) * 20;
        e.rotation.y = WrapAngle(e.rotation.y);
    }
    // Eggs and growing enemies only lose points. They get no recoil and no state change until they
    // reach zero, and then they go straight to the death state.
    if (e.state == ENEMY_STATE_EGG || e.state == ENEMY_STATE_GROW) {
        if (e.hitPoints <= 0) {
            e.hitPoints = 0;
            e.timer = ENEMY_DEATH_TIME;
            e.state = ENEMY_STATE_DIE;
        }
        return;
    }
    if (e.timer > 0)  // a small recoil along its new heading
        e.position += RotateDeg(D3DXVECTOR3(0, 0, -e.speed / 100), e.rotation.y, e.rotation.x, e.rotation.z);
    // Above ENEMY_WOUNDED a wanderer starts to chase. At or below it, males and specials that
    // wander chase, while a female that is not nesting and not on the climb timer heads for the
    // nest.
    if (e.hitPoints > ENEMY_WOUNDED) {
        if (e.state == ENEMY_STATE_WANDER) {
            e.timer = 0;
            e.state = ENEMY_STATE_CHASE;
        }
    } else if (e.hitPoints > 0) {
        if ((e.kind == ENEMY_KIND_MALE || e.kind == ENEMY_KIND_SPECIAL) && e.state == ENEMY_STATE_WANDER) {
            e.timer = 0;
            e.state = ENEMY_STATE_CHASE;
        } else if (e.kind == ENEMY_KIND_FEMALE && e.state != ENEMY_STATE_NEST && e.timer != ENEMY_TIMER_CLIMB) {
            e.timer = 0;
            e.state = ENEMY_STATE_NEST;
        }
    } else {
        e.hitPoints = 0;
        // Off the ceiling or the wall first, so it falls from where it was seen.
        float ry = e.rotation.y, rx = e.rotation.x, rz = e.rotation.z;
        bool moved = false;
        if (e.state == ENEMY_STATE_CLIMB) {
            // A climbing enemy is moved by its full scaled height along its own up axis, and one
            // on the climb timer by half its scaled depth. Only after that is it levelled and
            // turned round.
            e.position += RotateDeg(D3DXVECTOR3(0, e.extent.y * e.scale, 0), ry, rx, rz);
            moved = true;
        } else if (e.timer == ENEMY_TIMER_CLIMB) {
            e.position += RotateDeg(D3DXVECTOR3(0, e.extent.z * e.scale / 2, 0), ry, rx, rz);
            moved = true;
        }
        if (moved) {
            e.rotation.x = 0;
            e.rotation.y = WrapAngle(e.rotation.y + 180);
        }
        e.timer = ENEMY_DEATH_TIME;
        e.state = ENEMY_STATE_DIE;
    }
}

void StickStep(IDirectSoundBuffer8* sounds[20], OBJECT_DATA* objects, unsigned short count) {
    // The stick acts only while g_AttackFlg is 1. g_UseCount counts the frames of the swing, and a
    // swing angle of 180 or more ends the swing and clears both values.
    if (g_AttackFlg != 1) return;
    g_UseCount += 1;
    if (g_SwingAngle >= 180) {
        g_AttackFlg = 0;
        g_UseCount = 0;
        return;
    }
    if (g_SwingAngle != 0) return;  // only the swing's one hit frame tests

    D3DXVECTOR3 eye = EyePoint(), dir = ViewDirection();
    // Boxes and enemies compete for one nearest hit, so a box in front of an enemy takes the blow
    // and gets the dent.
    Candidate best = {false, -1.0f, -1, -1, false};
    for (short i = 0; i < (short)count; ++i) {
        if (!BoxInReach(objects, i, eye)) continue;
        RAY_HIT h = RayObjectNearest(eye, dir, WEAPON_REACH, objects, i, RAY_MODE_PLAIN);
        if (h.distance != -1.0f && (!best.found || h.distance < best.distance))
            best = {true, h.distance, h.face, i, false};
    }
    if (g_EnemyAlive > 0) {
        // left counts down the live enemies, so the scan stops after the last one instead of
        // walking every slot; free slots are not counted.
        short left = g_EnemyAlive;
        for (short s = 0; s < ENEMY_MAX && left > 0; ++s) {
            ENEMY_DATA& e = g_Enemy[s];
            if (e.state == ENEMY_STATE_FREE) continue;
            --left;
            if (!HitSphereSphere(SphereAt(g_Player.position, WEAPON_REACH), SphereAt(e.position, e.extent.z * e.scale)))
                continue;
            // Each enemy is posed as a one-box stage object so the same ray test can be used. The
            // box takes the enemy's extent, scale and rotation, with its centre raised half its
            // scaled height along its own up axis.
            OBJECT_DATA body = {};
            body.size = e.extent;
            body.scale = D3DXVECTOR3(e.scale, e.scale, e.scale);
            body.yaw = e.rotation.y;
            body.pitch = e.rotation.x;
            body.roll = e.rotation.z;
            body.pos = e.position + RotateDeg(D3DXVECTOR3(0, e.extent.y * e.scale / 2, 0), e.rotation.y,
                                              e.rotation.x, e.rotation.z);
            RAY_HIT h = RayObjectNearest(eye, dir, WEAPON_REACH, &body, 0, RAY_MODE_PLAIN);
            if (h.distance != -1.0f && (!best.found || h.distance < best.distance))
                best = {true, h.distance, h.face, s, true};
        }
    }
    if (!best.found) return;
    if (!best.enemy) {
        SoundRestart(sounds[7]);
        DentMake(objects, best.index, best.face, eye + dir * best.distance);
    } else {
        SoundRestart(sounds[8]);
        StickHitEnemy(g_Enemy[best.index]);
    }
}

void SprayStep(bool flame) {
    if (g_AttackFlg != 1) {
        g_UseCount = 0;
        return;
    }
    g_UseCount += 1;
    if (!(g_WeaponStock[1].amount > 0)) return;
    EFFECT_DATA* p = nullptr;
    for (int i = 0; i < PARTICLE_MAX; ++i)
        if (!g_Particle[i].active) {
            p = &g_Particle[i];
            break;
        }
    if (!p) return;  // every particle in flight: no spray is used
    // Each particle costs one unit of g_WeaponStock slot 1, which spray and flame share. The flame
    // also costs five units of g_ItemStock slot 1, clamped at zero.
    g_WeaponStock[1].amount -= 1;
    if (g_WeaponStock[1].amount < 0) g_WeaponStock[1].amount = 0;
    if (flame) {
        g_ItemStock[1].amount -= 5;
        if (g_ItemStock[1].amount < 0) g_ItemStock[1].amount = 0;
    }
    p->active = 1;
    // The flame burns only while the left-hand item is on. Otherwise it sends mist, even though
    // the gas was already taken.
    p->kind = flame && g_LeftItemOn == 1 ? PARTICLE_FIRE : PARTICLE_MIST;
    p->age = -1;
    p->size = flame ? 0.1f : 0.0f;
    p->alpha = 50;
    p->speed = 0;
    g_ParticleNum += 1;
    // The nozzle of the can in the right hand, as the hands draw it.
    D3DXMATRIX m = RotationDeg(0, g_SprayTrigger / 10, 0) * TranslationOf(0.8f, -0.45f, 1.7f) *
                   TranslationOf(g_BobOffset, g_Player.fallSpeed / 100 - g_RightSwitch, 0) *
                   RotationDeg(g_Player.yaw, g_Player.pitch, 0) * TranslationOf(EyePoint());
    // D3DX matrices apply left to right: first the trigger tilt and the nozzle offset in hand
    // space, then the bob, fall and switch offsets, then the view rotation and the eye
    // translation. The origin of the product is the nozzle in the world.
    p->position = OriginOf(m);
    p->yaw = g_Player.yaw;
    p->pitch = g_Player.pitch + g_SprayTrigger / 10;
}

// Whether a placement point lies too near a burning candle or a placed bomb.
bool PlacementRefused(D3DXVECTOR3 point, float spacing) {
    // A zero-radius sphere at the point tests whether it lies within an effect's radius plus the
    // spacing. The bomb uses a spacing of 1 and the candle 0.25.
    SPHERE at = SphereAt(point, 0);
    if (g_LureNum > 0) {
        short left = g_LureNum;
        for (int i = 0; i < LURE_MAX && left > 0; ++i) {
            if (!g_Lure[i].active) continue;
            --left;
            if (HitSphereSphere(at, SphereAt(g_Lure[i].position, g_Lure[i].radius + spacing))) return true;
        }
    }
    if (g_SmokeBombNum > 0) {
        short left = g_SmokeBombNum;
        for (int i = 0; i < SMOKE_BOMB_MAX && left > 0; ++i) {
            if (!g_SmokeBomb[i].active) continue;
            --left;
            if (HitSphereSphere(at, SphereAt(g_SmokeBomb[i].position, g_SmokeBomb[i].radius + spacing))) return true;
        }
    }
    return false;
}

// A hiss buffer for a new bomb: not playing and not held by a bomb still
// burning, so two bombs never share one buffer and cut each other's hiss.
short HissBufferFree(IDirectSoundBuffer8* sounds[20]) {
    // The three hiss buffers are sounds 17 to 19, and PlaceStep uses the same k to index the 3D
    // buffers. A missing buffer reads as stopped and is handed out.
    for (short k = 0; k < 3; ++k) {
        bool held = false;
        for (int b = 0; b < SMOKE_BOMB_MAX; ++b)
            if (g_SmokeBomb[b].active && g_SmokeBomb[b].sound == k) held = true;
        if (held) continue;
        IDirectSoundBuffer8* s = sounds[17 + k];
        DWORD status = 0;
        if (s) s->GetStatus(&status);
        if (!(status & DSBSTATUS_PLAYING)) return k;
    }
    return -1;
}

void PlaceStep(bool bomb, IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* sounds3D[3], OBJECT_DATA* objects,
               unsigned short count) {
    // Letting go of the use key resets the count, which also clears the -1 set after a placement.
    // One press therefore places at most one item.
    if (g_AttackFlg != 1) {
        g_UseCount = 0;
        return;
    }
    if (g_UseCount == -1) return;  // placed during this use
    float spacing = bomb ? 1.0f : 0.25f;
    short& target = bomb ? g_BombTarget : g_CandleTarget;

    D3DXVECTOR3 eye = EyePoint(), dir = ViewDirection();
    Candidate best = {false, -1.0f, -1, -1, false};
    for (short i = 0; i < (short)count; ++i) {
        if (!BoxInReach(objects, i, eye)) continue;
        RAY_HIT h = RayObjectNearest(eye, dir, WEAPON_REACH, objects, i, RAY_MODE_TOP_FIRST);
        if (h.distance == -1.0f) continue;
        if (!best.found) {
            if (!PlacementRefused(eye + dir * h.distance, spacing)) best = {true, h.distance, h.face, i, false};
        } else if (h.distance <= best.distance) {
            best = {true, h.distance, h.face, i, false};
        }
    }
    if (!best.found || best.face != FACE_TOP) {
        g_UseCount = 0;
        return;
    }
    // The hold needs PLACE_HOLD_FRAMES + 1 frames on one box top. The first frame records the box
    // and sets the count to 1, and the item goes down on the frame the count passes
    // PLACE_HOLD_FRAMES.
    if (g_UseCount == 0) target = best.index;
    g_UseCount += 1;
    if (g_UseCount <= PLACE_HOLD_FRAMES) {
        if (target != best.index) g_UseCount = 0;  // the hold starts again next frame
        return;
    }

    D3DXVECTOR3 point = eye + dir * best.distance;
    SMOKE_DATA* b = nullptr;
    if (bomb) {
        for (int i = 0; i < SMOKE_BOMB_MAX; ++i)
            if (!g_SmokeBomb[i].active) {
                b = &g_SmokeBomb[i];
                break;
            }
        if (!b) return;  // every slot in use: each later frame tries again
        g_UseCount = -1;
        b->active = 1;
        g_SmokeBombNum += 1;
        b->alpha = 0;
        // timer and burn start at -1, and the bomb has no hiss buffer yet; one is bound at the end
        // of this step if a buffer is free.
        b->timer = -1;
        b->sound = -1;
        b->position = point;
    } else {
        LURE_DATA* c = nullptr;
        for (int i = 0; i < LURE_MAX; ++i)
            if (!g_Lure[i].active) {
                c = &g_Lure[i];
                break;
            }
        if (!c) return;
        g_UseCount = -1;
        c->active = 1;
        g_LureNum += 1;
        c->burn = -1;
        c->position = point;
    }
    // The stock is taken from g_Weapon's slot. When the last one goes, the hand returns to the
    // stick and a candle's hold value is cleared.
    STOCK_DATA& stock = g_WeaponStock[g_Weapon];
    stock.num -= 1;
    if (stock.num <= 0) {
        g_UseCount = 0;
        stock.num = 0;
        g_Weapon = WEAPON_STICK;
        if (!bomb) g_CandleHold = 0;
    }
    if (!bomb) {
        SoundRestart(sounds[14]);
        return;
    }
    short k = HissBufferFree(sounds);
    if (k < 0) return;  // all three hiss: this bomb stays silent
    // The buffer is moved to the bomb before it restarts. Binding it to the bomb keeps
    // HissBufferFree from giving it out while the bomb is active.
    if (sounds3D[k]) sounds3D[k]->SetPosition(point.x, point.y, point.z, DS3D_IMMEDIATE);
    SoundRestart(sounds[17 + k]);
    b->sound = k;
    OutputDebugStringA("\nスモークボム音再生\n");
}

void LeftHandStep(OBJECT_DATA* objects, unsigned short count) {
    if (g_LeftItemOn != 1) return;
    if (g_LeftItem == ITEM_LIGHTER || g_LeftItem == ITEM_LIGHTER_FLAME) {
        g_ItemStock[1].amount -= (rand() % 5) / 4;  // one unit in about one frame of five
        g_LighterFlicker = rand() % 4;
        if (g_ItemStock[1].amount < 0) {
            g_ItemStock[1].amount = 0;
            g_LeftItemOn = 0;
        }
    } else if (g_LeftItem == ITEM_FLASHLIGHT) {
        D3DXVECTOR3 eye = EyePoint(), dir = ViewDirection();
        // Every box is tested, with no reach pre-filter. The nearest hit shortens the beam, and
        // with no hit the beam stays at FLASHLIGHT_REACH.
        float range = FLASHLIGHT_REACH;
        for (short i = 0; i < (short)count; ++i) {
            float d = RayObjectDistance(eye, dir, FLASHLIGHT_REACH, objects, i);
            if (d != -1.0f && d < range) range = d;
        }
        g_FlashlightRange = range;
    }
}

}  // namespace

void WeaponUpdate(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* sounds3D[3], OBJECT_DATA* objects,
                  unsigned short count) {
    // Only the weapon in hand acts, but every pool advances each frame whatever is held, and the
    // left hand steps last.
    switch (g_Weapon) {
        case WEAPON_STICK: StickStep(sounds, objects, count); break;
        case WEAPON_SPRAY: SprayStep(false); break;
        case WEAPON_FLAME: SprayStep(true); break;
        case WEAPON_SMOKE_BOMB: PlaceStep(true, sounds, sounds3D, objects, count); break;
        case WEAPON_CANDLE: PlaceStep(false, sounds, sounds3D, objects, count); break;
        default: break;
    }
    ParticleUpdate(objects, count);
    SmokeBombUpdate(sounds);
    LureUpdate();
    MarkUpdate();
    LeftHandStep(objects, count);
}
