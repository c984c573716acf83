// Meshes and surface pictures of the three stages. Every mesh stays inside the
// nominal box its layout gives it (see stages.cpp).
#include <cmath>

#include "content.h"
#include "surfaces.h"

namespace {

const float kPi = 3.14159265358979f;

// A floor or ceiling: one textured quad facing up (or down) at height y,
// the texture tiled every `tile` units.
Mesh TexturedFlat(const std::string& tex, float sx, float sz, float y, float tile, bool up)
{
    Mesh m;
    m.mat = m.AddMaterial(Mat(1, 1, 1, tex));
    Vec3 n = V3(0, up ? 1.0f : -1.0f, 0);
    const float uv[4] = {0, 0, sx / tile, sz / tile};
    AddGridQuad(m, V3(-sx / 2, y, -sz / 2), V3(sx, 0, 0), V3(0, 0, sz), n, uv);
    return m;
}

// Turns a closed mesh inside out (a sky seen from within).
void Invert(Mesh& m)
{
    for (MeshVertex& v : m.verts)
        v.n = v.n * -1.0f;
    for (size_t i = 0; i < m.tris.size(); i += 3) {
        unsigned t = m.tris[i + 1];
        m.tris[i + 1] = m.tris[i + 2];
        m.tris[i + 2] = t;
    }
}

Mesh SkyDome(float radius, const std::string& tex)
{
    Mesh m;
    m.mat = m.AddMaterial(Mat(1, 1, 1, tex, 0, 1));
    // Lathe from the bottom pole to the top pole; v runs 1 (below) to 0 (zenith).
    std::vector<float> r, y;
    int stacks = 16;
    for (int i = 0; i <= stacks; i++) {
        float a = -kPi / 2 + kPi * i / stacks;
        r.push_back(radius * std::cos(a));
        y.push_back(radius * std::sin(a));
    }
    r.front() = r.back() = 0;
    AddLathe(m, r, y, 32, false, false, 0.0f, 1.0f);
    Invert(m);
    return m;
}

Mesh TexturedBox(Vec3 size, const std::string& tex, float tile = 0, float shade = 1.0f)
{
    Mesh m;
    m.mat = m.AddMaterial(Mat(shade, shade, shade, tex));
    AddBox(m, size.x, size.y, size.z, tile);
    return m;
}

// A door: painted panels on both faces, plain frame colour on the edges.
Mesh Door(const std::string& tex)
{
    Mesh m;
    m.mat = m.AddMaterial(Mat(1, 1, 1, tex, 0.3f, 20));
    float face[4] = {0, 0, 1, 1}, edge[4] = {0.02f, 0.02f, 0.06f, 0.06f};
    // The picture on the faces and the narrow sides alike; the top and bottom take a plain strip of it.
    AddBoxFaces(m, 27, 51, 3, edge, edge, face);
    return m;
}

}  // namespace

