// The floor behaviours: wandering and noticing, the chase's decisions and
// wall reactions, and heading for a candle. Draws are chosen by seed.
#include <algorithm>
#include <cmath>

#include "enemy_fixture.h"

namespace {

class EnemyWalkTest : public EnemyTest {
protected:
    // Marks slot k burning at pos and hands the record back. It leaves g_LureNum alone, so each
    // caller sets the count itself, and the count decides how many burning slots the search looks
    // at.
    LURE_DATA& Lure(int k, D3DXVECTOR3 pos) {
        LURE_DATA& lure = g_Lure[k];
        lure.active = 1;
        lure.position = pos;
        return lure;
    }
    // A wall whose -z face stands at z = 50, in front of an enemy at z = 40.
    void Wall() { boxes_.push_back(Box(D3DXVECTOR3(0, 20, 60), D3DXVECTOR3(200, 40, 20))); }
};

// Gives the walking speed a chase or lure walk should draw. draw % 7 - 3 runs from -3 to 3 for a
// non-negative draw, so the speed is 0.9 to 1.5 in steps of 0.1. For example, draw 10 gives 10 % 7
// = 3, then 0, then 1.2.
float ChaseSpeed(int draw) { return (float)(draw % 7 - 3) / 10.0f + 1.2f; }

}  // namespace

