// Per-vertex lighting against Direct3D 9's formulas. Each quad is centred on
// the light's axis, so its four corners are lit alike and every pixel of it
// carries the value computed at a corner.
#include <d3dx9.h>

#include <cmath>

#include "device_fixture.h"

namespace {

class LightingTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        D3DXMATRIX identity, ortho;
        D3DXMatrixIdentity(&identity);
        D3DXMatrixOrthoOffCenterLH(&ortho, -320, 320, -240, 240, 0, 1000);
        dev_->SetTransform(D3DTS_WORLD, &identity);
        dev_->SetTransform(D3DTS_VIEW, &identity);
        dev_->SetTransform(D3DTS_PROJECTION, &ortho);
        dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DMATERIAL9 m;
        ZeroMemory(&m, sizeof m);
        m.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
        dev_->SetMaterial(&m);
        dev_->SetFVF(kLitFvf);
    }

    // A quad facing the viewer with corners (+-half, +-half, z).
    int DrawQuadCentre(float half, float z) {
        const LitVertex quad[4] = {{-half, half, z, 0, 0, -1}, {half, half, z, 0, 0, -1},
                                   {half, -half, z, 0, 0, -1}, {-half, -half, z, 0, 0, -1}};
        dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(LitVertex)), D3D_OK);
        ReadBack();
        return Green(Pixel(320, 240));
    }
};

D3DLIGHT9 PointLight(float range, float a0, float a1, float a2) {
    D3DLIGHT9 l;
    ZeroMemory(&l, sizeof l);
    l.Type = D3DLIGHT_POINT;
    l.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    l.Position = D3DVECTOR{0, 0, 0};
    l.Range = range;
    l.Attenuation0 = a0;
    l.Attenuation1 = a1;
    l.Attenuation2 = a2;
    return l;
}

}  // namespace

TEST_F(LightingTest, PointLightAttenuatesAndStopsAtItsRange) {
    // Corners at (+-40, +-40, 30): distance sqrt(4100), N.L = 30 / distance.
    const float d = sqrtf(4100.0f);
    struct Case {
        float range, a0, a1, a2;
    };
    const Case cases[] = {
        {600, 1, 0, 0},           // constant: full strength within range
        {600, 0.5f, 0.01f, 1e-4f}, // all three terms
        {600, 0, 0.05f, 0},       // linear only
        {70, 1, 0, 0},            // range just beyond the corners
        {60, 1, 0, 0},            // corners beyond the range: no light at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " atten " << c.a0 << "," << c.a1 << "," << c.a2);
        D3DLIGHT9 light = PointLight(c.range, c.a0, c.a1, c.a2);
        ASSERT_EQ(dev_->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(dev_->LightEnable(0, TRUE), D3D_OK);
        float expected = 0.0f;
        if (d <= c.range) expected = std::min(1.0f, 1.0f / (c.a0 + c.a1 * d + c.a2 * d * d) * (30.0f / d));
        EXPECT_NEAR(DrawQuadCentre(40, 30), expected * 255.0f, 1.5f);
    }
}

TEST_F(LightingTest, SpotLightConeFromThetaPhiAndFalloff) {
    D3DLIGHT9 l = PointLight(1000, 1, 0, 0);
    l.Type = D3DLIGHT_SPOT;
    l.Direction = D3DVECTOR{0, 0, 1};
    l.Theta = 40.0f * D3DX_PI / 180.0f;
    l.Phi = 80.0f * D3DX_PI / 180.0f;
    const float cosHalfTheta = cosf(20.0f * D3DX_PI / 180.0f), cosHalfPhi = cosf(40.0f * D3DX_PI / 180.0f);
    struct Case {
        float angleDeg, falloff;
    };
    // Corner angles from the axis: inside the inner cone, between the cones
    // (linear and squared falloff), just outside the outer cone.
    const Case cases[] = {{10, 1}, {30, 1}, {30, 2}, {39, 1}, {41, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angleDeg << " falloff " << c.falloff);
        l.Falloff = c.falloff;
        ASSERT_EQ(dev_->SetLight(0, &l), D3D_OK);
        ASSERT_EQ(dev_->LightEnable(0, TRUE), D3D_OK);
        float z = 100.0f;
        float half = z * tanf(c.angleDeg * D3DX_PI / 180.0f) / sqrtf(2.0f);
        float rho = cosf(c.angleDeg * D3DX_PI / 180.0f);
        float spot = rho > cosHalfTheta ? 1.0f
                     : rho <= cosHalfPhi ? 0.0f
                                         : powf((rho - cosHalfPhi) / (cosHalfTheta - cosHalfPhi), c.falloff);
        EXPECT_NEAR(DrawQuadCentre(half, z), spot * rho * 255.0f, 1.5f);
    }
}

TEST_F(LightingTest, AmbientEmissiveAndTheDefaultLight) {
    D3DMATERIAL9 m;
    ZeroMemory(&m, sizeof m);
    m.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    m.Ambient = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1};
    m.Emissive = D3DCOLORVALUE{0, 0.25f, 0, 1};
    dev_->SetMaterial(&m);
    // No light: material ambient x global ambient, plus emissive.
    dev_->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(0, 100, 0));
    EXPECT_NEAR(DrawQuadCentre(40, 30), 0.5f * 100 + 0.25f * 255, 1.5f);
    // A light enabled without SetLight is Direct3D's default: white,
    // directional along +Z, so a quad facing -Z gets full diffuse.
    dev_->SetRenderState(D3DRS_AMBIENT, 0);
    m.Emissive = D3DCOLORVALUE{0, 0, 0, 0};
    dev_->SetMaterial(&m);
    ASSERT_EQ(dev_->LightEnable(3, TRUE), D3D_OK);
    EXPECT_NEAR(DrawQuadCentre(40, 30), 255, 1.0f);
    D3DLIGHT9 got;
    ASSERT_EQ(dev_->GetLight(3, &got), D3D_OK);
    EXPECT_EQ(got.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(got.Direction.z, 1.0f);
    // Lighting off: the vertex has no colour, so it draws opaque white.
    ASSERT_EQ(dev_->LightEnable(3, FALSE), D3D_OK);
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    EXPECT_EQ(DrawQuadCentre(40, 30), 255);
}

