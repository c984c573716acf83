// The hands' motion and the left-hand step: sway and footsteps, the spray's
// trigger pull, the hold poses, the shake, the switch animations, the
// lighter's gas and the flashlight's reach.
#include "weapon_fixture.h"

namespace {

class HandTest : public WeaponTest {};

TEST_F(HandTest, SwayTurnsEveryTwentyUnitsAndStopsInTheAir) {
    g_Player.moveVec = D3DXVECTOR3(0.5f, 0, 1);  // 1.5, held to the forward limit 1
    float bob[30];
    for (int i = 0; i < 30; ++i) {
        HandUpdate(sounds_);
        bob[i] = g_Bob;
    }
    EXPECT_EQ(bob[0], 1);
    EXPECT_EQ(bob[9], 10);   // turns here
    EXPECT_EQ(bob[10], 9);
    EXPECT_EQ(bob[29], -10);  // and back again
    EXPECT_EQ(g_BobDir, 1);
    EXPECT_FLOAT_EQ(g_BobOffset, -10 / 200.0f);
    g_Player.fallSpeed = 0.5f;
    HandUpdate(sounds_);
    EXPECT_EQ(g_Bob, 0);
    EXPECT_EQ(g_BobOffset, 0);
    g_Player.fallSpeed = 0;
    g_Player.moveVec = D3DXVECTOR3(0, 0, 0);
    g_Bob = 5;
    HandUpdate(sounds_);
    EXPECT_EQ(g_Bob, 0);
}

TEST_F(HandTest, TriggerPullReachesThirtyOnTheEighthFrame) {
    g_Weapon = WEAPON_SPRAY;
    g_AttackFlg = 1;
    float pull[9];
    for (int i = 1; i <= 8; ++i) {
        g_UseCount = i;  // as the weapon step counts it
        HandUpdate(sounds_);
        pull[i] = g_SprayTrigger;
    }
    EXPECT_EQ(pull[7], 28);
    EXPECT_EQ(pull[8], 30);
    g_AttackFlg = 0;
    HandUpdate(sounds_);
    EXPECT_EQ(g_SprayTrigger, 0);
}

TEST_F(HandTest, HoldPosesGrowByAThousandthOfTheCount) {
    for (short weapon : {WEAPON_SMOKE_BOMB, WEAPON_CANDLE}) {
        WeaponStateReset();
        g_Weapon = weapon;
        float& hold = weapon == WEAPON_SMOKE_BOMB ? g_BombHold : g_CandleHold;
        g_UseCount = 1;
        HandUpdate(sounds_);
        EXPECT_EQ(hold, 0);
        for (short c = 2; c <= 101; ++c) {
            g_UseCount = c;
            HandUpdate(sounds_);
        }
        EXPECT_NEAR(hold, (2 + 101) * 100 / 2 / 1000.0f, 1e-4) << weapon;  // 5.15
        g_UseCount = -1;
        HandUpdate(sounds_);
        EXPECT_EQ(hold, 0);
    }
}

TEST_F(HandTest, LeftShakeRunsToNineAndBackAndSwitchesRunDown) {
    g_LeftShakeStep = 1;
    g_LeftSwitch = 1;
    g_RightSwitch = 0.5f;
    float shake[19];
    for (int i = 1; i <= 18; ++i) {
        HandUpdate(sounds_);
        shake[i] = g_LeftShake;
    }
    EXPECT_EQ(shake[1], 1);
    EXPECT_EQ(shake[9], 9);
    EXPECT_EQ(shake[10], 8);
    EXPECT_EQ(shake[17], 1);
    EXPECT_EQ(shake[18], 0);
    EXPECT_EQ(g_LeftShakeStep, 0);
    EXPECT_NEAR(g_LeftSwitch, 1 - 18 * 0.04f, 1e-4);
    EXPECT_EQ(g_RightSwitch, 0);
    for (int i = 0; i < 7; ++i) HandUpdate(sounds_);
    EXPECT_EQ(g_LeftSwitch, 0);  // 25 frames from 1
}

TEST_F(HandTest, FlashlightRangeIsTheNearestBoxAlongTheView) {
    struct Case {
        float wallZ;  // the near face of a wall straight ahead; 0 for none
        float range;
    } cases[] = {{40, 40}, {0, 400}, {450, 400}};
    for (const Case& c : cases) {
        WeaponStateReset();
        g_LeftItem = ITEM_FLASHLIGHT;
        g_LeftItemOn = 1;
        OBJECT_DATA objects[2] = {Box(D3DXVECTOR3(0, -5, 0), D3DXVECTOR3(2000, 10, 2000)),
                                  Box(D3DXVECTOR3(0, 16, c.wallZ + 5), D3DXVECTOR3(100, 100, 10))};
        Update(objects, c.wallZ ? 2 : 1);
        EXPECT_NEAR(g_FlashlightRange, c.range, 1e-3) << c.wallZ;
    }
}

TEST_F(HandTest, LighterBurnsGasAndGoesOutWhenItIsGone) {
    g_LeftItem = ITEM_LIGHTER;
    g_LeftItemOn = 1;
    g_ItemStock[1].amount = 1000;
    for (int i = 0; i < 1000; ++i) Update(nullptr, 0);
    // One unit in one frame of five, on average.
    EXPECT_GT(g_ItemStock[1].amount, 1000 - 300);
    EXPECT_LT(g_ItemStock[1].amount, 1000 - 100);
    EXPECT_GE(g_LighterFlicker, 0);
    EXPECT_LE(g_LighterFlicker, 3);
    g_ItemStock[1].amount = 0;
    for (int i = 0; i < 100 && g_LeftItemOn; ++i) Update(nullptr, 0);
    EXPECT_EQ(g_LeftItemOn, 0);
    EXPECT_EQ(g_ItemStock[1].amount, 0);
}

class HandSoundTest : public SoundWeaponTest {};

TEST_F(HandSoundTest, FootstepsFallAtEachTurnOfTheSwayAndTheHissFollowsTheTrigger) {
    IDirectSoundBuffer8* walk = sounds_[3] = Make(DSBCAPS_CTRLVOLUME);
    IDirectSoundBuffer8* hiss = sounds_[9] = Make(DSBCAPS_CTRLVOLUME);
    ASSERT_TRUE(walk && hiss);
    // Walking at full speed the sway turns every 20 frames, each turn a step
    // heard from its 2200th byte until the next frame cuts it.
    g_Player.moveVec = D3DXVECTOR3(0, 0, 1);
    for (int frame = 1; frame <= 60; ++frame) {
        HandUpdate(sounds_);
        bool turn = frame == 10 || frame == 30 || frame == 50;
        EXPECT_EQ(Playing(walk), turn) << "frame " << frame;
        if (turn) {
            EXPECT_EQ(Position(walk), 2200u) << "frame " << frame;
        }
    }
    for (int frame = 0; frame < 30; ++frame) {
        g_Player.fallSpeed = 0.3f;  // in the air: no steps
        HandUpdate(sounds_);
        EXPECT_FALSE(Playing(walk));
    }
    g_Player.fallSpeed = 0;
    g_Player.moveVec = D3DXVECTOR3(0, 0, 0);
    for (int frame = 0; frame < 30; ++frame) HandUpdate(sounds_);
    EXPECT_FALSE(Playing(walk));

    // The spray hisses while the trigger is held, from further on once the can is empty.
    g_Weapon = WEAPON_SPRAY;
    struct Case {
        unsigned char attack;
        float amount;
        bool playing;
        DWORD from;
    } cases[] = {{1, 500, true, 20000}, {1, 0, true, 140000}, {0, 500, false, 0}};
    for (const Case& c : cases) {
        g_AttackFlg = c.attack;
        g_WeaponStock[1].amount = c.amount;
        HandUpdate(sounds_);
        EXPECT_EQ(Playing(hiss), c.playing) << c.amount;
        if (c.playing) {
            EXPECT_EQ(Position(hiss), c.from);
        }
    }
}

}  // namespace
