// The screen textures: HUD, effects, menus, loading and title pictures. Cell
// rectangles are those the screens cut out; every cell keeps a transparent
// margin so that scaled neighbours never bleed into each other.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "content.h"
#include "labels.h"
#include "surfaces.h"
#include "text.h"

namespace {

const float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Per-pixel painter over a cell: f(u, v) gives the colour, u and v in 0..1 over the cell.
template <typename F>
void Paint(Image& im, int x, int y, int w, int h, F f)
{
    // Samples each pixel at its centre, so u and v never reach 0 or 1: for w = 64, column 0 gets u
    // = 0.5/64 ≈ 0.008 and column 63 gets u ≈ 0.992. Every pixel of the cell is overwritten with
    // f's result, alpha included, so whatever was there before is replaced, not blended.
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            im.Set(x + i, y + j, f((i + 0.5f) / w, (j + 0.5f) / h));
}

// Clamps the alpha before scaling, so shaping formulas may return values outside 0..1; for example
// a = 0.5 gives lround(127.5) = 128, and a = 1.3 gives 255.
Rgba A(int r, int g, int b, float a) { return RGBA(r, g, b, (int)std::lround(Clamp01(a) * 255)); }

// Defaults used by every sheet: a 2 px outline and a 2 px margin; callers override fields such as
// outlineWidth or margin after the call where they need other values.
TextStyle Style(int size, Rgba color = RGBA(255, 255, 255), Rgba outline = RGBA(20, 20, 30, 220))
{
    TextStyle st;
    st.size = size;
    st.color = color;
    st.outline = outline;
    st.outlineWidth = 2;
    st.margin = 2;
    return st;
}

void Labels(Image& im, const std::string& sheet, const TextStyle& base)
{
    // Only entries whose sheet field equals the given sheet name are drawn, so the name passed in
    // must match the table's spelling exactly; each label keeps the base style but takes its own
    // size.
    for (const Label& l : kLabels) {
        if (sheet != l.sheet)
            continue;
        TextStyle st = base;
        st.size = l.size;
        DrawText(im, l.x, l.y, l.w, l.h, l.text, st);
    }
}

// A strip of glyphs, each centred in its own 24 x 32 cell with its ink kept within inkW.
void GlyphStrip(Image& im, int x, int y, const std::vector<std::string>& glyphs, int inkW, int size,
                const TextStyle& base)
{
    // Cell i starts at x + 24 * i and the ink box is centred in it with integer halving: inkW = 16
    // leaves 4 px on the left, inkW = 14 leaves 5 px.
    for (size_t i = 0; i < glyphs.size(); i++) {
        TextStyle st = base;
        st.size = size;
        st.margin = 0;
        st.outlineWidth = 1;
        int cx = x + (int)i * 24 + (24 - inkW) / 2;
        DrawText(im, cx, y, inkW, 32, glyphs[i], st);
    }
}

// A digit's value is also its cell index in every strip built from this list, so the strips append
// further glyphs after index 9.
const std::vector<std::string> kDigits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// ---------------------------------------------------------------- effects

Image Animation()
{
    // One 640 x 840 sheet holding every effect cell; each Paint call below owns a fixed rectangle,
    // and all of them fit inside the 640 width and 840 height.
    Image im(640, 840);
    // 0: the shadow disc; only its alpha matters.
    Paint(im, 260, 0, 64, 64, [](float u, float v) {
        // r reaches 1 at a distance of 1/2.2 ≈ 0.45 of the cell from the centre, so the disc's
        // alpha is 0.75 at the middle, falls off as 1 - r², and leaves a clear rim of about 3 px
        // in the 64 px cell.
        float r = std::hypot(u - 0.5f, v - 0.5f) * 2.2f;
        return A(0, 0, 0, 0.75f * Clamp01(1 - r * r));
    });
    // 1: four flame frames, a teardrop narrowing upwards with a hot core.
    for (int f = 0; f < 4; f++) {
        // The per-frame height is 0.78 plus 0.06 times (3f mod 4), so frames 0 to 3 get heights
        // 0.78, 0.96, 0.90 and 0.84; sway bends the flame more towards its tip because it is
        // scaled by t² below.
        float sway = 0.06f * std::sin(f * 1.7f), tall = 0.78f + 0.06f * ((f * 3) % 4);
        Paint(im, f * 64, 0, 64, 128, [&](float u, float v) {
            float t = (1 - v) / tall;  // 0 at the bottom of the flame, 1 at its tip
            // Rows above the flame's tip (t > 1, i.e. v < 1 - tall) and the bottom 4% of the cell
            // stay fully transparent, which also keeps the margin between stacked cells.
            if (t > 1 || v > 0.96f)
                return A(0, 0, 0, 0);
            float wob = u - 0.5f - sway * t * t;
            // Half-width follows sqrt(t(1 - t)), so it is zero at both ends and widest mid-flame:
            // at t = 0.5 it is 0.34 * 0.5 * 1.9 ≈ 0.32 of the cell. Below t = 0.25 it is further
            // scaled by 0.7 + 1.2t.
            float width = 0.34f * std::sqrt(std::max(0.0f, t * (1 - t))) * 1.9f * (t < 0.25f ? 0.7f + 1.2f * t : 1.0f);
            float d = std::fabs(wob) / std::max(width, 0.01f);
            // Alpha is full while d < 2/3 and fades to zero at the outline; the second factor
            // fades the base in from v = 0.96 to full at v = 0.91.
            float a = Clamp01((1 - d) * 3) * Clamp01((0.96f - v) * 20);
            float core = Clamp01(1 - d * 1.8f) * Clamp01(1 - t * 1.4f);
            int r = 255, g = (int)(150 + 105 * core), b = (int)(40 + 200 * core * core);
            // Near the root the blue channel is replaced by a ramp: t = 0 gives 255, t = 0.1 gives
            // 175, and t = 0.12 gives 159.
            if (t < 0.12f)
                b = 255 - (int)(t * 800);  // blue root
            return A(r, g, std::min(255, b), a);
        });
    }
    // 2: mist particle, soft white puffs.
    for (int f = 0; f < 4; f++)
        Paint(im, f * 128, 130, 128, 128, [&](float u, float v) {
            // r is 1 at the middle of each cell edge, so the puff is fully clear at those points
            // and in the corners; noise only modulates density inside.
            float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
            float n = FractalNoise(u * 4 + f, v * 4, 0, 0, 3, 70 + f);
            return A(235, 245, 255, Clamp01(1 - r) * (0.35f + 0.5f * n));
        });
    // 4: the nozzle fan, a cone from the bottom centre up to the whole top edge.
    for (int f = 0; f < 4; f++)
        Paint(im, f * 128, 260, 128, 128, [&](float u, float v) {
            float t = 1 - v;  // 0 at the apex
            float half = 0.5f * (0.06f + 0.94f * (1 - t));
            float d = std::fabs(u - 0.5f) / std::max(half, 0.01f);
            float n = FractalNoise(u * 6, v * 3 + f * 0.7f, 0, 0, 3, 80 + f);
            // The last factor is 1 for v up to 1/3 and falls linearly to 0.6 at v = 1, dimming the
            // lower part of the fan.
            float a = Clamp01(1 - d) * (0.25f + 0.5f * n) * Clamp01(1.2f - v * 0.6f);
            return A(230, 240, 250, a);
        });
    // 3 and 7: fire puff frames.
    for (int f = 0; f < 4; f++)
        Paint(im, 260 + f * 80, 390, 80, 128, [&](float u, float v) {
            // The 1.6 scale on dx narrows the puff across the 80 px cell, and each frame moves its
            // centre 0.04 of the cell lower.
            float dx = (u - 0.5f) * 1.6f, dy = (v - 0.55f - 0.04f * f) * 1.0f;
            float r = std::hypot(dx, dy) * 2.2f;
            float n = FractalNoise(u * 3, v * 5 + f, 0, 0, 3, 90 + f);
            float a = Clamp01((1 - r) * 1.5f + (n - 0.5f));
            float heat = Clamp01(1 - r * 1.2f);
            return A(255, (int)(90 + 150 * heat), (int)(20 + 120 * heat * heat), a * 0.95f);
        });
    // 5: dent, a dark bruise with cracks.
    Paint(im, 0, 390, 128, 128, [](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f, r = std::hypot(dx, dy) * 2;
        float ang = std::atan2(dy, dx);
        // |sin(5 ang + 0.3)| peaks ten times per turn, and the power of 40 squeezes each peak into
        // a thin spoke, giving ten cracks that fade towards the rim.
        float crack = std::pow(std::fabs(std::sin(ang * 5 + 0.3f)), 40.0f) * Clamp01(1 - r);
        return A(30, 24, 20, Clamp01(0.7f * (1 - r * 1.6f)) + crack * 0.8f);
    });
    // 6: insecticide stain, a wet yellow-green splash.
    Paint(im, 130, 390, 128, 128, [](float u, float v) {
        float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
        float n = FractalNoise(u * 5, v * 5, 0, 0, 3, 96);
        // The factor 4 makes a fairly hard wet edge near r ≈ 0.8, moved in and out by the noise;
        // the stain's alpha never exceeds 0.6.
        float a = Clamp01((0.8f - r + 0.4f * (n - 0.5f)) * 4) * 0.6f;
        return A(190, 200, 80, a);
    });
    // 8: the smoke column, densest at its core, fading upwards.
    Paint(im, 0, 520, 128, 128, [](float u, float v) {
        float d = std::fabs(u - 0.5f) * 2;
        float n = FractalNoise(u * 4, v * 4, 0, 0, 3, 97);
        // Alpha falls off across the column as 1 - d², and the last factor runs from 0.5 at the
        // top row to 1 at the bottom.
        return A(200, 200, 200, Clamp01(1 - d * d) * (0.4f + 0.4f * n) * (0.5f + 0.5f * v));
    });
    // 9: smoke puffs.
    for (int f = 0; f < 4; f++)
        Paint(im, f * 160, 650, 160, 160, [&](float u, float v) {
            // Four 160 px puffs span the whole 640 width and rows 650 to 810 of the 840 tall
            // sheet; the grey level follows the same noise as the alpha, so denser parts are
            // lighter.
            float r = std::hypot(u - 0.5f, v - 0.5f) * 2.1f;
            float n = FractalNoise(u * 4 + f * 2, v * 4, 0, 0, 4, 100 + f);
            float a = Clamp01((1 - r) * 2) * (0.3f + 0.6f * n);
            int g = 190 + (int)(40 * n);
            return A(g, g, g, a);
        });
    return im;
}

Image EnemyEffect()
{
    // The boss's impact ring: its alpha is the ring's shape.
    Image im(128, 128);
    Paint(im, 0, 0, 128, 128, [](float u, float v) {
        float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
        // A Gaussian band centred at r = 0.8: at r = 0.89 it has dropped to e⁻¹ ≈ 0.37 of its
        // peak.
        float ring = std::exp(-std::pow((r - 0.8f) / 0.09f, 2.0f));
        // A faint fill inside the ring that ramps up from the centre until r = 1/3; together with
        // the hard cut at r ≥ 0.98 on the next line this leaves the centre and the cell's edge
        // clear.
        float inner = 0.25f * Clamp01(1 - r) * Clamp01(r * 3);
        return A(40, 30, 20, Clamp01(ring + inner) * (r < 0.98f ? 1.0f : 0.0f));
    });
    return im;
}

// ---------------------------------------------------------------- HUD

void Frame(Image& im, int x, int y, int w, int h, float radius, Rgba fill, Rgba edge, int holeX0, int holeY0,
           int holeX1, int holeY1)
{
    Clip c{x, y, w, h};
    // The fill and the border are inset 1 px and clipped to the frame's own rectangle, keeping a
    // margin against neighbouring cells.
    RoundRect(im, x + 1.0f, y + 1.0f, x + w - 1.0f, y + h - 1.0f, radius, fill, c);
    RoundRectOutline(im, x + 1.0f, y + 1.0f, x + w - 1.0f, y + h - 1.0f, radius, 2, edge, c);
    // Cut the window where the bar shows through, with a thin dark rim.
    for (int j = holeY0; j < holeY1; j++)
        for (int i = holeX0; i < holeX1; i++)
            im.Set(x + i, y + j, RGBA(0, 0, 0, 0));
    // The window is cleared by direct Set after the fill, so it is fully transparent whatever was
    // painted there; the rim is drawn after the clearing and sits 1.5 px outside the window, so
    // the order of these three steps matters.
    RoundRectOutline(im, x + holeX0 - 1.5f, y + holeY0 - 1.5f, x + holeX1 + 1.5f, y + holeY1 + 1.5f, 2, 1.5f,
                     RGBA(10, 10, 10, 230), c);
}

void SprayCanIcon(Image& im, int x, int y)
{
    // Each HUD icon is drawn in its own 24 x 24 cell and clipped to it.
    Clip c{x, y, 24, 24};
    RoundRect(im, x + 7.0f, y + 6.0f, x + 17.0f, y + 22.0f, 2, RGBA(230, 200, 40), c);
    BlendRect(im, x + 7.0f, y + 10, x + 17.0f, y + 13, RGBA(200, 30, 30), c);
    RoundRect(im, x + 9.0f, y + 2.0f, x + 15.0f, y + 6.0f, 1, RGBA(220, 40, 30), c);
    RoundRectOutline(im, x + 7.0f, y + 6.0f, x + 17.0f, y + 22.0f, 2, 1, RGBA(30, 30, 30), c);
}

void BombIcon(Image& im, int x, int y)
{
    Clip c{x, y, 24, 24};
    RoundRect(im, x + 5.0f, y + 9.0f, x + 19.0f, y + 22.0f, 3, RGBA(40, 120, 60), c);
    RoundRect(im, x + 6.0f, y + 7.0f, x + 18.0f, y + 10.0f, 1, RGBA(210, 210, 210), c);
    Line(im, x + 12.0f, y + 7.0f, x + 15.0f, y + 2.0f, 1.5f, RGBA(90, 70, 40), c);
    Disc(im, x + 15.5f, y + 2.5f, 1.8f, RGBA(255, 160, 40), c);
    RoundRectOutline(im, x + 5.0f, y + 9.0f, x + 19.0f, y + 22.0f, 3, 1, RGBA(20, 40, 20), c);
}

void CandleIcon(Image& im, int x, int y)
{
    Clip c{x, y, 24, 24};
    RoundRect(im, x + 9.0f, y + 9.0f, x + 15.0f, y + 22.0f, 1, RGBA(245, 240, 220), c);
    RoundRectOutline(im, x + 9.0f, y + 9.0f, x + 15.0f, y + 22.0f, 1, 1, RGBA(90, 80, 60), c);
    // The flame is a four-point diamond, with a small bright disc near its middle as the hot
    // centre.
    Polygon(im, {x + 12.0f, y + 1.5f, x + 14.5f, y + 6.0f, x + 12.0f, y + 8.5f, x + 9.5f, y + 6.0f},
            RGBA(255, 170, 40), c);
    Disc(im, x + 12.0f, y + 6.2f, 1.3f, RGBA(255, 250, 200), c);
}

Image Interface()
{
    // HUD sheet of 256 x 360: icons in row 0, the gauge strip and the heart from y = 30, the spray
    // bar at y = 80, the frames from y = 120, and the panel at y = 240.
    Image im(256, 360);
    SprayCanIcon(im, 0, 0);
    BombIcon(im, 30, 0);
    CandleIcon(im, 60, 0);
    // The gauge strip: white with a soft top highlight, tinted when drawn.
    Paint(im, 0, 30, 160, 16, [](float, float v) {
        // Brightest (255) at v = 0.35 and falling to about 209 at the bottom row; alpha stays 255
        // everywhere, so the whole strip is opaque.
        int g = (int)(255 - 70 * std::fabs(v - 0.35f));
        return RGBA(g, g, g, 255);
    });
    // Life mark: a white heart.
    {
        Clip c{170, 30, 40, 40};
        std::vector<float> pts;
        for (int i = 0; i < 64; i++) {
            float t = 2 * kPi * i / 64;
            // The parametric heart curve: hx spans ±16, and hy is 5 at t = 0 and -17 at t = π.
            float hx = 16 * std::pow(std::sin(t), 3.0f);
            float hy = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            // Scaled by 1.05 and centred at (190, 51) with hy negated because image rows grow
            // downward; the tip at t = π lands at y ≈ 68.9, inside the clip's bottom at 70.
            pts.push_back(190 + hx * 1.05f);
            pts.push_back(51 - hy * 1.05f);
        }
        Polygon(im, pts, RGBA(255, 255, 255), c);
    }
    // Spray amount bar: a white bar with light stripes (drawn white, cut by width).
    Paint(im, 0, 80, 192, 32, [](float u, float v) {
        // u * 24 gives 24 stripes across the bar, and the v * 2 term slants them; the darker
        // stripes are 0.88 as bright.
        float stripe = std::fmod(u * 24 + v * 2, 1.0f) < 0.5f ? 1.0f : 0.88f;
        int g = (int)(250 * stripe - 40 * std::fabs(v - 0.4f));
        // With 32 rows, v = (j + 0.5)/32, so rows 0 to 2 and 29 to 31 are transparent and rows 3
        // to 28 are opaque.
        return RGBA(g, g, g, v > 0.1f && v < 0.9f ? 255 : 0);
    });
    // Frames with their windows.
    Frame(im, 0, 120, 200, 40, 10, RGBA(40, 44, 60, 200), RGBA(200, 200, 210), 36, 4, 196, 20);
    // Dark circular plate at the left end of the first frame, clipped to that frame's 200 x 40
    // cell.
    Disc(im, 20, 140, 19, RGBA(30, 30, 40, 220), Clip{0, 120, 200, 40});
    Frame(im, 0, 170, 200, 32, 8, RGBA(40, 44, 60, 200), RGBA(200, 200, 210), 4, 6, 196, 26);
    Frame(im, 0, 210, 200, 24, 7, RGBA(40, 44, 60, 200), RGBA(200, 200, 210), 20, 4, 180, 20);
    // A small flame mark at the gas gauge's left end.
    Polygon(im, {10.0f, 214.0f, 15.0f, 222.0f, 10.0f, 230.0f, 5.0f, 222.0f}, RGBA(255, 170, 40), Clip{0, 210, 200, 24});
    // Information panel background.
    RoundRect(im, 2, 242, 198, 334, 10, RGBA(20, 24, 40, 170), Clip{0, 240, 200, 96});
    // The same rectangle, radius and clip as the fill above, so the outline traces the panel's
    // edge exactly.
    RoundRectOutline(im, 2, 242, 198, 334, 10, 2, RGBA(190, 190, 210, 220), Clip{0, 240, 200, 96});
    return im;
}

Image InterfaceBack()
{
    Image im(400, 400);
    // Hurt-direction mark: an arc pointing outward (up), white, alpha shaped.
    Paint(im, 0, 0, 64, 32, [](float u, float v) {
        // Distance from the screen centre 64..96 px maps to v 1..0; angle from u.
        float x = (u - 0.5f) * 64, yy = 96 - v * 32;
        // Pixel coordinates relative to a point 96 px below the cell's top: x runs -32..32 and yy
        // runs 64..96. A centre pixel (x ≈ 0, yy = 80) sits exactly on the arc's radius of 80.
        float r = std::hypot(x, yy), ang = std::fabs(std::atan2(x, yy));
        // The arc is 12 px thick on each side of r = 80, and it fades out over 0.125 rad once the
        // angle from straight up passes 0.38 rad.
        float a = Clamp01(1 - std::fabs(r - 80) / 12) * Clamp01((0.38f - ang) * 8);
        return A(255, 255, 255, a);
    });
    // Radar layers: disc, rings and sweep, bezel.
    Paint(im, 0, 40, 128, 128, [](float u, float v) {
        float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
        // Solid at alpha 0.8 inside r < 0.97, then falling to zero at r = 1, so the corners stay
        // empty.
        return A(20, 60, 30, r < 0.97f ? 0.8f : Clamp01((1 - r) * 30) * 0.8f);
    });
    Paint(im, 130, 40, 128, 128, [](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f, r = std::hypot(dx, dy) * 2;
        float ring = 0;
        for (float rr : {0.33f, 0.66f})
            ring = std::max(ring, Clamp01(1 - std::fabs(r - rr) * 60));
        // Each ring fades out at 1/60 of the radius from its centre line. The 0.006 bound for the
        // cross lines selects two columns and two rows: columns 63 and 64 give dx = ∓0.0039.
        float cross = (std::fabs(dx) < 0.006f || std::fabs(dy) < 0.006f) && r < 0.95f ? 0.6f : 0;
        // The view cone, ahead is up.
        float ang = std::fabs(std::atan2(dx, -dy));
        // atan2(dx, -dy) measures the angle from the top of the cell, so |ang| < 0.5 rad marks a
        // wedge about 57° wide pointing up, drawn at a faint alpha of 0.18.
        float cone = ang < 0.5f && r < 0.95f ? 0.18f : 0;
        return A(120, 255, 140, std::max(std::max(ring * 0.7f, cross), cone));
    });
    Paint(im, 260, 40, 128, 128, [](float u, float v) {
        float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
        // A thin ring peaked at r = 0.955 that vanishes 0.04 away on either side; it sits just
        // inside the disc layer's edge.
        float bezel = Clamp01(1 - std::fabs(r - 0.955f) * 25);
        return A(200, 210, 220, bezel);
    });
    // North mark.
    {
        TextStyle st = Style(14, RGBA(255, 255, 255), RGBA(0, 0, 0, 200));
        // A thin outline and no margin, so the glyph can use the whole 16 x 16 box.
        st.outlineWidth = 1;
        st.margin = 0;
        DrawText(im, 0, 180, 16, 16, "北", st);
    }
    // Vermin marks: same level (dot), above (up triangle), below (down triangle).
    Disc(im, 4, 174, 3.2f, RGBA(255, 60, 40), Clip{0, 170, 8, 8});
    Polygon(im, {14, 170.5f, 17.5f, 177.5f, 10.5f, 177.5f}, RGBA(255, 160, 40), Clip{10, 170, 8, 8});
    Polygon(im, {20.5f, 170.5f, 27.5f, 170.5f, 24, 177.5f}, RGBA(80, 180, 255), Clip{20, 170, 8, 8});
    // Red pain flash, strongest at the edges.
    Paint(im, 30, 170, 200, 200, [](float u, float v) {
        // r is the square (Chebyshev) distance, 1 at the middle of every edge, and rr is 1.5 times
        // the round distance. The alpha is 0.25 at the centre, 1 at each edge's middle, and
        // clamped to 1 in the corners, where rr ≈ 1.06.
        float r = std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) * 2;
        float rr = std::hypot(u - 0.5f, v - 0.5f) * 1.5f;
        return A(220, 10, 10, Clamp01(0.25f + 0.75f * std::max(r * r * r, rr * rr)));
    });
    return im;
}

