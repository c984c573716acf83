// The player's resources, the game's key edge states and the player's step
// of each frame.
#include <windows.h>

#include <cmath>

#include "app.h"
#include "collision.h"
#include "keybind.h"
#include "keystate.h"
#include "mathutil.h"
#include "player.h"
#include "raytest.h"
#include "stage.h"

namespace {


// File names indexed by the PLAYER_TEX_* constants, so their order must match those constants;
// PlayerLoad loads entry i into g_PlayerTex[i].
const char* const kPlayerTexFile[PLAYER_TEX_COUNT] = {"Tex/back.bmp", "Tex/animation.png", "Tex/interface.png",
                                                       "Tex/interface_back.png", "Tex/information_str.png"};
// Width and height passed to TextureLoad for each texture. The animation sheet's 640 by 840
// matches the texWidth and texHeight that SpriteTablesFill gives every billboard cell, so the two
// places change together.
const UINT kPlayerTexSize[PLAYER_TEX_COUNT][2] = {{1, 1}, {640, 840}, {256, 360}, {400, 400}, {512, 512}};

// Pairs a global mesh with its file. PlayerLoad loads and PlayerRelease releases by walking the
// same table, so a mesh added here is covered by both.
struct MeshFile {
    MESH_DATA* mesh;
    const char* file;
};
const MeshFile kPlayerMeshes[15] = {
    {&g_RHand0Mesh, "Model/Weapon/RHand0.x"},
    {&g_RHand1BodyMesh, "Model/Weapon/RHand1Body.x"},
    {&g_RHand1FingerMesh, "Model/Weapon/RHand1Finger.x"},
    {&g_RHand2Mesh, "Model/Weapon/RHand2.x"},
    {&g_RHand3Mesh, "Model/Weapon/RHand3.x"},
    {&g_StickMesh, "Model/Weapon/Stick.x"},
    {&g_SprayBodyMesh, "Model/Weapon/SprayBody.x"},
    {&g_SprayTriggerMesh, "Model/Weapon/SprayTrigger.x"},
    {&g_SmokeBombMesh, "Model/Weapon/SmokeBomb.x"},
    {&g_CandleMesh, "Model/Weapon/Candle.x"},
    {&g_LHand0Mesh, "Model/Weapon/LHand0.x"},
    {&g_LHand1Mesh, "Model/Weapon/LHand1.x"},
    {&g_LighterHeadMesh, "Model/Weapon/LighterHead.x"},
    {&g_LighterBodyMesh, "Model/Weapon/LighterBody.x"},
    {&g_FlashLightMesh, "Model/Weapon/FlashLight.x"},
};

// HUD cells: texture, left, top, width, height, position (x, y; 0, 0 for
// cells never drawn as themselves) and alpha at load.
struct HudCell {
    // Index into g_PlayerTex, one of the PLAYER_TEX_* constants.
    short tex;
    float left, top, width, height, x, y, alpha;
};
// The row number is the index in g_HudSprite, and other code addresses cells by that number.
// InfoPanel and the pause rewrite the alpha of cells 9 to 15, and RedFlashAndHurtMarks drives cell
// 24, which starts at alpha 0 so no flash shows at load.
const HudCell kHudCells[HUD_SPRITE_MAX] = {
    {PLAYER_TEX_INTERFACE, 0, 30, 160, 16, 0, 0, 255},
    {PLAYER_TEX_INTERFACE, 0, 120, 200, 40, 110, 30, 255},
    {PLAYER_TEX_INTERFACE, 0, 80, 192, 32, 0, 0, 255},
    {PLAYER_TEX_INTERFACE, 0, 0, 24, 24, 528, 452, 255},
    {PLAYER_TEX_INTERFACE, 0, 170, 200, 32, 540, 464, 255},
    {PLAYER_TEX_INTERFACE, 30, 0, 24, 24, 616, 456, 255},
    {PLAYER_TEX_INTERFACE, 60, 0, 24, 24, 616, 456, 255},
    {PLAYER_TEX_INTERFACE, 0, 30, 160, 16, 0, 0, 255},
    {PLAYER_TEX_INTERFACE, 0, 210, 200, 24, 90, 458, 255},
    {PLAYER_TEX_INTERFACE_BACK, 0, 40, 128, 128, 568, 72, 168},
    {PLAYER_TEX_INTERFACE_BACK, 130, 40, 128, 128, 568, 72, 168},
    {PLAYER_TEX_INTERFACE_BACK, 260, 40, 128, 128, 568, 72, 168},
    {PLAYER_TEX_INTERFACE_BACK, 0, 180, 16, 16, 568, 72, 255},
    {PLAYER_TEX_INTERFACE_BACK, 0, 170, 8, 8, 568, 72, 255},
    {PLAYER_TEX_INTERFACE_BACK, 10, 170, 8, 8, 568, 72, 255},
    {PLAYER_TEX_INTERFACE_BACK, 20, 170, 8, 8, 568, 72, 255},
    {PLAYER_TEX_INTERFACE, 0, 240, 200, 96, 708, 48, 255},
    {PLAYER_TEX_INFORMATION, 250, 80, 64, 32, 680, 21, 255},
    {PLAYER_TEX_INFORMATION, 0, 0, 24, 32, 796, 21, 255},
    {PLAYER_TEX_INFORMATION, 250, 120, 96, 32, 690, 69, 255},
    {PLAYER_TEX_INFORMATION, 0, 0, 24, 32, 796, 69, 255},
    {PLAYER_TEX_INFORMATION, 250, 160, 64, 32, 677, 69, 255},
    {PLAYER_TEX_INFORMATION, 250, 200, 64, 32, 776, 69, 255},
    {PLAYER_TEX_INFORMATION, 250, 240, 64, 32, 776, 69, 255},
    {PLAYER_TEX_INTERFACE_BACK, 30, 170, 200, 200, 320, 240, 0},
};

// Billboard cells of "Tex/animation.png": left, top, width, height.
const float kEffectCells[EFFECT_SPRITE_MAX][4] = {
    {260, 0, 64, 64},    {0, 0, 64, 128},     {0, 130, 128, 128}, {260, 390, 80, 128}, {0, 260, 128, 128},
    {0, 390, 128, 128},  {130, 390, 128, 128}, {260, 390, 80, 128}, {0, 520, 128, 128}, {0, 650, 160, 160},
};


// False for a null buffer, a failed GetStatus, or a buffer that is stopped.
bool SoundPlaying(IDirectSoundBuffer8* sound) {
    DWORD status = 0;
    return sound && SUCCEEDED(sound->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

// Whether anything is over the head between half the body and the standing height.
bool HeadRoomBlocked(OBJECT_DATA* objects, unsigned short count) {
    // The broad box spans from half the eye height up to the head plus this frame's vertical move.
    // For example, crouched at 12 with moveVec.y -0.08, t is 5.92 and the box covers y+6 to
    // y+11.92. The rays then reach from y+6 up to the standing height of 18.
    PLAYER_DATA& p = g_Player;
    float t = p.eyeHeight / 2 + p.moveVec.y;
    OBB body = PlayerBodyBox(p.position.y + p.eyeHeight / 2 + t / 2, t / 2);
    const D3DXVECTOR3 up(0, 1, 0);
    for (unsigned short i = 0; i < count; ++i) {
        OBB box = ObjectObb(objects[i]);
        if (!HitObbObb(&body, &box)) continue;
        // Debug trace only, printed for any overlapping object except index 0.
        if (i != 0) OutputDebugStringA("\nＹ＋ＯＢＢ判定有\n");
        // Eight rays from a ring of radius w/2 at half height, pointing straight up. The first hit
        // against any overlapping object answers true, so the remaining rays and objects are
        // skipped.
        for (int k = 0; k < 8; ++k) {
            D3DXVECTOR3 origin = p.position + D3DXVECTOR3(p.width / 2 * RingSin(k), p.eyeHeight / 2,
                                                          p.width / 2 * RingCos(k));
            if (RayObjectDistance(origin, up, PLAYER_STAND_HEIGHT - p.eyeHeight / 2, objects, (short)i) != -1.0f)
                return true;
        }
    }
    return false;
}

// The flash alpha fades by life/100 per frame: 10 per frame at 1000 life, 1 per frame at 100 life,
// and no fade at 0 life. Each live hurt mark then counts down by one and holds the flash at least
// at its own timer, capped at 255.
void RedFlashAndHurtMarks() {
    float& flash = g_HudSprite[24].alpha;
    if (flash > 0) {
        flash -= g_Player.life / 100;
        if (flash < 0) flash = 0;
    }
    if (g_HurtNum <= 0) return;
    // Counts the active marks still to visit, so the scan stops after g_HurtNum of them instead of
    // always walking all HURT_MAX slots.
    short left = g_HurtNum;
    for (int i = 0; i < HURT_MAX && left > 0; ++i) {
        HURT_DATA& h = g_Hurt[i];
        if (!h.active) continue;
        --left;
        h.timer -= 1;
        if (h.timer <= 0) {
            h.timer = 0;
            h.active = 0;
            --g_HurtNum;
        }
        // Compares with the timer after this frame's decrement, so a mark that just expired adds
        // nothing.
        if (h.timer > flash) flash = h.timer > 255 ? 255 : h.timer;
    }
}

// In state 0, a ray from the eye along the view, up to TARGET_REACH long, tests the target. If the
// action key fired this frame, sound 16 plays, the target enters state 1 and snaps to the full
// reach point; otherwise it is only marked aimed. In later states it advances one step per frame
// until TARGET_CARRIED, and from then on this code no longer moves it.
void TargetPickUp(IDirectSoundBuffer8* sounds[20]) {
    if (!g_Target.present) return;
    D3DXVECTOR3 eye = PlayerEye(), view = PlayerView();
    if (g_Target.state == 0) {
        if (HitRayObject(eye, view, TARGET_REACH, g_Target.object)) {
            if (g_Player.useFlg == 1) {
                if (sounds[16]) sounds[16]->Play(0, 0, 0);
                g_Target.state = 1;
                g_Target.object.pos = eye + TARGET_REACH * view;
            } else {
                g_Target.aimed = true;
            }
        } else {
            g_Target.aimed = false;
        }
    } else if (g_Target.state < TARGET_CARRIED) {
        g_Target.state += 1;
        // It comes half a unit nearer per frame along the current view.
        float along = TARGET_REACH - g_Target.state / 30.0f * TARGET_REACH;
        // The distance is reach times (1 - state/30). For example, at state 15 the target sits at
        // half the reach along the view of this frame.
        g_Target.object.pos = eye + along * view;
    }
}

}  // namespace

// Each sprite is value-initialised before the table is copied in, so runtime changes from an
// earlier game, such as faded alphas or a moved position, do not survive a load.
void SpriteTablesFill() {
    for (int i = 0; i < HUD_SPRITE_MAX; ++i) {
        const HudCell& c = kHudCells[i];
        SPRITE_DATA& s = g_HudSprite[i];
        s = SPRITE_DATA{};
        s.pos = D3DXVECTOR3(c.x, c.y, 0);
        s.left = c.left;
        s.top = c.top;
        s.width = c.width;
        s.height = c.height;
        s.alpha = c.alpha;
        s.texIndex = c.tex;
    }
    // HUD cells keep the zeroed texture size from the reset. Billboard cells all read the
    // animation sheet with its full 640 by 840 size.
    for (int i = 0; i < EFFECT_SPRITE_MAX; ++i) {
        SPRITE_DATA& s = g_EffectSprite[i];
        s = SPRITE_DATA{};
        s.left = kEffectCells[i][0];
        s.top = kEffectCells[i][1];
        s.width = kEffectCells[i][2];
        s.height = kEffectCells[i][3];
        s.alpha = 255;
        s.texHeight = 840;
        s.texWidth = 640;
        s.texIndex = PLAYER_TEX_ANIMATION;
    }
}

// Angle 45k degrees: k=0 gives sin 0 and cos 1, so the origin lies on +z; k=2 lies on +x.
float RingSin(int k) { return sinf((float)((45 * k) * DEG_TO_RAD)); }
float RingCos(int k) { return cosf((float)((45 * k) * DEG_TO_RAD)); }

D3DXVECTOR3 PlayerEye() {
    return g_Player.position + D3DXVECTOR3(0, g_Player.eyeHeight - 2, 0);
}

// Rotates +z by yaw, then pitch, with no roll, so the result stays a unit vector. Yaw 90 gives
// (1,0,0); a positive pitch tips it toward -y.
D3DXVECTOR3 PlayerView() {
    D3DXMATRIX rot;
    D3DXMatrixRotationYawPitchRoll(&rot, (float)(g_Player.yaw * DEG_TO_RAD), (float)(g_Player.pitch * DEG_TO_RAD), 0);
    D3DXVECTOR3 forward(0, 0, 1), view;
    D3DXVec3TransformCoord(&view, &forward, &rot);
    return view;
}

// Half extents are size times scale over two; for example, size 10 at scale 2 gives a half extent
// of 10.
OBB ObjectObb(const OBJECT_DATA& o) {
    D3DXMATRIX rot;
    D3DXMatrixRotationYawPitchRoll(&rot, (float)(o.yaw * DEG_TO_RAD), (float)(o.pitch * DEG_TO_RAD),
                                   (float)(o.roll * DEG_TO_RAD));
    D3DXVECTOR3 half(o.size.x * o.scale.x / 2, o.size.y * o.scale.y / 2, o.size.z * o.scale.z / 2);
    return ObbMake(o.pos, rot, half);
}

// Only the yaw turns this box, so it stays upright however far the player looks up or down.
OBB PlayerBodyBox(float centreY, float halfHeight) {
    D3DXMATRIX rot;
    D3DXMatrixRotationY(&rot, (float)(g_Player.yaw * DEG_TO_RAD));
    const PLAYER_DATA& p = g_Player;
    return ObbMake(D3DXVECTOR3(p.position.x, centreY, p.position.z), rot,
                   D3DXVECTOR3(p.width / 2, halfHeight, p.width / 2));
}

// Sets each of the ten slots to KEY_STATE_HOLD rather than KEY_STATE_TRIGGER, so Fired reads false
// for them until KeyTriggerUpdate moves their state on.
void KeyTriggerReset() {
    for (int slot : PLAYER_EDGE_SLOTS) g_KeyTrigger[(unsigned char)g_KeyTable[slot]] = KEY_STATE_HOLD;
}

// OnResetDevice is called only when sprite creation gave a non-null sprite; texture and mesh
// loading run regardless.
void PlayerLoad() {
    D3DXCreateSprite(g_pd3dDevice, &g_pPlayerSprite);
    if (g_pPlayerSprite) g_pPlayerSprite->OnResetDevice();
    for (int i = 0; i < PLAYER_TEX_COUNT; ++i)
        TextureLoad(&g_PlayerTex[i], kPlayerTexFile[i], kPlayerTexSize[i][0], kPlayerTexSize[i][1], 0);
    for (const MeshFile& m : kPlayerMeshes) MeshLoad(m.mesh, m.file);

    PLAYER_DATA& p = g_Player;
    p.life = PLAYER_START_LIFE;
    p.eyeHeight = PLAYER_STAND_HEIGHT;
    p.width = PLAYER_WIDTH;
    p.yaw = 0;
    p.pitch = 0;
    p.moveVec = D3DXVECTOR3(0, 0, 0);
    p.fallSpeed = 0;
    p.crouchFlg = 0;
    p.useFlg = 0;

    g_BobOffset = 0;
    g_SwingAngle = 0;
    g_SprayTrigger = 0;
    g_BombHold = 0;
    g_CandleHold = 0;
    g_LeftShake = 0;
    g_LidAngle = 0;
    g_InfoBar = 0;

    // Opening stock: five spray cans, the can in hand holding 1000; two smoke bombs; four candles;
    // and item 1 (the lighter) at 10000.
    g_ItemStock[1].amount = 10000;
    g_WeaponStock[1].num = 5;
    g_WeaponStock[1].amount = 1000;
    g_WeaponStock[2].num = 2;
    g_WeaponStock[3].num = 4;

    g_Weapon = WEAPON_STICK;
    g_AttackFlg = 0;
    g_UseCount = 0;
    g_RightSwitch = 1.0f;  // the stick rises into view at the start
    g_LeftItem = ITEM_NONE;
    g_LeftItemOn = 0;
    g_LeftShakeStep = 0;
    g_LeftShakeCount = 0;  // a game left mid-shake must not start the next one tilted
    g_LeftSwitch = 0;

    // Every pool is cleared here and its count zeroed below, so each count matches the number of
    // active entries from the first frame.
    for (EFFECT_DATA& e : g_Particle) e.active = 0;
    for (SMOKE_DATA& s : g_SmokeBomb) {
        s.active = 0;
        s.radius = 2;
        for (EFFECT_DATA& puff : s.puff) puff.active = 0;
    }
    for (LURE_DATA& l : g_Lure) {
        l.active = 0;
        l.height = 2;
        l.radius = 0.5f;
    }
    for (MARK_DATA& m : g_Mark) m.active = 0;
    for (HURT_DATA& h : g_Hurt) h.active = 0;

    // Runs after the pools are cleared and restores every HUD alpha, including the flash cell at 0
    // and the radar cells.
    SpriteTablesFill();

    g_ParticleNum = 0;
    g_SmokeBombNum = 0;
    g_LureNum = 0;
    g_MarkNum = 0;
    g_HurtNum = 0;

    // Switches off lights 0 to 6.
    for (DWORD light = 0; light <= 6; ++light) g_pd3dDevice->LightEnable(light, FALSE);
    KeyTriggerReset();
}

// Each released pointer is set to null and null ones are skipped, so a second call releases no
// sprite or texture twice.
void PlayerRelease() {
    if (g_pPlayerSprite) {
        g_pPlayerSprite->Release();
        g_pPlayerSprite = nullptr;
    }
    for (IDirect3DTexture9*& tex : g_PlayerTex) {
        if (tex) {
            tex->Release();
            tex = nullptr;
        }
    }
    for (const MeshFile& m : kPlayerMeshes) MeshRelease(m.mesh);
}

// The last two float arguments are unused. The order matters: crouch height and gravity are
// applied before PlayerMove uses them, and the listener and weapons see this frame's final
// position.
void PlayerUpdate(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* sounds3D[3], OBJECT_DATA* objects,
                  unsigned short count, float, float) {
    PLAYER_DATA& p = g_Player;

    IDirectSoundBuffer8* lowLife = sounds[2];
    if (lowLife) {
        // The low-life loop plays only while life is above 0 and below 250, and it stops on death.
        bool low = p.life > 0 && p.life < PLAYER_LOW_LIFE;
        bool playing = SoundPlaying(lowLife);
        if (low && !playing) lowLife->Play(0, 0, DSBPLAY_LOOPING);
        if (!low && playing) lowLife->Stop();
    }

    RedFlashAndHurtMarks();

    // Crouching lowers the eye by 0.5 per frame and only on the ground, so 18 to 12 takes 12
    // frames. Standing rises by 1 per frame, 6 frames in all, and waits while something is
    // overhead.
    if (p.crouchFlg == 1) {
        if (p.fallSpeed == 0) {
            p.eyeHeight -= 0.5f;
            if (p.eyeHeight < PLAYER_CROUCH_HEIGHT) p.eyeHeight = PLAYER_CROUCH_HEIGHT;
        }
    } else if (p.eyeHeight < PLAYER_STAND_HEIGHT) {
        if (!HeadRoomBlocked(objects, count)) {
            p.eyeHeight += 1;
            if (p.eyeHeight > PLAYER_STAND_HEIGHT) p.eyeHeight = PLAYER_STAND_HEIGHT;
        }
    }

    // Gravity is added every frame, even on the ground. The resulting 0.08 downward move probes
    // the floor, and Vertical's landing sets fallSpeed back to exactly 0, which is how the ground
    // state stays true.
    p.fallSpeed += PLAYER_GRAVITY;
    p.moveVec.y = -p.fallSpeed;

    PlayerMove(sounds, objects, count);
    TargetPickUp(sounds);

    // The listener is updated after the move, so 3D sound follows this frame's eye, with +y fixed
    // as up.
    if (g_pDSListener) {
        D3DXVECTOR3 eye = PlayerEye(), view = PlayerView();
        g_pDSListener->SetPosition(eye.x, eye.y, eye.z, DS3D_IMMEDIATE);
        g_pDSListener->SetOrientation(view.x, view.y, view.z, 0, 1, 0, DS3D_IMMEDIATE);
    }

    WeaponUpdate(sounds, sounds3D, objects, count);
    HandUpdate(sounds);
}
