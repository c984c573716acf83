// D3DX vectors, matrices and the ray-triangle test, in row-vector form.
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares each component separately, so a miss reports which axis was off; the default tolerance
// of 1e-5 suits values near unit size.
void ExpectNear(const D3DXVECTOR3& got, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(got.x, x, eps);
    EXPECT_NEAR(got.y, y, eps);
    EXPECT_NEAR(got.z, z, eps);
}

// D3DXVec3TransformCoord treats v as the row vector (x, y, z, 1) times m and then divides by the
// resulting w, so translation applies and projections come out already divided.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, D3DXVECTOR3 v) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

// A right angle in radians, so the expected turns below are exact axis swaps up to rounding.
const float kQuarter = D3DX_PI / 2;

}  // namespace

TEST(D3dxMath, RotationsTurnTheWayTheGameExpects) {
    D3DXMATRIX m;
    ExpectNear(Apply(*D3DXMatrixRotationY(&m, kQuarter), D3DXVECTOR3(0, 0, 1)), 1, 0, 0);   // +Z toward +X
    ExpectNear(Apply(*D3DXMatrixRotationX(&m, kQuarter), D3DXVECTOR3(0, 0, 1)), 0, -1, 0);  // +Z toward -Y
    ExpectNear(Apply(*D3DXMatrixRotationZ(&m, kQuarter), D3DXVECTOR3(1, 0, 0)), 0, 1, 0);   // +X toward +Y
    // Roll first, then pitch, then yaw.
    D3DXMATRIX ypr, rz, rx, ry;
    // Yaw turns about Y, pitch about X and roll about Z, so the single call must equal the product
    // Z * X * Y, because a row vector meets the leftmost matrix first.
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, 0.5f, 0.7f);
    D3DXMATRIX composed = *D3DXMatrixRotationZ(&rz, 0.7f) * *D3DXMatrixRotationX(&rx, 0.5f) * *D3DXMatrixRotationY(&ry, 0.3f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(ypr.m[i][j], composed.m[i][j], 1e-6f);
}

TEST(D3dxMath, ProductAppliesTheLeftMatrixFirst) {
    D3DXMATRIX s, t, m;
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixTranslation(&t, 10, 20, 30);
    // Scale then move: (1,1,1) becomes (2,3,4), then (12,23,34); moving first gives (11,21,31),
    // then scaled (22,63,124).
    ExpectNear(Apply(s * t, D3DXVECTOR3(1, 1, 1)), 12, 23, 34);
    ExpectNear(Apply(t * s, D3DXVECTOR3(1, 1, 1)), 22, 63, 124);
    D3DXMatrixMultiply(&m, &s, &t);
    EXPECT_TRUE(m == s * t);
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    EXPECT_TRUE(id * t == t);
}

TEST(D3dxMath, TransformCoordDividesByWNormalIgnoresTranslation) {
    D3DXMATRIX t, p;
    D3DXMatrixTranslation(&t, 5, 6, 7);
    D3DXVECTOR3 n, v(1, 2, 3);
    // TransformNormal uses w = 0, so the translation row drops out and the vector comes back
    // unchanged.
    D3DXVec3TransformNormal(&n, &v, &t);
    ExpectNear(n, 1, 2, 3);
    // A 60 degree vertical field of view, 4:3 aspect, near plane 1 and far plane 10000, the values
    // the expected depths below are derived from.
    D3DXMatrixPerspectiveFovLH(&p, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
    // Near plane maps to depth 0, far to 1, and x, y divide by the view depth.
    ExpectNear(Apply(p, D3DXVECTOR3(0, 0, 1)), 0, 0, 0);
    ExpectNear(Apply(p, D3DXVECTOR3(0, 0, 10000)), 0, 0, 1, 1e-4f);
    float yScale = 1.0f / tanf(1.0471976f / 2);
    // For (0,10,20) w is 20, so y becomes yScale * 10 / 20, and depth is (20 - 1) * 10000 / 9999 /
    // 20, about 0.95.
    ExpectNear(Apply(p, D3DXVECTOR3(0, 10, 20)), 0, yScale * 10 / 20, (20 - 1) * 10000.0f / 9999.0f / 20, 1e-4f);
}

TEST(D3dxMath, LookAtLeftHanded) {
    D3DXMATRIX view;
    D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The eye sits 10 units behind the origin looking at it, so the origin lies 10 ahead in view
    // space.
    ExpectNear(Apply(view, D3DXVECTOR3(0, 0, 0)), 0, 0, 10);
    ExpectNear(Apply(view, D3DXVECTOR3(1, 2, 0)), 1, 2, 10);  // +X stays right in a left-handed view
    D3DXVECTOR3 eye2(5, 0, 0), at2(0, 0, 0);
    D3DXMatrixLookAtLH(&view, &eye2, &at2, &up);
    // Forward is -X, and up crossed with forward gives +Z as right; (0,0,1) is 5 ahead along -X
    // from the eye.
    ExpectNear(Apply(view, D3DXVECTOR3(0, 0, 1)), 1, 0, 5);  // looking down -X, +Z is to the right
}

TEST(D3dxMath, VectorHelpers) {
    D3DXVECTOR3 a(1, 2, 3), b(4, 5, 6), c;
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 32);
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) gives (-3, 6, -3); the dot product above is 4 + 10 + 18 =
    // 32.
    ExpectNear(*D3DXVec3Cross(&c, &a, &b), -3, 6, -3);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&a), 14);
    EXPECT_FLOAT_EQ(D3DXVec3Length(&a), sqrtf(14));
    ExpectNear(a + b, 5, 7, 9);
    ExpectNear(b - a, 3, 3, 3);
    ExpectNear(a * 2, 2, 4, 6);
    ExpectNear(2 * a, 2, 4, 6);
    ExpectNear(b / 2, 2, 2.5f, 3);
    ExpectNear(-a, -1, -2, -3);
}

