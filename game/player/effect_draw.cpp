// Drawing of what the weapons have put into the world: marks, placed bombs
// and candles with their flames, smoke columns and puffs, particles and the
// stream from the nozzle (mist fan or flame jet).
#include <cmath>

#include "app.h"
#include "mathutil.h"
#include "mesh.h"
#include "player.h"
#include "sprite.h"
#include "view_math.h"

namespace {

constexpr DWORD kGrey = 0xE0E0E0;

// Puts the low 8 bits of alpha into the top byte. WithAlpha(0x28, kGrey) gives 0x28E0E0E0, and an
// alpha of 300 wraps to 44.
D3DCOLOR WithAlpha(int alpha, DWORD rgb) { return ((DWORD)(alpha & 0xff) << 24) | rgb; }

// Overrides the per-vertex colours BillboardSet wrote, for tinting.
void QuadColor(VERTEX* quad, D3DCOLOR c) {
    for (int i = 0; i < 4; ++i) quad[i].color = c;
}

// The four vertices form a two-triangle fan in the space of the given world matrix.
void QuadDraw(VERTEX* quad, const D3DXMATRIX& world) {
    g_pd3dDevice->SetTransform(D3DTS_WORLD, &world);
    g_pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(VERTEX));
}

// FacingYaw turns quads with the player's yaw only, keeping them upright. FacingView also tilts
// them with pitch.
D3DXMATRIX FacingYaw() { return RotationDeg(g_Player.yaw, 0, 0); }
D3DXMATRIX FacingView() { return RotationDeg(g_Player.yaw, g_Player.pitch, 0); }

// Walks the active records of a pool in slot order until its count is used up.
template <typename T, typename F>
void PoolEach(T* pool, int size, short count, F f) {
    // The count must not exceed the actives for the early stop to work. With count 2 and actives
    // in slots 0, 5 and 9, only slots 0 and 5 are visited.
    if (count <= 0) return;
    short left = count;
    for (int i = 0; i < size && left > 0; ++i) {
        if (!pool[i].active) continue;
        --left;
        f(pool[i]);
    }
}

void SmokeColumnDraw(const SMOKE_DATA& b) {
    const SPRITE_DATA& r = g_EffectSprite[8];
    float x = r.texWidth, h = r.texHeight;
    // The column is 0.8 wide and timer / 100 tall. A timer of 5000 (SMOKE_BOMB_LIFE) gives 50
    // units.
    float top = b.timer / 100.0f;
    D3DCOLOR c = WithAlpha((int)b.alpha, kGrey);
    VERTEX quad[4] = {
        {D3DXVECTOR3(-0.4f, top, 0), c, 0, r.top / h},
        {D3DXVECTOR3(0.4f, top, 0), c, r.width / x, r.top / h},
        {D3DXVECTOR3(0.4f, 0, 0), c, r.width / x, (r.top + r.height) / h},
        {D3DXVECTOR3(-0.4f, 0, 0), c, 0, (r.top + r.height) / h},
    };
    // Resets the vertex format and texture, because this quad bypasses BillboardSet.
    g_pd3dDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    g_pd3dDevice->SetTexture(0, g_PlayerTex[r.texIndex]);
    QuadDraw(quad, FacingYaw() * TranslationOf(b.position));
}

void PuffsDraw(const SMOKE_DATA& b) {
    // Up to the first puff not yet started, and never past the seventh.
    for (int k = 0; k < PUFF_MAX && b.puff[k].active; ++k) {
        const EFFECT_DATA& p = b.puff[k];
        VERTEX quad[4];
        // Each puff is two thirds as tall as it is wide. Its opacity is truncated to a whole
        // number.
        BillboardSet(p.size, p.size - p.size / 3, (float)(int)p.alpha, g_PlayerTex, g_EffectSprite, 9, p.rnd, quad);
        // Puffs fan out sideways from the bomb: k 0 to 6 give offsets 0, -15, 15, -30, 30, -45,
        // 45. The offset is applied before the yaw turn, so the spread runs across the player's
        // facing.
        float x = 15.0f * ((k + 1) / 2);
        if (k % 2 == 1) x = -x;
        QuadDraw(quad, TranslationOf(x, 0, 0) * FacingYaw() * TranslationOf(p.position));
    }
}

