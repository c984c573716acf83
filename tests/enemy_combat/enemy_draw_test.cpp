// One frame on the real device: vermin of every kind and an egg drawn from
// the generated meshes, and a ring darkening the floor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "enemy_fixture.h"
#include "engine_fixture.h"

namespace {

class DrawTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Zero(g_Enemy);
        g_EnemyAlive = 0;
        const char* folders[4] = {"Male", "Female", "Special", "Boss"};
        const char* parts[8] = {"GokiBody.x",      "GokiFeelerR.x",  "GokiFeelerL.x",  "GokiFrontLegR.x",
                                "GokiFrontLegL.x", "GokiBackLegR.x", "GokiBackLegL.x", "GokiWing.x"};
        for (int k = 0; k < 4; k++)
            for (int p = 0; p < 8; p++) {
                std::string file = std::string("Model/Enemy/") + folders[k] + "/" + parts[p];
                MeshLoad(&g_EnemyMesh[k][p], file.c_str());
                ASSERT_NE(g_EnemyMesh[k][p].pMesh, nullptr) << file;
            }
        MeshLoad(&g_EggMesh, "Model/Enemy/Global/GokiEgg.x");
        ASSERT_NE(g_EggMesh.pMesh, nullptr);
        TextureLoad(&g_EnemyEffectTex[0], "Tex/enemy_effect.png", 128, 128, 0);
        ASSERT_NE(g_EnemyEffectTex[0], nullptr);
        Zero(g_EnemyEffectSprite[0]);
        g_EnemyEffectSprite[0].height = g_EnemyEffectSprite[0].width = 128;
        g_EnemyEffectSprite[0].alpha = 255;
        g_EnemyEffectSprite[0].texHeight = g_EnemyEffectSprite[0].texWidth = 128;

        Zero(g_Player);
        g_Player.eyeHeight = PLAYER_STAND_HEIGHT;
        g_Player.width = PLAYER_WIDTH;
        g_Player.pitch = 20;
        D3DXVECTOR3 eye(0, 16, 0), ahead(0, 0, 1), dir;
        D3DXMATRIX rv;
        D3DXMatrixRotationYawPitchRoll(&rv, 0, (float)(20 * DEG_TO_RAD), 0);
        D3DXVec3TransformNormal(&dir, &ahead, &rv);
        D3DXVECTOR3 at = eye + dir, up(0, 1, 0);
        D3DXMatrixLookAtLH(&view_, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&proj_, D3DX_PI / 4, 4.0f / 3, 1, 1000);
        g_pd3dDevice->SetTransform(D3DTS_VIEW, &view_);
        g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &proj_);
        g_pd3dDevice->SetRenderState(D3DRS_AMBIENT, 0xffffffff);
    }
    void TearDown() override {
        for (auto& kind : g_EnemyMesh)
            for (MESH_DATA& m : kind) MeshRelease(&m);
        MeshRelease(&g_EggMesh);
        if (g_EnemyEffectTex[0]) g_EnemyEffectTex[0]->Release();
        g_EnemyEffectTex[0] = nullptr;
        Zero(g_Enemy);
        g_EnemyAlive = 0;
        EngineTest::TearDown();
    }
    ENEMY_DATA& Put(short slot, short state, short kind, D3DXVECTOR3 pos) {
        ENEMY_DATA& e = g_Enemy[slot];
        Zero(e);
        e.position = pos;
        e.extent = D3DXVECTOR3(13, 4, 25);
        e.scale = 1;
        e.kind = kind;
        e.state = state;
        e.feelerDir = 1;
        g_EnemyAlive++;
        return e;
    }
    // A light grey floor, unlit.
    void Frame(bool enemies) {
        IDirect3DDevice9* d = g_pd3dDevice;
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        d->BeginScene();
        D3DXMATRIX world;
        D3DXMatrixIdentity(&world);
        d->SetTransform(D3DTS_WORLD, &world);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetTexture(0, nullptr);
        D3DCOLOR c = 0xffc0c0c0;
        VERTEX floor[4] = {{D3DXVECTOR3(-300, 0, 300), c, 0, 0},
                           {D3DXVECTOR3(300, 0, 300), c, 1, 0},
                           {D3DXVECTOR3(300, 0, -300), c, 1, 1},
                           {D3DXVECTOR3(-300, 0, -300), c, 0, 1}};
        d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, floor, sizeof(VERTEX));
        d->SetRenderState(D3DRS_LIGHTING, TRUE);
        if (enemies) EnemyDraw();
        d->EndScene();
        ReadBack();
    }
    POINT Screen(D3DXVECTOR3 p) const {
        D3DXVECTOR4 v;
        D3DXMATRIX vp = view_ * proj_;
        D3DXVec3Transform(&v, &p, &vp);
        POINT s{(LONG)((v.x / v.w + 1) * 320), (LONG)((1 - v.y / v.w) * 240)};
        EXPECT_TRUE(s.x >= 5 && s.x < 635 && s.y >= 5 && s.y < 475) << s.x << "," << s.y;
        s.x = std::max(5L, std::min(634L, (long)s.x));
        s.y = std::max(5L, std::min(474L, (long)s.y));
        return s;
    }
    // The player at feet, turned by yaw and level; the camera at his eye.
    void Stand(D3DXVECTOR3 feet, float yaw) {
        g_Player.position = feet;
        g_Player.yaw = yaw;
        g_Player.pitch = 0;
        D3DXVECTOR3 eye = feet + D3DXVECTOR3(0, g_Player.eyeHeight - 2, 0);
        D3DXVECTOR3 at = eye + D3DXVECTOR3(sinf((float)(yaw * DEG_TO_RAD)), 0, cosf((float)(yaw * DEG_TO_RAD)));
        D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&view_, &eye, &at, &up);
        g_pd3dDevice->SetTransform(D3DTS_VIEW, &view_);
    }
    // Pixels that differ from the bare frame.
    bool Changed(const std::vector<uint32_t>& bare, int x, int y) const {
        size_t i = (size_t)y * 640 + x;
        return (pixels_[i] & 0xffffff) != (bare[i] & 0xffffff);
    }
    static int Brightness(D3DCOLOR c) { return ((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff); }
    D3DXMATRIX view_, proj_;
};