// The table pins the reach as 25 plus 50 times the greater of strafe and forward, compared by its
// square. Forward 1 gives 75. Strafe 1 with forward -3 takes 1, not 3. At -0.5 the reach is 0, so
// nothing is noticed. At -1 it is -25, which squares back to 625, so the player is noticed within
// 25 again. A height difference must also be under 25 either way.
TEST_F(EnemyWalkTest, WanderNoticesThePlayerWithinHisSignedReach) {
    struct Case {
        const char* what;
        float strafe, forward, distance, dy;
        bool chases;
    } cases[] = {
        {"standing: within a body length", 0, 0, 24.9f, 0, true},
        {"standing: at a body length", 0, 0, 25, 0, false},
        {"running forward: 50 + len", 0, 1, 74.9f, 0, true},
        {"running forward: beyond", 0, 1, 75, 0, false},
        {"the greater signed speed: 1 of (1, -3)", 1, -3, 74.9f, 0, true},
        {"the greater signed speed, not the larger magnitude", 1, -3, 80, 0, false},
        {"backward and left at 0.5: reach -25 cancels the length", -0.5f, -0.5f, 0.5f, 0, false},
        // A reach of -50 squares back to 25: noticed again within 25.
        {"backward and left at 1: the square of -25", -1, -1, 24.9f, 0, true},
        {"backward and left at 1: at 25", -1, -1, 25, 0, false},
        {"height difference 24.9", 0, 0, 10, 24.9f, true},
        {"height difference 25", 0, 0, 10, 25, false},
        {"height difference -25", 0, 0, 10, -25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The timer of 50 and speed 0 give a wanderer mid-walk that is not moving. The timer stays
        // 50 when nothing is noticed and drops to 0 once it chases.
        ENEMY_DATA& e = Place(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 90);
        e.timer = 50;
        e.speed = 0;
        g_Player.position = D3DXVECTOR3(c.distance, c.dy, 0);
        // The x part of moveVec carries the strafe and the z part carries the forward move, as the
        // cases' reach expects.
        g_Player.moveVec = D3DXVECTOR3(c.strafe, 0, c.forward);
        EnemyWander(0, Boxes(), Count());
        EXPECT_EQ(c.chases ? ENEMY_STATE_CHASE : ENEMY_STATE_WANDER, e.state);
        EXPECT_EQ(c.chases ? 0.0f : 50.0f, e.timer);
    }
}

TEST_F(EnemyWalkTest, AnIdleWandererNoticesNothingAndSometimesSetsOff) {
    // A yaw of 170 means any set-off turn above +10 passes 180 and wraps negative. The second seed
    // asks for d[1] % 120 > 70, a turn of +11 to +59. For example, +30 gives 200, which wraps to
    // -160.
    ENEMY_DATA& e = Place(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 170);
    g_Player.position = D3DXVECTOR3(1, 0, 1);
    Lure(0, D3DXVECTOR3(0, 0, 10));
    g_LureNum = 1;
    // With its timer at 0 this wanderer is idle. A first draw that is not a multiple of 100 keeps
    // it idle, and the expectations show it ignores both the player one unit away and the candle
    // beside it.
    SeedWhere(1, [](const std::vector<int>& d) { return d[0] % 100 != 0; });
    EnemyWander(0, Boxes(), Count());
    EXPECT_EQ(ENEMY_STATE_WANDER, e.state);
    EXPECT_EQ(0.0f, e.timer);
    EXPECT_EQ(170.0f, e.rotation.y);
    // One idle frame in a hundred sets off: turn, length, step.
    unsigned seed = SeedWhere(4, [](const std::vector<int>& d) { return d[0] % 100 == 0 && d[1] % 120 > 70; });
    std::vector<int> d = RandDraws(seed, 4);
    // Reseeding makes EnemyWander draw the very numbers held in d.
    srand(seed);
    EnemyWander(0, Boxes(), Count());
    EXPECT_EQ(EnemyAngleWrap(170.0f + (float)(d[1] % 120 - 60)), e.rotation.y);
    EXPECT_LT(e.rotation.y, 0.0f);  // wrapped past 180
    // The walk length d[2] % 80 + 40 lies in 40..119. The speed (d[3] % 3 - 1) / 10 + 0.4 lies in
    // 0.3..0.5.
    EXPECT_EQ((float)(d[2] % 80 + 40), e.timer);
    EXPECT_EQ((float)(d[3] % 3 - 1) / 10.0f + 0.4f, e.speed);
    EXPECT_EQ(ENEMY_STATE_WANDER, e.state);
}

TEST_F(EnemyWalkTest, WanderTakesALureNearTheUnturnedHeadPointFirst) {
    // The head point is half a length toward world +z whatever the heading:
    // this enemy faces -z.
    struct Case {
        const char* what;
        D3DXVECTOR3 lure;
        short lureNum;
        bool takesLure;
    } cases[] = {
        {"95 beyond the point toward +z", {0, 0, 12.5f + 95}, 1, true},
        {"95 ahead of the enemy toward -z", {0, 0, -95}, 1, false},
        {"25 higher", {0, 25, 30}, 1, false},
        {"the count ran out on an earlier far candle", {0, 0, 30}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the fixture for each case, so one case's lures and player do not carry into the
        // next.
        EnemyTest::SetUp();
        ENEMY_DATA& e = Place(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 180);
        e.timer = 50;
        e.speed = 0;
        g_Player.position = D3DXVECTOR3(10, 0, 0);  // would be noticed
        // Only the case named for the count puts a far candle in slot 0. With g_LureNum at 1, that
        // candle uses up the count and slot 1 is never looked at.
        if (std::string(c.what).find("count") != std::string::npos) Lure(0, D3DXVECTOR3(200, 0, 200));
        Lure(1, c.lure);
        g_LureNum = c.lureNum;
        EnemyWander(0, Boxes(), Count());
        // The player stands within reach in every case, so a chase result shows that the lure
        // check came first and found nothing.
        EXPECT_EQ(c.takesLure ? ENEMY_STATE_LURE : ENEMY_STATE_CHASE, e.state);
        EXPECT_EQ(0.0f, e.timer);
    }
}

TEST_F(EnemyWalkTest, ChaseIdleDecisions) {
    // The enemy at the origin facing yaw -40; "near" puts the player at
    // (0, 0, 100), "close" at (0, 0, 40): TargetAngle +40 either way.
    struct Case {
        const char* what;
        short kind;
        float playerZ;
        short target;
        // A low box over the enemy, used only by the shelf cases.
        bool shelf;
        // How many draws the seed predicate inspects and RandDraws returns.
        int draws;
        std::function<bool(const std::vector<int>&)> wanted;
        // Expected result from the draws: state, yaw, timer draw index (-1: no walk).
        short state;
        std::function<float(const std::vector<int>&, float a)> yaw;
        // The index of the walk-length draw. The speed is taken from the draw right after it.
        int walkDraw;
    };
    // Leaves the heading at the starting -40.
    auto none = [](const std::vector<int>&, float) { return -40.0f; };
    const Case cases[] = {
        {"no decision draw", ENEMY_KIND_MALE, 100, 0, false, 1,
         [](const std::vector<int>& d) { return d[0] % 20 != 0; }, ENEMY_STATE_CHASE, none, -1},
        {"far, target untaken: back to wandering", ENEMY_KIND_MALE, 5000, 0, false, 1,
         [](const std::vector<int>& d) { return d[0] % 20 == 0; }, ENEMY_STATE_WANDER, none, -1},
        {"far, target taken, female: aimed walk", ENEMY_KIND_FEMALE, 5000, 31, false, 3,
         [](const std::vector<int>& d) { return d[0] % 20 == 0; }, ENEMY_STATE_CHASE,
         [](const std::vector<int>&, float a) { return -40 + a; }, 1},
        {"far, target taken, male: 1 in 20 leaps", ENEMY_KIND_MALE, 5000, 31, false, 2,
         [](const std::vector<int>& d) { return d[0] % 20 == 0 && d[1] % 20 == 0; }, ENEMY_STATE_JUMP, none, -1},
        {"far, target taken, male: else an aimed walk", ENEMY_KIND_MALE, 5000, 31, false, 4,
         [](const std::vector<int>& d) { return d[0] % 20 == 0 && d[1] % 20 != 0; }, ENEMY_STATE_CHASE,
         [](const std::vector<int>&, float a) { return -40 + a; }, 2},
        {"near male: 1 in 10 leaps", ENEMY_KIND_MALE, 100, 0, false, 2,
         [](const std::vector<int>& d) { return d[0] % 20 == 0 && d[1] % 10 == 0; }, ENEMY_STATE_JUMP, none, -1},
        {"near male under a shelf: a quarter turn -90", ENEMY_KIND_MALE, 100, 0, true, 5,
         [](const std::vector<int>& d) { return d[0] % 20 == 0 && d[1] % 10 == 0 && d[2] % 11 == 0; },
         ENEMY_STATE_CHASE, [](const std::vector<int>&, float a) { return -40 + (-90 + a); }, 3},
        {"near male under a shelf: no turn", ENEMY_KIND_MALE, 100, 0, true, 5,
         [](const std::vector<int>& d) { return d[0] % 20 == 0 && d[1] % 10 == 0 && d[2] % 11 == 7; },
         ENEMY_STATE_CHASE, [](const std::vector<int>&, float a) { return -40 + a; }, 3},
        {"near male: overshoot by 30", ENEMY_KIND_MALE, 100, 0, false, 5,
         [](const std::vector<int>& d) { return d[0] % 20 == 0 && d[1] % 10 != 0 && d[2] % 5 == 0; },
         ENEMY_STATE_CHASE, [](const std::vector<int>&, float a) { return -40 + (a + 30); }, 3},
        {"near female: aimed, never overshoots", ENEMY_KIND_FEMALE, 100, 0, false, 3,
         [](const std::vector<int>& d) { return d[0] % 20 == 0 && d[1] % 5 == 0; }, ENEMY_STATE_CHASE,
         [](const std::vector<int>&, float a) { return -40 + a; }, 1},
        {"close female: overshoot by 30", ENEMY_KIND_FEMALE, 40, 0, false, 4,
         [](const std::vector<int>& d) { return d[0] % 20 == 0 && d[1] % 5 == 0; }, ENEMY_STATE_CHASE,
         [](const std::vector<int>&, float a) { return -40 + (a + 30); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyTest::SetUp();
        ENEMY_DATA& e = Place(0, ENEMY_STATE_CHASE, c.kind, D3DXVECTOR3(0, 0, 0), -40);
        g_Player.position = D3DXVECTOR3(0, 0, c.playerZ);
        g_Target.state = c.target;
        // Spans y 5..7 over a 50 by 50 square around the enemy, a low ceiling just above it.
        if (c.shelf) boxes_.push_back(Box(D3DXVECTOR3(0, 6, 0), D3DXVECTOR3(50, 2, 50)));
        // Taken before the call, from the starting yaw of -40, because every expected heading is
        // built from this relative angle.
        float a = TargetAngle(e.position, e.rotation.y, g_Player.position);
        unsigned seed = SeedWhere(c.draws, c.wanted);
        std::vector<int> d = RandDraws(seed, c.draws);
        srand(seed);
        EnemyChase(0, Boxes(), Count());
        EXPECT_EQ(c.state, e.state);
        // FLOAT_EQ because the expected heading sums several floats and may differ from the code's
        // in the last bit.
        EXPECT_FLOAT_EQ(EnemyAngleWrap(c.yaw(d, a)), e.rotation.y);
        if (c.walkDraw >= 0) {
            // The walk length d % 30 + 50 lies in 50..79. The speed uses the next draw through
            // ChaseSpeed.
            EXPECT_EQ((float)(d[c.walkDraw] % 30 + 50), e.timer);
            EXPECT_EQ(ChaseSpeed(d[c.walkDraw + 1]), e.speed);
        } else {
            EXPECT_EQ(0.0f, e.timer);
        }
        // Only a leap starts a vertical speed. Every other decision leaves fallSpeed at 0.
        EXPECT_EQ(c.state == ENEMY_STATE_JUMP ? ENEMY_LEAP_START : 0.0f, e.fallSpeed);
    }
}

TEST_F(EnemyWalkTest, ABitingOrFallingChaserTakesNoDecision) {
    for (bool biting : {true, false}) {
        SCOPED_TRACE(biting ? "biting" : "falling");
        EnemyTest::SetUp();
        // The falling case stands 30 above a floor with no box under it. The biting case stands on
        // the floor with biteAngle 6.
        ENEMY_DATA& e = Place(0, ENEMY_STATE_CHASE, ENEMY_KIND_FEMALE, D3DXVECTOR3(0, biting ? 0 : 30, 0), -40);
        e.biteAngle = biting ? 6 : 0;
        g_Player.position = D3DXVECTOR3(0, 0, 100);
        // A first draw that is a multiple of 20 would make a decision on a free chaser, so an
        // unchanged timer and yaw show the bite or the fall blocked it.
        SeedWhere(1, [](const std::vector<int>& d) { return d[0] % 20 == 0; });
        EnemyChase(0, Boxes(), Count());
        EXPECT_EQ(0.0f, e.timer);
        EXPECT_EQ(-40.0f, e.rotation.y);
    }
}

TEST_F(EnemyWalkTest, ChaseWallReactions) {
    struct Case {
        const char* what;
        short kind;
        bool shelf, step;
        int draw;  // the r mod 2 draw, -1 none made
        short state;
        float yaw, pitch, timer;
    } cases[] = {
        {"ceiling: turn about", ENEMY_KIND_MALE, true, false, -1, ENEMY_STATE_CHASE, 180, 0, 49},
        {"low step, male: leaps", ENEMY_KIND_MALE, false, true, -1, ENEMY_STATE_JUMP, 0, 0, 0},
        {"low step, female: turn about", ENEMY_KIND_FEMALE, false, true, -1, ENEMY_STATE_CHASE, 180, 0, 49},
        {"special: turn about", ENEMY_KIND_SPECIAL, false, false, -1, ENEMY_STATE_CHASE, 180, 0, 49},
        {"draw 0: clings to the wall", ENEMY_KIND_FEMALE, false, false, 0, ENEMY_STATE_CHASE, 0, -90,
         ENEMY_TIMER_CLIMB},
        {"draw 1: turn about", ENEMY_KIND_MALE, false, false, 1, ENEMY_STATE_CHASE, 180, 0, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyTest::SetUp();
        Wall();
        // Spans y 5..7 over z 0..80, a ceiling reaching to the wall.
        if (c.shelf) boxes_.push_back(Box(D3DXVECTOR3(0, 6, 40), D3DXVECTOR3(50, 2, 80)));
        // Spans y 0..1 over z 45..55, a step one unit high straddling the wall's foot.
        if (c.step) boxes_.push_back(Box(D3DXVECTOR3(0, 0.5f, 50), D3DXVECTOR3(50, 1, 10)));
        // Facing +z with its head tip 12.5 ahead, at z 52.5, already past the wall face at 50.
        ENEMY_DATA& e = Place(0, ENEMY_STATE_CHASE, c.kind, D3DXVECTOR3(0, 0, 40), 0);
        e.timer = 50;
        e.speed = 1;
        // The r mod 2 draw picks between the two outcomes: 0 clings to the wall and 1 turns about.
        if (c.draw >= 0) SeedWhere(1, [&](const std::vector<int>& d) { return d[0] % 2 == c.draw; });
        EnemyChase(0, Boxes(), Count());
        EXPECT_EQ(c.state, e.state);
        EXPECT_EQ(c.yaw, e.rotation.y);
        EXPECT_EQ(c.pitch, e.rotation.x);
        // A turn about takes one off the starting 50, giving 49. A leap sets the timer to 0, and a
        // cling sets it to ENEMY_TIMER_CLIMB.
        EXPECT_EQ(c.timer, e.timer);
        if (c.pitch == 0) {
            // This holds for every outcome that stays level: the head tip ends on the wall, so the
            // centre sits at 50 - 12.5 = 37.5.
            EXPECT_NEAR(37.5f, e.position.z, 1e-4);  // the head tip touched the wall
        }
    }
}

TEST_F(EnemyWalkTest, AWalkingChaserGoesForACandleNearItsBodyCentre) {
    struct Case {
        D3DXVECTOR3 lure;
        bool takes;
    } cases[] = {{{0, 0, 99.99f}, false}, {{0, 0, 95}, true}, {{0, 26, 10}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lure.z);
        EnemyTest::SetUp();
        // Facing +z: the chase measures from the body centre, no forward offset.
        ENEMY_DATA& e = Place(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 0);
        e.timer = 50;
        e.speed = 0;
        Lure(3, c.lure);
        g_LureNum = 1;
        EnemyChase(0, Boxes(), Count());
        EXPECT_EQ(c.takes ? ENEMY_STATE_LURE : ENEMY_STATE_CHASE, e.state);
    }
}

TEST_F(EnemyWalkTest, GoLureHeadsForTheNearestCandleInReach) {
    struct Case {
        const char* what;
        D3DXVECTOR3 a, b;
        // Which candle the enemy should turn toward; -1 when neither is in reach.
        int chosen;  // 0 a, 1 b, -1 none
    } cases[] = {
        {"b's foot is nearer the belly", {60, 0, 30}, {-40, 0, 20}, 1},
        {"equal distances keep the lower record", {40, 0, 20}, {-40, 0, 20}, 0},
        {"both out of reach of the head point", {0, 0, -95}, {200, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyTest::SetUp();
        ENEMY_DATA& e = Place(0, ENEMY_STATE_LURE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 10);
        Lure(0, c.a);
        Lure(1, c.b);
        g_LureNum = 2;
        // The test needs an odd first draw, which the expected heading shows as a 10-degree
        // overshoot past the aim. d[1] sets the timer and d[2] sets the speed.
        unsigned seed = SeedWhere(3, [](const std::vector<int>& d) { return d[0] % 2 == 1; });
        std::vector<int> d = RandDraws(seed, 3);
        srand(seed);
        // In the -1 case b is used only to fill a; that angle is never checked.
        D3DXVECTOR3 target = c.chosen == 0 ? c.a : c.b;
        // Measured from yaw 10, the enemy's placed heading, so 10 + a is the straight aim.
        float a = TargetAngle(e.position, 10, target);
        EnemyGoLure(0, Boxes(), Count());
        if (c.chosen < 0) {
            EXPECT_EQ(ENEMY_STATE_WANDER, e.state);
            EXPECT_EQ(0.0f, e.timer);
            continue;
        }
        EXPECT_EQ(ENEMY_STATE_LURE, e.state);
        EXPECT_EQ(EnemyAngleWrap(10 + (a + 10)), e.rotation.y);
        // The lure walk length d[1] % 20 + 20 lies in 20..39.
        EXPECT_EQ((float)(d[1] % 20 + 20), e.timer);
        EXPECT_EQ(ChaseSpeed(d[2]), e.speed);
    }
    // No burning candle: back to wandering.
    EnemyTest::SetUp();
    ENEMY_DATA& e = Place(0, ENEMY_STATE_LURE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 10);
    EnemyGoLure(0, Boxes(), Count());
    EXPECT_EQ(ENEMY_STATE_WANDER, e.state);
}

TEST_F(EnemyWalkTest, GoLureClimbsEveryWallButASpecialTurns) {
    for (short kind : {ENEMY_KIND_MALE, ENEMY_KIND_SPECIAL}) {
        SCOPED_TRACE(kind);
        EnemyTest::SetUp();
        Wall();
        ENEMY_DATA& e = Place(0, ENEMY_STATE_LURE, kind, D3DXVECTOR3(0, 0, 40), 0);
        e.timer = 30;
        e.speed = 1;
        EnemyGoLure(0, Boxes(), Count());
        EXPECT_EQ(kind == ENEMY_KIND_SPECIAL ? 0.0f : -90.0f, e.rotation.x);
        EXPECT_EQ(kind == ENEMY_KIND_SPECIAL ? 180.0f : 0.0f, e.rotation.y);
        // A special turns about and loses one frame of its timer of 30. Any other kind tilts to
        // -90 and takes ENEMY_TIMER_CLIMB.
        EXPECT_EQ(kind == ENEMY_KIND_SPECIAL ? 29.0f : ENEMY_TIMER_CLIMB, e.timer);
    }
}

// A chaser that clings to the box in front of it with a candle at hand
// climbs on over the box and comes down to the candle; it never stands
// still on a wall.
TEST_F(EnemyWalkTest, AChaserThatClingsNearACandleClimbsOnAndReachesIt) {
    Wall();
    ENEMY_DATA& e = Place(0, ENEMY_STATE_CHASE, ENEMY_KIND_FEMALE, D3DXVECTOR3(0, 0, 40), 0);
    e.timer = 50;
    e.speed = 1;
    const D3DXVECTOR3 candle(30, 0, 30);
    Lure(0, candle);
    g_LureNum = 1;
    // An even first draw makes the chaser cling at the wall, as in the draw 0 wall case.
    SeedWhere(1, [](const std::vector<int>& d) { return d[0] % 2 == 0; });
    int stillOnAWall = 0;
    float nearest = 1e9f;
    for (int frame = 0; frame < 500; ++frame) {
        D3DXVECTOR3 before = e.position;
        // Runs the whole frame, not one behaviour, so the switch from chase to lure and the climb
        // over the box all happen here.
        Update();
        // Counts frames tilted onto a wall that moved nothing.
        if (e.rotation.x != 0.0f && e.position == before) ++stillOnAWall;
        // Only frames level on the floor count toward the nearest approach, so passing over the
        // candle while on the box does not count.
        if (e.rotation.x == 0.0f && fabsf(e.position.y) < 0.01f)
            nearest = std::min(nearest, PointDistance(e.position, candle));
    }
    EXPECT_EQ(0, stillOnAWall);
    EXPECT_LT(nearest, 15.0f);
}
