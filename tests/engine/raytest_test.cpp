// Rays against object boxes: face order, ranges and the tie rules.
#include <gtest/gtest.h>

#include "raytest.h"

namespace {

OBJECT_DATA Cube(float size, D3DXVECTOR3 pos = D3DXVECTOR3(0, 0, 0), float yaw = 0) {
    OBJECT_DATA o = {};
    o.size = D3DXVECTOR3(size, size, size);
    o.scale = D3DXVECTOR3(1, 1, 1);
    o.yaw = yaw;
    o.pos = pos;
    return o;
}

}  // namespace

TEST(RayTest, NearestFaceTable) {
    OBJECT_DATA box[1] = {Cube(10)};
    struct Case {
        const char* what;
        D3DXVECTOR3 pos, dir;
        float maxDist;
        short mode;
        float distance;
        short face;
    };
    const Case cases[] = {
        {"straight down onto the top", {0, 20, 0}, {0, -1, 0}, 100, RAY_MODE_PLAIN, 15, FACE_TOP},
        {"crossing: the entry face", {-20, 1, 2}, {1, 0, 0}, 100, RAY_MODE_PLAIN, 15, FACE_NEG_X},
        {"from inside: one face", {0, 0, 0}, {0, 0, 1}, 100, RAY_MODE_PLAIN, 5, FACE_POS_Z},
        {"direction length scales the distance", {0, 20, 0}, {0, -2, 0}, 100, RAY_MODE_PLAIN, 7.5f, FACE_TOP},
        {"a hit at exactly maxDist is out of range", {0, 20, 0}, {0, -1, 0}, 15, RAY_MODE_PLAIN, -1, -1},
        {"only the entry face in range", {0, 20, 0}, {0, -1, 0}, 15.5f, RAY_MODE_PLAIN, 15, FACE_TOP},
        {"miss", {20, 20, 0}, {0, -1, 0}, 100, RAY_MODE_PLAIN, -1, -1},
        // Through the shared edge of the top and +X faces at the same distance
        // (the far edge, bottom and -X at 25, out of range).
        {"edge tie, plain", {20, 20, 0}, {-1, -1, 0}, 20, RAY_MODE_PLAIN, -1, -1},
        {"edge tie, top first", {20, 20, 0}, {-1, -1, 0}, 20, RAY_MODE_TOP_FIRST, 15, FACE_TOP},
        {"edge tie, particle mode", {20, 20, 0}, {-1, -1, 0}, 20, RAY_MODE_PARTICLE, -1, -1},
        // Four faces in range: no hit, whatever the mode.
        {"both edges in range", {20, 20, 0}, {-1, -1, 0}, 100, RAY_MODE_TOP_FIRST, -1, -1},
        // +X and +Z faces tie: top first does not apply to them.
        {"side edge tie, top first", {20, 0, 20}, {-1, 0, -1}, 20, RAY_MODE_TOP_FIRST, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RAY_HIT hit = RayObjectNearest(c.pos, c.dir, c.maxDist, box, 0, c.mode);
        EXPECT_FLOAT_EQ(hit.distance, c.distance);
        EXPECT_EQ(hit.face, c.face);
        if (c.mode == RAY_MODE_PLAIN) {
            EXPECT_FLOAT_EQ(RayObjectDistance(c.pos, c.dir, c.maxDist, box, 0), c.distance);
            EXPECT_EQ(RayObjectFace(c.pos, c.dir, c.maxDist, box, 0), c.face);
        }
    }
}

TEST(RayTest, HitRayObjectDecidesByTheFirstTriangleInFaceOrder) {
    OBJECT_DATA box = Cube(10);
    // From below, straight up: the top face (tried first) is hit at 25,
    // beyond maxDist 20, though the bottom face lies at 15.
    EXPECT_FALSE(HitRayObject(D3DXVECTOR3(0, -20, 0), D3DXVECTOR3(0, 1, 0), 20, box));
    EXPECT_TRUE(HitRayObject(D3DXVECTOR3(0, -20, 0), D3DXVECTOR3(0, 1, 0), 26, box));
    EXPECT_TRUE(HitRayObject(D3DXVECTOR3(0, 20, 0), D3DXVECTOR3(0, -1, 0), 16, box));
    EXPECT_FALSE(HitRayObject(D3DXVECTOR3(20, 20, 0), D3DXVECTOR3(0, -1, 0), 100, box));
    EXPECT_EQ(RayObjectNearest(D3DXVECTOR3(0, -20, 0), D3DXVECTOR3(0, 1, 0), 20, &box, 0, RAY_MODE_PLAIN).face,
              FACE_BOTTOM);
}

TEST(RayTest, BoxFollowsScaleRotationAndPosition) {
    OBJECT_DATA box[1] = {Cube(10, D3DXVECTOR3(100, 0, 0), 90)};
    box[0].size = D3DXVECTOR3(20, 10, 4);  // after a 90-degree yaw x spans 4, z spans 20
    box[0].scale = D3DXVECTOR3(1, 1, 0.5f);
    RAY_HIT hit = RayObjectNearest(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), 200, box, 0, RAY_MODE_PLAIN);
    EXPECT_NEAR(hit.distance, 99.0f, 1e-4f);  // half of 4 x 0.5 = 1
    EXPECT_EQ(hit.face, FACE_NEG_Z);          // local -Z turned to world -X
}

