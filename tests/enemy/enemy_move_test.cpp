// The movement frame: the angle wrap, the ground snap, the walk up to a
// wall, the probes, clinging to a face and climbing onto a ceiling.
#include <cmath>

#include "enemy_fixture.h"

namespace {

class EnemyMoveTest : public EnemyTest {};

}  // namespace

TEST_F(EnemyMoveTest, AngleWrapMakesOneCorrection) {
    struct Case {
        float in, out;
    } cases[] = {{170 + 180, -10}, {-180, -180}, {180, 180}, {181, -179}, {-200, 160}, {540, 180}, {-600, -240}};
    for (const Case& c : cases) EXPECT_EQ(c.out, EnemyAngleWrap(c.in)) << c.in;
    ENEMY_DATA& e = Place(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 170);
    EnemyTurnAbout(0);
    EXPECT_EQ(-10.0f, e.rotation.y);
}

TEST_F(EnemyMoveTest, GroundStepSnapsTheBellyOrFalls) {
    // Just above the floor: found within h/2 + fallSpeed, snapped onto it.
    ENEMY_DATA& e = Place(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(5, 0.03f, 5));
    EXPECT_TRUE(EnemyGroundStep(0, Boxes(), Count(), ENEMY_GRAVITY, ENEMY_GROUND_FALL));
    EXPECT_NEAR(0.0f, e.position.y, 1e-5);
    EXPECT_EQ(0.0f, e.fallSpeed);
    // Higher up: falls by the speed gained, along its own down axis.
    e.position = D3DXVECTOR3(5, 1, 5);
    EXPECT_FALSE(EnemyGroundStep(0, Boxes(), Count(), ENEMY_GRAVITY, ENEMY_GROUND_FALL));
    EXPECT_FLOAT_EQ(0.95f, e.position.y);
    EXPECT_EQ(ENEMY_GRAVITY, e.fallSpeed);
    EXPECT_FALSE(EnemyGroundStep(0, Boxes(), Count(), ENEMY_GRAVITY, ENEMY_GROUND_FALL));
    EXPECT_FLOAT_EQ(0.85f, e.position.y);
    // Held: the caller moves it.
    float y = e.position.y;
    EXPECT_FALSE(EnemyGroundStep(0, Boxes(), Count(), ENEMY_GRAVITY, ENEMY_GROUND_HOLD));
    EXPECT_EQ(y, e.position.y);
}

TEST_F(EnemyMoveTest, AClingerWhoseWallEndedLetsGoUnderTheWallRule) {
    // Clinging head up in mid-air: nothing under its belly.
    ENEMY_DATA& e = Place(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 50, 0));
    e.rotation.x = -90;
    e.timer = ENEMY_TIMER_CLIMB;
    ENEMY_DATA copy = e;
    EXPECT_FALSE(EnemyGroundStep(0, Boxes(), Count(), ENEMY_GRAVITY, ENEMY_GROUND_FALL));
    EXPECT_EQ(ENEMY_TIMER_CLIMB, e.timer);
    EXPECT_EQ(-90.0f, e.rotation.x);
    e = copy;
    EXPECT_FALSE(EnemyGroundStep(0, Boxes(), Count(), ENEMY_GRAVITY, ENEMY_GROUND_WALL_RULE));
    EXPECT_EQ(0.0f, e.timer);
    EXPECT_EQ(0.0f, e.rotation.x);
    EXPECT_EQ(0.0f, e.fallSpeed);
    EXPECT_FLOAT_EQ(50.0f, e.position.y);  // moved along its down axis (+z), not down
    EXPECT_NEAR(ENEMY_GRAVITY, e.position.z, 1e-6);
}

