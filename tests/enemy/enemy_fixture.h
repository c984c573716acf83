// Enemy tests: an empty table, a quiet world (no pools, the player far
// away), fixture boxes, slots filled by hand and a fixed random seed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "enemy_internal.h"
#include "object_box.h"
#include "player.h"
#include "soundset.h"
#include "stage.h"

// The room every fixture stage starts with: obstacle 0, met from inside,
// its floor at y = 0 and its walls at x, z = +-250.
inline OBJECT_DATA FixtureRoom() { return Box(D3DXVECTOR3(0, 100, 0), D3DXVECTOR3(500, 200, 500)); }

// The next n values rand() gives after srand(seed).
inline std::vector<int> RandDraws(unsigned seed, int n) {
    srand(seed);
    std::vector<int> draws;
    for (int k = 0; k < n; ++k) draws.push_back(rand());
    return draws;
}

// The first seed whose first n draws satisfy the test; the generator is
// left seeded with it, so the code under test makes exactly those draws.
inline unsigned SeedWhere(int n, const std::function<bool(const std::vector<int>&)>& wanted) {
    for (unsigned seed = 1; seed < 100000; ++seed)
        if (wanted(RandDraws(seed, n))) {
            srand(seed);
            return seed;
        }
    ADD_FAILURE() << "no seed gives the wanted draws";
    return 0;
}

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        memset((void*)g_Enemy, 0, sizeof g_Enemy);
        g_EnemyAlive = 0;
        g_EnemyReserve = ENEMY_RESERVE;
        g_BossCount = 0;
        g_ReinforceCount = 0;
        g_Stage = 1;
        memset((void*)&g_Player, 0, sizeof g_Player);
        g_Player.position = D3DXVECTOR3(5000, 0, 5000);
        g_Player.eyeHeight = PLAYER_STAND_HEIGHT;
        g_Player.width = PLAYER_WIDTH;
        g_Player.life = PLAYER_START_LIFE;
        memset((void*)g_Lure, 0, sizeof g_Lure);
        memset((void*)g_Particle, 0, sizeof g_Particle);
        memset((void*)g_Mark, 0, sizeof g_Mark);
        memset((void*)g_SmokeBomb, 0, sizeof g_SmokeBomb);
        memset((void*)g_Hurt, 0, sizeof g_Hurt);
        g_LureNum = g_ParticleNum = g_MarkNum = g_SmokeBombNum = g_HurtNum = 0;
        g_Target.state = 0;
        memset(sounds_, 0, sizeof sounds_);
        memset(sounds3D_, 0, sizeof sounds3D_);
        boxes_.clear();
        boxes_.push_back(FixtureRoom());
        srand(1);
    }

    // A slot as the loader leaves it, then the given state and place.
    ENEMY_DATA& Place(short slot, short state, short kind, D3DXVECTOR3 pos, float yaw = 0, float scale = 1) {
        static const short kLegDir[6] = {-1, -1, -1, 1, -1, 1};
        ENEMY_DATA& e = g_Enemy[slot];
        memset((void*)&e, 0, sizeof e);
        e.position = pos;
        e.rotation = D3DXVECTOR3(0, yaw, 0);
        e.extent = D3DXVECTOR3(13, 4, 25);
        e.scale = scale;
        e.kind = kind;
        e.hitPoints = 5000;
        e.state = state;
        e.soundNo = -1;
        e.feelerDir = 1;
        for (int j = 0; j < 6; ++j) {
            e.legDir[j] = kLegDir[j];
            e.legAngle[j] = (short)((j / 2) * 10);
        }
        if (state != ENEMY_STATE_FREE) ++g_EnemyAlive;
        return e;
    }

    short Update() {
        return EnemyUpdate(nullptr, nullptr, sounds_, sounds3D_, boxes_.data(), (unsigned short)boxes_.size(), 250,
                           250);
    }
    OBJECT_DATA* Boxes() { return boxes_.data(); }
    unsigned short Count() const { return (unsigned short)boxes_.size(); }

    IDirectSoundBuffer8* sounds_[30];
    IDirectSound3DBuffer8* sounds3D_[30];
    std::vector<OBJECT_DATA> boxes_;
};