Image Information()
{
    Image im(512, 512);
    TextStyle st = Style(26);
    // The strip's cells by index: the digits 0 to 9, ":" at 10, an entry at 11, and "×" at 12,
    // whose cell starts at x = 288.
    std::vector<std::string> hud = kDigits;
    hud.push_back(":");
    hud.push_back("");
    hud.push_back("×");
    GlyphStrip(im, 0, 0, hud, 16, 26, st);
    std::vector<std::string> result = kDigits;
    result.push_back(":");
    result.push_back(".");
    // The result strip goes 40 px lower, below the 32 px cells of the first strip, with narrower
    // 14 px ink.
    GlyphStrip(im, 0, 40, result, 14, 24, Style(24, RGBA(255, 240, 160)));
    Labels(im, "information_str.png", st);
    return im;
}

// ---------------------------------------------------------------- menus

Image MenuStr()
{
    Image im(512, 512);
    Labels(im, "menu_str.png", Style(22));
    // The logo: big outlined letters over a soft shadow, a red stripe and the subtitle.
    TextStyle shadow = Style(46, RGBA(0, 0, 0, 150), RGBA(0, 0, 0, 90));
    shadow.outlineWidth = 3;
    // The shadow is drawn first, 3 px right of and below the main letters, so the yellow text
    // painted next covers all but its offset edge.
    DrawText(im, 3, 393, 317, 42, kLogoText, shadow);
    TextStyle big = Style(46, RGBA(255, 220, 90), RGBA(90, 30, 10, 255));
    big.outlineWidth = 3;
    DrawText(im, 0, 390, 317, 42, kLogoText, big);
    RoundRect(im, 40, 433, 280, 452, 6, RGBA(170, 20, 20, 220), Clip{0, 390, 320, 64});
    // The outline colour has zero alpha, so the subtitle effectively has no visible outline over
    // the red stripe.
    TextStyle sub = Style(16, RGBA(255, 255, 255), RGBA(0, 0, 0, 0));
    DrawText(im, 40, 433, 240, 19, kLogoSubText, sub);
    return im;
}

