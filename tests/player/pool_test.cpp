// The effect pools on their own: particle life, ignition and quenching,
// marks where particles strike, the smoke bomb's and the candle's timelines,
// and the harm smoke and burns do to the player.
#include <cmath>

#include "weapon_fixture.h"

namespace {

// The helpers write one record straight into a pool slot and raise that pool's count, so each test
// builds exactly the state it needs; putting into the same slot twice would overstate the count.
class PoolTest : public WeaponTest {
protected:
    // The slot is zeroed first, then given fixed alpha 50, age 10 and speed 2; the returned
    // reference lets the test read the record after updates.
    EFFECT_DATA& ParticlePut(int i, D3DXVECTOR3 position, short kind, float size = 1) {
        EFFECT_DATA& p = g_Particle[i];
        p = EFFECT_DATA{};
        p.active = 1;
        p.position = position;
        p.kind = kind;
        p.size = size;
        p.alpha = 50;
        p.age = 10;
        p.speed = 2;
        g_ParticleNum += 1;
        return p;
    }
    MARK_DATA& MarkPut(int i, D3DXVECTOR3 position, short kind, short alpha) {
        MARK_DATA& m = g_Mark[i];
        m = MARK_DATA{};
        m.active = 1;
        m.kind = kind;
        m.position = position;
        // A burn's size follows its alpha as MarkUpdate keeps it: 15 at 255, so alpha 40 gives
        // about 2.35; other kinds get size 1.
        m.size = kind == MARK_BURN ? 15.0f * alpha / 255 : 1;
        m.alpha = alpha;
        g_MarkNum += 1;
        return m;
    }
};

TEST_F(PoolTest, AnUntouchedParticleLivesTwentyFiveUpdates) {
    EFFECT_DATA& p = g_Particle[0];
    p.active = 1;
    p.kind = PARTICLE_MIST;
    // Age -1 so the first update brings it to 0.
    p.age = -1;
    p.alpha = 50;
    g_ParticleNum = 1;
    // Each loss is the age after that update divided by 5, rounded down: 24 updates take 46 of the
    // 50, and the 25th takes the last 4, freeing the slot.
    const float lost[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    float alpha = 50;
    for (int u = 0; u < 24; ++u) {
        // Null objects with count 0: there is nothing to strike, so only aging, fading and growth
        // run.
        ParticleUpdate(nullptr, 0);
        alpha -= lost[u];
        ASSERT_EQ(p.alpha, alpha) << u;
        ASSERT_TRUE(p.active) << u;
    }
    ParticleUpdate(nullptr, 0);
    EXPECT_FALSE(p.active);
    EXPECT_EQ(g_ParticleNum, 0);
    // Growth by a twelfth of the age each frame, not in whole steps.
    EXPECT_NEAR(p.size, (0 + 24) * 25 / 2 / 12.0f, 1e-3);
    EXPECT_EQ(p.speed, 2.0f);
}

TEST_F(PoolTest, IgnitionAndQuenching) {
    const D3DXVECTOR3 at(0, 50, 0);
    struct Case {
        const char* name;
        short kind;
        bool candle, burn40, burn32, stain, puff0, puff1;
        short kindAfter;
        bool moved;
    } cases[] = {
        {"mist in a candle flame", PARTICLE_MIST, true, false, false, false, false, false, PARTICLE_FIRE, true},
        {"spent mist in a candle flame", PARTICLE_MIST_SPENT, true, false, false, false, false, false, PARTICLE_FIRE,
         true},
        {"spent mist alone stays", PARTICLE_MIST_SPENT, false, false, false, false, false, false,
         PARTICLE_MIST_SPENT, false},
        {"mist over a strong burn", PARTICLE_MIST, false, true, false, false, false, false, PARTICLE_FIRE, true},
        {"mist over a weak burn", PARTICLE_MIST, false, false, true, false, false, false, PARTICLE_MIST, true},
        {"mist over a stain", PARTICLE_MIST, false, false, false, true, false, false, PARTICLE_MIST, true},
        {"fire in the first puff", PARTICLE_FIRE, false, false, false, false, true, false, PARTICLE_MIST, true},
        {"fire in a later puff", PARTICLE_FIRE, false, false, false, false, false, true, PARTICLE_FIRE, true},
        {"mist in a flame and a puff", PARTICLE_MIST, true, false, false, false, true, false, PARTICLE_MIST, true},
        {"stuck fire only fades", PARTICLE_FIRE_STUCK, false, false, false, false, true, false,
         PARTICLE_FIRE_STUCK, false},
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        // Slot 5 rather than 0 shows the walk reaches a record later in the pool.
        EFFECT_DATA& p = ParticlePut(5, at, c.kind);
        if (c.candle) {
            // Flame sphere: centre 2 above the foot, radius 2.
            g_Lure[1].active = 1;
            // The foot sits 2 below, putting the particle at the centre of the flame sphere.
            g_Lure[1].position = at - D3DXVECTOR3(0, 2, 0);
            g_LureNum = 1;
        }
        // Alpha 40 ignites mist and alpha 32 does not, so the threshold lies between them; MarkPut
        // sizes them at about 2.35 and 2.0.
        if (c.burn40) MarkPut(3, at, MARK_BURN, 40);
        if (c.burn32) MarkPut(3, at, MARK_BURN, 32);
        // The stain is enlarged to size 10 so it surely covers the particle; mist over it still
        // stays mist.
        if (c.stain) MarkPut(3, at, MARK_STAIN, 255).size = 10;
        if (c.puff0 || c.puff1) {
            SMOKE_DATA& b = g_SmokeBomb[1];
            b.active = 1;
            b.position = at;
            // Only the first puff quenches fire; the same setup in puff 1 leaves fire burning.
            EFFECT_DATA& puff = b.puff[c.puff0 ? 0 : 1];
            puff.active = 1;
            puff.position = at;
            puff.size = 20;
            g_SmokeBombNum = 1;
        }
        // One update decides each case, with no boxes passed.
        ParticleUpdate(nullptr, 0);
        EXPECT_EQ(p.kind, c.kindAfter) << c.name;
        // Every free-moving kind moves in that update, while spent mist and stuck fire stay where
        // they are.
        EXPECT_EQ(p.position != at, c.moved) << c.name;
    }
}

TEST_F(PoolTest, ParticleStrikingABoxLeavesAStainOrABurn) {
    struct Case {
        short kind;
        int boxIndex;
        short mark;
        float size;
        float z;  // the face at z 10, pushed out toward the particle
        float rotationX;
        short kindAfter;
    } cases[] = {
        {PARTICLE_MIST, 1, MARK_STAIN, 1, 9.9f, 0, PARTICLE_MIST_STUCK},
        {PARTICLE_FIRE, 1, MARK_BURN, 15, 6.25f, 0, PARTICLE_FIRE_STUCK},
        {PARTICLE_MIST, 0, MARK_STAIN, 1, 10.1f, 180, PARTICLE_MIST_STUCK},  // box 0 seen from inside
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        OBJECT_DATA objects[2];
        objects[c.boxIndex] = Box(D3DXVECTOR3(0, 16, 15), D3DXVECTOR3(10, 10, 10));
        // A tiny far-off box fills the other index so the test box can sit at index 0 or 1.
        objects[1 - c.boxIndex] = Box(D3DXVECTOR3(500, 500, 500), D3DXVECTOR3(1, 1, 1));
        // Size 2, speed 2: the ray reaches 3 ahead and meets the face 1 ahead.
        EFFECT_DATA& p = ParticlePut(0, D3DXVECTOR3(0, 16, 9), c.kind, 2);
        ParticleUpdate(objects, 2);
        // One mark per strike, placed in the first free slot.
        ASSERT_EQ(g_MarkNum, 1) << c.kind << " " << c.boxIndex;
        const MARK_DATA& m = g_Mark[0];
        EXPECT_EQ(m.kind, c.mark);
        EXPECT_EQ(m.alpha, 255);
        EXPECT_FLOAT_EQ(m.size, c.size);
        EXPECT_NEAR(m.position.z, c.z, 1e-4) << c.kind << " " << c.boxIndex;
        EXPECT_NEAR(m.rotation.x, c.rotationX, 1e-4);
        EXPECT_EQ(p.kind, c.kindAfter);
        // On a strike the particle sticks where it was instead of moving through the face.
        EXPECT_EQ(p.position, D3DXVECTOR3(0, 16, 9));
    }
}

TEST_F(PoolTest, WithEveryMarkInUseAStrikingParticleHovers) {
    OBJECT_DATA box = Box(D3DXVECTOR3(0, 16, 15), D3DXVECTOR3(10, 10, 10));
    // Far-off dents fill every slot, so only the full pool can be what stops a mark.
    for (int i = 0; i < MARK_MAX; ++i) MarkPut(i, D3DXVECTOR3(300, 0, 0), MARK_DENT, 100);
    // The same strike as above, with no free mark slot to take it.
    EFFECT_DATA& p = ParticlePut(0, D3DXVECTOR3(0, 16, 9), PARTICLE_MIST, 2);
    ParticleUpdate(&box, 1);
    EXPECT_EQ(p.kind, PARTICLE_MIST);
    EXPECT_EQ(p.position, D3DXVECTOR3(0, 16, 9));
    EXPECT_EQ(p.age, 11);  // it still ages
}

TEST_F(PoolTest, SmokeBombTimelineWithItsHiss) {
    SMOKE_DATA& b = g_SmokeBomb[0];
    b.active = 1;
    b.position = D3DXVECTOR3(0, 10, 50);
    // Timer -1 so it reads 0 after the first update; the timer is always the update number less
    // one.
    b.timer = -1;
    b.sound = -1;
    g_SmokeBombNum = 1;
    // The player is far from the smoke so no harm or hurt mark enters the run.
    g_Player.position = D3DXVECTOR3(500, 0, 500);  // out of the smoke
    int firstFrame[PUFF_MAX] = {};
    // 5002 updates: at 5001 the bomb is still active with timer 5000, and the 5002nd ends it.
    for (int u = 1; u <= 5002; ++u) {
        SmokeBombUpdate(sounds_);
        for (int k = 0; k < PUFF_MAX; ++k)
            if (!firstFrame[k] && b.puff[k].active) firstFrame[k] = u;
        if (u == 5001) {
            EXPECT_TRUE(b.active);
            EXPECT_EQ(b.timer, 5000);
        }
        if (u == 2500) {
            EXPECT_NEAR(b.alpha, 255, 0.1);
        }
        if (u == 352) {
            // 100 updates after it appeared: alpha 100 x 255/2500, size 1 + ... + 100 thousandths.
            EXPECT_NEAR(b.puff[0].alpha, 10.2f, 1e-3);
            EXPECT_NEAR(b.puff[0].size, 5.05f, 1e-3);
            EXPECT_NEAR(b.puff[0].position.y, 10 + 3.51f, 1e-4);
        }
    }
    // A puff's time has passed once the timer (update - 1) is above it.
    const int expected[PUFF_MAX] = {252, 502, 502, 752, 752, 1002, 1002};
    // Puffs start in pairs every 250 updates: puff 0 at 252 (timer 251, past 250), then 1 and 2 at
    // 502, up to 5 and 6 at 1002.
    for (int k = 0; k < PUFF_MAX; ++k) EXPECT_EQ(firstFrame[k], expected[k]) << k;
    EXPECT_FALSE(b.active);
    EXPECT_EQ(g_SmokeBombNum, 0);
    for (const EFFECT_DATA& puff : b.puff) EXPECT_FALSE(puff.active);
}

TEST_F(PoolTest, PuffSizesStopAtTheirLimits) {
    SMOKE_DATA& b = g_SmokeBomb[0];
    b.active = 1;
    b.timer = 7000;  // its last update: the column stands at its full height
    g_SmokeBombNum = 1;
    g_Player.position = D3DXVECTOR3(500, 0, 500);
    for (int k = 0; k < PUFF_MAX; ++k) {
        b.puff[k].active = 1;
        // Age 2000 and size 199 ensure one update's growth passes every limit, so each size shows
        // its cap: 200 for puff 0, then 180, 160 and 140 by pairs.
        b.puff[k].age = 2000;
        b.puff[k].size = 199;
    }
    SmokeBombUpdate(sounds_);
    const float most[PUFF_MAX] = {200, 180, 180, 160, 160, 140, 140};
    for (int k = 0; k < PUFF_MAX; ++k) EXPECT_EQ(b.puff[k].size, most[k]) << k;
    EXPECT_EQ(b.puff[0].position.y, 66);
}

TEST_F(PoolTest, FirstPuffPutsTheLighterOutAndHurts) {
    struct Case {
        short item;
        bool inside;
    } cases[] = {{ITEM_LIGHTER, true}, {ITEM_LIGHTER_FLAME, true}, {ITEM_FLASHLIGHT, true}, {ITEM_LIGHTER, false}};
    for (const Case& c : cases) {
        WeaponStateReset();
        g_LeftItem = c.item;
        g_LeftItemOn = 1;
        SMOKE_DATA& b = g_SmokeBomb[0];
        b.active = 1;
        b.timer = 1000;
        // z 10 is well inside a size-60 puff centred on the bomb, while z 200 is outside it.
        b.position = D3DXVECTOR3(0, 0, c.inside ? 10 : 200);
        b.puff[0].active = 1;
        b.puff[0].position = b.position;
        b.puff[0].age = 10;
        b.puff[0].size = 60;
        b.puff[0].alpha = 127.5f;
        g_SmokeBombNum = 1;
        SmokeBombUpdate(sounds_);
        bool lighter = c.item != ITEM_FLASHLIGHT;
        EXPECT_EQ(g_LeftItemOn, c.inside && lighter ? 0 : 1) << c.item;
        float a = b.puff[0].alpha;
        // The harm is the puff's alpha after the update divided by 255: about 127.5/255, roughly
        // half a point of life.
        EXPECT_NEAR(g_Player.life, c.inside ? 1000 - a / 255 : 1000, 1e-3) << c.item;
        EXPECT_EQ(g_HurtNum, c.inside ? 1 : 0);
        if (c.inside) {
            EXPECT_EQ(g_Hurt[0].timer, 40);
        }
    }
}

TEST_F(PoolTest, SmokeAtLifeNearZeroClampsWithoutAMark) {
    // Life 0.1 against about one point of harm would go below zero.
    g_Player.life = 0.1f;
    SMOKE_DATA& b = g_SmokeBomb[0];
    b.active = 1;
    b.timer = 1000;
    b.position = D3DXVECTOR3(0, 0, 10);
    b.puff[0].active = 1;
    b.puff[0].position = b.position;
    b.puff[0].size = 60;
    b.puff[0].alpha = 255;
    g_SmokeBombNum = 1;
    SmokeBombUpdate(sounds_);
    // Life clamps at 0, and like a fatal landing it leaves no hurt mark.
    EXPECT_EQ(g_Player.life, 0);
    EXPECT_EQ(g_HurtNum, 0);
}

TEST_F(PoolTest, CandleBurnsFiveHundredAndOneUpdates) {
    struct Case {
        bool burnUnder;
        bool lured;
        int lifetime;
    } cases[] = {{false, false, 501}, {true, false, 251}, {false, true, 251}};
    for (const Case& c : cases) {
        WeaponStateReset();
        LURE_DATA& l = g_Lure[2];
        l.active = 1;
        l.position = D3DXVECTOR3(10, 10, 10);
        // burn -1 means the candle starts holding no burn mark.
        l.burn = -1;
        g_LureNum = 1;
        if (c.burnUnder) {
            // A burn that never fades out, at the candle's foot.
            MARK_DATA& m = MarkPut(0, l.position, MARK_BURN, 255);
            m.size = 1;
        }
        // An enemy 5 away, already in the lure state.
        if (c.lured) EnemyPut(4, l.position + D3DXVECTOR3(0, 0, 5), ENEMY_KIND_MALE, ENEMY_STATE_LURE, 10000);
        int u = 0;
        while (l.active && u < 1000) {
            if (c.burnUnder) g_Mark[0].alpha = 255;
            LureUpdate();
            ++u;
            if (u == 1 && !c.burnUnder && !c.lured) {
                // After one update the height is 2 less 18/5000, that is 1.9964.
                EXPECT_FLOAT_EQ(l.height, 2 - 2 * 9 / 5000.0f);
            }
        }
        EXPECT_EQ(u, c.lifetime) << c.burnUnder << c.lured;
        EXPECT_EQ(g_LureNum, 0);
    }
}

TEST_F(PoolTest, MarksFadeAndBurnsHurtOncePerFrame) {
    // Alpha 2 makes the dent vanish on the second update.
    MARK_DATA& dent = MarkPut(0, D3DXVECTOR3(100, 0, 0), MARK_DENT, 2);
    // A burn at waist height touches both body spheres (feet + 3 and eye - 3).
    MARK_DATA& burn = MarkPut(1, D3DXVECTOR3(0, 8, 0), MARK_BURN, 255);
    burn.rotation = D3DXVECTOR3(0, 0, 0);
    burn.size = 15;
    MarkUpdate();
    EXPECT_EQ(dent.alpha, 1);
    EXPECT_EQ(burn.alpha, 254);
    EXPECT_FLOAT_EQ(burn.size, 15.0f * 254 / 255);
    EXPECT_NEAR(burn.position.z, 254 / 11475.0f, 1e-6);  // sinking back toward its surface
    // About 0.747 is lost once in the frame, although both body spheres touch the burn.
    EXPECT_NEAR(g_Player.life, 1000 - 0.75f * 254 / 255, 1e-3);
    EXPECT_EQ(g_HurtNum, 1);
    MarkUpdate();
    EXPECT_FALSE(dent.active);
    EXPECT_EQ(g_MarkNum, 1);
    // The second update adds a second hurt mark: burns hurt once each frame, not once overall.
    EXPECT_EQ(g_HurtNum, 2);
}

TEST_F(PoolTest, WalksStopWhenTheCountIsUsedUp) {
    // A record active beyond the count is not visited: the count is the truth.
    MarkPut(0, D3DXVECTOR3(100, 0, 0), MARK_DENT, 100);
    // Slot 7 is active but the count is 1, so the walk stops after slot 0 and never fades it.
    g_Mark[7].active = 1;
    g_Mark[7].alpha = 100;
    MarkUpdate();
    EXPECT_EQ(g_Mark[0].alpha, 99);
    EXPECT_EQ(g_Mark[7].alpha, 100);
}

class SmokeHissTest : public SoundWeaponTest {};

TEST_F(SmokeHissTest, HissFollowsTheTimerAndStopsAtTheEnd) {
    SMOKE_DATA& b = g_SmokeBomb[1];
    b.active = 1;
    b.timer = -1;
    // Buffer index 2 means sounds_[19], the third hiss buffer.
    b.sound = 2;
    g_SmokeBombNum = 1;
    g_Player.position = D3DXVECTOR3(500, 0, 500);
    IDirectSoundBuffer8* hiss = sounds_[19];
    for (int u = 1; u <= 5001; ++u) {
        SmokeBombUpdate(sounds_);
        if (u == 1 || u == 2 || u == 1234 || u == 5001) {
            // The play position follows the timer at 50 bytes per update: at update 1234 it is
            // 1233 × 50 = 61650.
            EXPECT_EQ(Position(hiss), (DWORD)(u - 1) * 50) << u;
            EXPECT_TRUE(Playing(hiss)) << u;
            EXPECT_FALSE(Looping(hiss)) << u;
        }
    }
    // Only the bomb's own buffer plays; the other two hiss buffers are left silent.
    EXPECT_FALSE(Playing(sounds_[17]));
    EXPECT_FALSE(Playing(sounds_[18]));
    // The 5002nd update ends the bomb, stops its hiss and sets its buffer index back to -1.
    SmokeBombUpdate(sounds_);
    EXPECT_FALSE(b.active);
    EXPECT_EQ(b.sound, -1);
    EXPECT_FALSE(Playing(hiss));
}

}  // namespace
