// The per-frame life of what the weapons leave in the world: particles that
// fly, ignite, quench and stick; smoke bombs with their hiss and puffs;
// burning candles; marks that fade and burns that hurt.
#include <cstdlib>

#include "collision.h"
#include "enemy.h"
#include "player.h"
#include "raytest.h"
#include "view_math.h"

namespace {

// Wraps SphereMake so a vector centre can be passed whole instead of as three floats.
SPHERE SphereAt(const D3DXVECTOR3& c, float r) { return SphereMake(c.x, c.y, c.z, r); }

// The first free hurt record; hurt marks are taken without a count test.
void HurtAdd(D3DXVECTOR3 position, float timer) {
    // Scans from index 0 and fills the lowest inactive record, raising g_HurtNum. When all
    // HURT_MAX records are active, the hurt is dropped.
    for (int i = 0; i < HURT_MAX; ++i) {
        HURT_DATA& h = g_Hurt[i];
        if (h.active) continue;
        h.active = 1;
        h.timer = timer;
        h.position = position;
        g_HurtNum += 1;
        return;
    }
}

// Life lost to smoke or a burn; a hurt mark only while some life is left.
void PlayerHurt(float damage, D3DXVECTOR3 from) {
    // A hurt mark lasting 40 is added at the source unless the damage pushed life below zero. For
    // example, life 0.5 hit for 0.75 ends at 0 and adds no mark.
    g_Player.life -= damage;
    if (g_Player.life < 0)
        g_Player.life = 0;
    else
        HurtAdd(from, 40);
}

// Mist touching a candle flame or a strong burn catches fire.
bool Ignites(const SPHERE& ps) {
    // Each pool walk stops once as many active entries as its count have been seen. The candle's
    // flame sphere is centred height above its base, with radius height.
    if (g_LureNum > 0) {
        short left = g_LureNum;
        for (int i = 0; i < LURE_MAX && left > 0; ++i) {
            const LURE_DATA& c = g_Lure[i];
            if (!c.active) continue;
            --left;
            if (HitSphereSphere(SphereAt(c.position + D3DXVECTOR3(0, c.height, 0), c.height), ps)) return true;
        }
    }
    // Only burns still brighter than alpha 32 can light mist. A burn fading below that no longer
    // ignites anything.
    if (g_MarkNum > 0) {
        short left = g_MarkNum;
        for (int i = 0; i < MARK_MAX && left > 0; ++i) {
            const MARK_DATA& m = g_Mark[i];
            if (!m.active) continue;
            --left;
            if (m.kind == MARK_BURN && m.alpha > 32 && HitSphereSphere(SphereAt(m.position, m.size / 2), ps))
                return true;
        }
    }
    return false;
}

// Fire inside the first puff of a smoke bomb goes out.
bool Quenched(const SPHERE& ps) {
    // Only puff 0 of each active bomb is tested. The later puffs of a bomb never put fire out.
    if (g_SmokeBombNum <= 0) return false;
    short left = g_SmokeBombNum;
    for (int i = 0; i < SMOKE_BOMB_MAX && left > 0; ++i) {
        const SMOKE_DATA& b = g_SmokeBomb[i];
        if (!b.active) continue;
        --left;
        const EFFECT_DATA& puff = b.puff[0];
        if (puff.active && HitSphereSphere(SphereAt(puff.position, puff.size / 2), ps)) return true;
    }
    return false;
}

// Half-extents are size times scale halved, so size 10 at scale 2 gives 10 on that axis. The box
// turns by the object's yaw, pitch and roll.
OBB ObjectBox(const OBJECT_DATA& o) {
    return ObbMake(o.pos, RotationDeg(o.yaw, o.pitch, o.roll),
                   D3DXVECTOR3(o.size.x * o.scale.x / 2, o.size.y * o.scale.y / 2, o.size.z * o.scale.z / 2));
}

// A stain or burn where a particle struck box i; false with the pool full.
bool ParticleMark(EFFECT_DATA& p, const OBJECT_DATA* objects, short box, short face, float distance,
                  D3DXVECTOR3 dir) {
    // The count test lets a full pool fail at once. Otherwise the first inactive slot is taken.
    if (g_MarkNum >= MARK_MAX) return false;
    for (int m = 0; m < MARK_MAX; ++m) {
        MARK_DATA& mark = g_Mark[m];
        if (mark.active) continue;
        bool fire = p.kind == PARTICLE_FIRE;
        mark.active = 1;
        mark.kind = fire ? MARK_BURN : MARK_STAIN;
        mark.rnd = 0;
        g_MarkNum += 1;
        mark.alpha = 255;
        // A burn starts at 15, the same size MarkUpdate gives a burn at alpha 255. A stain takes
        // half the particle's size.
        mark.size = fire ? 15.0f * 255 / 255 : p.size / 2;
        mark.position = p.position + dir * distance;
        const OBJECT_DATA& o = objects[box];
        // Marks on box 0 get 180 added to their pitch; marks on every other box get none.
        float flip = box == 0 ? 180.0f : 0.0f;
        // Top and bottom tilt the pitch by +90 and -90, the X faces turn the yaw by -90 and +90,
        // and +Z by 180. Any other face keeps the object's own angles.
        switch (face) {
            case FACE_TOP: mark.rotation = D3DXVECTOR3(flip + 90 + o.pitch, o.yaw, o.roll); break;
            case FACE_BOTTOM: mark.rotation = D3DXVECTOR3(flip - 90 + o.pitch, o.yaw, o.roll); break;
            case FACE_POS_X: mark.rotation = D3DXVECTOR3(flip + o.pitch, o.yaw - 90, o.roll); break;
            case FACE_NEG_X: mark.rotation = D3DXVECTOR3(flip + o.pitch, o.yaw + 90, o.roll); break;
            case FACE_POS_Z: mark.rotation = D3DXVECTOR3(flip + o.pitch, o.yaw + 180, o.roll); break;
            default: mark.rotation = D3DXVECTOR3(flip + o.pitch, o.yaw, o.roll); break;
        }
        // The offset runs along the mark's rotated local -Z: size/4, which is 3.75 for a fresh
        // burn, or 0.1 for a stain.
        D3DXVECTOR3 push(0, 0, fire ? -mark.size / 4 : -0.1f);
        mark.position += RotateDeg(push, mark.rotation.y, mark.rotation.x, mark.rotation.z);
        // A stuck kind ends the flight, because ParticleUpdate flies only MIST and FIRE particles.
        p.kind = fire ? PARTICLE_FIRE_STUCK : PARTICLE_MIST_STUCK;
        return true;
    }
    return false;
}

void ParticleFly(EFFECT_DATA& p, OBJECT_DATA* objects, unsigned short count) {
    SPHERE ps = SphereAt(p.position, p.size / 2);
    // A fire particle inside a smoke puff turns to mist before it moves, so if it strikes this
    // frame it leaves a stain, not a burn.
    if (p.kind == PARTICLE_FIRE && Quenched(ps)) p.kind = PARTICLE_MIST;
    // Forward is +Z turned by the particle's yaw and pitch.
    D3DXVECTOR3 dir = RotateDeg(D3DXVECTOR3(0, 0, 1), p.yaw, p.pitch, 0);
    bool hit = false;
    RAY_HIT best = {-1.0f, -1};
    short box = -1;
    // Sphere-box overlap is the broad test. A ray of length radius plus speed then finds the
    // nearest struck face among all overlapping boxes; distance -1 means the ray hit nothing.
    for (short i = 0; i < (short)count; ++i) {
        OBB obb = ObjectBox(objects[i]);
        if (!HitSphereObb(&ps, &obb)) continue;
        RAY_HIT h = RayObjectNearest(p.position, dir, p.size / 2 + p.speed, objects, i, RAY_MODE_PARTICLE);
        if (h.distance == -1.0f) continue;
        if (!hit || h.distance < best.distance) {
            hit = true;
            best = h;
            box = i;
        }
    }
    if (!hit) {
        // With nothing ahead, the particle moves one speed step along its heading.
        p.position += dir * p.speed;
        p.pitch += 0.4f;  // it sinks as it flies
        // The sinking is capped at a pitch of 90.
        if (p.pitch > 90) p.pitch = 90;
        return;
    }
    // With every mark in use the particle hovers where it is until one frees.
    ParticleMark(p, objects, box, best.face, best.distance, dir);
}

}  // namespace

