// Cells of the screen sheets: ink where the screens cut, transparent margins, no overlaps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "content_check_util.h"
#include "labels.h"

namespace {

// Wraps a decoded RGBA image; Alpha reads byte 3 of the row-major pixel and does no bounds check,
// so callers keep their coordinates inside the image.
struct Sheet {
    ImageInfo im;
    int Alpha(int x, int y) const { return im.rgba[((size_t)y * im.w + x) * 4 + 3]; }
    // Counts pixels in the rectangle with alpha above 128, treating them as solid ink.
    int Ink(int x, int y, int w, int h) const
    {
        int n = 0;
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                n += Alpha(i, j) > 128;
        return n;
    }
    // Takes the largest alpha on the rectangle's outermost rows and columns; 0 means its one-pixel
    // frame is fully transparent.
    int BorderAlpha(int x, int y, int w, int h) const
    {
        int m = 0;
        for (int i = x; i < x + w; i++)
            m = std::max(m, std::max(Alpha(i, y), Alpha(i, y + h - 1)));
        for (int j = y; j < y + h; j++)
            m = std::max(m, std::max(Alpha(x, j), Alpha(x + w - 1, j)));
        return m;
    }
};

Sheet Load(const std::string& name)
{
    Sheet s;
    // EXPECT rather than ASSERT records a failed load without ending the test.
    EXPECT_TRUE(LoadImage(RunDir() + "/Tex/" + name, &s.im)) << name;
    return s;
}

TEST(ContentSheets, EveryLabelHasInkAndAClearMargin)
{
    std::map<std::string, Sheet> sheets;
    for (const Label& l : kLabels) {
        SCOPED_TRACE(std::string(l.sheet) + " " + l.text);
        // Each sheet is decoded once and then reused through the map.
        if (!sheets.count(l.sheet))
            sheets[l.sheet] = Load(l.sheet);
        const Sheet& s = sheets[l.sheet];
        // Both bounds are asserted before Ink reads any pixels of the cell.
        ASSERT_LE(l.x + l.w, s.im.w);
        ASSERT_LE(l.y + l.h, s.im.h);
        // More than 1/40 of the cell must be solid; for example, a 100 by 20 cell needs over 50
        // pixels.
        EXPECT_GT(s.Ink(l.x, l.y, l.w, l.h), l.w * l.h / 40);
        // Labels on menu_back.png are exempt from the clear-border check.
        if (std::string(l.sheet) != "menu_back.png") {  // tab labels sit on their tab
            EXPECT_EQ(s.BorderAlpha(l.x, l.y, l.w, l.h), 0);
        }
    }
}

TEST(ContentSheets, LabelCellsDoNotOverlap)
{
    size_t n = sizeof kLabels / sizeof kLabels[0];
    for (size_t a = 0; a < n; a++)
        for (size_t b = a + 1; b < n; b++) {
            const Label &p = kLabels[a], &q = kLabels[b];
            if (std::string(p.sheet) != q.sheet)
                continue;
            // Half-open rectangle test: cells that only touch, with p.x + p.w == q.x, do not count
            // as overlapping.
            bool overlap = p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
            EXPECT_FALSE(overlap) << p.text << " / " << q.text;
        }
}

struct StripCase {
    const char* sheet;
    // y is the strip's top row, glyphs is how many 24-pixel cells it holds, and inkW is the width
    // the glyph ink may take in each cell.
    int y, glyphs, inkW;
};

TEST(ContentSheets, DigitGlyphsKeepToTheMiddleOfTheirCells)
{
    // Glyphs are drawn closer together than their 24-px cells.
    const StripCase cases[] = {{"information_str.png", 0, 11, 16}, {"information_str.png", 40, 12, 14},
                               {"misstion_str.png", 0, 12, 16}};
    for (const StripCase& c : cases) {
        Sheet s = Load(c.sheet);
        for (int g = 0; g < c.glyphs; g++) {
            SCOPED_TRACE(std::string(c.sheet) + " glyph " + std::to_string(g));
            // side is the blank width on each side of a cell: inkW 16 gives 4 columns and inkW 14
            // gives 5.
            int x0 = g * 24, side = (24 - c.inkW) / 2;
            // Cell 11 of a strip at row 0 is not required to have ink, but its margins are still
            // checked.
            if (g != 11 || c.y != 0) {
                EXPECT_GT(s.Ink(x0, c.y, 24, 32), 10);
            }
            for (int j = c.y; j < c.y + 32; j++)
                for (int i = 0; i < side; i++) {
                    // Columns i and 23 - i mirror each other, so both side margins are checked in
                    // one pass.
                    EXPECT_EQ(s.Alpha(x0 + i, j), 0);
                    EXPECT_EQ(s.Alpha(x0 + 23 - i, j), 0);
                }
        }
    }
}

struct CellCase {
    const char* sheet;
    int x, y, w, h;
};

TEST(ContentSheets, PictureCellsAreDrawn)
{
    const CellCase cells[] = {
        // HUD
        {"interface.png", 0, 0, 24, 24},      {"interface.png", 30, 0, 24, 24},   {"interface.png", 60, 0, 24, 24},
        {"interface.png", 0, 30, 160, 16},    {"interface.png", 170, 30, 40, 40}, {"interface.png", 0, 80, 192, 32},
        {"interface.png", 0, 120, 200, 40},   {"interface.png", 0, 170, 200, 32}, {"interface.png", 0, 210, 200, 24},
        {"interface.png", 0, 240, 200, 96},   {"interface_back.png", 0, 0, 64, 32},
        {"interface_back.png", 0, 40, 128, 128}, {"interface_back.png", 130, 40, 128, 128},
        {"interface_back.png", 260, 40, 128, 128}, {"interface_back.png", 0, 180, 16, 16},
        {"interface_back.png", 0, 170, 8, 8}, {"interface_back.png", 10, 170, 8, 8},
        {"interface_back.png", 20, 170, 8, 8}, {"interface_back.png", 30, 170, 200, 200},
        // Effects
        {"animation.png", 260, 0, 64, 64},    {"animation.png", 0, 0, 256, 128},  {"animation.png", 0, 130, 512, 128},
        {"animation.png", 260, 390, 320, 128}, {"animation.png", 0, 260, 512, 128}, {"animation.png", 0, 390, 128, 128},
        {"animation.png", 130, 390, 128, 128}, {"animation.png", 0, 520, 128, 128}, {"animation.png", 0, 650, 640, 160},
        // Menus
        {"menu_back.png", 480, 480, 16, 24},  {"menu_back.png", 0, 400, 256, 32}, {"menu_back.png", 0, 440, 200, 32},
        {"menu_back.png", 200, 440, 200, 32}, {"menu_back.png", 0, 480, 80, 32},  {"menu_back.png", 200, 480, 200, 32},
        {"menu_back.png", 260, 400, 200, 32}, {"menu_back.png", 460, 400, 4, 32}, {"menu_back.png", 400, 440, 24, 32},
        {"menu_back.png", 400, 480, 24, 32},  {"menu_back.png", 424, 440, 24, 32}, {"menu_back.png", 424, 480, 24, 32},
        {"menu_back.png", 0, 240, 224, 160},  {"menu_back.png", 0, 0, 384, 224},  {"menu_back.png", 390, 0, 96, 96},
        {"menu_back.png", 500, 0, 96, 96},    {"menu_back.png", 500, 100, 96, 96}, {"menu_back.png", 500, 200, 96, 96},
        {"menu_str.png", 0, 390, 320, 64},    {"loading_str.png", 0, 160, 200, 32}, {"pause.png", 0, 0, 240, 128},
    };
    std::map<std::string, Sheet> sheets;
    for (const CellCase& c : cells) {
        SCOPED_TRACE(std::string(c.sheet) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        if (!sheets.count(c.sheet))
            sheets[c.sheet] = Load(c.sheet);
        const Sheet& s = sheets[c.sheet];
        int ink = 0;
        for (int j = c.y; j < c.y + c.h; j++)
            for (int i = c.x; i < c.x + c.w; i++)
                ink += s.Alpha(i, j) > 0;
        // Any alpha above 0 counts here, a lower bar than Ink; more than 1/20 of the cell must be
        // drawn.
        EXPECT_GT(ink, c.w * c.h / 20);
    }
}

TEST(ContentSheets, CursorTipIsTheTopLeftPixel)
{
    Sheet s = Load("menu_back.png");
    EXPECT_GT(s.Alpha(480, 480), 128);
    // Within the 16-pixel-wide cursor cell at (480, 480), the top-left pixel is solid and the
    // top-right pixel at x 495 is clear.
    EXPECT_EQ(s.Alpha(495, 480), 0);
}

TEST(ContentSheets, RingAndShadowAreShapedByAlpha)
{
    Sheet ring = Load("enemy_effect.png");
    // The sheet is 128 square, so (64, 64) is its centre and x 115 lies 51 pixels out, on the
    // ring.
    EXPECT_GT(ring.Alpha(64 + 51, 64), 200);  // on the ring
    EXPECT_LT(ring.Alpha(64, 64), 80);        // the middle shows through
    EXPECT_EQ(ring.Alpha(0, 0), 0);
    Sheet anim = Load("animation.png");
    // x 292 is the centre of the 64-pixel cell that starts at 260, and 24 pixels further right
    // must be more transparent.
    EXPECT_GT(anim.Alpha(292, 32), anim.Alpha(292 + 24, 32));  // darker at the shadow's centre
}

TEST(ContentSheets, CloudsTileAcross)
{
    Sheet c = Load("cloud.png");
    int diff = 0, inner = 0;
    for (int y = 0; y < 320; y++) {
        // Compares the left and right edge columns, allowing up to the largest change between the
        // two middle columns plus 4.
        diff = std::max(diff, std::abs(c.Alpha(0, y) - c.Alpha(319, y)));
        inner = std::max(inner, std::abs(c.Alpha(160, y) - c.Alpha(159, y)));
    }
    EXPECT_LE(diff, inner + 4);
}

}  // namespace

namespace {

TEST(ContentSheets, TitlePictureTilesSideBySide)
{
    // Drawn twice side by side and scrolled, so its right edge must run on into its left.
    ImageInfo im;
    ASSERT_TRUE(LoadImage(RunDir() + "/Tex/title_back.jpg", &im));
    auto column = [&](int x, int y) {
        const unsigned char* p = &im.rgba[((size_t)y * im.w + x) * 4];
        // The sum of red, green and blue stands in for brightness.
        return p[0] + p[1] + p[2];
    };
    long seam = 0, inner = 0;
    for (int y = 0; y < im.h; y++) {
        seam += std::abs(column(im.w - 1, y) - column(0, y));
        // The 319/320 pair is the middle of a 640-wide picture, a seam-free reference.
        inner += std::abs(column(319, y) - column(320, y));
    }
    // For a 480-row picture, the allowance beyond twice the inner total is 6 * 480 = 2880.
    EXPECT_LE(seam, inner * 2 + im.h * 6);
}

}  // namespace
