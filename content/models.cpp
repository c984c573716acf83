// Hands, hand-held things and the vermin.
//
// Hands and tools are modelled in the frames the first-person drawing places them in
// (x right, y up, z ahead of the camera); the attachment points are noted where used.
// The vermin follow the body frame their drawing uses: +z head, +y back, +x right
// side, the body origin 3.2 above the belly, legs and feelers hinged at their origins.
#include <cmath>

#include "content.h"
#include "surfaces.h"

namespace {

const float kPi = 3.14159265358979f;

Vec3 Mirror(Vec3 p, bool left) { return left ? V3(-p.x, p.y, p.z) : p; }

// A chain of rounded limbs through the points.
void AddChain(Mesh& m, const std::vector<Vec3>& pts, const std::vector<float>& radii, int seg, int capRings = 3)
{
    for (size_t i = 0; i + 1 < pts.size(); i++)
        AddLimb(m, pts[i], pts[i + 1], radii[i], radii[i + 1], seg, capRings);
}

// A fist closed around a rod along local y of radius rg through the origin, palm on the
// +x side for the right hand (mirrored for the left), forearm running down and back.
void AddFist(Mesh& m, float rg, bool left, int skin, int sleeve, Vec3 armDir = V3(0.35f, -1.5f, -0.5f))
{
    int saved = m.mat;
    m.mat = skin;
    // Palm.
    Xform base = m.xf;
    m.xf = XTranslate(Mirror(V3(rg + 0.1f, 0, 0), left).x, 0, 0) * base;
    AddEllipsoid(m, 0.13f, 0.27f, 0.22f, 14, 10);
    m.xf = base;
    // Four fingers wrapping round the front of the rod.
    for (int f = 0; f < 4; f++) {
        float y = 0.19f - f * 0.125f;
        float r = rg + 0.065f;
        std::vector<Vec3> pts;
        for (int k = 0; k <= 3; k++) {
            float a = (-0.15f + 0.55f * k) * kPi / 2;  // from the palm side round the front
            pts.push_back(Mirror(V3(r * std::cos(a) + (k == 0 ? 0.06f : 0), y, r * std::sin(a) + 0.02f), left));
        }
        AddChain(m, pts, {0.06f, 0.058f, 0.054f, 0.05f}, 8);
    }
    // Thumb across the fingers.
    AddChain(m, {Mirror(V3(rg + 0.12f, 0.12f, -0.12f), left), Mirror(V3(rg * 0.6f, 0.27f, -rg - 0.02f), left),
                 Mirror(V3(-rg * 0.2f, 0.25f, -rg - 0.05f), left)},
             {0.075f, 0.065f, 0.06f}, 8);
    // Wrist and forearm in a sleeve.
    Vec3 wrist = Mirror(V3(rg + 0.15f, -0.22f, 0.0f), left);
    Vec3 dir = Mirror(armDir, left);
    AddLimb(m, wrist, wrist + dir * 0.15f, 0.15f, 0.16f, 12);
    m.mat = sleeve;
    AddLimb(m, wrist + dir * 0.15f, wrist + dir * 0.75f, 0.2f, 0.24f, 12);
    m.mat = saved;
}

Mesh HandMesh(float rg, bool left, const Xform& grip, Vec3 armDir = V3(0.35f, -1.5f, -0.5f))
{
    Mesh m;
    int skin = m.AddMaterial(Mat(0.93f, 0.74f, 0.6f, "", 0.15f, 8));
    int sleeve = m.AddMaterial(Mat(0.2f, 0.28f, 0.45f));
    m.xf = grip;
    AddFist(m, rg, left, skin, sleeve, armDir);
    return m;
}

}  // namespace

namespace {

Image NewsprintTexture()
{
    Image im(256, 256, RGBA(226, 222, 208));
    Rng rng(5);
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 40; row++) {
            int y = 8 + row * 6;
            int x0 = 6 + col * 62, len = 40 + (int)(rng.Unit() * 14);
            if (rng.Unit() < 0.08f)
                continue;
            FillRect(im, x0, y, len, 2, RGBA(90, 90, 90));
        }
    FillRect(im, 6, 60, 110, 40, RGBA(120, 120, 120));
    FillRect(im, 140, 150, 100, 50, RGBA(100, 100, 100));
    // Rubber band near each end.
    FillRect(im, 0, 20, 256, 6, RGBA(170, 60, 40));
    FillRect(im, 0, 230, 256, 6, RGBA(170, 60, 40));
    return im;
}

