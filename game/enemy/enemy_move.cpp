// The movement frame every enemy state walks in: the body's rotation, the
// shared steps (ground snap, walking up to a wall, turning about, climbing),
// and the probes that ask the stage's boxes what lies around the body.
#include "collision.h"
#include "enemy_internal.h"

namespace {

// The R matrices passed here hold no translation, so TurnCoord and TurnNormal give the same
// result. TurnNormal is used for ray directions.
D3DXVECTOR3 TurnCoord(const D3DXMATRIX& r, D3DXVECTOR3 v) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &r);
    return out;
}

D3DXVECTOR3 TurnNormal(const D3DXMATRIX& r, D3DXVECTOR3 v) {
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &r);
    return out;
}

// position + R * (0, h/2, 0).
D3DXVECTOR3 BodyCentre(const ENEMY_DATA& e, const D3DXMATRIX& r) {
    return e.position + TurnCoord(r, D3DXVECTOR3(0.0f, EnemyHeight(e) / 2, 0.0f));
}

// The sphere around a ray's origin with the ray's length as radius against
// the obstacle's bounding sphere.
bool SpherePass(D3DXVECTOR3 origin, float length, OBJECT_DATA* obstacles, short i) {
    // Broad phase: a ray of length L can only reach points within L of its origin. An obstacle
    // whose bounding sphere misses that sphere skips the exact ray test.
    SPHERE ray = SphereMake(origin.x, origin.y, origin.z, length);
    const D3DXVECTOR3& p = obstacles[i].pos;
    SPHERE box = SphereMake(p.x, p.y, p.z, ObjectRadius(obstacles, i));
    return HitSphereSphere(ray, box);
}

OBB ObstacleBox(const OBJECT_DATA& o) {
    D3DXMATRIX rot;
    D3DXMatrixRotationYawPitchRoll(&rot, (float)(o.yaw * DEG_TO_RAD), (float)(o.pitch * DEG_TO_RAD),
                                   (float)(o.roll * DEG_TO_RAD));
    // The half-extents are size * scale / 2. For example, size 10 at scale 2 gives 10.
    D3DXVECTOR3 half(o.size.x * o.scale.x / 2, o.size.y * o.scale.y / 2, o.size.z * o.scale.z / 2);
    return ObbMake(o.pos, rot, half);
}

// A range box of full size rangeVec whose centre lies at `centre` in the
// body frame given by `axes`, measured from position.
OBB RangeBox(const ENEMY_DATA& e, const D3DXMATRIX& axes, D3DXVECTOR3 centre, D3DXVECTOR3 rangeVec) {
    // The half-extents are rangeVec / 2. The centre offset is turned by the same axes that orient
    // the box.
    return ObbMake(e.position + TurnCoord(axes, centre), axes, rangeVec / 2);
}

bool BoxPass(const OBB& range, const OBJECT_DATA& o) {
    OBB box = ObstacleBox(o);
    return HitObbObb(&range, &box);
}

// Range box A: across the body, from the belly to the back, from the belly
// forward by len/2 + speed, on R.
OBB WallRangeBox(const ENEMY_DATA& e, const D3DXMATRIX& r) {
    float w = EnemyWidth(e), h = EnemyHeight(e), len = EnemyLength(e);
    // For example, at scale 1 with speed 1 the box is 13 x 4 x 13.5, centred at local (0, 2,
    // 6.75). It reaches from the body centre to one step past the head tip.
    D3DXVECTOR3 rangeVec(w, h, len / 2 + e.speed);
    return RangeBox(e, r, D3DXVECTOR3(0.0f, h / 2, rangeVec.z / 2), rangeVec);
}

// Keeps the nearer of a new hit and the kept one; true when the new one was
// taken. A kept distance of -1.0 means none yet.
bool KeepNearest(float d, float* kept) {
    // A distance of -1.0 is a miss from the ray test and is never kept. Ties keep the older hit,
    // because the test is strictly less-than.
    if (d == -1.0f) return false;
    if (*kept == -1.0f || d < *kept) {
        *kept = d;
        return true;
    }
    return false;
}

