// Breeding: the walk to the nest, laying against the wall there, the egg's
// values, hatching and growing up.
#include <cmath>

#include "enemy_fixture.h"

namespace {

class EnemyNestTest : public EnemyTest {
protected:
    // A parent at the nest, ready to lay.
    ENEMY_DATA& Parent(short slot, float hitPoints, D3DXVECTOR3 pos = D3DXVECTOR3(10, 0, 20), float yaw = 0,
                       float scale = 1) {
        ENEMY_DATA& e = Place(slot, ENEMY_STATE_NEST, ENEMY_KIND_FEMALE, pos, yaw, scale);
        e.hitPoints = hitPoints;
        e.timer = ENEMY_TIMER_LAYEGG;
        return e;
    }
};

}  // namespace

TEST_F(EnemyNestTest, ThreeThousandHitPointsLaySixEggsAndTheSixthKills) {
    ENEMY_DATA& parent = Parent(0, 3000);
    for (int frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(EnemyGoNest(0, Boxes(), Count()));  // each egg lands in a later slot
        EXPECT_EQ(1 + frame, g_EnemyAlive);
        EXPECT_EQ(3000.0f - 500 * frame, parent.hitPoints);
        EXPECT_EQ(ENEMY_STATE_EGG, g_Enemy[frame].state);
        EXPECT_EQ(frame % 2 ? ENEMY_KIND_FEMALE : ENEMY_KIND_MALE, g_Enemy[frame].kind);
        if (frame < 6) {
            EXPECT_EQ(ENEMY_STATE_NEST, parent.state);
            EXPECT_EQ(ENEMY_TIMER_LAYEGG, parent.timer);
        }
    }
    EXPECT_EQ(0.0f, parent.hitPoints);
    EXPECT_EQ(ENEMY_STATE_DIE, parent.state);
    EXPECT_EQ(ENEMY_DEATH_TIME, parent.timer);
    EXPECT_EQ(ENEMY_STATE_FREE, g_Enemy[7].state);
}

TEST_F(EnemyNestTest, TheEggLiesUnderTheRearHalfWithItsOwnValues) {
    ENEMY_DATA& parent = Parent(4, 5000, D3DXVECTOR3(10, 0, 20), 0);
    g_Enemy[1].biteAngle = 9;  // what an earlier occupant left
    g_Enemy[1].nestPosition = D3DXVECTOR3(1, 2, 3);
    g_Enemy[1].kind = ENEMY_KIND_BOSS;
    g_Enemy[0].state = ENEMY_STATE_EGG;
    ++g_EnemyAlive;
    unsigned seed = 77;
    std::vector<int> d = RandDraws(seed, 3);
    srand(seed);
    EXPECT_FALSE(EnemyGoNest(4, Boxes(), Count()));  // slot 1 lies before the parent
    const ENEMY_DATA& egg = g_Enemy[1];
    float len3 = 25.0f / 3;
    EXPECT_FLOAT_EQ(10 + (float)(d[1] % 13) - 6.5f, egg.position.x);
    EXPECT_FLOAT_EQ(2.0f, egg.position.y);
    EXPECT_FLOAT_EQ(20 + (float)(d[0] % 8) - len3, egg.position.z);
    EXPECT_EQ((float)(d[2] % 100 + 950), egg.timer);
    EXPECT_EQ(ENEMY_STATE_EGG, egg.state);
    EXPECT_EQ(ENEMY_KIND_FEMALE, egg.kind);  // odd slot in stage 1
    EXPECT_EQ(0.1f, egg.scale);
    EXPECT_EQ(1000.0f, egg.hitPoints);
    EXPECT_EQ(D3DXVECTOR3(0, 0, 0), egg.rotation);
    EXPECT_EQ(0.0f, egg.fallSpeed);
    EXPECT_EQ(-1, egg.soundNo);
    EXPECT_EQ(1, egg.feelerDir);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(-1, egg.legDir[j]);
        EXPECT_EQ(j < 4 ? 0 : 20, egg.legAngle[j]);
    }
    // Not listed in the egg's values: left as the slot held them.
    EXPECT_EQ(9, egg.biteAngle);
    EXPECT_EQ(D3DXVECTOR3(1, 2, 3), egg.nestPosition);
    EXPECT_EQ(4500.0f, parent.hitPoints);

    // A parent turned by 90 puts the offset along its own axes.
    EnemyTest::SetUp();
    Parent(0, 5000, D3DXVECTOR3(0, 0, 0), 90);
    srand(seed);
    EnemyGoNest(0, Boxes(), Count());
    EXPECT_NEAR((float)(d[0] % 8) - len3, g_Enemy[1].position.x, 1e-4);
    EXPECT_NEAR(-((float)(d[1] % 13) - 6.5f), g_Enemy[1].position.z, 1e-4);
    EXPECT_EQ(90.0f, g_Enemy[1].rotation.y);
}

