// Spheres, oriented boxes, segments and the point-in-box test.
#include <gtest/gtest.h>

#include "collision.h"
#include "mathutil.h"

namespace {

// Builds an OBB from a centre, a yaw in degrees about y (pitch and roll are 0) and half extents.
OBB Box(D3DXVECTOR3 c, float yawDeg, D3DXVECTOR3 half) {
    D3DXMATRIX rot;
    D3DXMatrixRotationYawPitchRoll(&rot, (float)(yawDeg * DEG_TO_RAD), 0, 0);
    return ObbMake(c, rot, half);
}

}  // namespace

TEST(Collision, SphereSphereTouchingDoesNotCount) {
    struct Case {
        float distance;
        bool hit;
    };
    // The centres are 2 apart, which equals the sum of the radii, so the two spheres touch. The
    // test shows that touching is not a hit: the distance must be strictly less than 2, as it is
    // at 1.999.
    for (Case c : {Case{2.0f, false}, Case{1.999f, true}, Case{0.0f, true}, Case{3.0f, false}}) {
        EXPECT_EQ(HitSphereSphere(SphereMake(0, 0, 0, 1), SphereMake(c.distance, 0, 0, 1)), c.hit) << c.distance;
    }
}

TEST(Collision, SphereObbTouchingCounts) {
    OBB box = Box(D3DXVECTOR3(0, 0, 0), 0, D3DXVECTOR3(1, 1, 1));
    struct Case {
        D3DXVECTOR3 centre;
        bool hit;
    };
    const Case cases[] = {{{2, 0, 0}, true},        // exactly 1 from the face
                          {{2.001f, 0, 0}, false},
                          {{0, 0, 0}, true},        // inside
                          {{1.7f, 1.7f, 0}, true},  // 0.7 * sqrt(2) < 1 from the edge
                          {{1.8f, 1.8f, 0}, false}};
    for (const Case& c : cases) {
        SPHERE s = SphereMake(c.centre.x, c.centre.y, c.centre.z, 1);
        EXPECT_EQ(HitSphereObb(&s, &box), c.hit) << c.centre.x << "," << c.centre.y;
    }
}

TEST(Collision, ObbObbFifteenAxes) {
    struct Case {
        const char* what;
        OBB a, b;
        bool hit;
    };
    const D3DXVECTOR3 unit(1, 1, 1);
    const Case cases[] = {
        {"identical", Box({0, 0, 0}, 0, unit), Box({0, 0, 0}, 0, unit), true},
        {"faces touching", Box({0, 0, 0}, 0, unit), Box({2, 0, 0}, 0, unit), true},
        {"just apart", Box({0, 0, 0}, 0, unit), Box({2.0001f, 0, 0}, 0, unit), false},
        {"apart along z", Box({0, 0, 0}, 0, unit), Box({0, 0, 2.5f}, 0, unit), false},
        {"turned 45, corner reaches", Box({0, 0, 0}, 0, unit), Box({2.3f, 0, 0}, 45, unit), true},
        {"turned 45, corner short", Box({0, 0, 0}, 0, unit), Box({2.5f, 0, 0}, 45, unit), false},
        {"both turned, along their own axis", Box({0, 0, 0}, 45, unit), Box({1.4f, 0, 1.4f}, 45, unit), true},
        {"both turned, apart", Box({0, 0, 0}, 45, unit), Box({1.5f, 0, 1.5f}, 45, unit), false},
        {"long thin box beside", Box({0, 0, 0}, 0, unit), Box({0, 0, 3}, 0, D3DXVECTOR3(5, 1, 1)), false},
        {"long thin box reaching", Box({0, 0, 0}, 0, unit), Box({0, 0, 5.5f}, 90, D3DXVECTOR3(5, 1, 1)), true},
    };
    // Each case is tested in both argument orders to check that the separating-axis test is
    // symmetric.
    for (const Case& c : cases) {
        EXPECT_EQ(HitObbObb(&c.a, &c.b), c.hit) << c.what;
        EXPECT_EQ(HitObbObb(&c.b, &c.a), c.hit) << c.what << " (swapped)";
    }
}

