// Writes the game's whole content tree (Model/, Tex/, Se/, Bgm/, Data/, Icon/)
// into the folder given as the only argument. The output depends on nothing
// but this program, so every run writes the same bytes.
#include <cmath>
#include <cstdio>
#include <string>

#include "content.h"
#include "text.h"

// Font handed to TextInit; if it cannot be opened, main exits with 1 before anything is written.
static const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

bool SaveMesh(const std::string& root, const std::string& path, const Mesh& m)
{
    std::string full = root + "/" + path;
    if (!MakeParentDirs(full) || !WriteX(full, m)) {
        std::fprintf(stderr, "content_gen: cannot write %s\n", full.c_str());
        return false;
    }
    return true;
}

// Like SaveMesh but creates no folders, so the image's folder has to exist already.
bool SavePng(const std::string& root, const std::string& path, const Image& im)
{
    std::string full = root + "/" + path;
    if (!WritePng(full, im)) {
        std::fprintf(stderr, "content_gen: cannot write %s\n", full.c_str());
        return false;
    }
    return true;
}

// Opaque material: the diffuse colour, a grey specular of strength spec with exponent power, and
// an optional texture name; the emissive fields are not set here.
Material Mat(float r, float g, float b, const std::string& texture, float spec, float power)
{
    Material m;
    m.r = r;
    m.g = g;
    m.b = b;
    m.a = 1;
    m.sr = m.sg = m.sb = spec;
    m.power = power;
    m.texture = texture;
    return m;
}

// Specular off, emissive set to the diffuse colour.
Material Glow(float r, float g, float b, const std::string& texture)
{
    Material m = Mat(r, g, b, texture, 0, 1);
    m.er = r;
    m.eg = g;
    m.eb = b;
    return m;
}

// Window icon of the game (id 101) and of the key-binding tool (id 128).
bool WriteIcons(const std::string& root)
{
    // Game icon: a cream disc, a beetle body drawn as a 32-point ellipse with radii 10 and 17
    // around (32, 34), then a red ring with a diagonal bar over it.
    const float kPi = 3.14159265358979f;
    Image game(64, 64);
    Disc(game, 32, 32, 30, RGBA(250, 240, 220), Whole(game));
    {
        std::vector<float> body;
        for (int k = 0; k < 32; k++) {
            float t = 2 * kPi * k / 32;
            body.push_back(32 + 10 * std::cos(t));
            body.push_back(34 + 17 * std::sin(t));
        }
        Polygon(game, body, RGBA(110, 60, 25), Whole(game));
        // Three leg pairs mirrored by s; the last right leg runs from (40, 44) to (50, 46).
        for (int l = 0; l < 3; l++)
            for (int s = -1; s <= 1; s += 2)
                Line(game, 32 + s * 8.0f, 28.0f + l * 8, 32 + s * 18.0f, 22.0f + l * 12, 2, RGBA(70, 36, 14), Whole(game));
        Line(game, 30, 18, 22, 4, 1.5f, RGBA(70, 36, 14), Whole(game));
        Line(game, 34, 18, 42, 4, 1.5f, RGBA(70, 36, 14), Whole(game));
    }
    Ring(game, 32, 32, 27, 6, RGBA(210, 30, 30), Whole(game));
    Line(game, 13, 13, 51, 51, 6, RGBA(210, 30, 30), Whole(game));

    // Tool icon: a dark plate showing below and beside a light card, with the glyph drawn in the
    // card's 48 x 36 box.
    Image tool(64, 64);
    RoundRect(tool, 6, 14, 58, 54, 8, RGBA(60, 64, 80), Whole(tool));
    RoundRect(tool, 8, 12, 56, 48, 7, RGBA(235, 235, 240), Whole(tool));
    RoundRectOutline(tool, 8, 12, 56, 48, 7, 2, RGBA(60, 64, 80), Whole(tool));
    TextStyle st;
    st.size = 26;
    st.color = RGBA(40, 44, 70);
    st.margin = 1;
    DrawText(tool, 8, 12, 48, 36, "鍵", st);
    return SavePng(root, "Icon/101.png", game) && SavePng(root, "Icon/128.png", tool);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: content_gen <output folder>\n");
        return 2;
    }
    std::string root = argv[1];
    // Drops one trailing slash so the joins in SaveMesh and SavePng give no double slash.
    if (!root.empty() && root.back() == '/')
        root.pop_back();
    if (!TextInit(kFont)) {
        std::fprintf(stderr, "content_gen: cannot open the font %s\n", kFont);
        return 1;
    }
    // The writers run in this order and stop at the first failure; TextDone runs either way.
    bool ok = MakeParentDirs(root + "/Data/") && WriteSheets(root) && WriteWeaponModels(root) &&
              WriteEnemyModels(root) && WriteStages(root) && WriteSounds(root) && WriteIcons(root);
    TextDone();
    if (!ok) {
        std::fprintf(stderr, "content_gen: writing the content failed\n");
        return 1;
    }
    return 0;
}
