// The three stages: their layouts (one table per stage), the meshes those
// layouts place, and the stage and enemy files written from them.
//
// Each stage mesh is modelled inside a nominal box centred on its origin; a
// placed object takes that box as its size and is resized only by its scale,
// so the collision box always covers what is drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "content.h"
#include "stage_data.h"
#include "surfaces.h"

namespace {

const float kPi = 3.14159265358979f;

struct Layout {
    const Vec3* nominal;
    std::vector<StageObject> objs;

    // A box of world size (sx, sy, sz) centred at (x, y, z), turned by yaw.
    void Box(int mesh, float x, float y, float z, float sx, float sy, float sz, float yaw = 0)
    {
        StageObject o;
        o.size = nominal[mesh];
        o.scale = V3(sx / o.size.x, sy / o.size.y, sz / o.size.z);
        o.rotX = 0;
        o.rotY = yaw;
        o.rotZ = 0;
        o.pos = V3(x, y, z);
        o.mesh = mesh;
        objs.push_back(o);
    }
    // Same, given by its corners (x0..x1, y0..y1, z0..z1).
    void Span(int mesh, float x0, float x1, float y0, float y1, float z0, float z1)
    {
        Box(mesh, (x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2, x1 - x0, y1 - y0, z1 - z0);
    }
    // A slab whose top surface runs straight from (a) to (b) along x (alongX) or z, of the
    // given width and thickness; lift raises the slab above that line (rails on a ramp).
    void Slope(int mesh, bool alongX, Vec3 a, Vec3 b, float width, float thick, float lift = 0)
    {
        float run = alongX ? b.x - a.x : b.z - a.z;
        float rise = b.y - a.y;
        float len = std::sqrt(run * run + rise * rise);
        float s = run > 0 ? 1.0f : -1.0f;
        float ang = std::atan2(s * rise, s * run);  // tilt of the slab's long axis
        Vec3 mid = (a + b) * 0.5f;
        StageObject o;
        o.size = nominal[mesh];
        o.mesh = mesh;
        o.rotX = o.rotY = o.rotZ = 0;
        Vec3 up;
        if (alongX) {
            o.scale = V3(len / o.size.x, thick / o.size.y, width / o.size.z);
            o.rotZ = ang * 180 / kPi;  // roll lifts +x
            up = V3(-std::sin(ang), std::cos(ang), 0);
        } else {
            o.scale = V3(width / o.size.x, thick / o.size.y, len / o.size.z);
            o.rotX = -ang * 180 / kPi;  // a negative pitch lifts +z
            up = V3(0, std::cos(ang), std::sin(ang));
        }
        o.pos = mid + up * (lift - thick / 2);
        objs.push_back(o);
    }
};

// ---------------------------------------------------------------- stage 1
// A store room: floor, ceiling, four walls, crates and big cardboard boxes.
enum { S1_GROUND, S1_CEILING, S1_WALL, S1_WOODBOX, S1_BIGBOX, S1_COUNT };
const Vec3 kS1Nominal[S1_COUNT] = {{500, 100, 500}, {500, 4, 500}, {500, 100, 10}, {20, 20, 20}, {60, 50, 60}};

std::vector<StageObject> Stage1()
{
    Layout L{kS1Nominal, {}};
    L.Box(S1_GROUND, 0, 50, 0, 500, 100, 500);  // the room itself, met from inside
    L.Box(S1_CEILING, 0, 102, 0, 500, 4, 500);
    L.Box(S1_WALL, 0, 50, 255, 500, 100, 10);
    L.Box(S1_WALL, 0, 50, -255, 500, 100, 10);
    L.Box(S1_WALL, 255, 50, 0, 500, 100, 10, 90);
    L.Box(S1_WALL, -255, 50, 0, 500, 100, 10, 90);
    L.Box(S1_BIGBOX, 210, 25, 210, 60, 50, 60);  // the one with its flaps open
    L.Box(S1_BIGBOX, -200, 25, 195, 60, 50, 60, 12);
    L.Box(S1_BIGBOX, 190, 25, -190, 60, 50, 60, -8);
    L.Box(S1_BIGBOX, 20, 20, 170, 48, 40, 48, 30);
    L.Box(S1_BIGBOX, -40, 25, -60, 60, 50, 60, 45);
    L.Box(S1_WOODBOX, -150, 10, -160, 20, 20, 20);
    L.Box(S1_WOODBOX, -128, 10, -160, 20, 20, 20, 5);
    L.Box(S1_WOODBOX, -139, 30, -160, 20, 20, 20, -10);
    L.Box(S1_WOODBOX, 110, 15, -60, 30, 30, 30, 20);
    // A flat crate below the eye (and another at -30, -200), so a standing
    // player can set smoke bombs and candles down on them.
    L.Box(S1_WOODBOX, 140, 5, -30, 24, 10, 24, -15);
    L.Box(S1_WOODBOX, -190, 20, 60, 40, 40, 40);
    L.Box(S1_WOODBOX, -190, 50, 60, 20, 20, 20, 25);
    L.Box(S1_WOODBOX, 60, 10, 60, 20, 20, 20, 40);
    L.Box(S1_WOODBOX, 200, 15, 80, 30, 30, 30, 10);
    L.Box(S1_WOODBOX, 230, 10, 30, 20, 20, 20);
    L.Box(S1_WOODBOX, -60, 10, 220, 20, 20, 20, -20);
    L.Box(S1_WOODBOX, -30, 6, -200, 30, 12, 30, 0);
    L.Box(S1_WOODBOX, 60, 10, -210, 20, 20, 20, 35);
    L.Box(S1_WOODBOX, 120, 20, 200, 40, 40, 40, -5);
    return L.objs;
}

// ---------------------------------------------------------------- stage 2
// A library: shelves along the walls, a table with the book, a plank up to the
// table and a low stage in one corner.
enum {
    S2_GROUND1, S2_GROUND2, S2_CEILING, S2_WALL, S2_DAN, S2_DANGROUND, S2_DANWALLX, S2_DANWALLZ, S2_SHELF,
    S2_TABLE, S2_BOOK, S2_COUNT
};
const Vec3 kS2Nominal[S2_COUNT] = {{500, 160, 800}, {120, 1, 180}, {500, 6, 800}, {800, 160, 8},
                                   {40, 6, 210},    {150, 20, 150}, {150, 20, 2}, {2, 20, 150},
                                   {120, 140, 30},  {80, 60, 50},  {2.5f, 0.5f, 4}};

std::vector<StageObject> Stage2()
{
    Layout L{kS2Nominal, {}};
    L.Box(S2_GROUND1, 0, 80, 0, 500, 160, 800);  // the room itself, met from inside
    L.Box(S2_CEILING, 0, 163, 0, 500, 6, 800);
    L.Box(S2_WALL, 0, 80, 404, 500, 160, 8);
    L.Box(S2_WALL, 0, 80, -404, 500, 160, 8);
    L.Box(S2_WALL, 254, 80, 0, 800, 160, 8, 90);
    L.Box(S2_WALL, -254, 80, 0, 800, 160, 8, 90);
    L.Box(S2_GROUND2, -100, 0.5f, 130, 120, 1, 180);
    L.Box(S2_GROUND2, 120, 0.5f, -40, 120, 1, 180, 90);
    // Shelves against the walls, books facing the room (the mesh's books face +z).
    L.Box(S2_SHELF, -235, 70, -60, 120, 140, 30, 90);
    L.Box(S2_SHELF, -235, 70, 80, 120, 140, 30, 90);
    L.Box(S2_SHELF, -235, 70, 220, 120, 140, 30, 90);
    L.Box(S2_SHELF, 235, 70, -260, 120, 140, 30, -90);
    L.Box(S2_SHELF, 235, 70, -120, 120, 140, 30, -90);
    L.Box(S2_SHELF, 235, 70, 20, 120, 140, 30, -90);
    L.Box(S2_SHELF, 235, 70, 160, 120, 140, 30, -90);
    L.Box(S2_SHELF, 0, 70, 385, 120, 140, 30, 180);
    L.Box(S2_SHELF, 130, 70, 385, 120, 140, 30, 180);
    L.Box(S2_SHELF, 60, 70, -385, 120, 140, 30, 0);
    L.Box(S2_SHELF, 190, 70, -385, 120, 140, 30, 0);
    // Free-standing double shelves in the middle of the room.
    L.Box(S2_SHELF, -110, 70, -240, 120, 140, 30, 0);
    L.Box(S2_SHELF, -110, 70, -270, 120, 140, 30, 180);
    L.Box(S2_SHELF, 110, 70, 270, 120, 140, 30, 0);
    L.Box(S2_SHELF, 110, 70, 240, 120, 140, 30, 180);
    // The desk: its top at 60 under the book at (0, -180), narrow enough that the book is
    // within arm's reach (15 from the eye) of someone standing on the stand beside it.
    L.Box(S2_TABLE, 0, 30, -180, 80, 60, 24);
    // A stand against the desk's front, its top 14 below the desk's, and a plank up to it.
    L.Span(S2_DANGROUND, -30, 30, 0, 46, -168, -128);
    L.Slope(S2_DAN, false, V3(0, 0, 30), V3(0, 46, -128), 40, 6);
    // A low stage in the north-west corner, reached by a short plank.
    L.Span(S2_DANGROUND, -250, -100, 0, 20, 250, 400);
    L.Span(S2_DANWALLX, -250, -100, 0, 20, 248, 250);
    L.Span(S2_DANWALLZ, -100, -98, 0, 20, 250, 400);
    L.Slope(S2_DAN, true, V3(-30, 0, 320), V3(-98, 20, 320), 40, 6);
    // Stacks of books on the floor and a pile beside the table.
    L.Span(S2_DANGROUND, 40, 70, 0, 2.5f, -200, -170);
    L.Span(S2_DANGROUND, -80, -50, 0, 2.5f, 0, 30);
    L.Span(S2_DANGROUND, 150, 175, 0, 2.5f, 100, 130);
    // Low partition walls (a reading corner) that also give nests a wall.
    L.Span(S2_DANWALLX, 60, 200, 0, 20, 60, 62);
    L.Span(S2_DANWALLZ, 200, 202, 0, 20, 60, 140);
    L.Span(S2_DANWALLX, -200, -60, 0, 20, -120, -118);
    L.Span(S2_DANWALLZ, -202, -200, 0, 20, -120, -40);
    // Book-shelf ends along the south wall near the start, clear of the start corner.
    L.Box(S2_SHELF, -120, 70, -385, 120, 140, 30, 0);
    L.Span(S2_DANGROUND, -30, 0, 0, 2.5f, 200, 230);
    L.Span(S2_DANGROUND, 200, 230, 0, 2.5f, -330, -300);
    L.Span(S2_DANWALLX, -40, 40, 0, 10, 120, 122);
    L.Span(S2_DANWALLZ, 40, 42, 0, 10, 122, 200);
    L.Span(S2_DANWALLX, 120, 200, 0, 10, -300, -298);
    L.Span(S2_DANWALLZ, 118, 120, 0, 10, -300, -220);
    L.Span(S2_DANGROUND, -200, -170, 0, 2.5f, -330, -300);
    L.Span(S2_DANGROUND, 180, 210, 0, 2.5f, 320, 350);
    // Two small side tables by the reading corner and the stage.
    L.Box(S2_TABLE, 130, 15, 100, 40, 30, 30);
    L.Box(S2_TABLE, -60, 15, 300, 40, 30, 30, 90);
    L.Span(S2_DANGROUND, -150, -120, 0, 2.5f, -200, -170);
    return L.objs;
}

// ---------------------------------------------------------------- stage 3
// A building: a ground-floor hall, a yard with ramps climbing in three flights
// to a bridge at roof level, and the roof behind a door where the boss lives.
enum {
    S3_DOOR_START, S3_DOOR_END, S3_FLOOR_GROUND, S3_FLOOR_CEILING, S3_FLOOR_CEILING_WALL, S3_FLOOR_WALL_FRONT,
    S3_FLOOR_WALL_RIGHT, S3_FLOOR_WALL_LEFT, S3_FLOOR_WALL_DOOR, S3_DAN, S3_DAN_GROUND, S3_DAN_WALL_FRONT,
    S3_DAN_WALL_IN, S3_DAN_WALL_OUT, S3_TOP_GROUND, S3_TOP_WALL_FRONT, S3_TOP_WALL_BACK, S3_TOP_WALL_SIDE,
    S3_COUNT
};
const Vec3 kS3Nominal[S3_COUNT] = {
    {27, 51, 3},    {27, 51, 3},   {500, 10, 800}, {500, 10, 440}, {500, 192, 440}, {100, 100, 4},
    {4, 100, 440},  {4, 100, 440}, {40, 40, 4},    {400, 8, 50},   {50, 104, 110},  {60, 12, 20},
    {400, 10, 4},   {400, 10, 4},  {500, 10, 443}, {100, 60, 3},   {500, 18, 4},    {4, 18, 440}};

std::vector<StageObject> Stage3()
{
    Layout L{kS3Nominal, {}};
    // 0: the whole playing space, never drawn, met from inside.
    L.Box(S3_FLOOR_GROUND, 0, 225, 0, 500, 450, 800);
    // 1: the door to the roof, closed (the stage moves it every step).
    L.Box(S3_DOOR_START, -202, 337.5f, 41.5f, 27, 51, 3);
    // Ground and the building block (hall below, storeys above, roof on top).
    L.Span(S3_FLOOR_GROUND, -250, 250, -10, 0, -400, 400);
    L.Span(S3_FLOOR_CEILING, -250, 250, 100, 110, -400, 40);
    L.Span(S3_FLOOR_CEILING_WALL, -250, 250, 110, 302, -400, 40);
    L.Span(S3_TOP_GROUND, -250, 250, 302, 312, -400, 43);
    // Hall walls: the front facing the yard with its entrance, the sides and the back.
    L.Span(S3_FLOOR_WALL_FRONT, -250, -60, 0, 100, 36, 40);
    L.Span(S3_FLOOR_WALL_FRONT, -20, 250, 0, 100, 36, 40);
    L.Span(S3_FLOOR_WALL_DOOR, -60, -20, 60, 100, 36, 40);
    L.Span(S3_FLOOR_WALL_FRONT, -250, 250, 0, 100, -404, -400);
    L.Span(S3_FLOOR_WALL_LEFT, -254, -250, 0, 100, -400, 40);
    L.Span(S3_FLOOR_WALL_RIGHT, 250, 254, 0, 100, -400, 40);
    L.Box(S3_DOOR_END, 0, 25.5f, -398.5f, 27, 51, 3);
    // Hall pillars.
    for (int i = 0; i < 3; i++) {
        L.Span(S3_DAN_GROUND, -130 + i * 130.0f, -110 + i * 130.0f, 0, 100, -110, -90);
        L.Span(S3_DAN_GROUND, -130 + i * 130.0f, -110 + i * 130.0f, 0, 100, -290, -270);
    }
    // Ramps and landings in the yard: 0 -> 104 -> 208 -> 312.
    L.Slope(S3_DAN, true, V3(-150, 0, 370), V3(200, 104, 370), 60, 8);
    L.Span(S3_DAN_GROUND, 200, 250, 0, 104, 290, 400);
    L.Slope(S3_DAN, true, V3(200, 104, 315), V3(-200, 208, 315), 50, 8);
    L.Span(S3_DAN_GROUND, -250, -200, 0, 208, 240, 340);
    L.Slope(S3_DAN, true, V3(-200, 208, 265), V3(200, 312, 265), 50, 8);
    L.Span(S3_DAN_GROUND, 200, 250, 0, 312, 140, 290);
    // Rails along the ramps' edges (a fall from a flight would hurt).
    L.Slope(S3_DAN_WALL_IN, true, V3(-150, 0, 342), V3(200, 104, 342), 4, 10, 10);
    L.Slope(S3_DAN_WALL_IN, true, V3(200, 104, 338), V3(-200, 208, 338), 4, 10, 10);
    L.Slope(S3_DAN_WALL_IN, true, V3(200, 104, 292), V3(-200, 208, 292), 4, 10, 10);
    L.Slope(S3_DAN_WALL_OUT, true, V3(-200, 208, 288), V3(200, 312, 288), 4, 10, 10);
    L.Slope(S3_DAN_WALL_OUT, true, V3(-200, 208, 242), V3(200, 312, 242), 4, 10, 10);
    // The bridge at roof level from the last landing to the door.
    L.Span(S3_TOP_GROUND, -250, 250, 302, 312, 43, 140);
    L.Span(S3_DAN_WALL_OUT, -250, 200, 312, 322, 136, 140);
    // The roof: the wall with the door, parapets, a stair house by the boss's nest, vents.
    L.Span(S3_TOP_WALL_FRONT, -250, -215.5f, 312, 372, 40, 43);
    L.Span(S3_TOP_WALL_FRONT, -188.5f, 250, 312, 372, 40, 43);
    L.Span(S3_TOP_WALL_FRONT, -215.5f, -188.5f, 363, 372, 40, 43);
    L.Span(S3_TOP_WALL_BACK, -250, 250, 312, 330, -400, -396);
    L.Span(S3_TOP_WALL_SIDE, -250, -246, 312, 330, -396, 40);
    L.Span(S3_TOP_WALL_SIDE, 246, 250, 312, 330, -396, 40);
    L.Span(S3_TOP_WALL_SIDE, -60, 20, 312, 352, -200, -170);
    L.Span(S3_TOP_WALL_SIDE, 120, 160, 312, 326, -300, -260);
    L.Span(S3_TOP_WALL_SIDE, -180, -150, 312, 324, -320, -290);
    L.Span(S3_TOP_WALL_SIDE, 150, 180, 312, 324, -60, -30);
    // Yard: planters along the hall front and by the ramps.
    L.Span(S3_DAN_WALL_FRONT, 40, 100, 0, 12, 60, 80);
    L.Span(S3_DAN_WALL_FRONT, 140, 200, 0, 12, 60, 80);
    L.Span(S3_DAN_WALL_FRONT, -100, -40, 0, 12, 180, 200);
    L.Span(S3_DAN_WALL_FRONT, 60, 120, 0, 12, 180, 200);
    // Entrance steps in front of the hall (each a low, walkable step).
    L.Span(S3_DAN, -70, -10, 0, 2, 40, 52);
    // Hall furniture: counters along the walls.
    L.Span(S3_DAN_WALL_FRONT, -240, -180, 0, 12, -380, -360);
    L.Span(S3_DAN_WALL_FRONT, 180, 240, 0, 12, -380, -360);
    L.Span(S3_DAN_WALL_FRONT, 200, 240, 0, 12, -200, -140);
    L.Span(S3_DAN_WALL_FRONT, -240, -200, 0, 12, -30, 30);
    // Facade bands of the storeys above the hall on the yard side.
    L.Span(S3_FLOOR_CEILING_WALL, -250, 250, 200, 206, 40, 44);
    while (L.objs.size() < 71) {
        // Remaining records: small vents spread over the roof.
        int k = (int)L.objs.size();
        float x = -200 + (k * 73 % 400), z = -380 + (k * 131 % 360);
        L.Span(S3_TOP_WALL_SIDE, x, x + 12, 312, 318, z, z + 12);
    }
    return L.objs;
}

}  // namespace

std::vector<StageObject> StageLayout(int stage)
{
    switch (stage) {
    case 1:
        return Stage1();
    case 2:
        return Stage2();
    case 3:
        return Stage3();
    }
    return {};
}

// ---------------------------------------------------------------- enemies

namespace {

// Height of the first surface straight below (x, y, z) among the stage's boxes.
float DropY(const std::vector<StageObject>& objs, float x, float y, float z)
{
    float best = 1e30f;
    for (const StageObject& o : objs) {
        Xform r = XYawPitchRoll(o.rotY, o.rotX, o.rotZ);
        Vec3 d = V3(x, y, z) - o.pos;
        // Point and direction (0, -1, 0) in the box's frame (the rotation's transpose).
        float p[3] = {d.x * r.m[0][0] + d.y * r.m[0][1] + d.z * r.m[0][2],
                      d.x * r.m[1][0] + d.y * r.m[1][1] + d.z * r.m[1][2],
                      d.x * r.m[2][0] + d.y * r.m[2][1] + d.z * r.m[2][2]};
        float dir[3] = {-r.m[0][1], -r.m[1][1], -r.m[2][1]};
        float half[3] = {o.size.x * o.scale.x / 2, o.size.y * o.scale.y / 2, o.size.z * o.scale.z / 2};
        float t0 = -1e30f, t1 = 1e30f;
        bool miss = false;
        for (int a = 0; a < 3; a++) {
            if (std::fabs(dir[a]) < 1e-9f) {
                miss |= p[a] < -half[a] || p[a] > half[a];
                continue;
            }
            float ta = (-half[a] - p[a]) / dir[a], tb = (half[a] - p[a]) / dir[a];
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::fmax(t0, ta);
            t1 = std::fmin(t1, tb);
        }
        if (miss || t0 > t1)
            continue;
        float t = t0 >= 0 ? t0 : t1;
        if (t >= 0 && t < best)
            best = t;
    }
    return best < 1e29f ? y - best : 0;
}

bool InsideAny(const std::vector<StageObject>& objs, Vec3 p)
{
    for (size_t i = 1; i < objs.size(); i++) {  // object 0 is the room around everything
        const StageObject& o = objs[i];
        Xform r = XYawPitchRoll(o.rotY, o.rotX, o.rotZ);
        Vec3 d = p - o.pos;
        float l[3] = {d.x * r.m[0][0] + d.y * r.m[0][1] + d.z * r.m[0][2],
                      d.x * r.m[1][0] + d.y * r.m[1][1] + d.z * r.m[1][2],
                      d.x * r.m[2][0] + d.y * r.m[2][1] + d.z * r.m[2][2]};
        float half[3] = {o.size.x * o.scale.x / 2, o.size.y * o.scale.y / 2, o.size.z * o.scale.z / 2};
        if (std::fabs(l[0]) < half[0] && std::fabs(l[1]) < half[1] && std::fabs(l[2]) < half[2])
            return true;
    }
    return false;
}

struct EnemyPlan {
    std::vector<EnemyRecord> recs;
    const std::vector<Vec3>* nests;
    std::vector<StageObject> objs;
    int nestNext = 0;

