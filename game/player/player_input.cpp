// The player's reading of the mouse and keys while in control: look, move,
// crouch, jump, the action key, the weapon and item selection, the pause.
#include <windows.h>

#include "app.h"
#include "game.h"
#include "keybind.h"
#include "keystate.h"
#include "player.h"
#include "savedata.h"

namespace {


// Maps a slot through g_KeyTable to its virtual key; the unsigned char cast keeps the index inside
// 0..255 of g_KeyTrigger.
int& Edge(int slot) { return g_KeyTrigger[(unsigned char)g_KeyTable[slot]]; }
bool Fired(int slot) { return Edge(slot) == KEY_STATE_TRIGGER; }
// Any nonzero GetAsyncKeyState result counts as held.
bool Down(int slot) { return GetAsyncKeyState((unsigned char)g_KeyTable[slot]) != 0; }

// Rewinds first, so a sound already playing restarts from its beginning.
void Play(IDirectSoundBuffer8* sound) {
    if (!sound) return;
    sound->SetCurrentPosition(0);
    sound->Play(0, 0, 0);
}

// The cursor's offset from the window centre, divided by the sensitivity, turns the view; for
// example, 50 pixels right at sensitivity 10 adds 5 degrees of yaw. The cursor is then put back at
// the centre, so each frame reads only new motion.
void MouseLook() {
    GetCursorPos(&g_CursorPos);
    int cx = g_Window.x + g_Window.width / 2;
    int cy = g_Window.y + g_Window.height / 2;
    PLAYER_DATA& p = g_Player;
    float sensitivity = g_Option.sensitivity;
    p.pitch += (g_CursorPos.y - cy) / sensitivity;
    if (p.pitch > 80) p.pitch = 80;
    if (p.pitch < -80) p.pitch = -80;
    p.yaw += (g_CursorPos.x - cx) / sensitivity;
    // Yaw wraps only once it passes 360 or -360, so its range is -360 to 360 rather than 0 to 360.
    if (p.yaw > 360) p.yaw -= 360;
    if (p.yaw < -360) p.yaw += 360;
    SetCursorPos(cx, cy);
}

// The value 255 is the pause marker set by PlayerInput and reads here as closed. While the key is
// held the panel grows by 1 per frame up to 10, then by a tenth (20 becomes 22) up to 168. On
// release it shrinks the same way, for example 168 becomes 152, and it never goes below 0.
void InfoPanel() {
    short s = g_InfoBar;
    if (s == 255) s = 0;
    if (Down(KEY_INFO)) {
        if (s >= 10) {
            s += s / 10;
            if (s > 168) s = 168;
        } else {
            s += 1;
        }
    } else {
        if (s >= 10)
            s -= s / 10;
        else
            s -= 1;
        if (s < 0) s = 0;
    }
    g_InfoBar = s;
    // The panel covers the radar.
    float a = s == 0 ? 255.0f : 255.0f - (float)(int)(s / 168.0f * 255.0f);
    g_HudSprite[9].alpha = (float)(168 - s);
    for (int i = 10; i <= 15; ++i) g_HudSprite[i].alpha = a;
}

// Speed limits shrink as the eye drops: crouched at 12, r is 0.3, so forward is 0.7, back 0.4 and
// strafe 0.55. Each key adds a limit over 5 on the ground (five frames to full speed) or over 50
// in the air.
void Movement() {
    PLAYER_DATA& p = g_Player;
    float r = (PLAYER_STAND_HEIGHT - p.eyeHeight) / 20;
    float f = 1 - r, b = 0.7f - r, s = 0.85f - r;
    bool ground = p.fallSpeed == 0;
    float d = ground ? 5.0f : 50.0f;
    float& z = p.moveVec.z;
    float& x = p.moveVec.x;
    if (Down(KEY_MOVE_FORWARD) && z <= f) {
        z += f / d;
        if (z > f) z = f;
    }
    if (Down(KEY_MOVE_BACK) && z >= -b) {
        z -= b / d;
        if (z < -b) z = -b;
    }
    if (Down(KEY_MOVE_RIGHT) && x <= s) {
        x += s / d;
        if (x > s) x = s;
    }
    if (Down(KEY_MOVE_LEFT) && x >= -s) {
        x -= s / d;
        if (x < -s) x = -s;
    }
    if (ground) {
        p.crouchFlg = Down(KEY_CROUCH) ? 1 : 0;
        // A negative fallSpeed means rising. A standing jump starts at -1, and a crouched one at
        // -1.33, so it goes higher. The crouch flag changes only on the ground, so its last value
        // holds in the air.
        if (Fired(KEY_JUMP)) p.fallSpeed = (p.eyeHeight - PLAYER_STAND_HEIGHT) / PLAYER_STAND_HEIGHT - 1;
    }
}

// Leaving the flame gives the lighter back to the left hand, still lit.
void LeaveFlame() {
    // Sets g_LeftSwitch to 1, which makes RightSelection, LeftCycle and LeftUse wait while the
    // lighter returns to the left hand.
    g_LeftItem = ITEM_LIGHTER;
    g_LeftSwitch = 1;
}

// One selection key; true when the weapon changed.
bool SelectWeapon(short weapon, bool inStock) {
    // Returns false when the weapon is already in hand or has no stock; leaving the flame first
    // gives the lighter back.
    if (g_Weapon == weapon) return false;
    if (!inStock) return false;
    if (g_Weapon == WEAPON_FLAME) LeaveFlame();
    g_Weapon = weapon;
    return true;
}

// Keys are ignored during an attack, a use count or a switch. A change sets g_RightSwitch, so a
// second key in the same frame is skipped and at most one change happens per frame.
void RightSelection(IDirectSoundBuffer8* sounds[20]) {
    const int slots[4] = {KEY_NEWSPAPER, KEY_SPRAY, KEY_GAS, KEY_CANDLE};
    for (int slot : slots) {
        if (!Fired(slot) || g_AttackFlg != 0 || g_UseCount != 0 || g_RightSwitch != 0) continue;
        bool changed = false;
        switch (slot) {
        case KEY_NEWSPAPER: changed = SelectWeapon(WEAPON_STICK, true); break;
        case KEY_SPRAY:
            // Pressing the spray key again while holding the spray, with the lighter lit, combines
            // them into the flame; pressing it during the flame goes back to the plain spray.
            if (g_Weapon == WEAPON_SPRAY) {
                if (g_LeftItem == ITEM_LIGHTER && g_LeftItemOn) {
                    g_Weapon = WEAPON_FLAME;
                    g_LeftItem = ITEM_LIGHTER_FLAME;
                    g_LeftSwitch = 1;
                    changed = true;
                }
            } else if (g_Weapon == WEAPON_FLAME) {
                LeaveFlame();
                g_Weapon = WEAPON_SPRAY;
                changed = true;
            } else {
                changed = SelectWeapon(WEAPON_SPRAY, g_WeaponStock[1].num > 0);
            }
            break;
        case KEY_GAS: changed = SelectWeapon(WEAPON_SMOKE_BOMB, g_WeaponStock[2].num > 0); break;
        case KEY_CANDLE: changed = SelectWeapon(WEAPON_CANDLE, g_WeaponStock[3].num > 0); break;
        }
        if (changed) {
            Play(sounds[5]);
            g_RightSwitch = 1;
        }
    }
}

// The left hand cycles from nothing to the lighter (closed, lid at 0), then to the flashlight,
// then silently back to nothing. While the lighter is part of the flame, the key does nothing.
void LeftCycle(IDirectSoundBuffer8* sounds[20]) {
    if (!Fired(KEY_SWITCH_LEFT)) return;
    switch (g_LeftItem) {
    case ITEM_NONE:
        Play(sounds[5]);
        g_LeftItemOn = 0;
        g_LeftItem = ITEM_LIGHTER;
        g_LeftSwitch = 1;
        g_LidAngle = 0;
        break;
    case ITEM_LIGHTER:
        // The lighter stays in hand during a shake, a switch, or while a candle is held.
        if (g_LeftShakeStep != 0 || g_LeftSwitch != 0 || g_CandleHold != 0) break;
        Play(sounds[5]);
        g_LeftItemOn = 0;
        g_LeftItem = ITEM_FLASHLIGHT;
        g_LeftSwitch = 1;
        break;
    case ITEM_FLASHLIGHT:
        if (g_LeftShakeStep != 0 || g_LeftSwitch != 0) break;
        g_LeftItem = ITEM_NONE;
        g_LeftItemOn = 0;
        break;
    default: break;
    }
}

// Works for the spray and for the flame. At least one can always remains, and the next can starts
// at 1000.
void SprayDiscard(IDirectSoundBuffer8* sounds[20]) {
    if (!Fired(KEY_SPRAY_DROP)) return;
    if (g_Weapon != WEAPON_SPRAY && g_Weapon != WEAPON_FLAME) return;
    if (g_WeaponStock[1].num <= 1 || g_AttackFlg != 0 || g_UseCount != 0 || g_RightSwitch != 0) return;
    Play(sounds[5]);
    g_WeaponStock[1].num -= 1;
    g_WeaponStock[1].amount = 1000;
    g_RightSwitch = 1;
}

// A stick swing starts once per press, at -60 degrees with sound 6, and runs on after release. The
// other weapons attack only while the key is held; the candle attacks only when the lighter is
// lit.
void RightUse(IDirectSoundBuffer8* sounds[20]) {
    if (Down(KEY_USE_RIGHT)) {
        if (g_RightSwitch != 0) return;
        switch (g_Weapon) {
        case WEAPON_STICK:
            if (g_AttackFlg == 0) {
                g_AttackFlg = 1;
                g_SwingAngle = -60;
                Play(sounds[6]);
            }
            break;
        case WEAPON_SPRAY:
        case WEAPON_SMOKE_BOMB:
        case WEAPON_FLAME: g_AttackFlg = 1; break;
        case WEAPON_CANDLE: g_AttackFlg = (g_LeftItem == ITEM_LIGHTER && g_LeftItemOn) ? 1 : 0; break;
        default: break;
        }
    } else if (g_Weapon != WEAPON_STICK) {
        g_AttackFlg = 0;  // a stick swing runs to its end
    }
}

// A shake step of -1 runs the closing shake, in the opposite direction to the opening step of 1.
void LighterClose(IDirectSoundBuffer8* sounds[20]) {
    Play(sounds[12]);
    g_LeftItemOn = 0;
    g_LeftShakeStep = -1;
    g_LidAngle = 0;
}

// Nothing is taken during a left shake or switch. Opening the lighter plays the lid sound only if
// the lid is not already at 90, then the ignite sound.
void LeftUse(IDirectSoundBuffer8* sounds[20]) {
    if (!Fired(KEY_USE_LEFT) || g_LeftShakeStep != 0 || g_LeftSwitch != 0) return;
    switch (g_LeftItem) {
    case ITEM_LIGHTER:
        if (!g_LeftItemOn) {
            if (g_LidAngle != 90) Play(sounds[10]);
            Play(sounds[11]);
            g_LeftItemOn = 1;
            g_LeftShakeStep = 1;
            g_LidAngle = 90;
        } else {
            LighterClose(sounds);
        }
        break;
    case ITEM_FLASHLIGHT:
        // Sound 13 is not rewound here, unlike sounds started through Play.
        if (sounds[13]) sounds[13]->Play(0, 0, 0);
        g_LeftItemOn = g_LeftItemOn ? 0 : 1;
        g_LeftShakeStep = g_LeftItemOn ? 1 : -1;
        break;
    // Closing the lighter ends the flame: the right hand goes back to the spray and the left hand
    // gets the lighter back, both with switch animations.
    case ITEM_LIGHTER_FLAME:
        if (g_AttackFlg != 0 || g_UseCount != 0 || g_RightSwitch != 0) break;
        LighterClose(sounds);
        g_Weapon = WEAPON_SPRAY;
        g_RightSwitch = 1;
        g_LeftItem = ITEM_LIGHTER;
        g_LeftSwitch = 1;
        break;
    default: break;
    }
}

}  // namespace

// All edge states advance first, so every Fired check below sees this frame's state. Pause returns
// before any other input, hiding cells 9 to 15 and marking the panel 255.
short PlayerInput(IDirectSoundBuffer8* sounds[20]) {
    for (int slot : PLAYER_EDGE_SLOTS) KeyTriggerUpdate((unsigned char)g_KeyTable[slot], &Edge(slot));

    if (Fired(KEY_PAUSE)) {
        g_InfoBar = 255;
        for (int i = 9; i <= 15; ++i) g_HudSprite[i].alpha = 0;
        return GAME_STATE_PAUSE;
    }

    MouseLook();
    InfoPanel();
    Movement();
    // useFlg is 1 only on the frame the action key fires, which is what TargetPickUp tests for a
    // pick-up.
    g_Player.useFlg = Fired(KEY_ACTION) ? 1 : 0;
    RightSelection(sounds);
    LeftCycle(sounds);
    SprayDiscard(sounds);
    RightUse(sounds);
    LeftUse(sounds);
    return GAME_STATE_PLAY;
}
