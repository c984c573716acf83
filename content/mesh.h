// Triangle meshes built from simple solids and written as text .x files.
// Coordinates are left-handed (x right, y up, z forward); front faces are
// clockwise seen from outside, which is what a counter-clockwise cull keeps.
#pragma once
#include <string>
#include <vector>

struct Vec3 {
    float x, y, z;
};
inline Vec3 V3(float x, float y, float z) { return Vec3{x, y, z}; }
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
Vec3 Normalize(Vec3 a);

// Affine transform, row-vector convention: p' = p * M (A * B applies A first).
struct Xform {
    float m[4][3];
};
Xform XIdentity();
Xform XTranslate(float x, float y, float z);
Xform XScale(float x, float y, float z);
Xform XRotX(float deg);
Xform XRotY(float deg);
Xform XRotZ(float deg);
// Same order as the engine's yaw-pitch-roll: roll about Z, then pitch about X, then yaw about Y.
Xform XYawPitchRoll(float yawDeg, float pitchDeg, float rollDeg);
Xform operator*(const Xform& a, const Xform& b);
Vec3 XPoint(const Xform& m, Vec3 p);
Vec3 XNormal(const Xform& m, Vec3 n);  // inverse-transpose, renormalised

struct Material {
    float r = 1, g = 1, b = 1, a = 1;
    float power = 10;
    float sr = 0.1f, sg = 0.1f, sb = 0.1f;
    float er = 0, eg = 0, eb = 0;
    std::string texture;  // path relative to the game's working directory, or empty
};

struct MeshVertex {
    Vec3 p, n;
    float u, v;
};

struct Mesh {
    std::vector<MeshVertex> verts;
    std::vector<unsigned> tris;  // three indices per triangle
    std::vector<int> triMat;     // material per triangle
    std::vector<Material> mats;
    Xform xf = XIdentity();      // applied to everything added
    int mat = 0;                 // material of what is added

    int AddMaterial(const Material& m);
    unsigned AddVertex(Vec3 p, Vec3 n, float u, float v);
    // Adds a triangle, turned so that its winding agrees with its vertex normals.
    void AddTri(unsigned a, unsigned b, unsigned c);
    void AddQuad(unsigned a, unsigned b, unsigned c, unsigned d);
};

// Solids. All take the mesh's current transform and material.
// Box centred on the origin; uvTile > 0 maps one texture repeat per uvTile units.
void AddBox(Mesh& m, float sx, float sy, float sz, float uvTile = 0);
// A quad from corner along edgeU and edgeV, split into cells small enough to
// light well; uv holds u and v at the corner's far edges as {u0, v1, u1, v0}.
void AddGridQuad(Mesh& m, Vec3 corner, Vec3 edgeU, Vec3 edgeV, Vec3 n, const float uv[4]);
// Box with one texture region per face group: u/v ranges given for top, bottom and sides.
void AddBoxFaces(Mesh& m, float sx, float sy, float sz, const float top[4], const float bottom[4],
                 const float sides[4]);
// Surface of revolution about +Y: profile points (radius, height) from bottom to top.
void AddLathe(Mesh& m, const std::vector<float>& radius, const std::vector<float>& height, int segments,
              bool capBottom, bool capTop, float vTop = 0, float vBottom = 1);
void AddCylinder(Mesh& m, float r, float y0, float y1, int segments, bool caps = true);
void AddCone(Mesh& m, float r0, float r1, float y0, float y1, int segments, bool caps = true);
void AddEllipsoid(Mesh& m, float rx, float ry, float rz, int slices, int stacks);
// Capsule along Y from y0 to y1 (centres of the end caps).
void AddCapsule(Mesh& m, float r, float y0, float y1, int segments);
// Rod between two points as a tapered capsule-ish cylinder with round ends of capRings rings.
void AddLimb(Mesh& m, Vec3 a, Vec3 b, float ra, float rb, int segments, int capRings = 3);
// Flat double-sided polygon in the XZ plane (outline as x,z pairs).
void AddFlatShape(Mesh& m, const std::vector<float>& xz, float thickness);

// Writes the mesh as a text .x file. Returns false on an I/O failure.
bool WriteX(const std::string& path, const Mesh& m);

// Axis-aligned bounds of the mesh's vertices.
void MeshBounds(const Mesh& m, Vec3* lo, Vec3* hi);
