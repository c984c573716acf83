// The heaviest scene of the game, set up in-process: stage 3 loaded through
// the loading screen, the player on the top level, the boss come down, the
// other 29 slots of the vermin table chasing the player, every effect pool
// full. The two top-ups are run before each frame, outside any timing.
#pragma once

#include <cmath>

#include "enemy.h"
#include "game_session.h"
#include "player.h"

namespace heavy {

inline ENEMY_DATA g_Template[ENEMY_MAX];  // the stage's own vermin, as loaded
inline int g_TemplateCount;
inline float g_Floor;  // the top level's floor under the player

inline float Spread(float range) { return (float)(rand() % 2001 - 1000) / 1000.0f * range; }

inline D3DXVECTOR3 Ahead(float distance) {
    float yaw = g_Player.yaw * 0.017453292f;
    return g_Player.position + D3DXVECTOR3(sinf(yaw) * distance, 0, cosf(yaw) * distance);
}

// A point on the top level's floor, within the boss area.
inline D3DXVECTOR3 OnTopFloor(float y) {
    for (;;) {
        D3DXVECTOR3 p(-150 + Spread(60), y, -80 + Spread(70));
        if (BOSS_AREA(p)) return p;
    }
}

inline void VerminTopUp() {
    int alive = 0;
    for (short s = 0; s < ENEMY_MAX; ++s) {
        ENEMY_DATA& e = g_Enemy[s];
        if (e.kind == ENEMY_KIND_BOSS && e.state != ENEMY_STATE_FREE) {
            e.hitPoints = BOSS_HIT_POINTS;
            ++alive;
            continue;
        }
        if (e.state == ENEMY_STATE_FREE || e.state == ENEMY_STATE_DIE || e.state == ENEMY_STATE_EGG ||
            e.state == ENEMY_STATE_GROW) {
            e = g_Template[s % g_TemplateCount];
            e.position = OnTopFloor(g_Floor + 4);
            e.rotation = D3DXVECTOR3(0, (float)(rand() % 360), 0);
            e.state = ENEMY_STATE_CHASE;
            e.soundNo = -1;
        }
        ++alive;
    }
    g_EnemyAlive = (short)alive;
}

inline void PoolsTopUp() {
    const D3DXVECTOR3 eye = g_Player.position + D3DXVECTOR3(0, g_Player.eyeHeight - 2, 0);
    int n = 0;
    for (int i = 0; i < PARTICLE_MAX; ++i) {
        EFFECT_DATA& p = g_Particle[i];
        if (!p.active) {
            p = EFFECT_DATA{};
            p.active = 1;
            p.kind = (i % 2) ? PARTICLE_FIRE : PARTICLE_MIST;
            p.position = eye + Ahead(10) - g_Player.position + D3DXVECTOR3(0, -3, 0);
            p.yaw = g_Player.yaw + Spread(15);
            p.pitch = Spread(10);
            p.speed = 1;
            p.size = 4;
            p.alpha = 255;
        }
        ++n;
    }
    g_ParticleNum = (short)n;
    n = 0;
    for (int i = 0; i < MARK_MAX; ++i) {
        MARK_DATA& m = g_Mark[i];
        if (!m.active || m.alpha < 64) {
            m = MARK_DATA{};
            m.active = 1;
            m.kind = (short)(i % 3);
            m.position = OnTopFloor(g_Floor + 0.1f);
            m.rotation = D3DXVECTOR3(90, (float)(rand() % 360), 0);
            m.size = 8 + (float)(i % 8);
            m.alpha = 255;
        }
        ++n;
    }
    g_MarkNum = (short)n;
    for (int i = 0; i < SMOKE_BOMB_MAX; ++i) {
        SMOKE_DATA& b = g_SmokeBomb[i];
        if (b.active && b.timer < 2400) continue;
        b = SMOKE_DATA{};
        b.active = 1;
        b.radius = 2;
        b.position = OnTopFloor(g_Floor + 1);
        b.alpha = 200;
        b.timer = 2000;  // every puff out
        b.sound = -1;
    }
    g_SmokeBombNum = SMOKE_BOMB_MAX;
    for (int i = 0; i < LURE_MAX; ++i) {
        LURE_DATA& c = g_Lure[i];
        if (c.active && c.burn > 100) continue;
        c = LURE_DATA{};
        c.active = 1;
        c.position = OnTopFloor(g_Floor);
        c.height = 6;
        c.radius = 1;
        c.burn = CANDLE_BURN_MAX;
    }
    g_LureNum = LURE_MAX;
    for (int i = 0; i < HURT_MAX; ++i) {
        HURT_DATA& h = g_Hurt[i];
        if (h.active && h.timer > 1) continue;
        h.active = 1;
        h.position = OnTopFloor(g_Floor + 5);
        h.timer = 40;
    }
    g_HurtNum = HURT_MAX;
}

// The start of a frame as GameFrame draws it in play: the scene begun and
// cleared, the camera at the player's eye, the player's lights.
inline void BeginPlayFrame() {
    IDirect3DDevice9* d = g_pd3dDevice;
    d->BeginScene();
    d->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 255, 255, 255), 1.0f, 0);
    D3DXVECTOR3 eye = PlayerEye(), dir = PlayerView(), at = eye + dir, up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    LightSet(eye, dir);
}

inline bool Setup(const char* runDir) {
    if (!bench::RunFolder(runDir, "pf-heavy-bench") || !bench::DeviceUp(false)) return false;
    srand(1);
    if (!bench::StageUp(3)) return false;
    for (const ENEMY_DATA& e : g_Enemy)
        if (e.state != ENEMY_STATE_FREE) g_Template[g_TemplateCount++] = e;
    if (g_TemplateCount == 0) return false;
    // Onto the top level with nothing about: the boss comes down.
    for (ENEMY_DATA& e : g_Enemy) e.state = ENEMY_STATE_FREE;
    g_EnemyAlive = 0;
    g_BossCount = 0;
    g_Player.position = D3DXVECTOR3(-60, 320, -40);
    for (int i = 0; i < 120; ++i) {
        g_Player.life = PLAYER_START_LIFE;
        GameUpdate(GAME_STATE_PLAY);
    }
    g_Floor = g_Player.position.y;
    bool boss = false;
    for (const ENEMY_DATA& e : g_Enemy) boss = boss || (e.kind == ENEMY_KIND_BOSS && e.state != ENEMY_STATE_FREE);
    return boss && BOSS_AREA(g_Player.position);
}


// The frame's starting point: the player at one place, looking along yaw.
inline void FrameTopUp(float yaw) {
    g_Player.life = PLAYER_START_LIFE;  // the run must not end
    g_Player.position.x = -100, g_Player.position.z = -20;
    g_Player.yaw = yaw;
    VerminTopUp();
    PoolsTopUp();
}

}  // namespace heavy
