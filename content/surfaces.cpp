/*
 * Builds procedural textures pixel by pixel: a fractal noise value is combined with per-region
 * random tones from Rng objects seeded from the caller's seed, and then shapes are drawn on top
 * with the image's drawing helpers. Two local helpers do all of the colour arithmetic. Shade
 * scales RGB by a factor and Mix interpolates two colours, and both round and clamp to 0..255.
 * Several generators build on another one: crate and steps start from planks, and windows and
 * panels start from concrete. Changing a base generator therefore changes every texture built on
 * it.
 */
#include "surfaces.h"

#include <algorithm>
#include <cmath>

// Alpha is left untouched. For example, a channel of 200 with k 1.4 gives 280, which clamps to
// 255, while k 0.5 gives 100.
static Rgba Shade(Rgba c, float k)
{
    auto f = [&](int v) { return std::clamp((int)std::lround(v * k), 0, 255); };
    return RGBA(f(c.r), f(c.g), f(c.b), c.a);
}

// All four channels are interpolated, including alpha. t 0 gives a and t 1 gives b, and 100 toward
// 200 at t 0.25 gives 125.
static Rgba Mix(Rgba a, Rgba b, float t)
{
    auto f = [&](int x, int y) { return std::clamp((int)std::lround(x + (y - x) * t), 0, 255); };
    return RGBA(f(a.r, b.r), f(a.g, b.g), f(a.b, b.b), f(a.a, b.a));
}

// Splits the width into columns of size/planks pixels. Each plank draws a tone factor (0.8..1.1)
// and a vertical offset, in order, from one Rng, so adding draws here shifts every later plank's
// values.
Image TexPlanks(Rgba base, int planks, uint32_t seed, int size)
{
    Image im(size, size);
    int pw = size / planks;
    Rng rng(seed);
    std::vector<float> tone(planks), offset(planks);
    for (int i = 0; i < planks; i++) {
        tone[i] = rng.Range(0.8f, 1.1f);
        offset[i] = rng.Range(0, (float)size);
    }
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            int p = x / pw;
            // gx is the position across the current plank, from 0 to just under 1. The noise term
            // bends the sine so the grain lines wander instead of running straight.
            float gx = (float)(x % pw) / pw;
            // Grain runs along the plank (v); periodic noise keeps the tile seamless.
            float n = FractalNoise(x * 8.0f / size, (y + offset[p]) * 1.0f / size * 2, 8, 2, 3, seed + p);
            // grain spans 0.55..1.15. With tone 1.0 and grain 1.15, k = 0.8 + 0.2875 = 1.0875.
            float grain = 0.85f + 0.3f * std::sin((gx * 3 + n * 6) * 3.14159f);
            float k = tone[p] * (0.8f + 0.25f * grain);
            // The first and last pixel column of each plank are darkened to draw the seam between
            // planks.
            if (x % pw == 0 || x % pw == pw - 1)
                k *= 0.55f;
            // Plank ends at a different height on each plank.
            int endY = (int)offset[p] % size;
            // The modulo wraps the second dark row to row 0 when endY is the last row, so the
            // plank end stays on the tile.
            if (y == endY || y == (endY + 1) % size)
                k *= 0.6f;
            im.Set(x, y, Shade(base, k));
        }
    return im;
}

// Noise mottling scales brightness between 0.8 and 0.8 + 0.35 times the noise peak, and isolated
// pixels get an extra 20% darkening as specks.
Image TexConcrete(Rgba base, uint32_t seed, int size)
{
    Image im(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            float n = FractalNoise(x * 8.0f / size, y * 8.0f / size, 8, 8, 4, seed);
            float k = 0.8f + 0.35f * n;
            // Casts and multiplication bind before ^, so the seed is xored with the product of
            // pixel index and constant. A fresh Rng per pixel makes the speck decision depend only
            // on position and seed, not on loop order.
            Rng r(seed ^ (uint32_t)(y * size + x) * 2654435761u);
            if (r.Unit() < 0.02f)
                k *= 0.8f;
            im.Set(x, y, Shade(base, k));
        }
    return im;
}

