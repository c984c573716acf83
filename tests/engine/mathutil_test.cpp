// Angle constants, RandomInt, TargetAngle and PointDistance.
#include <windows.h>
#include <gtest/gtest.h>

#include <cmath>

#include "mathutil.h"

TEST(MathUtil, ConstantsAreTheSinglePrecisionValues) {
    EXPECT_EQ(DEG_TO_RAD, (double)(float)(3.14159265358979323846 / 180.0));
    EXPECT_EQ(RAD_TO_DEG, 57.2957763671875);
    EXPECT_EQ((double)(float)RAD_TO_DEG, RAD_TO_DEG);
    // A stored angle converts with a float-rounded product.
    EXPECT_EQ((float)(90.0f * DEG_TO_RAD), 1.5707963705062866f);
}

TEST(MathUtil, RandomIntStaysInRange) {
    srand(12345);
    int seen[5] = {};
    for (int k = 0; k < 20000; ++k) {
        int r = RandomInt(5);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 5);
        ++seen[r];
        ASSERT_EQ(RandomInt(1), 0);
    }
    for (int s : seen) EXPECT_GT(s, 3000);  // scaled, not taken modulo a few values
}

// Seeded with 1, rand gives 41, 18467, 6334, 26500, 19169; RandomInt
// scales each by n / 32768 and drops the fraction (rand() % n would give
// 1, 7, 4, 0, 9 for n = 10).
TEST(MathUtil, RandomIntScalesTheRandSequence) {
    struct Case {
        int n;
        int values[5];
    } cases[] = {
        {10, {0, 5, 1, 8, 5}},
        {100, {0, 56, 19, 80, 58}},
        {3, {0, 1, 0, 2, 1}},
        {65536, {82, 36934, 12668, 53000, 38338}},
    };
    for (const Case& c : cases) {
        srand(1);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(RandomInt(c.n), c.values[k]) << "n " << c.n << " value " << k;
    }
}

TEST(MathUtil, TargetAngleTable) {
    struct Case {
        D3DXVECTOR3 pos;
        float yaw;
        D3DXVECTOR3 target;
        float expected;
    };
    // Headings: 0 is +Z, positive towards +X.
    float h170 = -170.0f * 3.14159265f / 180.0f;
    const Case cases[] = {
        {{0, 0, 0}, 0, {1, 0, 1}, 45},
        {{0, 0, 0}, 0, {-1, 5, 0}, -90},          // height ignored
        {{0, 0, 0}, 170, {sinf(h170), 0, cosf(h170)}, 20},  // wraps once past -180
        {{0, 0, 0}, -170, {sinf(-h170), 0, cosf(-h170)}, -20},
        {{10, 3, 10}, 90, {10, 3, 20}, -90},
        {{0, 0, 0}, 0, {0, 0, -5}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " target " << c.target.x << "," << c.target.z);
        EXPECT_NEAR(TargetAngle(c.pos, c.yaw, c.target), c.expected, 1e-3f);
    }
}

TEST(MathUtil, TargetStraightAboveGivesADefinedAngle) {
    for (float yaw : {0.0f, 45.0f, -120.0f}) {
        float a = TargetAngle(D3DXVECTOR3(1, 2, 3), yaw, D3DXVECTOR3(1, 50, 3));
        EXPECT_FALSE(std::isnan(a));
        EXPECT_GE(a, -180.0f);
        EXPECT_LE(a, 180.0f);
    }
}

TEST(MathUtil, PointDistance) {
    EXPECT_FLOAT_EQ(PointDistance(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(3, 4, 0)), 5.0f);
    EXPECT_FLOAT_EQ(PointDistance(D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(1, 1, 1)), 0.0f);
}