D3DXVECTOR3 HandPoint(float ox, float oy, float oz) {
    // The offset is turned by g_SprayTrigger / 10 degrees and shifted by bob and fall sway. It is
    // then rotated with the view and moved to the eye, and the world position is taken from the
    // result.
    D3DXMATRIX m = RotationDeg(0, g_SprayTrigger / 10, 0) * TranslationOf(ox, oy, oz) *
                   TranslationOf(g_BobOffset, g_Player.fallSpeed / 100 - g_RightSwitch, 0) * FacingView() *
                   TranslationOf(EyePoint());
    return OriginOf(m);
}

// A cone of eight triangles from the nozzle to a ring before the newest mist.
void MistFanDraw(const EFFECT_DATA& target) {
    D3DXVECTOR3 hand = HandPoint(0.8f, -0.43f, 1.9f);
    const SPRITE_DATA& r = g_EffectSprite[4];
    float X = r.texWidth, H = r.texHeight, W = r.width, T = r.top, Hc = r.height;
    // Shifts the texture window by rnd whole cell widths.
    float S = W * target.rnd;
    D3DXVECTOR3 rim[9];
    // There are nine rim points at 45° steps, where k 8 repeats k 0 to close the cone. Each point
    // lies size ahead of the mist and size / 3 off its axis.
    for (int k = 0; k <= 8; ++k) {
        D3DXMATRIX m = RotationDeg(g_Player.yaw, g_Player.pitch, 45.0f * k) * TranslationOf(target.position);
        D3DXVECTOR3 local(0, target.size / 3, target.size);
        D3DXVec3TransformCoord(&rim[k], &local, &m);
    }
    // The cone's vertices are already in world space, so the world transform is the identity.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    g_pd3dDevice->SetTransform(D3DTS_WORLD, &identity);
    g_pd3dDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    g_pd3dDevice->SetTexture(0, g_PlayerTex[r.texIndex]);
    for (int k = 0; k < 8; ++k) {
        // The rim vertices have alpha 0 and the nozzle has 0x28, so the fan fades out toward the
        // mist. The eight triangles share one cell width of texture.
        VERTEX tri[3] = {
            {rim[k + 1], WithAlpha(0, kGrey), (S + W * (k + 1) / 8) / X, T / H},
            {rim[k], WithAlpha(0, kGrey), (S + W * k / 8) / X, T / H},
            {hand, WithAlpha(0x28, kGrey), (S + W / 2) / X, (T + Hc) / H},
        };
        g_pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(VERTEX));
    }
}

// Fire quads from the newest flame back to the hand, shrinking and fading,
// closer together near the hand.
void FlameJetDraw(const EFFECT_DATA& target) {
    D3DXVECTOR3 d = HandPoint(0.6f, -0.43f, 1.9f) - target.position;
    // With age 3, n is 30 and quads are drawn at t 3, 6, 9, 12, 14, then every 2 up to 28, and at
    // 29. Age 0 draws nothing.
    float n = 10.0f * target.age;
    float t = 0;
    while (t < n) {
        t += floorf((n - t) / 10);
        // The size shrinks from the flame's size toward 0.1 and the opacity toward half as t / n
        // nears 1 at the hand.
        float s = target.size - (target.size - 0.1f) * t / n;
        int a = (int)(target.alpha - (target.alpha / 2) * t / n);
        VERTEX quad[4];
        // A new random cell each frame makes the jet flicker.
        BillboardSet(s, s, (float)a, g_PlayerTex, g_EffectSprite, 3, (short)RandomInt(4), quad);
        QuadDraw(quad, FacingView() * TranslationOf(target.position) * TranslationOf(d * (t / n)));
        t += 1;
    }
}

}  // namespace