// The OBB axes are the rows of the rotation matrix, with a row vector convention. A 90 degree yaw
// therefore sends local X to -Z.
TEST(Collision, ObbMakeTakesTheRotationRows) {
    D3DXMATRIX rot;
    D3DXMatrixRotationY(&rot, (float)(90 * DEG_TO_RAD));
    OBB b = ObbMake(D3DXVECTOR3(1, 2, 3), rot, D3DXVECTOR3(4, 5, 6));
    EXPECT_NEAR(b.axis[0].z, -1.0f, 1e-6f);  // local X turned to -Z
    EXPECT_NEAR(b.axis[2].x, 1.0f, 1e-6f);   // local Z turned to +X
    EXPECT_FLOAT_EQ(b.halfLength[1], 5.0f);
    EXPECT_FLOAT_EQ(b.center.y, 2.0f);
}

// Each local coordinate is clamped to its half extent. For example, (-5, 9, -9) clamps to (-1, 2,
// -3), and a point inside the box is returned unchanged.
TEST(Collision, ClosestPoint) {
    OBB box = Box(D3DXVECTOR3(0, 0, 0), 0, D3DXVECTOR3(1, 2, 3));
    struct Case {
        D3DXVECTOR3 point, expected;
    };
    const Case cases[] = {{{0.5f, -1, 2}, {0.5f, -1, 2}},  // inside: itself
                          {{5, 0, 0}, {1, 0, 0}},
                          {{-5, 9, -9}, {-1, 2, -3}}};
    for (const Case& c : cases) {
        D3DXVECTOR3 q;
        ObbClosestPoint(&c.point, &box, &q);
        EXPECT_EQ(q, c.expected);
    }
}

TEST(Collision, SegmentObb) {
    OBB box = Box(D3DXVECTOR3(0, 0, 0), 0, D3DXVECTOR3(1, 1, 1));
    struct Case {
        D3DXVECTOR3 p0, p1;
        bool hit;
    };
    const Case cases[] = {{{-5, 0, 0}, {5, 0, 0}, true},   // through
                          {{-5, 0, 0}, {-2, 0, 0}, false}, // stops short
                          {{-5, 3, 0}, {5, 3, 0}, false},  // passes above
                          {{-3, -3, 0}, {3, 3, 0}, true},  // diagonal through the centre
                          {{-3, 0, 2}, {0, 3, 2}, false}}; // diagonal beside it
    for (const Case& c : cases) {
        SEGMENT s = {c.p0, c.p1};
        EXPECT_EQ(HitSegmentObb(&s, &box), c.hit) << c.p0.x << "," << c.p0.y << " to " << c.p1.x << "," << c.p1.y;
    }
    SEGMENT made = SegmentMake(1, 2, 3, 0, 90, 0);
    EXPECT_EQ(made.p0, D3DXVECTOR3(1, 2, 3));
    EXPECT_NEAR(made.p1.x, 1.0f, 1e-6f);  // a unit direction, turned by the yaw
}

// The point is strictly inside only when it is off the faces. halfWidth bounds x and z and
// halfHeight bounds y, and a zero half extent switches off that axis check. When both half extents
// are zero, nothing is inside.
TEST(Collision, PointBoxIsStrictAndDropsZeroExtents) {
    struct Case {
        float px, py, pz, halfWidth, halfHeight;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, 0, 5, 5, true},     {5, 0, 0, 5, 5, false},   // on a face is outside
        {4.9f, 4.9f, -4.9f, 5, 5, true},
        {0, 1000, 0, 5, 0, true},  // half height 0: y ignored
        {6, 0, 0, 5, 0, false},    {1000, 2, 1000, 0, 5, true},  // half width 0: only y
        {0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitPointBox(c.px, c.py, c.pz, 0, 0, 0, c.halfWidth, c.halfHeight), c.inside)
            << c.px << "," << c.py << "," << c.pz << " half " << c.halfWidth << "/" << c.halfHeight;
}