void Highlight(Image& im, int x, int y, int w, int h)
{
    Paint(im, x, y, w, h, [](float u, float v) {
        // Alpha fades in over the outer 1/12 of the width and 1/6 of the height; for a 256 x 32
        // cell that is about 21 px and 5 px. Inside, it is 0.7 at the middle row and 0.45 at the
        // top and bottom.
        float edge = Clamp01(std::min(u, 1 - u) * 12) * Clamp01(std::min(v, 1 - v) * 6);
        return A(255, 210, 90, edge * (0.45f + 0.25f * (1 - std::fabs(v - 0.5f) * 2)));
    });
}

void Button(Image& im, int x, int y, bool plus, bool lit)
{
    Clip c{x, y, 24, 32};
    Rgba fill = lit ? RGBA(255, 200, 80, 240) : RGBA(60, 70, 100, 230);
    RoundRect(im, x + 2.0f, y + 5.0f, x + 22.0f, y + 27.0f, 5, fill, c);
    RoundRectOutline(im, x + 2.0f, y + 5.0f, x + 22.0f, y + 27.0f, 5, 1.5f, RGBA(230, 230, 240), c);
    Rgba ink = lit ? RGBA(60, 30, 0) : RGBA(255, 255, 255);
    // The horizontal bar is 10 x 2.4 px, centred at (x + 12, y + 16); with plus set, a 2.4 x 10
    // bar through the same centre makes the cross.
    BlendRect(im, x + 7.0f, y + 14.8f, x + 17.0f, y + 17.2f, ink, c);
    if (plus)
        BlendRect(im, x + 10.8f, y + 11.0f, x + 13.2f, y + 21.0f, ink, c);
}

