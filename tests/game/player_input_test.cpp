// The player's input on a real window with scripted keys and cursor: mouse
// look, the speeds, crouch and jump, the information panel and radar fade,
// the weapon and item selection rules, the pause key.
#include <windows.h>

#include "engine_fixture.h"
#include "game.h"
#include "keybind.h"
#include "keystate.h"
#include "player.h"
#include "savedata.h"
#include "win32_testing.h"

namespace {

// Each test drives PlayerInput directly on globals reset here, with no scene driver, so every
// expected number follows from these starting values alone.
class PlayerInputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The movement, jump, crouch and selection keys take their recorded codes, and the pause
        // slot gets its code after them.
        for (const KEY_RECORD& r : KEY_RECORD_TABLE) g_KeyTable[r.slot] = r.code;
        g_KeyTable[KEY_PAUSE] = KEY_PAUSE_CODE;
        // A sensitivity of 10 keeps the mouse-look numbers round: a 30-pixel offset turns the view
        // by 3.
        g_Option.sensitivity = 10;
        g_Window = WINDOW_DATA{0, 0, 640, 480, 0};
        g_Player = PLAYER_DATA{};
        g_Player.life = 1000;
        // 18 is the standing eye height; the cases that set 12 get the lower crouched speed limits
        // and the stronger jump.
        g_Player.eyeHeight = 18;
        g_Player.width = 6;
        // Every key starts up, so no trigger left by an earlier test reads as a fresh press.
        for (int& k : g_KeyTrigger) k = KEY_STATE_UP;
        g_Weapon = WEAPON_STICK;
        g_LeftItem = ITEM_NONE;
        g_LeftItemOn = 0;
        g_AttackFlg = 0;
        g_UseCount = 0;
        g_InfoBar = 0;
        g_RightSwitch = g_LeftSwitch = 0;
        g_LeftShakeStep = 0;
        g_CandleHold = 0;
        g_LidAngle = 0;
        // Stock entries are {count, amount}. Keys '3', '4' and '5' use slots 1, 2 and 3; slot 1
        // starts with five cans and a full 1000.
        g_WeaponStock[1] = {5, 1000};
        g_WeaponStock[2] = {2, 0};
        g_WeaponStock[3] = {4, 0};
        // With the cursor centred, the first Input sees no offset, so yaw and pitch stay 0 unless
        // a test moves the cursor.
        Centre();
    }
    void Centre() {
        // The centre of the 640 x 480 window; mouse look measures from here and PlayerInput puts
        // the cursor back here.
        Win32TestCursorTo(320, 240);
        Win32TestPump();
    }
    // The twenty null buffers are handed over as the sound table, so the tests play nothing.
    short Input() { return PlayerInput(sounds_); }
    // One frame with the key down, then one with it up.
    short Press(int vk) {
        // Returns the state of the down frame. The up frame that follows lets the next Press read
        // as a new trigger.
        Win32TestKey(vk, true);
        Win32TestPump();
        short state = Input();
        Win32TestKey(vk, false);
        Win32TestPump();
        Input();
        return state;
    }
    IDirectSoundBuffer8* sounds_[20] = {};
};

TEST_F(PlayerInputTest, MouseLookTurnsByTheOffsetOverTheSensitivityAndRecentres) {
    // Offsets of +30 and -20 over sensitivity 10 give a yaw of 3 and a pitch of -2.
    Win32TestCursorTo(320 + 30, 240 - 20);
    Win32TestPump();
    EXPECT_EQ(Input(), GAME_STATE_PLAY);
    EXPECT_FLOAT_EQ(g_Player.yaw, 3.0f);
    EXPECT_FLOAT_EQ(g_Player.pitch, -2.0f);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 240);

    // 2000 pixels down would add 200 to the pitch; the check shows it stops at 80.
    Win32TestCursorTo(320, 240 + 2000);  // pitch held at 80
    Win32TestPump();
    Input();
    EXPECT_EQ(g_Player.pitch, 80.0f);
    g_Player.yaw = 359;
    // 359 + 50 / 10 = 364, which wraps round by 360 to 4.
    Win32TestCursorTo(320 + 50, 240);
    Win32TestPump();
    Input();
    EXPECT_FLOAT_EQ(g_Player.yaw, 4.0f);  // brought back by one turn
}

