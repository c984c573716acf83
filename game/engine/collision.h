// Spheres, oriented boxes and segments, and the tests between them.
#pragma once

#include <d3dx9.h>

struct SPHERE {
    D3DXVECTOR3 center;
    float radius;
};

// Axes are used as given: unit and mutually perpendicular.
struct OBB {
    D3DXVECTOR3 center;
    D3DXVECTOR3 axis[3];
    float halfLength[3];
};

struct SEGMENT {
    D3DXVECTOR3 p0;
    D3DXVECTOR3 p1;
};

// Added to the absolute terms of the box tests.
constexpr float OBB_EPSILON = 1.175494e-37f;

SPHERE SphereMake(float x, float y, float z, float radius);
// axis[i] = row i of the rotation's upper 3 x 3.
OBB ObbMake(D3DXVECTOR3 center, D3DXMATRIX rotation, D3DXVECTOR3 halfLength);
// p1 holds the unit direction (0, 0, 1) turned by yaw ry, pitch rx, roll rz (degrees).
SEGMENT SegmentMake(float x, float y, float z, float rx, float ry, float rz);
void ObbClosestPoint(const D3DXVECTOR3* point, const OBB* obb, D3DXVECTOR3* closest);
bool HitSphereObb(const SPHERE* sphere, const OBB* obb);      // touching counts
bool HitSegmentObb(const SEGMENT* segment, const OBB* obb);   // p1 read as the second end point
bool HitObbObb(const OBB* a, const OBB* b);                   // 15 axes; touching counts
bool HitSphereSphere(SPHERE a, SPHERE b);                     // touching does not count
// Strictly inside the axis-aligned box; a zero half extent drops its axes.
bool HitPointBox(float px, float py, float pz, float cx, float cy, float cz, float halfWidth, float halfHeight);
