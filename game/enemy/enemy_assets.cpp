// The vermin's model parts, egg and ring texture, alive for the whole run.
#include "enemy_internal.h"

MESH_DATA g_EnemyMesh[ENEMY_KIND_COUNT][ENEMY_PART_COUNT];
MESH_DATA g_EggMesh;
IDirect3DTexture9* g_EnemyEffectTex[1];
SPRITE_DATA g_EnemyEffectSprite[1];
