// The stage and enemy files: record counts, mesh indices, and the points the
// game fixes standing on (or next to) what they must.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "content_check_util.h"

namespace {

std::vector<StageObject> LoadStage(int stage)
{
    char path[64];
    std::snprintf(path, sizeof path, "/Data/Stage%02d.dat", stage);
    std::vector<StageObject> objs;
    for (const RawRecord& r : ReadRecords(RunDir() + path)) {
        StageObject o;
        o.size = V3(r.f[0], r.f[1], r.f[2]);
        o.scale = V3(r.f[3], r.f[4], r.f[5]);
        o.rotX = r.f[6];
        o.rotY = r.f[7];
        o.rotZ = r.f[8];
        o.pos = V3(r.f[9], r.f[10], r.f[11]);
        o.mesh = (int16_t)(r.i[12] & 0xffff);
        objs.push_back(o);
    }
    return objs;
}

struct Enemy {
    Vec3 pos;
    float scale, hp;
    int state, kind;
    Vec3 nest;
};

std::vector<Enemy> LoadEnemies(int stage)
{
    char path[64];
    std::snprintf(path, sizeof path, "/Data/Enemy%02d.dat", stage);
    std::vector<Enemy> out;
    for (const RawRecord& r : ReadRecords(RunDir() + path))
        out.push_back(Enemy{V3(r.f[0], r.f[1], r.f[2]), r.f[6], r.f[9], (int16_t)(r.i[7] & 0xffff),
                            (int16_t)(r.i[8] & 0xffff), V3(r.f[10], r.f[11], r.f[12])});
    return out;
}

// Height of the first surface met by a ray straight down from p, or -1e9.
float FloorBelow(const std::vector<StageObject>& objs, Vec3 p)
{
    float best = -1;
    for (const StageObject& o : objs) {
        float d = RayBox(o, p, V3(0, -1, 0));
        if (d >= 0 && (best < 0 || d < best))
            best = d;
    }
    return best < 0 ? -1e9f : p.y - best;
}

// Distance to the nearest box face met horizontally (along x or z) from p.
float NearestWall(const std::vector<StageObject>& objs, Vec3 p)
{
    float best = 1e9f;
    const Vec3 dirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& d : dirs)
        for (const StageObject& o : objs) {
            float t = RayBox(o, p, d);
            if (t >= 0)
                best = std::fmin(best, t);
        }
    return best;
}

bool InsideBox(const StageObject& o, Vec3 p)
{
    // A point is inside when a ray from it leaves the box without entering it first.
    Xform rot = XYawPitchRoll(o.rotY, o.rotX, o.rotZ);
    Vec3 d = p - o.pos;
    float l[3] = {d.x * rot.m[0][0] + d.y * rot.m[0][1] + d.z * rot.m[0][2],
                  d.x * rot.m[1][0] + d.y * rot.m[1][1] + d.z * rot.m[1][2],
                  d.x * rot.m[2][0] + d.y * rot.m[2][1] + d.z * rot.m[2][2]};
    float half[3] = {o.size.x * o.scale.x / 2, o.size.y * o.scale.y / 2, o.size.z * o.scale.z / 2};
    for (int a = 0; a < 3; a++)
        if (std::fabs(l[a]) >= half[a])
            return false;
    return true;
}

// Where a walker (width 6, height 18) can get to from a start by walking: it steps up
// ledges below 3, drops at most 24 (a fall that does no harm), and needs its body clear.
// Jumps are not used, so what this finds reachable is reachable in the game.
struct Walker {
    const std::vector<StageObject>& objs;
    float cell = 4;
    std::map<std::tuple<int, int, int>, bool> seen;
    std::vector<Vec3> lo, hi;  // world bounds of each box, to skip the far ones quickly

