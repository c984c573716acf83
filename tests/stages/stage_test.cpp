// The stages through their real load, update, draw and clear test: stage 1's
// lamps and box flaps, what the culling lets through in each stage, the book,
// the music switches, the door, the boss area, the clear conditions and the
// sky, clouds and fog of stage 3.
#include <cmath>
#include <cstring>

#include "enemy.h"
#include "player.h"
#include "stage.h"
#include "stages_fixture.h"

namespace {

class StageTest : public StagesTest {
protected:
    void SetUp() override {
        StagesTest::SetUp();
        GameSoundLoad(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
        PlayerLoad();
        // The fog states of the game's last load step.
        g_pd3dDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
        g_pd3dDevice->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_ARGB(255, 0, 0, 0));
        g_pd3dDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        bgm_ = 0;
    }
    void TearDown() override {
        Stage1Release();
        Stage2Release();
        Stage3Release();
        EnemyRelease();
        PlayerRelease();
        GameSoundRelease(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
        StagesTest::TearDown();
    }
    // No vermin but `alive` eggs far out of the way, and nothing left to spawn.
    static void Vermin(short alive) {
        for (ENEMY_DATA& e : g_Enemy) e.state = ENEMY_STATE_FREE;
        for (short i = 0; i < alive; ++i) {
            g_Enemy[i].state = ENEMY_STATE_EGG;
            g_Enemy[i].position = D3DXVECTOR3(5000, 5000, 5000);
            g_Enemy[i].timer = 0;
        }
        g_EnemyAlive = alive;
        g_EnemyReserve = 0;
    }
    short Update2() { return Stage2Update(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D, &bgm_); }
    short Update3() { return Stage3Update(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D, &bgm_); }
    // The game's camera from the player, as the game scene sets it.
    static void Camera() {
        D3DXVECTOR3 eye = PlayerEye(), at = eye + PlayerView(), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
        g_pd3dDevice->SetTransform(D3DTS_VIEW, &view);
        g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &projection);
    }
    static float StateFloat(D3DRENDERSTATETYPE s) {
        DWORD bits = 0;
        g_pd3dDevice->GetRenderState(s, &bits);
        float f;
        memcpy(&f, &bits, 4);
        return f;
    }
    static DWORD Bits(float f) {
        DWORD bits;
        memcpy(&bits, &f, 4);
        return bits;
    }
    static DWORD State(D3DRENDERSTATETYPE s) {
        DWORD v = 0;
        g_pd3dDevice->GetRenderState(s, &v);
        return v;
    }
    short bgm_ = 0;
};

TEST_F(StageTest, Stage1LampsAndTheBigBoxFlapsHangWhereTheyBelong) {
    ASSERT_TRUE(Stage1Load(g_GameSound, g_GameSound3D));
    // The player's view turned onto a point, and the picture seen from there.
    auto lookAt = [](D3DXVECTOR3 at) {
        D3DXVECTOR3 d = at - PlayerEye();
        g_Player.yaw = atan2f(d.x, d.z) * 57.29578f;
        g_Player.pitch = -atan2f(d.y, sqrtf(d.x * d.x + d.z * d.z)) * 57.29578f;
    };
    auto draw = [&] {
        Frame([&] {
            Camera();
            LightSet(PlayerEye(), PlayerView());
            Stage1Draw();
        });
    };

    // Looked up at from near below, each lamp's bulb glows where it hangs.
    const D3DXVECTOR3 lamps[4] = {{-125, 80, 125}, {125, 80, 125}, {-125, 80, -125}, {125, 80, -125}};
    for (int i = 0; i < 4; ++i) {
        g_Player.position = D3DXVECTOR3(lamps[i].x * 0.7f, 0, lamps[i].z * 0.7f);
        lookAt(lamps[i]);
        draw();
        D3DCOLOR bulb = Pixel(320, 240);
        for (int shift : {0, 8, 16}) EXPECT_GT(bulb >> shift & 0xff, 230u) << "lamp " << i;  // nothing else as bright
    }
    Shot("stage1_lamp");

    // The open flaps hang round the top of the big box in the corner: what
    // they add to the picture lies about that top.
    g_Player.position = D3DXVECTOR3(170, 0, 100);
    const D3DXVECTOR3 top(210, 50, 210);
    lookAt(top);
    draw();
    std::vector<uint32_t> with = pixels_;
    Shot("stage1_flaps");
    MESH_DATA flaps = g_Stage1BigBoxFrameMesh;
    g_Stage1BigBoxFrameMesh = MESH_DATA{};
    draw();
    g_Stage1BigBoxFrameMesh = flaps;
    long n = 0, sx = 0, sy = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if ((with[(size_t)y * 640 + x] ^ pixels_[(size_t)y * 640 + x]) & 0xffffff) {
                ++n;
                sx += x;
                sy += y;
            }
    ASSERT_GT(n, 2000);
    EXPECT_NEAR(320, sx / n, 50);
    EXPECT_NEAR(240, sy / n, 50);
}

TEST_F(StageTest, WhatLiesAheadIsDrawnWithinRangeInEveryStage) {
    // One object of the stage's list alone, put where the view is turned, the
    // rest out of the way: drawn, it covers the spot of the screen where it
    // stands. The last of each list, so the whole list is drawn.
    struct Case {
        short stage, object;
        float yaw, pitch;
        float side, up, ahead;  // from the eye, along the view
        bool drawn;
    };
    const Case cases[] = {
        {1, 24, 0, 0, 0, 0, 60, true},        // near
        {1, 24, 135, 0, 0, 0, 300, true},     // beyond half the box's depth
        {1, 24, -60, -45, 0, 0, 330, true},   // looking up
        {1, 24, 30, 0, 200, 0, 300, true},    // off to the side, in range
        {1, 24, 0, 0, 250, 0, 390, false},    // in the box and the picture, out of range
        {1, 24, 90, -45, 0, 0, 460, false},   // beyond the box
        {2, 48, 0, 45, 0, 0, 300, true},      // looking down
        {2, 48, 180, 45, 0, 0, 460, false},
        {3, 70, 0, -30, 0, 0, 300, true},     // looking up: below the roofs the town's streets hide it
        {3, 70, -90, -30, 0, 0, 460, false},
    };
    const float focal = 240 / tanf(0.5235988f);  // pixels, for the 60 degree view
    short loaded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " yaw " << c.yaw << " pitch " << c.pitch << " at "
                                        << c.side << ", " << c.up << ", " << c.ahead);
        if (c.stage != loaded) {
            Stage1Release();
            Stage2Release();
            EnemyRelease();
            g_Stage = loaded = c.stage;
            ASSERT_TRUE(c.stage == 1   ? Stage1Load(g_GameSound, g_GameSound3D)
                        : c.stage == 2 ? Stage2Load(g_GameSound, g_GameSound3D)
                                       : Stage3Load(g_GameSound, g_GameSound3D));
            for (OBJECT_DATA& o : g_Stage1Object) o.pos.y += 100000;
            for (OBJECT_DATA& o : g_Stage2Object) o.pos.y += 100000;
            for (OBJECT_DATA& o : g_Stage3Object) o.pos.y += 100000;
        }
        OBJECT_DATA* objects = c.stage == 1 ? g_Stage1Object : c.stage == 2 ? g_Stage2Object : g_Stage3Object;
        OBJECT_DATA& o = objects[c.object];
        auto draw = [&] {
            Frame([&] {
                Camera();
                LightSet(PlayerEye(), PlayerView());
                // No fog to hide the far ones (stage 3 sets its own).
                g_pd3dDevice->SetRenderState(D3DRS_FOGSTART, Bits(10000.0f));
                g_pd3dDevice->SetRenderState(D3DRS_FOGEND, Bits(20000.0f));
                if (c.stage == 1) Stage1Draw();
                if (c.stage == 2) Stage2Draw();
                if (c.stage == 3) Stage3Draw(0);
            });
        };
        g_Player.position = D3DXVECTOR3(0, 0, 0);
        g_Player.yaw = c.yaw;
        g_Player.pitch = c.pitch;
        o.pos.y = 100000;
        draw();
        std::vector<uint32_t> empty = pixels_;
        D3DXMATRIX view;
        D3DXMatrixRotationYawPitchRoll(&view, c.yaw * 0.017453292f, c.pitch * 0.017453292f, 0);
        D3DXVECTOR3 local(c.side, c.up, c.ahead), offset;
        D3DXVec3TransformNormal(&offset, &local, &view);
        o.pos = PlayerEye() + offset;
        draw();
        int sx = (int)(320 + c.side / c.ahead * focal), sy = (int)(240 - c.up / c.ahead * focal);
        ASSERT_LT(sx + 2, 640);
        int differ = 0;
        for (int y = sy - 2; y < sy + 2; ++y)
            for (int x = sx - 2; x < sx + 2; ++x) differ += pixels_[(size_t)y * 640 + x] != empty[(size_t)y * 640 + x];
        EXPECT_EQ(c.drawn ? 16 : 0, differ);
    }
}

