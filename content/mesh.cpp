/*
 * Builds triangle meshes from simple shapes and writes them as DirectX text .x files. AddVertex
 * passes every vertex through the mesh's current transform xf as it stores it, so a shape is
 * placed by setting xf first. AddEllipsoid and AddLimb put their own transform in front of xf and
 * restore it afterwards. AddTri drops degenerate triangles, turns each kept one to agree with its
 * vertex normals and tags it with the current material mat. Flat faces come from AddGridQuad and
 * round ones from AddLathe, and WriteX then dumps positions, normals, texture coordinates and
 * per-triangle materials.
 */
#include "mesh.h"

#include <cmath>
#include <cstdio>

static const float kPi = 3.14159265358979f;

Vec3 operator+(Vec3 a, Vec3 b) { return V3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 operator-(Vec3 a, Vec3 b) { return V3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 operator*(Vec3 a, float s) { return V3(a.x * s, a.y * s, a.z * s); }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }
// A vector shorter than about 1e-12 gives straight up (0, 1, 0) instead of a division by zero.
Vec3 Normalize(Vec3 a)
{
    float l = std::sqrt(Dot(a, a));
    return l > 1e-12f ? a * (1.0f / l) : V3(0, 1, 0);
}

// Row-vector layout: rows 0 to 2 are the images of the x, y and z axes, and row 3 is the
// translation.
Xform XIdentity()
{
    Xform x = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};
    return x;
}
Xform XTranslate(float x, float y, float z)
{
    Xform m = XIdentity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}
Xform XScale(float x, float y, float z)
{
    Xform m = XIdentity();
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}
// A rotation in the plane of axes i and j, turning i towards j.
static Xform XRotPlane(float deg, int i, int j)
{
    // Row i becomes (c, s) in columns i and j, so XRotZ(90) maps (1, 0, 0) to (0, 1, 0); XRotY
    // turns z towards x and XRotX turns y towards z.
    float a = deg * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    Xform m = XIdentity();
    m.m[i][i] = c;
    m.m[i][j] = s;
    m.m[j][i] = -s;
    m.m[j][j] = c;
    return m;
}
Xform XRotX(float deg)
{
    return XRotPlane(deg, 1, 2);
}
Xform XRotY(float deg)
{
    return XRotPlane(deg, 2, 0);
}
Xform XRotZ(float deg)
{
    return XRotPlane(deg, 0, 1);
}
// With row vectors the left factor acts first: roll, then pitch, then yaw.
Xform XYawPitchRoll(float yawDeg, float pitchDeg, float rollDeg)
{
    return XRotZ(rollDeg) * XRotX(pitchDeg) * XRotY(yawDeg);
}
// Composes a then b: XPoint(a * b, p) equals XPoint(b, XPoint(a, p)), because a's translation row
// goes through b's linear part before b's translation is added.
Xform operator*(const Xform& a, const Xform& b)
{
    Xform r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++) {
            float s = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            if (i == 3)
                s += b.m[3][j];
            r.m[i][j] = s;
        }
    return r;
}
Vec3 XPoint(const Xform& m, Vec3 p)
{
    return V3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
              p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
              p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
}
Vec3 XNormal(const Xform& m, Vec3 n)
{
    // Normals go through the inverse transpose; the cofactor matrix is that up to a scale.
    const float(*a)[3] = m.m;
    // c holds the cofactors of the 3 x 3 part only; translation never touches a normal.
    float c[3][3];
    c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    Vec3 r = V3(n.x * c[0][0] + n.y * c[1][0] + n.z * c[2][0], n.x * c[0][1] + n.y * c[1][1] + n.z * c[2][1],
                n.x * c[0][2] + n.y * c[1][2] + n.z * c[2][2]);
    // Dividing by det would flip the result when det is negative, so only its sign is applied
    // before normalising. For XScale(-1, 1, 1) det is -1, and the normal (1, 0, 0) becomes (-1, 0,
    // 0), still facing out of the mirrored surface.
    if (det < 0)
        r = r * -1.0f;
    return Normalize(r);
}

// Returns the new index; triangles get this material once mat holds the index when AddTri is
// called.
int Mesh::AddMaterial(const Material& m)
{
    mats.push_back(m);
    return (int)mats.size() - 1;
}

// Position and normal go through xf now, so a later change of xf does not move vertices already
// added.
unsigned Mesh::AddVertex(Vec3 p, Vec3 n, float u, float v)
{
    MeshVertex mv;
    mv.p = XPoint(xf, p);
    mv.n = XNormal(xf, n);
    mv.u = u;
    mv.v = v;
    verts.push_back(mv);
    return (unsigned)verts.size() - 1;
}