TEST_F(EnemyMoveTest, WalkStepTouchesTheWallWithTheHeadTip) {
    // A wall whose -z face stands at z = 50; the head tip already overlaps it.
    boxes_.push_back(Box(D3DXVECTOR3(0, 20, 60), D3DXVECTOR3(100, 40, 20)));
    ENEMY_DATA& e = Place(0, ENEMY_STATE_GROW, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 40));
    e.timer = 10;
    e.speed = 1;
    RAY_HIT hit;
    short object;
    EXPECT_EQ(ENEMY_WALK_WALL, EnemyWalkStep(0, Boxes(), Count(), false, &hit, &object));
    EXPECT_EQ(1, object);
    EXPECT_EQ(FACE_NEG_Z, hit.face);
    EXPECT_FLOAT_EQ(37.5f, e.position.z);
    EXPECT_EQ(9.0f, e.timer);
    // Free ahead: steps by speed; the timer never goes below 0.
    e.position.z = 0;
    e.timer = 0.5f;
    EXPECT_EQ(ENEMY_WALK_MOVED, EnemyWalkStep(0, Boxes(), Count(), false, &hit, &object));
    EXPECT_FLOAT_EQ(1.0f, e.position.z);
    EXPECT_EQ(0.0f, e.timer);
    EXPECT_EQ(ENEMY_WALK_IDLE, EnemyWalkStep(0, Boxes(), Count(), false, &hit, &object));
    // Wall ahead and wall behind with the back check: stops, no touch.
    boxes_.push_back(Box(D3DXVECTOR3(0, 20, 40 - 20), D3DXVECTOR3(100, 40, 20)));
    e.position.z = 40;
    e.timer = 10;
    EXPECT_EQ(ENEMY_WALK_BLOCKED, EnemyWalkStep(0, Boxes(), Count(), true, &hit, &object));
    EXPECT_EQ(40.0f, e.position.z);
    EXPECT_EQ(0.0f, e.timer);
}

TEST_F(EnemyMoveTest, WallProbeKeepsTheLowerIndexOnEqualDistances) {
    // Two identical boxes whose -z faces stand at z = 20: the later one ties
    // and loses.
    boxes_.push_back(Box(D3DXVECTOR3(0, 20, 30), D3DXVECTOR3(40, 40, 20)));
    boxes_.push_back(Box(D3DXVECTOR3(0, 20, 30), D3DXVECTOR3(40, 40, 20)));
    Place(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0)).speed = 10;
    RAY_HIT hit = {-1.0f, -1};
    short object = -1;
    EXPECT_TRUE(EnemyProbeWall(0, Boxes(), Count(), &hit, &object));
    EXPECT_EQ(1, object);
    EXPECT_FLOAT_EQ(20.0f, hit.distance);
    EXPECT_EQ(FACE_NEG_Z, hit.face);
}

