// Every weapon and hand item used in stage 1 through the real game scene, with
// the keys and buttons a player presses: each leaves its effect and sound.
// With PF_PLAYER_DUMP set, a picture of each is written there.
#include <cmath>
#include <cstdlib>

#include "game_fixture.h"

namespace {

class GameWeaponsTest : public GameTest {
protected:
    void Shot(const char* name) {
        if (const char* dir = getenv("PF_PLAYER_DUMP"))
            PfD3DSaveBackBufferPng(g_pd3dDevice, (std::string(dir) + "/game_" + name + ".png").c_str());
    }
    void Press(int vk) {
        Key(vk, true);
        Frame();
        Key(vk, false);
        Frame();
    }
    void Hold(int vk, int frames) {
        Key(vk, true);
        Frames(frames);
    }
    static bool Playing(IDirectSoundBuffer8* b) {
        DWORD status = 0;
        if (b) b->GetStatus(&status);
        return (status & DSBSTATUS_PLAYING) != 0;
    }
    // Stand at (x, z) looking by yaw and pitch.
    void Stand(float x, float z, float yaw, float pitch) {
        g_Player.position = D3DXVECTOR3(x, 0, z);
        g_Player.yaw = yaw;
        g_Player.pitch = pitch;
        Frames(2);
    }
    int Marks(short kind) {
        int n = 0;
        for (const MARK_DATA& m : g_Mark) n += m.active && m.kind == kind;
        return n;
    }
    int Particles(short kind) {
        int n = 0;
        for (const EFFECT_DATA& p : g_Particle) n += p.active && p.kind == kind;
        return n;
    }
};

TEST_F(GameWeaponsTest, EveryWeaponAndItemInStageOne) {
    StartGame(1);
    Frames(30);  // the stick rises into view
    Shot("start");

    // The stick against the wall 6 ahead of the start corner.
    Stand(-234, -244, 180, 0);
    Hold(VK_RBUTTON, 12);
    EXPECT_EQ(g_Weapon, WEAPON_STICK);
    EXPECT_EQ(g_AttackFlg, 1);
    Shot("stick");
    Frames(1);
    EXPECT_GE(Marks(MARK_DENT), 1);
    EXPECT_TRUE(Playing(g_GameSound[7]));
    Key(VK_RBUTTON, false);
    Frames(30);

    // The spray mists the wall.
    Press('3');
    Frames(30);
    ASSERT_EQ(g_Weapon, WEAPON_SPRAY);
    Hold(VK_RBUTTON, 12);
    EXPECT_GT(g_ParticleNum, 0);
    EXPECT_TRUE(Playing(g_GameSound[9]));
    Shot("spray");
    Frames(10);
    Key(VK_RBUTTON, false);
    Frames(30);
    EXPECT_GT(Marks(MARK_STAIN), 0);
    EXPECT_LT(g_WeaponStock[1].amount, 1000);

    // The lighter, struck.
    Press('1');
    Frames(30);
    ASSERT_EQ(g_LeftItem, ITEM_LIGHTER);
    Press(VK_LBUTTON);
    Frames(20);
    EXPECT_EQ(g_LeftItemOn, 1);
    Shot("lighter");

    // Through the lit lighter the spray becomes a flame jet and burns the wall.
    Press('3');
    Frames(30);
    ASSERT_EQ(g_Weapon, WEAPON_FLAME);
    ASSERT_EQ(g_LeftItem, ITEM_LIGHTER_FLAME);
    Stand(-234, -230, 180, 0);  // back from the wall: its burns would reach the body
    Hold(VK_RBUTTON, 8);
    EXPECT_GT(Particles(PARTICLE_FIRE), 0);
    Shot("flame");
    Frames(12);
    Key(VK_RBUTTON, false);
    Frames(15);
    EXPECT_GT(Marks(MARK_BURN), 0);
    EXPECT_EQ(g_Player.life, 1000);
    Shot("burns");
    Frames(30);

    // Back to the stick, the lighter stays lit; then the flashlight.
    Press('2');
    Frames(30);
    EXPECT_EQ(g_Weapon, WEAPON_STICK);
    EXPECT_EQ(g_LeftItem, ITEM_LIGHTER);
    Press('1');
    Frames(30);
    ASSERT_EQ(g_LeftItem, ITEM_FLASHLIGHT);
    Press(VK_LBUTTON);
    Frames(20);
    EXPECT_EQ(g_LeftItemOn, 1);
    EXPECT_NEAR(g_FlashlightRange, 20, 0.5f);  // the wall ahead
    Stand(-234, -244, 45, 10);  // across the room
    Shot("flashlight");

    // A smoke bomb on the flat crate at (-30, -200), top 12.
    Press('4');
    Frames(30);
    ASSERT_EQ(g_Weapon, WEAPON_SMOKE_BOMB);
    Stand(-30, -180, 180, (float)(atan2(4.0, 12.0) * 180 / 3.14159265));
    Hold(VK_RBUTTON, 110);
    Key(VK_RBUTTON, false);
    EXPECT_EQ(g_SmokeBombNum, 1);
    EXPECT_EQ(g_WeaponStock[2].num, 1);
    EXPECT_NEAR(g_SmokeBomb[0].position.y, 12, 1e-3);
    EXPECT_NE(g_SmokeBomb[0].sound, -1);
    if (g_SmokeBomb[0].sound >= 0) {
        EXPECT_TRUE(Playing(g_GameSound[17 + g_SmokeBomb[0].sound]));
    }
    Stand(-30, -150, 180, 0);
    Frames(300);  // the first puff rises after 250
    EXPECT_TRUE(g_SmokeBomb[0].puff[0].active);
    Shot("smoke");

    // A candle, lit from the lighter, on the flat crate at (140, -30), top 10.
    Press('1');  // flashlight away
    Press('1');  // the lighter
    Frames(30);
    Press(VK_LBUTTON);
    Frames(20);
    ASSERT_EQ(g_LeftItemOn, 1);
    Press('5');
    Frames(30);
    ASSERT_EQ(g_Weapon, WEAPON_CANDLE);
    Stand(140, -14, 180, (float)(atan2(6.0, 10.0) * 180 / 3.14159265));
    Hold(VK_RBUTTON, 110);
    Key(VK_RBUTTON, false);
    EXPECT_EQ(g_LureNum, 1);
    EXPECT_EQ(g_WeaponStock[3].num, 3);
    EXPECT_TRUE(Playing(g_GameSound[14]));
    Stand(140, 0, 180, 20);
    Frames(30);
    BOOL lit = FALSE;
    g_pd3dDevice->GetLightEnable(3, &lit);
    EXPECT_TRUE(lit);
    Shot("candle");

    // The panel with the clock and the count.
    Hold(VK_TAB, 60);
    Shot("panel");
    Key(VK_TAB, false);
    EXPECT_GT(g_Player.life, 0);
}

TEST_F(GameWeaponsTest, CandleIsLitOnlyFromTheBurningLighter) {
    StartGame(1);
    Frames(30);
    Press('5');
    Frames(30);
    ASSERT_EQ(g_Weapon, WEAPON_CANDLE);
    const float aim = (float)(atan2(6.0, 10.0) * 180 / 3.14159265);
    // Aimed at the top of the flat crate at (140, -30) long enough to place it.
    auto holdAtTheCrate = [&] {
        Stand(140, -14, 180, aim);
        Hold(VK_RBUTTON, 110);
        Key(VK_RBUTTON, false);
        Frames(2);
    };
    holdAtTheCrate();  // empty left hand
    EXPECT_EQ(g_LureNum, 0);
    Press('1');
    Frames(30);
    ASSERT_EQ(g_LeftItem, ITEM_LIGHTER);
    holdAtTheCrate();  // the lighter, not struck
    EXPECT_EQ(g_LureNum, 0);
    Press('1');
    Frames(30);
    Press(VK_LBUTTON);
    Frames(20);
    ASSERT_EQ(g_LeftItem, ITEM_FLASHLIGHT);
    ASSERT_EQ(g_LeftItemOn, 1);
    holdAtTheCrate();  // a light, but no flame
    EXPECT_EQ(g_LureNum, 0);
    EXPECT_EQ(g_WeaponStock[3].num, 4);
    Press('1');
    Press('1');
    Frames(30);
    Press(VK_LBUTTON);
    Frames(20);
    ASSERT_EQ(g_LeftItem, ITEM_LIGHTER);
    ASSERT_EQ(g_LeftItemOn, 1);
    holdAtTheCrate();
    EXPECT_EQ(g_LureNum, 1);
    EXPECT_EQ(g_WeaponStock[3].num, 3);
}

TEST_F(GameWeaponsTest, FlashlightLightsWhereTheViewTurnsUntilSwitchedOff) {
    StartGame(1);
    Frames(30);
    Press('1');
    Frames(30);
    Press('1');
    Frames(30);
    ASSERT_EQ(g_LeftItem, ITEM_FLASHLIGHT);
    // Mean brightness of a screen rectangle, from the start corner looking into the room.
    auto look = [&](float yaw, int x0, int y0, int x1, int y1) {
        Stand(-234, -244, yaw, 10);
        ReadBack();
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                D3DCOLOR c = Pixel(x, y);
                sum += ((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff);
            }
        return sum / ((x1 - x0) * (y1 - y0) * 3);
    };
    auto toggle = [&] {
        Press(VK_LBUTTON);
        Frames(20);
    };
    for (float yaw : {0.0f, 45.0f, 90.0f}) {
        SCOPED_TRACE(yaw);
        double centreOff = look(yaw, 280, 200, 360, 280), leftOff = look(yaw, 0, 200, 100, 280);
        toggle();
        ASSERT_EQ(g_LeftItemOn, 1);
        // The spot falls on the middle of the view, not beside it.
        EXPECT_GT(look(yaw, 280, 200, 360, 280), centreOff + 15);
        EXPECT_NEAR(look(yaw, 0, 200, 100, 280), leftOff, 2);
        toggle();
        EXPECT_EQ(g_LeftItemOn, 0);
        EXPECT_NEAR(look(yaw, 280, 200, 360, 280), centreOff, 1);
    }
}

TEST_F(GameWeaponsTest, SprayAndFlameStopWhenThePlayerDies) {
    struct Case {
        const char* name;
        bool flame;
        float amount;  // in the can
    } cases[] = {{"spray", false, 1000}, {"empty can", false, 0}, {"flame", true, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame(1);
        Frames(30);
        if (c.flame) {
            Press('1');
            Frames(30);
            Press(VK_LBUTTON);
            Frames(20);
        }
        Press('3');
        Frames(30);
        if (c.flame) {
            Press('3');
            Frames(30);
        }
        ASSERT_EQ(g_Weapon, c.flame ? WEAPON_FLAME : WEAPON_SPRAY);
        g_WeaponStock[1].amount = c.amount;
        Stand(-234, -230, 180, 0);
        Hold(VK_RBUTTON, 10);
        EXPECT_TRUE(Playing(g_GameSound[9]));
        EXPECT_EQ(g_ParticleNum > 0, c.amount > 0);

        // Struck down with the trigger still held: under the red veil nothing more comes out.
        g_Player.life = 0;
        Frame();
        ASSERT_EQ(g_GameState, GAME_STATE_TO_GAMEOVER);
        const float spray = g_WeaponStock[1].amount, gas = g_ItemStock[1].amount;
        Frames(60);
        Key(VK_RBUTTON, false);  // let go before the menu, which the button would answer
        EXPECT_EQ(g_WeaponStock[1].amount, spray);
        EXPECT_EQ(g_ParticleNum, 0);  // the last ones have died away
        EXPECT_FALSE(Playing(g_GameSound[9]));
        int frames = 60;
        for (; frames < 200 && g_GameState != GAME_STATE_GAMEOVER; ++frames) Frame();
        ASSERT_EQ(g_GameState, GAME_STATE_GAMEOVER);
        Frames(60);
        frames += 60;
        EXPECT_EQ(g_GameState, GAME_STATE_GAMEOVER);
        EXPECT_EQ(g_WeaponStock[1].amount, spray);
        EXPECT_EQ(g_ParticleNum, 0);
        EXPECT_FALSE(Playing(g_GameSound[9]));
        // The lighter may go on burning by itself, one unit in a frame at most.
        EXPECT_GE(g_ItemStock[1].amount, gas - frames);
        g_GameState = GAME_STATE_RETRY;  // the next case loads afresh
        ASSERT_TRUE(RunTo(SCENE_GAME_LOAD_INIT, 100));
    }
}

TEST_F(GameWeaponsTest, RetryRightAfterStrikingTheLighterStartsWithTheLeftHandUpright) {
    StartGame(1);
    Frames(30);
    Press('1');
    Frames(30);
    Press(VK_LBUTTON);  // the strike shakes the hand, 10 degrees a frame
    Frame();
    ASSERT_EQ(g_LeftShake, 3.0f);
    g_GameState = GAME_STATE_RETRY;  // chosen while the hand is still tilted
    ASSERT_TRUE(RunTo(SCENE_GAME_LOAD_INIT, 100));
    ASSERT_TRUE(RunTo(SCENE_GAME, 200));
    for (int i = 0; i < 100 && g_GameState != GAME_STATE_PLAY; ++i) Frame();
    ASSERT_EQ(g_GameState, GAME_STATE_PLAY);
    Frames(2);
    Press('1');
    Frames(30);
    ASSERT_EQ(g_LeftItem, ITEM_LIGHTER);
    EXPECT_EQ(g_LeftShake, 0.0f);
    EXPECT_EQ(g_LeftShakeCount, 0);
}

}  // namespace
