// The first-person hands: their sway, swing, trigger pull, hold poses,
// shake and switch animations, and their drawing over the world with the
// player's shadow at the feet.
#include <cmath>

#include "app.h"
#include "mesh.h"
#include "player.h"
#include "sprite.h"
#include "view_math.h"

namespace {

// Each footstep restarts the walking sound from byte 2200.
void Footstep(IDirectSoundBuffer8* walk) {
    if (!walk) return;
    walk->Stop();
    walk->SetCurrentPosition(2200);
    walk->Play(0, 0, 0);
}

void SoundStop(IDirectSoundBuffer8* s) {
    if (s) s->Stop();
}

void WalkSway(IDirectSoundBuffer8* walk) {
    // With no horizontal move input, the bob returns to its start and the steps fall silent.
    bool moving = g_Player.moveVec.z != 0 || g_Player.moveVec.x != 0;
    if (!moving) {
        g_Bob = 0;
        g_BobDir = 1;
        g_BobOffset = 0;
        SoundStop(walk);
        return;
    }
    // On the ground the bob moves by the sum of the move components, capped by eye height:
    // eyeHeight 18 allows 1 a frame, eyeHeight 8 allows 0.5.
    if (g_Player.fallSpeed == 0) {
        float v = fabsf(g_Player.moveVec.z) + fabsf(g_Player.moveVec.x);
        float most = 1 - (18 - g_Player.eyeHeight) / 20;
        if (v > most) v = most;
        g_Bob += g_BobDir * v;
    } else {
        // In the air the bob is held at its start and the steps are silenced.
        g_Bob = 0;
        g_BobDir = 1;
        g_BobOffset = 0;
        SoundStop(walk);
    }
    // The bob reverses at +10 and -10, and each reversal plays one footstep. On every other frame
    // the walk sound is stopped.
    if (g_Bob >= 10 && g_BobDir == 1) {
        g_BobDir = -1;
        Footstep(walk);
    } else if (g_Bob <= -10 && g_BobDir == -1) {
        g_BobDir = 1;
        Footstep(walk);
    } else {
        SoundStop(walk);
    }
    // The hands move sideways by bob/200, about 0.05 at the ends of the swing.
    g_BobOffset = g_Bob / 200;
}

void WeaponPose(IDirectSoundBuffer8* spray) {
    switch (g_Weapon) {
        case WEAPON_STICK:
            if (g_AttackFlg == 1) {
                g_SwingAngle += g_UseCount;  // the swing speeds up
                // The swing stops at 180 and clears the hit flag, ready for the next attack.
                if (g_SwingAngle > 180) {
                    g_SwingAngle = 180;
                    g_SwingHitFlg = 0;
                } else if (g_SwingAngle > 0 && g_SwingHitFlg == 0) {
                    // Held at exactly 0 for one frame: the weapon tests its hit then.
                    g_SwingHitFlg = 1;
                    g_SwingAngle = 0;
                }
            } else {
                g_SwingHitFlg = 0;
                g_SwingAngle = 0;
            }
            break;
        case WEAPON_SPRAY:
        case WEAPON_FLAME:
            if (g_AttackFlg == 1) {
                // While the trigger is held, the spray sound is restarted every frame from a fixed
                // offset.
                if (spray) {
                    // An empty can hisses from the tail of the sound.
                    spray->SetCurrentPosition(g_WeaponStock[1].amount > 0 ? 20000 : 140000);
                    spray->Stop();
                    spray->Play(0, 0, 0);
                }
                // The pull grows by the use count each frame up to 30. SprayDraw turns the hand,
                // finger and trigger by it.
                g_SprayTrigger += g_UseCount;
                if (g_SprayTrigger > 30) g_SprayTrigger = 30;
            } else {
                SoundStop(spray);
                g_SprayTrigger = 0;
            }
            break;
        case WEAPON_SMOKE_BOMB:
            // The hold grows by count/1000 a frame only when the count is above 1; a count of 50
            // adds 0.05. A count of exactly 1 leaves the hold as it is, and 0 or less resets it.
            if (g_UseCount > 1)
                g_BombHold += g_UseCount / 1000.0f;
            else if (g_UseCount <= 0)
                g_BombHold = 0;
            break;
        case WEAPON_CANDLE:
            // The candle hold follows the same rule as the bomb hold.
            if (g_UseCount > 1)
                g_CandleHold += g_UseCount / 1000.0f;
            else if (g_UseCount <= 0)
                g_CandleHold = 0;
            break;
        default: break;
    }
}

void LeftShake() {
    // A shake begun with step 1 counts 1 to 9, turns back, and stops when it reaches 0, which also
    // clears the step. The -9 turn serves a shake begun with step -1.
    g_LeftShakeCount += g_LeftShakeStep;
    if (g_LeftShakeCount != 0) {
        g_LeftShake = g_LeftShakeCount;
        if (g_LeftShakeCount == 9) g_LeftShakeStep = -1;
        if (g_LeftShakeCount == -9) g_LeftShakeStep = 1;
    } else {
        g_LeftShake = 0;
        g_LeftShakeStep = 0;
    }
}

void SwitchDown(float& s) {
    // Lowers a switch offset by 0.04 a frame down to 0; from 1 this takes 25 frames.
    if (s != 0) {
        s -= 0.04f;
        if (s < 0) s = 0;
    }
}

// These helpers take degrees and convert them with DEG_TO_RAD.
D3DXMATRIX RotX(float deg) {
    D3DXMATRIX m;
    D3DXMatrixRotationX(&m, (float)(deg * DEG_TO_RAD));
    return m;
}
D3DXMATRIX RotY(float deg) {
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, (float)(deg * DEG_TO_RAD));
    return m;
}
D3DXMATRIX RotZ(float deg) {
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, (float)(deg * DEG_TO_RAD));
    return m;
}