TEST_F(EnemyNestTest, EggKindsByStage) {
    struct Case {
        short stage;
        short even, odd;
    } cases[] = {{1, ENEMY_KIND_MALE, ENEMY_KIND_FEMALE},
                 {2, ENEMY_KIND_MALE, ENEMY_KIND_FEMALE},
                 {3, ENEMY_KIND_SPECIAL, ENEMY_KIND_SPECIAL},
                 {4, ENEMY_KIND_BOSS, ENEMY_KIND_BOSS}};  // other stages leave the slot's kind
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        EnemyTest::SetUp();
        g_Stage = c.stage;
        for (short k = 1; k < 3; ++k) g_Enemy[k].kind = ENEMY_KIND_BOSS;
        Parent(0, 5000);
        EnemyGoNest(0, Boxes(), Count());
        EnemyGoNest(0, Boxes(), Count());
        EXPECT_EQ(c.odd, g_Enemy[1].kind);
        EXPECT_EQ(c.even, g_Enemy[2].kind);
    }
}

// A parent so small that a random range truncates to 0 still spends the
// draw, and its part of the offset is 0.
TEST_F(EnemyNestTest, ATinyParentLaysWithoutDividingByZero) {
    Parent(0, 5000, D3DXVECTOR3(0, 0, 0), 0, 0.05f);
    unsigned seed = 5;
    std::vector<int> d = RandDraws(seed, 3);
    srand(seed);
    EnemyGoNest(0, Boxes(), Count());
    const ENEMY_DATA& egg = g_Enemy[1];
    float w = 13 * 0.05f, len = 25 * 0.05f;
    EXPECT_FLOAT_EQ(-w / 2, egg.position.x);
    EXPECT_FLOAT_EQ(-len / 3, egg.position.z);
    EXPECT_EQ((float)(d[2] % 100 + 950), egg.timer);
    // Only the length's range truncates to 0 at scale 0.1.
    EnemyTest::SetUp();
    Parent(0, 5000, D3DXVECTOR3(0, 0, 0), 0, 0.1f);
    srand(seed);
    EnemyGoNest(0, Boxes(), Count());
    EXPECT_FLOAT_EQ((float)(d[1] % 1) - 1.3f / 2, g_Enemy[1].position.x);
    EXPECT_FLOAT_EQ(-2.5f / 3, g_Enemy[1].position.z);
}

TEST_F(EnemyNestTest, AFullTableSendsTheParentToTheChase) {
    Parent(0, 5000);
    for (short k = 1; k < 29; ++k) Place(k, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0)).timer = 500;
    ASSERT_EQ(29, g_EnemyAlive);
    EXPECT_TRUE(EnemyGoNest(0, Boxes(), Count()));
    EXPECT_EQ(ENEMY_STATE_EGG, g_Enemy[29].state);
    EXPECT_EQ(30, g_EnemyAlive);
    EXPECT_FALSE(EnemyGoNest(0, Boxes(), Count()));
    EXPECT_EQ(ENEMY_STATE_CHASE, g_Enemy[0].state);
    EXPECT_EQ(0.0f, g_Enemy[0].timer);
    EXPECT_EQ(4500.0f, g_Enemy[0].hitPoints);
    // Below 30 with no free slot (a count out of step): waits.
    g_Enemy[0].state = ENEMY_STATE_NEST;
    g_Enemy[0].timer = ENEMY_TIMER_LAYEGG;
    g_EnemyAlive = 20;
    EXPECT_FALSE(EnemyGoNest(0, Boxes(), Count()));
    EXPECT_EQ(ENEMY_TIMER_LAYEGG, g_Enemy[0].timer);
    EXPECT_EQ(20, g_EnemyAlive);
}

TEST_F(EnemyNestTest, AnEggInALaterSlotRunsInTheSameFrame) {
    for (short parentSlot : {0, 3}) {
        SCOPED_TRACE(parentSlot);
        EnemyTest::SetUp();
        Parent(parentSlot, 5000);
        unsigned seed = 11;
        std::vector<int> d = RandDraws(seed, 3);
        srand(seed);
        Update();
        short eggSlot = parentSlot == 0 ? 1 : 0;
        ASSERT_EQ(ENEMY_STATE_EGG, g_Enemy[eggSlot].state);
        float laid = (float)(d[2] % 100 + 950);
        EXPECT_EQ(parentSlot == 0 ? laid - 1 : laid, g_Enemy[eggSlot].timer);
        EXPECT_EQ(2, g_EnemyAlive);
    }
}