bool WriteStageMeshes1(const std::string& root)
{
    bool ok = true;
    const std::string d = "Model/Stage1/";
    ok &= SavePng(root, d + "floor.png", TexPlanks(RGBA(150, 112, 72), 4, 11));
    ok &= SavePng(root, d + "ceiling.png", TexPanels(RGBA(200, 200, 196), 12));
    ok &= SavePng(root, d + "wall.png", TexWallpaper(RGBA(196, 184, 150), RGBA(160, 140, 110), 13));
    ok &= SavePng(root, d + "crate.png", TexCrate(14));
    ok &= SavePng(root, d + "cardboard.png", TexCardboard(15));
    // Night outside the storeroom: where a far wall is beyond the drawing
    // range, the dark behind it meets the black fog instead of a bright band.
    ok &= SavePng(root, d + "sky.png", TexSky(RGBA(4, 5, 10), RGBA(16, 18, 26), false, 16));
    {
        Mesh m = TexturedFlat(d + "floor.png", 500, 500, -50, 50, true);
        m.mat = m.AddMaterial(Mat(0.45f, 0.32f, 0.2f));
        for (int s = 0; s < 4; s++) {
            m.xf = XTranslate(0, -47, 248.8f) * XRotY(90.0f * s);
            AddBox(m, 497, 6, 2.4f);
        }
        ok &= SaveMesh(root, d + "Ground.x", m);
    }
    ok &= SaveMesh(root, d + "Ceiling.x", TexturedFlat(d + "ceiling.png", 500, 500, -2, 100, false));
    ok &= SaveMesh(root, d + "Wall.x", TexturedBox(V3(500, 100, 10), d + "wall.png", 100));
    ok &= SaveMesh(root, d + "WoodBox.x", TexturedBox(V3(20, 20, 20), d + "crate.png"));
    ok &= SaveMesh(root, d + "BigBox.x", TexturedBox(V3(60, 50, 60), d + "cardboard.png"));
    {
        // The four open flaps on top of the big box at the frame's origin.
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "cardboard.png"));
        for (int s = 0; s < 4; s++) {
            float tilt = s % 2 ? 115.0f : 105.0f;
            m.xf = XTranslate(0, 12.5f, 0) * XRotX(-tilt) * XTranslate(0, 25, -30) * XRotY(90.0f * s);
            AddBox(m, 58, 25, 0.6f);
        }
        ok &= SaveMesh(root, d + "BigBoxFrame.x", m);
    }
    {
        // A hanging lamp: cord to the ceiling, a metal shade and a glowing bulb.
        Mesh m;
        m.mat = m.AddMaterial(Mat(0.15f, 0.15f, 0.15f));
        AddCylinder(m, 0.3f, 0, 20, 6);
        m.mat = m.AddMaterial(Mat(0.3f, 0.45f, 0.35f, "", 0.6f, 30));
        AddLathe(m, {9, 8.6f, 5, 2.2f, 1.2f, 0}, {-5, -4.4f, -1, 1.5f, 2.5f, 2.6f}, 24, false, false);
        m.mat = m.AddMaterial(Glow(1, 0.95f, 0.75f));
        AddEllipsoid(m, 2.6f, 3.0f, 2.6f, 16, 10);
        ok &= SaveMesh(root, d + "Light.x", m);
    }
    ok &= SaveMesh(root, d + "Sky.x", SkyDome(60, d + "sky.png"));
    return ok;
}