    // Places the enemy on the surface below (x, y + 5, z), its nest point likewise.
    void Add(int kind, int state, float x, float y, float z, float yaw, float scale, float hp)
    {
        EnemyRecord e;
        // Step outwards from the wanted spot until the body is clear of every box.
        auto clear = [&](float px, float pz) {
            float py = DropY(objs, px, y + 5, pz);
            for (float dx : {-6.0f, 0.0f, 6.0f})
                for (float dz : {-6.0f, 0.0f, 6.0f})
                    if (InsideAny(objs, V3(px + dx, py + 1, pz + dz)))
                        return false;
            return true;
        };
        bool found = clear(x, z);
        for (int ring = 1; ring < 20 && !found; ring++)
            for (int k = 0; k < 8 && !found; k++) {
                float px = x + ring * 8.0f * std::cos(k * 0.785398f), pz = z + ring * 8.0f * std::sin(k * 0.785398f);
                if (clear(px, pz)) {
                    x = px;
                    z = pz;
                    found = true;
                }
            }
        e.pos = V3(x, DropY(objs, x, y + 5, z), z);
        e.rot = V3(0, yaw, 0);
        e.scale = scale;
        e.state = state;
        e.kind = kind;
        e.hitPoints = hp;
        Vec3 n = (*nests)[nestNext++ % nests->size()];
        e.nest = V3(n.x, DropY(objs, n.x, n.y + 2, n.z), n.z);
        recs.push_back(e);
    }
};

// Sizes and life by kind: male, female, special.
const float kScale[3] = {0.55f, 0.7f, 0.45f};
const float kLife[3] = {4000, 6000, 5000};

}  // namespace

std::vector<EnemyRecord> EnemyLayout(int stage)
{
    static const std::vector<Vec3> nests1 = {{-238, 0, 150}, {238, 0, -100}, {20, 0, 238}, {100, 0, -238}};
    static const std::vector<Vec3> nests2 = {
        {-238, 0, 330}, {238, 0, 300}, {-30, 0, 388}, {238, 0, -330}, {-210, 0, -80}, {190, 0, 100}};
    static const std::vector<Vec3> nests3 = {{-238, 0, 200}, {238, 0, 100}, {-20, 312, -160}, {200, 312, -388}};
    EnemyPlan p;
    p.objs = StageLayout(stage);
    if (stage == 1) {
        p.nests = &nests1;
        p.Add(0, 1, -100, 0, -100, 30, kScale[0], kLife[0]);
        p.Add(0, 1, 150, 0, 0, -60, kScale[0], kLife[0]);
        p.Add(0, 1, -50, 0, 120, 170, kScale[0], kLife[0]);
        p.Add(0, 1, 100, 0, 150, 90, kScale[0], kLife[0]);
        p.Add(1, 1, -200, 0, 150, 10, kScale[1], kLife[1]);
        p.Add(0, 1, 150, 0, -150, -120, kScale[0], kLife[0]);
        p.Add(2, 1, 110, 30, -60, 45, kScale[2], kLife[2]);  // on top of a crate
        p.Add(0, 1, 210, 50, 210, 200, kScale[0], kLife[0]);  // on the open box
        while (p.recs.size() < 30)
            p.Add(0, 0, -150 + (float)(p.recs.size() * 37 % 300), 0, -100 + (float)(p.recs.size() * 53 % 300),
                  0, kScale[0], kLife[0]);
    } else if (stage == 2) {
        p.nests = &nests2;
        p.Add(0, 1, -150, 0, 0, 0, kScale[0], kLife[0]);
        p.Add(1, 1, 150, 0, 250, 120, kScale[1], kLife[1]);
        p.Add(0, 1, 100, 0, -100, -45, kScale[0], kLife[0]);
        p.Add(2, 1, -170, 20, 320, 90, kScale[2], kLife[2]);  // on the low stage
        p.Add(0, 1, 25, 60, -180, 90, kScale[0], kLife[0]);    // on the desk
        // Slots 5-29: the reinforcements that come when the book is taken, all over the room
        // but away from the start corner.
        const float spots[25][2] = {{-50, 350},  {50, 330},  {150, 330}, {-180, 200}, {-20, 260},
                                    {80, 180},   {180, 220}, {-160, 40}, {-60, 80},   {60, 20},
                                    {160, -60},  {-140, -60}, {-40, -40}, {50, -90},  {170, -160},
                                    {-170, -160}, {-70, -170}, {60, -250}, {150, -250}, {-40, -300},
                                    {40, -330},  {180, -330}, {-150, 120}, {20, 120},  {120, 100}};
        for (int i = 0; i < 25; i++) {
            int kind = i % 5 == 4 ? 2 : (i % 5 == 2 ? 1 : 0);
            p.Add(kind, 0, spots[i][0], 0, spots[i][1], (float)(i * 47 % 360 - 180), kScale[kind], kLife[kind]);
        }
    } else if (stage == 3) {
        p.nests = &nests3;
        // Exactly six, no female: only after all six are gone does the door open for the boss.
        p.Add(0, 1, 50, 0, 150, 30, kScale[0], kLife[0]);
        p.Add(2, 1, -100, 0, 300, -90, kScale[2], kLife[2]);
        p.Add(0, 1, 100, 0, -200, 60, kScale[0], kLife[0]);
        p.Add(0, 1, 225, 104, 345, 180, kScale[0], kLife[0]);
        p.Add(2, 1, -225, 208, 290, 90, kScale[2], kLife[2]);
        p.Add(0, 1, 0, 312, 90, -90, kScale[0], kLife[0]);
        while (p.recs.size() < 30)
            p.Add(0, 0, -100 + (float)(p.recs.size() * 41 % 200), 0, -300 + (float)(p.recs.size() * 29 % 250),
                  0, kScale[0], kLife[0]);
    }
    return p.recs;
}

// ---------------------------------------------------------------- files

static void Put(std::vector<unsigned char>& out, const void* p)
{
    const unsigned char* b = (const unsigned char*)p;
    out.insert(out.end(), b, b + 4);  // little-endian hosts only, like the game's reader
}

static bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    if (!MakeParentDirs(path))
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool WriteStageFile(const std::string& path, const std::vector<StageObject>& objs)
{
    std::vector<unsigned char> out;
    for (const StageObject& o : objs) {
        float f[12] = {o.size.x, o.size.y, o.size.z, o.scale.x, o.scale.y, o.scale.z, o.rotX, o.rotY, o.rotZ,
                       o.pos.x,  o.pos.y,  o.pos.z};
        for (float v : f)
            Put(out, &v);
        int32_t m = o.mesh;
        Put(out, &m);
    }
    return WriteBytes(path, out);
}

bool WriteEnemyFile(const std::string& path, const std::vector<EnemyRecord>& recs)
{
    std::vector<unsigned char> out;
    for (const EnemyRecord& e : recs) {
        float a[7] = {e.pos.x, e.pos.y, e.pos.z, e.rot.x, e.rot.y, e.rot.z, e.scale};
        for (float v : a)
            Put(out, &v);
        int32_t s = e.state, k = e.kind;
        Put(out, &s);
        Put(out, &k);
        float b[4] = {e.hitPoints, e.nest.x, e.nest.y, e.nest.z};
        for (float v : b)
            Put(out, &v);
    }
    return WriteBytes(path, out);
}

bool WriteStageMeshes1(const std::string& root);
bool WriteStageMeshes2(const std::string& root);
bool WriteStageMeshes3(const std::string& root);

bool WriteStages(const std::string& root)
{
    // The game reads exactly these many records; anything else is a layout mistake.
    const size_t counts[3] = {25, 49, 71};
    for (int s = 1; s <= 3; s++)
        if (StageLayout(s).size() != counts[s - 1] || EnemyLayout(s).size() != 30) {
            std::fprintf(stderr, "content_gen: stage %d has %zu objects and %zu enemies\n", s, StageLayout(s).size(),
                         EnemyLayout(s).size());
            return false;
        }
    bool ok = true;
    const char* stageFiles[3] = {"Data/Stage01.dat", "Data/Stage02.dat", "Data/Stage03.dat"};
    const char* enemyFiles[3] = {"Data/Enemy01.dat", "Data/Enemy02.dat", "Data/Enemy03.dat"};
    for (int s = 1; s <= 3; s++) {
        ok &= WriteStageFile(root + "/" + stageFiles[s - 1], StageLayout(s));
        ok &= WriteEnemyFile(root + "/" + enemyFiles[s - 1], EnemyLayout(s));
    }
    ok &= WriteStageMeshes1(root);
    ok &= WriteStageMeshes2(root);
    ok &= WriteStageMeshes3(root);
    return ok;
}