TEST_F(EnemyNestTest, LayingStartsAtAWallNearTheNest) {
    // Walking toward the room's +z wall (at z = 250) at yaw 20: the touch
    // turns the back to the wall's face, then laying begins.
    ENEMY_DATA& e = Place(0, ENEMY_STATE_NEST, ENEMY_KIND_FEMALE, D3DXVECTOR3(0, 0, 240), 20);
    e.nestPosition = D3DXVECTOR3(10, 0, 225);
    e.timer = 50;
    e.speed = 1;
    EXPECT_FALSE(EnemyGoNest(0, Boxes(), Count()));
    EXPECT_EQ(180.0f, e.rotation.y);
    EXPECT_EQ(ENEMY_TIMER_LAYEGG, e.timer);
    EXPECT_NEAR(250.0f, e.position.z + 12.5f * cosf(20 * (float)DEG_TO_RAD), 1e-3);

    // Within 30 of the nest but no wall: walks on.
    ENEMY_DATA& f = Place(1, ENEMY_STATE_NEST, ENEMY_KIND_FEMALE, D3DXVECTOR3(0, 0, 0), 0);
    f.nestPosition = D3DXVECTOR3(10, 0, 10);
    f.timer = 50;
    f.speed = 1;
    EnemyGoNest(1, Boxes(), Count());
    EXPECT_EQ(49.0f, f.timer);
}