bool WriteStageMeshes2(const std::string& root)
{
    bool ok = true;
    const std::string d = "Model/Stage2/";
    ok &= SavePng(root, d + "floor.png", TexPlanks(RGBA(120, 80, 50), 8, 21));
    ok &= SavePng(root, d + "carpet.png", TexCarpet(RGBA(140, 30, 36), RGBA(200, 160, 80), 22));
    ok &= SavePng(root, d + "ceiling.png", TexPanels(RGBA(220, 214, 200), 23));
    ok &= SavePng(root, d + "wall.png", TexWallpaper(RGBA(90, 110, 80), RGBA(70, 90, 60), 24));
    ok &= SavePng(root, d + "plank.png", TexSteps(RGBA(170, 130, 80), 8, 25));
    ok &= SavePng(root, d + "wood.png", TexPlanks(RGBA(100, 64, 36), 4, 26));
    ok &= SavePng(root, d + "books.png", TexBooks(27));
    {
        // The book: red cloth cover with a gold frame (left half), page edges (right half).
        Image im(128, 128, RGBA(150, 24, 30));
        RoundRectOutline(im, 6, 8, 58, 120, 4, 3, RGBA(220, 180, 70), Whole(im));
        Disc(im, 32, 64, 12, RGBA(220, 180, 70), Whole(im));
        Disc(im, 32, 64, 8, RGBA(150, 24, 30), Whole(im));
        for (int y = 0; y < 128; y++)
            for (int x = 64; x < 128; x++)
                im.Set(x, y, (y % 4 == 0) ? RGBA(200, 196, 180) : RGBA(240, 236, 220));
        ok &= SavePng(root, d + "book.png", im);
    }
    {
        Mesh m = TexturedFlat(d + "floor.png", 500, 800, -80, 60, true);
        m.mat = m.AddMaterial(Mat(0.3f, 0.2f, 0.12f));
        for (int s = 0; s < 4; s++) {
            bool alongX = s % 2 == 0;
            float len = alongX ? 498 : 798, off = alongX ? 398.8f : 248.8f;
            m.xf = XTranslate(0, -76, off) * XRotY(alongX ? (s == 0 ? 0.0f : 180.0f) : (s == 1 ? 90.0f : 270.0f));
            AddBox(m, len, 8, 2.4f);
        }
        // The walls' inner faces belong to the room's shell, which is drawn wherever the player
        // looks: the far end of the room lies beyond the culling box. The wall objects behind
        // them are the walls' bodies; half a unit keeps the two surfaces apart.
        m.xf = XIdentity();
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "wall.png"));
        const float hx = 249.5f, hz = 399.5f;
        const Vec3 corner[4] = {{-hx, -80, hz}, {hx, -80, -hz}, {hx, -80, hz}, {-hx, -80, -hz}};
        const Vec3 along[4] = {{2 * hx, 0, 0}, {-2 * hx, 0, 0}, {0, 0, -2 * hz}, {0, 0, 2 * hz}};
        const Vec3 inward[4] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
        for (int s = 0; s < 4; s++) {
            float len = std::sqrt(Dot(along[s], along[s]));
            const float uv[4] = {0, 0, len / 80, 2};
            AddGridQuad(m, corner[s], along[s], V3(0, 160, 0), inward[s], uv);
        }
        ok &= SaveMesh(root, d + "Ground1.x", m);
    }
    ok &= SaveMesh(root, d + "Ground2.x", TexturedBox(V3(120, 1, 180), d + "carpet.png"));
    ok &= SaveMesh(root, d + "Ceiling.x", TexturedFlat(d + "ceiling.png", 500, 800, -3, 100, false));
    ok &= SaveMesh(root, d + "Wall.x", TexturedBox(V3(800, 160, 8), d + "wall.png", 80));
    ok &= SaveMesh(root, d + "Dan.x", TexturedBox(V3(40, 6, 210), d + "plank.png", 40));
    ok &= SaveMesh(root, d + "DanGround.x", TexturedBox(V3(150, 20, 150), d + "wood.png", 50));
    ok &= SaveMesh(root, d + "DanWallX.x", TexturedBox(V3(150, 20, 2), d + "wood.png", 40, 0.8f));
    ok &= SaveMesh(root, d + "DanWallZ.x", TexturedBox(V3(2, 20, 150), d + "wood.png", 40, 0.8f));
    {
        // Book shelf: wooden case, books on the front (+z).
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "wood.png"));
        int wood = m.mat;
        m.xf = XTranslate(-58.5f, 0, 0);
        AddBox(m, 3, 140, 30);
        m.xf = XTranslate(58.5f, 0, 0);
        AddBox(m, 3, 140, 30);
        m.xf = XTranslate(0, 68.5f, 0);
        AddBox(m, 114, 3, 30);
        m.xf = XTranslate(0, -68.5f, 0);
        AddBox(m, 114, 3, 30);
        m.xf = XTranslate(0, 0, -14);
        AddBox(m, 114, 134, 2);
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "books.png"));
        m.xf = XTranslate(0, 0, 2);
        float face[4] = {0, 0, 1, 1}, side[4] = {0.0f, 0.0f, 0.02f, 0.02f};
        AddBoxFaces(m, 114, 134, 26, side, side, face);
        (void)wood;
        ok &= SaveMesh(root, d + "BookShelfs.x", m);
    }
    {
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "wood.png", 0.4f, 25));
        m.xf = XTranslate(0, 28, 0);
        AddBox(m, 80, 4, 50, 40);
        m.xf = XTranslate(0, 23, 0);
        AddBox(m, 72, 6, 42, 40);
        for (int i = 0; i < 4; i++) {
            m.xf = XTranslate(i % 2 ? 35.0f : -35.0f, -3, i / 2 ? 20.0f : -20.0f);
            AddCylinder(m, 2.5f, -27, 23, 12);
        }
        ok &= SaveMesh(root, d + "Table.x", m);
    }
    {
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "book.png", 0.3f, 20));
        float cover[4] = {0, 0, 0.5f, 1}, pages[4] = {0.55f, 0, 1, 1};
        AddBoxFaces(m, 2.5f, 0.5f, 4, cover, cover, pages);
        ok &= SaveMesh(root, d + "TargetBook.x", m);
    }
    return ok;
}

