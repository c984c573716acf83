/*
 * Draws UTF-8 labels into a rectangular cell of an Image using FreeType. The library and face live
 * in file-level statics, and TextWidth and DrawText return 0 or draw nothing until TextInit
 * succeeds. DrawText splits the text at newlines and lowers the pixel size until all lines fit. It
 * then renders glyph coverage into a cell-sized float buffer through RenderLine, optionally grows
 * that buffer into an outline, and blends the outline and then the fill into the image. TextDone
 * releases both handles and nulls them, so a repeat call does nothing.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

static FT_Library s_lib;
static FT_Face s_face;

bool TextInit(const char* fontPath)
{
    if (FT_Init_FreeType(&s_lib))
        return false;
    // If the face fails to load, the library is freed and nulled so a later TextDone does not free
    // it again.
    if (FT_New_Face(s_lib, fontPath, 0, &s_face)) {
        FT_Done_FreeType(s_lib);
        s_lib = nullptr;
        return false;
    }
    return true;
}

void TextDone()
{
    if (s_face)
        FT_Done_Face(s_face);
    if (s_lib)
        FT_Done_FreeType(s_lib);
    s_face = nullptr;
    s_lib = nullptr;
}

// The lead byte's high bits choose a length of 1 to 4 bytes, and each following byte adds its low
// 6 bits without validation. For example, E3 81 82 gives 3, then 0xC1, then 0x3042.
static std::vector<uint32_t> Decode(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        uint32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1f;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0f;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        for (int k = 1; k < n && i + k < s.size(); k++)
            cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// An empty string yields one empty line, and a trailing newline adds an empty last line that still
// counts toward the text height.
static std::vector<std::string> SplitLines(const std::string& s)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t p = s.find('\n', start);
        lines.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            break;
        start = p + 1;
    }
    return lines;
}

int TextWidth(const std::string& line, int size)
{
    if (!s_face)
        return 0;
    // Sets the pixel size on the shared face, so later calls must set their own size.
    FT_Set_Pixel_Sizes(s_face, 0, size);
    long adv = 0;
    for (uint32_t cp : Decode(line)) {
        if (FT_Load_Char(s_face, cp, FT_LOAD_DEFAULT))
            continue;
        adv += s_face->glyph->advance.x;
    }
    // Advances are in 26.6 fixed point, and +63 rounds up to whole pixels. For example, 650
    // becomes 713 >> 6, which is 11. Characters that fail to load add no width.
    return (int)((adv + 63) >> 6);
}

// Renders one line with its baseline at (x, base) into a coverage buffer of the cell.
static void RenderLine(std::vector<float>& cov, int cw, int ch, int x, int base, const std::string& line, int size)
{
    FT_Set_Pixel_Sizes(s_face, 0, size);
    // The pen is kept in 26.6 units, so fractional advances accumulate instead of rounding at
    // every glyph.
    long pen = (long)x * 64;
    for (uint32_t cp : Decode(line)) {
        if (FT_Load_Char(s_face, cp, FT_LOAD_RENDER))
            continue;
        FT_GlyphSlot g = s_face->glyph;
        int gx = (int)(pen >> 6) + g->bitmap_left, gy = base - g->bitmap_top;
        for (unsigned r = 0; r < g->bitmap.rows; r++)
            for (unsigned c = 0; c < g->bitmap.width; c++) {
                int px = gx + (int)c, py = gy + (int)r;
                if (px < 0 || py < 0 || px >= cw || py >= ch)
                    continue;
                float v = g->bitmap.buffer[r * g->bitmap.pitch + c] / 255.0f;
                // Takes the maximum rather than a sum, so overlapping glyphs never exceed full
                // coverage.
                cov[(size_t)py * cw + px] = std::max(cov[(size_t)py * cw + px], v);
            }
        pen += g->advance.x;
    }
}

void DrawText(Image& im, int x, int y, int w, int h, const std::string& utf8, const TextStyle& st)
{
    if (!s_face)
        return;
    std::vector<std::string> lines = SplitLines(utf8);
    int ow = st.outline.a ? st.outlineWidth : 0;
    // Both the margin and the outline width are reserved on every side of the cell.
    int innerW = w - 2 * (st.margin + ow), innerH = h - 2 * (st.margin + ow);
    int size = st.size;
    // Tries one pixel smaller at a time. If nothing fits, the loop leaves size at 6 without
    // testing it, and pixels outside the cell are dropped in RenderLine.
    for (; size > 6; size--) {
        int widest = 0;
        for (const std::string& l : lines)
            widest = std::max(widest, TextWidth(l, size));
        // For example, 2 lines at size 22 with gap 4 need 48 pixels.
        int total = (int)lines.size() * size + ((int)lines.size() - 1) * st.lineGap;
        if (widest <= innerW && total <= innerH)
            break;
    }
    std::vector<float> cov((size_t)w * h, 0.0f);
    int total = (int)lines.size() * size + ((int)lines.size() - 1) * st.lineGap;
    // Centres the block in the full cell height, not in the inner height.
    int top = (h - total) / 2;
    for (size_t i = 0; i < lines.size(); i++) {
        int lw = TextWidth(lines[i], size);
        int lx = st.align < 0 ? st.margin + ow : st.align > 0 ? w - st.margin - ow - lw : (w - lw) / 2;
        // The em box of this font puts the baseline about 0.88 of the size below its top.
        int base = top + (int)i * (size + st.lineGap) + (int)std::lround(size * 0.88);
        RenderLine(cov, w, h, lx, base, lines[i], size);
    }
    if (ow > 0) {
        std::vector<float> grown((size_t)w * h, 0.0f);
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                float m = 0;
                for (int dy = -ow; dy <= ow; dy++)
                    for (int dx = -ow; dx <= ow; dx++) {
                        int a = i + dx, b = j + dy;
                        // The disc test includes offsets with dx² + dy² up to ow² + 1. For ow 2,
                        // (1,2) is included but (2,2) is not.
                        if (a < 0 || b < 0 || a >= w || b >= h || dx * dx + dy * dy > ow * ow + 1)
                            continue;
                        m = std::max(m, cov[(size_t)b * w + a]);
                    }
                grown[(size_t)j * w + i] = m;
            }
        // The outline is blended first so the fill covers it. Each pixel is blended with its
        // coverage as the amount.
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                im.Blend(x + i, y + j, st.outline, grown[(size_t)j * w + i]);
    }
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            im.Blend(x + i, y + j, st.color, cov[(size_t)j * w + i]);
}