// A first-hit probe behind a range box: true at the first obstacle that
// passes the box and whose ray test hits; with `pastStart` only a distance
// greater than 0 counts.
bool BoxFirstHit(const OBB& range, D3DXVECTOR3 origin, D3DXVECTOR3 dir, float length, bool pastStart,
                 OBJECT_DATA* obstacles, unsigned short count) {
    for (short i = 0; i < (short)count; ++i) {
        if (!BoxPass(range, obstacles[i])) continue;
        float d = RayObjectDistance(origin, dir, length, obstacles, i);
        // A hit at distance 0 is a ray that starts on a surface. With pastStart such a hit is
        // skipped and the loop goes on to the next obstacle.
        if (pastStart ? d > 0.0f : d != -1.0f) return true;
    }
    return false;
}

// A nearest probe behind the sphere pre-test: keeps the smallest distance
// in *distance; true when it kept one.
bool SphereNearest(D3DXVECTOR3 origin, D3DXVECTOR3 dir, float length, OBJECT_DATA* obstacles, unsigned short count,
                   float* distance) {
    // Unlike BoxFirstHit, every obstacle is tested. *distance must arrive as -1.0, or only hits
    // nearer than its value are kept.
    bool found = false;
    for (short i = 0; i < (short)count; ++i) {
        if (!SpherePass(origin, length, obstacles, i)) continue;
        if (KeepNearest(RayObjectDistance(origin, dir, length, obstacles, i), distance)) found = true;
    }
    return found;
}

}  // namespace

// ---- The body frame -----------------------------------------------------------

void EnemyRotation(const ENEMY_DATA& e, D3DXMATRIX* r) {
    // rotation holds degrees: y is yaw, x is pitch and z is roll.
    D3DXMatrixRotationYawPitchRoll(r, (float)(e.rotation.y * DEG_TO_RAD), (float)(e.rotation.x * DEG_TO_RAD),
                                   (float)(e.rotation.z * DEG_TO_RAD));
}

void EnemyRotationNoRoll(const ENEMY_DATA& e, D3DXMATRIX* r) {
    // Range boxes built on this matrix ignore rotation.z, for example the 180 roll of a dying
    // enemy.
    D3DXMatrixRotationYawPitchRoll(r, (float)(e.rotation.y * DEG_TO_RAD), (float)(e.rotation.x * DEG_TO_RAD), 0.0f);
}

D3DXVECTOR3 EnemyLocalToWorld(const ENEMY_DATA& e, D3DXVECTOR3 local) {
    D3DXMATRIX r;
    EnemyRotation(e, &r);
    return TurnCoord(r, local);
}

void EnemyMove(short slot, D3DXVECTOR3 local) {
    ENEMY_DATA& e = g_Enemy[slot];
    // local is in the enemy's frame. For example, (0, 0, speed) steps forward along the heading.
    e.position += EnemyLocalToWorld(e, local);
}

float EnemyAngleWrap(float angle) {
    // There is only one correction, so the result is within [-180, 180] only for inputs within
    // [-540, 540]. For example, 190 becomes -170, but 600 becomes 240.
    if (angle < -180.0f)
        angle += 360.0f;
    else if (angle > 180.0f)
        angle -= 360.0f;
    return angle;
}

// ---- Shared steps -----------------------------------------------------------

