// The player's step against hand-built boxes: gravity, jumps, landings with
// their damage, ceilings, walls straight and at an angle, ledges, crouching
// under a low box, a seam between two floor boxes; the flash and hurt marks;
// the book flying in.
#include <cmath>
#include <vector>

#include "stage.h"
#include "weapon_fixture.h"

namespace {

// A floor whose top is at y = 0.
OBJECT_DATA Floor() { return Box(D3DXVECTOR3(0, -5, 0), D3DXVECTOR3(1000, 10, 1000)); }

class PlayerMoveTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        g_Target = TARGET_DATA{};
        g_HudSprite[24].alpha = 0;
        objects_.push_back(Floor());
    }
    // One world step of the player, as the stage runs it.
    void Step() { PlayerUpdate(sounds_, sounds3D_, objects_.data(), (unsigned short)objects_.size(), 250, 250); }
    // Steps with the forward speed held at `speed`, as a held key keeps it.
    void Walk(int steps, float speed = 1.0f) {
        for (int i = 0; i < steps; ++i) {
            g_Player.moveVec.z = speed;
            Step();
        }
    }
    // PlayerMove alone, arriving with fall speed fs as gravity leaves it.
    void Arrive(float fs) {
        g_Player.fallSpeed = fs;
        g_Player.moveVec.y = -fs;
        PlayerMove(sounds_, objects_.data(), (unsigned short)objects_.size());
    }
    std::vector<OBJECT_DATA> objects_;
};

TEST_F(PlayerMoveTest, StandingStillStaysOnTheFloorAndTheMoveFrameFollowsTheView) {
    g_Player.yaw = 37;
    for (int i = 0; i < 10; ++i) {
        Step();
        EXPECT_FLOAT_EQ(g_Player.position.y, 0.0f);
        EXPECT_EQ(g_Player.fallSpeed, 0.0f);
    }
    EXPECT_EQ(g_Player.moveYaw, 37.0f);
    EXPECT_EQ(g_Player.life, 1000.0f);
}

TEST_F(PlayerMoveTest, JumpRisesFiveSeventySixInTwelveStepsAndComesBack) {
    g_Player.fallSpeed = -1.0f;
    float top = 0;
    for (int i = 0; i < 12; ++i) {
        Step();
        top = g_Player.position.y;
    }
    EXPECT_NEAR(top, 5.76f, 1e-3f);
    EXPECT_LT(g_Player.fallSpeed, 0.01f);
    int steps = 0;
    while (g_Player.fallSpeed != 0 && steps < 40) {
        Step();
        ++steps;
    }
    EXPECT_EQ(g_Player.fallSpeed, 0.0f);
    EXPECT_NEAR(g_Player.position.y, 0.0f, 1e-4f);
    EXPECT_GE(steps, 11);
    EXPECT_LE(steps, 13);
}

TEST_F(PlayerMoveTest, LandingsByFallSpeed) {
    struct Case {
        float fs, life;
        float lifeAfter;
        short marks;
        float timer;
        bool stopped;
    };
    const Case cases[] = {
        {1.0f, 1000, 1000, 0, 0, false},  // silent, keeps the motion
        {1.5f, 1000, 1000, 0, 0, true},
        {2.0f, 1000, 1000, 0, 0, true},
        {2.5f, 1000, 900, 1, 62.5f, true},
        {2.5f, 50, 0, 0, 0, true},  // dead: no mark
        // Long falls: the damage must not wrap round in 16 bits and heal.
        {166.0f, 1000, 0, 0, 0, true},
        {200.0f, 1000, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fs);
        WeaponStateReset();
        g_Player.life = c.life;
        g_Player.position = D3DXVECTOR3(0, 0.5f, 0);
        g_Player.moveVec = D3DXVECTOR3(0.5f, 0, 0.5f);
        Arrive(c.fs);
        EXPECT_FLOAT_EQ(g_Player.position.y, 0.0f);
        EXPECT_EQ(g_Player.fallSpeed, 0.0f);
        EXPECT_EQ(g_Player.life, c.lifeAfter);
        EXPECT_EQ(g_HurtNum, c.marks);
        if (c.marks) {
            EXPECT_TRUE(g_Hurt[0].active);
            EXPECT_FLOAT_EQ(g_Hurt[0].timer, c.timer);
            EXPECT_FLOAT_EQ(g_Hurt[0].position.y, 0.0f);
        }
        // The decay of the step follows the landing: a kept motion loses F/10.
        if (c.stopped)
            EXPECT_EQ(g_Player.moveVec.z, 0.0f);
        else
            EXPECT_NEAR(g_Player.moveVec.z, 0.4f, 1e-6f);
    }
}

