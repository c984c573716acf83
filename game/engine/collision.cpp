/*
 * Builds spheres, oriented boxes and segments and answers overlap tests between them, using
 * closest-point and separating-axis methods. Callers make shapes with the Make functions and pass
 * them to the Hit tests, spheres by value and the rest by pointer. No state is kept between calls,
 * and segment angles arrive in degrees.
 */
#include "collision.h"

#include <cmath>

#include "mathutil.h"

SPHERE SphereMake(float x, float y, float z, float radius) {
    SPHERE s;
    s.center = D3DXVECTOR3(x, y, z);
    s.radius = radius;
    return s;
}

OBB ObbMake(D3DXVECTOR3 center, D3DXMATRIX rotation, D3DXVECTOR3 halfLength) {
    OBB b;
    b.center = center;
    b.axis[0] = D3DXVECTOR3(rotation._11, rotation._12, rotation._13);
    b.axis[1] = D3DXVECTOR3(rotation._21, rotation._22, rotation._23);
    b.axis[2] = D3DXVECTOR3(rotation._31, rotation._32, rotation._33);
    b.halfLength[0] = halfLength.x;
    b.halfLength[1] = halfLength.y;
    b.halfLength[2] = halfLength.z;
    return b;
}

// p1 is not offset by p0: a start at (10, 0, 0) with no rotation still gives p1 = (0, 0, 1).
SEGMENT SegmentMake(float x, float y, float z, float rx, float ry, float rz) {
    SEGMENT s;
    s.p0 = D3DXVECTOR3(x, y, z);
    D3DXMATRIX rot;
    D3DXMatrixRotationYawPitchRoll(&rot, (float)(ry * DEG_TO_RAD), (float)(rx * DEG_TO_RAD), (float)(rz * DEG_TO_RAD));
    D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f);
    D3DXVec3TransformNormal(&s.p1, &ahead, &rot);
    return s;
}

// Projects the offset onto each box axis, clamps it to plus or minus that half length and adds the
// clamped steps to the centre. A point inside the box therefore comes back as itself.
void ObbClosestPoint(const D3DXVECTOR3* point, const OBB* obb, D3DXVECTOR3* closest) {
    D3DXVECTOR3 d = *point - obb->center;
    D3DXVECTOR3 result = obb->center;
    for (int i = 0; i < 3; ++i) {
        float dist = D3DXVec3Dot(&d, &obb->axis[i]);
        if (dist > obb->halfLength[i]) dist = obb->halfLength[i];
        if (dist < -obb->halfLength[i]) dist = -obb->halfLength[i];
        result += dist * obb->axis[i];
    }
    *closest = result;
}

// Because the squared gap is compared with <=, touching counts. A sphere centre inside the box
// gives a zero gap.
bool HitSphereObb(const SPHERE* sphere, const OBB* obb) {
    D3DXVECTOR3 q;
    ObbClosestPoint(&sphere->center, obb, &q);
    D3DXVECTOR3 d = q - sphere->center;
    return D3DXVec3Dot(&d, &d) <= sphere->radius * sphere->radius;
}

// Squared distance against squared radius sum avoids a square root. Two zero-radius spheres at one
// point give 0 > 0, which is false.
bool HitSphereSphere(SPHERE a, SPHERE b) {
    D3DXVECTOR3 d = a.center - b.center;
    float r = a.radius + b.radius;
    return r * r > D3DXVec3Dot(&d, &d);
}