TEST_F(LightingTest, ScaledWorldIsNotRenormalised) {
    // A directional light straight on: N.L = |N|. World scale 2 makes the
    // transformed normal half as long (inverse transpose), so half as bright;
    // NORMALIZENORMALS restores it.
    ASSERT_EQ(dev_->LightEnable(0, TRUE), D3D_OK);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2, 2, 2);
    dev_->SetTransform(D3DTS_WORLD, &scale);
    EXPECT_NEAR(DrawQuadCentre(20, 15), 127.5f, 1.5f);
    dev_->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    EXPECT_NEAR(DrawQuadCentre(20, 15), 255.0f, 1.0f);
}

TEST_F(LightingTest, SpecularOnlyWhenEnabledFromTheHalfwayVector) {
    D3DMATERIAL9 m;
    ZeroMemory(&m, sizeof m);
    m.Specular = D3DCOLORVALUE{1, 1, 1, 1};
    m.Power = 10;
    dev_->SetMaterial(&m);
    D3DLIGHT9 l;
    ZeroMemory(&l, sizeof l);
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Specular = D3DCOLORVALUE{1, 1, 1, 1};
    l.Direction = D3DVECTOR{0, 0, 1};
    dev_->SetLight(0, &l);
    dev_->LightEnable(0, TRUE);
    EXPECT_EQ(DrawQuadCentre(40, 100), 0);  // off by default
    dev_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // Corners at (+-40, +-40, 100): H = norm(norm(-V) + (0, 0, -1)), N = (0, 0, -1).
    float len = sqrtf(40 * 40 * 2 + 100 * 100.0f);
    float hx = 40 / len, hz = 100 / len + 1;
    float nh = hz / sqrtf(2 * hx * hx + hz * hz);
    EXPECT_NEAR(DrawQuadCentre(40, 100), powf(nh, 10) * 255, 1.5f);
    // A distant viewer: H along the normal, full highlight.
    dev_->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    EXPECT_NEAR(DrawQuadCentre(40, 100), 255, 1.0f);
}

TEST_F(LightingTest, SingularWorldStillLit) {
    // A thing flattened to nothing along z (as a just-hatched one may be)
    // keeps normals along z: the straight-on light still reaches it fully.
    ASSERT_EQ(dev_->LightEnable(0, TRUE), D3D_OK);
    struct Case {
        float sx, sy;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.sx << "," << c.sy);
        D3DXMATRIX flat, move, world;
        D3DXMatrixScaling(&flat, c.sx, c.sy, 0);
        D3DXMatrixTranslation(&move, 0, 0, 30);
        world = flat * move;
        dev_->SetTransform(D3DTS_WORLD, &world);
        EXPECT_NEAR(DrawQuadCentre(20, 15), 255.0f, 1.0f);
    }
}