TEST_F(StageTest, Stage2LoadPlacesThePlayerAndTheBook) {
    g_Target.state = 31;
    ASSERT_TRUE(Stage2Load(g_GameSound, g_GameSound3D));
    EXPECT_EQ(D3DXVECTOR3(-244, 0, -394), g_Player.position);
    EXPECT_TRUE(g_Target.present);
    EXPECT_EQ(0, g_Target.state);
    EXPECT_FALSE(g_Target.aimed);
    const OBJECT_DATA& b = g_Target.object;
    EXPECT_EQ(D3DXVECTOR3(2.5f, 0.5f, 4.0f), b.size);
    EXPECT_EQ(D3DXVECTOR3(1, 1, 1), b.scale);
    EXPECT_EQ(D3DXVECTOR3(0, 60.25f, -180), b.pos);
    EXPECT_EQ(0.0f, b.yaw + b.pitch + b.roll);
    EXPECT_EQ(10, b.meshIndex);
    EXPECT_NE(nullptr, g_Stage2Mesh[10].pMesh);
    EXPECT_NE(0.0f, g_Stage2Object[48].size.x);  // all 49 objects read
}

TEST_F(StageTest, Stage2BookSpinsOnlyWhileLyingAndSwitchesTheMusicOnce) {
    ASSERT_TRUE(Stage2Load(g_GameSound, g_GameSound3D));
    Vermin(0);
    g_GameSound[0]->Play(0, 0, DSBPLAY_LOOPING);
    for (int i = 0; i < 400; ++i) Update2();
    EXPECT_FLOAT_EQ(400.0f, g_Target.object.yaw);  // not wrapped
    EXPECT_EQ(0, bgm_);

    // Picked up: it flies in, one state per frame, and stops turning.
    g_Target.state = 28;
    for (short s = 29; s <= 30; ++s) {
        Update2();
        EXPECT_EQ(s, g_Target.state);
        EXPECT_FLOAT_EQ(400.0f, g_Target.object.yaw);
        EXPECT_EQ(0, bgm_);
        EXPECT_TRUE(Playing(g_GameSound[0]));
    }
    Update2();
    EXPECT_EQ(TARGET_CARRIED, g_Target.state);
    EXPECT_EQ(1, bgm_);
    EXPECT_FALSE(Playing(g_GameSound[0]));
    EXPECT_TRUE(Playing(g_GameSound[1]));
    EXPECT_TRUE(Looping(g_GameSound[1]));
    // Only once: a stopped second music is not started again.
    g_GameSound[1]->Stop();
    for (int i = 0; i < 5; ++i) Update2();
    EXPECT_FALSE(Playing(g_GameSound[1]));
    EXPECT_EQ(TARGET_CARRIED, g_Target.state);
}