// R holds the dot products of a's axes with b's, so column j is b's axis j in a's frame, and t is
// the centre offset in that frame. The test tries a's three axes, then b's three, then the nine
// cross products, and returns false at the first separating one.
bool HitObbObb(const OBB* a, const OBB* b) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = D3DXVec3Dot(&a->axis[i], &b->axis[j]);
            // Padding the absolute terms widens each radius, so that near-parallel axes, whose
            // cross products are almost zero, are not taken as separating through rounding.
            AbsR[i][j] = fabsf(R[i][j]) + OBB_EPSILON;
        }
    D3DXVECTOR3 d = b->center - a->center;
    float t[3] = {D3DXVec3Dot(&d, &a->axis[0]), D3DXVec3Dot(&d, &a->axis[1]), D3DXVec3Dot(&d, &a->axis[2])};
    const float* ea = a->halfLength;
    const float* eb = b->halfLength;
    float ra, rb;
    for (int i = 0; i < 3; ++i) {
        ra = ea[i];
        rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (fabsf(t[i]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        ra = ea[0] * AbsR[0][i] + ea[1] * AbsR[1][i] + ea[2] * AbsR[2][i];
        rb = eb[i];
        if (fabsf(t[0] * R[0][i] + t[1] * R[1][i] + t[2] * R[2][i]) > ra + rb) return false;
    }
    // a.axis[i] x b.axis[j]; (k, l) and (m, n) the other two indices, ascending.
    for (int i = 0; i < 3; ++i) {
        // For i = 1 this gives k = 0 and l = 2; the same rule gives (1, 2) for i = 0 and (0, 1)
        // for i = 2.
        int k = i == 0 ? 1 : 0, l = i == 2 ? 1 : 2;
        for (int j = 0; j < 3; ++j) {
            int m = j == 0 ? 1 : 0, n = j == 2 ? 1 : 2;
            ra = ea[k] * AbsR[l][j] + ea[l] * AbsR[k][j];
            rb = eb[m] * AbsR[i][n] + eb[n] * AbsR[i][m];
            if (fabsf(t[l] * R[k][j] - t[k] * R[l][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Works in the box frame with the segment's midpoint m and half-vector d. It tests the three box
// axes first, then the three cross products of those axes with the segment direction.
bool HitSegmentObb(const SEGMENT* segment, const OBB* obb) {
    D3DXVECTOR3 mid = (segment->p0 + segment->p1) * 0.5f;
    D3DXVECTOR3 half = segment->p1 - mid;
    mid = mid - obb->center;
    float m[3], d[3], ad[3];
    for (int i = 0; i < 3; ++i) {
        m[i] = D3DXVec3Dot(&mid, &obb->axis[i]);
        d[i] = D3DXVec3Dot(&half, &obb->axis[i]);
    }
    const float* e = obb->halfLength;
    for (int i = 0; i < 3; ++i) {
        ad[i] = fabsf(d[i]);
        if (fabsf(m[i]) > e[i] + ad[i]) return false;
    }
    // The padding is added only after the face tests, for the cross-product tests, where a segment
    // parallel to a box axis gives near-zero terms.
    for (int i = 0; i < 3; ++i) ad[i] += OBB_EPSILON;
    if (fabsf(m[1] * d[2] - m[2] * d[1]) > e[1] * ad[2] + e[2] * ad[1]) return false;
    if (fabsf(m[2] * d[0] - m[0] * d[2]) > e[0] * ad[2] + e[2] * ad[0]) return false;
    if (fabsf(m[0] * d[1] - m[1] * d[0]) > e[0] * ad[1] + e[1] * ad[0]) return false;
    return true;
}

// halfWidth covers X and Z together and halfHeight covers Y. For example, halfWidth 0 and
// halfHeight 5 at cy 0 accepts py 3 at any x and z.
bool HitPointBox(float px, float py, float pz, float cx, float cy, float cz, float halfWidth, float halfHeight) {
    bool inX = cx - halfWidth < px && px < cx + halfWidth && cz - halfWidth < pz && pz < cz + halfWidth;
    bool inY = cy - halfHeight < py && py < cy + halfHeight;
    if (halfWidth != 0.0f && halfHeight != 0.0f) return inX && inY;
    if (halfWidth != 0.0f) return inX;
    if (halfHeight != 0.0f) return inY;
    return false;
}