// Callers may pass corners in either winding: b and c are swapped when Cross(b - a, c - a) points
// against the sum of the three vertex normals.
void Mesh::AddTri(unsigned a, unsigned b, unsigned c)
{
    Vec3 pa = verts[a].p, pb = verts[b].p, pc = verts[c].p;
    Vec3 f = Cross(pb - pa, pc - pa);
    if (Dot(f, f) < 1e-14f)
        return;  // degenerate (a pole of a lathe)
    Vec3 n = verts[a].n + verts[b].n + verts[c].n;
    if (Dot(f, n) < 0) {
        unsigned t = b;
        b = c;
        c = t;
    }
    tris.push_back(a);
    tris.push_back(b);
    tris.push_back(c);
    triMat.push_back(mat);
}

// Splits along the a-c diagonal; AddTri orients each half on its own and drops a collapsed half
// without the other.
void Mesh::AddQuad(unsigned a, unsigned b, unsigned c, unsigned d)
{
    AddTri(a, b, c);
    AddTri(a, c, d);
}

// The fixed-function pipeline lights at the vertices: a large face is split
// into cells no wider than this, so a light near its middle still shows.
static const float kLightCell = 25.0f;

// Splits the face into ceil(length / kLightCell) cells per edge, at least one: an edgeU 60 long
// gives 3 cells and 4 vertex columns. u runs from uv[0] at corner to uv[2] along edgeU, and v from
// uv[3] at corner to uv[1] along edgeV. Vertices are shared inside this grid only, all with normal
// n.
void AddGridQuad(Mesh& m, Vec3 corner, Vec3 edgeU, Vec3 edgeV, Vec3 n, const float uv[4])
{
    int cu = (int)std::ceil(std::sqrt(Dot(edgeU, edgeU)) / kLightCell);
    int cv = (int)std::ceil(std::sqrt(Dot(edgeV, edgeV)) / kLightCell);
    if (cu < 1)
        cu = 1;
    if (cv < 1)
        cv = 1;
    // Entry j * (cu + 1) + i is column i of row j.
    std::vector<unsigned> idx((size_t)(cu + 1) * (cv + 1));
    for (int j = 0; j <= cv; j++)
        for (int i = 0; i <= cu; i++) {
            float a = (float)i / cu, b = (float)j / cv;
            idx[(size_t)j * (cu + 1) + i] = m.AddVertex(corner + edgeU * a + edgeV * b, n, uv[0] + (uv[2] - uv[0]) * a,
                                                        uv[3] + (uv[1] - uv[3]) * b);
        }
    for (int j = 0; j < cv; j++)
        for (int i = 0; i < cu; i++) {
            size_t k = (size_t)j * (cu + 1) + i;
            m.AddQuad(idx[k], idx[k + 1], idx[k + 1 + (cu + 1)], idx[k + (cu + 1)]);
        }
}

// half is scaled component by component by n, u and v, so the same axis vectors fit any box; u and
// v set the texture's direction, while AddTri settles the winding.
static void BoxFace(Mesh& m, Vec3 n, Vec3 u, Vec3 v, Vec3 half, const float uv[4])
{
    // Corners centre +- u +- v on the face whose outward normal is n.
    Vec3 c = V3(n.x * half.x, n.y * half.y, n.z * half.z);
    Vec3 du = V3(u.x * half.x, u.y * half.y, u.z * half.z);
    Vec3 dv = V3(v.x * half.x, v.y * half.y, v.z * half.z);
    AddGridQuad(m, c - du - dv, du * 2.0f, dv * 2.0f, n, uv);
}

