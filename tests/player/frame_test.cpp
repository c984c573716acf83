// Frames on the real device: the shadow disc at the feet, the flame jet,
// the effect quads, and the render states they leave behind.
#include "device_weapon_fixture.h"

namespace {

class FrameTest : public DeviceWeaponTest {
protected:
    void States(DWORD* lighting, DWORD* zwrite, DWORD* src, DWORD* dest) {
        g_pd3dDevice->GetRenderState(D3DRS_LIGHTING, lighting);
        g_pd3dDevice->GetRenderState(D3DRS_ZWRITEENABLE, zwrite);
        g_pd3dDevice->GetRenderState(D3DRS_SRCBLEND, src);
        g_pd3dDevice->GetRenderState(D3DRS_DESTBLEND, dest);
    }
    void ExpectDefaults() {
        DWORD lighting, zwrite, src, dest;
        States(&lighting, &zwrite, &src, &dest);
        EXPECT_EQ(lighting, (DWORD)TRUE);
        EXPECT_EQ(zwrite, (DWORD)TRUE);
        EXPECT_EQ(src, (DWORD)D3DBLEND_SRCALPHA);
        EXPECT_EQ(dest, (DWORD)D3DBLEND_INVSRCALPHA);
    }
};

// Looking down at the feet with empty hands: only the shadow is drawn.
TEST_F(FrameTest, ShadowDiscDarkensTheFloorOnlyOnTheGround) {
    g_Weapon = -1;
    g_LeftItem = ITEM_NONE;
    g_Player.pitch = 80;
    for (float fall : {0.0f, 0.5f}) {
        g_Player.fallSpeed = fall;
        Begin();
        HandDraw();
        End();
        // The feet lie 10 degrees below the view's centre: y 240 + tan 10 / tan 30 x 240.
        Rgb c = At(320, 313);
        if (fall == 0) {
            EXPECT_LT(c.r, 140);
            EXPECT_EQ(c.r, c.g);  // darkened, not tinted
            EXPECT_EQ(c.g, c.b);
            EXPECT_EQ(NonWhite(0, 0, 640, 150), 0);  // nothing but the disc
            EXPECT_GT(NonWhite(240, 240, 400, 400), 1000);
        } else {
            EXPECT_EQ(NonWhite(0, 0, 640, 480), 0) << "no shadow in the air";
        }
        ExpectDefaults();
    }
}

TEST_F(FrameTest, FlameJetRunsFromTheFlameToTheHand) {
    // The newest fire particle 8 ahead of the eye, three frames old.
    for (short age : {3, 0}) {
        WeaponStateReset();
        g_Weapon = WEAPON_FLAME;
        EFFECT_DATA& p = g_Particle[0];
        p.active = 1;
        p.kind = PARTICLE_FIRE;
        p.position = D3DXVECTOR3(0, 16, 8);
        p.size = 2;
        p.alpha = 50;
        p.age = age;
        g_ParticleNum = 1;
        Begin();
        EffectDraw();
        End();
        if (age == 3) {
            // Fire over white: blue drops the most; the jet reaches down to the
            // right toward the hand at the screen's lower right.
            EXPECT_LT(At(320, 240).b, 235);
            EXPECT_GT(NonWhite(330, 250, 640, 480), 500);
            EXPECT_EQ(NonWhite(0, 0, 300, 200), 0);
        } else {
            EXPECT_EQ(NonWhite(0, 0, 640, 480), 0) << "a flame of age 0 draws no jet";
        }
        ExpectDefaults();
    }
}

TEST_F(FrameTest, EmptyPoolsDrawNothingAndRestoreTheStates) {
    g_pd3dDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    Begin();
    EffectDraw();
    End();
    EXPECT_EQ(NonWhite(0, 0, 640, 480), 0);
    ExpectDefaults();
}

TEST_F(FrameTest, ParticlesMarksPuffsAndCandleFlamesShow) {
    struct Case {
        const char* name;
        std::function<void()> put;
    } cases[] = {
        {"mist", [] {
             EFFECT_DATA& p = g_Particle[3];
             p.active = 1;
             p.kind = PARTICLE_MIST_SPENT;  // reddish
             p.position = D3DXVECTOR3(0, 16, 10);
             p.size = 6;
             p.alpha = 50;
             p.age = 10;
             g_ParticleNum = 1;
         }},
        {"stain", [] {
             MARK_DATA& m = g_Mark[2];
             m.active = 1;
             m.kind = MARK_STAIN;
             m.position = D3DXVECTOR3(0, 16, 10);
             m.rotation = D3DXVECTOR3(0, 0, 0);
             m.size = 4;
             m.alpha = 255;
             g_MarkNum = 1;
         }},
        {"puffs", [] {
             // The last slot with all seven puffs up: the puff walk must end
             // at the seventh (a sanitizer build sees any read past it).
             SMOKE_DATA& b = g_SmokeBomb[SMOKE_BOMB_MAX - 1];
             b.active = 1;
             b.position = D3DXVECTOR3(0, 6, 60);
             b.timer = 1200;
             b.alpha = 120;
             for (int k = 0; k < PUFF_MAX; ++k) {
                 b.puff[k].active = 1;
                 b.puff[k].position = D3DXVECTOR3(0, 16, 60);
                 b.puff[k].size = 20;
                 b.puff[k].alpha = 200;
             }
             g_SmokeBombNum = 1;
         }},
        {"candle flame", [] {
             LURE_DATA& c = g_Lure[0];
             c.active = 1;
             c.position = D3DXVECTOR3(0, 12, 6);
             g_LureNum = 1;
         }},
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        c.put();
        Begin();
        EffectDraw();
        End();
        EXPECT_GT(NonWhite(200, 120, 440, 360), 50) << c.name;
        ExpectDefaults();
    }
}

TEST_F(FrameTest, MistFanJoinsTheNozzleToTheMistWhileSpraying) {
    background_ = {0, 0, 0};  // the fan is a faint grey
    g_Weapon = WEAPON_SPRAY;
    IDirectSoundBuffer8* sounds[20] = {};
    IDirectSound3DBuffer8* sounds3D[3] = {};
    for (int i = 0; i < 3; ++i) {  // three frames: no particle is old enough to be drawn itself
        g_AttackFlg = 1;
        WeaponUpdate(sounds, sounds3D, nullptr, 0);
        HandUpdate(sounds);
    }
    ASSERT_EQ(g_ParticleNum, 3);
    for (short useCount : {3, 0}) {
        g_UseCount = useCount;
        Begin();
        EffectDraw();
        End();
        // It fans out from the nozzle at the lower right toward the view's centre.
        int lit = 0, lowerRight = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                Rgb p = At(x, y);
                if (p.r + p.g + p.b <= 6) continue;
                ++lit;
                lowerRight += x > 320 && y > 240;
            }
        if (useCount > 0) {
            EXPECT_GT(lit, 100);
            EXPECT_EQ(lowerRight, lit);
        } else {
            EXPECT_EQ(lit, 0) << "no fan once the spraying has stopped";
        }
        ExpectDefaults();
    }
}

