// The spray and the flame: what one frame of use emits and what it costs.
#include "weapon_fixture.h"

namespace {

class SprayTest : public WeaponTest {};

TEST_F(SprayTest, OneFrameOfUseEmitsByCanLighterAndPool) {
    struct Case {
        short weapon;
        unsigned char lit;
        float amount;
        bool poolFull;
        bool emits;
        short kind;
        float size;
        float amountAfter;
        float gasAfter;  // the flame's 5 a particle; the lit lighter may burn 1 more
    } cases[] = {
        {WEAPON_SPRAY, 0, 1000, false, true, PARTICLE_MIST, 0, 999, 10000},
        {WEAPON_SPRAY, 1, 1000, false, true, PARTICLE_MIST, 0, 999, 10000},
        {WEAPON_SPRAY, 0, 0, false, false, 0, 0, 0, 10000},
        {WEAPON_SPRAY, 0, 0.5f, false, true, PARTICLE_MIST, 0, 0, 10000},
        {WEAPON_SPRAY, 0, 1000, true, false, 0, 0, 1000, 10000},
        {WEAPON_FLAME, 0, 1000, false, true, PARTICLE_MIST, 0.1f, 999, 9995},
        {WEAPON_FLAME, 1, 1000, false, true, PARTICLE_FIRE, 0.1f, 999, 9995},
        {WEAPON_FLAME, 1, 0, false, false, 0, 0, 0, 10000},
        {WEAPON_FLAME, 1, 1000, true, false, 0, 0, 1000, 10000},
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        g_Weapon = c.weapon;
        g_LeftItem = c.weapon == WEAPON_FLAME ? ITEM_LIGHTER_FLAME : ITEM_LIGHTER;
        g_LeftItemOn = c.lit;
        g_WeaponStock[1].amount = c.amount;
        if (c.poolFull) {
            for (EFFECT_DATA& p : g_Particle) {
                p.active = 1;
                p.kind = PARTICLE_MIST_STUCK;
                p.alpha = 1000;  // still alive after one more step
                p.age = 100;
            }
            g_ParticleNum = PARTICLE_MAX;
        }
        g_AttackFlg = 1;
        Update(nullptr, 0);
        SCOPED_TRACE(testing::Message() << c.weapon << " lit " << (int)c.lit << " amount " << c.amount);
        EXPECT_EQ(g_UseCount, 1);
        EXPECT_EQ(g_WeaponStock[1].amount, c.amountAfter);
        // A lit lighter in the left hand burns 0 or 1 of its own each frame.
        bool burns = c.lit && c.weapon == WEAPON_FLAME;
        EXPECT_LE(g_ItemStock[1].amount, c.gasAfter);
        EXPECT_GE(g_ItemStock[1].amount, c.gasAfter - (burns || c.lit ? 1 : 0));
        if (c.poolFull) {
            EXPECT_EQ(g_ParticleNum, PARTICLE_MAX);
            continue;
        }
        EXPECT_EQ(g_ParticleNum, c.emits ? 1 : 0);
        if (!c.emits) continue;
        const EFFECT_DATA& p = g_Particle[0];
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.age, 0);                 // -1 at emission, aged once
        EXPECT_EQ(p.alpha, 50);              // no loss in the first frames
        EXPECT_FLOAT_EQ(p.size, c.size);     // + age 0 / 12
        EXPECT_EQ(p.speed, 0.5f);
    }
}

TEST_F(SprayTest, ParticleLeavesTheNozzleAlongTheView) {
    g_Weapon = WEAPON_SPRAY;
    g_AttackFlg = 1;
    g_Player.position = D3DXVECTOR3(3, 1, 2);
    g_SprayTrigger = 20;
    Update(nullptr, 0);
    ASSERT_EQ(g_ParticleNum, 1);
    const EFFECT_DATA& p = g_Particle[0];
    // eye (3, 17, 2) + the nozzle offset (0.8, -0.45, 1.7); the first step has no speed yet
    EXPECT_NEAR(p.position.x, 3.8f, 1e-4);
    EXPECT_NEAR(p.position.y, 16.55f, 1e-4);
    EXPECT_NEAR(p.position.z, 3.7f, 1e-4);
    EXPECT_EQ(p.yaw, 0);
    EXPECT_NEAR(p.pitch, 2 + 0.4f, 1e-5);  // tilted by the trigger, then sinking once
}

TEST_F(SprayTest, UseCountCountsWhileHeldAndDropsOnRelease) {
    g_Weapon = WEAPON_SPRAY;
    g_AttackFlg = 1;
    for (int i = 0; i < 30; ++i) Update(nullptr, 0);
    EXPECT_EQ(g_UseCount, 30);
    EXPECT_EQ(g_WeaponStock[1].amount, 970);
    g_AttackFlg = 0;
    Update(nullptr, 0);
    EXPECT_EQ(g_UseCount, 0);
}

TEST_F(SprayTest, FlameOnALighterOutOfGasGivesMist) {
    g_Weapon = WEAPON_FLAME;
    g_LeftItem = ITEM_LIGHTER_FLAME;
    g_LeftItemOn = 1;
    g_ItemStock[1].amount = 3;
    g_AttackFlg = 1;
    Update(nullptr, 0);
    EXPECT_EQ(g_Particle[0].kind, PARTICLE_FIRE);
    EXPECT_EQ(g_ItemStock[1].amount, 0);
    // The lighter keeps burning at 0 until its next unit is drawn; then it is out.
    for (int i = 0; i < 200 && g_LeftItemOn; ++i) Update(nullptr, 0);
    EXPECT_EQ(g_LeftItemOn, 0);
    short before = g_ParticleNum;
    int slot = -1;
    for (int i = 0; i < PARTICLE_MAX; ++i)
        if (!g_Particle[i].active) {
            slot = i;
            break;
        }
    ASSERT_GE(slot, 0);
    Update(nullptr, 0);
    EXPECT_EQ(g_Particle[slot].kind, PARTICLE_MIST);
    EXPECT_GE(g_ParticleNum, before);
}

}  // namespace
