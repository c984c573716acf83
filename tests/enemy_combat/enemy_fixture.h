// Headless enemy tests: an empty table, empty pools, a player standing in a
// 400 x 200 x 400 room whose floor is y = 0, and slots filled by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "enemy_internal.h"
#include "object_box.h"
#include "player.h"
#include "stage.h"

// D3DX vectors leave themselves uninitialised, so records are zeroed bytewise.
template <typename T>
void Zero(T& x) {
    std::memset((void*)&x, 0, sizeof x);
}

class EnemyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Zero(g_Enemy);
        for (ENEMY_DATA& e : g_Enemy) e.soundNo = -1;  // as the loader leaves every slot
        g_EnemyAlive = 0;
        Zero(g_Particle);
        Zero(g_Mark);
        Zero(g_SmokeBomb);
        Zero(g_Lure);
        Zero(g_Hurt);
        g_ParticleNum = g_MarkNum = g_SmokeBombNum = g_LureNum = g_HurtNum = 0;
        g_LeapHit = g_BossHit = 0;
        Zero(g_Target);
        Zero(g_Player);
        g_Player.position = D3DXVECTOR3(-150, 0, -150);
        g_Player.life = PLAYER_START_LIFE;
        g_Player.eyeHeight = PLAYER_STAND_HEIGHT;
        g_Player.width = PLAYER_WIDTH;
        boxes.clear();
        boxes.push_back(Box(D3DXVECTOR3(0, 100, 0), D3DXVECTOR3(400, 200, 400)));  // the room, met from inside
        srand(1);
    }

public:
    // A slot as the loader leaves it, active.
    ENEMY_DATA& Put(short slot, short state, short kind, D3DXVECTOR3 pos, float yaw = 0) {
        ENEMY_DATA& e = g_Enemy[slot];
        Zero(e);
        e.position = pos;
        e.rotation = D3DXVECTOR3(0, yaw, 0);
        e.extent = D3DXVECTOR3(13, 4, 25);
        e.scale = 1;
        e.kind = kind;
        e.hitPoints = 10000;
        e.state = state;
        e.soundNo = -1;
        e.feelerDir = 1;
        const short dir[6] = {-1, -1, -1, 1, -1, 1};
        for (int j = 0; j < 6; j++) {
            e.legDir[j] = dir[j];
            e.legAngle[j] = (short)(j / 2 * 10);
        }
        e.nestPosition = D3DXVECTOR3(0, 0, 0);
        g_EnemyAlive++;
        return e;
    }

    OBJECT_DATA* Obstacles() { return boxes.data(); }
    unsigned short Count() const { return (unsigned short)boxes.size(); }

    // A seed whose first draws satisfy the test, so a case does not depend
    // on which seed happens to be used.
    template <typename Want>
    static unsigned SeedWhere(Want want) {
        for (unsigned seed = 1; seed < 100000; seed++) {
            srand(seed);
            if (want()) {
                srand(seed);
                return seed;
            }
        }
        ADD_FAILURE() << "no seed";
        return 0;
    }

    std::vector<OBJECT_DATA> boxes;
};