void Mesh(const MESH_DATA& mesh, const D3DXMATRIX& world) { MeshDrawMatrix(mesh, world, 1, 1, 1); }

// Draws the four vertices as a two-triangle fan under the given world matrix.
void QuadDraw(VERTEX* quad, const D3DXMATRIX& world) {
    g_pd3dDevice->SetTransform(D3DTS_WORLD, &world);
    g_pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(VERTEX));
}

// The lighter's flame, unlit and over everything drawn so far.
void FlameDraw(const D3DXMATRIX& world) {
    IDirect3DDevice9* d = g_pd3dDevice;
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    VERTEX quad[4];
    BillboardSet(0.2f, 0.5f, 200, g_PlayerTex, g_EffectSprite, 1, g_LighterFlicker, quad);
    QuadDraw(quad, world);
    // Lighting and depth writes are turned back on for the draws that follow.
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void LighterDraw(const D3DXMATRIX& parent, bool flameHeld) {
    float shake = 10 * g_LeftShake;
    // The matrices chain child-first: each part's own turn and offset apply before the hand's, and
    // the hand's before the parent's. Holding the flame moves the hand from x -1 to x 0.6 and
    // mirrors its tilt, and the candle hold lowers it.
    D3DXMATRIX hand = flameHeld ? RotationDeg(-20, -15, shake) * TranslationOf(0.6f, -1.1f - g_CandleHold, 2) * parent
                                : RotationDeg(20, -15, shake) * TranslationOf(-1, -1.2f - g_CandleHold, 2) * parent;
    Mesh(g_LHand0Mesh, hand);
    D3DXMATRIX body = TranslationOf(0, 0.2f, 0.1f) * hand;
    if (flameHeld) body = RotY(180) * body;  // turned about in the middle of the view
    Mesh(g_LighterBodyMesh, body);
    // The lid turns about Z by g_LidAngle around a point 0.2 to the side of the body.
    Mesh(g_LighterHeadMesh, RotZ(g_LidAngle) * TranslationOf(-0.2f, 0.2f, 0) * body);
    if (g_LeftItemOn == 1) {
        D3DXMATRIX flame = flameHeld ? RotationDeg(20, 15, shake) * TranslationOf(0, 0.65f, 0.11f) * hand
                                     : RotationDeg(-20, 15, shake) * TranslationOf(0.05f, 0.65f, 0.11f) * hand;
        FlameDraw(flame);
    }
}

void SprayDraw(const D3DXMATRIX& parent) {
    // At a full pull of 30 the hand turns 6, the finger -15 and the trigger 30 degrees.
    float t = g_SprayTrigger;
    D3DXMATRIX hand = RotationDeg(-10, t / 5, 0) * TranslationOf(1.2f, -1.2f, 2) * parent;
    Mesh(g_RHand1BodyMesh, hand);
    Mesh(g_RHand1FingerMesh, RotY(-t / 2) * TranslationOf(0.2f, 0.45f, 0.5f) * hand);
    D3DXMATRIX can = TranslationOf(-0.1f, -0.2f, 0.1f) * hand;
    Mesh(g_SprayBodyMesh, can);
    Mesh(g_SprayTriggerMesh, RotX(t) * TranslationOf(0, 0.9f, 0.2f) * can);
}

}  // namespace

