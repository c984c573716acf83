// The vermin of each generated stage run for a while through the stage's own
// world step: nobody leaves the stage, falls through it or turns to NaN, and
// the living count matches the table. Stage 3's boss is spawned and fights.
#include <cmath>
#include <cstring>
#include <string>

#include "enemy_fixture.h"
#include "engine_fixture.h"
#include "soundset.h"

namespace {

class StageRunTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Zero(g_Player);
        g_Player.life = PLAYER_START_LIFE;
        g_Player.eyeHeight = PLAYER_STAND_HEIGHT;
        g_Player.width = PLAYER_WIDTH;
        Zero(g_Target);
        srand(12345);
    }
    void TearDown() override {
        Stage1Release();
        Stage2Release();
        Stage3Release();
        EnemyRelease();
        EngineTest::TearDown();
    }
    bool Load(short stage) {
        g_Stage = stage;
        if (stage == 1) return Stage1Load(sounds_, spray_);
        if (stage == 2) return Stage2Load(sounds_, spray_);
        return Stage3Load(sounds_, spray_);
    }
    short Step(short stage) {
        if (stage == 1) return Stage1Update(sounds_, spray_, enemy_, enemy3D_);
        if (stage == 2) return Stage2Update(sounds_, spray_, enemy_, enemy3D_, &bgm_);
        return Stage3Update(sounds_, spray_, enemy_, enemy3D_, &bgm_);
    }
    OBJECT_DATA* Objects(short stage) {
        return stage == 1 ? g_Stage1Object : stage == 2 ? g_Stage2Object : g_Stage3Object;
    }
    // Every active enemy is a finite point inside the room box, and the
    // living count is the number of active slots.
    void Check(short stage, int frame) {
        const OBJECT_DATA& room = Objects(stage)[0];
        D3DXVECTOR3 half(room.size.x * room.scale.x / 2, room.size.y * room.scale.y / 2,
                         room.size.z * room.scale.z / 2);
        int active = 0;
        for (short s = 0; s < ENEMY_MAX; s++) {
            const ENEMY_DATA& e = g_Enemy[s];
            if (e.state == ENEMY_STATE_FREE) continue;
            active++;
            const D3DXVECTOR3& p = e.position;
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << s << " frame " << frame;
            ASSERT_TRUE(std::isfinite(e.hitPoints));
            // An egg laid by a female that met the wall aslant can lie a
            // little inside the wall; nothing goes through it or the floor.
            std::string where = "stage " + std::to_string(stage) + " slot " + std::to_string(s) + " frame " +
                                std::to_string(frame) + " state " + std::to_string(e.state);
            ASSERT_LE(std::fabs(p.x - room.pos.x), half.x + 10) << where;
            ASSERT_LE(std::fabs(p.y - room.pos.y), half.y + 1) << where;
            ASSERT_LE(std::fabs(p.z - room.pos.z), half.z + 10) << where;
        }
        ASSERT_EQ(active, g_EnemyAlive) << "frame " << frame;
    }
    short bgm_ = 0;
    IDirectSoundBuffer8* sounds_[GAME_SOUND_MAX] = {};
    IDirectSound3DBuffer8* spray_[GAME_SOUND3D_MAX] = {};
    IDirectSoundBuffer8* enemy_[3][10] = {};
    IDirectSound3DBuffer8* enemy3D_[3][10] = {};
};

TEST_F(StageRunTest, EachStagesVerminStayInsideTheirStage) {
    for (short stage = 1; stage <= 3; stage++) {
        ASSERT_TRUE(Load(stage)) << stage;
        ASSERT_GT(g_EnemyAlive, 0);
        // Stir them up: every one hunts the player, wounded females go to
        // lay eggs, and later a third of them is killed.
        for (ENEMY_DATA& e : g_Enemy) {
            if (e.state == ENEMY_STATE_FREE) continue;
            e.state = ENEMY_STATE_CHASE;
            if (e.kind == ENEMY_KIND_FEMALE) {
                e.state = ENEMY_STATE_NEST;
                e.hitPoints = 3000;
            }
        }
        bool moved = false;
        int seen[11] = {};
        D3DXVECTOR3 first = g_Enemy[0].position;
        for (int frame = 0; frame < 2500; frame++) {
            g_Player.life = PLAYER_START_LIFE;  // keeps the run going
            if (frame == 1500)
                for (short k = 0; k < ENEMY_MAX; k += 3)
                    if (g_Enemy[k].state != ENEMY_STATE_FREE && g_Enemy[k].state != ENEMY_STATE_DIE) {
                        g_Enemy[k].state = ENEMY_STATE_DIE;
                        g_Enemy[k].timer = ENEMY_DEATH_TIME;
                    }
            Step(stage);
            ASSERT_NO_FATAL_FAILURE(Check(stage, frame));
            if (g_Enemy[0].position != first) moved = true;
            for (const ENEMY_DATA& e : g_Enemy) seen[e.state]++;
        }
        EXPECT_TRUE(moved) << stage;
        // Chasing and dying took place, and where there are females, nesting,
        // eggs and hatchlings.
        for (short st : {ENEMY_STATE_CHASE, ENEMY_STATE_DIE}) EXPECT_GT(seen[st], 0) << stage << " " << st;
        if (stage < 3) {
            for (short st : {ENEMY_STATE_NEST, ENEMY_STATE_EGG, ENEMY_STATE_GROW})
                EXPECT_GT(seen[st], 0) << stage << " " << st;
        }
        if (stage == 1) Stage1Release();
        if (stage == 2) Stage2Release();
        EnemyRelease();
    }
}

TEST_F(StageRunTest, TheBossOfStageThreeIsSpawnedAndStaysInsideWithItsRings) {
    ASSERT_TRUE(Load(3));
    for (ENEMY_DATA& e : g_Enemy) e.state = ENEMY_STATE_FREE;
    g_EnemyAlive = 0;
    g_BossCount = 0;
    g_Player.position = D3DXVECTOR3(-60, 320, -40);  // in the boss area, above its floor
    short boss = -1;
    bool ring = false;
    for (int frame = 0; frame < 3000; frame++) {
        g_Player.life = PLAYER_START_LIFE;
        Step(3);
        ASSERT_NO_FATAL_FAILURE(Check(3, frame));
        for (short s = 0; s < ENEMY_MAX; s++)
            if (g_Enemy[s].kind == ENEMY_KIND_BOSS && g_Enemy[s].state != ENEMY_STATE_FREE) boss = s;
        if (boss >= 0)
            for (const EFFECT_DATA& r : g_Enemy[boss].ring) ring = ring || r.active;
    }
    ASSERT_GE(boss, 0);
    EXPECT_TRUE(ring);
}

}  // namespace
