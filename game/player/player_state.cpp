// The player module's shared records: the player, his resources, the hand
// and weapon state and the effect pools. Zero at program start.
#include "player.h"

// The player record all the other player code reads and writes.
PLAYER_DATA g_Player;
// One entry for each possible byte key code, 0 to 255.
int g_KeyTrigger[256];

ID3DXSprite* g_pPlayerSprite;
IDirect3DTexture9* g_PlayerTex[PLAYER_TEX_COUNT];
MESH_DATA g_RHand0Mesh;
MESH_DATA g_RHand1BodyMesh;
MESH_DATA g_RHand1FingerMesh;
MESH_DATA g_RHand2Mesh;
MESH_DATA g_RHand3Mesh;
MESH_DATA g_StickMesh;
MESH_DATA g_SprayBodyMesh;
MESH_DATA g_SprayTriggerMesh;
MESH_DATA g_SmokeBombMesh;
MESH_DATA g_CandleMesh;
MESH_DATA g_LHand0Mesh;
MESH_DATA g_LHand1Mesh;
MESH_DATA g_LighterHeadMesh;
MESH_DATA g_LighterBodyMesh;
MESH_DATA g_FlashLightMesh;
SPRITE_DATA g_HudSprite[HUD_SPRITE_MAX];
SPRITE_DATA g_EffectSprite[EFFECT_SPRITE_MAX];
short g_HudBlink;

short g_Weapon;
short g_LeftItem;
unsigned char g_LeftItemOn;
unsigned char g_AttackFlg;
short g_UseCount;
short g_InfoBar;
float g_RightSwitch;
float g_LeftSwitch;
float g_SwingAngle;
short g_LeftShakeStep;
float g_LidAngle;
float g_Bob;
// The only record given a start value: it begins at 1, and every other record here starts at zero.
short g_BobDir = 1;
float g_BobOffset;
unsigned char g_SwingHitFlg;
float g_SprayTrigger;
float g_BombHold;
float g_CandleHold;
short g_LeftShakeCount;
float g_LeftShake;
// weapon.cpp takes g_WeaponStock by g_Weapon and uses slot 1's amount for both spray and flame;
// g_ItemStock slot 1 is the gas that the flame and the lighter use.
STOCK_DATA g_WeaponStock[4];
STOCK_DATA g_ItemStock[3];
short g_BombTarget;
short g_CandleTarget;
short g_LighterFlicker;
float g_FlashlightRange;

EFFECT_DATA g_Particle[PARTICLE_MAX];
MARK_DATA g_Mark[MARK_MAX];
SMOKE_DATA g_SmokeBomb[SMOKE_BOMB_MAX];
LURE_DATA g_Lure[LURE_MAX];
HURT_DATA g_Hurt[HURT_MAX];
// Live counts of the pools above. The lure and bomb scans stop once this many active slots are
// seen, so each count must move with the active flags.
short g_ParticleNum;
short g_MarkNum;
short g_SmokeBombNum;
short g_LureNum;
short g_HurtNum;
