/*
 * Tests rays against the rotated, scaled box of a placed object as twelve world-space triangles,
 * two per face. Each query builds the eight corners with BoxCorners and intersects through FaceHit
 * or TriangleHit. The distance, nearest-hit and face queries share Collect, which keeps the
 * in-range face hits and picks one. ObjectPushVector turns a face hit into a push along the face's
 * world normal, and RingFaceDistance casts a ring of rays from around a body; nothing is kept
 * between calls.
 */
#include "raytest.h"

#include <cmath>

#include "mathutil.h"

namespace {

// Corner indices of each face's two triangles, and the face's local normal.
const int kFaceTriangles[6][2][3] = {
    {{0, 1, 2}, {0, 2, 3}}, {{4, 5, 6}, {4, 6, 7}}, {{2, 1, 5}, {2, 5, 6}},
    {{0, 3, 7}, {0, 7, 4}}, {{1, 0, 4}, {1, 4, 5}}, {{3, 2, 6}, {3, 6, 7}},
};
// Each normal points out of the face in the same row above, in the box's local axes before
// rotation.
const float kFaceNormals[6][3] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

D3DXMATRIX ObjectRotation(const OBJECT_DATA& o) {
    D3DXMATRIX rot;
    D3DXMatrixRotationYawPitchRoll(&rot, (float)(o.yaw * DEG_TO_RAD), (float)(o.pitch * DEG_TO_RAD),
                                   (float)(o.roll * DEG_TO_RAD));
    return rot;
}

// The eight corners in world space, scale already in the extents.
void BoxCorners(const OBJECT_DATA& o, D3DXVECTOR3 corners[8]) {
    float x = o.size.x * o.scale.x / 2, y = o.size.y * o.scale.y / 2, z = o.size.z * o.scale.z / 2;
    // Indices 0-3 are the top (+y) corners and 4-7 the bottom ones in the same x, z order, which
    // kFaceTriangles relies on.
    const D3DXVECTOR3 local[8] = {{-x, y, z},  {x, y, z},  {x, y, -z},  {-x, y, -z},
                                  {-x, -y, z}, {x, -y, z}, {x, -y, -z}, {-x, -y, -z}};
    D3DXMATRIX trans;
    D3DXMatrixTranslation(&trans, o.pos.x, o.pos.y, o.pos.z);
    // Rotation before translation, so the box turns about its centre at pos.
    D3DXMATRIX world = ObjectRotation(o) * trans;
    for (int c = 0; c < 8; ++c) D3DXVec3TransformCoord(&corners[c], &local[c], &world);
}

bool TriangleHit(const D3DXVECTOR3 corners[8], int face, int tri, const D3DXVECTOR3& pos, const D3DXVECTOR3& dir,
                 float* dist) {
    const int* t = kFaceTriangles[face][tri];
    float u, v;
    return D3DXIntersectTri(&corners[t[0]], &corners[t[1]], &corners[t[2]], &pos, &dir, &u, &v, dist) != FALSE;
}

// The first triangle of the face, or else its second.
bool FaceHit(const D3DXVECTOR3 corners[8], int face, const D3DXVECTOR3& pos, const D3DXVECTOR3& dir, float* dist) {
    return TriangleHit(corners, face, 0, pos, dir, dist) || TriangleHit(corners, face, 1, pos, dir, dist);
}

// The shared collection step: in-range face hits in face order, then the
// one-entry, two-entry and tie rules. *tie tells the caller about a tie.
RAY_HIT Collect(const D3DXVECTOR3& pos, const D3DXVECTOR3& dir, float maxDist, const OBJECT_DATA& o, bool* tie) {
    D3DXVECTOR3 corners[8];
    BoxCorners(o, corners);
    RAY_HIT hits[6];
    int count = 0;
    for (short face = 0; face < 6; ++face) {
        float d;
        // A face counts only when strictly nearer than maxDist, and hits are stored in face order,
        // so hits[0] always has the lower face number.
        if (FaceHit(corners, face, pos, dir, &d) && d < maxDist) hits[count++] = RAY_HIT{d, face};
    }
    *tie = false;
    if (count == 1) return hits[0];
    if (count == 2) {
        // Example: the top at 2.0 and the +x side at 5.0 give {2.0, FACE_TOP}; equal distances set
        // the tie and return the lower-numbered face.
        if (hits[0].distance != hits[1].distance) return hits[0].distance < hits[1].distance ? hits[0] : hits[1];
        *tie = true;
        return hits[0];
    }
    // No hit, or three or more faces in range, both give the empty result with tie false.
    return RAY_HIT{-1.0f, -1};
}

}  // namespace

