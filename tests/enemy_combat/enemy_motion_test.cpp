// Feelers and legs, dying, walking upside down on a ceiling, and the leap.
#include "enemy_fixture.h"

namespace {

using AnimateTest = EnemyFixture;
using DieTest = EnemyFixture;
using ClimbTest = EnemyFixture;
using JumpTest = EnemyFixture;

TEST_F(AnimateTest, FeelersTurnAtThirtyAfterTheStepAndIdleOnesWaveTwiceAsFast) {
    struct Case {
        const char* name;
        float timer;
        short angle, dir;
        std::vector<short> expected;
    };
    const Case cases[] = {
        {"idle", 0, 0, 1, {10, 20, 30, 20, 10, 0, -10, -20, -30, -20}},
        {"walking", 40, 0, 1, {5, 10, 15, 20, 25, 30, 25}},
        {"on a wall", ENEMY_TIMER_CLIMB, 0, -1, {-5, -10}},
        // From walking to idle at 25: the limit is tested before the step.
        {"switched to idle at 25", 0, 25, 1, {35, 25, 15}},
    };
    for (const Case& c : cases) {
        ENEMY_DATA& e = Put(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
        e.timer = c.timer;
        e.feelerAngle = c.angle;
        e.feelerDir = c.dir;
        std::vector<short> seen;
        for (size_t i = 0; i < c.expected.size(); i++) {
            EnemyAnimate(0);
            seen.push_back(e.feelerAngle);
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST_F(AnimateTest, LegsSwingToTheirOwnLimitsOnlyWhileTheTimerRuns) {
    ENEMY_DATA& e = Put(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    e.timer = 30;
    e.legAngle[0] = 38;
    e.legDir[0] = 1;
    e.legAngle[4] = 24;
    e.legDir[4] = 1;
    EnemyAnimate(0);
    EXPECT_EQ(e.legAngle[0], 43);
    EXPECT_EQ(e.legAngle[4], 29);
    EnemyAnimate(0);
    EXPECT_EQ(e.legAngle[0], 38);
    EXPECT_EQ(e.legAngle[4], 24);
    // The starting gait: front pair together, middle and back pairs opposed.
    ENEMY_DATA& f = Put(1, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    f.timer = 30;
    EnemyAnimate(1);
    const short afterOne[6] = {-5, -5, 5, 15, 15, 25};
    for (int j = 0; j < 6; j++) EXPECT_EQ(f.legAngle[j], afterOne[j]) << j;

    // Idle: still, unless biting, when only the front legs scrabble by 10.
    ENEMY_DATA& g = Put(2, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    EnemyAnimate(2);
    const short still[6] = {0, 0, 10, 10, 20, 20};
    for (int j = 0; j < 6; j++) EXPECT_EQ(g.legAngle[j], still[j]) << j;
    g.biteSpeed = 2;
    EnemyAnimate(2);
    const short scrabble[6] = {-10, -10, 10, 10, 20, 20};
    for (int j = 0; j < 6; j++) EXPECT_EQ(g.legAngle[j], scrabble[j]) << j;
}

TEST_F(DieTest, DeathLastsTwoHundredAndOneFramesAndFreesTheSlotOnce) {
    ENEMY_DATA& e = Put(3, ENEMY_STATE_DIE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    Put(4, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(50, 0, 0));
    e.timer = ENEMY_DEATH_TIME;
    e.feelerAngle = 0;
    EXPECT_FALSE(EnemyDie(3, Obstacles(), Count()));
    EXPECT_EQ(e.rotation.z, 180.0f);  // on its back
    EXPECT_EQ(e.timer, 199.0f);
    EXPECT_EQ(e.feelerAngle, 0);  // no twitch in the roll frame
    EXPECT_FALSE(EnemyDie(3, Obstacles(), Count()));
    EXPECT_EQ(e.feelerAngle, 19);  // step 198 / 10
    int frames = 2;
    int freed = 0;
    while (frames < 400 && e.state == ENEMY_STATE_DIE) {
        frames++;
        if (EnemyDie(3, Obstacles(), Count())) freed++;
        if (e.timer == 9) {
            // The twitch stops in the last ten frames.
            short before = e.legAngle[0];
            EnemyDie(3, Obstacles(), Count());
            frames++;
            EXPECT_EQ(e.legAngle[0], before);
        }
    }
    EXPECT_EQ(frames, 201);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(e.state, ENEMY_STATE_FREE);
    EXPECT_EQ(g_EnemyAlive, 1);
    EXPECT_NEAR(e.position.y, 0.0f, 1e-4f);  // it lay still on the floor
}

TEST_F(DieTest, ADyingEnemyInMidAirFallsWhileATimerAboveTheDeathTimeIsLeftAlone) {
    ENEMY_DATA& e = Put(0, ENEMY_STATE_DIE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 50, 0));
    e.timer = ENEMY_DEATH_TIME;
    EnemyDie(0, Obstacles(), Count());
    EnemyDie(0, Obstacles(), Count());
    EXPECT_NEAR(e.position.y, 50 - 0.05f, 1e-4f);
    EnemyDie(0, Obstacles(), Count());
    EXPECT_NEAR(e.position.y, 50 - 0.15f, 1e-4f);
    EXPECT_FLOAT_EQ(e.fallSpeed, 0.1f);

    ENEMY_DATA& f = Put(1, ENEMY_STATE_DIE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    f.timer = 250;
    EXPECT_FALSE(EnemyDie(1, Obstacles(), Count()));
    EXPECT_EQ(f.timer, 250.0f);
    EXPECT_EQ(f.rotation.z, 0.0f);
}

// Upside down on the room's ceiling (y = 200), heading yaw.
ENEMY_DATA& OnCeiling(EnemyFixture& f, short slot, short kind, D3DXVECTOR3 pos, float yaw = 0) {
    ENEMY_DATA& e = f.Put(slot, ENEMY_STATE_CLIMB, kind, pos, yaw);
    e.rotation.x = -180;
    return e;
}

TEST_F(ClimbTest, AnEnemyAboveTheStandingPlayerDropsOnTheFirstIdleFrameWithoutADecision) {
    g_Player.position = D3DXVECTOR3(3, 0, 4);
    ENEMY_DATA& e = OnCeiling(*this, 0, ENEMY_KIND_MALE, D3DXVECTOR3(0, 200, 0), 30);
    SeedWhere([] { return rand() % 10 != 0; });
    EnemyClimb(0, Obstacles(), Count());
    EXPECT_NEAR(e.position.y, 196.0f, 1e-3f);  // one body height down
    EXPECT_EQ(e.rotation.x, 0.0f);
    EXPECT_EQ(e.rotation.y, -150.0f);  // turned about: the same world heading
    EXPECT_EQ(e.state, ENEMY_STATE_CHASE);
    EXPECT_EQ(e.timer, 0.0f);
}

// The ambush reaches as far as the player's width plus a body length,
// measured across the floor whatever the height between them.
TEST_F(ClimbTest, AnEnemyOnTheCeilingDropsOnAPlayerWithinHisWidthAndABodyLength) {
    struct Case {
        float distance;
        bool drops;
    } cases[] = {{PLAYER_WIDTH + 25 - 0.5f, true}, {PLAYER_WIDTH + 25 + 0.5f, false}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        g_Player.position = D3DXVECTOR3(0.6f * c.distance, 0, 0.8f * c.distance);
        ENEMY_DATA& e = OnCeiling(*this, 0, ENEMY_KIND_MALE, D3DXVECTOR3(0, 200, 0));
        SeedWhere([] { return rand() % 10 != 0; });
        EnemyClimb(0, Obstacles(), Count());
        EXPECT_NEAR(e.position.y, c.drops ? 196.0f : 200.0f, 1e-3f);
        EXPECT_EQ(e.state, c.drops ? ENEMY_STATE_CHASE : ENEMY_STATE_CLIMB);
    }
}

TEST_F(ClimbTest, TheDropGivesEachKindItsLandingState) {
    struct Case {
        short kind;
        float hitPoints;
        short state;
    };
    const Case cases[] = {{ENEMY_KIND_MALE, 1000, ENEMY_STATE_CHASE},
                          {ENEMY_KIND_FEMALE, 5000, ENEMY_STATE_CHASE},
                          {ENEMY_KIND_FEMALE, ENEMY_WOUNDED, ENEMY_STATE_NEST},
                          {ENEMY_KIND_SPECIAL, 1000, ENEMY_STATE_CLIMB},
                          {ENEMY_KIND_BOSS, 1000, ENEMY_STATE_CLIMB}};
    g_Player.position = D3DXVECTOR3(0, 0, 0);
    for (const Case& c : cases) {
        ENEMY_DATA& e = OnCeiling(*this, 0, c.kind, D3DXVECTOR3(0, 200, 0));
        e.hitPoints = c.hitPoints;
        SeedWhere([] { return rand() % 10 != 0; });
        EnemyClimb(0, Obstacles(), Count());
        EXPECT_EQ(e.state, c.state) << c.kind << " " << c.hitPoints;
        EXPECT_EQ(e.rotation.x, 0.0f);
    }
}

TEST_F(ClimbTest, ACeilingThatEndsOverThePlayerDropsTwiceInOneFrame) {
    // In mid-room: nothing overhead within reach.
    g_Player.position = D3DXVECTOR3(0, 0, 0);
    ENEMY_DATA& e = OnCeiling(*this, 0, ENEMY_KIND_MALE, D3DXVECTOR3(0, 100, 0), 40);
    SeedWhere([] { return rand() % 10 != 0; });
    EnemyClimb(0, Obstacles(), Count());
    EXPECT_NEAR(e.position.y, 100.0f, 1e-3f);  // down by h, then up by h
    EXPECT_EQ(e.rotation.x, 0.0f);
    EXPECT_EQ(e.rotation.y, 40.0f);  // turned about twice
    EXPECT_EQ(e.state, ENEMY_STATE_CHASE);
    float y = e.position.y;
    EnemyChase(0, Obstacles(), Count());
    EXPECT_LT(e.position.y, y);  // and falls from the next frame on
}

TEST_F(ClimbTest, AWoundedFemaleWalksToHerNestUpsideDownAndDropsOntoIt) {
    ENEMY_DATA& e = OnCeiling(*this, 0, ENEMY_KIND_FEMALE, D3DXVECTOR3(-100, 200, -100));
    e.hitPoints = 3000;
    e.nestPosition = D3DXVECTOR3(60, 0, 80);
    srand(7);
    bool walkedSlow = false;
    int frames = 0;
    while (e.state == ENEMY_STATE_CLIMB && frames < 20000) {
        EnemyClimb(0, Obstacles(), Count());
        if (e.timer > 0) walkedSlow = walkedSlow || e.speed == 0.4f;
        frames++;
    }
    ASSERT_EQ(e.state, ENEMY_STATE_NEST) << frames;
    EXPECT_TRUE(walkedSlow);
    D3DXVECTOR3 level(e.position.x, e.nestPosition.y, e.position.z);
    EXPECT_LE(PointDistance(level, e.nestPosition), 30.0f + 1.5f);
    EXPECT_EQ(e.rotation.x, 0.0f);
    EXPECT_NEAR(e.position.y, 196.0f, 1e-2f);
}

TEST_F(JumpTest, ALeapRisesForFiftyFramesThenGlidesTowardThePlayer) {
    g_Player.position = D3DXVECTOR3(100, 0, 0);  // to the right of a leaper facing +z
    ENEMY_DATA& e = Put(0, ENEMY_STATE_JUMP, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    e.fallSpeed = ENEMY_LEAP_START;
    int rising = 0;
    for (int i = 0; i < 200 && e.timer == 0; i++) {
        EnemyJump(0, Obstacles(), Count());
        if (e.fallSpeed < 0) rising++;
        EXPECT_GE(e.wingAngle, 10);
        EXPECT_LE(e.wingAngle, 50);
        EXPECT_EQ(e.wingAngle % 10, 0);
    }
    // 1.96, 1.92, ... 0.04 and a last rise of under a millionth; then in the
    // frame the glide starts it first falls by 0.04.
    EXPECT_EQ(rising, 50);
    EXPECT_NEAR(e.position.y, 49.0f - 0.04f, 0.005f);
    EXPECT_EQ(e.timer, 1.0f);
    EXPECT_EQ(e.speed, ENEMY_GLIDE_SPEED);
    EXPECT_NEAR(e.rotation.y, 90.0f, 0.01f);  // turned toward the player
    EXPECT_NEAR(e.position.x, 2.4f, 0.01f);   // and glides in the same frame
    // Gliding: 2.4 per frame, falling ever faster, landing into the chase.
    int frames = 0;
    while (e.state == ENEMY_STATE_JUMP && frames < 500) {
        EnemyJump(0, Obstacles(), Count());
        frames++;
    }
    EXPECT_EQ(e.state, ENEMY_STATE_CHASE);
    EXPECT_EQ(e.timer, 0.0f);
    EXPECT_EQ(e.fallSpeed, 0.0f);
    EXPECT_NEAR(e.position.y, 0.0f, 1e-3f);
}

TEST_F(JumpTest, ACeilingStopsTheRiseAtOnce) {
    boxes.push_back(Box(D3DXVECTOR3(0, 25, 0), D3DXVECTOR3(100, 10, 100)));  // underside at y = 20
    ENEMY_DATA& e = Put(0, ENEMY_STATE_JUMP, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    e.fallSpeed = ENEMY_LEAP_START;
    int i = 0;
    while (e.fallSpeed < 0 && i++ < 100) EnemyJump(0, Obstacles(), Count());
    EXPECT_NEAR(e.position.y + 4, 20.0f, 1e-3f);  // the back at the ceiling
    EXPECT_EQ(e.timer, 0.0f);
    EnemyJump(0, Obstacles(), Count());
    EXPECT_EQ(e.timer, 1.0f);  // the glide starts on the next frame
}

TEST_F(JumpTest, TheBossLandsBackInItsOwnStateAndTurnsAboutAtWalls) {
    ENEMY_DATA& e = Put(0, ENEMY_STATE_JUMP, ENEMY_KIND_BOSS, D3DXVECTOR3(0, 20, 150), 0);
    e.scale = BOSS_SCALE;
    e.timer = 1;
    e.speed = ENEMY_GLIDE_SPEED;
    // The room's +z wall is 50 ahead: the head meets it within the fall.
    float yaw0 = e.rotation.y;
    bool turned = false;
    for (int i = 0; i < 200 && e.state == ENEMY_STATE_JUMP; i++) {
        EnemyJump(0, Obstacles(), Count());
        if (e.rotation.y != yaw0) turned = true;
    }
    EXPECT_EQ(e.state, ENEMY_STATE_BOSS);
    EXPECT_TRUE(turned);
    EXPECT_EQ(e.rotation.y, 180.0f);
    EXPECT_EQ(e.rotation.x, 0.0f);  // never clings
}

TEST_F(JumpTest, AGliderMeetingAWallInTheAirClingsToItOrTurnsAbout) {
    struct Case {
        const char* name;
        short kind;
        int draw;  // rand() % 2 at the wall
        short state;
        float timer, pitch, yaw;
    };
    const Case cases[] = {
        {"female, draw 0: clings in the chase", ENEMY_KIND_FEMALE, 0, ENEMY_STATE_CHASE, ENEMY_TIMER_CLIMB, -90, 0},
        {"female, draw 1: turns about", ENEMY_KIND_FEMALE, 1, ENEMY_STATE_JUMP, 1, 0, 180},
        {"male, draw 0", ENEMY_KIND_MALE, 0, ENEMY_STATE_CHASE, ENEMY_TIMER_CLIMB, -90, 0},
        {"special never clings", ENEMY_KIND_SPECIAL, 0, ENEMY_STATE_JUMP, 1, 0, 180},
    };
    for (const Case& c : cases) {
        SetUp();
        boxes.push_back(Box(D3DXVECTOR3(0, 50, 35), D3DXVECTOR3(100, 100, 10)));  // -z face at z = 30
        g_Player.position = D3DXVECTOR3(0, 0, 100);
        ENEMY_DATA& e = Put(0, ENEMY_STATE_JUMP, c.kind, D3DXVECTOR3(0, 40, 16));
        e.timer = 1;
        e.speed = ENEMY_GLIDE_SPEED;
        // The wing draw comes first, the wall draw last.
        SeedWhere([&] {
            rand();
            return rand() % 2 == c.draw;
        });
        EnemyJump(0, Obstacles(), Count());
        EXPECT_EQ(e.state, c.state) << c.name;
        EXPECT_EQ(e.timer, c.timer) << c.name;
        EXPECT_EQ(e.rotation.x, c.pitch) << c.name;
        EXPECT_EQ(e.rotation.y, c.yaw) << c.name;
        if (c.timer == ENEMY_TIMER_CLIMB) {
            EXPECT_NEAR(e.position.z, 30.0f, 1e-3f) << c.name;  // the belly on the face
        } else {
            EXPECT_NEAR(e.position.z, 30.0f - 12.5f, 1e-3f) << c.name;  // the head at the face
        }
    }
}

}  // namespace