void ParticleUpdate(OBJECT_DATA* objects, unsigned short count) {
    // Runs once a frame over the particle pool and stops after g_ParticleNum active entries have
    // been seen.
    if (g_ParticleNum <= 0) return;
    short left = g_ParticleNum;
    for (int i = 0; i < PARTICLE_MAX && left > 0; ++i) {
        EFFECT_DATA& p = g_Particle[i];
        if (!p.active) continue;
        --left;
        // Spent mist can light again. A particle that ignites here flies as fire in the same
        // frame.
        if ((p.kind == PARTICLE_MIST || p.kind == PARTICLE_MIST_SPENT) && Ignites(SphereAt(p.position, p.size / 2)))
            p.kind = PARTICLE_FIRE;
        if (p.kind == PARTICLE_MIST || p.kind == PARTICLE_FIRE) ParticleFly(p, objects, count);
        p.age += 1;
        // Growth speeds up with age: a particle grows 1 a frame at age 12 and 2 a frame at age 24.
        p.size += p.age / 12.0f;
        // Speed climbs 0.5 a frame up to 2, so a particle starting at 0 is at full speed after
        // four frames.
        p.speed += 0.5f;
        if (p.speed > 2) p.speed = 2;
        p.rnd = rand() % 4;
        p.alpha -= p.age / 5;  // whole steps: 0, 1, 2, 3, 4 per frame, five frames each
        // Stuck particles age and fade as well. The slot is freed once alpha reaches zero.
        if (p.alpha <= 0) {
            p.alpha = 0;
            p.active = 0;
            g_ParticleNum -= 1;
        }
    }
}