// Each face's texture rectangle follows its own two edges: with uvTile 50 a 100 x 40 face repeats
// the texture 2 x 0.8 times, while uvTile 0 or less stretches it once over each face.
void AddBox(Mesh& m, float sx, float sy, float sz, float uvTile)
{
    Vec3 h = V3(sx / 2, sy / 2, sz / 2);
    auto uvFor = [&](float a, float b, float* out) {
        out[0] = 0;
        out[1] = 0;
        out[2] = uvTile > 0 ? a / uvTile : 1;
        out[3] = uvTile > 0 ? b / uvTile : 1;
    };
    float uv[4];
    uvFor(sx, sz, uv);
    BoxFace(m, V3(0, 1, 0), V3(1, 0, 0), V3(0, 0, 1), h, uv);
    BoxFace(m, V3(0, -1, 0), V3(1, 0, 0), V3(0, 0, -1), h, uv);
    uvFor(sz, sy, uv);
    BoxFace(m, V3(1, 0, 0), V3(0, 0, 1), V3(0, 1, 0), h, uv);
    BoxFace(m, V3(-1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), h, uv);
    uvFor(sx, sy, uv);
    BoxFace(m, V3(0, 0, 1), V3(-1, 0, 0), V3(0, 1, 0), h, uv);
    BoxFace(m, V3(0, 0, -1), V3(1, 0, 0), V3(0, 1, 0), h, uv);
}

// Like AddBox, but the caller gives the texture rectangles: top, bottom, and one shared by all
// four sides.
void AddBoxFaces(Mesh& m, float sx, float sy, float sz, const float top[4], const float bottom[4],
                 const float sides[4])
{
    Vec3 h = V3(sx / 2, sy / 2, sz / 2);
    BoxFace(m, V3(0, 1, 0), V3(1, 0, 0), V3(0, 0, 1), h, top);
    BoxFace(m, V3(0, -1, 0), V3(1, 0, 0), V3(0, 0, -1), h, bottom);
    BoxFace(m, V3(1, 0, 0), V3(0, 0, 1), V3(0, 1, 0), h, sides);
    BoxFace(m, V3(-1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), h, sides);
    BoxFace(m, V3(0, 0, 1), V3(-1, 0, 0), V3(0, 1, 0), h, sides);
    BoxFace(m, V3(0, 0, -1), V3(1, 0, 0), V3(0, 1, 0), h, sides);
}