TEST_F(EnemyNestTest, AWallAwayFromTheNest) {
    struct Case {
        const char* what;
        short kind;
        int draw;
        float pitch, yaw;
    } cases[] = {
        {"female, draw 0: clings", ENEMY_KIND_FEMALE, 0, -90, 0},
        {"female, draw 1: turns about", ENEMY_KIND_FEMALE, 1, 0, 180},
        {"boss: turns about", ENEMY_KIND_BOSS, -1, 0, 180},
        {"special: turns about", ENEMY_KIND_SPECIAL, -1, 0, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyTest::SetUp();
        boxes_.push_back(Box(D3DXVECTOR3(0, 20, 60), D3DXVECTOR3(200, 40, 20)));
        ENEMY_DATA& e = Place(0, ENEMY_STATE_NEST, c.kind, D3DXVECTOR3(0, 0, 40), 0);
        e.nestPosition = D3DXVECTOR3(-200, 0, -200);
        e.timer = 50;
        e.speed = 1;
        if (c.draw >= 0) SeedWhere(1, [&](const std::vector<int>& d) { return d[0] % 2 == c.draw; });
        EnemyGoNest(0, Boxes(), Count());
        EXPECT_EQ(c.pitch, e.rotation.x);
        EXPECT_EQ(c.yaw, e.rotation.y);
        EXPECT_EQ(ENEMY_STATE_NEST, e.state);
    }
}

TEST_F(EnemyNestTest, AnIdleNesterAimsAtItsNest) {
    ENEMY_DATA& e = Place(0, ENEMY_STATE_NEST, ENEMY_KIND_FEMALE, D3DXVECTOR3(0, 0, 0), 0);
    e.nestPosition = D3DXVECTOR3(100, 0, 100);
    float a = TargetAngle(e.position, 0, e.nestPosition);
    unsigned seed = 3;
    std::vector<int> d = RandDraws(seed, 2);
    srand(seed);
    EnemyGoNest(0, Boxes(), Count());
    EXPECT_EQ(EnemyAngleWrap(0 + ((float)((d[0] % 3 - 1) * 10) + a)), e.rotation.y);
    EXPECT_EQ((float)(d[1] % 50 + 50), e.timer);
    EXPECT_EQ(0.4f, e.speed);
}

TEST_F(EnemyNestTest, AnEggHatchesWhenItsCountdownEnds) {
    ENEMY_DATA& e = Place(0, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(0, 1, 0), 0, 0.1f);
    e.timer = 3;
    EnemyEgg(0, Boxes(), Count());
    EXPECT_FLOAT_EQ(0.99f, e.position.y);  // eggs fall at 0.01 per frame
    EXPECT_EQ(2.0f, e.timer);
    EnemyEgg(0, Boxes(), Count());
    EXPECT_EQ(ENEMY_STATE_EGG, e.state);
    EnemyEgg(0, Boxes(), Count());
    EXPECT_EQ(ENEMY_STATE_GROW, e.state);
    EXPECT_EQ(0.0f, e.timer);
    Place(1, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 0, 0.1f).timer = 0;
    EnemyEgg(1, Boxes(), Count());
    EXPECT_EQ(ENEMY_STATE_GROW, g_Enemy[1].state);
}

TEST_F(EnemyNestTest, AHatchlingReachesFullSizeAfterNineGrowths) {
    ENEMY_DATA& e = Place(0, ENEMY_STATE_GROW, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 0, 0.1f);
    e.hitPoints = 1000;
    srand(2024);
    int growths = 0;
    for (int frame = 0; frame < 20000 && e.state == ENEMY_STATE_GROW; ++frame) {
        float before = e.scale;
        EnemyGrow(0, Boxes(), Count());
        if (e.scale != before) {
            ++growths;
            if (growths < 9) {
                EXPECT_LT(e.scale, 1.0f);
            }
        }
    }
    EXPECT_EQ(9, growths);
    EXPECT_EQ(1.0f, e.scale);
    EXPECT_EQ(ENEMY_STATE_CHASE, e.state);
    EXPECT_EQ(0.0f, e.timer);
    EXPECT_EQ(10000.0f, e.hitPoints);
}

TEST_F(EnemyNestTest, AHatchlingWalksAndTurnsAtAWall) {
    ENEMY_DATA& e = Place(0, ENEMY_STATE_GROW, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 30, 0.5f);
    unsigned seed = SeedWhere(4, [](const std::vector<int>& d) { return d[0] % 5 != 0; });
    std::vector<int> d = RandDraws(seed, 4);
    srand(seed);
    EnemyGrow(0, Boxes(), Count());
    EXPECT_EQ(EnemyAngleWrap(30 + (float)(d[1] % 180 - 90)), e.rotation.y);
    EXPECT_EQ((float)(d[2] % 10 + 25), e.timer);
    EXPECT_EQ((float)(d[3] % 3 - 1) / 10.0f + 0.4f, e.speed);
    EXPECT_EQ(0.5f, e.scale);
    // Against a wall: turns about and stops.
    boxes_.push_back(Box(D3DXVECTOR3(0, 20, 60), D3DXVECTOR3(200, 40, 20)));
    e.position = D3DXVECTOR3(0, 0, 45);
    e.rotation.y = 0;
    e.timer = 20;
    EnemyGrow(0, Boxes(), Count());
    EXPECT_EQ(180.0f, e.rotation.y);
    EXPECT_EQ(0.0f, e.timer);
}

TEST_F(EnemyNestTest, AnEggLaidAfterASlantingApproachStaysOutOfTheWall) {
    // A mother that meets a wall at a slant ends with her belly less than a
    // third of a body length from it once her back is turned to it; the
    // deepest egg must still land in front of the face, where it can hatch
    // and be reached.
    struct Case {
        const char* what;
        bool crate;
        float faceZ;
    } cases[] = {
        {"the room's +z wall", false, 250},
        {"a crate's -z face", true, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyTest::SetUp();
        if (c.crate) boxes_.push_back(Box(D3DXVECTOR3(0, 20, 100), D3DXVECTOR3(40, 40, 40)));
        ENEMY_DATA& e = Place(0, ENEMY_STATE_NEST, ENEMY_KIND_FEMALE, D3DXVECTOR3(0, 0, c.faceZ - 4.5f), 70);
        e.hitPoints = 1000;
        e.nestPosition = D3DXVECTOR3(0, 0, c.faceZ - 10);
        e.timer = 50;
        e.speed = 1;
        g_Enemy[1].extent = D3DXVECTOR3(13, 4, 25);  // as every slot has it after loading
        EnemyGoNest(0, Boxes(), Count());
        ASSERT_EQ(ENEMY_TIMER_LAYEGG, e.timer);
        EXPECT_EQ(180.0f, e.rotation.y);  // back to the face
        EXPECT_GT(e.position.z, c.faceZ - 25.0f / 3);
        // The draw that puts the egg a full third of a length behind her.
        SeedWhere(1, [](const std::vector<int>& d) { return d[0] % 8 == 0; });
        EnemyGoNest(0, Boxes(), Count());
        const ENEMY_DATA& egg = g_Enemy[1];
        ASSERT_EQ(ENEMY_STATE_EGG, egg.state);
        EXPECT_LT(egg.position.z, c.faceZ);
        EXPECT_LT(e.position.z, egg.position.z);  // still behind her, toward the wall
        // It settles on the floor, hatches, and the hatchling stays in the
        // open: inside the room, outside the crate.
        auto inTheOpen = [&](D3DXVECTOR3 p) {
            bool inCrate = c.crate && fabsf(p.x) < 20 && fabsf(p.z - 100) < 20;
            return fabsf(p.x) < 250 && fabsf(p.z) < 250 && !inCrate;
        };
        for (int frame = 0; frame < 1500; ++frame) {
            g_Enemy[0].state = ENEMY_STATE_FREE;  // leave the hatchling alone
            if (egg.state == ENEMY_STATE_EGG)
                EnemyEgg(1, Boxes(), Count());
            else if (egg.state == ENEMY_STATE_GROW)
                EnemyGrow(1, Boxes(), Count());
            ASSERT_TRUE(inTheOpen(egg.position)) << "frame " << frame;
            ASSERT_GT(egg.position.y, -0.5f) << "frame " << frame;
        }
        EXPECT_NEAR(0.0f, egg.position.y, 0.5f);
    }
}
