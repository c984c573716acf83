// Row-vector, left-handed matrix and vector helpers in single precision.
#include "d3dx9.h"

#include <cmath>

// Copies 16 floats with memcpy, so f must point at 16 readable floats laid out _11 to _44.
D3DXMATRIX::D3DXMATRIX(const float* f) { memcpy(&_11, f, sizeof(float) * 16); }

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44) {
    _11 = f11; _12 = f12; _13 = f13; _14 = f14;
    _21 = f21; _22 = f22; _23 = f23; _24 = f24;
    _31 = f31; _32 = f32; _33 = f33; _34 = f34;
    _41 = f41; _42 = f42; _43 = f43; _44 = f44;
}

// Goes through D3DXMatrixMultiply into a fresh r, with this as the left factor.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const {
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &mat);
    return r;
}

// Passes this as both out and a. This works because Multiply finishes the whole product in its own
// local before writing out.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat) {
    D3DXMatrixMultiply(this, this, &mat);
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& mat) const {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] + mat.m[i][j];
    return r;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& mat) const {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] - mat.m[i][j];
    return r;
}

D3DXMATRIX D3DXMATRIX::operator*(float f) const {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] * f;
    return r;
}

// These are built from the binary operators, so each forms a full temporary before assigning it
// back.
D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& mat) { return *this = *this + mat; }
D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& mat) { return *this = *this - mat; }
D3DXMATRIX& D3DXMATRIX::operator*=(float f) { return *this = *this * f; }

bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != mat.m[i][j]) return false;
    return true;
}

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// r.m[i][j] is row i of a dotted with column j of b. The sum goes into a local r first, so out may
// be a or b, as operator*= relies on.
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

// The offsets sit in the fourth row because points are row vectors (x, y, z, 1): (0,0,0,1) times
// Translation(1,2,3) gives (1,2,3,1).
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

// A negative factor mirrors that axis, and 0 flattens it.
D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

// At angle pi/2, c is 0 and s is 1, so (0,1,0) times this matrix is row 2, (0,0,1): +Y turns to
// +Z.
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    float s = sinf(angle), c = cosf(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// At pi/2, (1,0,0) maps to row 1, (0,0,-1), and (0,0,1) maps to row 3, (1,0,0).
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    float s = sinf(angle), c = cosf(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// At pi/2, (1,0,0) maps to (0,1,0) and (0,1,0) maps to (-1,0,0).
D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    float s = sinf(angle), c = cosf(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// With pitch and roll both 0, rz and rx are identities, so the result equals RotationY(yaw).
D3DXMATRIX* WINAPI D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    *out = rz * rx * ry;
    return out;
}

// Builds a view matrix that moves eye to the origin and at to (0, 0, |at - eye|). The axes form
// the first three columns, and the fourth row holds minus each axis dotted with eye.
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                                      const D3DXVECTOR3* up) {
    D3DXVECTOR3 zaxis = *at - *eye, xaxis, yaxis;
    D3DXVec3Normalize(&zaxis, &zaxis);
    // x = up × z. When up is parallel to at - eye, this cross product is zero and normalises to
    // zero, so the x and y columns come out zero. The same happens for every axis when eye equals
    // at.
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    // z and x are unit and perpendicular, so their cross product is already unit length and needs
    // no second normalise.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z, 0,
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye), -D3DXVec3Dot(&zaxis, eye), 1);
    return out;
}

// yScale is the cotangent of half the field of view: fovY = pi/2 gives 1, and an aspect of 4/3
// then gives xScale 0.75. The 1 in _34 makes w the view z. Depth then becomes (z - zn) * zf / (zf
// - zn), which after dividing by w is 0 at zn and 1 at zf.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf) {
    float yScale = 1.0f / tanf(fovY / 2.0f);
    float xScale = yScale / aspect;
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
    return out;
}

// For example, l = 0 and r = 640 give x scale 1/320 and offset -1, so x 0 maps to -1 and x 640
// maps to 1. _34 is 0 and _44 is 1, so w stays 1 and there is no perspective divide.
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn,
                                              float zf) {
    *out = D3DXMATRIX(2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, 1.0f / (zf - zn), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

// Fills a local r first, so out may be the same matrix as m.
D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

// inv holds the adjugate. The input is copied first, so out may be mat. The determinant is stored
// even when it is zero, and out is then left untouched. Only an exact 0 counts as singular, so a
// near-singular matrix yields very large entries.
D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* mat) {
    // Cofactor expansion in double, so near-singular game matrices stay usable.
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i) a[i] = (&mat->_11)[i];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first row of a against the first column of the adjugate. Scaling(2,2,2)
    // gives det 8 and an inverse whose diagonal is 0.5, 0.5, 0.5, 1.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (determinant) *determinant = (float)det;
    if (det == 0.0) return nullptr;
    for (int i = 0; i < 16; ++i) (&out->_11)[i] = (float)(inv[i] / det);
    return out;
}

