// Drawing the vermin: the rings, the part meshes placed on the body, eggs.
#include "app.h"
#include "collision.h"
#include "enemy_internal.h"
#include "enemy_limbs.h"
#include "player.h"

namespace {

// Converts degrees to radians, rounded to a float. It is used for the ring's angles and the
// player's view angles.
float Rad(float degrees) { return (float)(degrees * DEG_TO_RAD); }

// A ring darkens what lies behind it by its opacity.
void RingDraw(const EFFECT_DATA& ring) {
    // Lighting and depth writes are off while a ring draws, so the ring is not shaded and does not
    // hide what is drawn after it. Both are turned back on at the end whatever the ring's kind,
    // though only kind 0 draws anything.
    IDirect3DDevice9* d = g_pd3dDevice;
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    VERTEX quad[4];
    // The colour is white, so only the alpha byte matters. It is the opacity cut to an int and
    // masked to its low byte.
    D3DCOLOR color = D3DCOLOR_ARGB((int)ring.alpha & 0xff, 255, 255, 255);
    for (VERTEX& v : quad) v.color = color;
    if (ring.kind == 0) {
        // A source factor of ZERO with a destination factor of INVSRCALPHA gives dest * (1 - a).
        // The ring adds no colour and only darkens: a = 255 leaves black, and about 128 halves the
        // brightness.
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        BillboardSet(ring.size, ring.size, ring.alpha, g_EnemyEffectTex, g_EnemyEffectSprite, 0, 0, quad);
        D3DXMATRIX rot, trans, world;
        // With D3DX row vectors, rot * trans turns the quad by yaw and pitch about its own centre
        // (no roll), then moves it to the ring's position.
        D3DXMatrixRotationYawPitchRoll(&rot, Rad(ring.yaw), Rad(ring.pitch), 0);
        D3DXMatrixTranslation(&trans, ring.position.x, ring.position.y, ring.position.z);
        world = rot * trans;
        d->SetTransform(D3DTS_WORLD, &world);
        d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(VERTEX));
        // Puts back the ordinary alpha blend, so later transparent draws are not left darkening.
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
}

// In the 400-unit cube ahead of the eye and within range of the player.
bool EnemyVisible(const ENEMY_DATA& e) {
    // The view box is a cube of half-extent 200 centred 200 units ahead of the eye along the view
    // direction. It reaches from the eye to 400 ahead and 200 to each side.
    float w = EnemyWidth(e), h = EnemyHeight(e), len = EnemyLength(e);
    D3DXVECTOR3 eye = g_Player.position + D3DXVECTOR3(0, g_Player.eyeHeight - 2, 0);
    D3DXMATRIX rv;
    D3DXMatrixRotationYawPitchRoll(&rv, Rad(g_Player.yaw), Rad(g_Player.pitch), 0);
    D3DXVECTOR3 ahead(0, 0, 200), aheadWorld;
    D3DXVec3TransformCoord(&aheadWorld, &ahead, &rv);
    OBB view = ObbMake(eye + aheadWorld, rv, D3DXVECTOR3(200, 200, 200));
    D3DXMATRIX r;
    EnemyRotation(e, &r);
    // The body box has half-extents w/2, h/2 and len/2, centred h above position along the enemy's
    // own up axis.
    OBB body = ObbMake(e.position + EnemyLocalToWorld(e, D3DXVECTOR3(0, h, 0)), r,
                       D3DXVECTOR3(w / 2, h / 2, len / 2));
    if (!HitObbObb(&view, &body)) return false;
    // Both tests must pass: the box overlap, then the body sphere of radius w around position
    // touching a sphere of radius 400 around the player.
    SPHERE range = {g_Player.position, 400};
    SPHERE self = {e.position, w};
    return HitSphereSphere(range, self);
}

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

void PartsDraw(const ENEMY_DATA& e) {
    float s = e.scale, w = EnemyWidth(e), h = EnemyHeight(e), len = EnemyLength(e);
    MESH_DATA* mesh = g_EnemyMesh[e.kind];
    D3DXMATRIX r, m, b, rot;
    EnemyRotation(e, &r);
    m = r * Translation(e.position.x, e.position.y, e.position.z);
    // A dying enemy's body sits h/2 along its own -y. Otherwise it is pitched by -biteAngle and
    // raised h - h/5. For example, h = 4 raises it 3.2.
    if (e.state == ENEMY_STATE_DIE) {
        b = Translation(0, -h / 2, 0) * m;
    } else {
        D3DXMatrixRotationX(&rot, (float)(-e.biteAngle * DEG_TO_RAD));
        b = rot * Translation(0, h - h / 5, 0) * m;
    }
    MeshDrawMatrix(mesh[ENEMY_PART_BODY], b, s, s, s);

    // The feelers hang from b, so they follow the bite pitch. They turn by opposite angles and sit
    // at x = ±w/3 (±4.33 when w = 13).
    D3DXMatrixRotationY(&rot, (float)(-e.feelerAngle * DEG_TO_RAD));
    MeshDrawMatrix(mesh[ENEMY_PART_FEELER_R], rot * Translation(w / 3, h / 4, len / 3) * b, s, s, s);
    D3DXMatrixRotationY(&rot, (float)(e.feelerAngle * DEG_TO_RAD));
    MeshDrawMatrix(mesh[ENEMY_PART_FEELER_L], rot * Translation(-w / 3, h / 4, len / 3) * b, s, s, s);

    // The wing shows only in the jump state. EnemyJump sets wingAngle to 10..50 each frame.
    if (e.state == ENEMY_STATE_JUMP) {
        D3DXMatrixRotationX(&rot, (float)(e.wingAngle * DEG_TO_RAD));
        MeshDrawMatrix(mesh[ENEMY_PART_WING], rot * Translation(0, h / 2, len / 4) * b, s, s, s);
    }

    // Six legs use only four meshes: the middle and back pairs share the back-leg meshes. The
    // pairs sit at z = len/3, 0 and -len/5.
    const int part[6] = {ENEMY_PART_FRONT_LEG_R, ENEMY_PART_FRONT_LEG_L, ENEMY_PART_BACK_LEG_R,
                         ENEMY_PART_BACK_LEG_L,  ENEMY_PART_BACK_LEG_R,  ENEMY_PART_BACK_LEG_L};
    const D3DXVECTOR3 offset[6] = {{w / 4, -h / 4, len / 3}, {-w / 4, -h / 4, len / 3}, {w / 6, -h / 4, 0},
                                   {-w / 6, -h / 4, 0},      {w / 6, -h / 4, -len / 5}, {-w / 6, -h / 4, -len / 5}};
    for (int j = 0; j < 6; j++) {
        short angle = e.legAngle[j];
        // A leg swinging forward is lifted by rolling it.
        bool lifted = (j % 2 == 0) ? e.legDir[j] == -1 : e.legDir[j] == 1;
        if (lifted) {
            // The roll is -(angle % limit) / 2. A front leg at 25 (limit 40) rolls -12. At -30 it
            // rolls 15, since % keeps the sign of the angle. At exactly 40 it rolls 0.
            short m2 = (short)(angle % ENEMY_LEG_LIMIT[j]);
            short lift = (short)(-m2 / 2);
            D3DXMatrixRotationYawPitchRoll(&rot, (float)(angle * DEG_TO_RAD), 0, (float)(lift * DEG_TO_RAD));
        } else {
            D3DXMatrixRotationY(&rot, (float)(angle * DEG_TO_RAD));
        }
        // The leg rotation comes before the offset, so each leg swings about its own attachment
        // point and not about the body centre.
        MeshDrawMatrix(mesh[part[j]], rot * Translation(offset[j].x, offset[j].y, offset[j].z) * b, s, s, s);
    }
}

void EggDraw(const ENEMY_DATA& e) {
    float s = e.scale, h = EnemyHeight(e);
    D3DXMATRIX r;
    EnemyRotation(e, &r);
    D3DXVECTOR3 p = e.position + D3DXVECTOR3(0, h / 2, 0);
    // The 7.5 * s lift is along the egg's own up axis, while the h/2 lift in p is straight up in
    // world space.
    D3DXMATRIX world = Translation(0, 7.5f * s, 0) * r * Translation(p.x, p.y, p.z);
    MeshDrawMatrix(g_EggMesh, world, s, s, s);
}

}  // namespace

void EnemyDraw() {
    // g_EnemyAlive counts the occupied slots, so when it is 0 there is nothing to scan.
    if (g_EnemyAlive <= 0) return;
    // left counts down at each occupied slot, so the loop stops after the last one instead of
    // scanning every slot up to ENEMY_MAX.
    short left = g_EnemyAlive;
    for (short slot = 0; slot < ENEMY_MAX; slot++) {
        ENEMY_DATA& e = g_Enemy[slot];
        if (e.state == ENEMY_STATE_FREE) continue;
        left--;
        // An egg draws only its mesh, with no rings.
        if (e.state == ENEMY_STATE_EGG) {
            if (EnemyVisible(e)) EggDraw(e);
        } else {
            // Rings show wherever the enemy is.
            for (const EFFECT_DATA& ring : e.ring)
                if (ring.active == 1) RingDraw(ring);
            if (EnemyVisible(e)) PartsDraw(e);
        }
        if (left == 0) break;
    }
}