    explicit Walker(const std::vector<StageObject>& o) : objs(o)
    {
        for (const StageObject& b : objs) {
            Xform r = XYawPitchRoll(b.rotY, b.rotX, b.rotZ);
            Vec3 h = V3(b.size.x * b.scale.x / 2, b.size.y * b.scale.y / 2, b.size.z * b.scale.z / 2);
            Vec3 mn = V3(1e30f, 1e30f, 1e30f), mx = V3(-1e30f, -1e30f, -1e30f);
            for (int c = 0; c < 8; c++) {
                Vec3 p = XPoint(r, V3(c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z)) + b.pos;
                mn = V3(std::fmin(mn.x, p.x), std::fmin(mn.y, p.y), std::fmin(mn.z, p.z));
                mx = V3(std::fmax(mx.x, p.x), std::fmax(mx.y, p.y), std::fmax(mx.z, p.z));
            }
            lo.push_back(mn);
            hi.push_back(mx);
        }
    }
    bool Near(size_t i, float x0, float x1, float y0, float y1, float z0, float z1) const
    {
        return lo[i].x <= x1 && hi[i].x >= x0 && lo[i].y <= y1 && hi[i].y >= y0 && lo[i].z <= z1 && hi[i].z >= z0;
    }

    float FloorFrom(float x, float y, float z) const
    {
        float best = -1;
        for (size_t i = 0; i < objs.size(); i++) {
            if (!Near(i, x, x, -1e30f, y, z, z))
                continue;
            float d = RayBox(objs[i], V3(x, y, z), V3(0, -1, 0));
            if (d >= 0 && (best < 0 || d < best))
                best = d;
        }
        return best < 0 ? -1e9f : y - best;
    }
    bool Clear(float x, float y, float z) const
    {
        for (size_t i = 1; i < objs.size(); i++) {  // object 0 is the room, met from inside
            if (!Near(i, x - 3, x + 3, y, y + 18, z - 3, z + 3))
                continue;
            for (float h : {3.5f, 9.0f, 17.5f})
                for (float dx : {-2.5f, 2.5f})
                    for (float dz : {-2.5f, 2.5f})
                        if (InsideBox(objs[i], V3(x + dx, y + h, z + dz)))
                            return false;
        }
        const StageObject& room = objs[0];
        return InsideBox(room, V3(x - 3, y + 1, z - 3)) && InsideBox(room, V3(x + 3, y + 1, z + 3));
    }
    // Every spot reachable from the start.
    std::vector<Vec3> All(Vec3 start)
    {
        std::vector<Vec3> out;
        Reaches(start, V3(1e9f, 0, 0), 0, &out);
        return out;
    }
    // True when some reached spot lies within `reach` of the goal.
    bool Reaches(Vec3 start, Vec3 goal, float reach, std::vector<Vec3>* visited = nullptr)
    {
        std::vector<Vec3> open;
        float y0 = FloorFrom(start.x, start.y + 2.9f, start.z);
        open.push_back(V3(start.x, y0, start.z));
        seen.clear();
        while (!open.empty()) {
            Vec3 p = open.back();
            open.pop_back();
            if (visited)
                visited->push_back(p);
            if (std::fabs(p.x - goal.x) < reach && std::fabs(p.z - goal.z) < reach && std::fabs(p.y - goal.y) < 1.5f)
                return true;
            const float step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& s : step) {
                float x = p.x + s[0] * cell, z = p.z + s[1] * cell;
                float y = FloorFrom(x, p.y + 2.9f, z);
                if (y < p.y - 24 || !Clear(x, y, z))
                    continue;
                auto key = std::make_tuple((int)std::lround(x / cell), (int)std::lround(z / cell), (int)std::lround(y));
                if (seen.count(key))
                    continue;
                seen[key] = true;
                open.push_back(V3(x, y, z));
            }
        }
        return false;
    }
};

const int kCounts[3] = {25, 49, 71};
const int kMeshCounts[3] = {5, 11, 18};
const Vec3 kStarts[3] = {{-234, 0, -244}, {-244, 0, -394}, {-235, 3, 43}};