Image TexTiles(Rgba tile, Rgba grout, int count, uint32_t seed, int size)
{
    Image im(size, size);
    // Each tile is tw pixels square. For size 256 and count 8, tw is 32.
    int tw = size / count;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            int tx = x / tw, ty = y / tw;
            float n = FractalNoise(x * 4.0f / size, y * 4.0f / size, 4, 4, 3, seed);
            // The generator is seeded from the tile coordinates, so every pixel in a tile draws
            // the same tone factor.
            Rng r(seed + tx * 31 + ty * 977);
            float k = r.Range(0.92f, 1.05f) * (0.92f + 0.12f * n);
            // The first two columns and rows of each tile are flat grout, which gives a 2-pixel
            // joint between neighbouring tiles and along the tile's top and left edges.
            bool edge = x % tw < 2 || y % tw < 2;
            im.Set(x, y, edge ? grout : Shade(tile, k));
        }
    return im;
}

Image TexWallpaper(Rgba base, Rgba stripe, uint32_t seed, int size)
{
    Image im(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            float n = FractalNoise(x * 4.0f / size, y * 4.0f / size, 4, 4, 3, seed);
            // The cosine has 8 periods across the width. Only pixels with s above 0.8 (cosine
            // above 0.6) get a 60% stripe mix, so stripes have hard edges. For size 256 they are
            // centred on x = 0, 32, 64 and so on.
            float s = 0.5f + 0.5f * std::cos(x * 2 * 3.14159f * 8 / size);
            Rgba c = Mix(base, stripe, s > 0.8f ? 0.6f : 0.0f);
            im.Set(x, y, Shade(c, 0.9f + 0.15f * n));
        }
    // Small diamonds between the stripes.
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < 8; i++) {
            // For size 256, cx is 32·(i+1) and cy is 16 + 32·j. Each diamond is a fixed 8 by 10
            // pixels whatever the size.
            float cx = (i + 0.5f) * size / 8 + size / 16.0f, cy = (j + 0.5f) * size / 8;
            Polygon(im, {cx, cy - 5, cx + 4, cy, cx, cy + 5, cx - 4, cy}, Shade(stripe, 0.9f), Whole(im));
        }
    return im;
}

Image TexCarpet(Rgba base, Rgba border, uint32_t seed, int size)
{
    Image im(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            float n = FractalNoise(x * 16.0f / size, y * 16.0f / size, 16, 16, 2, seed);
            // m is the distance in pixels to the nearest image edge. This makes the bands below
            // form square frames.
            int m = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            // For size 256, the outer border covers m 0..20 and the thin inner band covers m
            // 33..37.
            Rgba c = m < size / 12 ? border : base;
            if (m > size / 8 && m < size / 8 + 6)
                c = border;
            im.Set(x, y, Shade(c, 0.85f + 0.3f * n));
        }
    float c = size / 2.0f;
    // The second, smaller diamond is drawn in the base colour over the first, which leaves a
    // diamond-shaped ring of border colour.
    Polygon(im, {c, c - size * 0.25f, c + size * 0.25f, c, c, c + size * 0.25f, c - size * 0.25f, c},
            Shade(border, 0.9f), Whole(im));
    Polygon(im, {c, c - size * 0.15f, c + size * 0.15f, c, c, c + size * 0.15f, c - size * 0.15f, c}, base,
            Whole(im));
    return im;
}

