/*
 * A small software canvas for making content images: an Image holds 8-bit RGBA pixels row by row,
 * Get and Set ignore coordinates outside it, and Blend lays a colour over a pixel with a coverage
 * weight. The shape routines turn each pixel's distance to an edge into a coverage ramp about one
 * pixel wide (polygons count 16 samples instead) and pass it through BlendClip, so every shape is
 * anti-aliased and cut to a clip rectangle. Rng and the noise functions give repeatable values
 * from a seed. The writers encode an Image with stb_image_write into a file whose folders they
 * create first.
 */
#include "image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// Pixels lie row after row from the top, four bytes r, g, b, a each, so pixel (x, y) starts at
// byte (y * w + x) * 4.
Image::Image(int width, int height, Rgba fill) : w(width), h(height), px((size_t)width * height * 4)
{
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = fill.r;
        px[i + 1] = fill.g;
        px[i + 2] = fill.b;
        px[i + 3] = fill.a;
    }
}

// Outside the image it returns transparent black, so callers need no bounds checks.
Rgba Image::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return RGBA(0, 0, 0, 0);
    const uint8_t* p = &px[((size_t)y * w + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    uint8_t* p = &px[((size_t)y * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Source-over with straight alpha, the source alpha scaled by coverage (capped at 1; zero or less
// does nothing). Red (255, 0, 0, 255) at coverage 0.5 over opaque white: sa = 0.5, da = 1, oa = 1,
// red stays 255 and green becomes (1 * 1 * 0.5) / 1 = 0.5, stored as 128.
void Image::Blend(int x, int y, Rgba c, float cov)
{
    if (x < 0 || y < 0 || x >= w || y >= h || cov <= 0)
        return;
    if (cov > 1)
        cov = 1;
    uint8_t* p = &px[((size_t)y * w + x) * 4];
    float sa = c.a / 255.0f * cov;
    float da = p[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    // oa is zero only when both alphas are zero; the pixel becomes transparent black and the
    // division below is avoided.
    if (oa <= 0) {
        p[0] = p[1] = p[2] = p[3] = 0;
        return;
    }
    for (int k = 0; k < 3; k++) {
        float sc = (&c.r)[k] / 255.0f, dc = p[k] / 255.0f;
        float oc = (sc * sa + dc * da * (1 - sa)) / oa;
        p[k] = (uint8_t)std::lround(std::clamp(oc, 0.0f, 1.0f) * 255);
    }
    p[3] = (uint8_t)std::lround(std::clamp(oa, 0.0f, 1.0f) * 255);
}

// The clip rectangle is half-open: x passes from cx up to cx + cw - 1, y likewise.
void Image::BlendClip(int x, int y, Rgba c, float cov, int cx, int cy, int cw, int ch)
{
    if (x < cx || y < cy || x >= cx + cw || y >= cy + ch)
        return;
    Blend(x, y, c, cov);
}

// A 32-bit xorshift step with shifts 13, 17 and 5; the same seed gives the same sequence, and a
// state of zero stays zero.
uint32_t Rng::Next()
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
// The top 24 bits divided by 2^24 give a float in [0, 1), every value exactly representable.
float Rng::Unit() { return (Next() >> 8) / 16777216.0f; }
float Rng::Range(float a, float b) { return a + (b - a) * Unit(); }

// Mixes the lattice point and the seed into a value in [0, 1], both ends included since it divides
// by 2^24 - 1.
static float Hash2(int x, int y, uint32_t seed)
{
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / 16777215.0f;
}

// Hashes the four lattice corners around (x, y) and blends them with the smoothstep weight 3f² -
// 2f³; for x = 2.25, fx = 0.25 and sx = 0.15625. A positive period wraps corner indices, e.g. xi =
// -1 with period 4 becomes 3, so the noise tiles every px by py units; zero or less leaves them
// unwrapped.
float ValueNoise(float x, float y, int px, int py, uint32_t seed)
{
    int xi = (int)std::floor(x), yi = (int)std::floor(y);
    float fx = x - xi, fy = y - yi;
    auto wrap = [](int v, int p) { return p > 0 ? ((v % p) + p) % p : v; };
    int x0 = wrap(xi, px), x1 = wrap(xi + 1, px), y0 = wrap(yi, py), y1 = wrap(yi + 1, py);
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = Hash2(x0, y0, seed), b = Hash2(x1, y0, seed), c = Hash2(x0, y1, seed), d = Hash2(x1, y1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Each octave has twice the frequency, half the amplitude and another seed; the periods double
// with it so the tiling still holds, and dividing by the amplitude sum keeps one octave's range
// (three octaves divide by 0.875). octaves must be at least 1, or norm stays 0.
float FractalNoise(float x, float y, int px, int py, int octaves, uint32_t seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * ValueNoise(x, y, px, py, seed + o * 101);
        norm += amp;
        x *= 2;
        y *= 2;
        px *= 2;
        py *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

Clip Whole(const Image& im) { return Clip{0, 0, im.w, im.h}; }

// Goes through Set, so parts outside the image are dropped and nothing is blended.
void FillRect(Image& im, int x, int y, int w, int h, Rgba c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            im.Set(i, j, c);
}

// Each pixel's coverage is the area of the rectangle over it, so edges off the pixel grid blend
// partly: for x0 = 1.25 and x1 = 3.5, columns 1, 2 and 3 get 0.75, 1 and 0.5.
void BlendRect(Image& im, float x0, float y0, float x1, float y1, Rgba c, Clip clip)
{
    for (int y = (int)std::floor(y0); y < (int)std::ceil(y1); y++)
        for (int x = (int)std::floor(x0); x < (int)std::ceil(x1); x++) {
            float cx = std::min(x + 1.0f, x1) - std::max((float)x, x0);
            float cy = std::min(y + 1.0f, y1) - std::max((float)y, y0);
            if (cx > 0 && cy > 0)
                im.BlendClip(x, y, c, cx * cy, clip.x, clip.y, clip.w, clip.h);
        }
}

// Signed distance to a rounded rectangle (negative inside).
static float RoundRectDist(float px, float py, float x0, float y0, float x1, float y1, float r)
{
    // The box shrinks by r on each side and the result subtracts r again, which rounds the
    // corners; inside points get the negative distance to the nearest edge.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    float dx = std::fabs(px - cx) - hx, dy = std::fabs(py - cy) - hy;
    float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - r;
}

// Coverage 0.5 - d, clamped, is a one-pixel ramp centred on the edge; the loops run one pixel past
// the bounds to reach all of it.
void RoundRect(Image& im, float x0, float y0, float x1, float y1, float radius, Rgba c, Clip clip)
{
    for (int y = (int)std::floor(y0) - 1; y <= (int)std::ceil(y1); y++)
        for (int x = (int)std::floor(x0) - 1; x <= (int)std::ceil(x1); x++) {
            float d = RoundRectDist(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
            im.BlendClip(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f), clip.x, clip.y, clip.w, clip.h);
        }
}

void RoundRectOutline(Image& im, float x0, float y0, float x1, float y1, float radius, float width, Rgba c,
                      Clip clip)
{
    for (int y = (int)std::floor(y0) - 1; y <= (int)std::ceil(y1); y++)
        for (int x = (int)std::floor(x0) - 1; x <= (int)std::ceil(x1); x++) {
            float d = RoundRectDist(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
            // The first factor is coverage inside the outer edge, the second inside an edge width
            // units further in; with width 2, d = -1 gives 1 and d = -3 gives 0.
            float cov = std::clamp(0.5f - d, 0.0f, 1.0f) * std::clamp(0.5f + d + width, 0.0f, 1.0f);
            im.BlendClip(x, y, c, cov, clip.x, clip.y, clip.w, clip.h);
        }
}

void Disc(Image& im, float cx, float cy, float r, Rgba c, Clip clip)
{
    for (int y = (int)std::floor(cy - r) - 1; y <= (int)std::ceil(cy + r); y++)
        for (int x = (int)std::floor(cx - r) - 1; x <= (int)std::ceil(cx + r); x++) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
            im.BlendClip(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f), clip.x, clip.y, clip.w, clip.h);
        }
}

void Ring(Image& im, float cx, float cy, float r, float width, Rgba c, Clip clip)
{
    for (int y = (int)std::floor(cy - r - width) - 1; y <= (int)std::ceil(cy + r + width); y++)
        for (int x = (int)std::floor(cx - r - width) - 1; x <= (int)std::ceil(cx + r + width); x++) {
            // Distance from the circle of radius r, less half the width, makes a band width wide
            // centred on r.
            float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r) - width / 2;
            im.BlendClip(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f), clip.x, clip.y, clip.w, clip.h);
        }
}

void Line(Image& im, float x0, float y0, float x1, float y1, float width, Rgba c, Clip clip)
{
    float minx = std::min(x0, x1) - width, maxx = std::max(x0, x1) + width;
    float miny = std::min(y0, y1) - width, maxy = std::max(y0, y1) + width;
    float dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
    for (int y = (int)std::floor(miny); y <= (int)std::ceil(maxy); y++)
        for (int x = (int)std::floor(minx); x <= (int)std::ceil(maxx); x++) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // t projects the pixel centre onto the segment, clamped to its ends, so the line gets
            // round caps; a zero-length line is a disc around its start.
            float t = l2 > 0 ? std::clamp((px * dx + py * dy) / l2, 0.0f, 1.0f) : 0;
            float d = std::hypot(px - t * dx, py - t * dy) - width / 2;
            im.BlendClip(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f), clip.x, clip.y, clip.w, clip.h);
        }
}

// Even-odd rule: counts crossings of a ray towards +x with each edge, including the closing edge
// from the last point back to the first; p holds x, y pairs.
static bool InsidePolygon(const std::vector<float>& p, float x, float y)
{
    bool in = false;
    size_t n = p.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// Fewer than three points draw nothing. Each pixel of the bounding box takes 4 x 4 samples and
// blends with the share inside, e.g. 6 hits give coverage 0.375.
void Polygon(Image& im, const std::vector<float>& pts, Rgba c, Clip clip)
{
    if (pts.size() < 6)
        return;
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (size_t i = 0; i < pts.size(); i += 2) {
        minx = std::min(minx, pts[i]);
        maxx = std::max(maxx, pts[i]);
        miny = std::min(miny, pts[i + 1]);
        maxy = std::max(maxy, pts[i + 1]);
    }
    for (int y = (int)std::floor(miny); y <= (int)std::ceil(maxy); y++)
        for (int x = (int)std::floor(minx); x <= (int)std::ceil(maxx); x++) {
            int hits = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    hits += InsidePolygon(pts, x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
            if (hits)
                im.BlendClip(x, y, c, hits / 16.0f, clip.x, clip.y, clip.w, clip.h);
        }
}

void GradientRect(Image& im, int x, int y, int w, int h, Rgba top, Rgba bottom)
{
    for (int j = 0; j < h; j++) {
        // t runs from 0 on the top row to 1 on the bottom; a height of 1 uses top alone. Pixels
        // are set, not blended.
        float t = h > 1 ? (float)j / (h - 1) : 0;
        Rgba c = RGBA((int)std::lround(top.r + (bottom.r - top.r) * t), (int)std::lround(top.g + (bottom.g - top.g) * t),
                      (int)std::lround(top.b + (bottom.b - top.b) * t), (int)std::lround(top.a + (bottom.a - top.a) * t));
        for (int i = 0; i < w; i++)
            im.Set(x + i, y + j, c);
    }
}

static void WriteToFile(void* ctx, void* data, int size)
{
    std::fwrite(data, 1, (size_t)size, (FILE*)ctx);
}

// Creates the folders, opens the file, runs the encoder on it and closes it whatever the encoder
// returned; true only if the encoder reported success and the close worked.
template <typename F>
static bool WriteWith(const std::string& path, F f)
{
    if (!MakeParentDirs(path))
        return false;
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    bool ok = f(fp) != 0;
    return std::fclose(fp) == 0 && ok;
}

bool WritePng(const std::string& path, const Image& im)
{
    return WriteWith(path, [&](FILE* fp) {
        // Rows of w * 4 bytes, the Image's own layout.
        return stbi_write_png_to_func(WriteToFile, fp, im.w, im.h, 4, im.px.data(), im.w * 4);
    });
}

// The image without its alpha, for the formats that store none.
static std::vector<uint8_t> RgbBytes(const Image& im)
{
    std::vector<uint8_t> rgb((size_t)im.w * im.h * 3);
    for (size_t i = 0, j = 0; i < im.px.size(); i += 4, j += 3) {
        rgb[j] = im.px[i];
        rgb[j + 1] = im.px[i + 1];
        rgb[j + 2] = im.px[i + 2];
    }
    return rgb;
}

bool WriteJpg(const std::string& path, const Image& im, int quality)
{
    std::vector<uint8_t> rgb = RgbBytes(im);
    return WriteWith(path, [&](FILE* fp) {
        return stbi_write_jpg_to_func(WriteToFile, fp, im.w, im.h, 3, rgb.data(), quality);
    });
}

bool WriteBmp(const std::string& path, const Image& im)
{
    std::vector<uint8_t> rgb = RgbBytes(im);
    return WriteWith(path, [&](FILE* fp) {
        return stbi_write_bmp_to_func(WriteToFile, fp, im.w, im.h, 3, rgb.data());
    });
}

// Creates each prefix ending just before a '/', so "a/b/c.png" makes "a" and then "a/b" but not
// the file's name. Starting at index 1 skips the root of an absolute path, and folders that
// already exist are accepted.
bool MakeParentDirs(const std::string& path)
{
    for (size_t i = 1; i < path.size(); i++) {
        if (path[i] != '/')
            continue;
        std::string dir = path.substr(0, i);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}
