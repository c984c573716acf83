// The vermin of each generated stage left to run for a while around a
// player who stands at the stage's start: the table stays consistent and
// no enemy leaves the stage's room.
#include <unistd.h>

#include <cmath>
#include <map>
#include <string>

#include "enemy_fixture.h"
#include "stagefile.h"
#include "win32_testing.h"

namespace {

struct StageCase {
    short stage;
    const char* file;
    unsigned short count;
    D3DXVECTOR3 start;
};

class EnemyStageTest : public EnemyTest, public ::testing::WithParamInterface<StageCase> {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        Win32TestReset();
        Win32TestScriptBoxes({});
        ASSERT_EQ(0, chdir(PF_RUN_DIR));
    }
    void TearDown() override {
        EnemyRelease();
        Win32TestReset();
    }
};

bool Finite(D3DXVECTOR3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST_P(EnemyStageTest, VerminStayConsistentAndInsideTheRoom) {
    const StageCase& c = GetParam();
    g_Stage = c.stage;
    boxes_.assign(c.count, OBJECT_DATA{});
    ASSERT_TRUE(ObjectDataLoad(c.file, boxes_.data(), (short)c.count));
    ASSERT_TRUE(EnemyLoad(nullptr, nullptr, ENEMY_RESERVE, 250, 400));
    g_Player.position = c.start;
    // The females are wounded: they go to breed.
    for (short k = 0; k < ENEMY_MAX; ++k)
        if (g_Enemy[k].state != ENEMY_STATE_FREE && g_Enemy[k].kind == ENEMY_KIND_FEMALE) {
            g_Enemy[k].state = ENEMY_STATE_NEST;
            g_Enemy[k].hitPoints = 1500;
        }
    const OBJECT_DATA& room = boxes_[0];
    float halfX = room.size.x * room.scale.x / 2, halfZ = room.size.z * room.scale.z / 2;
    float floorY = room.pos.y - room.size.y * room.scale.y / 2;
    std::map<short, int> seen;
    for (int frame = 0; frame < 3000; ++frame) {
        g_Player.life = PLAYER_START_LIFE;
        if (c.stage == 2 && frame == 100) g_Target.state = 1;
        if (c.stage == 2 && frame == 101) g_Target.state = TARGET_CARRIED;
        Update();
        short alive = 0;
        for (short k = 0; k < ENEMY_MAX; ++k) {
            const ENEMY_DATA& e = g_Enemy[k];
            ASSERT_GE(e.state, ENEMY_STATE_FREE);
            ASSERT_LE(e.state, ENEMY_STATE_BOSS);
            if (e.state == ENEMY_STATE_FREE) continue;
            ++alive;
            ++seen[e.state];
            ASSERT_TRUE(Finite(e.position)) << "slot " << k << " frame " << frame;
            ASSERT_LT(fabsf(e.position.x - room.pos.x), halfX + 1) << "slot " << k << " frame " << frame;
            ASSERT_LT(fabsf(e.position.z - room.pos.z), halfZ + 1) << "slot " << k << " frame " << frame;
            ASSERT_GT(e.position.y, floorY - 1) << "slot " << k << " frame " << frame;
        }
        ASSERT_EQ(alive, g_EnemyAlive) << "frame " << frame;
    }
    // They do more than stand about.
    EXPECT_GT(seen[ENEMY_STATE_WANDER], 0);
    // The stage-3 start is out of their sight.
    if (c.stage != 3) {
        EXPECT_GT(seen[ENEMY_STATE_CHASE], 0);
    }
    if (c.stage == 1) {
        // The female lays, dies of it, and her eggs hatch and grow.
        EXPECT_GT(seen[ENEMY_STATE_EGG], 0);
        EXPECT_GT(seen[ENEMY_STATE_GROW], 0);
        EXPECT_GT(seen[ENEMY_STATE_DIE], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, EnemyStageTest,
                         ::testing::Values(StageCase{1, "Data/Stage01.dat", 25, {0, 0, 0}},
                                           StageCase{2, "Data/Stage02.dat", 49, {-244, 0, -394}},
                                           StageCase{3, "Data/Stage03.dat", 71, {-235, 3, 43}}));