Image TexCrate(uint32_t seed, int size)
{
    // Starts from four planks in a fixed wood colour. The frame and brace are drawn over them, so
    // only the inner areas keep the plank pattern.
    Image im = TexPlanks(RGBA(176, 128, 74), 4, seed, size);
    Rgba frame = RGBA(120, 82, 44);
    // b is the frame width, 25 pixels at size 256. It also sets the brace thickness and where the
    // corner bolts sit.
    int b = size / 10;
    FillRect(im, 0, 0, size, b, frame);
    FillRect(im, 0, size - b, size, b, frame);
    FillRect(im, 0, 0, b, size, frame);
    FillRect(im, size - b, 0, b, size, frame);
    Line(im, (float)b, (float)b, (float)(size - b), (float)(size - b), (float)b * 0.9f, frame, Whole(im));
    for (int i = 0; i < 4; i++) {
        // i % 2 picks left or right and i / 2 picks top or bottom, so i 0..3 visit each corner
        // once, centred in the frame.
        float x = (i % 2) ? size - b / 2.0f : b / 2.0f, y = (i / 2) ? size - b / 2.0f : b / 2.0f;
        Disc(im, x, y, 3, RGBA(60, 60, 60), Whole(im));
    }
    return im;
}

Image TexCardboard(uint32_t seed, int size)
{
    Image im(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            float n = FractalNoise(x * 8.0f / size, y * 8.0f / size, 8, 8, 3, seed);
            // The ripple has a 6-pixel period and varies brightness by up to 3%, which gives faint
            // vertical flutes.
            float fl = 0.97f + 0.03f * std::sin(x * 3.14159f / 3);
            im.Set(x, y, Shade(RGBA(196, 152, 96), (0.88f + 0.2f * n) * fl));
        }
    // Packing tape across the middle and a printed arrow mark.
    BlendRect(im, 0, size * 0.44f, (float)size, size * 0.56f, RGBA(214, 190, 140, 200), Whole(im));
    Rgba ink = RGBA(90, 60, 30, 200);
    float cx = size * 0.75f, cy = size * 0.22f;
    // The upward arrow is given in fixed pixel units, 24 wide and 32 tall. Its position scales
    // with size, but its shape does not.
    Polygon(im, {cx, cy - 18, cx + 12, cy - 4, cx + 5, cy - 4, cx + 5, cy + 14, cx - 5, cy + 14, cx - 5, cy - 4, cx - 12, cy - 4},
            ink, Whole(im));
    RoundRectOutline(im, size * 0.1f, size * 0.1f, size * 0.45f, size * 0.33f, 3, 3, ink, Whole(im));
    return im;
}

Image TexBooks(uint32_t seed, int size)
{
    // Four shelf rows of book spines with the shelf board between rows.
    Image im(size, size, RGBA(70, 46, 26));
    Rng rng(seed);
    Rgba colors[] = {RGBA(150, 30, 30), RGBA(30, 70, 130), RGBA(40, 110, 60), RGBA(190, 160, 60),
                     RGBA(110, 50, 110), RGBA(200, 200, 190), RGBA(60, 60, 60), RGBA(170, 90, 40)};
    int rows = 4, rh = size / rows;
    for (int r = 0; r < rows; r++) {
        // Books fill from 4 pixels below the row top down to y1. This leaves the last 8 pixels of
        // each row for the shelf board drawn after the row.
        int y0 = r * rh + 4, y1 = (r + 1) * rh - 8;
        int x = 2;
        // All layout comes from one Rng in a fixed call order: width, height, colour, tone, then
        // gap. Reordering these draws changes every book that follows.
        while (x < size - 4) {
            int w = 6 + (int)(rng.Unit() * 10);
            // Clamps the last spine on a row so it ends 2 pixels before the right edge.
            if (x + w > size - 2)
                w = size - 2 - x;
            // Lowers the spine top by up to 30% of the row height, so books differ in height.
            int top = y0 + (int)(rng.Unit() * (rh * 0.3f));
            Rgba c = Shade(colors[rng.Next() % 8], rng.Range(0.75f, 1.1f));
            FillRect(im, x, top, w, y1 - top, c);
            // Two light bands, one a fifth from the top and one a fifth from the bottom, plus a
            // dark right-hand column make each spine read as a separate book.
            FillRect(im, x, top + (y1 - top) / 5, w, 2, Shade(c, 1.4f));
            FillRect(im, x, y1 - (y1 - top) / 5, w, 2, Shade(c, 1.4f));
            FillRect(im, x + w - 1, top, 1, y1 - top, Shade(c, 0.5f));
            // Books are usually separated by 1 pixel, with an occasional 6-pixel gap.
            x += w + (rng.Unit() < 0.1f ? 6 : 1);
        }
        FillRect(im, 0, y1, size, 8, RGBA(120, 80, 44));
        FillRect(im, 0, y1, size, 1, RGBA(160, 116, 70));
    }
    return im;
}