TEST_F(PlayerInputTest, MovementKeysAccelerateToTheirLimits) {
    struct Case {
        int vk;
        float eyeHeight, fallSpeed;
        int frames;
        float x, z;
    };
    // Speed grows by 0.2 a frame up to a cap. Standing caps: 1.0 forward, 0.7 back, 0.85 sideways.
    // At eye height 12: 0.7, 0.4 and 0.55. With a fall speed of 0.5, one frame of W gives only
    // 0.02.
    const Case cases[] = {
        {'W', 18, 0, 1, 0, 0.2f},      {'W', 18, 0, 9, 0, 1.0f},        {'S', 18, 0, 9, 0, -0.7f},
        {'D', 18, 0, 9, 0.85f, 0},     {'A', 18, 0, 9, -0.85f, 0},      {'W', 12, 0, 9, 0, 0.7f},
        {'S', 12, 0, 9, 0, -0.4f},     {'D', 12, 0, 9, 0.55f, 0},       {'W', 18, 0.5f, 1, 0, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        // moveVec carries over between calls, so each case starts from rest.
        g_Player.moveVec = D3DXVECTOR3(0, 0, 0);
        g_Player.eyeHeight = c.eyeHeight;
        g_Player.fallSpeed = c.fallSpeed;
        Win32TestKey(c.vk, true);
        Win32TestPump();
        for (int i = 0; i < c.frames; ++i) Input();
        Win32TestKey(c.vk, false);
        Win32TestPump();
        EXPECT_NEAR(g_Player.moveVec.x, c.x, 1e-5f);
        EXPECT_NEAR(g_Player.moveVec.z, c.z, 1e-5f);
    }
}

TEST_F(PlayerInputTest, JumpAndCrouchOnlyOnTheGround) {
    Press(VK_SPACE);
    // A jump from the ground sets the fall speed to -1, or to -4/3 at eye height 12. In the air it
    // leaves the speed alone.
    EXPECT_FLOAT_EQ(g_Player.fallSpeed, -1.0f);
    g_Player.fallSpeed = 0;
    g_Player.eyeHeight = 12;
    Press(VK_SPACE);
    EXPECT_NEAR(g_Player.fallSpeed, -4.0f / 3.0f, 1e-6f);
    g_Player.fallSpeed = 0.3f;  // in the air
    Press(VK_SPACE);
    EXPECT_EQ(g_Player.fallSpeed, 0.3f);
    Win32TestKey('C', true);
    Win32TestPump();
    // Crouch is refused while the fall speed is non-zero, then taken in the first frame back on
    // the ground with the key still held.
    Input();
    EXPECT_EQ(g_Player.crouchFlg, 0);
    g_Player.fallSpeed = 0;
    Input();
    EXPECT_EQ(g_Player.crouchFlg, 1);
    Win32TestKey('C', false);
    Win32TestPump();
}

TEST_F(PlayerInputTest, InformationPanelSlidesAndCoversTheRadar) {
    Win32TestKey(VK_TAB, true);
    Win32TestPump();
    // Held Tab opens the panel by one a frame at the start; the hundred frames that follow take it
    // to its cap of 168.
    const short opening[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (short s : opening) {
        Input();
        EXPECT_EQ(g_InfoBar, s);
    }
    for (int i = 0; i < 100; ++i) Input();
    EXPECT_EQ(g_InfoBar, 168);
    Win32TestKey(VK_TAB, false);
    Win32TestPump();
    Input();
    // Released, the panel closes 16 from its full 168.
    EXPECT_EQ(g_InfoBar, 168 - 16);
    // The fade is 255 - trunc(s / 168 * 255) with a real division.
    g_InfoBar = 101;
    Input();
    EXPECT_EQ(g_InfoBar, 91);
    // From 101 the close lands on 91. Sprite 9 shows 168 - 91 = 77. For sprite 12, 91 / 168 * 255
    // is 138.1, truncated to 138, so 255 - 138 = 117.
    EXPECT_EQ(g_HudSprite[9].alpha, 168.0f - 91);
    EXPECT_EQ(g_HudSprite[12].alpha, 255.0f - 138);
}

TEST_F(PlayerInputTest, PauseKeyReturnsThePauseAndClosesThePanel) {
    g_InfoBar = 40;
    // The cursor is 80 pixels off centre, yet the pause frame leaves yaw at 0.
    Win32TestCursorTo(400, 240);
    Win32TestPump();
    Win32TestKey(VK_ESCAPE, true);
    Win32TestPump();
    EXPECT_EQ(Input(), GAME_STATE_PAUSE);
    EXPECT_EQ(g_InfoBar, 255);
    EXPECT_EQ(g_HudSprite[10].alpha, 0.0f);
    EXPECT_EQ(g_Player.yaw, 0.0f);  // nothing else in that frame
    Win32TestKey(VK_ESCAPE, false);
    Win32TestPump();
    // After Esc is released, the next frame plays again and the panel is shut to 0.
    EXPECT_EQ(Input(), GAME_STATE_PLAY);
    EXPECT_EQ(g_InfoBar, 0);
}

TEST_F(PlayerInputTest, WeaponSelectionTable) {
    struct Case {
        int vk;
        short weapon, item;
        unsigned char lit;
        short stock;  // cans, bombs or candles of the key's weapon
        short weaponAfter, itemAfter;
        bool switched;
    };
    // A change sets the right-hand switch to 1, and the weapon named by the key needs stock. '3'
    // on the spray with a lit lighter gives the flame. Leaving the flame turns the lighter item
    // back to ITEM_LIGHTER, and with no cans the flame drops to the spray.
    const Case cases[] = {
        {'2', WEAPON_STICK, ITEM_NONE, 0, 1, WEAPON_STICK, ITEM_NONE, false},
        {'2', WEAPON_SPRAY, ITEM_NONE, 0, 1, WEAPON_STICK, ITEM_NONE, true},
        {'2', WEAPON_FLAME, ITEM_LIGHTER_FLAME, 1, 1, WEAPON_STICK, ITEM_LIGHTER, true},
        {'3', WEAPON_STICK, ITEM_NONE, 0, 5, WEAPON_SPRAY, ITEM_NONE, true},
        {'3', WEAPON_STICK, ITEM_NONE, 0, 0, WEAPON_STICK, ITEM_NONE, false},
        {'3', WEAPON_SPRAY, ITEM_LIGHTER, 1, 5, WEAPON_FLAME, ITEM_LIGHTER_FLAME, true},
        {'3', WEAPON_SPRAY, ITEM_LIGHTER, 0, 5, WEAPON_SPRAY, ITEM_LIGHTER, false},
        {'3', WEAPON_SPRAY, ITEM_FLASHLIGHT, 1, 5, WEAPON_SPRAY, ITEM_FLASHLIGHT, false},
        {'3', WEAPON_FLAME, ITEM_LIGHTER_FLAME, 1, 0, WEAPON_SPRAY, ITEM_LIGHTER, true},
        {'4', WEAPON_STICK, ITEM_NONE, 0, 2, WEAPON_SMOKE_BOMB, ITEM_NONE, true},
        {'4', WEAPON_STICK, ITEM_NONE, 0, 0, WEAPON_STICK, ITEM_NONE, false},
        {'4', WEAPON_FLAME, ITEM_LIGHTER_FLAME, 1, 2, WEAPON_SMOKE_BOMB, ITEM_LIGHTER, true},
        {'4', WEAPON_FLAME, ITEM_LIGHTER_FLAME, 1, 0, WEAPON_FLAME, ITEM_LIGHTER_FLAME, false},
        {'4', WEAPON_SMOKE_BOMB, ITEM_NONE, 0, 2, WEAPON_SMOKE_BOMB, ITEM_NONE, false},
        {'5', WEAPON_STICK, ITEM_NONE, 0, 4, WEAPON_CANDLE, ITEM_NONE, true},
        {'5', WEAPON_FLAME, ITEM_LIGHTER_FLAME, 1, 4, WEAPON_CANDLE, ITEM_LIGHTER, true},
        {'5', WEAPON_CANDLE, ITEM_NONE, 0, 4, WEAPON_CANDLE, ITEM_NONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (char)c.vk << " on weapon " << c.weapon);
        g_Weapon = c.weapon;
        g_LeftItem = c.item;
        g_LeftItemOn = c.lit;
        g_RightSwitch = g_LeftSwitch = 0;
        short slot = c.vk == '3' ? 1 : c.vk == '4' ? 2 : 3;
        // '2' selects the stick, which has no stock slot.
        if (c.vk != '2') g_WeaponStock[slot].num = c.stock;
        Press(c.vk);
        EXPECT_EQ(g_Weapon, c.weaponAfter);
        EXPECT_EQ(g_LeftItem, c.itemAfter);
        EXPECT_EQ(g_RightSwitch, c.switched ? 1.0f : 0.0f);
        EXPECT_EQ(g_LeftItemOn, c.lit);  // leaving the flame keeps the lighter lit
    }
}

TEST_F(PlayerInputTest, NoChangeWhileTheHandSwitchesOrIsInUse) {
    // Either a running switch or a use count above 0 blocks the change.
    g_RightSwitch = 0.5f;
    Press('3');
    EXPECT_EQ(g_Weapon, WEAPON_STICK);
    g_RightSwitch = 0;
    g_UseCount = 3;
    Press('3');
    EXPECT_EQ(g_Weapon, WEAPON_STICK);
    g_UseCount = 0;
    // Two keys in one frame: the first change blocks the second.
    Win32TestKey('3', true);
    Win32TestKey('4', true);
    Win32TestPump();
    Input();
    // '3' is handled first and starts the switch, so the '4' in the same frame is refused.
    EXPECT_EQ(g_Weapon, WEAPON_SPRAY);
}

TEST_F(PlayerInputTest, LeftHandCyclesNoneLighterFlashlightNone) {
    // Each press moves one step along none, lighter, flashlight, none; the switch is cleared first
    // so the press is not blocked.
    const short order[] = {ITEM_LIGHTER, ITEM_FLASHLIGHT, ITEM_NONE, ITEM_LIGHTER};
    for (short item : order) {
        g_LeftSwitch = 0;
        Press('1');
        EXPECT_EQ(g_LeftItem, item);
    }
    g_LeftSwitch = 0;
    g_CandleHold = 1;  // a candle held for placing keeps the lighter out
    Press('1');
    EXPECT_EQ(g_LeftItem, ITEM_LIGHTER);
}

TEST_F(PlayerInputTest, SprayCanDiscardNeedsTwoCans) {
    g_Weapon = WEAPON_SPRAY;
    // Two cans, the current one at 300: R drops that can, leaving one full can of 1000, and starts
    // the switch. With one can left, R changes nothing.
    g_WeaponStock[1] = {2, 300};
    Press('R');
    EXPECT_EQ(g_WeaponStock[1].num, 1);
    EXPECT_EQ(g_WeaponStock[1].amount, 1000.0f);
    EXPECT_EQ(g_RightSwitch, 1.0f);
    g_RightSwitch = 0;
    g_WeaponStock[1].amount = 200;
    Press('R');
    EXPECT_EQ(g_WeaponStock[1].num, 1);
    EXPECT_EQ(g_WeaponStock[1].amount, 200.0f);
}

}  // namespace
