// Stage 3: three levels under an open sky with drifting clouds and the town
// behind. The door to the top level stands open only while no vermin is
// active; the boss waits up there, and the stage is cleared when more than
// six have been killed and none is left.
#include <cstring>

#include "app.h"
#include "enemy.h"
#include "player.h"
#include "stage.h"

OBJECT_DATA g_Stage3Object[STAGE3_OBJECT_COUNT];
MESH_DATA g_Stage3Mesh[STAGE3_MESH_COUNT];
MESH_DATA g_Stage3SkyMesh;
MESH_DATA g_Stage3BillsMesh;
IDirect3DTexture9* g_CloudTex;

namespace {

const char* const kStage3MeshFiles[STAGE3_MESH_COUNT] = {
    "Model/Stage3/Door_Start.x",      "Model/Stage3/Door_End.x",        "Model/Stage3/FloorGround.x",
    "Model/Stage3/FloorCeiling.x",    "Model/Stage3/FloorCeiling_Wall.x", "Model/Stage3/FloorWall_Front.x",
    "Model/Stage3/FloorWall_Right.x", "Model/Stage3/FloorWall_Left.x",  "Model/Stage3/FloorWall_Door.x",
    "Model/Stage3/Dan.x",             "Model/Stage3/DanGround.x",       "Model/Stage3/DanWall_Front.x",
    "Model/Stage3/DanWall_In.x",      "Model/Stage3/DanWall_Out.x",     "Model/Stage3/TopGround.x",
    "Model/Stage3/TopWallFront.x",    "Model/Stage3/TopWallBack.x",     "Model/Stage3/TopWallSide.x"};
constexpr float kStage3P = 400, kStage3Q = 250;
constexpr short kDoor = 1;
constexpr short kClearKills = 6;  // more than this many

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// The fog range states hold the bits of their floats.
DWORD FloatBits(float f) {
    DWORD bits;
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

void FogRange(float start, float end) {
    g_pd3dDevice->SetRenderState(D3DRS_FOGSTART, FloatBits(start));
    g_pd3dDevice->SetRenderState(D3DRS_FOGEND, FloatBits(end));
}

}  // namespace

bool Stage3Load(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3]) {
    StageMeshesLoad(g_Stage3Mesh, kStage3MeshFiles, STAGE3_MESH_COUNT);
    MeshLoad(&g_Stage3SkyMesh, "Model/Stage3/Sky.x");
    MeshLoad(&g_Stage3BillsMesh, "Model/Stage3/Bills.x");
    TextureLoad(&g_CloudTex, "Tex/cloud.png", 320, 320, 0);
    float r = g_Player.width;
    if (!StageObjectsPlace("Data/Stage03.dat", g_Stage3Object, STAGE3_OBJECT_COUNT,
                           D3DXVECTOR3(-235, 3, r / 2 + 40), sounds, spray3D, 250, 400))
        return false;
    StageTargetClear();
    return true;
}

void Stage3Release() {
    StageMeshesRelease(g_Stage3Mesh, STAGE3_MESH_COUNT);
    MeshRelease(&g_Stage3SkyMesh);
    MeshRelease(&g_Stage3BillsMesh);
    if (g_CloudTex) {
        g_CloudTex->Release();
        g_CloudTex = nullptr;
    }
}

short Stage3Update(IDirectSoundBuffer8* sounds[20], IDirectSound3DBuffer8* spray3D[3],
                   IDirectSoundBuffer8* enemySounds[3][10], IDirectSound3DBuffer8* enemy3D[3][10], short* bgmIndex) {
    short kills = StageWorldStep(sounds, spray3D, enemySounds, enemy3D, g_Stage3Object, STAGE3_OBJECT_COUNT, kStage3P,
                                 kStage3Q);
    OBJECT_DATA& door = g_Stage3Object[kDoor];
    if (g_EnemyAlive == 0) {
        door.yaw = 90;
        door.pos = D3DXVECTOR3(-215.5f, 337.5f, 32.5f);
    } else {
        // Vermin on the top level: the boss music, once per game.
        if (*bgmIndex == 0 && BOSS_AREA(g_Player.position)) {
            *bgmIndex = 1;
            if (sounds[0]) sounds[0]->Stop();
            if (sounds[1]) sounds[1]->Play(0, 0, DSBPLAY_LOOPING);
        }
        door.yaw = 0;
        door.pos = D3DXVECTOR3(-202, 337.5f, 41.5f);
    }
    return kills;
}

void Stage3Draw(unsigned int timeMs) {
    IDirect3DDevice9* d = g_pd3dDevice;
    const D3DXVECTOR3& feet = g_Player.position;
    // Sky and clouds lie behind everything: unlit and without depth writes.
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    MeshDrawMatrix(g_Stage3SkyMesh, Translation(feet.x, 0, feet.z), 20, 20, 20);

    FogRange(1500, 2000);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // The cloud layer drifts one texture width per 100 seconds of play.
    float o = (float)(timeMs % 100000) / 100000.0f;
    const D3DCOLOR white = 0xffffffff;
    VERTEX clouds[4] = {
        {D3DXVECTOR3(2000, 1000, 2000), white, o, 0},
        {D3DXVECTOR3(-2000, 1000, 2000), white, o + 1, 0},
        {D3DXVECTOR3(-2000, 1000, -2000), white, o + 1, 1},
        {D3DXVECTOR3(2000, 1000, -2000), white, o, 1},
    };
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->SetTexture(0, g_CloudTex);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, clouds, sizeof(VERTEX));
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);

    FogRange(100, 800);
    MeshDrawMatrix(g_Stage3BillsMesh, Translation(0, 0, 0), 10, 10, 10);

    // The near fog stays for the rest of the frame: vermin, effects, hands.
    FogRange(300, 400);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Object 0 is never drawn; it still collides.
    StageObjectsDraw(g_Stage3Mesh, STAGE3_MESH_COUNT, g_Stage3Object, 1, STAGE3_OBJECT_COUNT - 1, 400, 400, 400);
}

bool Stage3IsClear(short kills) { return kills > kClearKills && g_EnemyAlive == 0; }