Image TexSky(Rgba top, Rgba horizon, bool clouds, uint32_t seed, int w, int h)
{
    Image im(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // t runs from 0 on the first row to 1 on the last.
            float t = (float)y / (h - 1);
            // Squaring t keeps the top colour longer. Halfway down, the mix toward the horizon is
            // only 0.25.
            Rgba c = Mix(top, horizon, t * t);
            if (clouds) {
                float n = FractalNoise(x * 8.0f / w, y * 4.0f / h, 8, 4, 5, seed);
                // Noise below 0.5 gives clear sky, and coverage is full from about 0.83. The last
                // factor thins clouds toward the bottom, to 40% on the last row.
                float a = std::clamp((n - 0.5f) * 3.0f, 0.0f, 1.0f) * (1 - t * 0.6f);
                c = Mix(c, RGBA(245, 245, 250), a * 0.8f);
            }
            im.Set(x, y, c);
        }
    return im;
}

Image TexWindows(Rgba wall, uint32_t seed, int size)
{
    Image im = TexConcrete(wall, seed, size);
    Rng rng(seed);
    // For size 256, each cell is 64 pixels. The window starts 12 pixels in and is 38 pixels
    // square.
    int n = 4, cell = size / n;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            // One Rng drives the whole grid row by row, so the same seed lights the same windows.
            bool lit = rng.Unit() < 0.35f;
            Rgba glass = lit ? RGBA(250, 220, 140) : RGBA(40, 60, 80);
            int x0 = i * cell + cell / 5, y0 = j * cell + cell / 5, s = cell * 3 / 5;
            // Draws a frame 2 pixels wider on each side first, then the glass over it, then a
            // vertical bar at the window's middle.
            FillRect(im, x0 - 2, y0 - 2, s + 4, s + 4, Shade(wall, 0.6f));
            GradientRect(im, x0, y0, s, s, Shade(glass, 1.1f), Shade(glass, 0.8f));
            FillRect(im, x0 + s / 2, y0, 2, s, Shade(wall, 0.7f));
        }
    return im;
}

Image TexDoor(Rgba paint, int size)
{
    Image im(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // Uses a fixed noise seed, so every door with the same paint and size is identical.
            float n = FractalNoise(x * 4.0f / size, y * 4.0f / size, 4, 4, 3, 77);
            im.Set(x, y, Shade(paint, 0.9f + 0.15f * n));
        }
    Rgba dark = Shade(paint, 0.7f), light = Shade(paint, 1.2f);
    // The first two outlines frame the upper and lower panels. The thinner light outline sits just
    // inside the upper panel as a highlight.
    RoundRectOutline(im, size * 0.12f, size * 0.08f, size * 0.88f, size * 0.45f, 4, 4, dark, Whole(im));
    RoundRectOutline(im, size * 0.12f, size * 0.52f, size * 0.88f, size * 0.92f, 4, 4, dark, Whole(im));
    RoundRectOutline(im, size * 0.14f, size * 0.10f, size * 0.86f, size * 0.43f, 3, 1.5f, light, Whole(im));
    // The handle is two concentric discs: a brass ring around a darker centre.
    Disc(im, size * 0.8f, size * 0.5f, size * 0.04f, RGBA(210, 190, 110), Whole(im));
    Disc(im, size * 0.8f, size * 0.5f, size * 0.02f, RGBA(120, 100, 50), Whole(im));
    return im;
}