void Tab(Image& im, int x, int y, Rgba color)
{
    Clip c{x, y, 96, 96};
    // The rectangle starts 12 px above the clip, so only the bottom corners show rounded and the
    // top edge runs straight off the cell.
    RoundRect(im, x + 4.0f, y - 12.0f, x + 92.0f, y + 94.0f, 12, color, c);
    RoundRectOutline(im, x + 4.0f, y - 12.0f, x + 92.0f, y + 94.0f, 12, 2, RGBA(250, 250, 250), c);
}

Image MenuBack()
{
    Image im(640, 512);
    // Cursor: an arrow whose tip is the cell's top-left pixel.
    {
        Clip c{480, 480, 16, 24};
        // The tip's vertex at (480, 480) is the cell's top-left pixel; the white inner shape is
        // inset by about 1.3 px so a dark border shows around it.
        std::vector<float> arrow = {480, 480, 480, 499, 484.5f, 494.5f, 488, 502, 491, 500.5f, 487.5f, 493, 494, 493};
        Polygon(im, arrow, RGBA(20, 20, 20), c);
        std::vector<float> inner = {481.3f, 483, 481.3f, 496, 485, 492.5f, 488.6f, 500, 489.6f, 499.5f, 486,
                                    491.8f, 491, 491.8f};
        Polygon(im, inner, RGBA(255, 255, 255), c);
    }
    Highlight(im, 0, 400, 256, 32);
    Highlight(im, 0, 440, 200, 32);
    Highlight(im, 200, 440, 200, 32);
    Highlight(im, 0, 480, 80, 32);
    Highlight(im, 200, 480, 200, 32);
    // Slider track and knob.
    {
        Clip c{260, 400, 200, 32};
        RoundRect(im, 262, 412, 458, 420, 4, RGBA(30, 30, 40, 220), c);
        RoundRectOutline(im, 262, 412, 458, 420, 4, 1.5f, RGBA(220, 220, 230), c);
        // Eleven ticks 19.5 px apart from x = 262, so the last one starts at 457, just inside the
        // track's end at 458.
        for (int i = 0; i <= 10; i++)
            BlendRect(im, 262 + i * 19.5f, 422, 263.5f + i * 19.5f, 428, RGBA(220, 220, 230), c);
        // The knob sits at x = 460, outside the track's 260..460 clip, as a separate cell of its
        // own.
        FillRect(im, 460, 402, 4, 28, RGBA(255, 220, 90));
    }
    Button(im, 400, 440, false, false);
    Button(im, 400, 480, true, false);
    Button(im, 424, 440, false, true);
    Button(im, 424, 480, true, true);
    // Pause panel and mission page panel.
    RoundRect(im, 2, 242, 222, 398, 14, RGBA(20, 24, 44, 200), Clip{0, 240, 224, 160});
    RoundRectOutline(im, 2, 242, 222, 398, 14, 2.5f, RGBA(210, 210, 230), Clip{0, 240, 224, 160});
    RoundRect(im, 2, 2, 382, 222, 16, RGBA(20, 24, 44, 190), Clip{0, 0, 384, 224});
    RoundRectOutline(im, 2, 2, 382, 222, 16, 2.5f, RGBA(210, 210, 230), Clip{0, 0, 384, 224});
    Tab(im, 390, 0, RGBA(120, 60, 140, 235));
    Tab(im, 500, 0, RGBA(60, 120, 60, 235));
    Tab(im, 500, 100, RGBA(50, 90, 150, 235));
    Tab(im, 500, 200, RGBA(160, 70, 50, 235));
    Labels(im, "menu_back.png", Style(18));
    return im;
}