TEST_F(DrawTest, VerminOfEveryKindAndAnEggAreDrawnAndTheRingDarkensTheFloor) {
    D3DXVECTOR3 at[5] = {{-36, 0, 75}, {-12, 0, 75}, {12, 0, 75}, {36, 0, 75}, {10, 0, 40}};
    for (short k = 0; k < 4; k++) Put(k, k == 3 ? ENEMY_STATE_BOSS : ENEMY_STATE_WANDER, k, at[k]);
    ENEMY_DATA& egg = Put(4, ENEMY_STATE_EGG, ENEMY_KIND_MALE, at[4]);
    (void)egg;
    // Behind the player, not drawn itself; its ring lies on the floor ahead.
    ENEMY_DATA& holder = Put(5, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, -60));
    EFFECT_DATA& ring = holder.ring[1];
    ring.active = 1;
    ring.position = D3DXVECTOR3(-8, 0.05f, 45);
    ring.pitch = 90;
    ring.size = 20;
    ring.alpha = 255;

    Frame(false);
    std::vector<uint32_t> bare = pixels_;
    Frame(true);
    for (int i = 0; i < 5; i++) {
        POINT p = Screen(at[i] + D3DXVECTOR3(0, 2, 0));
        int changed = 0;
        for (int y = p.y - 4; y <= p.y + 4; y++)
            for (int x = p.x - 4; x <= p.x + 4; x++)
                if ((pixels_[(size_t)y * 640 + x] & 0xffffff) != (bare[(size_t)y * 640 + x] & 0xffffff)) changed++;
        EXPECT_GT(changed, 40) << "enemy " << i << " at " << p.x << "," << p.y;
    }
    // On the ring's band (0.8 of its half size out) the floor is darker;
    // at its centre, where the texture is nearly clear, it is about the same.
    int darker = 0;
    for (int a = 0; a < 8; a++) {
        float t = a * D3DX_PI / 4;
        POINT p = Screen(ring.position + D3DXVECTOR3(8 * cosf(t), 0, 8 * sinf(t)));
        int now = Brightness(pixels_[(size_t)p.y * 640 + p.x]);
        int before = Brightness(bare[(size_t)p.y * 640 + p.x]);
        if (now < before / 3) darker++;
    }
    EXPECT_GE(darker, 6);
    POINT centre = Screen(ring.position);
    EXPECT_GT(Brightness(pixels_[(size_t)centre.y * 640 + centre.x]),
              Brightness(bare[(size_t)centre.y * 640 + centre.x]) / 2);
    // The defaults are back after the rings.
    DWORD value = 0;
    g_pd3dDevice->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, (DWORD)D3DBLEND_SRCALPHA);
    g_pd3dDevice->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, (DWORD)TRUE);
    g_pd3dDevice->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, (DWORD)TRUE);
}

TEST_F(DrawTest, NothingOutsideTheViewOrRangeAndNoRingsOfFreedSlots) {
    Put(0, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 420));  // beyond 400 + w
    ENEMY_DATA& freed = g_Enemy[1];
    Zero(freed);
    freed.ring[0].active = 1;
    freed.ring[0].position = D3DXVECTOR3(0, 0.05f, 40);
    freed.ring[0].pitch = 90;
    freed.ring[0].size = 40;
    freed.ring[0].alpha = 255;
    Put(2, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 40));
    g_Enemy[2].position = D3DXVECTOR3(0, 0, -30);  // just behind the player
    Frame(false);
    std::vector<uint32_t> bare = pixels_;
    Frame(true);
    int changed = 0;
    for (size_t i = 0; i < bare.size(); i++) changed += (pixels_[i] & 0xffffff) != (bare[i] & 0xffffff);
    EXPECT_EQ(changed, 0);
}