bool EnemyGroundStep(short slot, OBJECT_DATA* obstacles, unsigned short count, float gravity, int mode) {
    ENEMY_DATA& e = g_Enemy[slot];
    // Gravity is added before the probe, so the ray's length h/2 + fallSpeed reaches where the
    // belly would be after this frame's fall.
    e.fallSpeed += gravity;
    float rayDis = -1.0f;
    if (EnemyProbeGround(slot, obstacles, count, &rayDis)) {
        // With h = 4 and ground found at 2.03, the move is -0.03 along the enemy's own up axis, so
        // the belly rests on the surface.
        EnemyMove(slot, D3DXVECTOR3(0.0f, EnemyHeight(e) / 2 - rayDis, 0.0f));
        e.fallSpeed = 0.0f;
        return true;
    }
    // In hold mode the caller does its own move (EnemyDie moves by fallSpeed itself).
    if (mode == ENEMY_GROUND_HOLD) return false;
    EnemyMove(slot, D3DXVECTOR3(0.0f, -e.fallSpeed, 0.0f));
    // A clinger whose wall has ended lets go and lies flat.
    if (mode == ENEMY_GROUND_WALL_RULE && e.timer == ENEMY_TIMER_CLIMB) {
        e.rotation.x = 0.0f;
        e.fallSpeed = 0.0f;
        e.timer = 0.0f;
    }
    return false;
}

void EnemyTouch(short slot, OBJECT_DATA* obstacles, unsigned short count, float distance) {
    ENEMY_DATA& e = g_Enemy[slot];
    // For example, with len 25 a face 14 ahead gives a move of +1.5, and a face 10 ahead gives
    // -2.5, which backs off.
    float move = distance - EnemyLength(e) / 2;
    if (move < 0.0f) {
        // Backing off a face met at a slant: a face behind stops it short,
        // else it would be pushed out through that face (out of the room,
        // or into a box) where nothing can reach it again.
        D3DXMATRIX r;
        EnemyRotation(e, &r);
        // The check ray runs backward from the body centre, with a length equal to the back-off
        // distance.
        D3DXVECTOR3 origin = BodyCentre(e, r), dir = TurnNormal(r, D3DXVECTOR3(0.0f, 0.0f, -1.0f));
        float nearest = -1.0f;
        for (short i = 0; i < (short)count; ++i) {
            if (!SpherePass(origin, -move, obstacles, i)) continue;
            KeepNearest(RayObjectDistance(origin, dir, -move, obstacles, i), &nearest);
        }
        // For example, a face behind at 1.0 limits the move to -0.95, one within 0.05 gives no
        // move, and no face behind allows the full back-off.
        if (nearest != -1.0f) move = nearest > ENEMY_TOUCH_MARGIN ? -(nearest - ENEMY_TOUCH_MARGIN) : 0.0f;
    }
    EnemyMove(slot, D3DXVECTOR3(0.0f, 0.0f, move));
}

int EnemyWalkStep(short slot, OBJECT_DATA* obstacles, unsigned short count, bool backCheck, RAY_HIT* hit,
                  short* objectNum) {
    ENEMY_DATA& e = g_Enemy[slot];
    // timer is the walk distance left. Each step uses up speed, and the timer is clamped at 0:
    // timer 3 at speed 2 goes to 1, then to 0.
    if (!(e.timer > 0.0f)) return ENEMY_WALK_IDLE;
    *hit = RAY_HIT{-1.0f, -1};
    *objectNum = -1;
    // The outputs were reset just above, so the nearest-hit search starts empty.
    if (!EnemyProbeWall(slot, obstacles, count, hit, objectNum)) {
        EnemyMove(slot, D3DXVECTOR3(0.0f, 0.0f, e.speed));
        e.timer -= e.speed;
        if (e.timer < 0.0f) e.timer = 0.0f;
        return ENEMY_WALK_MOVED;
    }
    // With a wall ahead and something behind, the walk ends at once without touching the wall.
    if (backCheck && EnemyProbeBack(slot, obstacles, count)) {
        e.timer = 0.0f;
        return ENEMY_WALK_BLOCKED;
    }
    EnemyTouch(slot, obstacles, count, hit->distance);
    // The timer is used up even when the enemy is only touching a wall, so a walk into a wall
    // still ends.
    e.timer -= e.speed;
    if (e.timer < 0.0f) e.timer = 0.0f;
    return ENEMY_WALK_WALL;
}