// Turns a profile of (radius, height) points around the y axis. Each point becomes a ring of
// segments + 1 vertices, the last repeating the first with u = 1 so the texture closes over the
// seam. Fewer than two points or lists of unequal length add nothing; segments must be positive
// because it is divided by.
void AddLathe(Mesh& m, const std::vector<float>& radius, const std::vector<float>& height, int segments,
              bool capBottom, bool capTop, float vTop, float vBottom)
{
    size_t n = radius.size();
    if (n < 2 || height.size() != n)
        return;
    // Segment normals in the (r, y) plane; a repeated point makes a crease.
    std::vector<float> segNr(n - 1), segNy(n - 1), segLen(n - 1);
    float total = 0;
    for (size_t i = 0; i + 1 < n; i++) {
        float dr = radius[i + 1] - radius[i], dy = height[i + 1] - height[i];
        float l = std::sqrt(dr * dr + dy * dy);
        segLen[i] = l;
        total += l;
        // (dy, -dr) / length: a segment climbing at constant radius gets the outward normal (1,
        // 0).
        segNr[i] = l > 0 ? dy / l : 0;
        segNy[i] = l > 0 ? -dr / l : 0;
    }
    std::vector<unsigned> ringStart;
    float acc = 0;
    for (size_t i = 0; i < n; i++) {
        float nr = 0, ny = 0;
        bool usePrev = i > 0 && segLen[i - 1] > 0;
        bool useNext = i + 1 < n && segLen[i] > 0;
        // At a crease (repeated point) each copy takes only its own side.
        if (i + 1 < n && segLen[i] == 0)
            useNext = false;
        if (i > 0 && segLen[i - 1] == 0)
            usePrev = false;
        if (usePrev) {
            nr += segNr[i - 1];
            ny += segNy[i - 1];
        }
        if (useNext) {
            nr += segNr[i];
            ny += segNy[i];
        }
        float l = std::sqrt(nr * nr + ny * ny);
        if (l > 0) {
            nr /= l;
            ny /= l;
        } else {
            ny = 1;
        }
        if (i > 0)
            acc += segLen[i - 1];
        // v follows arc length: heights 0, 1, 3 at a constant radius put the middle ring a third
        // of the way from vBottom to vTop.
        float v = vBottom + (vTop - vBottom) * (total > 0 ? acc / total : 0);
        ringStart.push_back((unsigned)m.verts.size());
        for (int s = 0; s <= segments; s++) {
            float a = 2 * kPi * s / segments;
            float ca = std::cos(a), sa = std::sin(a);
            m.AddVertex(V3(radius[i] * ca, height[i], radius[i] * sa), V3(nr * ca, ny, nr * sa),
                        (float)s / segments, v);
        }
    }
    // A zero-length segment is the crease and gets no quads. At a ring of radius 0 one half of
    // each quad collapses and AddTri drops it, leaving a fan.
    for (size_t i = 0; i + 1 < n; i++) {
        if (segLen[i] == 0)
            continue;
        for (int s = 0; s < segments; s++) {
            unsigned a = ringStart[i] + s, b = ringStart[i] + s + 1;
            unsigned c = ringStart[i + 1] + s + 1, d = ringStart[i + 1] + s;
            m.AddQuad(a, b, c, d);
        }
    }
    // Flat fan with its own vertices, normal straight down or up, texture mapped as a disc; radius
    // 0 or less gets no cap.
    auto cap = [&](size_t i, float ny) {
        if (radius[i] <= 0)
            return;
        unsigned centre = m.AddVertex(V3(0, height[i], 0), V3(0, ny, 0), 0.5f, 0.5f);
        unsigned first = (unsigned)m.verts.size();
        for (int s = 0; s <= segments; s++) {
            float a = 2 * kPi * s / segments;
            m.AddVertex(V3(radius[i] * std::cos(a), height[i], radius[i] * std::sin(a)), V3(0, ny, 0),
                        0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        }
        for (int s = 0; s < segments; s++)
            m.AddTri(centre, first + s, first + s + 1);
    };
    if (capBottom)
        cap(0, -1);
    if (capTop)
        cap(n - 1, 1);
}

void AddCylinder(Mesh& m, float r, float y0, float y1, int segments, bool caps)
{
    AddLathe(m, {r, r}, {y0, y1}, segments, caps, caps);
}

void AddCone(Mesh& m, float r0, float r1, float y0, float y1, int segments, bool caps)
{
    AddLathe(m, {r0, r1}, {y0, y1}, segments, caps, caps);
}

// Half a unit circle at stacks + 1 heights from -1 to 1, with stacks 2 giving (0, -1), (1, 0), (0,
// 1); the scale then sets the radii.
void AddEllipsoid(Mesh& m, float rx, float ry, float rz, int slices, int stacks)
{
    std::vector<float> r, y;
    for (int i = 0; i <= stacks; i++) {
        float a = -kPi / 2 + kPi * i / stacks;
        r.push_back(std::cos(a));
        y.push_back(std::sin(a));
    }
    // cos(+-pi/2) is not exactly zero in float, so the poles are set to 0 to close each end in one
    // point.
    r.front() = 0;
    r.back() = 0;
    Xform saved = m.xf;
    // The scale acts first, then the caller's xf; XNormal keeps the normals right under an uneven
    // scale.
    m.xf = XScale(rx, ry, rz) * saved;
    AddLathe(m, r, y, slices, false, false);
    m.xf = saved;
}

// The lathe profile of a capsule: a lower half round of radius r0 about y0
// and an upper one of radius r1 about y1, q rings each, closed at both ends.
static void CapsuleProfile(float r0, float y0, float r1, float y1, int q, std::vector<float>* r,
                           std::vector<float>* y)
{
    // The profile has 2 (q + 1) points, and the lathe joins the two equators with a straight side,
    // a cone when r0 and r1 differ. With q = 1, r0 = r1 = 1, y0 = 0 and y1 = 2 the points are (0,
    // -1), (1, 0), (1, 2), (0, 3).
    for (int i = 0; i <= q; i++) {
        float a = -kPi / 2 + (kPi / 2) * i / q;
        r->push_back(r0 * std::cos(a));
        y->push_back(y0 + r0 * std::sin(a));
    }
    for (int i = 0; i <= q; i++) {
        float a = (kPi / 2) * i / q;
        r->push_back(r1 * std::cos(a));
        y->push_back(y1 + r1 * std::sin(a));
    }
    r->front() = 0;
    r->back() = 0;
}

void AddCapsule(Mesh& m, float rad, float y0, float y1, int segments)
{
    std::vector<float> r, y;
    // A quarter of segments, but at least 3, rings per rounded end: 16 segments give 4.
    CapsuleProfile(rad, y0, rad, y1, segments / 4 < 3 ? 3 : segments / 4, &r, &y);
    AddLathe(m, r, y, segments, false, false);
}

// Limb from a to b with radius ra at a and rb at b, its rounded ends reaching ra beyond a and rb
// beyond b; points closer than 1e-6 add nothing.
void AddLimb(Mesh& m, Vec3 a, Vec3 b, float ra, float rb, int segments, int capRings)
{
    Vec3 d = b - a;
    float len = std::sqrt(Dot(d, d));
    if (len < 1e-6f)
        return;
    Vec3 yAxis = d * (1.0f / len);
    // Crossing with an axis nearly parallel to the limb would give a near-zero x axis, so x is
    // used as the reference once the limb is within about 26 degrees of vertical.
    Vec3 ref = std::fabs(yAxis.y) < 0.9f ? V3(0, 1, 0) : V3(1, 0, 0);
    Vec3 xAxis = Normalize(Cross(ref, yAxis));
    // z = x cross y keeps the frame right-handed, so its determinant is +1 and XNormal flips
    // nothing.
    Vec3 zAxis = Cross(xAxis, yAxis);
    // The limb's frame: its axes as the rows, its start as the origin.
    const Vec3 rows[4] = {xAxis, yAxis, zAxis, a};
    Xform f;
    for (int i = 0; i < 4; i++) {
        f.m[i][0] = rows[i].x;
        f.m[i][1] = rows[i].y;
        f.m[i][2] = rows[i].z;
    }
    std::vector<float> r, y;
    CapsuleProfile(ra, 0, rb, len, capRings < 1 ? 1 : capRings, &r, &y);
    Xform saved = m.xf;
    m.xf = f * saved;
    AddLathe(m, r, y, segments, false, false);
    m.xf = saved;
}

// Extrudes a polygon of x, z pairs into a slab of the given thickness centred on y = 0; an odd
// trailing value is ignored, and fewer than three points add nothing.
void AddFlatShape(Mesh& m, const std::vector<float>& xz, float thickness)
{
    size_t n = xz.size() / 2;
    if (n < 3)
        return;
    float cx = 0, cz = 0, minx = 1e9f, maxx = -1e9f, minz = 1e9f, maxz = -1e9f;
    for (size_t i = 0; i < n; i++) {
        cx += xz[2 * i];
        cz += xz[2 * i + 1];
        minx = std::fmin(minx, xz[2 * i]);
        maxx = std::fmax(maxx, xz[2 * i]);
        minz = std::fmin(minz, xz[2 * i + 1]);
        maxz = std::fmax(maxz, xz[2 * i + 1]);
    }
    cx /= n;
    cz /= n;
    float h = thickness / 2;
    auto uv = [&](float x, float z, float* u, float* v) {
        *u = (x - minx) / (maxx - minx);
        *v = (z - minz) / (maxz - minz);
    };
    // Each face is a fan from the average of the points, so it covers the shape only where every
    // edge is visible from that point, as in a convex polygon.
    for (int side = 0; side < 2; side++) {
        float y = side == 0 ? h : -h;
        Vec3 nrm = V3(0, side == 0 ? 1.0f : -1.0f, 0);
        float u, v;
        uv(cx, cz, &u, &v);
        unsigned c = m.AddVertex(V3(cx, y, cz), nrm, u, v);
        unsigned first = (unsigned)m.verts.size();
        for (size_t i = 0; i < n; i++) {
            uv(xz[2 * i], xz[2 * i + 1], &u, &v);
            m.AddVertex(V3(xz[2 * i], y, xz[2 * i + 1]), nrm, u, v);
        }
        for (size_t i = 0; i < n; i++)
            m.AddTri(c, first + (unsigned)i, first + (unsigned)((i + 1) % n));
    }
    // Each edge gets four vertices of its own, so its flat normal does not blend with its
    // neighbours'. The normal is turned away from the centre, so the points may run either way
    // round.
    for (size_t i = 0; i < n; i++) {
        size_t j = (i + 1) % n;
        Vec3 p0 = V3(xz[2 * i], 0, xz[2 * i + 1]), p1 = V3(xz[2 * j], 0, xz[2 * j + 1]);
        Vec3 e = p1 - p0;
        Vec3 out = Normalize(V3(e.z, 0, -e.x));
        if (Dot(out, p0 - V3(cx, 0, cz)) < 0)
            out = out * -1.0f;
        unsigned a = m.AddVertex(p0 + V3(0, h, 0), out, 0, 0);
        unsigned b = m.AddVertex(p1 + V3(0, h, 0), out, 1, 0);
        unsigned c = m.AddVertex(p1 - V3(0, h, 0), out, 1, 1);
        unsigned d = m.AddVertex(p0 - V3(0, h, 0), out, 0, 1);
        m.AddQuad(a, b, c, d);
    }
}

// An empty mesh leaves lo at 1e30 and hi at -1e30, so lo ends above hi.
void MeshBounds(const Mesh& m, Vec3* lo, Vec3* hi)
{
    *lo = V3(1e30f, 1e30f, 1e30f);
    *hi = V3(-1e30f, -1e30f, -1e30f);
    for (const MeshVertex& v : m.verts) {
        lo->x = std::fmin(lo->x, v.p.x);
        lo->y = std::fmin(lo->y, v.p.y);
        lo->z = std::fmin(lo->z, v.p.z);
        hi->x = std::fmax(hi->x, v.p.x);
        hi->y = std::fmax(hi->y, v.p.y);
        hi->z = std::fmax(hi->z, v.p.z);
    }
}

static float Clean(float f)
{
    // Avoids "-0.000000" so equal meshes always give equal bytes.
    return std::fabs(f) < 5e-7f ? 0.0f : f;
}

// Writes one identity frame holding one mesh: positions, triangles, one normal per vertex with the
// triangle list repeated as its index list, texture coordinates, each triangle's material index
// and the materials in mats order. List items are separated by ',' and each list ends with ';'.
// Returns true only when the file opened and fclose reported no error.
bool WriteX(const std::string& path, const Mesh& m)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "xof 0303txt 0032\n\n");
    std::fprintf(f, "Frame Root {\n FrameTransformMatrix {\n  1.000000,0.000000,0.000000,0.000000,"
                    "0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,"
                    "0.000000,0.000000,0.000000,1.000000;;\n }\n");
    std::fprintf(f, " Mesh Body {\n  %zu;\n", m.verts.size());
    for (size_t i = 0; i < m.verts.size(); i++)
        std::fprintf(f, "  %.5f;%.5f;%.5f;%s\n", Clean(m.verts[i].p.x), Clean(m.verts[i].p.y), Clean(m.verts[i].p.z),
                     i + 1 < m.verts.size() ? "," : ";");
    size_t nt = m.tris.size() / 3;
    std::fprintf(f, "  %zu;\n", nt);
    for (size_t i = 0; i < nt; i++)
        std::fprintf(f, "  3;%u,%u,%u;%s\n", m.tris[3 * i], m.tris[3 * i + 1], m.tris[3 * i + 2],
                     i + 1 < nt ? "," : ";");
    std::fprintf(f, "  MeshNormals {\n   %zu;\n", m.verts.size());
    for (size_t i = 0; i < m.verts.size(); i++)
        std::fprintf(f, "   %.5f;%.5f;%.5f;%s\n", Clean(m.verts[i].n.x), Clean(m.verts[i].n.y), Clean(m.verts[i].n.z),
                     i + 1 < m.verts.size() ? "," : ";");
    std::fprintf(f, "   %zu;\n", nt);
    for (size_t i = 0; i < nt; i++)
        std::fprintf(f, "   3;%u,%u,%u;%s\n", m.tris[3 * i], m.tris[3 * i + 1], m.tris[3 * i + 2],
                     i + 1 < nt ? "," : ";");
    std::fprintf(f, "  }\n  MeshTextureCoords {\n   %zu;\n", m.verts.size());
    for (size_t i = 0; i < m.verts.size(); i++)
        std::fprintf(f, "   %.5f;%.5f;%s\n", Clean(m.verts[i].u), Clean(m.verts[i].v), i + 1 < m.verts.size() ? "," : ";");
    std::fprintf(f, "  }\n  MeshMaterialList {\n   %zu;\n   %zu;\n", m.mats.size(), nt);
    for (size_t i = 0; i < nt; i++)
        std::fprintf(f, "   %d%s\n", m.triMat[i], i + 1 < nt ? "," : ";");
    for (const Material& mt : m.mats) {
        // Face colour RGBA, then power, specular RGB and emissive RGB; a texture name follows only
        // when it is non-empty.
        std::fprintf(f, "   Material {\n    %.6f;%.6f;%.6f;%.6f;;\n    %.6f;\n    %.6f;%.6f;%.6f;;\n"
                        "    %.6f;%.6f;%.6f;;\n",
                     mt.r, mt.g, mt.b, mt.a, mt.power, mt.sr, mt.sg, mt.sb, mt.er, mt.eg, mt.eb);
        if (!mt.texture.empty())
            std::fprintf(f, "    TextureFilename {\n     \"%s\";\n    }\n", mt.texture.c_str());
        std::fprintf(f, "   }\n");
    }
    std::fprintf(f, "  }\n }\n}\n");
    return std::fclose(f) == 0;
}