TEST_F(EnemyMoveTest, EdgeProbeCountsOnlyADropWithinHalfTheHeight) {
    // The enemy stands on a block whose top is at y = 10 and whose +z end
    // lies at z = 5, with its head tip out at z = 12.5.
    struct Case {
        const char* what;
        float nextTop;  // top of a second block from z = 5 on; 0 for none
        bool edge;
    } cases[] = {
        {"flat: the ray starts on the surface", 10, false},
        {"a drop of 1 (< h/2)", 9, true},
        {"a drop of 1.9", 8.1f, true},
        {"a drop of 3 (> h/2)", 7, false},
        {"nothing below", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.resize(1);
        boxes_.push_back(Box(D3DXVECTOR3(0, 5, -22.5f), D3DXVECTOR3(60, 10, 55)));
        if (c.nextTop > 0)
            boxes_.push_back(Box(D3DXVECTOR3(0, c.nextTop / 2, 27.5f), D3DXVECTOR3(60, c.nextTop, 45)));
        Place(0, ENEMY_STATE_WANDER, ENEMY_KIND_SPECIAL, D3DXVECTOR3(0, 10, 0));
        EXPECT_EQ(c.edge, EnemyProbeEdge(0, Boxes(), Count()));
    }
}

TEST_F(EnemyMoveTest, CeilingAndBelowProbes) {
    Place(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(EnemyProbeCeiling(0, Boxes(), Count()));
    EXPECT_FALSE(EnemyProbeBelow(0, Boxes(), Count()));
    // A shelf 5 above the belly: 3 above the body centre, within h = 4.
    boxes_.push_back(Box(D3DXVECTOR3(0, 6, 0), D3DXVECTOR3(50, 2, 50)));
    EXPECT_TRUE(EnemyProbeCeiling(0, Boxes(), Count()));
    boxes_.back().pos.y = 7.5f;  // 5.5 above the centre
    EXPECT_FALSE(EnemyProbeCeiling(0, Boxes(), Count()));
    // A step 1.5 high under the head tip.
    boxes_.back() = Box(D3DXVECTOR3(0, 0.75f, 15), D3DXVECTOR3(50, 1.5f, 20));
    EXPECT_TRUE(EnemyProbeBelow(0, Boxes(), Count()));
    boxes_.back() = Box(D3DXVECTOR3(0, 3, 15), D3DXVECTOR3(50, 1, 20));  // above mid-height
    EXPECT_FALSE(EnemyProbeBelow(0, Boxes(), Count()));
}

TEST_F(EnemyMoveTest, LeapCeilingProbeReachesHalfTheHeightMinusTheFallSpeed) {
    ENEMY_DATA& e = Place(0, ENEMY_STATE_JUMP, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    e.fallSpeed = -1.96f;
    // Reach from the body centre (y = 2): 2 + 1.96 = 3.96, up to y = 5.96.
    boxes_.push_back(Box(D3DXVECTOR3(0, 6.9f, 0), D3DXVECTOR3(50, 2, 50)));
    float d = -1.0f;
    EXPECT_TRUE(EnemyProbeJumpCeiling(0, Boxes(), Count(), &d));
    EXPECT_NEAR(3.9f, d, 1e-5);
    boxes_.back().pos.y = 7.0f;  // face at 6.0, just out of reach
    d = -1.0f;
    EXPECT_FALSE(EnemyProbeJumpCeiling(0, Boxes(), Count(), &d));
    EXPECT_EQ(-1.0f, d);
}

TEST_F(EnemyMoveTest, StartClimbYawTableWithTheRoomBoxReversed) {
    // Face offsets for the room box (obstacle 0) and any other box (1), on
    // boxes turned by 30; the top and bottom faces keep the yaw.
    boxes_[0].yaw = 30;
    boxes_.push_back(Box(D3DXVECTOR3(0, 5, 100), D3DXVECTOR3(10, 10, 10), 30));
    struct Case {
        short face;
        float room, other;  // resulting yaw; NAN: unchanged
    } cases[] = {
        {FACE_POS_X, 120, -60}, {FACE_NEG_X, -60, 120}, {FACE_POS_Z, 30, -150},
        {FACE_NEG_Z, -150, 30}, {FACE_TOP, NAN, NAN},   {FACE_BOTTOM, NAN, NAN},
    };
    for (const Case& c : cases)
        for (short object : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "face " << c.face << " object " << object);
            ENEMY_DATA& e = Place(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(10, 0, 20), 77);
            e.fallSpeed = 0.5f;
            e.timer = 12;
            EnemyStartClimb(0, Boxes(), Count(), object, c.face);
            float want = object == 0 ? c.room : c.other;
            EXPECT_EQ(std::isnan(want) ? 77.0f : want, e.rotation.y);
            EXPECT_EQ(-90.0f, e.rotation.x);
            EXPECT_EQ(0.0f, e.fallSpeed);
            EXPECT_EQ(ENEMY_TIMER_CLIMB, e.timer);
            // Moved by R (yaw 77, before the change) * (0, h/2, len/2).
            float a = 77 * (float)DEG_TO_RAD;
            EXPECT_NEAR(10 + 12.5f * sinf(a), e.position.x, 1e-4);
            EXPECT_NEAR(2.0f, e.position.y, 1e-5);
            EXPECT_NEAR(20 + 12.5f * cosf(a), e.position.z, 1e-4);
        }
}

TEST_F(EnemyMoveTest, ChaserClimbsAWallAndTurnsOntoTheCeilingAbove) {
    // A wall with its -z face at z = 50 and an overhang whose underside is
    // at y = 20 reaching out over the enemy.
    boxes_.push_back(Box(D3DXVECTOR3(0, 50, 75), D3DXVECTOR3(100, 100, 50)));
    boxes_.push_back(Box(D3DXVECTOR3(0, 25, 30), D3DXVECTOR3(100, 10, 60)));
    // Clinging head up on the wall face, belly against it.
    ENEMY_DATA& e = Place(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0.5f, 50));
    e.rotation.x = -90;
    e.timer = ENEMY_TIMER_CLIMB;
    int frames = 0;
    while (e.state == ENEMY_STATE_CHASE && frames < 100) {
        float y = e.position.y;
        EnemyChase(0, Boxes(), Count());
        ++frames;
        if (e.state == ENEMY_STATE_CHASE) {
            ASSERT_EQ(ENEMY_TIMER_CLIMB, e.timer) << frames;
            EXPECT_NEAR(y + ENEMY_CLIMB_STEP, e.position.y, 1e-4) << frames;
        }
    }
    // Head tip reach 12.5 + 0.64 from the centre: the ceiling at 20 is
    // found once the belly is above 20 - 13.14.
    EXPECT_EQ(11, frames);
    EXPECT_EQ(ENEMY_STATE_CLIMB, e.state);
    EXPECT_EQ(-180.0f, e.rotation.x);
    EXPECT_EQ(0.0f, e.timer);
    EXPECT_EQ(0.0f, e.fallSpeed);
    EXPECT_NEAR(20.0f, e.position.y, 1e-4);
    EXPECT_NEAR(48.0f, e.position.z, 1e-4);
    // Upside down, the ground step now holds it to the ceiling.
    EXPECT_TRUE(EnemyGroundStep(0, Boxes(), Count(), ENEMY_GRAVITY, ENEMY_GROUND_HOLD));
    EXPECT_NEAR(20.0f, e.position.y, 1e-4);
}

TEST_F(EnemyMoveTest, ClimbStepIsTheFloatAboveZeroPointSixFour) {
    EXPECT_GT(ENEMY_CLIMB_STEP, 0.64f);
    EXPECT_EQ(nextafterf(0.64f, 1.0f), ENEMY_CLIMB_STEP);
}

TEST_F(EnemyMoveTest, AGrazingTouchNeverBacksThroughAFaceBehind) {
    // Upside down on the room's ceiling right beside its -x wall, heading
    // away from it but grazing the +z face of a block: the face is met
    // closer than half a body length, and backing off by the rest must not
    // take the body out through the wall behind it.
    boxes_.push_back(Box(D3DXVECTOR3(0, 155, -10), D3DXVECTOR3(500, 90, 100)));  // z up to 40
    ENEMY_DATA& e = Place(0, ENEMY_STATE_CLIMB, ENEMY_KIND_MALE, D3DXVECTOR3(-248.9f, 200, 40.09f), -86.8f, 0.55f);
    e.rotation.x = -180;
    e.timer = 30;
    e.speed = 1.2f;
    EnemyClimb(0, Boxes(), Count());
    EXPECT_GT(e.position.x, -250.0f);
    EXPECT_EQ(0.0f, e.timer);  // it touched the face and turned about
    // Away from any face behind, the touch still backs off the full overlap.
    ENEMY_DATA& f = Place(1, ENEMY_STATE_GROW, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 244), 0);
    f.timer = 30;
    f.speed = 1;
    RAY_HIT hit;
    short objectNum;
    EXPECT_EQ(ENEMY_WALK_WALL, EnemyWalkStep(1, Boxes(), Count(), false, &hit, &objectNum));
    EXPECT_NEAR(250.0f - 12.5f, f.position.z, 1e-3);
}