TEST_F(DrawTest, VerminAreDrawnOnlyWithinFourHundredOfThePlayer) {
    // Both lie well inside the view box ahead; only their distance differs.
    Stand(D3DXVECTOR3(0, 0, 0), 0);
    struct Case {
        D3DXVECTOR3 at;
        bool drawn;
    } cases[] = {
        {{0, 0, 408}, true},      // 408: within 400 + w
        {{-150, 0, 390}, false},  // 418: beyond it
        {{120, 0, 330}, true},    // 351
    };
    for (short k = 0; k < 3; k++) Put(k, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, cases[k].at);
    Frame(false);
    std::vector<uint32_t> bare = pixels_;
    Frame(true);
    for (const Case& c : cases) {
        POINT p = Screen(c.at + D3DXVECTOR3(0, 2, 0));
        int changed = 0;
        for (int y = p.y - 8; y <= p.y + 8; y++)
            for (int x = p.x - 16; x <= p.x + 16; x++) changed += Changed(bare, x, y);
        if (c.drawn)
            EXPECT_GT(changed, 10) << c.at.x << "," << c.at.z;
        else
            EXPECT_EQ(changed, 0) << c.at.x << "," << c.at.z;
    }
}

// Seen head-on from level with the floor, through a parallel projection of
// 16 pixels per unit. Standing, the belly rests on the floor and the back is
// about a body height up; a bite tilts the body head-up about a point above
// the belly. A leg swinging forward (a right one while its direction is -1,
// a left one while it is +1) is rolled off the floor by half its swing; the
// others stand on the floor.
TEST_F(DrawTest, HeadOnTheBodyStandsAtItsHeightAndTheSwingingLegsAreLifted) {
    struct Case {
        const char* what;
        short sign, dir, bite;  // every leg's angle sign and direction; the bite angle
        // Lowest and highest heights drawn across the middle of the body,
        // and the lowest beyond the shell on the right and on the left.
        float belly, back, right, left;
    } cases[] = {
        {"legs straight", 0, -1, 0, 0.0f, 3.7f, -0.4f, -0.4f},
        {"swung forward, direction -1: the right legs lifted", -1, -1, 0, 0.0f, 3.7f, 1.0f, -0.4f},
        {"swung back, direction +1: the left legs lifted", 1, 1, 0, 0.0f, 3.7f, -0.4f, 1.0f},
        // The tail and the back legs dip through the floor, the head rises.
        {"biting at 30", 0, -1, 30, -4.6f, 8.1f, -5.3f, -5.3f},
    };
    // Looking from +z back at a vermin facing +z: its right is on the left
    // of the screen. Screen column for world x and world y for a row:
    const float left = -20, top = 17;
    auto column = [&](float x) { return (int)((-x - left) * 16); };
    auto height = [&](int row) { return top - (row + 0.5f) / 16; };
    D3DXMATRIX ortho;
    D3DXMatrixOrthoOffCenterLH(&ortho, left, -left, top - 30, top, 1, 300);
    Stand(D3DXVECTOR3(0, 0, 100), 180);
    D3DXVECTOR3 eye(0, 0, 100), at(0, 0, 0), up(0, 1, 0);  // level with the floor
    D3DXMatrixLookAtLH(&view_, &eye, &at, &up);
    g_pd3dDevice->SetTransform(D3DTS_VIEW, &view_);
    g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &ortho);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zero(g_Enemy);
        g_EnemyAlive = 0;
        ENEMY_DATA& e = Put(0, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
        const short angle[6] = {35, 35, 25, 25, 20, 20};
        for (int j = 0; j < 6; j++) {
            e.legAngle[j] = (short)(c.sign * angle[j]);
            e.legDir[j] = c.dir;
        }
        e.biteAngle = c.bite;
        Frame(false);
        std::vector<uint32_t> bare = pixels_;
        Frame(true);
        auto span = [&](float x0, float x1, float* low, float* high) {
            *low = 1e9f;
            *high = -1e9f;
            for (int x = column(x1); x <= column(x0); x++)
                for (int y = 0; y < 480; y++)
                    if (Changed(bare, x, y)) {
                        *low = std::min(*low, height(y));
                        *high = std::max(*high, height(y));
                    }
        };
        float belly, back, right, leftLow, unused;
        span(-1.5f, 1.5f, &belly, &back);  // clear of the legs
        span(7, 12, &right, &unused);      // beyond the shell: legs and feelers only
        span(-12, -7, &leftLow, &unused);
        EXPECT_NEAR(belly, c.belly, 0.25f);
        EXPECT_NEAR(back, c.back, 0.25f);
        EXPECT_NEAR(right, c.right, 0.25f);
        EXPECT_NEAR(leftLow, c.left, 0.25f);
    }
}

}  // namespace