// The hand and weapon models loaded as a game load loads them.
class HandFrameTest : public DeviceWeaponTest {
protected:
    void SetUp() override {
        DeviceWeaponTest::SetUp();
        if (HasFatalFailure()) return;
        for (const auto& m : meshes_) {
            MeshLoad(m.first, m.second);
            ASSERT_GT(m.first->numMaterials, 0u) << m.second;
        }
    }
    void TearDown() override {
        for (const auto& m : meshes_) MeshRelease(m.first);
        DeviceWeaponTest::TearDown();
    }
    // The hands of one frame on white, lit as the game lights them.
    void HandsFrame() {
        Begin();
        LightSet(g_Player.position + D3DXVECTOR3(0, g_Player.eyeHeight - 2, 0), D3DXVECTOR3(0, 0, 1));
        HandDraw();
        End();
    }
    const std::vector<std::pair<MESH_DATA*, const char*>> meshes_ = {
        {&g_RHand0Mesh, "Model/Weapon/RHand0.x"},         {&g_RHand1BodyMesh, "Model/Weapon/RHand1Body.x"},
        {&g_RHand1FingerMesh, "Model/Weapon/RHand1Finger.x"}, {&g_RHand2Mesh, "Model/Weapon/RHand2.x"},
        {&g_RHand3Mesh, "Model/Weapon/RHand3.x"},         {&g_StickMesh, "Model/Weapon/Stick.x"},
        {&g_SprayBodyMesh, "Model/Weapon/SprayBody.x"},   {&g_SprayTriggerMesh, "Model/Weapon/SprayTrigger.x"},
        {&g_SmokeBombMesh, "Model/Weapon/SmokeBomb.x"},   {&g_CandleMesh, "Model/Weapon/Candle.x"},
        {&g_LHand0Mesh, "Model/Weapon/LHand0.x"},         {&g_LHand1Mesh, "Model/Weapon/LHand1.x"},
        {&g_LighterHeadMesh, "Model/Weapon/LighterHead.x"}, {&g_LighterBodyMesh, "Model/Weapon/LighterBody.x"},
        {&g_FlashLightMesh, "Model/Weapon/FlashLight.x"},
    };
};

TEST_F(HandFrameTest, EachHandHoldsItsThingsOnItsOwnSide) {
    enum Side { kRight, kLeft, kMiddle };
    struct Case {
        const char* name;
        short weapon, item;
        unsigned char attack;
        Side side;
    } cases[] = {
        {"stick", WEAPON_STICK, ITEM_NONE, 0, kRight},
        {"stick swung", WEAPON_STICK, ITEM_NONE, 1, kRight},
        {"spray", WEAPON_SPRAY, ITEM_NONE, 0, kRight},
        {"smoke bomb", WEAPON_SMOKE_BOMB, ITEM_NONE, 0, kRight},
        {"candle", WEAPON_CANDLE, ITEM_NONE, 0, kRight},
        {"lighter", -1, ITEM_LIGHTER, 0, kLeft},
        {"flashlight", -1, ITEM_FLASHLIGHT, 0, kLeft},
        {"lighter held for the flame", -1, ITEM_LIGHTER_FLAME, 0, kMiddle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponStateReset();
        g_Player.fallSpeed = 0.5f;  // no shadow
        g_Weapon = c.weapon;
        g_LeftItem = c.item;
        g_AttackFlg = c.attack;
        HandsFrame();
        long sumX = 0, drawn = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                Rgb p = At(x, y);
                if (p.r < 245 || p.g < 245 || p.b < 245) sumX += x, ++drawn;
            }
        ASSERT_GT(drawn, 5000);
        long middle = sumX / drawn;
        if (c.side == kRight) {
            EXPECT_EQ(NonWhite(0, 0, 320, 480), 0);
            EXPECT_GT(middle, 480);
        } else if (c.side == kLeft) {
            EXPECT_EQ(NonWhite(320, 0, 640, 480), 0);
            EXPECT_LT(middle, 160);
        } else {
            // Brought in toward the middle, where the spray's flame comes out.
            EXPECT_EQ(NonWhite(0, 0, 320, 480), 0);
            EXPECT_GT(middle, 360);
            EXPECT_LT(middle, 480);
        }
    }
}

}  // namespace