TEST_F(PlayerMoveTest, CeilingEndsTheRiseAtOnce) {
    // Underside 22 above the floor: 4 of head room.
    objects_.push_back(Box(D3DXVECTOR3(0, 27, 0), D3DXVECTOR3(100, 10, 100)));
    g_Player.fallSpeed = -1.0f;
    bool bumped = false;
    for (int i = 0; i < 12 && !bumped; ++i) {
        float before = g_Player.position.y;
        Step();
        if (g_Player.fallSpeed == PLAYER_GRAVITY) {
            bumped = true;
            EXPECT_EQ(g_Player.position.y, before);  // the whole rise of that step is cancelled
        }
        EXPECT_LE(g_Player.position.y + g_Player.eyeHeight, 22.0f);
    }
    EXPECT_TRUE(bumped);
    for (int i = 0; i < 30 && g_Player.fallSpeed != 0; ++i) Step();
    EXPECT_NEAR(g_Player.position.y, 0.0f, 1e-4f);
}

TEST_F(PlayerMoveTest, WallStopsHalfAWidthFromItsFace) {
    objects_.push_back(Box(D3DXVECTOR3(0, 15, 30), D3DXVECTOR3(100, 30, 2)));  // face at z = 29
    Walk(60);
    EXPECT_NEAR(g_Player.position.z, 26.0f, 0.01f);
    EXPECT_NEAR(g_Player.position.x, 0.0f, 1e-4f);
}

TEST_F(PlayerMoveTest, WallAtAnAngleIsSlidAlong) {
    // Turned 30 degrees: its face's normal points to -z turned by 30 degrees.
    objects_.push_back(Box(D3DXVECTOR3(0, 15, 30), D3DXVECTOR3(200, 30, 2), 30));
    D3DXVECTOR3 normal(-sinf(30 * 0.017453292f), 0, -cosf(30 * 0.017453292f));
    D3DXVECTOR3 facePoint = D3DXVECTOR3(0, 0, 30) + normal;  // on the face's plane
    Walk(80);
    D3DXVECTOR3 offset = g_Player.position - facePoint;
    offset.y = 0;
    float gap = D3DXVec3Dot(&offset, &normal);
    EXPECT_GT(gap, 2.9f);
    EXPECT_LT(gap, 3.1f);
    // Pushed out along the normal (towards -x) while moving on along the wall.
    EXPECT_LT(g_Player.position.x, -10.0f);
}

TEST_F(PlayerMoveTest, AHangingBoxStopsTheBodyUnlessItClearsTheHead) {
    struct Case {
        float underside;  // above the floor
        bool passes;
    } cases[] = {{10, false}, {17, false}, {19, true}};  // chest-high, at the head, over it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.underside);
        WeaponStateReset();
        objects_.assign(1, Floor());
        objects_.push_back(Box(D3DXVECTOR3(0, c.underside + 20, 35), D3DXVECTOR3(100, 40, 12)));  // z 29..41
        Walk(80);
        if (c.passes)
            EXPECT_GT(g_Player.position.z, 45.0f);
        else
            EXPECT_NEAR(g_Player.position.z, 26.0f, 0.01f);
        EXPECT_FLOAT_EQ(g_Player.position.y, 0.0f);
    }
}

