// Stage 2: the study with its book shelves. The book lying in the room is the
// target: carried back to the start corner, it clears the stage.
#include "app.h"
#include "collision.h"
#include "enemy.h"
#include "mathutil.h"
#include "player.h"
#include "stage.h"

// Storage for the stage's placed objects, filled from Data/Stage02.dat by StageObjectsPlace and
// walked by the world step and by Stage2Draw.
OBJECT_DATA g_Stage2Object[STAGE2_OBJECT_COUNT];
MESH_DATA g_Stage2Mesh[STAGE2_MESH_COUNT];

namespace {

// Position in this table is the mesh index that objects and the book carry, so entries must keep
// their order.
const char* const kStage2MeshFiles[STAGE2_MESH_COUNT] = {
    "Model/Stage2/Ground1.x",    "Model/Stage2/Ground2.x",     "Model/Stage2/Ceiling.x",
    "Model/Stage2/Wall.x",       "Model/Stage2/Dan.x",         "Model/Stage2/DanGround.x",
    "Model/Stage2/DanWallX.x",   "Model/Stage2/DanWallZ.x",    "Model/Stage2/BookShelfs.x",
    "Model/Stage2/Table.x",      "Model/Stage2/TargetBook.x"};
// Index of TargetBook.x, the last entry of kStage2MeshFiles; it must move with that entry.
constexpr short kBookMesh = 10;
// Handed as p and q to StageWorldStep each frame, which passes them on to the player and enemy
// updates.
constexpr float kStage2P = 400, kStage2Q = 250;

}  // namespace

// Mesh loading reports nothing, so only the object file or the enemy load can fail; on failure the
// target is left as it was. With a player width of 10 the start is (-240, 0, -390), already inside
// the corner that Stage2IsClear tests.
bool Stage2Load(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3]) {
    StageMeshesLoad(g_Stage2Mesh, kStage2MeshFiles, STAGE2_MESH_COUNT);
    float r = g_Player.width;
    if (!StageObjectsPlace("Data/Stage02.dat", g_Stage2Object, STAGE2_OBJECT_COUNT, D3DXVECTOR3(r - 250, 0, r - 400),
                           sounds, spray3D, 250, 400))
        return false;
    g_Target.present = true;
    g_Target.state = 0;
    g_Target.aimed = false;
    OBJECT_DATA& book = g_Target.object;
    // Depth 4 times scale 1 gives the radius of 4 that Stage2Draw uses for its distance test.
    book.size = D3DXVECTOR3(2.5f, 0.5f, 4.0f);
    book.scale = D3DXVECTOR3(1, 1, 1);
    book.yaw = book.pitch = book.roll = 0;
    book.pos = D3DXVECTOR3(0, 60.25f, -180);
    // Stage2Draw checks this index against STAGE2_MESH_COUNT before drawing.
    book.meshIndex = kBookMesh;
    return true;
}

void Stage2Release() { StageMeshesRelease(g_Stage2Mesh, STAGE2_MESH_COUNT); }

short Stage2Update(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3],
                   IDirectSoundBuffer8* enemySounds[3][10], IDirectSound3DBuffer8* enemy3D[3][10], short* bgmIndex) {
    // Kills come back as 0 once the player's life is used up, because StageWorldStep resets them.
    short kills = StageWorldStep(sounds, spray3D, enemySounds, enemy3D, g_Stage2Object, STAGE2_OBJECT_COUNT, kStage2P,
                                 kStage2Q);
    if (g_Target.state == 0) {
        // One degree per frame, so a full turn takes 360 frames.
        g_Target.object.yaw += 1;  // it turns while it waits
    } else if (g_Target.state == TARGET_CARRIED && *bgmIndex == 0) {
        // The book is in hand: the second music, once per game.
        *bgmIndex = 1;
        // Each sound buffer is checked because a failed load can leave it null.
        if (sounds[0]) sounds[0]->Stop();
        if (sounds[1]) sounds[1]->Play(0, 0, DSBPLAY_LOOPING);
    }
    return kills;
}

void Stage2Draw() {
    g_pd3dDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Every object from 0 to the last is culled against a 400 by 400 by 400 view box.
    StageObjectsDraw(g_Stage2Mesh, STAGE2_MESH_COUNT, g_Stage2Object, 0, STAGE2_OBJECT_COUNT - 1, 400, 400, 400);

    // The book counts only its distance from the eye, not the view box.
    const OBJECT_DATA& book = g_Target.object;
    // Once carried or further on, the book is no longer drawn in the room.
    if (g_Target.state >= TARGET_CARRIED) return;
    D3DXVECTOR3 eye = PlayerEye();
    // A sphere of STAGE_RANGE around the eye must touch a sphere of radius size.z times scale.z
    // around the book.
    if (!HitSphereSphere(SphereMake(eye.x, eye.y, eye.z, STAGE_RANGE),
                         SphereMake(book.pos.x, book.pos.y, book.pos.z, book.size.z * book.scale.z)))
        return;
    D3DXMATRIX rotation, translation;
    // The angles are kept in degrees and turned into radians only here.
    D3DXMatrixRotationYawPitchRoll(&rotation, (float)(book.yaw * DEG_TO_RAD), (float)(book.pitch * DEG_TO_RAD),
                                (float)(book.roll * DEG_TO_RAD));
    D3DXMatrixTranslation(&translation, book.pos.x, book.pos.y, book.pos.z);
    // Larger while it can be taken.
    float grow = g_Target.state == 0 && g_Target.aimed ? 1.1f : 1.0f;
    // A bad mesh index skips the draw instead of reading past the mesh table.
    if (book.meshIndex >= 0 && book.meshIndex < STAGE2_MESH_COUNT)
        MeshDrawMatrix(g_Stage2Mesh[book.meshIndex], rotation * translation, book.scale.x * grow,
                       book.scale.y * grow, book.scale.z * grow);
}

bool Stage2IsClear() {
    const PLAYER_DATA& p = g_Player;
    // All four must hold in the same frame, for example x -240, z -390, not falling and carrying
    // the book; a player still in the air does not clear.
    return p.position.x < -230 && p.position.z < -380 && p.fallSpeed == 0.0f && g_Target.state == TARGET_CARRIED;
}
