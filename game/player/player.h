// The player, his hands, weapons and items, and the module state they share.
#pragma once

#include <windows.h>
#include <d3dx9.h>
#include <dsound.h>

#include "collision.h"
#include "effect.h"
#include "keynames.h"
#include "mesh.h"
#include "sprite.h"

struct PLAYER_DATA {
    D3DXVECTOR3 position;  // the point under the feet
    float life;
    float eyeHeight;       // 18 standing, 12 crouched; the eye is 2 below it
    float width;
    float yaw;             // degrees
    float pitch;           // degrees, positive looks down
    float moveYaw;         // yaw of the move frame, kept while in the air
    D3DXVECTOR3 moveVec;   // x right, y vertical (-fallSpeed), z forward
    float fallSpeed;       // 0 exactly: on the ground
    unsigned char crouchFlg;
    unsigned char useFlg;
};

constexpr float PLAYER_START_LIFE = 1000;
constexpr float PLAYER_STAND_HEIGHT = 18;
constexpr float PLAYER_CROUCH_HEIGHT = 12;
constexpr float PLAYER_WIDTH = 6;
constexpr float PLAYER_GRAVITY = 0.08f;
constexpr float PLAYER_LOW_LIFE = 250;

constexpr int PLAYER_TEX_BACK = 0;
constexpr int PLAYER_TEX_ANIMATION = 1;
constexpr int PLAYER_TEX_INTERFACE = 2;
constexpr int PLAYER_TEX_INTERFACE_BACK = 3;
constexpr int PLAYER_TEX_INFORMATION = 4;
constexpr int PLAYER_TEX_COUNT = 5;

// Right-hand weapons and left-hand items.
constexpr short WEAPON_STICK = 0;
constexpr short WEAPON_SPRAY = 1;
constexpr short WEAPON_SMOKE_BOMB = 2;
constexpr short WEAPON_CANDLE = 3;
constexpr short WEAPON_FLAME = 10;
constexpr short ITEM_NONE = 0;
constexpr short ITEM_LIGHTER = 1;
constexpr short ITEM_FLASHLIGHT = 2;
constexpr short ITEM_LIGHTER_FLAME = 10;

struct STOCK_DATA {
    short num;     // items in stock
    float amount;  // contents of the item in hand
};

constexpr float WEAPON_REACH = 15;
constexpr float STICK_DAMAGE = 4999;
constexpr short PLACE_HOLD_FRAMES = 100;
constexpr float FLASHLIGHT_REACH = 400;

constexpr int HUD_SPRITE_MAX = 25;
constexpr int EFFECT_SPRITE_MAX = 10;

// The slots the game reads by their edge, in the order they are advanced and preset.
inline constexpr int PLAYER_EDGE_SLOTS[10] = {KEY_JUMP,      KEY_USE_LEFT, KEY_ACTION, KEY_SPRAY_DROP, KEY_PAUSE,
                                              KEY_NEWSPAPER, KEY_SPRAY,    KEY_GAS,    KEY_CANDLE,     KEY_SWITCH_LEFT};

extern PLAYER_DATA g_Player;
extern int g_KeyTrigger[256];  // the game's own key edge states

// Resources, created by PlayerLoad and freed by PlayerRelease.
extern ID3DXSprite* g_pPlayerSprite;
extern IDirect3DTexture9* g_PlayerTex[PLAYER_TEX_COUNT];
extern MESH_DATA g_RHand0Mesh;
extern MESH_DATA g_RHand1BodyMesh;
extern MESH_DATA g_RHand1FingerMesh;
extern MESH_DATA g_RHand2Mesh;
extern MESH_DATA g_RHand3Mesh;
extern MESH_DATA g_StickMesh;
extern MESH_DATA g_SprayBodyMesh;
extern MESH_DATA g_SprayTriggerMesh;
extern MESH_DATA g_SmokeBombMesh;
extern MESH_DATA g_CandleMesh;
extern MESH_DATA g_LHand0Mesh;
extern MESH_DATA g_LHand1Mesh;
extern MESH_DATA g_LighterHeadMesh;
extern MESH_DATA g_LighterBodyMesh;
extern MESH_DATA g_FlashLightMesh;
extern SPRITE_DATA g_HudSprite[HUD_SPRITE_MAX];
extern SPRITE_DATA g_EffectSprite[EFFECT_SPRITE_MAX];
extern short g_HudBlink;

// Hands, weapons and items.
extern short g_Weapon;
extern short g_LeftItem;
extern unsigned char g_LeftItemOn;
extern unsigned char g_AttackFlg;
extern short g_UseCount;
extern short g_InfoBar;
extern float g_RightSwitch;
extern float g_LeftSwitch;
extern float g_SwingAngle;
extern short g_LeftShakeStep;
extern float g_LidAngle;
extern float g_Bob;
extern short g_BobDir;
extern float g_BobOffset;
extern unsigned char g_SwingHitFlg;
extern float g_SprayTrigger;
extern float g_BombHold;
extern float g_CandleHold;
extern short g_LeftShakeCount;
extern float g_LeftShake;
extern STOCK_DATA g_WeaponStock[4];
extern STOCK_DATA g_ItemStock[3];
extern short g_BombTarget;
extern short g_CandleTarget;
extern short g_LighterFlicker;
extern float g_FlashlightRange;

// The eye point and the unit view direction of g_Player.
D3DXVECTOR3 PlayerEye();
D3DXVECTOR3 PlayerView();
// A placed object's box: its position, its three angles, size x scale halved.
OBB ObjectObb(const OBJECT_DATA& object);
// The body box turned by the view yaw, w/2 wide and deep, at the given height.
OBB PlayerBodyBox(float centreY, float halfHeight);
// Ring of eight ray origins, 45 degrees apart, the first along +z.
float RingSin(int k);
float RingCos(int k);

// The HUD and billboard cells as a game load lays them out.
void SpriteTablesFill();
void KeyTriggerReset();
void PlayerLoad();
void PlayerRelease();
void PlayerUpdate(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* sounds3D[3], OBJECT_DATA* objects,
                  unsigned short count, float p, float q);
void PlayerMove(IDirectSoundBuffer8* sounds[20], OBJECT_DATA* objects, unsigned short count);
short PlayerInput(IDirectSoundBuffer8* sounds[20]);

void WeaponUpdate(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* sounds3D[3], OBJECT_DATA* objects,
                  unsigned short count);
void ParticleUpdate(OBJECT_DATA* objects, unsigned short count);
void SmokeBombUpdate(IDirectSoundBuffer8* sounds[20]);
void LureUpdate();
void MarkUpdate();
void HandUpdate(IDirectSoundBuffer8* sounds[20]);
void HandDraw();
void EffectDraw();
void LightSet(D3DXVECTOR3 eye, D3DXVECTOR3 viewDir);
void InterfaceDraw(unsigned int timeMs, short gameState);