Image SprayLabel()
{
    Image im(256, 128, RGBA(230, 200, 40));
    GradientRect(im, 0, 0, 256, 20, RGBA(40, 40, 40), RGBA(60, 60, 60));
    GradientRect(im, 0, 108, 256, 20, RGBA(60, 60, 60), RGBA(40, 40, 40));
    for (int k = 0; k < 2; k++) {
        float cx = 64 + k * 128.0f;
        Disc(im, cx, 64, 30, RGBA(200, 30, 30), Whole(im));
        // A crossed-out bug on the label.
        Disc(im, cx, 64, 16, RGBA(60, 30, 10), Whole(im));
        Line(im, cx - 26, 40, cx + 26, 88, 6, RGBA(255, 255, 255), Whole(im));
    }
    return im;
}

Image BombLabel()
{
    Image im(256, 128, RGBA(40, 120, 60));
    for (int i = 0; i < 8; i++)
        Disc(im, 16 + i * 32.0f, 64, 10, RGBA(240, 240, 230, 120), Whole(im));
    FillRect(im, 0, 0, 256, 14, RGBA(230, 230, 220));
    FillRect(im, 0, 114, 256, 14, RGBA(230, 230, 220));
    return im;
}

Image Brushed(Rgba base, uint32_t seed)
{
    Image im(128, 128);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            float n = ValueNoise(x / 2.0f, y / 32.0f, 64, 4, seed);
            float k = 0.85f + 0.3f * n;
            im.Set(x, y, RGBA((int)std::fmin(255.0f, base.r * k), (int)std::fmin(255.0f, base.g * k),
                              (int)std::fmin(255.0f, base.b * k)));
        }
    return im;
}

}  // namespace