void SmokeBombUpdate(IDirectSoundBuffer8* sounds[20]) {
    if (g_SmokeBombNum <= 0) return;
    short left = g_SmokeBombNum;
    for (int i = 0; i < SMOKE_BOMB_MAX && left > 0; ++i) {
        SMOKE_DATA& b = g_SmokeBomb[i];
        if (!b.active) continue;
        --left;
        // Each bomb moves one tick per call. The order is sound, overall fade, puffs, expiry, then
        // the player's contact with puff 0.
        b.timer += 1;
        if (b.sound != -1) {
            // The hiss follows the bomb's age through the sound.
            IDirectSoundBuffer8* s = sounds[17 + b.sound];
            if (s) {
                s->Stop();
                // Seeking to timer*50 ties the playback position to the bomb's age; timer 100
                // plays from byte 5000.
                s->SetCurrentPosition((DWORD)(b.timer * 50));
                s->Play(0, 0, 0);
            }
        }
        // Alpha rises 0.102 a tick for 2500 ticks, about 255 in all, then falls at the same rate.
        if (b.timer < 2500) {
            b.alpha += 0.102f;
            if (b.alpha > 255) b.alpha = 255;
        } else {
            b.alpha -= 0.102f;
            if (b.alpha < 0) b.alpha = 0;
        }
        // Puffs come in pairs because step runs 0,1,1,2,2. Puff 0 starts after timer 250, puffs 1
        // and 2 after 500, and puffs 3 and 4 after 750. The first puff not yet due ends the loop.
        for (int k = 0; k < PUFF_MAX; ++k) {
            int step = (k + 1) / 2;
            if (b.timer <= 250 + 250 * step) break;
            EFFECT_DATA& puff = b.puff[k];
            // A puff is set up on the frame it first falls due and starts growing on the next
            // frame.
            if (!puff.active) {
                puff.active = 1;
                puff.age = 0;
                puff.alpha = 0;
                puff.position = b.position;
                puff.rnd = rand() % 4;
                puff.size = k == 0 ? 0.0f : 100.0f;
                continue;
            }
            puff.age += 1;
            // The size cap is 200 for puff 0, 180 for puffs 1 and 2, and 160 for puffs 3 and 4.
            float most = k == 0 ? 200.0f : 200.0f - 20 * step;
            puff.size += puff.age / 1000.0f;
            if (puff.size > most) puff.size = most;
            // Every puff rises with the bomb's timer, 1 per 100 ticks, to at most 66 above the
            // bomb.
            puff.position.y = b.position.y + b.timer / 100.0f;
            if (puff.position.y > b.position.y + 66) puff.position.y = b.position.y + 66;
            // f is the length of each phase: 2500 for puff 0 and 2250 for puff 2. The puff
            // brightens by 255/f a frame until age f-125, then fades at the same rate.
            float f = (5000 - 250 * k) / 2.0f;
            if (puff.age < f - 125) {
                puff.alpha += 255 / f;
                if (puff.alpha > 255) puff.alpha = 255;
            } else {
                puff.alpha -= 255 / f;
                if (puff.alpha < 0) puff.alpha = 0;
            }
        }
        // Past SMOKE_BOMB_LIFE the bomb and its puffs are freed and its hiss is stopped. The
        // contact test below still runs this frame, but finds puff 0 inactive.
        if (b.timer > SMOKE_BOMB_LIFE) {
            b.active = 0;
            for (int k = 0; k < PUFF_MAX; ++k) b.puff[k].active = 0;
            g_SmokeBombNum -= 1;
            if (b.sound != -1 && sounds[17 + b.sound]) sounds[17 + b.sound]->Stop();
            b.sound = -1;
        }
        const EFFECT_DATA& first = b.puff[0];
        // The eye is a zero-radius point tested against puff 0's sphere. On contact, a lighter in
        // the left hand goes out, and the damage is the puff's alpha over 255.
        if (first.active &&
            HitSphereSphere(SphereAt(EyePoint(), 0), SphereAt(first.position, first.size / 2))) {
            if (g_LeftItem == ITEM_LIGHTER || g_LeftItem == ITEM_LIGHTER_FLAME) g_LeftItemOn = 0;
            PlayerHurt(first.alpha / 255, first.position);
        }
    }
}