bool HitRayObject(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA object) {
    D3DXVECTOR3 corners[8];
    BoxCorners(object, corners);
    for (int face = 0; face < 6; ++face)
        for (int tri = 0; tri < 2; ++tri) {
            float d;
            if (TriangleHit(corners, face, tri, pos, dir, &d)) return d < maxDist;
        }
    return false;
}

float RayObjectDistance(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA* objects, short i) {
    bool tie;
    RAY_HIT hit = Collect(pos, dir, maxDist, objects[i], &tie);
    return tie ? -1.0f : hit.distance;
}

RAY_HIT RayObjectNearest(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA* objects, short i, short mode) {
    bool tie;
    RAY_HIT hit = Collect(pos, dir, maxDist, objects[i], &tie);
    // A tie's hits[0] is its lower face and the top is face 0, so a tie that includes the top
    // keeps it in top-first mode.
    if (tie && !(mode == RAY_MODE_TOP_FIRST && hit.face == FACE_TOP)) return RAY_HIT{-1.0f, -1};
    return hit;
}

short RayObjectFace(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float maxDist, OBJECT_DATA* objects, short i) {
    bool tie;
    RAY_HIT hit = Collect(pos, dir, maxDist, objects[i], &tie);
    return tie ? (short)-1 : hit.face;
}

D3DXVECTOR3 ObjectPushVector(D3DXVECTOR3 pos, D3DXVECTOR3 dir, float dist, OBJECT_DATA* objects, short i, short face) {
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    if (face < 0 || face > 5) return zero;
    const OBJECT_DATA& o = objects[i];
    D3DXMATRIX rot = ObjectRotation(o);
    D3DXVECTOR3 normal(kFaceNormals[face][0], kFaceNormals[face][1], kFaceNormals[face][2]), polygonVec;
    // The face's outward normal in world space; only the rotation applies, since translation does
    // not turn a direction.
    D3DXVec3TransformNormal(&polygonVec, &normal, &rot);
    D3DXVECTOR3 back = -dir;
    // c is the cosine between the normal and the reversed ray when dir has unit length.
    float c = D3DXVec3Dot(&polygonVec, &back);
    D3DXVECTOR3 corners[8];
    BoxCorners(o, corners);
    float h;
    if (!FaceHit(corners, face, pos, dir, &h)) return zero;
    // h is how far the face lies along the ray and reach how far the body extends along it; dir
    // (0, -1, 0) onto the top with c = 1, dist 2 and h 1.5 gives a push of (0, 0.5, 0).
    float reach = fabsf(dist / c);
    if (reach > h) return polygonVec * ((reach - h) * c);
    return zero;
}

float RingFaceDistance(D3DXVECTOR3 feet, float height, float width, short face, D3DXVECTOR3 dir, float maxDist,
                       OBJECT_DATA* objects, short i) {
    D3DXVECTOR3 corners[8];
    BoxCorners(objects[i], corners);
    for (int k = 0; k < 8; ++k) {
        float a = (float)(45 * k * DEG_TO_RAD);
        // k = 0 puts the origin width / 3 along +z and k = 2 along +x; a width of 0.9 gives a ring
        // radius of 0.3.
        D3DXVECTOR3 origin = feet + D3DXVECTOR3(0.0f, height, 0.0f) + (width / 3) * D3DXVECTOR3(sinf(a), 0.0f, cosf(a));
        float d;
        // The first ray in k order that hits decides, not the nearest of the eight.
        if (FaceHit(corners, face, origin, dir, &d) && d < maxDist) return d;
    }
    return -1.0f;
}