Image LoadingStr()
{
    Image im(320, 320);
    // Transparent outline, so the loading labels are drawn as plain fills.
    TextStyle st = Style(24, RGBA(255, 255, 255), RGBA(0, 0, 0, 0));
    Labels(im, "loading_str.png", st);
    // Progress strip: a translucent bar with an outline, so the text below still reads.
    RoundRect(im, 1, 161, 199, 191, 6, RGBA(255, 255, 255, 70), Clip{0, 160, 200, 32});
    RoundRectOutline(im, 1, 161, 199, 191, 6, 2, RGBA(255, 255, 255, 230), Clip{0, 160, 200, 32});
    return im;
}

Image Pause()
{
    Image im(480, 320);
    RoundRect(im, 2, 2, 238, 126, 12, RGBA(20, 24, 44, 200), Clip{0, 0, 240, 128});
    RoundRectOutline(im, 2, 2, 238, 126, 12, 2, RGBA(210, 210, 230), Clip{0, 0, 240, 128});
    Labels(im, "pause.png", Style(18));
    return im;
}

Image MissionStr()
{
    Image im(600, 800);
    std::vector<std::string> g = kDigits;
    g.push_back(":");
    g.push_back(".");
    GlyphStrip(im, 0, 0, g, 16, 24, Style(24, RGBA(255, 240, 160)));
    TextStyle st = Style(20);
    // Extra spacing between the lines of multi-line mission labels.
    st.lineGap = 6;
    Labels(im, "misstion_str.png", st);
    return im;
}