TEST_F(PlayerMoveTest, TurningInTheAirKeepsTheTakeOffDirection) {
    for (bool jump : {true, false}) {
        SCOPED_TRACE(jump ? "in the air" : "on the ground");
        WeaponStateReset();
        g_Player.moveVec.z = 1;
        if (jump) g_Player.fallSpeed = -1.0f;  // as the jump key leaves it
        Step();
        g_Player.yaw = 90;  // the view turns right
        // 20 steps: the jump lasts about 24; on the ground forward is held.
        for (int steps = 0; steps < 20; ++steps) {
            if (!jump) g_Player.moveVec.z = 1;
            Step();
        }
        ASSERT_EQ(g_Player.fallSpeed == 0, !jump);
        if (jump) {
            EXPECT_NEAR(g_Player.position.x, 0.0f, 1e-3f);
            EXPECT_GT(g_Player.position.z, 15.0f);
        } else {
            EXPECT_GT(g_Player.position.x, 15.0f);
            EXPECT_LT(g_Player.position.z, 1.5f);
        }
    }
}

TEST_F(PlayerMoveTest, LedgesBelowASixthOfTheHeightAreClimbed) {
    struct Case {
        float height;
        bool climbed;
    };
    for (const Case& c : {Case{2.5f, true}, Case{4.0f, false}}) {
        SCOPED_TRACE(c.height);
        WeaponStateReset();
        objects_.assign(1, Floor());
        objects_.push_back(Box(D3DXVECTOR3(0, c.height / 2, 30), D3DXVECTOR3(60, c.height, 20)));  // z 20..40
        Walk(40);
        if (c.climbed) {
            EXPECT_FLOAT_EQ(g_Player.position.y, c.height);
            EXPECT_GT(g_Player.position.z, 25.0f);
        } else {
            EXPECT_FLOAT_EQ(g_Player.position.y, 0.0f);
            EXPECT_NEAR(g_Player.position.z, 17.0f, 0.01f);
        }
    }
}

TEST_F(PlayerMoveTest, CrouchedUnderALowBoxRisesOnlyAsFarAsItFits) {
    // Underside 14.5 above the feet.
    objects_.push_back(Box(D3DXVECTOR3(0, 19.5f, 0), D3DXVECTOR3(60, 10, 60)));
    g_Player.eyeHeight = 12;
    g_Player.crouchFlg = 0;
    const float expected[] = {13, 14, 15, 15, 15};
    for (float h : expected) {
        Step();
        EXPECT_EQ(g_Player.eyeHeight, h);
    }
}

TEST_F(PlayerMoveTest, CrouchKeyLowersTheEyeInTwelveStepsOnTheGround) {
    g_Player.crouchFlg = 1;
    for (int i = 0; i < 11; ++i) Step();
    EXPECT_EQ(g_Player.eyeHeight, 12.5f);
    Step();
    EXPECT_EQ(g_Player.eyeHeight, 12.0f);
    Step();
    EXPECT_EQ(g_Player.eyeHeight, 12.0f);
}

TEST_F(PlayerMoveTest, CrouchedJumpStandsUpInTheAir) {
    g_Player.eyeHeight = 12;
    g_Player.crouchFlg = 1;
    g_Player.fallSpeed = -1.333f;
    Step();
    EXPECT_EQ(g_Player.eyeHeight, 18.0f);
}

TEST_F(PlayerMoveTest, SeamBetweenTwoFloorBoxesIsWalkedOver) {
    objects_.clear();
    objects_.push_back(Box(D3DXVECTOR3(-50, -5, 0), D3DXVECTOR3(100, 10, 100)));
    objects_.push_back(Box(D3DXVECTOR3(50, -5, 0), D3DXVECTOR3(100, 10, 100)));
    g_Player.position = D3DXVECTOR3(-20, 0, 0);
    g_Player.yaw = 90;  // facing +x
    Step();
    for (int i = 0; i < 40; ++i) {
        Walk(1);
        EXPECT_FLOAT_EQ(g_Player.position.y, 0.0f) << "at x " << g_Player.position.x;
    }
    EXPECT_GT(g_Player.position.x, 15.0f);
}

TEST_F(PlayerMoveTest, RedFlashFadesByATenthOfTheLifePerStep) {
    g_HudSprite[24].alpha = 255;
    int steps = 0;
    while (g_HudSprite[24].alpha > 0 && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 26);
    g_Player.life = 0;
    g_HudSprite[24].alpha = 100;
    Step();
    EXPECT_EQ(g_HudSprite[24].alpha, 100.0f);
}