bool WriteStageMeshes3(const std::string& root)
{
    bool ok = true;
    const std::string d = "Model/Stage3/";
    ok &= SavePng(root, d + "paving.png", TexTiles(RGBA(150, 150, 144), RGBA(90, 90, 86), 4, 31));
    ok &= SavePng(root, d + "concrete.png", TexConcrete(RGBA(170, 166, 158), 32));
    ok &= SavePng(root, d + "panels.png", TexPanels(RGBA(190, 190, 186), 33));
    ok &= SavePng(root, d + "windows.png", TexWindows(RGBA(160, 150, 136), 34));
    ok &= SavePng(root, d + "bricks.png", TexBricks(RGBA(150, 70, 50), RGBA(190, 180, 170), 35));
    ok &= SavePng(root, d + "steps.png", TexSteps(RGBA(150, 150, 150), 8, 36));
    ok &= SavePng(root, d + "rail.png", TexConcrete(RGBA(110, 120, 130), 37));
    ok &= SavePng(root, d + "roof.png", TexTiles(RGBA(120, 128, 120), RGBA(80, 84, 80), 8, 38));
    ok &= SavePng(root, d + "door_start.png", TexDoor(RGBA(60, 90, 140)));
    ok &= SavePng(root, d + "door_end.png", TexDoor(RGBA(120, 60, 40)));
    ok &= SavePng(root, d + "sky.png", TexSky(RGBA(30, 70, 160), RGBA(180, 200, 225), false, 39));
    ok &= SavePng(root, d + "city.png", TexWindows(RGBA(90, 96, 110), 40));
    ok &= SavePng(root, d + "streets.png", TexTiles(RGBA(86, 88, 92), RGBA(44, 44, 48), 2, 44));
    {
        Image im(128, 128);
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 128; x++) {
                float n = FractalNoise(x / 16.0f, y / 16.0f, 8, 8, 3, 41);
                im.Set(x, y, RGBA(40 + (int)(60 * n), 110 + (int)(70 * n), 40 + (int)(30 * n)));
            }
        ok &= SavePng(root, d + "bush.png", im);
    }

    ok &= SaveMesh(root, d + "Door_Start.x", Door(d + "door_start.png"));
    ok &= SaveMesh(root, d + "Door_End.x", Door(d + "door_end.png"));
    {
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "paving.png"));
        float top[4] = {0, 0, 10, 16}, side[4] = {0, 0, 10, 0.2f};
        AddBoxFaces(m, 500, 10, 800, top, top, side);
        ok &= SaveMesh(root, d + "FloorGround.x", m);
    }
    ok &= SaveMesh(root, d + "FloorCeiling.x", TexturedBox(V3(500, 10, 440), d + "panels.png", 80));
    ok &= SaveMesh(root, d + "FloorCeiling_Wall.x", TexturedBox(V3(500, 192, 440), d + "windows.png", 48));
    ok &= SaveMesh(root, d + "FloorWall_Front.x", TexturedBox(V3(100, 100, 4), d + "bricks.png", 50));
    ok &= SaveMesh(root, d + "FloorWall_Right.x", TexturedBox(V3(4, 100, 440), d + "bricks.png", 50));
    ok &= SaveMesh(root, d + "FloorWall_Left.x", TexturedBox(V3(4, 100, 440), d + "bricks.png", 50));
    ok &= SaveMesh(root, d + "FloorWall_Door.x", TexturedBox(V3(40, 40, 4), d + "concrete.png", 40));
    ok &= SaveMesh(root, d + "Dan.x", TexturedBox(V3(400, 8, 50), d + "steps.png", 50));
    ok &= SaveMesh(root, d + "DanGround.x", TexturedBox(V3(50, 104, 110), d + "concrete.png", 50));
    {
        // A planter: concrete trough with bushes inside its box.
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "concrete.png"));
        m.xf = XTranslate(0, -2, 0);
        AddBox(m, 60, 8, 20, 20);
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "bush.png"));
        for (int i = 0; i < 4; i++) {
            m.xf = XTranslate(-22.5f + 15 * i, 2, 0);
            AddEllipsoid(m, 7.4f, 4, 9.5f, 12, 8);
        }
        ok &= SaveMesh(root, d + "DanWall_Front.x", m);
    }
    ok &= SaveMesh(root, d + "DanWall_In.x", TexturedBox(V3(400, 10, 4), d + "rail.png", 20));
    ok &= SaveMesh(root, d + "DanWall_Out.x", TexturedBox(V3(400, 10, 4), d + "rail.png", 20));
    ok &= SaveMesh(root, d + "TopGround.x", TexturedBox(V3(500, 10, 443), d + "roof.png", 60));
    ok &= SaveMesh(root, d + "TopWallFront.x", TexturedBox(V3(100, 60, 3), d + "bricks.png", 50));
    ok &= SaveMesh(root, d + "TopWallBack.x", TexturedBox(V3(500, 18, 4), d + "concrete.png", 30));
    ok &= SaveMesh(root, d + "TopWallSide.x", TexturedBox(V3(4, 18, 440), d + "concrete.png", 30));
    ok &= SaveMesh(root, d + "Sky.x", SkyDome(200, d + "sky.png"));
    {
        // The town round the building (scaled by 10 when drawn). Its streets reach out under a
        // closed ring of towers taller than the roof, so that below the horizon every look from
        // the stage meets the town, never the sky; nearer blocks stand on the streets, their
        // feet sunk below them. The streets lie just under the stage's own ground.
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "streets.png"));
        const float streets[4] = {0, 0, 40, 40};
        AddGridQuad(m, V3(-200, -0.1f, -200), V3(400, 0, 0), V3(0, 0, 400), V3(0, 1, 0), streets);
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "city.png"));
        const float roof[4] = {0, 0, 0.03f, 0.03f};  // a plain corner of the wall between windows
        // A block facing the stage at angle a, its near face r from the middle, from -1 up to h.
        auto block = [&](float a, float r, float w, float h, float dd) {
            const float sides[4] = {0, 0, std::fmax(w, dd) / 4, (h + 1) / 4};
            float c = r + dd / 2;
            m.xf = XRotY(a * 180 / kPi) * XTranslate(c * std::sin(a), (h - 1) / 2, c * std::cos(a));
            AddBoxFaces(m, w, h + 1, dd, roof, roof, sides);
        };
        Rng rng(42);
        for (int i = 0; i < 40; i++) {
            float a = 2 * kPi * i / 40 + rng.Range(-0.05f, 0.05f);
            float r = rng.Range(58, 84), h = rng.Range(15, 70), w = rng.Range(6, 14), dd = rng.Range(6, 14);
            block(a, r, w, h, dd);
        }
        for (int i = 0; i < 56; i++) {
            float a = 2 * kPi * (i + 0.5f) / 56 + rng.Range(-0.03f, 0.03f);
            float r = rng.Range(100, 150), h = rng.Range(8, 45), w = rng.Range(8, 18), dd = rng.Range(8, 18);
            block(a, r, w, h, dd);
        }
        // The skyline: the towers overlap at their faces, so the ring has no gap.
        const int ring = 48;
        for (int i = 0; i < ring; i++)
            block(2 * kPi * i / ring, 176, 2 * 176 * std::tan(kPi / ring) + 2, rng.Range(38, 90), 16);
        ok &= SaveMesh(root, d + "Bills.x", m);
    }
    {
        // Cloud layer: white with alpha gaps, periodic in both directions so it tiles.
        Image im(320, 320);
        for (int y = 0; y < 320; y++)
            for (int x = 0; x < 320; x++) {
                float n = FractalNoise(x * 5.0f / 320, y * 5.0f / 320, 5, 5, 5, 43);
                float a = std::fmin(std::fmax((n - 0.45f) * 3.5f, 0.0f), 1.0f);
                int shade = 255 - (int)(40 * a);
                im.Set(x, y, RGBA(shade, shade, shade < 245 ? shade + 10 : 255, (int)(a * 230)));
            }
        ok &= SavePng(root, "Tex/cloud.png", im);
    }
    return ok;
}
