// Marks under the enemy, bites, leap and boss hits, particles, smoke and the
// rule of wounds and death.
#include <algorithm>
#include <cmath>

#include "enemy_fixture.h"

namespace {

class CombatTest : public EnemyFixture {
protected:
    // Overwrites slot i from zero and counts it in g_ParticleNum without checking whether the slot
    // was already counted, so each slot should be filled once per SetUp. The size defaults to 2.
    EFFECT_DATA& Particle(int i, short kind, D3DXVECTOR3 pos, float size = 2) {
        EFFECT_DATA& p = g_Particle[i];
        Zero(p);
        p.active = 1;
        p.kind = kind;
        p.position = pos;
        p.size = size;
        g_ParticleNum++;
        return p;
    }
    // Works like Particle for the mark pool. The alpha defaults to 255, full strength, and the
    // burn tests use it as the strength of the mark.
    MARK_DATA& Mark(int i, short kind, D3DXVECTOR3 pos, short alpha = 255, float size = 4) {
        MARK_DATA& m = g_Mark[i];
        Zero(m);
        m.active = 1;
        m.kind = kind;
        m.position = pos;
        m.size = size;
        m.alpha = alpha;
        g_MarkNum++;
        return m;
    }
    // Uses only the first bomb and its first puff. It sets g_SmokeBombNum to 1 instead of
    // incrementing it, so calling it twice still leaves one bomb.
    void Smoke(D3DXVECTOR3 pos, float alpha) {
        SMOKE_DATA& s = g_SmokeBomb[0];
        Zero(s);
        s.active = 1;
        s.puff[0].active = 1;
        s.puff[0].position = pos;
        s.puff[0].size = 10;
        s.puff[0].alpha = alpha;
        g_SmokeBombNum = 1;
    }
    // Counts the active flags across the whole hurt pool instead of trusting g_HurtNum, so a test
    // can check that the two agree.
    int ActiveHurts() const {
        int n = 0;
        for (const HURT_DATA& h : g_Hurt) n += h.active;
        return n;
    }
};

// Rows are particle kinds and columns are enemy kinds. Put starts every enemy at 10000, so kind 2
// against enemy kind 1 should leave 10000 - 40 = 9960. Rows 3 and 4 deal nothing but still age the
// particle.
TEST_F(CombatTest, ParticleDamageByParticleKindAndEnemyKind) {
    const float damage[5][4] = {
        {80, 20, 20, 20}, {10, 5, 5, 5}, {10, 40, 40, 10}, {0, 0, 0, 0}, {0, 0, 0, 0},
    };
    for (short pk = 0; pk < 5; pk++) {
        for (short ek = 0; ek < 4; ek++) {
            // TEST_F calls SetUp only once, so each pass resets the pools, the player and srand(1)
            // by hand.
            SetUp();
            // The boss kind is placed in the boss state; every other kind chases.
            ENEMY_DATA& e = Put(0, ek == ENEMY_KIND_BOSS ? ENEMY_STATE_BOSS : ENEMY_STATE_CHASE, ek,
                                D3DXVECTOR3(0, 0, 0));
            // Two units above the origin, the local point the death test maps as the body centre,
            // so the particle touches an unrotated enemy.
            EFFECT_DATA& p = Particle(0, pk, D3DXVECTOR3(0, 2, 0));
            EnemyCombat(0);
            EXPECT_EQ(e.hitPoints, 10000 - damage[pk][ek]) << pk << " " << ek;
            // A touching particle is aged to 1. Mist becomes spent mist, and every other kind
            // keeps its kind.
            EXPECT_EQ(p.age, 1);
            EXPECT_EQ(p.kind, pk == PARTICLE_MIST ? PARTICLE_MIST_SPENT : pk);
        }
    }
}

TEST_F(CombatTest, TheRuleOfWoundsByBandKindStateAndVariant) {
    struct Case {
        const char* name;
        short kind, state;
        float timer, hitPoints;
        bool smoke;  // else one mist particle
        float after;
        short state2;
        float timer2;
    };
    // One mist particle costs a male 80 and any other kind 20, as in row 0 above; a full-alpha
    // puff costs 50 in every row here. Whether a female goes to nest follows the hit points after
    // the hit: 3320 and 3330 send her to nest, 3380 only makes her chase. A clinging female keeps
    // her climb timer and state. Damage beyond the remaining points stops at 0 (50 - 80 gives 0),
    // then the enemy dies with ENEMY_DEATH_TIME.
    const Case cases[] = {
        {"male wandering, wounded", ENEMY_KIND_MALE, ENEMY_STATE_WANDER, 0, 3400, false, 3320, ENEMY_STATE_CHASE, 0},
        {"male wandering, healthy", ENEMY_KIND_MALE, ENEMY_STATE_WANDER, 0, 5000, false, 4920, ENEMY_STATE_CHASE, 0},
        {"male in smoke, healthy", ENEMY_KIND_MALE, ENEMY_STATE_WANDER, 0, 5000, true, 4950, ENEMY_STATE_WANDER, 0},
        {"male in smoke, wounded", ENEMY_KIND_MALE, ENEMY_STATE_WANDER, 0, 3000, true, 2950, ENEMY_STATE_CHASE, 0},
        {"female wounded", ENEMY_KIND_FEMALE, ENEMY_STATE_WANDER, 0, 3340, false, 3320, ENEMY_STATE_NEST, 0},
        {"female not yet wounded", ENEMY_KIND_FEMALE, ENEMY_STATE_WANDER, 0, 3400, false, 3380, ENEMY_STATE_CHASE,
         0},
        {"female in smoke", ENEMY_KIND_FEMALE, ENEMY_STATE_CHASE, 0, 3380, true, 3330, ENEMY_STATE_NEST, 0},
        {"female in smoke, not yet wounded", ENEMY_KIND_FEMALE, ENEMY_STATE_WANDER, 0, 3400, true, 3350,
         ENEMY_STATE_WANDER, 0},
        {"female on a wall", ENEMY_KIND_FEMALE, ENEMY_STATE_CHASE, ENEMY_TIMER_CLIMB, 3340, false, 3320,
         ENEMY_STATE_CHASE, ENEMY_TIMER_CLIMB},
        {"female nesting", ENEMY_KIND_FEMALE, ENEMY_STATE_NEST, 0, 3340, false, 3320, ENEMY_STATE_NEST, 0},
        {"female healthy", ENEMY_KIND_FEMALE, ENEMY_STATE_CHASE, 0, 5000, false, 4980, ENEMY_STATE_CHASE, 0},
        {"special wandering", ENEMY_KIND_SPECIAL, ENEMY_STATE_WANDER, 0, 3000, false, 2980, ENEMY_STATE_CHASE, 0},
        {"special chasing", ENEMY_KIND_SPECIAL, ENEMY_STATE_LURE, 0, 3000, false, 2980, ENEMY_STATE_LURE, 0},
        {"boss wounded", ENEMY_KIND_BOSS, ENEMY_STATE_BOSS, 0, 3000, false, 2980, ENEMY_STATE_BOSS, 0},
        {"death", ENEMY_KIND_MALE, ENEMY_STATE_CHASE, 0, 50, false, 0, ENEMY_STATE_DIE, ENEMY_DEATH_TIME},
        {"death in smoke", ENEMY_KIND_FEMALE, ENEMY_STATE_NEST, 0, 30, true, 0, ENEMY_STATE_DIE, ENEMY_DEATH_TIME},
        {"egg hurt", ENEMY_KIND_MALE, ENEMY_STATE_EGG, 0, 1000, false, 920, ENEMY_STATE_EGG, 0},
        {"egg killed", ENEMY_KIND_MALE, ENEMY_STATE_EGG, 0, 50, false, 0, ENEMY_STATE_DIE, ENEMY_DEATH_TIME},
        {"hatchling in smoke", ENEMY_KIND_FEMALE, ENEMY_STATE_GROW, 0, 20, true, 0, ENEMY_STATE_DIE,
         ENEMY_DEATH_TIME},
    };
    for (const Case& c : cases) {
        SetUp();
        ENEMY_DATA& e = Put(0, c.state, c.kind, D3DXVECTOR3(0, 0, 0));
        e.timer = c.timer;
        e.hitPoints = c.hitPoints;
        // The puff is centred on the enemy's origin at full alpha; otherwise a single mist
        // particle sits at the body centre.
        if (c.smoke)
            Smoke(D3DXVECTOR3(0, 0, 0), 255);
        else
            Particle(0, PARTICLE_MIST, D3DXVECTOR3(0, 2, 0));
        EnemyCombat(0);
        EXPECT_EQ(e.hitPoints, c.after) << c.name;
        EXPECT_EQ(e.state, c.state2) << c.name;
        EXPECT_EQ(e.timer, c.timer2) << c.name;
    }
}

TEST_F(CombatTest, DeathOffAWallOrCeilingMovesTheBodyByVariant) {
    struct Case {
        const char* name;
        short state;
        float timer, pitch;
        bool smoke;
        D3DXVECTOR3 moved;
    };
    const Case cases[] = {
        // Clinging head up a wall (pitch -90): A moves half a length along the
        // old forward axis (up), B turns first and moves away from the wall.
        {"wall, particles", ENEMY_STATE_CHASE, ENEMY_TIMER_CLIMB, -90, false, D3DXVECTOR3(0, 12.5f, 0)},
        {"wall, smoke", ENEMY_STATE_CHASE, ENEMY_TIMER_CLIMB, -90, true, D3DXVECTOR3(0, 0, -12.5f)},
        // On a ceiling: lifted off by a body height (down in the world).
        {"ceiling, particles", ENEMY_STATE_CLIMB, 0, -180, false, D3DXVECTOR3(0, -4, 0)},
        {"ceiling, smoke", ENEMY_STATE_CLIMB, 0, -180, true, D3DXVECTOR3(0, -4, 0)},
        {"floor", ENEMY_STATE_CHASE, 0, 0, false, D3DXVECTOR3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SetUp();
        D3DXVECTOR3 start(0, 100, 0);
        ENEMY_DATA& e = Put(0, c.state, ENEMY_KIND_MALE, start);
        e.rotation.x = c.pitch;
        e.timer = c.timer;
        e.hitPoints = 10;
        e.fallSpeed = 1;  // keeps the marks step out of it
        // Mapping the centre through the enemy's own rotation keeps the particle on the body when
        // it is pitched onto a wall or ceiling.
        D3DXVECTOR3 centre = e.position + EnemyLocalToWorld(e, D3DXVECTOR3(0, 2, 0));
        if (c.smoke)
            Smoke(e.position, 255);
        else
            Particle(0, PARTICLE_MIST, centre);
        EnemyCombat(0);
        ASSERT_EQ(e.state, ENEMY_STATE_DIE) << c.name;
        D3DXVECTOR3 d = e.position - start;
        EXPECT_NEAR(d.x, c.moved.x, 1e-3f) << c.name;
        EXPECT_NEAR(d.y, c.moved.y, 1e-3f) << c.name;
        EXPECT_NEAR(d.z, c.moved.z, 1e-3f) << c.name;
        // Only a pitched body is checked for being levelled and turned to yaw 180 when it dies.
        if (c.pitch != 0) {
            EXPECT_EQ(e.rotation.x, 0.0f) << c.name;
            EXPECT_EQ(e.rotation.y, 180.0f) << c.name;
        }
    }
}

// The first call kills on the first particle and stops, so particles 1 and 2 keep age 0 and stay
// mist.
TEST_F(CombatTest, AKillingParticleEndsTheVisitAndADeadBodySoaksUpMist) {
    ENEMY_DATA& e = Put(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    e.hitPoints = 50;
    for (int i = 0; i < 3; i++) Particle(i, PARTICLE_MIST, D3DXVECTOR3(0, 2, 0));
    EnemyCombat(0);
    EXPECT_EQ(e.state, ENEMY_STATE_DIE);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(g_Particle[i].age, 0) << i;
        EXPECT_EQ(g_Particle[i].kind, PARTICLE_MIST) << i;
    }
    // Dying now: each touching particle is spent, no damage.
    EnemyCombat(0);
    // The second call finds the enemy dying: every touching particle is spent, and the hit points
    // stay at 0.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(g_Particle[i].age, 1) << i;
        EXPECT_EQ(g_Particle[i].kind, PARTICLE_MIST_SPENT) << i;
    }
    EXPECT_EQ(e.hitPoints, 0.0f);
}

TEST_F(CombatTest, AWalkingMaleInMistMayTurnAwayFromThePlayer) {
    g_Player.position = D3DXVECTOR3(100, 0, 0);
    ENEMY_DATA& e = Put(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 10);
    e.timer = 40;
    Particle(0, PARTICLE_MIST, D3DXVECTOR3(0, 2, 0));
    int spread = 0;
    // The lambda replays the draws EnemyCombat is expected to make, in the same order. The first
    // draw must be 0 mod 5, about one seed in five, and the second chooses a spread of -1, 0 or 1.
    // If the order of the draws changes, the expected yaw no longer matches.
    unsigned seed = SeedWhere([&] {
        if (rand() % 5 != 0) return false;
        spread = rand() % 3 - 1;
        return true;
    });
    srand(seed);
    // TargetAngle is taken relative to the current yaw, so 10 is added back before wrapping. The
    // spread moves the result by 20 degrees a step.
    float away = TargetAngle(e.position, e.rotation.y, g_Player.position) + 180;
    float expected = EnemyAngleWrap(10 + (away + (float)(spread * 20)));
    EnemyCombat(0);
    EXPECT_EQ(e.rotation.y, expected);
    // 10000 - 80: the mist hits whether or not the male turns.
    EXPECT_EQ(e.hitPoints, 9920.0f);
    // Standing still it never turns.
    e.timer = 0;
    e.rotation.y = 10;
    // The same seed offers the same draws again, so only the zero timer can explain the missing
    // turn.
    srand(seed);
    EnemyCombat(0);
    EXPECT_EQ(e.rotation.y, 10.0f);
}

// The damage is alpha / 255 times a rate of 10 for a male or special and 40 for a female. A burn
// then loses 30 alpha per frame and stops at 0.
TEST_F(CombatTest, BurnsHurtByTheirStrengthInFractionsAndWearOutInNineFrames) {
    struct Case {
        short kind;
        short alpha;
        float damage;
    };
    // 128 / 255 of full strength: the damage is not lost to whole numbers.
    const Case cases[] = {{ENEMY_KIND_MALE, 255, 10}, {ENEMY_KIND_MALE, 128, 128 / 255.0f * 10},
                          {ENEMY_KIND_FEMALE, 128, 128 / 255.0f * 40}, {ENEMY_KIND_SPECIAL, 1, 1 / 255.0f * 10}};
    for (const Case& c : cases) {
        SetUp();
        ENEMY_DATA& e = Put(0, ENEMY_STATE_CHASE, c.kind, D3DXVECTOR3(0, 0, 0));
        // z 12.5 is half of the 25 body length ahead of the origin, under the head of a scale-1
        // enemy facing +z.
        MARK_DATA& m = Mark(0, MARK_BURN, D3DXVECTOR3(0, 0, 12.5f), c.alpha);
        EnemyCombat(0);
        EXPECT_EQ(e.hitPoints, 10000.0f - c.damage) << c.kind << " " << c.alpha;
        EXPECT_EQ(m.alpha, std::max(0, c.alpha - 30));
    }
    SetUp();
    ENEMY_DATA& e = Put(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    MARK_DATA& m = Mark(0, MARK_BURN, D3DXVECTOR3(0, 0, 12.5f));
    // Eight frames take alpha from 255 to 255 - 240 = 15, and the ninth would reach -15 but stops
    // at 0.
    for (int i = 0; i < 8; i++) EnemyCombat(0);
    EXPECT_EQ(m.alpha, 15);
    EnemyCombat(0);
    EXPECT_EQ(m.alpha, 0);
    // The nine strengths average 135, so the total is 10 / 255 * 1215, about 47.6.
    EXPECT_NEAR(e.hitPoints, 10000 - 10.0f / 255 * (9 * 135), 0.01f);  // 255, 225, ... 15
    // A walking enemy recoils by a hundredth of its speed.
    ENEMY_DATA& w = Put(1, ENEMY_STATE_LURE, ENEMY_KIND_MALE, D3DXVECTOR3(50, 0, 0));
    w.timer = 30;
    w.speed = 1.5f;
    Mark(1, MARK_BURN, D3DXVECTOR3(50, 0, 12.5f));
    EnemyCombat(1);
    // With yaw 0, facing +z, a speed of 1.5 recoils 1.5 / 100 = 0.015 toward -z.
    EXPECT_FLOAT_EQ(w.position.z, -0.015f);
}

TEST_F(CombatTest, StainsTurnAwayStepOffWallsStopTheBossAndOnlyTheFirstMarkCounts) {
    // A walker turns 160 one way or the other.
    ENEMY_DATA& e = Put(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    MARK_DATA& stain = Mark(0, MARK_STAIN, D3DXVECTOR3(0, 0, 12.5f));
    MARK_DATA& burn = Mark(1, MARK_BURN, D3DXVECTOR3(0, 0, 12.5f));
    // The first draw must be odd; with this draw the walker turns +160 rather than -160.
    unsigned seed = SeedWhere([] { return (rand() & 1) != 0; });
    srand(seed);
    EnemyCombat(0);
    EXPECT_EQ(e.rotation.y, 160.0f);
    EXPECT_EQ(e.hitPoints, 10000.0f);  // the burn behind it in the pool is not felt
    // The stain loses 30 alpha while the burn in slot 1 keeps 255, so the stain is the only mark
    // that acts.
    EXPECT_EQ(stain.alpha, 225);
    EXPECT_EQ(burn.alpha, 255);

    // A clinger steps off: up by half its height along its own up axis.
    SetUp();
    // Pitched -90 the enemy's forward axis points up, so the stain at y 62.5 lies 12.5 along it,
    // under the head.
    ENEMY_DATA& c = Put(0, ENEMY_STATE_CHASE, ENEMY_KIND_FEMALE, D3DXVECTOR3(0, 50, 190));
    c.rotation.x = -90;
    c.timer = ENEMY_TIMER_CLIMB;
    Mark(0, MARK_STAIN, D3DXVECTOR3(0, 62.5f, 190));
    EnemyCombat(0);
    // z falls from 190 to 188: half of the extent height of 4, along the clinger's up axis, which
    // points to -z here.
    EXPECT_NEAR(c.position.z, 188.0f, 1e-3f);
    EXPECT_NEAR(c.position.y, 50.0f, 1e-3f);
    EXPECT_EQ(c.timer, 0.0f);
    EXPECT_EQ(c.rotation.x, 0.0f);
    EXPECT_EQ(c.rotation.y, 180.0f);

    // The boss stops its charge and wipes the marks under its head.
    SetUp();
    ENEMY_DATA& b = Put(0, ENEMY_STATE_BOSS, ENEMY_KIND_BOSS, D3DXVECTOR3(0, 0, 0));
    b.scale = BOSS_SCALE;
    // A timer of 1 is the charge; the stain ends it by zeroing the timer.
    b.timer = 1;
    MARK_DATA& under = Mark(0, MARK_STAIN, D3DXVECTOR3(0, 0, 18.75f));
    // A dent 6 to the side of the head is wiped along with the stain; the one 40 to the side keeps
    // full alpha.
    MARK_DATA& near = Mark(1, MARK_DENT, D3DXVECTOR3(6, 0, 18.75f));
    MARK_DATA& far = Mark(2, MARK_DENT, D3DXVECTOR3(40, 0, 18.75f));
    EnemyCombat(0);
    EXPECT_EQ(b.timer, 0.0f);
    EXPECT_EQ(under.alpha, 0);
    EXPECT_EQ(near.alpha, 0);
    EXPECT_EQ(far.alpha, 255);

    // In the air nothing under it counts.
    SetUp();
    ENEMY_DATA& air = Put(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    // Any nonzero fallSpeed counts as airborne, so the stain is not met and the yaw stays 0.
    air.fallSpeed = 0.05f;
    Mark(0, MARK_STAIN, D3DXVECTOR3(0, 0, 12.5f));
    EnemyCombat(0);
    EXPECT_EQ(air.rotation.y, 0.0f);
}

TEST_F(CombatTest, ABiteClosesInSixFramesOpensInSixteenAndHurtsOncePerCycle) {
    g_Player.position = D3DXVECTOR3(0, 0, 13);
    ENEMY_DATA& e = Put(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    // Contact zeroes both the timer and the speed of 1.2, as checked below.
    e.timer = 20;
    e.speed = 1.2f;
    std::vector<short> angles;
    std::vector<int> hurtFrames;
    for (int frame = 1; frame <= 44; frame++) {
        float life = g_Player.life;
        EnemyCombat(0);
        angles.push_back(e.biteAngle);
        if (g_Player.life < life) hurtFrames.push_back(frame);
    }
    EXPECT_EQ(e.timer, 0.0f);
    EXPECT_EQ(e.speed, 0.0f);
    const std::vector<short> first(angles.begin(), angles.begin() + 8);
    // The angle closes by 2, 4, 6, 8 and 10 to reach 30, holds for one frame, then opens by 2 a
    // frame.
    EXPECT_EQ(first, (std::vector<short>{2, 6, 12, 20, 30, 30, 28, 26}));
    EXPECT_EQ(angles[20], 0);   // frame 21
    EXPECT_EQ(angles[21], 0);   // frame 22 resets from -2
    EXPECT_EQ(angles[22], 2);   // and closes again
    // The bite hurts when the jaw reaches 30, at frame 6 and again one 22-frame cycle later at 28.
    EXPECT_EQ(hurtFrames, (std::vector<int>{6, 28}));
    EXPECT_EQ(g_Player.life, 980.0f);
    ASSERT_EQ(ActiveHurts(), 2);
    EXPECT_EQ(g_HurtNum, 2);
    EXPECT_EQ(g_Hurt[0].timer, 100.0f);
    // Each bite leaves a hurt mark with timer 100 at the enemy's position.
    EXPECT_EQ(g_Hurt[0].position, e.position);

    // Out of contact the jaw opens at a growing pace; another state zeroes it.
    e.biteSpeed = 3;
    e.biteAngle = 12;
    g_Player.position = D3DXVECTOR3(0, 0, 100);
    EnemyCombat(0);
    // The first frame out of contact sets the speed to -1 but leaves the angle at 12; the next
    // frame moves it by -2.
    EXPECT_EQ(e.biteSpeed, -1);
    EXPECT_EQ(e.biteAngle, 12);
    EnemyCombat(0);
    EXPECT_EQ(e.biteSpeed, -2);
    EXPECT_EQ(e.biteAngle, 10);
    e.state = ENEMY_STATE_WANDER;
    EnemyCombat(0);
    EXPECT_EQ(e.biteSpeed, 0);
    EXPECT_EQ(e.biteAngle, 0);
}

TEST_F(CombatTest, ABiteThatEndsTheLifeLeavesNoHurtMark) {
    g_Player.position = D3DXVECTOR3(0, 0, 13);
    g_Player.life = 5;
    ENEMY_DATA& e = Put(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    e.biteSpeed = 5;
    e.biteAngle = 30;
    EnemyCombat(0);
    // A bite of more than the remaining 5 stops life at 0 and adds no hurt mark.
    EXPECT_EQ(g_Player.life, 0.0f);
    EXPECT_EQ(ActiveHurts(), 0);
    EXPECT_EQ(g_HurtNum, 0);
}

TEST_F(CombatTest, ALeapHitsOnEveryOtherFrameOfContactAndThrowsThePlayer) {
    g_Player.position = D3DXVECTOR3(0, 0, 15);
    g_Player.yaw = 90;
    Put(0, ENEMY_STATE_JUMP, ENEMY_KIND_MALE, D3DXVECTOR3(0, 5, 0));
    std::vector<float> life;
    for (int i = 0; i < 3; i++) {
        EnemyCombat(0);
        life.push_back(g_Player.life);
    }
    // Contact on frames 1 to 3 hurts on 1 and 3: g_LeapHit blocks the frame right after a hit.
    EXPECT_EQ(life, (std::vector<float>{990, 990, 980}));
    EXPECT_EQ(g_Hurt[0].timer, 200.0f);
    // The leap hit sets the player's fall speed to -1.5 and a push of length 2.
    EXPECT_EQ(g_Player.fallSpeed, -1.5f);
    // Away from the enemy (+z), turned by the player's yaw: +x.
    EXPECT_NEAR(g_Player.moveVec.x, 2.0f, 1e-5f);
    EXPECT_NEAR(g_Player.moveVec.z, 0.0f, 1e-5f);
    // Out of contact the flag clears.
    g_Player.position = D3DXVECTOR3(0, 0, 100);
    EnemyCombat(0);
    EXPECT_EQ(g_LeapHit, 0);
}

TEST_F(CombatTest, TheBossChargeAndJumpHitsAndTheirKnockBack) {
    ENEMY_DATA& b = Put(0, ENEMY_STATE_BOSS, ENEMY_KIND_BOSS, D3DXVECTOR3(0, 0, 0));
    b.scale = BOSS_SCALE;
    b.timer = 1;
    // Exactly ahead: a = 0 throws toward yaw - 90.
    D3DXVECTOR3 head = b.position + EnemyLocalToWorld(b, D3DXVECTOR3(0, 3, 18.75f));
    g_Player.position = D3DXVECTOR3(head.x, 0, head.z);
    EnemyCombat(0);
    // A charge costs 25 and leaves a hurt mark with timer 225.
    EXPECT_EQ(g_Player.life, 975.0f);
    EXPECT_EQ(g_Hurt[0].timer, 225.0f);
    EXPECT_EQ(g_Player.fallSpeed, -1.5f);
    float k = (float)(-90 * DEG_TO_RAD);
    // The boss faces yaw 0, so an angle of 0 throws toward -90, which gives x = -2 and z = 0.
    EXPECT_NEAR(g_Player.moveVec.x, 2 * sinf(k), 1e-4f);
    EXPECT_NEAR(g_Player.moveVec.z, 2 * cosf(k), 1e-4f);
    EnemyCombat(0);
    EXPECT_EQ(g_Player.life, 975.0f);  // the flag holds one frame
    EnemyCombat(0);
    EXPECT_EQ(g_Player.life, 950.0f);
    // Off to one side, a > 0: toward yaw + 90.
    g_BossHit = 0;
    g_Player.position = D3DXVECTOR3(head.x + 4, 0, head.z);
    ASSERT_GT(TargetAngle(b.position, b.rotation.y, g_Player.position), 0.0f);
    EnemyCombat(0);
    k = (float)(90 * DEG_TO_RAD);
    EXPECT_NEAR(g_Player.moveVec.x, 2 * sinf(k), 1e-4f);
    EXPECT_NEAR(g_Player.moveVec.z, 2 * cosf(k), 1e-4f);

    // Falling onto the player: 15, thrown straight away, not turned.
    SetUp();
    ENEMY_DATA& f = Put(0, ENEMY_STATE_BOSS, ENEMY_KIND_BOSS, D3DXVECTOR3(0, 2, 0));
    f.scale = BOSS_SCALE;
    // A nonzero fallSpeed marks the boss as falling onto the player.
    f.fallSpeed = 0.5f;
    g_Player.position = D3DXVECTOR3(5, 0, 0);
    g_Player.yaw = 90;
    EnemyCombat(0);
    EXPECT_EQ(g_Player.life, 985.0f);
    EXPECT_EQ(g_Hurt[0].timer, 250.0f);
    // With the player at +x of the boss the push is +x, so the player's yaw of 90 is not applied,
    // unlike the leap.
    EXPECT_NEAR(g_Player.moveVec.x, 2.0f, 1e-5f);
    EXPECT_NEAR(g_Player.moveVec.z, 0.0f, 1e-5f);
    // Neither charging nor falling: the flag stays as it is.
    f.fallSpeed = 0;
    EnemyCombat(0);
    // Neither charging nor falling leaves the flag from the fall set.
    EXPECT_EQ(g_BossHit, 1);
}

// Every hurt slot is active and the count is at HURT_MAX, so the leap has no free slot.
TEST_F(CombatTest, AFullHurtPoolDropsTheMarkButNotTheDamage) {
    for (HURT_DATA& h : g_Hurt) h.active = 1;
    g_HurtNum = HURT_MAX;
    g_Player.position = D3DXVECTOR3(0, 0, 15);
    Put(0, ENEMY_STATE_JUMP, ENEMY_KIND_MALE, D3DXVECTOR3(0, 5, 0));
    EnemyCombat(0);
    // The leap still takes 10 though no mark is added.
    EXPECT_EQ(g_Player.life, 990.0f);
    EXPECT_EQ(g_HurtNum, HURT_MAX);
}

}  // namespace