TEST_F(StageTest, Stage2ClearCornerIsStrict) {
    ASSERT_TRUE(Stage2Load(g_GameSound, g_GameSound3D));
    struct Case {
        float x, z, fall;
        short state;
        bool clear;
    };
    const Case cases[] = {
        {-231, -381, 0, 31, true},   {-230.01f, -380.01f, 0, 31, true}, {-230, -381, 0, 31, false},
        {-231, -380, 0, 31, false},  {-229, -390, 0, 31, false},        {-240, -379, 0, 31, false},
        {-231, -381, 0.08f, 31, false}, {-231, -381, -1, 31, false},    {-231, -381, 0, 30, false},
        {-231, -381, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z << " fall " << c.fall << " state " << c.state);
        g_Player.position = D3DXVECTOR3(c.x, 0, c.z);
        g_Player.fallSpeed = c.fall;
        g_Target.state = c.state;
        EXPECT_EQ(c.clear, Stage2IsClear());
    }
}

TEST_F(StageTest, Stage2BookDrawnLargerWhenAimedAndNotOnceCarried) {
    ASSERT_TRUE(Stage2Load(g_GameSound, g_GameSound3D));
    // Stand before the book and look at it, out of reach.
    g_Player.position = D3DXVECTOR3(0, 44, -150);
    g_Player.yaw = 180;
    g_Player.pitch = 0;
    g_Target.object.yaw = 90;
    auto covered = [&](short state, bool aimed) {
        g_Target.state = state;
        g_Target.aimed = aimed;
        Frame([&] {
            Camera();
            g_pd3dDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
            // Only the book: the room's objects pushed out of range.
            OBJECT_DATA saved[STAGE2_OBJECT_COUNT];
            memcpy(saved, g_Stage2Object, sizeof saved);
            for (OBJECT_DATA& o : g_Stage2Object) o.pos.y += 100000;
            Stage2Draw();
            memcpy(g_Stage2Object, saved, sizeof saved);
        });
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) n += Pixel(x, y) != 0xffffff;
        return n;
    };
    int lying = covered(0, false);
    int aimed = covered(0, true);
    Shot("stage2_book");
    EXPECT_GT(lying, 100);
    EXPECT_NEAR(1.21, (double)aimed / lying, 0.08);
    EXPECT_EQ(lying, covered(15, true));  // flying in: its own size
    EXPECT_EQ(0, covered(31, false));
    // Out of range of the eye: not drawn, whatever the view.
    g_Player.position = D3DXVECTOR3(0, 44, 260);
    g_Target.object.pos = D3DXVECTOR3(0, 60.25f, -150);
    EXPECT_EQ(0, covered(0, false));
}