bool WriteWeaponModels(const std::string& root)
{
    bool ok = true;
    const std::string d = "Model/Weapon/";
    ok &= SavePng(root, d + "news.png", NewsprintTexture());
    ok &= SavePng(root, d + "spray.png", SprayLabel());
    ok &= SavePng(root, d + "bomb.png", BombLabel());
    ok &= SavePng(root, d + "chrome.png", Brushed(RGBA(200, 200, 205), 7));
    ok &= SavePng(root, d + "black.png", Brushed(RGBA(50, 50, 55), 8));

    // Right hand with the stick: fist round a vertical rod, the stick sits 2 above.
    ok &= SaveMesh(root, d + "RHand0.x", HandMesh(0.16f, false, XIdentity()));
    {
        // Rolled newspaper, centred on its origin (held 2 below its centre).
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "news.png", 0, 4));
        AddLathe(m, {0.0f, 0.15f, 0.16f, 0.16f, 0.15f, 0.0f}, {-2.25f, -2.22f, -2.1f, 2.1f, 2.22f, 2.25f}, 16, false,
                 false, 0, 1);
        // The loose outer sheet's edge.
        m.xf = XTranslate(0.12f, 0, 0.09f);
        AddBox(m, 0.04f, 4.2f, 0.06f);
        ok &= SaveMesh(root, d + "Stick.x", m);
    }
    // Right hand round the can (the can stands at (-0.1, -0.2, 0.1) of the hand).
    ok &= SaveMesh(root, d + "RHand1Body.x", HandMesh(0.25f, false, XTranslate(-0.1f, 0.05f, 0.1f)));
    {
        // Index finger reaching from (0.2, 0.45, 0.5) of the hand over to the trigger.
        Mesh m;
        m.mat = m.AddMaterial(Mat(0.93f, 0.74f, 0.6f, "", 0.15f, 8));
        AddChain(m, {V3(0, 0, 0), V3(-0.12f, 0.16f, -0.08f), V3(-0.26f, 0.27f, -0.16f), V3(-0.32f, 0.25f, -0.2f)},
                 {0.07f, 0.065f, 0.06f, 0.055f}, 10);
        ok &= SaveMesh(root, d + "RHand1Finger.x", m);
    }
    {
        // The spray can: origin on its axis, the trigger's hinge at (0, 0.9, 0.2).
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "spray.png", 0.7f, 40));
        AddLathe(m, {0.0f, 0.2f, 0.22f, 0.22f}, {-0.45f, -0.45f, -0.42f, 0.62f}, 24, false, false, 0.05f, 0.95f);
        m.mat = m.AddMaterial(Mat(0.85f, 0.85f, 0.88f, "", 0.9f, 60));
        AddLathe(m, {0.22f, 0.21f, 0.12f, 0.05f, 0.05f, 0.0f}, {0.62f, 0.7f, 0.82f, 0.86f, 0.9f, 0.9f}, 24, false,
                 false);
        ok &= SaveMesh(root, d + "SprayBody.x", m);
    }
    {
        // Press cap hinged at its origin, with a short spout to the left whose tip is where the
        // spray leaves the can (about (0.8, -0.45) on the camera's right, low in the view).
        Mesh m;
        m.mat = m.AddMaterial(Mat(0.9f, 0.15f, 0.1f, "", 0.4f, 20));
        m.xf = XTranslate(0, 0.05f, -0.17f);
        AddBox(m, 0.18f, 0.1f, 0.34f);
        m.xf = XTranslate(0, 0.01f, 0.0f);
        AddBox(m, 0.1f, 0.06f, 0.06f);
        m.xf = XRotZ(90) * XTranslate(-0.05f, 0.05f, -0.15f);
        AddCylinder(m, 0.03f, 0, 0.2f, 10);
        m.mat = m.AddMaterial(Mat(0.1f, 0.1f, 0.1f));
        m.xf = XRotZ(90) * XTranslate(-0.25f, 0.05f, -0.15f);
        AddCylinder(m, 0.035f, 0, 0.02f, 10);
        ok &= SaveMesh(root, d + "SprayTrigger.x", m);
    }
    // Right hand with the smoke bomb: the bomb stands at (0, -0.1, 0.4) of the hand.
    ok &= SaveMesh(root, d + "RHand2.x", HandMesh(0.3f, false, XTranslate(0.05f, 0.15f, 0.4f)));
    {
        // Smoke bomb, standing on its origin (drawn at scale 2 when placed).
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "bomb.png", 0.4f, 20));
        AddLathe(m, {0.0f, 0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 0.02f, 0.55f}, 24, false, false, 0.05f, 0.95f);
        m.mat = m.AddMaterial(Mat(0.8f, 0.8f, 0.8f, "", 0.8f, 40));
        AddLathe(m, {0.3f, 0.26f, 0.1f, 0.0f}, {0.55f, 0.62f, 0.66f, 0.66f}, 24, false, false);
        m.mat = m.AddMaterial(Mat(0.25f, 0.2f, 0.15f));
        AddLimb(m, V3(0, 0.66f, 0), V3(0.05f, 0.8f, 0.02f), 0.02f, 0.015f, 6);
        ok &= SaveMesh(root, d + "SmokeBomb.x", m);
    }
    // Right hand with the candle: the candle's foot is 1.2 below the hand.
    ok &= SaveMesh(root, d + "RHand3.x", HandMesh(0.25f, false, XIdentity()));
    {
        // Candle, 2 tall from its foot at the origin, with the wick on top.
        Mesh m;
        m.mat = m.AddMaterial(Mat(0.96f, 0.94f, 0.86f, "", 0.3f, 15));
        AddLathe(m, {0.0f, 0.25f, 0.25f, 0.24f, 0.2f, 0.18f, 0.0f}, {0.0f, 0.0f, 1.9f, 1.97f, 2.0f, 1.96f, 1.94f},
                 20, false, false);
        m.mat = m.AddMaterial(Mat(0.1f, 0.08f, 0.06f));
        AddCylinder(m, 0.025f, 1.94f, 2.08f, 6);
        ok &= SaveMesh(root, d + "Candle.x", m);
    }
    // Left hand with the lighter (the lighter body sits at (0, 0.2, 0.1) of the hand).
    ok &= SaveMesh(root, d + "LHand0.x", HandMesh(0.17f, true, XTranslate(0.02f, -0.05f, 0.1f) , V3(0.3f, -1.5f, -0.5f)));
    {
        // Lighter case: top at 0.2, the lid hinge on its left top edge at (-0.2, 0.2).
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "chrome.png", 1.0f, 60));
        m.xf = XTranslate(0, -0.1f, 0);
        AddBox(m, 0.4f, 0.6f, 0.16f);
        m.mat = m.AddMaterial(Mat(0.6f, 0.6f, 0.62f, "", 0.8f, 40));
        m.xf = XTranslate(0.05f, 0.26f, 0);
        AddBox(m, 0.18f, 0.12f, 0.12f);  // chimney round the wick
        m.mat = m.AddMaterial(Mat(0.3f, 0.3f, 0.3f));
        m.xf = XRotX(90) * XTranslate(0.17f, 0.27f, 0);
        AddCylinder(m, 0.05f, -0.05f, 0.05f, 12);  // striking wheel
        ok &= SaveMesh(root, d + "LighterBody.x", m);
    }
    {
        // The lid: closed it lies along +x from its hinge; a quarter turn stands it up.
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "chrome.png", 1.0f, 60));
        m.xf = XTranslate(0.2f, 0.1f, 0);
        AddBox(m, 0.4f, 0.2f, 0.16f);
        ok &= SaveMesh(root, d + "LighterHead.x", m);
    }
    // Left hand with the flashlight, gripping a barrel that runs ahead (along z).
    // The grip is turned a quarter about x, so the forearm is given in the unturned frame.
    ok &= SaveMesh(root, d + "LHand1.x", HandMesh(0.13f, true, XRotX(90) * XTranslate(-0.1f, 0, 0.1f), V3(0.3f, -0.5f, 1.5f)));
    {
        // Flashlight along -y from the tail (a quarter turn about x points it ahead).
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "black.png", 0.6f, 30));
        AddLathe(m, {0.0f, 0.12f, 0.13f, 0.13f, 0.2f, 0.21f, 0.21f}, {0.35f, 0.35f, 0.3f, -0.55f, -0.75f, -0.8f, -0.95f},
                 20, false, false);
        m.mat = m.AddMaterial(Glow(1, 1, 0.85f));
        AddLathe(m, {0.19f, 0.0f}, {-0.95f, -0.95f}, 20, false, false);
        ok &= SaveMesh(root, d + "FlashLight.x", m);
    }
    return ok;
}