void EnemyTurnAbout(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    // For example, a yaw of 90 becomes 270, which wraps to -90.
    e.rotation.y = EnemyAngleWrap(e.rotation.y + 180.0f);
}

void EnemyWallAscent(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    ENEMY_DATA& e = g_Enemy[slot];
    float rayDis = -1.0f;
    // With nothing overhead within the next step, the enemy climbs 0.64 per frame.
    if (!EnemyProbeFront(slot, obstacles, count, &rayDis)) {
        EnemyMove(slot, D3DXVECTOR3(0.0f, 0.0f, ENEMY_CLIMB_STEP));
        return;
    }
    // An overhang ahead: up to it, then over onto its underside.
    float h = EnemyHeight(e), len = EnemyLength(e);
    // The first move brings the head tip to the overhang. The second move, h/2 up and len/2
    // forward, together with the -90 pitch, turns the enemy onto the overhang's underside.
    EnemyMove(slot, D3DXVECTOR3(0.0f, 0.0f, rayDis - len / 2));
    EnemyMove(slot, D3DXVECTOR3(0.0f, h / 2, len / 2));
    e.rotation.x -= 90.0f;
    e.fallSpeed = 0.0f;
    e.state = ENEMY_STATE_CLIMB;
    e.timer = 0.0f;
}

void EnemyLeapStart(short slot) {
    ENEMY_DATA& e = g_Enemy[slot];
    e.fallSpeed = ENEMY_LEAP_START;
    e.timer = 0.0f;
    e.state = ENEMY_STATE_JUMP;
}

bool EnemyFaceYawOffset(short objectNum, short face, float* offset) {
    // The room box (obstacle 0) is met from inside, so its faces look the
    // other way round.
    bool room = objectNum == 0;
    switch (face) {
        // For example, POS_X gives +90 for the room box but -90 for an ordinary box. The new yaw
        // is the obstacle's yaw plus this offset.
        case FACE_POS_X: *offset = room ? 90.0f : -90.0f; return true;
        case FACE_NEG_X: *offset = room ? -90.0f : 90.0f; return true;
        case FACE_POS_Z: *offset = room ? 0.0f : 180.0f; return true;
        case FACE_NEG_Z: *offset = room ? 180.0f : 0.0f; return true;
        default: return false;
    }
}

void EnemyStartClimb(short slot, OBJECT_DATA* obstacles, unsigned short, short objectNum, short face) {
    ENEMY_DATA& e = g_Enemy[slot];
    // The move of h/2 up and len/2 forward, with the -90 pitch, stands the body on the wall face.
    // The timer value marks clinging for EnemyGroundStep and EnemyWallAscent.
    EnemyMove(slot, D3DXVECTOR3(0.0f, EnemyHeight(e) / 2, EnemyLength(e) / 2));
    e.rotation.x -= 90.0f;
    e.fallSpeed = 0.0f;
    e.timer = ENEMY_TIMER_CLIMB;
    float offset;
    // A missing obstacle (-1), or a top or bottom face, leaves the yaw as it was.
    if (objectNum >= 0 && EnemyFaceYawOffset(objectNum, face, &offset))
        e.rotation.y = EnemyAngleWrap(obstacles[objectNum].yaw + offset);
}

// ---- Probes -----------------------------------------------------------------