Image TexBricks(Rgba brick, Rgba mortar, uint32_t seed, int size)
{
    Image im(size, size, mortar);
    // Uses 8 brick rows and 4 bricks per row. Odd rows are shifted half a brick.
    int rows = 8, bh = size / rows, bw = size / 4;
    for (int r = 0; r < rows; r++) {
        int off = (r % 2) ? bw / 2 : 0;
        // i starts at -1 and runs to 4, so shifted rows also cover the partial bricks at both
        // edges.
        for (int i = -1; i < 5; i++) {
            // Each brick seeds its own generator from its row and index, giving it one tone
            // factor.
            Rng rng(seed + r * 17 + (i + 1) * 131);
            float k = rng.Range(0.8f, 1.1f);
            // Each brick is inset by 2 pixels and stops 3 short of its cell, which leaves 3 pixels
            // of mortar between bricks.
            int x0 = i * bw + off + 2, y0 = r * bh + 2;
            for (int y = y0; y < y0 + bh - 3; y++)
                for (int x = x0; x < x0 + bw - 3; x++) {
                    float n = FractalNoise(x * 16.0f / size, y * 16.0f / size, 16, 16, 2, seed);
                    // Wraps x into the image. For example, -30 with size 256 becomes 226, so
                    // bricks cut at one edge continue on the other.
                    im.Set((x % size + size) % size, y, Shade(brick, k * (0.85f + 0.25f * n)));
                }
        }
    }
    return im;
}

Image TexSteps(Rgba base, int steps, uint32_t seed, int size)
{
    Image im = TexPlanks(base, 2, seed, size);
    // Each step is size/steps pixels tall, and its top edge gets a dark 3-pixel line with a light
    // 2-pixel line under it.
    int sh = size / steps;
    for (int s = 0; s < steps; s++) {
        int y = s * sh;
        FillRect(im, 0, y, size, 3, Shade(base, 0.45f));
        FillRect(im, 0, y + 3, size, 2, Shade(base, 1.3f));
    }
    return im;
}

Image TexPanels(Rgba base, uint32_t seed, int size)
{
    Image im = TexConcrete(base, seed, size);
    int n = 2, cell = size / n;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            // Lines are drawn only on each cell's top and left. When the texture tiles, the next
            // copy's lines close the grid.
            FillRect(im, i * cell, j * cell, cell, 2, Shade(base, 0.6f));
            FillRect(im, i * cell, j * cell, 2, cell, Shade(base, 0.6f));
        }
    // A ceiling lamp panel in one cell.
    RoundRect(im, cell * 0.25f, cell * 0.25f, cell * 0.75f, cell * 0.75f, 4, RGBA(250, 250, 235), Whole(im));
    return im;
}

Image TexShell(Rgba base, Rgba dark, int bands, uint32_t seed, int size)
{
    Image im(size, size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            float v = (float)y / size;
            // band peaks at 1 bands times down the height. Only rows above 0.93 get the strong 80%
            // dark mix, and elsewhere up to 15% dark follows the noise.
            float band = std::fabs(std::sin(v * bands * 3.14159f));
            float n = FractalNoise(x * 8.0f / size, y * 8.0f / size, 8, 8, 3, seed);
            Rgba c = Mix(base, dark, band > 0.93f ? 0.8f : 0.15f * n);
            // A gloss stripe down the middle of the back (u around 0.25 and 0.75 on a lathe).
            float g = std::exp(-std::pow((std::fmod(x * 2.0f / size, 1.0f) - 0.5f) * 6, 2.0f));
            c = Mix(c, RGBA(255, 240, 220), g * 0.12f);
            im.Set(x, y, Shade(c, 0.9f + 0.2f * n));
        }
    return im;
}