void LureUpdate() {
    if (g_LureNum <= 0) return;
    short left = g_LureNum;
    for (int i = 0; i < LURE_MAX && left > 0; ++i) {
        LURE_DATA& c = g_Lure[i];
        if (!c.active) continue;
        --left;
        // Unlike the flame sphere in Ignites, this sphere is centred at the candle's base.
        SPHERE cs = SphereAt(c.position, c.height);
        if (g_MarkNum > 0) {
            short marks = g_MarkNum;
            for (int m = 0; m < MARK_MAX && marks > 0; ++m) {
                const MARK_DATA& mark = g_Mark[m];
                if (!mark.active) continue;
                --marks;
                if (mark.kind == MARK_BURN && HitSphereSphere(SphereAt(mark.position, mark.size / 2), cs)) c.burn += 10;
            }
        }
        if (g_EnemyAlive > 0) {
            short enemies = g_EnemyAlive;
            for (int s = 0; s < ENEMY_MAX && enemies > 0; ++s) {
                const ENEMY_DATA& e = g_Enemy[s];
                if (e.state == ENEMY_STATE_FREE) continue;
                --enemies;
                // The enemy's sphere has radius extent.z times scale, and the candle counts as a
                // point at its base.
                if (e.state == ENEMY_STATE_LURE &&
                    HitSphereSphere(SphereAt(e.position, e.extent.z * e.scale), SphereAt(c.position, 0)))
                    c.burn += 10;
            }
        }
        // Each active candle burns 10 a frame, plus 10 for every burn mark it touches and every
        // luring enemy that reaches it.
        c.burn += 10;
        // Height falls in a straight line with burn: 2 at 0, 1 at 2500 and 0 at 5000.
        c.height = 2 - 2 * c.burn / 5000.0f;
        c.rnd = rand() % 4;
        if (c.burn > CANDLE_BURN_MAX) {
            c.active = 0;
            g_LureNum -= 1;
        }
    }
}

void MarkUpdate() {
    if (g_MarkNum <= 0) return;
    short left = g_MarkNum;
    for (int i = 0; i < MARK_MAX && left > 0; ++i) {
        MARK_DATA& m = g_Mark[i];
        if (!m.active) continue;
        --left;
        // Every mark loses one alpha step a frame, so a fresh mark at 255 lasts about 255 frames.
        m.alpha -= 1;
        if (m.alpha <= 0) {
            m.alpha = 0;
            m.active = 0;
            g_MarkNum -= 1;
            continue;
        }
        // Stains only fade, while burns also shrink, move and hurt.
        if (m.kind != MARK_BURN) continue;
        // A burn shrinks as it fades and sinks back toward its surface.
        m.size = 15.0f * m.alpha / 255;
        // The step along local +Z is alpha/11475, about 0.022 at alpha 255, and it gets smaller as
        // the burn fades.
        m.position += RotateDeg(D3DXVECTOR3(0, 0, m.alpha / 11475.0f), m.rotation.y, m.rotation.x, m.rotation.z);
        SPHERE ms = SphereAt(m.position, m.size / 2);
        float w = g_Player.width;
        // The player counts as two spheres of radius width/2, one resting on the feet and one
        // reaching up to eye height.
        SPHERE lower = SphereAt(g_Player.position + D3DXVECTOR3(0, w / 2, 0), w / 2);
        SPHERE upper = SphereAt(g_Player.position + D3DXVECTOR3(0, g_Player.eyeHeight - w / 2, 0), w / 2);
        // A fresh burn deals 0.75 a frame, less as it fades. Each frame of contact also goes
        // through PlayerHurt and its hurt mark.
        if (HitSphereSphere(ms, lower) || HitSphereSphere(ms, upper)) PlayerHurt(0.75f * m.alpha / 255, m.position);
        m.rnd = rand() % 4;
    }
}
