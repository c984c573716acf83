// The player's movement against the stage's boxes: ceiling and landing,
// fall damage, the four side probes with push-out, the move and the decay.
#include <windows.h>

#include <cstdio>

#include "collision.h"
#include "mathutil.h"
#include "player.h"
#include "raytest.h"

namespace {

// One side's nearest hit among the objects during one call.
struct SideHit {
    // An object of -1 means no hit was found on this side during the call.
    RAY_HIT hit;
    short object;
    short probe;  // 0 knee, 1 head
};

// Rays of a ring at radius w/3 and the given height, each against one object
// at a time, by the first-hit rule: the best distance, -1.0 for none.
float RingFirstHit(const D3DXVECTOR3& feet, float height, const D3DXVECTOR3& dir, float maxDist, OBJECT_DATA* objects,
                   short i, float best) {
    // With the first-hit rule, the loop returns as soon as one ray beats best. For example, with
    // best at -1, a ray k=0 hit at 3 returns 3, and rays 1 to 7 are never cast. The radius is w/3,
    // so 2 at the default width of 6.
    const float radius = g_Player.width / 3;
    for (int k = 0; k < 8; ++k) {
        D3DXVECTOR3 origin = feet + D3DXVECTOR3(radius * RingSin(k), height, radius * RingCos(k));
        float d = RayObjectDistance(origin, dir, maxDist, objects, i);
        if (d != -1.0f && (best == -1.0f || d < best)) return d;
    }
    return best;
}

// Turns a move-frame vector (x right, z forward) into world space with r.
D3DXVECTOR3 MoveFrame(const D3DXMATRIX& r, float a, float b, float c) {
    D3DXVECTOR3 v(a, b, c), out;
    D3DXVec3TransformCoord(&out, &v, &r);
    return out;
}

// fs is the fall speed at the moment of landing. Above 2, damage is (fs-2)*200: for example, fs
// 2.5 costs 100 life and gives a hurt mark with timer 62.5. A mark is added only if the player
// survives and a slot is free. Above 1, the landing sound plays and horizontal motion stops.
void HardLanding(float fs, IDirectSoundBuffer8* sounds[20]) {
    PLAYER_DATA& p = g_Player;
    if (fs > 2) {
        // Whole numbers in 32 bits: a long fall must not wrap round and heal.
        int damage = (int)((fs - 2) * 200);
        p.life -= (float)damage;
        if (p.life <= 0) {
            p.life = 0;
        } else {
            for (HURT_DATA& h : g_Hurt) {
                if (h.active) continue;
                h.active = 1;
                h.timer = (fs - 2) * 125;
                h.position = p.position;
                ++g_HurtNum;
                break;
            }
        }
    }
    if (fs > 1) {
        if (sounds[4]) {
            sounds[4]->SetCurrentPosition(0);
            sounds[4]->Play(0, 0, 0);
        }
        p.moveVec.x = 0;
        p.moveVec.z = 0;
    }
}

// Rising uses the same box as HeadRoomBlocked and casts rays up from half height, as long as the
// rest of the body plus the rise. A ceiling hit sets fallSpeed to one gravity step, so the next
// frame starts the fall.
void Vertical(IDirectSoundBuffer8* sounds[20], OBJECT_DATA* objects, unsigned short count) {
    PLAYER_DATA& p = g_Player;
    const float h = p.eyeHeight, my = p.moveVec.y;
    if (my > 0) {
        float t = h / 2 + my;
        OBB body = PlayerBodyBox(p.position.y + h / 2 + t / 2, t / 2);
        float best = -1.0f;
        for (unsigned short i = 0; i < count; ++i) {
            OBB box = ObjectObb(objects[i]);
            if (!HitObbObb(&body, &box)) continue;
            if (i != 0) OutputDebugStringA("\nＹ＋ＯＢＢ判定有\n");
            best = RingFirstHit(p.position, h / 2, D3DXVECTOR3(0, 1, 0), h / 2 + my, objects, (short)i, best);
        }
        if (best != -1.0f) {
            // A ceiling cancels the whole rise of this step.
            p.fallSpeed = PLAYER_GRAVITY;
            p.moveVec.y = 0;
        } else {
            p.position.y += my;
        }
    } else if (my < 0) {
        // The falling box runs from h/6 above the feet down to the feet plus my. For example, at h
        // 18 and my -0.08, s is 3.08; a ray hit at 3.05 moves the feet down 0.05, onto the
        // surface.
        float s = h / 6 - my;
        OBB body = PlayerBodyBox(p.position.y + h / 6 - s / 2, s / 2);
        float best = -1.0f;
        for (unsigned short i = 0; i < count; ++i) {
            OBB box = ObjectObb(objects[i]);
            if (!HitObbObb(&body, &box)) continue;
            // The trace is skipped at one gravity step, so standing on the ground each frame
            // prints nothing.
            if (i != 0 && p.fallSpeed > PLAYER_GRAVITY) OutputDebugStringA("\nＹ－ＯＢＢ判定有\n");
            best = RingFirstHit(p.position, h / 6, D3DXVECTOR3(0, -1, 0), s, objects, (short)i, best);
        }
        if (best != -1.0f) {
            p.position.y += h / 6 - best;
            HardLanding(p.fallSpeed, sounds);
            p.fallSpeed = 0;
            p.moveVec.y = 0;
        } else {
            p.position.y += my;
        }
    }
}

// Directions follow moveYaw, which is fixed while in the air. Each side's probe box is centred on
// the moved position at 7h/12 with half height 5h/12, so it spans h/6 to h. Its depth is stretched
// by that side's move, for example (w+mz)/2 for the front.
void Horizontal(OBJECT_DATA* objects, unsigned short count) {
    PLAYER_DATA& p = g_Player;
    const float h = p.eyeHeight, w = p.width, mx = p.moveVec.x, mz = p.moveVec.z;
    D3DXMATRIX r;
    D3DXMatrixRotationY(&r, (float)(p.moveYaw * DEG_TO_RAD));
    const D3DXVECTOR3 dirs[4] = {MoveFrame(r, 0, 0, 1), MoveFrame(r, 0, 0, -1), MoveFrame(r, 1, 0, 0),
                                 MoveFrame(r, -1, 0, 0)};
    const D3DXVECTOR3 half[4] = {D3DXVECTOR3(0, 5 * h / 12, (w + mz) / 2), D3DXVECTOR3(0, 5 * h / 12, (w - mz) / 2),
                                 D3DXVECTOR3((w + mx) / 2, 5 * h / 12, 0), D3DXVECTOR3((w - mx) / 2, 5 * h / 12, 0)};
    static const char* const traces[4] = {"VecZ HIT_FRONT %f\n", "VecZ HIT_BACK %f\n", "VecX HIT_RIGHT %f\n",
                                          "VecX HIT_LEFT %f\n"};
    // Knee and head ray heights, indexed by SideHit::probe.
    const float probeHeight[2] = {h / 6, h};
    const D3DXVECTOR3 step = MoveFrame(r, mx, 0, mz);
    const D3DXVECTOR3 moved = p.position + step;

    SideHit sides[4];
    for (SideHit& s : sides) s = SideHit{{-1.0f, -1}, -1, -1};
    for (unsigned short i = 0; i < count; ++i) {
        OBB box = ObjectObb(objects[i]);
        for (int side = 0; side < 4; ++side) {
            OBB probe = ObbMake(p.position + MoveFrame(r, mx, 7 * h / 12, mz), r, half[side]);
            if (!HitObbObb(&probe, &box)) continue;
            for (short k = 0; k < 2; ++k) {
                D3DXVECTOR3 origin = moved + D3DXVECTOR3(0, probeHeight[k], 0);
                // Both rays start at the moved position and reach w. The nearest hit over all
                // objects and both heights wins for the side.
                RAY_HIT hit = RayObjectNearest(origin, dirs[side], w, objects, (short)i, RAY_MODE_PLAIN);
                SideHit& s = sides[side];
                if (hit.distance != -1.0f && (s.hit.distance == -1.0f || hit.distance < s.hit.distance))
                    s = SideHit{hit, (short)i, k};
            }
        }
    }
    for (int side = 0; side < 4; ++side) {
        const SideHit& s = sides[side];
        if (s.object < 0) continue;
        // The earlier pushes have already changed p.position, so a later side's push starts from
        // the corrected position.
        D3DXVECTOR3 origin = p.position + D3DXVECTOR3(0, probeHeight[s.probe], 0) + step;
        p.position += ObjectPushVector(origin, dirs[side], w / 2, objects, s.object, s.hit.face);
        char trace[256];
        snprintf(trace, sizeof trace, traces[side], s.hit.distance);
        OutputDebugStringA(trace);
    }
    // The step is added after the push-outs, which were measured at the moved position.
    p.position += step;
}

// Runs only while airborne and below standing height. Spheres select the candidate objects, and
// rays up from half height check room up to 18; if none hits, the player stands at once instead of
// rising 1 per frame.
void StandUpInAir(OBJECT_DATA* objects, unsigned short count) {
    PLAYER_DATA& p = g_Player;
    if (p.fallSpeed == 0 || p.eyeHeight == PLAYER_STAND_HEIGHT) return;
    const float h = p.eyeHeight;
    SPHERE body = SphereMake(p.position.x, p.position.y + h / 2, p.position.z, h / 2 + p.moveVec.y);
    float best = -1.0f;
    for (unsigned short i = 0; i < count; ++i) {
        const OBJECT_DATA& o = objects[i];
        if (!HitSphereSphere(body, SphereMake(o.pos.x, o.pos.y, o.pos.z, ObjectRadius(objects, (short)i)))) continue;
        best = RingFirstHit(p.position, h / 2, D3DXVECTOR3(0, 1, 0), PLAYER_STAND_HEIGHT - h / 2, objects, (short)i,
                            best);
    }
    if (best == -1.0f) p.eyeHeight = PLAYER_STAND_HEIGHT;
}

// Friction is each limit over 10 on the ground or over 100 in the air. For example, full forward
// speed 1 loses 0.1 per frame, while Movement adds 0.2, so a held key still wins. The clamp to 0
// prevents a sign flip.
void Decay() {
    PLAYER_DATA& p = g_Player;
    float r = (PLAYER_STAND_HEIGHT - p.eyeHeight) / 20;
    float forward = 1 - r, back = 0.7f - r, strafe = 0.85f - r;
    float d = p.fallSpeed == 0 ? 10.0f : 100.0f;
    float& mz = p.moveVec.z;
    float& mx = p.moveVec.x;
    if (mz > 0) {
        mz -= forward / d;
        if (mz < 0) mz = 0;
    } else if (mz < 0) {
        mz += back / d;
        if (mz > 0) mz = 0;
    }
    if (mx > 0) {
        mx -= strafe / d;
        if (mx < 0) mx = 0;
    } else if (mx < 0) {
        mx += strafe / d;
        if (mx > 0) mx = 0;
    }
}

}  // namespace

// Vertical runs first, so a landing has already zeroed fallSpeed before moveYaw follows the view;
// in the air the move direction stays locked. Horizontal is skipped at zero horizontal speed, and
// Decay runs last so the next frame's input adds to the slowed speed.
void PlayerMove(IDirectSoundBuffer8* sounds[20], OBJECT_DATA* objects, unsigned short count) {
    Vertical(sounds, objects, count);
    if (g_Player.fallSpeed == 0) g_Player.moveYaw = g_Player.yaw;
    if (g_Player.moveVec.x != 0 || g_Player.moveVec.z != 0) Horizontal(objects, count);
    StandUpInAir(objects, count);
    Decay();
}
