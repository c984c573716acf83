// The boss: standing, turning, charging to walls, hopping, leaping, nesting,
// and the rings its landings and wall impacts start.
#include <cmath>

#include "enemy_fixture.h"

namespace {

class BossTest : public EnemyFixture {
protected:
    // Legs 0..3 start at angle 0 and legs 4 and 5 at 20, since j / 4 is 0 or 1. Every leg starts
    // with direction -1.
    ENEMY_DATA& Boss(D3DXVECTOR3 pos, float yaw = 0) {
        ENEMY_DATA& b = Put(0, ENEMY_STATE_BOSS, ENEMY_KIND_BOSS, pos, yaw);
        b.scale = BOSS_SCALE;
        b.hitPoints = BOSS_HIT_POINTS;
        b.nestPosition = BOSS_NEST_POSITION;
        for (int j = 0; j < 6; j++) {
            b.legDir[j] = -1;
            b.legAngle[j] = (short)(j / 4 * 20);
        }
        return b;
    }
    // Each ring's active flag is added, so the result runs from 0 to 3.
    int ActiveRings(const ENEMY_DATA& b) const { return b.ring[0].active + b.ring[1].active + b.ring[2].active; }
    void Frame() { EnemyBoss(0, Obstacles(), Count()); }
};

TEST_F(BossTest, StandingStillStartsNoRingAndTurnsTwoDegreesAFrameThenCharges) {
    // At yaw 0 the player lies 90 degrees off, so at 2 degrees a frame the boss needs about 45
    // frames to face him.
    g_Player.position = D3DXVECTOR3(100, 0, 0);  // a quarter turn to the side, in reach
    ENEMY_DATA& b = Boss(D3DXVECTOR3(0, 0, 0));
    float yaw = 0;
    int frames = 0;
    // A timer of 0 means the boss is still standing. The first frame that sets it starts the
    // charge, which ends the loop.
    while (b.timer == 0 && frames < 100) {
        Frame();
        frames++;
        EXPECT_EQ(b.fallSpeed, 0.0f);
        EXPECT_EQ(ActiveRings(b), 0) << frames;
        if (b.timer == 0) {
            yaw += 2;
            EXPECT_EQ(b.rotation.y, yaw);
        }
    }
    EXPECT_EQ(b.timer, 1.0f);
    // A charge speed of 4 plus a drawn tenth of -1, 0 or +1.
    EXPECT_TRUE(b.speed == 3.9f || b.speed == 4.0f || b.speed == 4.1f) << b.speed;
    float a = TargetAngle(b.position, b.rotation.y, g_Player.position);
    EXPECT_LT(std::fabs(a), 3.0f);
    // The legs ran the walking cycle while it turned.
    EXPECT_NE(b.legAngle[0], 0);
}

TEST_F(BossTest, AChargeStopsWithItsHeadAtTheWallAndStartsAWallRing) {
    struct Case {
        float gap, speed;
        std::vector<float> z;
    };
    // With a gap of 3, one step of 4.1 is cut to 3. With a gap of 10 the boss steps 4.1 and 8.2,
    // then is cut to 10.
    const Case cases[] = {{3, 4.1f, {3}}, {10, 4.1f, {4.1f, 8.2f, 10}}};
    for (const Case& c : cases) {
        SetUp();
        // A box whose -z face lies gap ahead of the head tip (18.75 ahead of the belly).
        float face = 18.75f + c.gap;
        // The box is 10 deep and centred 5 beyond face, so its -z face lies exactly at face.
        boxes.push_back(Box(D3DXVECTOR3(0, 50, face + 5), D3DXVECTOR3(100, 100, 10), 0));
        g_Player.position = D3DXVECTOR3(0, 0, 100);
        ENEMY_DATA& b = Boss(D3DXVECTOR3(0, 0, 0));
        b.timer = 1;
        b.speed = c.speed;
        std::vector<float> z;
        for (int i = 0; i < 10 && b.timer > 0; i++) {
            Frame();
            z.push_back(b.position.z);
        }
        ASSERT_EQ(z.size(), c.z.size()) << c.gap;
        for (size_t i = 0; i < z.size(); i++) EXPECT_NEAR(z[i], c.z[i], 1e-3f) << c.gap << " " << i;
        EXPECT_EQ(b.timer, 0.0f);
        ASSERT_EQ(ActiveRings(b), 1);
        const EFFECT_DATA& ring = b.ring[0];
        EXPECT_NEAR(ring.position.z, face, 1e-3f);
        // The wall ring starts at the face, 3 above the floor, unfaded at alpha 255 and age 0.
        EXPECT_NEAR(ring.position.y, 3.0f, 1e-3f);
        EXPECT_EQ(ring.yaw, 0.0f);
        EXPECT_EQ(ring.pitch, 0.0f);
        EXPECT_EQ(ring.alpha, 255.0f);
        EXPECT_EQ(ring.age, 0);
        EXPECT_EQ(ring.kind, 0);
    }
}

TEST_F(BossTest, TheWallRingYawFollowsTheFaceAndTheRoomBoxIsReversed) {
    struct Case {
        const char* name;
        float bossYaw;
        D3DXVECTOR3 start;
        float expected;
    };
    // The boss starts 170 from the centre facing outward, so its head at 188.75 reaches the room's
    // wall at 200 within a few frames. The room's faces give yaws in 0..360, and the +z face gives
    // 360, not 0.
    const Case cases[] = {
        {"room -z face", 180, D3DXVECTOR3(0, 0, -170), 180},
        {"room +z face", 0, D3DXVECTOR3(0, 0, 170), 360},
        {"room +x face", 90, D3DXVECTOR3(170, 0, 0), 90},
        {"room -x face", -90, D3DXVECTOR3(-170, 0, 0), 270},
    };
    for (const Case& c : cases) {
        SetUp();
        g_Player.position = D3DXVECTOR3(0, 0, 0);
        ENEMY_DATA& b = Boss(c.start, c.bossYaw);
        b.timer = 1;
        b.speed = 4;
        for (int i = 0; i < 20 && b.timer > 0; i++) Frame();
        ASSERT_EQ(ActiveRings(b), 1) << c.name;
        EXPECT_EQ(b.ring[0].yaw, c.expected) << c.name;
    }
}

TEST_F(BossTest, HopsLandWithRingsUpToThree) {
    g_Player.position = D3DXVECTOR3(5, 0, 0);  // right under it, level
    ENEMY_DATA& b = Boss(D3DXVECTOR3(0, 0, 0));
    Frame();
    ASSERT_EQ(b.fallSpeed, ENEMY_LEAP_START);  // a hop where it stands
    EXPECT_EQ(b.state, ENEMY_STATE_BOSS);
    int landings = 0;
    std::vector<int> rings;
    for (int i = 0; i < 400 && landings < 4; i++) {
        float falling = b.fallSpeed;
        Frame();
        // A positive fallSpeed becoming 0 or less marks a landing. The next hop starts in that
        // same frame.
        if (falling > 0 && b.fallSpeed <= 0) {  // landed (and hopped again at once)
            landings++;
            rings.push_back(ActiveRings(b));
            // The landing snap leaves a rounding residue; the player stands level with it again.
            g_Player.position.y = b.position.y;
            // The newest landing ring lies flat, at a pitch of 90.
            EXPECT_EQ(b.ring[rings.back() - 1].pitch, 90.0f);
        }
    }
    // Each landing adds a ring until all three are busy. The fourth landing finds the count still
    // at 3.
    EXPECT_EQ(rings, (std::vector<int>{1, 2, 3, 3}));
    // A player standing higher is not hopped on.
    SetUp();
    g_Player.position = D3DXVECTOR3(5, 0.5f, 0);
    ENEMY_DATA& c = Boss(D3DXVECTOR3(0, 0, 0));
    Frame();
    EXPECT_EQ(c.fallSpeed, 0.0f);
}

TEST_F(BossTest, AFarPlayerIsLeaptAtAndANearOneCharged) {
    struct Case {
        float distance;
        short state;
        float fallSpeed, timer;
    };
    // 150 straight ahead is leapt at. 149.9 is charged, with a timer of 1 and no vertical speed.
    const Case cases[] = {{150, ENEMY_STATE_JUMP, ENEMY_LEAP_START, 0}, {149.9f, ENEMY_STATE_BOSS, 0, 1}};
    for (const Case& c : cases) {
        SetUp();
        g_Player.position = D3DXVECTOR3(0, 0, c.distance);
        ENEMY_DATA& b = Boss(D3DXVECTOR3(0, 0, 0));
        Frame();
        EXPECT_EQ(b.state, c.state) << c.distance;
        EXPECT_EQ(b.fallSpeed, c.fallSpeed) << c.distance;
        EXPECT_EQ(b.timer, c.timer) << c.distance;
    }
}

TEST_F(BossTest, AWoundedBossFinishesItsChargeThenTurnsToItsNest) {
    g_Player.position = D3DXVECTOR3(0, 0, 60);
    ENEMY_DATA& b = Boss(D3DXVECTOR3(0, 0, 150));
    b.nestPosition = D3DXVECTOR3(-100, 0, 150);
    b.hitPoints = 3333;
    b.timer = 1;
    b.speed = 4;
    int frames = 0;
    while (b.timer > 0 && frames++ < 100) Frame();
    // The room's +z wall at 200, less the head tip's 18.75.
    EXPECT_NEAR(b.position.z, 200 - 18.75f, 1e-3f);  // ran on to the room's wall
    float yaw = b.rotation.y;
    frames = 0;
    while (b.state == ENEMY_STATE_BOSS && frames++ < 200) {
        Frame();
        EXPECT_EQ(b.timer, 0.0f);  // no more charges
    }
    EXPECT_EQ(b.state, ENEMY_STATE_NEST);
    // The boss turns 2 degrees each frame toward the nest, which lies to its -x side. The last
    // frame switches to ENEMY_STATE_NEST without turning, hence frames - 1.
    EXPECT_EQ(b.rotation.y, yaw - 2 * (frames - 1));
    EXPECT_LT(std::fabs(TargetAngle(b.position, b.rotation.y, b.nestPosition)), 3.0f);
}

}  // namespace