// w comes from the fourth column. For an affine matrix w is 1 and the division changes nothing;
// after a projection it is the perspective divide, so callers need w to be nonzero.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41;
    float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42;
    float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43;
    float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
    *out = D3DXVECTOR3(x / w, y / w, z / w);
    return out;
}

// Leaves out the fourth row, so translation has no effect, and does not renormalise:
// Scaling(2,1,1) turns (1,0,0) into (2,0,0). The sums go into locals first, so out may be v.
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31;
    float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32;
    float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33;
    *out = D3DXVECTOR3(x, y, z);
    return out;
}

D3DXVECTOR4* WINAPI D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    *out = D3DXVECTOR4(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41,
                       v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
                       v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43,
                       v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44);
    return out;
}

// Works in float with no square root, for comparing distances; large components can overflow here
// where Length does not.
float WINAPI D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

// Squares in double: a component of 1e20 squares to 1e40, past float's maximum near 3.4e38, yet
// the root 1e20 fits back in float.
float WINAPI D3DXVec3Length(const D3DXVECTOR3* v) {
    double x = v->x, y = v->y, z = v->z;
    return (float)sqrt(x * x + y * y + z * z);
}

float WINAPI D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// (1,0,0) × (0,1,0) gives (0,0,1). The result is built before it is assigned, so out may alias a
// or b.
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return out;
}

D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    // In double: the squares of float components are exact there, so the
    // length is never below a component and v/|v| stays within [-1, 1]
    // (the callers feed it to acos); tiny vectors do not underflow to NaN.
    double x = v->x, y = v->y, z = v->z;
    double len = sqrt(x * x + y * y + z * z);
    // An infinite or NaN component makes the length non-finite, which also yields the zero vector.
    // As a normal case, (3,4,0) has length 5 and normalises to (0.6,0.8,0).
    if (len == 0.0 || !std::isfinite(len)) {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return out;
    }
    *out = D3DXVECTOR3((float)(x / len), (float)(y / len), (float)(z / len));
    return out;
}

// The sum is a temporary built before the assignment, so out may alias a or b; the same holds for
// Subtract and Scale.
D3DXVECTOR3* WINAPI D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = *a + *b;
    return out;
}

D3DXVECTOR3* WINAPI D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = *a - *b;
    return out;
}

D3DXVECTOR3* WINAPI D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
    *out = *v * s;
    return out;
}

BOOL WINAPI D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, float* u, float* v,
                             float* dist) {
    // Moller-Trumbore in double: two faces meeting at an edge then give the
    // same float distance for a ray through that edge, which the box tests'
    // tie rules depend on.
    double e1[3] = {(double)p1->x - p0->x, (double)p1->y - p0->y, (double)p1->z - p0->z};
    double e2[3] = {(double)p2->x - p0->x, (double)p2->y - p0->y, (double)p2->z - p0->z};
    double d[3] = {rayDir->x, rayDir->y, rayDir->z};
    double pv[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    double det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
    // det is e1 · (dir × e2), which is zero exactly when dir lies in the triangle's plane. Its
    // sign is never tested, so either winding hits.
    if (det == 0.0) return FALSE;
    double inv = 1.0 / det;
    double tv[3] = {(double)rayPos->x - p0->x, (double)rayPos->y - p0->y, (double)rayPos->z - p0->z};
    double bu = (tv[0] * pv[0] + tv[1] * pv[1] + tv[2] * pv[2]) * inv;
    // bu and bv are the barycentric weights of p1 and p2. The strict comparisons let values of
    // exactly 0 or 1, and bu + bv equal to 1, pass, which makes the edges inclusive.
    if (bu < 0.0 || bu > 1.0) return FALSE;
    double qv[3] = {tv[1] * e1[2] - tv[2] * e1[1], tv[2] * e1[0] - tv[0] * e1[2], tv[0] * e1[1] - tv[1] * e1[0]};
    double bv = (d[0] * qv[0] + d[1] * qv[1] + d[2] * qv[2]) * inv;
    if (bv < 0.0 || bu + bv > 1.0) return FALSE;
    // As an example, take p0 = (0,0,0), p1 = (1,0,0), p2 = (0,1,0) and a ray from (0.25,0.25,-2)
    // along (0,0,2). Then det is -2, bu and bv are 0.25, and t is 1, which is one length of dir, 2
    // units away.
    double t = (e2[0] * qv[0] + e2[1] * qv[1] + e2[2] * qv[2]) * inv;
    if (t < 0.0) return FALSE;
    // Every early return leaves u, v and dist unwritten. Each of them may be null.
    if (u) *u = (float)bu;
    if (v) *v = (float)bv;
    if (dist) *dist = (float)t;
    return TRUE;
}