// ---------------------------------------------------------------- pictures

// A kitchen floor seen close up, with a roach silhouette: tiles horizontally.
Image TitleBack()
{
    Image im(640, 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            // x * 8 / 640 and y * 6 / 480 make the noise coordinates span exactly 8 and 6 across
            // the picture, the same values passed next; Brushed pairs its ValueNoise spans with
            // its arguments in the same way.
            float n = FractalNoise(x * 8.0f / 640, y * 6.0f / 480, 8, 6, 4, 200);
            // t brightens red and green towards the bottom. Every 60th row starts a 3-row band
            // darkened to 60%, giving eight board seams over 480 rows.
            float t = y / 480.0f;
            int r = (int)(40 + 60 * n + 40 * t), g = (int)(26 + 40 * n + 20 * t), b = (int)(20 + 20 * n);
            // Floorboards across, period 640 so the picture tiles.
            if (y % 60 < 3)
                r = r * 6 / 10, g = g * 6 / 10, b = b * 6 / 10;
            im.Set(x, y, RGBA(r, g, b));
        }
    // Silhouettes of scurrying vermin.
    for (int i = 0; i < 5; i++) {
        // Centres run from x = 64 to 576 in steps of 128; the mod 260 spreads their heights, for
        // example i = 3 gives 291 mod 260 = 31, so cy = 151.
        float cx = 64.0f + i * 128, cy = 120.0f + (i * 97 % 260);
        float ang = i * 1.3f;
        float ca = std::cos(ang), sa = std::sin(ang);
        std::vector<float> body;
        for (int k = 0; k < 32; k++) {
            float t = 2 * kPi * k / 32;
            float px = 14 * std::cos(t), py = 26 * std::sin(t);
            body.push_back(cx + px * ca - py * sa);
            body.push_back(cy + px * sa + py * ca);
        }
        Polygon(im, body, RGBA(20, 10, 6, 230), Whole(im));
        for (int l = 0; l < 6; l++) {
            // l / 2 - 1 gives -1, 0, 1, putting three legs 12 px apart on each side; each leg runs
            // from 10 to 28 px out and is swept 8 px back.
            float side = l % 2 ? 1.0f : -1.0f, along = (l / 2 - 1) * 12.0f;
            float x0 = cx + (side * 10) * ca - along * sa, y0 = cy + (side * 10) * sa + along * ca;
            float x1 = cx + (side * 28) * ca - (along - 8) * sa, y1 = cy + (side * 28) * sa + (along - 8) * ca;
            Line(im, x0, y0, x1, y1, 2.5f, RGBA(20, 10, 6, 230), Whole(im));
        }
        float hx = cx - 26 * -sa, hy = cy + 26 * ca;
        Line(im, hx, hy, hx + 30 * (-sa + ca * 0.6f), hy + 30 * (ca + sa * 0.6f), 1.2f, RGBA(20, 10, 6, 200), Whole(im));
        Line(im, hx, hy, hx + 30 * (-sa - ca * 0.6f), hy + 30 * (ca - sa * 0.6f), 1.2f, RGBA(20, 10, 6, 200), Whole(im));
    }
    return im;
}