TEST_F(PlayerMoveTest, HurtMarksHoldTheFlashAndAreFreed) {
    g_Player.life = 0.001f;  // the flash hardly fades
    g_Hurt[3] = HURT_DATA{1, D3DXVECTOR3(0, 0, 0), 40};
    g_Hurt[7] = HURT_DATA{1, D3DXVECTOR3(0, 0, 0), 900};
    g_HurtNum = 2;
    Step();
    EXPECT_EQ(g_Hurt[3].timer, 39.0f);
    EXPECT_EQ(g_HudSprite[24].alpha, 255.0f);  // never above 255
    for (int i = 0; i < 39; ++i) Step();
    EXPECT_FALSE(g_Hurt[3].active);
    EXPECT_EQ(g_HurtNum, 1);
}

TEST_F(PlayerMoveTest, HurtWalkStopsAtTheEndOfThePool) {
    // A count larger than the active records must not walk past the pool.
    g_Hurt[HURT_MAX - 1] = HURT_DATA{1, D3DXVECTOR3(0, 0, 0), 10};
    g_HurtNum = 3;
    Step();
    EXPECT_EQ(g_Hurt[HURT_MAX - 1].timer, 9.0f);
    EXPECT_EQ(g_HurtNum, 3);
}

TEST_F(PlayerMoveTest, BookFliesInHalfAUnitPerStep) {
    g_Target.present = true;
    g_Target.state = 1;
    g_Target.object = Box(D3DXVECTOR3(0, 16, 15), D3DXVECTOR3(2, 2, 2));
    Step();
    EXPECT_EQ(g_Target.state, 2);
    EXPECT_NEAR(g_Target.object.pos.z, 14.0f, 1e-4f);
    EXPECT_NEAR(g_Target.object.pos.y, 16.0f, 1e-4f);
    for (int i = 0; i < 28; ++i) Step();
    EXPECT_EQ(g_Target.state, 30);
    EXPECT_NEAR(g_Target.object.pos.z, 0.0f, 1e-4f);
    Step();
    EXPECT_EQ(g_Target.state, TARGET_CARRIED);
    Step();
    EXPECT_EQ(g_Target.state, TARGET_CARRIED);
}

TEST_F(PlayerMoveTest, ActionKeyOnTheAimedBookPicksItUp) {
    g_Target.present = true;
    g_Target.object = Box(D3DXVECTOR3(0, 16, 10), D3DXVECTOR3(2, 2, 2));
    Step();
    EXPECT_TRUE(g_Target.aimed);
    EXPECT_EQ(g_Target.state, 0);
    g_Player.useFlg = 1;
    Step();
    EXPECT_EQ(g_Target.state, 1);
    EXPECT_NEAR(g_Target.object.pos.z, 15.0f, 1e-4f);
    g_Target.object.pos = D3DXVECTOR3(0, 16, 40);  // out of reach
    g_Target.state = 0;
    Step();
    EXPECT_FALSE(g_Target.aimed);
    EXPECT_EQ(g_Target.state, 0);
}

class PlayerSoundTest : public SoundWeaponTest {
protected:
    void Step() {
        OBJECT_DATA floor = Floor();
        PlayerUpdate(sounds_, sounds3D_, &floor, 1, 250, 250);
    }
};

TEST_F(PlayerSoundTest, LowLifeWarningLoopsFromAHardLandingUntilHealedOrDead) {
    IDirectSoundBuffer8* warning = sounds_[2] = Make(DSBCAPS_CTRLVOLUME);
    ASSERT_NE(warning, nullptr);
    Step();
    EXPECT_FALSE(Playing(warning));
    // Landing at fall speed 6 costs 800.
    g_Player.position.y = 0.5f;
    g_Player.fallSpeed = 6 - PLAYER_GRAVITY;
    Step();
    ASSERT_EQ(g_Player.life, 200);
    for (int i = 0; i < 30; ++i) {
        Step();
        ASSERT_TRUE(Playing(warning)) << i;
        EXPECT_TRUE(Looping(warning));
    }
    struct Case {
        float life;
        bool playing;
    } cases[] = {{250, false}, {249.9f, true}, {1000, false}, {100, true}, {0, false}};
    for (const Case& c : cases) {
        g_Player.life = c.life;
        for (int i = 0; i < 3; ++i) Step();
        EXPECT_EQ(Playing(warning), c.playing) << c.life;
    }
}

}  // namespace