TEST(ContentStages, FilesHoldTheRecordCountsTheGameReads)
{
    for (int s = 1; s <= 3; s++) {
        SCOPED_TRACE(s);
        std::vector<unsigned char> b;
        char path[64];
        std::snprintf(path, sizeof path, "/Data/Stage%02d.dat", s);
        ASSERT_TRUE(ReadAll(RunDir() + path, &b));
        EXPECT_EQ(b.size(), 52u * kCounts[s - 1]);
        std::snprintf(path, sizeof path, "/Data/Enemy%02d.dat", s);
        ASSERT_TRUE(ReadAll(RunDir() + path, &b));
        EXPECT_EQ(b.size(), 52u * 30);
    }
}

TEST(ContentStages, MeshIndicesAndBoxesAreUsable)
{
    for (int s = 1; s <= 3; s++) {
        SCOPED_TRACE(s);
        std::vector<StageObject> objs = LoadStage(s);
        for (size_t i = 0; i < objs.size(); i++) {
            SCOPED_TRACE(i);
            EXPECT_GE(objs[i].mesh, 0);
            EXPECT_LT(objs[i].mesh, kMeshCounts[s - 1]);
            EXPECT_GT(objs[i].size.x * objs[i].scale.x, 0.0f);
            EXPECT_GT(objs[i].size.y * objs[i].scale.y, 0.0f);
            EXPECT_GT(objs[i].size.z * objs[i].scale.z, 0.0f);
        }
        // The book is the pick-up target, never a placed object.
        if (s == 2)
            for (const StageObject& o : objs) {
                EXPECT_NE(o.mesh, 10);
            }
    }
}

TEST(ContentStages, ObjectZeroEnclosesEveryStart)
{
    for (int s = 1; s <= 3; s++) {
        SCOPED_TRACE(s);
        std::vector<StageObject> objs = LoadStage(s);
        const StageObject& room = objs[0];
        Vec3 half = V3(room.size.x * room.scale.x / 2, room.size.y * room.scale.y / 2, room.size.z * room.scale.z / 2);
        Vec3 p = kStarts[s - 1] + V3(0, 1, 0);
        EXPECT_LT(std::fabs(p.x - room.pos.x), half.x);
        EXPECT_LT(std::fabs(p.y - room.pos.y), half.y);
        EXPECT_LT(std::fabs(p.z - room.pos.z), half.z);
        EXPECT_EQ(room.rotX, 0.0f);
        EXPECT_EQ(room.rotY, 0.0f);
        EXPECT_EQ(room.rotZ, 0.0f);
    }
}