Image MissionPicture(int stage)
{
    Image im(640, 480);
    // Any stage other than 1 or 2 gets the third picture. After the chosen branch, every stage
    // gets the lower half blended towards black by (y - 240)/480, from 0 at row 240 to about 0.5
    // at the bottom row.
    if (stage == 1) {
        GradientRect(im, 0, 0, 640, 300, RGBA(170, 160, 130), RGBA(120, 110, 90));
        Image floor = TexPlanks(RGBA(150, 112, 72), 4, 11);
        for (int y = 300; y < 480; y++)
            for (int x = 0; x < 640; x++)
                im.Set(x, y, floor.Get(x % 256, y % 256));
        Image crate = TexCrate(14), card = TexCardboard(15);
        // Nearest-neighbour scaling: destination pixel i reads source column i * s.w / w, which
        // stays below s.w for every i < w, so the whole source is squeezed or stretched into the w
        // x h box.
        auto blit = [&](const Image& s, int x0, int y0, int w, int h) {
            for (int j = 0; j < h; j++)
                for (int i = 0; i < w; i++)
                    im.Set(x0 + i, y0 + j, s.Get(i * s.w / w, j * s.h / h));
        };
        blit(card, 60, 170, 200, 170);
        blit(crate, 380, 220, 120, 120);
        blit(crate, 500, 260, 90, 90);
        blit(crate, 410, 110, 100, 110);
    } else if (stage == 2) {
        GradientRect(im, 0, 0, 640, 480, RGBA(60, 80, 56), RGBA(40, 30, 20));
        Image books = TexBooks(27);
        // x % 220 < 200 makes 200 px shelves with 20 px gaps between them. Each shelf maps onto
        // source columns 0..255 and rows 20..329 onto source rows 0..253.
        for (int y = 20; y < 330; y++)
            for (int x = 0; x < 640; x++)
                if (x % 220 < 200)
                    im.Set(x, y, books.Get(x % 220 * 256 / 200, (y - 20) * 256 / 310));
        GradientRect(im, 0, 330, 640, 150, RGBA(100, 64, 36), RGBA(60, 36, 20));
        RoundRect(im, 250, 360, 390, 380, 3, RGBA(150, 24, 30), Whole(im));
        RoundRect(im, 250, 376, 390, 384, 2, RGBA(240, 236, 220), Whole(im));
    } else {
        GradientRect(im, 0, 0, 640, 480, RGBA(40, 80, 170), RGBA(190, 205, 225));
        Image win = TexWindows(RGBA(160, 150, 136), 34);
        Rng rng(300);
        for (int b = 0; b < 12; b++) {
            // The fixed seed gives the same skyline on every run. Buildings are 56 px apart with
            // widths of 40 to 100, so neighbours can overlap, and the later ones are drawn over
            // the earlier.
            int w = 40 + (int)(rng.Unit() * 60), h = 120 + (int)(rng.Unit() * 260), x0 = b * 56 - 20;
            for (int y = 480 - h; y < 480; y++)
                for (int x = x0; x < x0 + w; x++)
                    im.Set(x, y, win.Get((x - x0) * 2 % 256, y % 256));
        }
        Image bricks = TexBricks(RGBA(150, 70, 50), RGBA(190, 180, 170), 35);
        for (int y = 200; y < 480; y++)
            for (int x = 180; x < 460; x++)
                im.Set(x, y, bricks.Get(x % 256, y % 256));
        RoundRect(im, 290, 360, 350, 480, 3, RGBA(60, 90, 140), Whole(im));
    }
    // Darken the lower part where the mission text is drawn over.
    for (int y = 240; y < 480; y++)
        for (int x = 0; x < 640; x++)
            im.Blend(x, y, RGBA(0, 0, 0), (y - 240) / 480.0f);
    return im;
}

}  // namespace

