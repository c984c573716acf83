// RGBA images with a few antialiased drawing helpers, and writers for the
// file formats the game loads (PNG, JPG, BMP).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r, g, b, a;
};
inline Rgba RGBA(int r, int g, int b, int a = 255)
{
    return Rgba{(uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)a};
}

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // RGBA rows, top row first

    Image() = default;
    Image(int width, int height, Rgba fill = RGBA(0, 0, 0, 0));
    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba c);
    // Source-over blend of c with coverage cov (0..1) at (x, y); clipped.
    void Blend(int x, int y, Rgba c, float cov = 1.0f);
    // Same, but clipped to the rectangle (cx, cy, cw, ch) as well as the image.
    void BlendClip(int x, int y, Rgba c, float cov, int cx, int cy, int cw, int ch);
};

// Deterministic pseudo-random numbers (the same content on every run).
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t Next();
    float Unit();                  // 0..1
    float Range(float a, float b);
};

// Smooth value noise in 0..1, periodic with period (px, py) cells.
float ValueNoise(float x, float y, int px, int py, uint32_t seed);
// Sum of octaves of ValueNoise, periodic over (px, py) at the base frequency.
float FractalNoise(float x, float y, int px, int py, int octaves, uint32_t seed);

// Drawing, all clipped to the clip rectangle (default: whole image).
struct Clip {
    int x, y, w, h;
};
Clip Whole(const Image& im);
void FillRect(Image& im, int x, int y, int w, int h, Rgba c);
void BlendRect(Image& im, float x0, float y0, float x1, float y1, Rgba c, Clip clip);
void RoundRect(Image& im, float x0, float y0, float x1, float y1, float radius, Rgba c, Clip clip);
void RoundRectOutline(Image& im, float x0, float y0, float x1, float y1, float radius, float width, Rgba c,
                      Clip clip);
void Disc(Image& im, float cx, float cy, float r, Rgba c, Clip clip);
void Ring(Image& im, float cx, float cy, float r, float width, Rgba c, Clip clip);
void Line(Image& im, float x0, float y0, float x1, float y1, float width, Rgba c, Clip clip);
// Filled polygon (points as x,y pairs), antialiased by 4x4 supersampling.
void Polygon(Image& im, const std::vector<float>& pts, Rgba c, Clip clip);
// Vertical gradient filling a rectangle.
void GradientRect(Image& im, int x, int y, int w, int h, Rgba top, Rgba bottom);

bool WritePng(const std::string& path, const Image& im);
bool WriteJpg(const std::string& path, const Image& im, int quality = 92);
bool WriteBmp(const std::string& path, const Image& im);  // 24-bit, alpha dropped

// Creates every missing folder on the way to path's parent.
bool MakeParentDirs(const std::string& path);