TEST_F(StageTest, Stage3LoadPlacesThePlayerWithoutTarget) {
    g_Target.present = true;
    ASSERT_TRUE(Stage3Load(g_GameSound, g_GameSound3D));
    EXPECT_EQ(D3DXVECTOR3(-235, 3, 43), g_Player.position);
    EXPECT_FALSE(g_Target.present);
    EXPECT_NE(nullptr, g_CloudTex);
    EXPECT_NE(nullptr, g_Stage3SkyMesh.pMesh);
    EXPECT_NE(nullptr, g_Stage3BillsMesh.pMesh);
    EXPECT_NE(0.0f, g_Stage3Object[70].size.x);
}

TEST_F(StageTest, Stage3DoorFollowsTheLivingVermin) {
    ASSERT_TRUE(Stage3Load(g_GameSound, g_GameSound3D));
    struct Case {
        short alive;
        float yaw;
        D3DXVECTOR3 pos;
    };
    const Case cases[] = {{0, 90, {-215.5f, 337.5f, 32.5f}}, {1, 0, {-202, 337.5f, 41.5f}},
                          {0, 90, {-215.5f, 337.5f, 32.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alive);
        Vermin(c.alive);
        Update3();
        ASSERT_EQ(c.alive, g_EnemyAlive);
        EXPECT_EQ(c.yaw, g_Stage3Object[1].yaw);
        EXPECT_EQ(c.pos, g_Stage3Object[1].pos);
    }
}

TEST_F(StageTest, BossAreaBoundsAreStrict) {
    struct Case {
        float x, y, z;
        bool inside;
    };
    const Case cases[] = {
        {-100, 320, 0, true},     {-100, 310, 0, false},     {-100, 310.01f, 0, true},
        {-220, 320, 0, false},    {-219.9f, 320, 0, true},   {-200, 320, 10, false},
        {-200, 320, 9.9f, true},  {-180, 320, 20, false},    {-179.9f, 320, 20, true},
        {-170, 320, 40, false},   {-170, 320, 39.9f, true},  {-200, 320, 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, BOSS_AREA(D3DXVECTOR3(c.x, c.y, c.z))) << c.x << ", " << c.y << ", " << c.z;
}

TEST_F(StageTest, Stage3BossMusicOnlyWithVerminInTheBossArea) {
    ASSERT_TRUE(Stage3Load(g_GameSound, g_GameSound3D));
    struct Case {
        const char* what;
        D3DXVECTOR3 at;
        short alive;
        short bgm;
    };
    const Case cases[] = {
        {"start, vermin about", {-235, 3, 43}, 1, 0},
        {"boss area, nothing active", {-100, 340, -100}, 0, 0},
        {"boss area, vermin about", {-100, 340, -100}, 1, 1},
        {"beside the area on the top", {-230, 340, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bgm_ = 0;
        g_GameSound[1]->Stop();
        g_GameSound[0]->Play(0, 0, DSBPLAY_LOOPING);
        g_Player.position = c.at;
        g_Player.fallSpeed = 0;
        Vermin(c.alive);
        Update3();
        EXPECT_EQ(c.bgm, bgm_);
        EXPECT_EQ(c.bgm == 0, Playing(g_GameSound[0]));
        EXPECT_EQ(c.bgm == 1, Playing(g_GameSound[1]));
    }
    // Once per game: with the boss music already chosen nothing restarts.
    g_GameSound[1]->Stop();
    Update3();
    EXPECT_FALSE(Playing(g_GameSound[1]));
}

TEST_F(StageTest, Stage3ClearNeedsMoreThanSixKillsAndNothingActive) {
    struct Case {
        short kills, alive;
        bool clear;
    };
    const Case cases[] = {{6, 0, false}, {7, 0, true}, {6, 1, false}, {7, 1, false}, {40, 0, true}};
    for (const Case& c : cases) {
        g_EnemyAlive = c.alive;
        EXPECT_EQ(c.clear, Stage3IsClear(c.kills)) << c.kills << ", " << c.alive;
    }
}

TEST_F(StageTest, Stage3DrawSkyCloudsAndFogRanges) {
    ASSERT_TRUE(Stage3Load(g_GameSound, g_GameSound3D));
    g_Player.position = D3DXVECTOR3(-100, 320, -100);  // on the open top level
    g_Player.yaw = 0;
    g_Player.pitch = -80;  // up at the clouds
    auto draw = [&](unsigned int t) {
        Frame([&] {
            Camera();
            Stage3Draw(t);
        });
    };
    draw(0);
    Shot("stage3_up");
    EXPECT_EQ(300.0f, StateFloat(D3DRS_FOGSTART));
    EXPECT_EQ(400.0f, StateFloat(D3DRS_FOGEND));
    EXPECT_EQ((DWORD)TRUE, State(D3DRS_FOGENABLE));
    EXPECT_EQ((DWORD)TRUE, State(D3DRS_LIGHTING));
    EXPECT_EQ((DWORD)TRUE, State(D3DRS_ZWRITEENABLE));
    // The sky is up there, with white clouds over it that the near fog
    // would have darkened.
    std::vector<uint32_t> still = pixels_;
    int sky = 0, cloud = 0;
    for (int y = 0; y < 480; y += 8)
        for (int x = 0; x < 640; x += 8) {
            D3DCOLOR p = Pixel(x, y);
            sky += (p & 0xff) > 0x80;
            cloud += (p >> 16 & 0xff) > 0x70;
        }
    EXPECT_EQ(80 * 60, sky);
    EXPECT_GT(cloud, 80);
    // The clouds drift with the play time, and stand still when it does.
    draw(0);
    EXPECT_EQ(still, pixels_);
    draw(25000);
    EXPECT_NE(still, pixels_);
    draw(100000);
    EXPECT_EQ(still, pixels_);

    // Level ahead: the near fog hides the far side of the yard.
    g_Player.pitch = 0;
    draw(0);
    Shot("stage3_ahead");
}

}  // namespace
