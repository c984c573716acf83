// What the three stages share: mesh loading, placing the objects, the
// player and the enemies, the world step and the culled drawing.
#include "app.h"
#include "collision.h"
#include "enemy.h"
#include "mathutil.h"
#include "player.h"
#include "stage.h"
#include "stagefile.h"

void StageMeshesLoad(MESH_DATA* meshes, const char* const* files, int n) {
    // Load results are not checked; files must have at least n entries.
    for (int i = 0; i < n; ++i) MeshLoad(&meshes[i], files[i]);
}

void StageMeshesRelease(MESH_DATA* meshes, int n) {
    for (int i = 0; i < n; ++i) MeshRelease(&meshes[i]);
}

bool StageObjectsPlace(const char* file, OBJECT_DATA* objects, unsigned short count, D3DXVECTOR3 start,
                       IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3], float a, float b) {
    // The object file is read first; if it fails, the player is not moved and no enemies are
    // loaded.
    if (!ObjectDataLoad(file, objects, (short)count)) return false;
    g_Player.position = start;
    // The stage's load result is the enemy load's result.
    return EnemyLoad(sounds, spray3D, ENEMY_RESERVE, a, b);
}

void StageTargetClear() {
    // The chasing vermin read the pick-up counter in every stage: a book taken
    // in an earlier game must not leave them hunting here.
    g_Target.present = false;
    // The state goes back to 0 and the aim flag is cleared together with presence.
    g_Target.state = 0;
    g_Target.aimed = false;
}

short StageWorldStep(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3],
                     IDirectSoundBuffer8* enemySounds[3][10], IDirectSound3DBuffer8* enemy3D[3][10],
                     OBJECT_DATA* objects, unsigned short count, float p, float q) {
    // The player moves first, then the enemies update against the same objects within the same
    // step.
    PlayerUpdate(sounds, spray3D, objects, count, p, q);
    // Only the first row of the per-enemy sound arrays is passed on.
    short kills = EnemyUpdate(sounds, spray3D, enemySounds[0], enemy3D[0], objects, count, p, q);
    // A dead player scores no kills for this step.
    if (g_Player.life <= 0) kills = 0;
    return kills;
}

bool StageObjectVisible(OBJECT_DATA* objects, short i, float width, float height, float depth) {
    D3DXMATRIX view;
    // The view box follows the player's yaw and pitch; roll is always 0.
    D3DXMatrixRotationYawPitchRoll(&view, (float)(g_Player.yaw * DEG_TO_RAD), (float)(g_Player.pitch * DEG_TO_RAD), 0);
    D3DXVECTOR3 ahead(0, 0, depth / 2), offset;
    D3DXVec3TransformCoord(&offset, &ahead, &view);
    // The box is centred half its depth in front of the eye, so with depth 400 it reaches from the
    // eye to 400 units ahead.
    OBB viewBox = ObbMake(PlayerEye() + offset, view, D3DXVECTOR3(width / 2, height / 2, depth / 2));
    OBB objectBox = ObjectObb(objects[i]);
    if (!HitObbObb(&viewBox, &objectBox)) return false;
    const D3DXVECTOR3& feet = g_Player.position;
    const D3DXVECTOR3& at = objects[i].pos;
    // A second test is a sphere of STAGE_RANGE around the feet, not the eye, against the object's
    // own radius; both tests must pass.
    return HitSphereSphere(SphereMake(feet.x, feet.y, feet.z, STAGE_RANGE),
                           SphereMake(at.x, at.y, at.z, ObjectRadius(objects, i)));
}

void StageObjectsDraw(MESH_DATA* meshes, short meshCount, OBJECT_DATA* objects, short first, short last, float width,
                      float height, float depth) {
    g_pd3dDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    // first and last are both drawn, so the range is inclusive.
    for (short i = first; i <= last; ++i)
        if (StageObjectVisible(objects, i, width, height, depth)) ObjectDraw(meshes, objects, i, meshCount);
}