bool WriteSheets(const std::string& root)
{
    // Each writer's result is ANDed into ok, so one failed file does not stop the rest from being
    // written and the function returns false if any of them failed.
    bool ok = true;
    // WriteBmp and WriteJpg take a full path built from root, whereas SavePng takes root and the
    // relative path as separate arguments.
    ok &= WriteBmp(root + "/Tex/back.bmp", Image(1, 1, RGBA(255, 255, 255)));
    ok &= SavePng(root, "Tex/animation.png", Animation());
    ok &= SavePng(root, "Tex/enemy_effect.png", EnemyEffect());
    ok &= SavePng(root, "Tex/interface.png", Interface());
    ok &= SavePng(root, "Tex/interface_back.png", InterfaceBack());
    ok &= SavePng(root, "Tex/information_str.png", Information());
    ok &= SavePng(root, "Tex/menu_str.png", MenuStr());
    ok &= SavePng(root, "Tex/menu_back.png", MenuBack());
    ok &= SavePng(root, "Tex/loading_str.png", LoadingStr());
    ok &= SavePng(root, "Tex/pause.png", Pause());
    ok &= SavePng(root, "Tex/misstion_str.png", MissionStr());
    ok &= WriteJpg(root + "/Tex/title_back.jpg", TitleBack());
    ok &= WriteJpg(root + "/Tex/misstion1_back.jpg", MissionPicture(1));
    ok &= WriteJpg(root + "/Tex/misstion2_back.jpg", MissionPicture(2));
    ok &= WriteJpg(root + "/Tex/misstion3_back.jpg", MissionPicture(3));
    return ok;
}