bool EnemyProbeGround(short slot, OBJECT_DATA* obstacles, unsigned short count, float* distance) {
    const ENEMY_DATA& e = g_Enemy[slot];
    D3DXMATRIX r;
    EnemyRotation(e, &r);
    D3DXVECTOR3 origin = BodyCentre(e, r), dir = TurnNormal(r, D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    // While rising, fallSpeed is negative, so this ray is shorter than h/2.
    return SphereNearest(origin, dir, EnemyHeight(e) / 2 + e.fallSpeed, obstacles, count, distance);
}

bool EnemyProbeBack(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    const ENEMY_DATA& e = g_Enemy[slot];
    D3DXMATRIX r;
    EnemyRotation(e, &r);
    D3DXVECTOR3 origin = BodyCentre(e, r), dir = TurnNormal(r, D3DXVECTOR3(0.0f, 0.0f, -1.0f));
    // The ray reaches the tail tip, and any hit at all returns true.
    float length = EnemyLength(e) / 2;
    for (short i = 0; i < (short)count; ++i) {
        if (!SpherePass(origin, length, obstacles, i)) continue;
        if (RayObjectDistance(origin, dir, length, obstacles, i) != -1.0f) return true;
    }
    return false;
}

bool EnemyProbeFront(short slot, OBJECT_DATA* obstacles, unsigned short count, float* distance) {
    const ENEMY_DATA& e = g_Enemy[slot];
    D3DXMATRIX r;
    EnemyRotation(e, &r);
    D3DXVECTOR3 origin = BodyCentre(e, r), dir = TurnNormal(r, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    // The ray reaches past the head tip by one climb step, so an overhang is caught before the
    // next ascent step would go through it.
    return SphereNearest(origin, dir, EnemyLength(e) / 2 + ENEMY_CLIMB_STEP, obstacles, count, distance);
}

bool EnemyProbeWall(short slot, OBJECT_DATA* obstacles, unsigned short count, RAY_HIT* hit, short* objectNum) {
    const ENEMY_DATA& e = g_Enemy[slot];
    D3DXMATRIX r;
    EnemyRotation(e, &r);
    OBB range = WallRangeBox(e, r);
    D3DXVECTOR3 origin = BodyCentre(e, r), dir = TurnNormal(r, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    // The broad phase here is range box A and not a sphere. *hit must arrive with distance -1.0.
    float length = EnemyLength(e) / 2 + e.speed;
    bool found = false;
    for (short i = 0; i < (short)count; ++i) {
        if (!BoxPass(range, obstacles[i])) continue;
        RAY_HIT h = RayObjectNearest(origin, dir, length, obstacles, i, RAY_MODE_PLAIN);
        if (KeepNearest(h.distance, &hit->distance)) {
            hit->face = h.face;
            *objectNum = i;
            found = true;
        }
    }
    return found;
}

bool EnemyProbeCeiling(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    const ENEMY_DATA& e = g_Enemy[slot];
    D3DXMATRIX r, r2;
    EnemyRotation(e, &r);
    EnemyRotationNoRoll(e, &r2);
    float w = EnemyWidth(e), h = EnemyHeight(e), len = EnemyLength(e);
    // The box is w x h x len, centred h above position. The ray goes up h from the body centre, so
    // it reaches h/2 beyond the back.
    OBB range = RangeBox(e, r2, D3DXVECTOR3(0.0f, h, 0.0f), D3DXVECTOR3(w, h, len));
    D3DXVECTOR3 origin = BodyCentre(e, r), dir = TurnNormal(r, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    return BoxFirstHit(range, origin, dir, h, false, obstacles, count);
}

bool EnemyProbeBelow(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    const ENEMY_DATA& e = g_Enemy[slot];
    D3DXMATRIX r, r2;
    EnemyRotation(e, &r);
    EnemyRotationNoRoll(e, &r2);
    float w = EnemyWidth(e), h = EnemyHeight(e), len = EnemyLength(e);
    D3DXVECTOR3 rangeVec(w, h / 2, len);
    // The box spans from the body centre to len/2 past the head tip, up to mid-height. The ray
    // drops from the head tip at mid-height down to belly level.
    OBB range = RangeBox(e, r2, D3DXVECTOR3(0.0f, rangeVec.y / 2, len / 2), rangeVec);
    D3DXVECTOR3 origin = e.position + TurnCoord(r, D3DXVECTOR3(0.0f, h / 2, len / 2));
    D3DXVECTOR3 dir = TurnNormal(r, D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    return BoxFirstHit(range, origin, dir, h / 2, false, obstacles, count);
}

bool EnemyProbeEdge(short slot, OBJECT_DATA* obstacles, unsigned short count) {
    const ENEMY_DATA& e = g_Enemy[slot];
    D3DXMATRIX r, r2;
    EnemyRotation(e, &r);
    EnemyRotationNoRoll(e, &r2);
    float w = EnemyWidth(e), h = EnemyHeight(e), len = EnemyLength(e);
    D3DXVECTOR3 rangeVec(w, h / 2, len);
    // The box lies just under the belly. The ray drops h/2 from the head tip at belly level, so it
    // finds ground under the head.
    OBB range = RangeBox(e, r2, D3DXVECTOR3(0.0f, -rangeVec.y / 2, 0.0f), rangeVec);
    D3DXVECTOR3 origin = e.position + TurnCoord(r, D3DXVECTOR3(0.0f, 0.0f, len / 2));
    D3DXVECTOR3 dir = TurnNormal(r, D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    // A ray that starts on the surface it walks on does not count.
    return BoxFirstHit(range, origin, dir, h / 2, true, obstacles, count);
}

bool EnemyProbeJumpWall(short slot, OBJECT_DATA* obstacles, unsigned short count, RAY_HIT* hit, short* objectNum,
                        short* rayNum) {
    const ENEMY_DATA& e = g_Enemy[slot];
    D3DXMATRIX r;
    EnemyRotation(e, &r);
    OBB range = WallRangeBox(e, r);
    D3DXVECTOR3 dir = TurnNormal(r, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    float h = EnemyHeight(e), length = EnemyLength(e) / 2 + e.speed;
    bool found = false;
    for (short i = 0; i < (short)count; ++i) {
        if (!BoxPass(range, obstacles[i])) continue;
        for (short k = 0; k < 3; ++k) {
            // The rays start at k * h/2 above position: the belly, the middle and the back.
            D3DXVECTOR3 origin = e.position + TurnCoord(r, D3DXVECTOR3(0.0f, k * h / 2, 0.0f));
            RAY_HIT h2 = RayObjectNearest(origin, dir, length, obstacles, i, RAY_MODE_PLAIN);
            if (h2.distance == -1.0f) continue;
            // A ray that only ties the kept distance changes nothing, except that a tie by the
            // middle ray sets rayNum to 1.
            if (hit->distance == -1.0f || h2.distance < hit->distance) {
                *hit = h2;
                *objectNum = i;
                *rayNum = k;
                found = true;
            } else if (h2.distance == hit->distance && k == 1) {
                *rayNum = k;
            }
        }
    }
    return found;
}

bool EnemyProbeJumpCeiling(short slot, OBJECT_DATA* obstacles, unsigned short count, float* distance) {
    const ENEMY_DATA& e = g_Enemy[slot];
    D3DXMATRIX r, r2;
    EnemyRotation(e, &r);
    EnemyRotationNoRoll(e, &r2);
    float w = EnemyWidth(e), h = EnemyHeight(e), len = EnemyLength(e);
    // While rising, h/2 - fallSpeed is h/2 plus this frame's rise. For example, h = 4 and
    // fallSpeed -2 give a ray of length 4 and a box spanning from 2 to 6 above position.
    D3DXVECTOR3 rangeVec(w, h / 2 - e.fallSpeed, len);
    OBB range = RangeBox(e, r2, D3DXVECTOR3(0.0f, h / 2 + rangeVec.y / 2, 0.0f), rangeVec);
    D3DXVECTOR3 origin = BodyCentre(e, r), dir = TurnNormal(r, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    float length = h / 2 - e.fallSpeed;
    bool found = false;
    for (short i = 0; i < (short)count; ++i) {
        if (!BoxPass(range, obstacles[i])) continue;
        if (KeepNearest(RayObjectDistance(origin, dir, length, obstacles, i), distance)) found = true;
    }
    return found;
}
