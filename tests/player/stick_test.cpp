// The rolled newspaper: the swing's timeline, its one hit frame, the nearest
// of boxes and vermin, the dent on each face and what a hit does to vermin.
#include <cmath>
#include <set>

#include "weapon_fixture.h"

namespace {

// A wide floor far below the eye as box 0 and a 10-unit cube straight ahead
// whose near face lies at z = face.
struct StickRoom {
    OBJECT_DATA objects[2];
    explicit StickRoom(float face) {
        objects[0] = Box(D3DXVECTOR3(0, -5, 0), D3DXVECTOR3(400, 10, 400));
        objects[1] = Box(D3DXVECTOR3(0, 16, face + 5), D3DXVECTOR3(10, 10, 10));
    }
};

class StickTest : public WeaponTest {
protected:
    // One update on the swing's hit frame.
    void HitFrame(OBJECT_DATA* objects, unsigned short count) {
        g_Weapon = WEAPON_STICK;
        g_AttackFlg = 1;
        g_SwingAngle = 0;
        Update(objects, count);
    }
};

TEST_F(StickTest, SwingRunsFromMinus60ThroughOneHitFrameTo180) {
    StickRoom room(10);
    g_AttackFlg = 1;
    g_SwingAngle = -60;  // as the use key starts a swing
    float angle[26] = {};
    short marks[26] = {};
    unsigned char attack[26] = {};
    for (int u = 1; u <= 25; ++u) {
        Update(room.objects, 2);
        HandUpdate(sounds_);
        angle[u] = g_SwingAngle;
        marks[u] = g_MarkNum;
        attack[u] = g_AttackFlg;
    }
    EXPECT_LT(angle[10], 0);
    EXPECT_EQ(angle[11], 0.0f);  // 1 + ... + 11 passes 60: held at exactly 0
    EXPECT_EQ(marks[11], 0);
    EXPECT_EQ(marks[12], 1);     // the hit is tested on the next update
    EXPECT_EQ(marks[25], 1);     // and only then
    EXPECT_EQ(angle[12], 12.0f);
    EXPECT_LT(angle[21], 180);
    EXPECT_EQ(angle[22], 180.0f);
    EXPECT_EQ(attack[22], 1);
    EXPECT_EQ(attack[23], 0);  // the swing ends in the weapon step after it
    EXPECT_EQ(angle[23], 0.0f);
}

TEST_F(StickTest, NearestOfBoxAndVerminWinsAndABoxWinsATie) {
    struct Case {
        float boxFace;
        bool boxWins;
    } cases[] = {{10, true}, {12, false}, {8, true}};
    for (const Case& c : cases) {
        WeaponStateReset();
        StickRoom room(c.boxFace);
        // The enemy's temporary box spans y 14..18 and z 10..35.
        ENEMY_DATA& e = EnemyPut(3, D3DXVECTOR3(0, 14, 22.5f), ENEMY_KIND_MALE, ENEMY_STATE_CHASE, 20000);
        HitFrame(room.objects, 2);
        EXPECT_EQ(g_MarkNum, c.boxWins ? 1 : 0) << c.boxFace;
        EXPECT_EQ(e.hitPoints < 20000, !c.boxWins) << c.boxFace;
    }
}

TEST_F(StickTest, NothingInReachLeavesNothing) {
    StickRoom room(16);  // beyond the 15-unit reach
    HitFrame(room.objects, 2);
    EXPECT_EQ(g_MarkNum, 0);
    EXPECT_EQ(g_UseCount, 1);
}

TEST_F(StickTest, DentTurnsByTheFaceStruck) {
    struct Case {
        float yaw, pitch;
        D3DXVECTOR3 boxPos;
        int boxIndex;
        D3DXVECTOR3 rotation;
        D3DXVECTOR3 position;  // the hit point pushed 0.1 out of the face
    } cases[] = {
        {0, 0, {0, 16, 15}, 1, {0, 0, -10}, {0, 16, 9.9f}},                 // -z face
        {180, 0, {0, 16, -15}, 1, {0, 180, -10}, {0, 16, -9.9f}},           // +z face
        {90, 0, {15, 16, 0}, 1, {0, 90, -10}, {9.9f, 16, 0}},               // -x face
        {-90, 0, {-15, 16, 0}, 1, {0, -90, -10}, {-9.9f, 16, 0}},           // +x face
        {30, 90, {0, 5, 0}, 1, {90, 0, -40}, {0, 10.1f, 0}},                // top
        {30, -90, {0, 27, 0}, 1, {-90, 0, 20}, {0, 21.9f, 0}},              // bottom
        {0, 0, {0, 16, 15}, 0, {180, 0, -10}, {0, 16, 10.1f}},              // box 0 faces inward
        {30, 90, {0, 5, 0}, 0, {270, 0, 20}, {0, 9.9f, 0}},                 // box 0, top
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        OBJECT_DATA objects[2];
        objects[c.boxIndex] = Box(c.boxPos, D3DXVECTOR3(10, 10, 10));
        objects[1 - c.boxIndex] = Box(D3DXVECTOR3(500, 500, 500), D3DXVECTOR3(1, 1, 1));
        g_Player.yaw = c.yaw;
        g_Player.pitch = c.pitch;
        HitFrame(objects, 2);
        ASSERT_EQ(g_MarkNum, 1) << c.yaw << " " << c.pitch;
        const MARK_DATA& m = g_Mark[0];
        EXPECT_EQ(m.kind, MARK_DENT);
        EXPECT_EQ(m.size, 1.0f);
        EXPECT_NEAR(m.rotation.x, c.rotation.x, 1e-4) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(m.rotation.y, c.rotation.y, 1e-4) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(m.rotation.z, c.rotation.z, 1e-4) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(m.position.x, c.position.x, 1e-3) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(m.position.y, c.position.y, 1e-3) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(m.position.z, c.position.z, 1e-3) << c.yaw << " " << c.pitch;
        EXPECT_EQ(m.alpha, 254);  // made at 255, faded once by the same update
    }
}

TEST_F(StickTest, FullMarkPoolMakesNoDent) {
    StickRoom room(10);
    for (MARK_DATA& m : g_Mark) {
        m.active = 1;
        m.kind = MARK_STAIN;
        m.alpha = 100;
    }
    g_MarkNum = MARK_MAX;
    HitFrame(room.objects, 2);
    EXPECT_EQ(g_MarkNum, MARK_MAX);
    for (const MARK_DATA& m : g_Mark) ASSERT_EQ(m.kind, MARK_STAIN);
    EXPECT_EQ(g_Mark[0].alpha, 99);
}

// What one hit does to an enemy of each kind and state.
TEST_F(StickTest, HitOnVerminByKindStateAndLife) {
    struct Case {
        short kind, state;
        float hitPoints, timer;
        short stateAfter;
        float timerAfter;
    } cases[] = {
        {ENEMY_KIND_MALE, ENEMY_STATE_WANDER, 10000, 0, ENEMY_STATE_CHASE, 0},
        {ENEMY_KIND_MALE, ENEMY_STATE_WANDER, 8000, 0, ENEMY_STATE_CHASE, 0},
        {ENEMY_KIND_SPECIAL, ENEMY_STATE_WANDER, 8000, 0, ENEMY_STATE_CHASE, 0},
        {ENEMY_KIND_FEMALE, ENEMY_STATE_WANDER, 10000, 0, ENEMY_STATE_CHASE, 0},
        {ENEMY_KIND_FEMALE, ENEMY_STATE_WANDER, 8000, 0, ENEMY_STATE_NEST, 0},
        {ENEMY_KIND_FEMALE, ENEMY_STATE_CHASE, 8000, ENEMY_TIMER_CLIMB, ENEMY_STATE_CHASE, ENEMY_TIMER_CLIMB},
        {ENEMY_KIND_BOSS, ENEMY_STATE_BOSS, 8000, 0, ENEMY_STATE_BOSS, 0},
        {ENEMY_KIND_MALE, ENEMY_STATE_CHASE, 4000, 0, ENEMY_STATE_DIE, ENEMY_DEATH_TIME},
        {ENEMY_KIND_MALE, ENEMY_STATE_EGG, 1000, 0, ENEMY_STATE_DIE, ENEMY_DEATH_TIME},
        {ENEMY_KIND_MALE, ENEMY_STATE_GROW, 1000, 0, ENEMY_STATE_DIE, ENEMY_DEATH_TIME},
        {ENEMY_KIND_MALE, ENEMY_STATE_GROW, 8000, 0, ENEMY_STATE_GROW, 0},
        {ENEMY_KIND_MALE, ENEMY_STATE_CHASE, 0, 0, ENEMY_STATE_CHASE, 0},  // already spent: unchanged
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        ENEMY_DATA& e = EnemyPut(0, D3DXVECTOR3(0, 14, 22.5f), c.kind, c.state, c.hitPoints);
        e.timer = c.timer;
        HitFrame(nullptr, 0);
        EXPECT_EQ(e.state, c.stateAfter) << c.kind << " " << c.state << " " << c.hitPoints;
        EXPECT_EQ(e.timer, c.timerAfter) << c.kind << " " << c.state << " " << c.hitPoints;
        if (c.hitPoints > 0) {
            float lost = c.hitPoints - e.hitPoints;
            if (e.hitPoints > 0) {
                EXPECT_GE(lost, 4999) << c.kind << " " << c.state;
                EXPECT_LE(lost, 5001) << c.kind << " " << c.state;
            } else {
                EXPECT_EQ(e.hitPoints, 0);
            }
        } else {
            EXPECT_EQ(e.hitPoints, c.hitPoints);
        }
    }
}

TEST_F(StickTest, EggDiesAtTheFirstHitTheBossAfterFourOrFive) {
    std::set<int> bossHits;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        srand(seed);
        WeaponStateReset();
        ENEMY_DATA& egg = EnemyPut(0, D3DXVECTOR3(0, 14, 22.5f), ENEMY_KIND_MALE, ENEMY_STATE_EGG, 1000);
        HitFrame(nullptr, 0);
        EXPECT_EQ(egg.state, ENEMY_STATE_DIE);

        WeaponStateReset();
        ENEMY_DATA& boss = EnemyPut(0, D3DXVECTOR3(0, 14, 22.5f), ENEMY_KIND_BOSS, ENEMY_STATE_BOSS, BOSS_HIT_POINTS);
        int hits = 0;
        while (boss.state != ENEMY_STATE_DIE && hits < 10) {
            HitFrame(nullptr, 0);
            ++hits;
        }
        bossHits.insert(hits);
    }
    EXPECT_EQ(bossHits, (std::set<int>{4, 5}));
}

TEST_F(StickTest, DeathOnTheCeilingDropsAndTurnsTheBody) {
    ENEMY_DATA& e = EnemyPut(0, D3DXVECTOR3(0, 14, 22.5f), ENEMY_KIND_MALE, ENEMY_STATE_CLIMB, 100);
    e.rotation = D3DXVECTOR3(0, 10, 0);
    HitFrame(nullptr, 0);
    EXPECT_EQ(e.state, ENEMY_STATE_DIE);
    EXPECT_NEAR(e.position.y, 18, 1e-4);  // raised by its scaled height along its own up axis
    EXPECT_NEAR(e.rotation.y, -170, 1e-4);
    EXPECT_EQ(e.rotation.x, 0);
}

}  // namespace