// ---------------------------------------------------------------- vermin

namespace {

struct Kind {
    const char* folder;
    Rgba shell, dark;
    float width;   // abdomen half width
    float gloss;
    bool spikes;   // the boss
    Rgba eye;
};

const Kind kKinds[4] = {
    {"Male", RGBA(150, 86, 40), RGBA(70, 36, 16), 5.6f, 0.5f, false, RGBA(20, 10, 5)},
    {"Female", RGBA(100, 56, 28), RGBA(50, 24, 10), 6.5f, 0.4f, false, RGBA(20, 10, 5)},
    {"Special", RGBA(40, 36, 34), RGBA(200, 150, 40), 5.8f, 0.9f, false, RGBA(230, 200, 40)},
    {"Boss", RGBA(90, 20, 16), RGBA(20, 6, 4), 6.5f, 0.8f, true, RGBA(255, 40, 20)},
};

void AddLeg(Mesh& m, bool left, bool front)
{
    // Hinged at the origin; thigh out and slightly up, shin down to the floor 2.2 below.
    std::vector<Vec3> pts = front ? std::vector<Vec3>{V3(0, 0, 0), V3(3.0f, 0.6f, 1.8f), V3(5.2f, -2.3f, 5.0f),
                                                      V3(5.9f, -2.4f, 6.6f)}
                                  : std::vector<Vec3>{V3(0, 0, 0), V3(4.2f, 0.9f, -1.2f), V3(7.6f, -2.3f, -4.0f),
                                                      V3(8.6f, -2.4f, -5.8f)};
    for (Vec3& p : pts)
        p = Mirror(p, left);
    AddChain(m, pts, {0.75f, 0.55f, 0.32f, 0.18f}, 6, 1);
    // Spines along the shin.
    for (int k = 1; k <= 3; k++) {
        Vec3 a = pts[1] + (pts[2] - pts[1]) * (k / 4.0f);
        AddLimb(m, a, a + V3(0, -0.4f, left ? 0.35f : 0.35f) + Mirror(V3(0.5f, 0, 0), left), 0.1f, 0.03f, 3, 1);
    }
}

}  // namespace