void HandUpdate(IDirectSoundBuffer8* sounds[20]) {
    // Sound slot 3 carries the footsteps and slot 9 the spray.
    WalkSway(sounds[3]);
    WeaponPose(sounds[9]);
    LeftShake();
    SwitchDown(g_LeftSwitch);
    SwitchDown(g_RightSwitch);
}

void HandDraw() {
    IDirect3DDevice9* d = g_pd3dDevice;
    // The hands are never hidden by the world, and lit by the near light.
    d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    d->LightEnable(0, FALSE);
    d->LightEnable(1, TRUE);
    d->LightEnable(2, FALSE);

    // The hands are placed at the eye and turned with the view. The bob shifts both hands
    // sideways, each switch offset lowers its own hand, and fallSpeed/100 moves both vertically.
    D3DXMATRIX camera = RotationDeg(g_Player.yaw, g_Player.pitch, 0) * TranslationOf(EyePoint());
    float fall = g_Player.fallSpeed / 100;
    D3DXMATRIX left = TranslationOf(g_BobOffset, -g_LeftSwitch + fall, 0) * camera;
    switch (g_LeftItem) {
        case ITEM_LIGHTER: LighterDraw(left, false); break;
        case ITEM_LIGHTER_FLAME: LighterDraw(left, true); break;
        case ITEM_FLASHLIGHT: {
            D3DXMATRIX hand = RotationDeg(20, 2 * g_LeftShake - 15, 0) * TranslationOf(-1, -1.2f, 1.8f) * left;
            Mesh(g_LHand1Mesh, hand);
            Mesh(g_FlashLightMesh, RotX(-90) * TranslationOf(-0.1f, 0, 0) * hand);
            break;
        }
        default: break;
    }

    D3DXMATRIX right = TranslationOf(g_BobOffset, -g_RightSwitch + fall, 0) * camera;
    switch (g_Weapon) {
        case WEAPON_STICK: {
            float s = g_SwingAngle;
            // While attacking, the swing angle both turns the stick hand and moves it by s/100 on
            // each axis, 1.8 units at 180.
            D3DXMATRIX hand = g_AttackFlg == 1
                                  ? RotationDeg(-20, s, -20) * TranslationOf(1 - s / 100, -1.2f - s / 100, 2 + s / 100) * right
                                  : RotationDeg(0, 0, -30) * TranslationOf(1, -1.2f, 2) * right;
            Mesh(g_RHand0Mesh, hand);
            Mesh(g_StickMesh, TranslationOf(0, 2, 0) * hand);
            break;
        }
        case WEAPON_SPRAY: SprayDraw(right); break;
        case WEAPON_FLAME:
            // The spray goes over the lighter hand that now sits in the middle.
            d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            SprayDraw(right);
            break;
        case WEAPON_SMOKE_BOMB: {
            D3DXMATRIX hand = RotationDeg(0, -15, 0) * TranslationOf(1, -1 - g_BombHold, 2) * right;
            Mesh(g_RHand2Mesh, hand);
            Mesh(g_SmokeBombMesh, TranslationOf(0, -0.1f, 0.4f) * hand);
            break;
        }
        case WEAPON_CANDLE: {
            // The candle hand tilts by the raw use count and moves inward and down by the hold.
            D3DXMATRIX hand = RotationDeg(0, -15, g_UseCount) * TranslationOf(1 - g_CandleHold, -1 - g_CandleHold, 2) * right;
            Mesh(g_RHand3Mesh, hand);
            Mesh(g_CandleMesh, TranslationOf(0, -1.2f, 0) * hand);
            break;
        }
        default: break;
    }

    // The shadow is drawn only while the player is on the ground, as a quad laid flat by RotX(90)
    // at the feet.
    if (g_Player.fallSpeed == 0) {
        // The shadow darkens what lies under it by its texture's alpha.
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        VERTEX quad[4];
        BillboardSet(g_Player.width, g_Player.width, 255, g_PlayerTex, g_EffectSprite, 0, 0, quad);
        // With source ZERO and destination INVSRCALPHA, the quad adds no colour and keeps 1-alpha
        // of each pixel under it.
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        QuadDraw(quad, RotX(90) * TranslationOf(g_Player.position));
        // Restores the usual source-alpha blend.
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_LIGHTING, TRUE);
        d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    }
}
