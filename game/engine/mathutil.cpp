/*
 * Small helpers for headings and distances: a bounded random integer, the signed horizontal turn
 * from a yaw towards a target, and the straight-line distance between two points.
 */
#include "mathutil.h"

#include <windows.h>

#include <cmath>

namespace {

// 0 is +Z, positive towards +X, 180 for straight -Z. The direction comes
// from D3DXVec3Normalize, so |d.z| <= 1 and a zero direction gives 90.
float Heading(const D3DXVECTOR3& d) {
    float h = acosf(d.z) * (float)RAD_TO_DEG;
    return d.x < 0.0f ? -h : h;
}

}  // namespace

// When RAND_MAX is 32767, rand() / 32768.0 lies in [0, 1), which gives 0 to n - 1.
int RandomInt(int n) { return (int)(rand() / 32768.0 * n); }

// Lowers the target to the mover's height and turns (0, 0, 1) by the yaw in degrees to get the
// facing. It returns the target's heading minus the facing's, folded into -180 to 180. Yaw 170
// with the target at heading -170 gives -340, returned as 20.
float TargetAngle(D3DXVECTOR3 pos, float yaw, D3DXVECTOR3 target) {
    target.y = pos.y;
    D3DXMATRIX rot, trans, world;
    D3DXMatrixRotationY(&rot, (float)(yaw * DEG_TO_RAD));
    D3DXMatrixTranslation(&trans, pos.x, pos.y, pos.z);
    world = rot * trans;
    D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f), facing;
    D3DXVec3TransformCoord(&facing, &ahead, &world);
    facing -= pos;
    D3DXVec3Normalize(&facing, &facing);
    D3DXVECTOR3 toTarget = target - pos;
    D3DXVec3Normalize(&toTarget, &toTarget);
    float angle = Heading(toTarget) - Heading(facing);
    if (angle < -180.0f)
        angle += 360.0f;
    else if (angle > 180.0f)
        angle -= 360.0f;
    return angle;
}

float PointDistance(D3DXVECTOR3 a, D3DXVECTOR3 b) {
    D3DXVECTOR3 d = b - a;
    return D3DXVec3Length(&d);
}
