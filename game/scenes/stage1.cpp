// Stage 1: the storeroom with its sky, four lamps and the big box's frame.
// Cleared when no vermin is left.
#include "app.h"
#include "enemy.h"
#include "player.h"
#include "stage.h"

// Filled from Data/Stage01.dat by StageObjectsPlace in Stage1Load.
OBJECT_DATA g_Stage1Object[STAGE1_OBJECT_COUNT];
MESH_DATA g_Stage1Mesh[5];
MESH_DATA g_Stage1SkyMesh;
MESH_DATA g_Stage1LightMesh;
MESH_DATA g_Stage1BigBoxFrameMesh;
D3DXVECTOR3 g_Stage1LightPos[4];

namespace {

// Loaded into g_Stage1Mesh slots 0 to 4 in this order.
const char* const kStage1MeshFiles[5] = {"Model/Stage1/Ground.x", "Model/Stage1/Ceiling.x", "Model/Stage1/Wall.x",
                                         "Model/Stage1/WoodBox.x", "Model/Stage1/BigBox.x"};
constexpr float kStage1P = 250, kStage1Q = 250;

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

}  // namespace

bool Stage1Load(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3]) {
    StageMeshesLoad(g_Stage1Mesh, kStage1MeshFiles, 5);
    MeshLoad(&g_Stage1SkyMesh, "Model/Stage1/Sky.x");
    MeshLoad(&g_Stage1LightMesh, "Model/Stage1/Light.x");
    MeshLoad(&g_Stage1BigBoxFrameMesh, "Model/Stage1/BigBoxFrame.x");
    float r = g_Player.width;
    // The start point depends on the player's width r: (r - 240, 0, r - 250). On a failed read the
    // target and lamps are left unset.
    if (!StageObjectsPlace("Data/Stage01.dat", g_Stage1Object, STAGE1_OBJECT_COUNT, D3DXVECTOR3(r - 240, 0, r - 250),
                           sounds, spray3D, 250, 250))
        return false;
    StageTargetClear();
    for (int i = 0; i < 4; ++i)
        g_Stage1LightPos[i] = D3DXVECTOR3((float)((2 * (i % 2) - 1) * 125), 80, (float)((1 - 2 * (i / 2)) * 125));
    return true;
}

void Stage1Release() {
    StageMeshesRelease(g_Stage1Mesh, 5);
    MeshRelease(&g_Stage1SkyMesh);
    MeshRelease(&g_Stage1LightMesh);
    MeshRelease(&g_Stage1BigBoxFrameMesh);
}

short Stage1Update(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3],
                   IDirectSoundBuffer8* enemySounds[3][10], IDirectSound3DBuffer8* enemy3D[3][10]) {
    return StageWorldStep(sounds, spray3D, enemySounds, enemy3D, g_Stage1Object, STAGE1_OBJECT_COUNT, kStage1P,
                          kStage1Q);
}

void Stage1Draw() {
    IDirect3DDevice9* d = g_pd3dDevice;
    // The sky moves with the player, unlit and out of the fog.
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Centred under the player on x and z at twenty times size, so the player never reaches its
    // edge.
    MeshDrawMatrix(g_Stage1SkyMesh, Translation(g_Player.position.x, 0, g_Player.position.z), 20, 20, 20);
    // Fog and lighting return before the objects, which need both.
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);

    // Every object is tested against a 600 x 400 x 400 view box and STAGE_RANGE.
    StageObjectsDraw(g_Stage1Mesh, 5, g_Stage1Object, 0, STAGE1_OBJECT_COUNT - 1, 600, 400, 400);

    MeshDrawMatrix(g_Stage1BigBoxFrameMesh, Translation(210, 25, 210), 1, 1, 1);
    for (const D3DXVECTOR3& lamp : g_Stage1LightPos)
        MeshDrawMatrix(g_Stage1LightMesh, Translation(lamp.x, lamp.y, lamp.z), 1, 1, 1);
}

// Also true when the count has gone below zero.
bool Stage1IsClear() { return g_EnemyAlive <= 0; }