TEST(ContentStages, StartPointsStandOnAFloor)
{
    for (int s = 1; s <= 3; s++) {
        SCOPED_TRACE(s);
        std::vector<StageObject> objs = LoadStage(s);
        float floor = FloorBelow(objs, kStarts[s - 1] + V3(0, 2.9f, 0));
        // Stages 1 and 2 start on the floor at 0; stage 3 drops from 3 onto a floor below.
        if (s < 3) {
            EXPECT_NEAR(floor, 0.0f, 0.01f);
        }
        else
            EXPECT_TRUE(floor <= 3.0f && floor > -1.0f) << floor;
        // Nothing overlaps the standing player (width 6, height 18).
        for (size_t i = 1; i < objs.size(); i++)
            for (float h : {3.5f, 9.0f, 17.5f})
                for (const Vec3& d : {V3(1, 0, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(0, 0, -1)}) {
                    float t = RayBox(objs[i], kStarts[s - 1] + V3(0, h, 0), d);
                    EXPECT_TRUE(t < 0 || t >= 2.99f) << "object " << i << " at " << t;
                }
    }
}

TEST(ContentStages, StageOneLampsHangUnderTheCeiling)
{
    std::vector<StageObject> objs = LoadStage(1);
    for (float x : {-125.0f, 125.0f})
        for (float z : {-125.0f, 125.0f}) {
            // Straight up from the lamp the ceiling is within the lamp's cord.
            float up = -1;
            for (const StageObject& o : objs) {
                float d = RayBox(o, V3(x, 80, z), V3(0, 1, 0));
                if (d >= 0 && (up < 0 || d < up))
                    up = d;
            }
            EXPECT_GT(up, 5.0f);
            EXPECT_LT(up, 25.0f);
            // And nothing is placed where the lamp hangs.
            EXPECT_LT(FloorBelow(objs, V3(x, 75, z)), 60.0f);
        }
}

TEST(ContentStages, BookRestsOnTheTable)
{
    std::vector<StageObject> objs = LoadStage(2);
    EXPECT_NEAR(FloorBelow(objs, V3(0, 60.25f, -180)), 60.0f, 0.01f);
    // The clear corner has a floor at 0.
    EXPECT_NEAR(FloorBelow(objs, V3(-240, 2, -390)), 0.0f, 0.01f);
}

TEST(ContentStages, BossSpawnsOverTheRoofInsideItsArea)
{
    std::vector<StageObject> objs = LoadStage(3);
    float roof = FloorBelow(objs, V3(-70, 365, -60));
    EXPECT_GT(roof, 310.0f);
    EXPECT_LT(roof, 365.0f);
    float x = -70, z = -60;
    EXPECT_TRUE(roof > 310 && ((x > -220 && z < 10) || (x > -180 && z < 40)));
    EXPECT_GT(FloorBelow(objs, V3(-20, 330, -160)), 310.0f);
    EXPECT_LT(NearestWall(objs, V3(-20, 316, -160)), 20.0f);
}

TEST(ContentStages, TheDoorOpensOntoTheRoof)
{
    std::vector<StageObject> objs = LoadStage(3);
    ASSERT_GE(objs.size(), 2u);
    // Object 1 is the door (the stage moves it); it is a door mesh.
    EXPECT_TRUE(objs[1].mesh == 0 || objs[1].mesh == 1);
    // Floor on both sides of the doorway at the roof's height.
    EXPECT_GT(FloorBelow(objs, V3(-202, 330, 50)), 310.0f);
    EXPECT_GT(FloorBelow(objs, V3(-202, 330, 30)), 310.0f);
    EXPECT_GT(FloorBelow(objs, V3(-202, 330, 41.5f)), 310.0f);
}

TEST(ContentStages, RampsAreGentleEnoughToWalk)
{
    // A knee probe 3 above the feet reaching 6 ahead must not meet a slope: tilt below 26 degrees.
    for (int s = 1; s <= 3; s++)
        for (const StageObject& o : LoadStage(s)) {
            EXPECT_LT(std::fabs(o.rotX), 20.0f);
            EXPECT_LT(std::fabs(o.rotZ), 20.0f);
        }
}

TEST(ContentStages, TheBookCanBeFetchedAndBroughtBack)
{
    std::vector<StageObject> objs = LoadStage(2);
    Walker w(objs);
    // Somewhere reachable on foot the standing eye (16 above the feet) is within the pick-up
    // reach of 15 of the book (2.5 x 0.5 x 4 at (0, 60.25, -180), spinning: at least 1.25 of
    // it always faces the eye).
    std::vector<Vec3> spots = w.All(V3(-244, 0, -394));
    float best = 1e9f;
    for (Vec3 p : spots) {
        if (std::hypot(p.x, p.z + 180) > 30)
            continue;
        // The walk used a coarse grid; close in on the book while the body stays clear on the same floor.
        Vec3 dir = Normalize(V3(-p.x, 0, -180 - p.z));
        for (int k = 0; k < 40; k++) {
            Vec3 q = p + dir * 0.25f;
            if (std::fabs(w.FloorFrom(q.x, p.y + 2.9f, q.z) - p.y) > 0.01f || !w.Clear(q.x, p.y, q.z))
                break;
            p = q;
        }
        Vec3 eye = p + V3(0, 16, 0);
        // The book's cover lies from 60 to 60.5: an eye below or above it is that much further.
        float dh = std::hypot(eye.x, eye.z + 180) - 1.25f, dv = std::fmax(std::fmax(60 - eye.y, eye.y - 60.5f), 0.0f);
        best = std::fmin(best, std::hypot(std::fmax(dh, 0.0f), dv));
    }
    EXPECT_LT(best, 14.5f);
    // And back down to the start corner, where the stage is cleared.
    EXPECT_TRUE(w.Reaches(V3(0, 46, -150), V3(-240, 0, -390), 6));
}

TEST(ContentStages, TheRoofCanBeReachedOnFootThroughTheOpenDoor)
{
    std::vector<StageObject> objs = LoadStage(3);
    Walker w(objs);
    // Up the ramps and over the bridge to the door.
    EXPECT_TRUE(w.Reaches(V3(-235, 3, 43), V3(-202, 312, 52), 6));
    // With the door closed the roof is shut off; opened (as the stage sets it) it leads in.
    EXPECT_FALSE(w.Reaches(V3(-202, 312, 52), V3(-70, 312, -60), 6));
    objs[1].rotY = 90;
    objs[1].pos = V3(-215.5f, 337.5f, 32.5f);
    Walker open(objs);
    EXPECT_TRUE(open.Reaches(V3(-202, 312, 52), V3(-70, 312, -60), 6));
}

TEST(ContentStages, EnemiesStandOnFloorsAndNestNearWalls)
{
    for (int s = 1; s <= 3; s++) {
        SCOPED_TRACE(s);
        std::vector<StageObject> objs = LoadStage(s);
        std::vector<Enemy> es = LoadEnemies(s);
        ASSERT_EQ(es.size(), 30u);
        for (size_t i = 0; i < es.size(); i++) {
            SCOPED_TRACE(i);
            const Enemy& e = es[i];
            EXPECT_GE(e.kind, 0);
            EXPECT_LE(e.kind, 2);  // the boss comes from the spawn, not the file
            EXPECT_GE(e.scale, 0.12f);
            EXPECT_GT(e.hp, 3333.34f);
            EXPECT_NEAR(FloorBelow(objs, e.pos + V3(0, 2, 0)), e.pos.y, 0.01f);
            for (size_t b = 1; b < objs.size(); b++) {
                EXPECT_FALSE(InsideBox(objs[b], e.pos + V3(0, 1, 0))) << "inside object " << b;
            }
            // Every nest point (also of free slots, which eggs inherit) lies by a wall.
            EXPECT_LT(NearestWall(objs, e.nest + V3(0, 1, 0)), 20.0f);
            EXPECT_NEAR(FloorBelow(objs, e.nest + V3(0, 2, 0)), e.nest.y, 0.01f);  // nests lie on a floor
        }
    }
}

TEST(ContentStages, ActiveSlotsSuitEachStagesGoal)
{
    auto active = [](const std::vector<Enemy>& es) {
        int n = 0;
        for (const Enemy& e : es)
            n += e.state != 0;
        return n;
    };
    std::vector<Enemy> e1 = LoadEnemies(1), e2 = LoadEnemies(2), e3 = LoadEnemies(3);
    EXPECT_GE(active(e1), 1);
    // Stage 2: slots 5-29 wait as the reinforcements that come with the book.
    for (int i = 5; i < 30; i++) {
        EXPECT_EQ(e2[i].state, 0) << i;
    }
    // Stage 3: six, and no female whose eggs could end the stage before the boss.
    EXPECT_EQ(active(e3), 6);
    for (const Enemy& e : e3) {
        EXPECT_NE(e.kind, 1);
    }
}

}  // namespace