TEST(D3dxMath, NormalizeNeverLeavesTheUnitRange) {
    struct Case {
        D3DXVECTOR3 v;
        D3DXVECTOR3 expected;
    };
    // A zero vector must stay zero rather than become NaN, and lengths too small or too large to
    // square in float must still give a unit result.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -5, 0}, {0, -1, 0}},
        {{1e-30f, 0, 0}, {1, 0, 0}},   // squares underflow in single precision
        {{1e-20f, 1e-20f, 0}, {0.70710678f, 0.70710678f, 0}},
        {{3e38f, 0, 0}, {1, 0, 0}},    // squares overflow in single precision
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 n;
        D3DXVec3Normalize(&n, &c.v);
        ExpectNear(n, c.expected.x, c.expected.y, c.expected.z, 1e-6f);
        for (float f : {n.x, n.y, n.z}) {
            EXPECT_FALSE(std::isnan(f));
            EXPECT_LE(fabsf(f), 1.0f);
        }
    }
    // Many awkward directions: acos of any component stays defined.
    for (int k = 0; k < 10000; ++k) {
        // Components mix magnitudes from about 6 down to 1e-19, and x is 0 whenever k is a
        // multiple of 7.
        D3DXVECTOR3 v(sinf(k * 0.37f) * (k % 7), cosf(k * 0.11f) * 1e-3f, (float)(k % 3) * 1e-19f), n;
        D3DXVec3Normalize(&n, &v);
        ASSERT_LE(fabsf(n.z), 1.0f);
        ASSERT_FALSE(std::isnan(acosf(n.z)));
    }
}

TEST(D3dxMath, IntersectTriTable) {
    const D3DXVECTOR3 p0(0, 0, 0), p1(10, 0, 0), p2(0, 10, 0);  // in the plane z = 0
    struct Case {
        const char* what;
        D3DXVECTOR3 pos, dir;
        bool hit;
        float dist, u, v;
    };
    // u and v weigh p1 - p0 and p2 - p0, so the hit (2,3) gives u = 0.2 and v = 0.3; at (5.01,5) u
    // + v exceeds 1, so it misses.
    const Case cases[] = {
        {"front", {2, 3, -5}, {0, 0, 1}, true, 5, 0.2f, 0.3f},
        {"back side counts too", {2, 3, 5}, {0, 0, -1}, true, 5, 0.2f, 0.3f},
        {"distance in units of |dir|", {2, 3, -5}, {0, 0, 2}, true, 2.5f, 0.2f, 0.3f},
        {"starting in the plane: distance 0", {2, 3, 0}, {0, 0, 1}, true, 0, 0.2f, 0.3f},
        {"behind the origin", {2, 3, 5}, {0, 0, 1}, false, 0, 0, 0},
        {"vertex", {0, 0, -1}, {0, 0, 1}, true, 1, 0, 0},
        {"edge between p1 and p2", {5, 5, -1}, {0, 0, 1}, true, 1, 0.5f, 0.5f},
        {"edge on x", {4, 0, -1}, {0, 0, 1}, true, 1, 0.4f, 0},
        {"just outside the long edge", {5.01f, 5, -1}, {0, 0, 1}, false, 0, 0, 0},
        {"outside", {-1, 1, -1}, {0, 0, 1}, false, 0, 0, 0},
        {"parallel", {1, 1, -1}, {1, 0, 0}, false, 0, 0, 0},
        {"parallel in the plane", {1, 1, 0}, {0, 1, 0}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float u = -1, v = -1, d = -1;
        EXPECT_EQ(D3DXIntersectTri(&p0, &p1, &p2, &c.pos, &c.dir, &u, &v, &d) != FALSE, c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(d, c.dist, 1e-6f);
        EXPECT_NEAR(u, c.u, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
        // The winding does not matter.
        float d2 = -1;
        // With p1 and p2 swapped, u and v trade places; only the distance is compared again.
        EXPECT_TRUE(D3DXIntersectTri(&p0, &p2, &p1, &c.pos, &c.dir, &u, &v, &d2));
        EXPECT_EQ(d2, d);
    }
}

TEST(D3dxMath, InverseUndoesAndSingularFails) {
    D3DXMATRIX a, r, t, inv, id;
    D3DXMatrixRotationYawPitchRoll(&r, 0.4f, -0.2f, 1.1f);
    D3DXMatrixTranslation(&t, 3, -4, 5);
    // inv first holds the scaling matrix as scratch, then receives the inverse of scale * rotation
    // * translation.
    a = *D3DXMatrixScaling(&inv, 2, 3, 4) * r * t;
    ASSERT_NE(D3DXMatrixInverse(&inv, nullptr, &a), nullptr);
    D3DXMATRIX p = a * inv;
    D3DXMatrixIdentity(&id);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(p.m[i][j], id.m[i][j], 1e-5f);
    D3DXMATRIX zero;
    D3DXMatrixScaling(&zero, 1, 0, 1);
    float det = 1;
    // Scaling y by 0 makes the determinant 0, so the inverse is expected to fail with a null
    // result while still writing det.
    EXPECT_EQ(D3DXMatrixInverse(&inv, &det, &zero), nullptr);
    EXPECT_EQ(det, 0.0f);
}