// Up to thirty vermin are drawn at once, each a small figure on screen: their parts are kept
// coarse, as their triangles are most of a crowded frame's vertex work.
bool WriteEnemyModels(const std::string& root)
{
    bool ok = true;
    for (int k = 0; k < 4; k++) {
        const Kind& kd = kKinds[k];
        std::string d = std::string("Model/Enemy/") + kd.folder + "/";
        ok &= SavePng(root, d + "shell.png", TexShell(kd.shell, kd.dark, k == 2 ? 3 : 7, 50 + k));
        Material shell = Mat(1, 1, 1, d + "shell.png", kd.gloss, 30);
        Material limb = Mat(kd.dark.r / 255.0f * 1.3f, kd.dark.g / 255.0f * 1.3f, kd.dark.b / 255.0f * 1.3f, "",
                            0.3f, 20);
        {
            Mesh m;
            m.mat = m.AddMaterial(shell);
            float w = kd.width;
            // Abdomen, then the shield over the thorax, the head below its front edge.
            // Both lie along z (a quarter turn about x), so the shell's bands run across the body
            // as segments.
            m.xf = XRotX(90) * XTranslate(0, -1.45f, -3.0f);
            AddEllipsoid(m, w, 9.3f, 1.75f, 16, 10);
            m.xf = XRotX(90) * XTranslate(0, -0.9f, 6.6f);
            AddEllipsoid(m, w * 0.86f, 4.0f, 1.5f, 16, 7);
            m.mat = m.AddMaterial(limb);
            m.xf = XTranslate(0, -2.0f, 10.7f);
            AddEllipsoid(m, 2.4f, 1.2f, 1.75f, 10, 6);
            m.mat = m.AddMaterial(k == 3 ? Glow(kd.eye.r / 255.0f, kd.eye.g / 255.0f, kd.eye.b / 255.0f)
                                         : Mat(kd.eye.r / 255.0f, kd.eye.g / 255.0f, kd.eye.b / 255.0f, "", 0.9f, 60));
            for (int s = -1; s <= 1; s += 2) {
                m.xf = XTranslate(s * 1.7f, -1.7f, 11.3f);
                AddEllipsoid(m, 0.7f, 0.6f, 0.6f, 6, 4);
            }
            m.mat = 1;
            m.xf = XIdentity();
            // Tail feelers.
            AddLimb(m, V3(1.2f, -1.8f, -11.8f), V3(2.4f, -1.6f, -12.4f), 0.35f, 0.15f, 4, 1);
            AddLimb(m, V3(-1.2f, -1.8f, -11.8f), V3(-2.4f, -1.6f, -12.4f), 0.35f, 0.15f, 4, 1);
            if (k == 1) {
                // The egg case carried at the tail.
                m.mat = m.AddMaterial(Mat(0.45f, 0.22f, 0.12f, "", 0.4f, 20));
                m.xf = XTranslate(0, -2.0f, -11.0f);
                AddEllipsoid(m, 2.2f, 1.1f, 1.4f, 8, 6);
            }
            if (kd.spikes) {
                // Horns on the shield and ridge spikes down the back.
                m.mat = m.AddMaterial(Mat(0.15f, 0.05f, 0.04f, "", 0.8f, 40));
                m.xf = XIdentity();
                AddLimb(m, V3(2.5f, 0.2f, 8.5f), V3(4.2f, 0.75f, 12.2f), 0.6f, 0.08f, 6, 1);
                AddLimb(m, V3(-2.5f, 0.2f, 8.5f), V3(-4.2f, 0.75f, 12.2f), 0.6f, 0.08f, 6, 1);
                for (int i = 0; i < 4; i++)
                    AddLimb(m, V3(0, 0.1f, 2.0f - i * 3.5f), V3(0, 0.78f, 1.0f - i * 3.5f), 0.5f, 0.05f, 4, 1);
            }
            ok &= SaveMesh(root, d + "GokiBody.x", m);
        }
        for (int side = 0; side < 2; side++) {
            bool left = side == 1;
            Mesh m;
            m.mat = m.AddMaterial(limb);
            std::vector<Vec3> pts = {V3(0, 0, 0), V3(1.5f, 0.9f, 5), V3(3.6f, 1.6f, 11), V3(6.5f, 1.4f, 18),
                                     V3(9.5f, 0.6f, 24)};
            for (Vec3& p : pts)
                p = Mirror(p, left);
            AddChain(m, pts, {0.32f, 0.26f, 0.2f, 0.14f, 0.08f}, 6, 1);
            ok &= SaveMesh(root, d + (left ? "GokiFeelerL.x" : "GokiFeelerR.x"), m);
        }
        const char* legNames[4] = {"GokiFrontLegR.x", "GokiFrontLegL.x", "GokiBackLegR.x", "GokiBackLegL.x"};
        for (int l = 0; l < 4; l++) {
            Mesh m;
            m.mat = m.AddMaterial(limb);
            AddLeg(m, l % 2 == 1, l < 2);
            ok &= SaveMesh(root, d + legNames[l], m);
        }
        {
            // The pair of wings, hinged at the origin and lying back along -z.
            Mesh m;
            Material wing = Mat(kd.shell.r / 255.0f * 1.15f, kd.shell.g / 255.0f * 1.1f, kd.shell.b / 255.0f, "", 0.9f,
                                50);
            m.mat = m.AddMaterial(wing);
            for (int s = -1; s <= 1; s += 2) {
                std::vector<float> xz;
                const float outline[][2] = {{0.4f, 0.5f}, {3.5f, -1.0f}, {6.0f, -5.0f}, {6.2f, -11.0f},
                                            {4.2f, -16.0f}, {1.5f, -17.5f}, {0.3f, -15.5f}};
                for (const auto& p : outline) {
                    xz.push_back(s * p[0]);
                    xz.push_back(p[1]);
                }
                if (s < 0) {
                    // Keep the outline's turning order for the mirrored wing.
                    std::vector<float> rev;
                    for (size_t i = xz.size(); i >= 2; i -= 2) {
                        rev.push_back(xz[i - 2]);
                        rev.push_back(xz[i - 1]);
                    }
                    xz = rev;
                }
                m.xf = XRotZ(s * -4.0f);
                AddFlatShape(m, xz, 0.15f);
            }
            ok &= SaveMesh(root, d + "GokiWing.x", m);
        }
    }
    {
        // The egg case: a ridged capsule lying along z, its lowest point at y = -9.5.
        std::string d = "Model/Enemy/Global/";
        ok &= SavePng(root, d + "egg.png", TexShell(RGBA(120, 56, 30), RGBA(70, 30, 14), 12, 60));
        Mesh m;
        m.mat = m.AddMaterial(Mat(1, 1, 1, d + "egg.png", 0.5f, 25));
        m.xf = XRotX(90) * XScale(0.85f, 1.25f, 1) * XTranslate(0, -4.5f, 0);
        AddLathe(m, {0.0f, 2.0f, 3.5f, 4.0f, 4.0f, 3.5f, 2.0f, 0.0f}, {-7.0f, -6.5f, -5.0f, -2.5f, 2.5f, 5.0f, 6.5f, 7.0f},
                 24, false, false);
        m.mat = m.AddMaterial(Mat(0.35f, 0.16f, 0.08f, "", 0.5f, 25));
        m.xf = XTranslate(0, -0.4f, 0);
        AddBox(m, 0.8f, 1.6f, 12.0f);
        ok &= SaveMesh(root, d + "GokiEgg.x", m);
    }
    return ok;
}
