// The frame's lights and fog as the device holds them after LightSet.
#include <cmath>
#include <cstring>

#include "device_weapon_fixture.h"

namespace {

// Reads back what LightSet leaves on the device, using one fixed eye and a view straight along +z
// for every case.
class LightTest : public DeviceWeaponTest {
protected:
    // The struct is zeroed first, so any field GetLight does not write reads as zero rather than
    // leftover stack bytes.
    D3DLIGHT9 Light(int i) {
        D3DLIGHT9 l;
        memset(&l, 0, sizeof l);
        g_pd3dDevice->GetLight(i, &l);
        return l;
    }
    // Starts FALSE, so a query that fails reads as off.
    bool On(int i) {
        BOOL on = FALSE;
        g_pd3dDevice->GetLightEnable(i, &on);
        return on != FALSE;
    }
    const D3DXVECTOR3 eye_{1, 17, 2};
    const D3DXVECTOR3 view_{0, 0, 1};
};

// Theta and Phi are stored in radians; the expectations are in degrees.
float Deg(float rad) { return rad * 180 / 3.14159265f; }

// Light 0 is always a point light at the eye, and light 1 is always left off. Light 2 burns only
// while the left item is on: a point light for the lighter, a spot along the view for the
// flashlight.
TEST_F(LightTest, EyeAndHandLightsByTheLeftItem) {
    struct Case {
        short item;
        unsigned char on;
        float handAttenuation;
        bool light2;
        D3DLIGHTTYPE type2;
    } cases[] = {
        {ITEM_NONE, 0, 0.7f, false, D3DLIGHT_POINT},
        {ITEM_LIGHTER, 0, 0.7f, false, D3DLIGHT_POINT},
        {ITEM_LIGHTER, 1, 0.5f, true, D3DLIGHT_POINT},
        {ITEM_LIGHTER_FLAME, 1, 0.7f, true, D3DLIGHT_POINT},
        {ITEM_FLASHLIGHT, 0, 0.7f, false, D3DLIGHT_POINT},
        {ITEM_FLASHLIGHT, 1, 0.7f, true, D3DLIGHT_SPOT},
    };
    for (const Case& c : cases) {
        g_LeftItem = c.item;
        g_LeftItemOn = c.on;
        g_FlashlightRange = 400;
        // Switching light 2 off beforehand means any case expecting it on can only pass if
        // LightSet itself enables it.
        g_pd3dDevice->LightEnable(2, FALSE);  // as the last frame's hands left it
        LightSet(eye_, view_);
        SCOPED_TRACE(testing::Message() << c.item << " on " << (int)c.on);
        D3DLIGHT9 l0 = Light(0);
        EXPECT_EQ(l0.Type, D3DLIGHT_POINT);
        EXPECT_EQ(l0.Range, 600);
        EXPECT_EQ(l0.Attenuation0, 1);
        EXPECT_EQ(D3DXVECTOR3(l0.Position), eye_);
        EXPECT_TRUE(On(0));
        D3DLIGHT9 l1 = Light(1);
        EXPECT_EQ(l1.Range, 100);
        EXPECT_EQ(l1.Attenuation0, 0);
        EXPECT_FLOAT_EQ(l1.Attenuation1, c.handAttenuation);
        EXPECT_FALSE(On(1));
        EXPECT_EQ(On(2), c.light2);
        // Light 2's settings are checked only when it is enabled.
        if (!c.light2) continue;
        D3DLIGHT9 l2 = Light(2);
        EXPECT_EQ(l2.Type, c.type2);
        if (c.type2 == D3DLIGHT_POINT) {
            EXPECT_EQ(l2.Range, 200);
            EXPECT_EQ(l2.Attenuation0, 1);
            EXPECT_FLOAT_EQ(l2.Diffuse.g, 0.9f);
        } else {
            EXPECT_EQ(l2.Range, 400);
            EXPECT_EQ(l2.Attenuation0, 0.5f);
            EXPECT_EQ(l2.Falloff, 10);
            EXPECT_EQ(D3DXVECTOR3(l2.Direction), view_);
            EXPECT_FLOAT_EQ(l2.Diffuse.b, 0.9f);
        }
    }
}

// The spot's inner cone follows the flashlight range, which WeaponUpdate must compute before
// LightSet reads it. A wall at 40 gives 21 degrees, one at 200 gives 25, and no wall gives 30,
// while the outer cone stays at 60.
TEST_F(LightTest, FlashlightCoreNarrowsWithAWallAhead) {
    struct Case {
        float wallZ;  // 0: no wall
        float theta;
    } cases[] = {{40, 21}, {0, 30}, {200, 25}};
    for (const Case& c : cases) {
        WeaponStateReset();
        g_LeftItem = ITEM_FLASHLIGHT;
        g_LeftItemOn = 1;
        OBJECT_DATA wall = Box(D3DXVECTOR3(0, 16, c.wallZ + 5), D3DXVECTOR3(100, 100, 10));
        IDirectSoundBuffer8* sounds[20] = {};
        IDirectSound3DBuffer8* sounds3D[3] = {};
        // With a count of 0 the wall box is never tested, so the range stays at its open maximum.
        WeaponUpdate(sounds, sounds3D, &wall, c.wallZ ? 1 : 0);
        LightSet(D3DXVECTOR3(0, 16, 0), view_);
        D3DLIGHT9 l = Light(2);
        EXPECT_NEAR(Deg(l.Theta), c.theta, 1e-3) << c.wallZ;
        EXPECT_NEAR(Deg(l.Phi), 60, 1e-3);
    }
}

// Lure slot i drives light i + 3, so slots 1 and 3 light 4 and 6. The candle light sits 5 above a
// new candle's foot and 1 above a burnt-down one.
TEST_F(LightTest, OneLightPerBurningCandle) {
    g_Lure[1].active = 1;
    g_Lure[1].position = D3DXVECTOR3(10, 20, 30);
    g_Lure[3].active = 1;
    g_Lure[3].position = D3DXVECTOR3(-5, 0, 0);
    g_Lure[3].height = 0;
    g_LureNum = 2;
    // Lights 3 to 6 are all enabled beforehand, so lights 3 and 5 reading off proves LightSet
    // disables the slots whose lures are inactive.
    for (int i = 3; i <= 6; ++i) g_pd3dDevice->LightEnable(i, TRUE);
    LightSet(eye_, view_);
    EXPECT_FALSE(On(3));
    EXPECT_TRUE(On(4));
    EXPECT_FALSE(On(5));
    EXPECT_TRUE(On(6));
    D3DLIGHT9 l = Light(4);
    EXPECT_EQ(D3DXVECTOR3(l.Position), D3DXVECTOR3(10, 25, 30));  // 5 above a new candle's foot
    EXPECT_EQ(l.Range, 200);
    EXPECT_EQ(l.Attenuation1, 0.25f);
    EXPECT_EQ(D3DXVECTOR3(Light(6).Position), D3DXVECTOR3(-5, 1, 0));  // burnt down: 1 above
}

TEST_F(LightTest, FogFrom320To400) {
    LightSet(eye_, view_);
    DWORD start = 0, end = 0, on = 0;
    g_pd3dDevice->GetRenderState(D3DRS_FOGSTART, &start);
    g_pd3dDevice->GetRenderState(D3DRS_FOGEND, &end);
    g_pd3dDevice->GetRenderState(D3DRS_FOGENABLE, &on);
    float s, e;
    // Fog start and end are floats stored bit for bit in DWORD render states, so they are copied
    // back rather than converted.
    memcpy(&s, &start, 4);
    memcpy(&e, &end, 4);
    EXPECT_EQ(s, 320);
    EXPECT_EQ(e, 400);
    EXPECT_TRUE(on);
}

}  // namespace