void EffectDraw() {
    IDirect3DDevice9* dev = g_pd3dDevice;
    // Dents and stains are drawn first, unlit and without depth writes, in their surface
    // orientation. Burn marks wait until after the solid meshes.
    if (g_MarkNum > 0) {
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        PoolEach(g_Mark, MARK_MAX, g_MarkNum, [](const MARK_DATA& m) {
            if (m.kind == MARK_BURN) return;
            VERTEX quad[4];
            BillboardSet(m.size, m.size, m.alpha, g_PlayerTex, g_EffectSprite, m.kind == MARK_DENT ? 5 : 6, 0, quad);
            QuadColor(quad, WithAlpha(m.alpha, kGrey));
            QuadDraw(quad, RotationDeg(m.rotation.y, m.rotation.x, m.rotation.z) * TranslationOf(m.position));
        });
        dev->SetRenderState(D3DRS_LIGHTING, TRUE);
        dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    }
    PoolEach(g_SmokeBomb, SMOKE_BOMB_MAX, g_SmokeBombNum, [](const SMOKE_DATA& b) {
        MeshDrawMatrix(g_SmokeBombMesh, TranslationOf(b.position), 2, 2, 2);
    });
    PoolEach(g_Lure, LURE_MAX, g_LureNum, [](const LURE_DATA& c) {
        // Candles and bombs are drawn lit and with depth writes, before any of the see-through
        // quads.
        MeshDrawMatrix(g_CandleMesh, TranslationOf(c.position), 2, c.height, 2);
    });

    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    PoolEach(g_Lure, LURE_MAX, g_LureNum, [](const LURE_DATA& c) {
        VERTEX quad[4];
        BillboardSet(2 * c.radius, 4 * c.radius, 255, g_PlayerTex, g_EffectSprite, 1, c.rnd, quad);
        // The flame's centre sits 2 × (height + radius) above the candle's position. For example,
        // height 1 and radius 0.5 put it at 3.
        QuadDraw(quad, FacingYaw() * TranslationOf(0, 2 * (c.height + c.radius), 0) * TranslationOf(c.position));
    });
    if (g_MarkNum > 0) {
        PoolEach(g_Mark, MARK_MAX, g_MarkNum, [](const MARK_DATA& m) {
            if (m.kind != MARK_BURN) return;
            VERTEX quad[4];
            // Burn marks use the full view facing rather than the surface orientation stored in
            // the mark.
            BillboardSet(m.size, m.size, m.alpha, g_PlayerTex, g_EffectSprite, 7, m.rnd, quad);
            QuadDraw(quad, FacingView() * TranslationOf(m.position));
        });
    }
    PoolEach(g_SmokeBomb, SMOKE_BOMB_MAX, g_SmokeBombNum, [](const SMOKE_DATA& b) {
        SmokeColumnDraw(b);
        PuffsDraw(b);
    });

    if (g_ParticleNum > 0) {
        const EFFECT_DATA* target = nullptr;
        short bestAge = -1;
        PoolEach(g_Particle, PARTICLE_MAX, g_ParticleNum, [&](const EFFECT_DATA& p) {
            // Particles of age 3 or less get no quad of their own. Spent mist is tinted red, fire
            // uses record 3 untinted, and other mist is grey record 2.
            if (p.age > 3) {
                short record = 2;
                DWORD rgb = kGrey;
                if (p.kind == PARTICLE_MIST_SPENT) {
                    rgb = 0xFF4040;
                } else if (p.kind == PARTICLE_FIRE || p.kind == PARTICLE_FIRE_STUCK) {
                    record = 3;
                    rgb = 0xFFFFFF;
                }
                VERTEX quad[4];
                int a = (int)p.alpha;
                BillboardSet(p.size, p.size, (float)a, g_PlayerTex, g_EffectSprite, record, p.rnd, quad);
                QuadColor(quad, WithAlpha(a, rgb));
                QuadDraw(quad, FacingView() * TranslationOf(p.position));
            }
            // The stream's target is the oldest fresh emission, either mist within the use count
            // or fire younger than 4. A stuck flame can win this pick, and then no stream is
            // drawn.
            bool candidate = (p.kind == PARTICLE_MIST && p.age <= g_UseCount - 1) ||
                             ((p.kind == PARTICLE_FIRE || p.kind == PARTICLE_FIRE_STUCK) && p.age < 4);
            if (candidate && p.age >= bestAge) {  // the oldest wins, the later slot on a tie
                bestAge = p.age;
                target = &p;
            }
        });
        if (target) {
            if (target->kind == PARTICLE_MIST)
                MistFanDraw(*target);
            else if (target->kind == PARTICLE_FIRE)
                FlameJetDraw(*target);
        }
    }
    // Restores lighting and depth writes for whatever is drawn next.
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}