TEST(RayTest, PushVector) {
    OBJECT_DATA box[1] = {Cube(10)};
    struct Case {
        D3DXVECTOR3 pos, dir;
        float dist;
        short face;
        D3DXVECTOR3 expected;
    };
    const Case cases[] = {
        // Oblique: (0.6, -0.8, 0) from (-10, 20, 0) meets the top (y 5) at
        // h = 15 / 0.8 = 18.75, at x = 1.25; c = 0.8, reach = 20 / 0.8 = 25,
        // push = (25 - 18.75) x 0.8 = 5 along the top's normal.
        {{-10, 20, 0}, {0.6f, -0.8f, 0}, 20, FACE_TOP, {0, 5, 0}},
        // The same ray with a body of 15: reach 18.75 is exactly h, no push.
        {{-10, 20, 0}, {0.6f, -0.8f, 0}, 15, FACE_TOP, {0, 0, 0}},
        {{0, 20, 0}, {0, -1, 0}, 17, FACE_TOP, {0, 2, 0}},
        {{0, 20, 0}, {0, -1, 0}, 14, FACE_TOP, {0, 0, 0}},   // does not reach the face
        {{0, 20, 0}, {0, -1, 0}, 17, FACE_POS_X, {0, 0, 0}}, // ray misses that face
        {{0, 20, 0}, {0, -1, 0}, 17, -1, {0, 0, 0}},
        {{0, 20, 0}, {0, -1, 0}, 17, 6, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 push = ObjectPushVector(c.pos, c.dir, c.dist, box, 0, c.face);
        EXPECT_NEAR(push.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(push.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(push.z, c.expected.z, 1e-5f);
    }
}

// A yaw of 90 degrees turns the local +X face to world -Z: the push comes
// out along (0, 0, -1). The oblique ray (0.6, 0, 0.8) from (-10, 0, -20)
// meets z = -5 at h = 18.75 (x = 1.25); c = 0.8, reach = 25, push 5.
TEST(RayTest, PushVectorOfARotatedBoxFollowsItsTurnedNormal) {
    OBJECT_DATA box[1] = {Cube(10, D3DXVECTOR3(0, 0, 0), 90)};
    D3DXVECTOR3 oblique = ObjectPushVector(D3DXVECTOR3(-10, 0, -20), D3DXVECTOR3(0.6f, 0, 0.8f), 20, box, 0, FACE_POS_X);
    EXPECT_NEAR(oblique.x, 0.0f, 1e-4f);
    EXPECT_NEAR(oblique.y, 0.0f, 1e-4f);
    EXPECT_NEAR(oblique.z, -5.0f, 1e-4f);
    // Along the turned normal reversed: depth 17 - 15 = 2.
    D3DXVECTOR3 straight = ObjectPushVector(D3DXVECTOR3(0, 0, -20), D3DXVECTOR3(0, 0, 1), 17, box, 0, FACE_POS_X);
    EXPECT_NEAR(straight.x, 0.0f, 1e-4f);
    EXPECT_NEAR(straight.z, -2.0f, 1e-4f);
    // Moved to (30, 0, 0): the same ray shifted with it gives the same push.
    box[0].pos = D3DXVECTOR3(30, 0, 0);
    D3DXVECTOR3 moved = ObjectPushVector(D3DXVECTOR3(20, 0, -20), D3DXVECTOR3(0.6f, 0, 0.8f), 20, box, 0, FACE_POS_X);
    EXPECT_NEAR(moved.z, -5.0f, 1e-4f);
}

TEST(RayTest, CeilingAndFloorRings) {
    // The fields the player record gives these two.
    struct Player {
        D3DXVECTOR3 position;
        float eyeHeight;
        float width;
    };
    OBJECT_DATA slab[1] = {Cube(10, D3DXVECTOR3(0, 30, 0))};  // bottom face at y 25, top at 35
    const D3DXVECTOR3 up(0, 1, 0), down(0, -1, 0);
    struct Case {
        const char* what;
        D3DXVECTOR3 feet;
        bool ceiling;
        D3DXVECTOR3 dir;
        float maxDist, expected;
    };
    const Case cases[] = {
        // Ceiling rays start at eyeHeight / 2 = 9 above the feet: 25 - 9 = 16 up.
        {"ceiling overhead", {0, 0, 0}, true, up, 100, 16},
        {"ceiling out of range", {0, 0, 0}, true, up, 16, -1},
        // Feet beside the slab: the rays of the ring towards -X (radius 2) reach under it.
        {"only a ring ray under the edge", {6, 0, 0}, true, up, 100, 16},
        {"beside and beyond the ring", {7.5f, 0, 0}, true, up, 100, -1},
        // Floor rays start at eyeHeight / 6 = 3 above the feet: 38 - 35 = 3 down.
        {"floor below", {0, 35, 0}, false, down, 100, 3},
        {"the floor test sees only the top face", {0, 0, 0}, false, up, 100, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player p = {c.feet, 18, 6};
        float got = c.ceiling ? CeilingDistance(p, c.dir, c.maxDist, slab, 0) : FloorDistance(p, c.dir, c.maxDist, slab, 0);
        EXPECT_NEAR(got, c.expected, 1e-4f);
    }
}
