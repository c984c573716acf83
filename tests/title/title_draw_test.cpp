// The title's drawing: the records' digits, the scrolling picture, the
// cursor, and a picture of every page for a person to look at.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>

#include "d3d9_testing.h"
#include "title_fixture.h"

namespace {

// Glyph arrays hold the rightmost glyph at index 0, so reading from n-1 down gives screen order:
// {3,2,1} with n=3 reads "123". Glyph 10 prints as ':' and 11 as '.', and any other value becomes
// a digit character.
std::string Glyphs(const short* g, int n) {
    // Read from the left, as the screen shows them.
    std::string s;
    for (int k = n - 1; k >= 0; --k) s += g[k] == 10 ? ':' : g[k] == 11 ? '.' : (char)('0' + g[k]);
    return s;
}

// Kill counts show between 0 and 9999 with no leading zeros. Larger values, up to the short limit
// 32767, show 9999, and negative values show 0. The returned count says how many of the four slots
// were filled.
TEST(TitleGlyphs, KillCount) {
    const struct {
        int kills;
        const char* shown;
    } cases[] = {{0, "0"}, {7, "7"}, {12, "12"}, {100, "100"}, {9999, "9999"}, {12345, "9999"}, {32767, "9999"},
                 {-5, "0"}};
    for (const auto& c : cases) {
        short g[4];
        short n = TitleKillGlyphs(c.kills, g);
        EXPECT_EQ(c.shown, Glyphs(g, n)) << c.kills;
    }
}

// The total time is always eight glyphs, hh:mm:ss, truncated to whole seconds: 59999 ms shows
// 00:00:59. It caps at 99:59:59 from 360000000 ms, which is 100 hours, and negative values show
// zeros.
TEST(TitleGlyphs, TotalTime) {
    const struct {
        int ms;
        const char* shown;
    } cases[] = {{0, "00:00:00"},           {(3600 + 120 + 3) * 1000, "01:02:03"}, {59999, "00:00:59"},
                 {360000000 - 1, "99:59:59"}, {360000000, "99:59:59"},             {2147483647, "99:59:59"},
                 {-1, "00:00:00"}};
    for (const auto& c : cases) {
        short g[8];
        TitleTotalTimeGlyphs(c.ms, g);
        EXPECT_EQ(c.shown, Glyphs(g, 8)) << c.ms;
    }
}

// The best time is mm:ss.hh, truncated to hundredths. It caps at 99:59.99, reached exactly at
// 5999990 ms, and negative values show zeros.
TEST(TitleGlyphs, BestTime) {
    const struct {
        int ms;
        const char* shown;
    } cases[] = {{1200000, "20:00.00"}, {1800000, "30:00.00"}, {2400000, "40:00.00"}, {59999, "00:59.99"},
                 {3599999, "59:59.99"}, {5999990, "99:59.99"}, {6000000, "99:59.99"}, {-30, "00:00.00"}};
    for (const auto& c : cases) {
        short g[8];
        TitleBestTimeGlyphs(c.ms, g);
        EXPECT_EQ(c.shown, Glyphs(g, 8)) << c.ms;
    }
}

class TitleDrawTest : public TitleTest {
protected:
    // The frame is cleared to opaque black before drawing and read back afterwards, so each check
    // sees only this frame.
    void Draw() {
        g_pd3dDevice->BeginScene();
        g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TitleDraw();
        g_pd3dDevice->EndScene();
        ReadBack();
    }
    // The middle of a glyph, clear of its neighbours.
    std::vector<uint32_t> Middle(float cx, float cy) {
        std::vector<uint32_t> out;
        // The block is 7 columns by 25 rows (175 pixels) around the point, a narrow band so that
        // neighbouring glyphs stay outside it.
        for (int y = (int)cy - 12; y <= (int)cy + 12; ++y)
            for (int x = (int)cx - 3; x <= (int)cx + 3; ++x) out.push_back(Pixel(x, y));
        return out;
    }
    // The mission page with a choice and the panel faded in, the picture held
    // still. The chosen mission's best is `bestTime`; the other missions hold
    // a best of their own, which must not show.
    void MissionPage(short choice, int kills, int totalTime, int bestTime, float digitAlpha = 255.0f) {
        g_TitleState = TITLE_STATE_MISSION;
        g_TitleChoice = choice;
        // Slot 0 holds the running totals (time, kills), and slots 1 to 3 hold each mission's
        // best. The filler best 3599999 shows as 59:59.99, so a leak from the wrong slot would be
        // visible.
        g_TitleScore[0] = SCORE_DATA{totalTime, (short)kills};
        for (int m = 1; m <= 3; ++m) g_TitleScore[m] = SCORE_DATA{3599999, 0};
        // MISSION1 maps to slot 1, MISSION2 to slot 2, and so on.
        if (choice >= TITLE_CHOICE_MISSION1) g_TitleScore[choice - TITLE_CHOICE_MISSION1 + 1].time = bestTime;
        // Cells 20 to 33 are forced fully visible and the fade is switched off, so the page is
        // drawn as it looks once settled.
        for (short c = 20; c <= 33; ++c) g_TitleCell[c].alpha = 255.0f;
        g_TitleCell[TITLE_CELL_DIGITS].alpha = digitAlpha;
        g_TitleCell[TITLE_CELL_PICTURE].pos.x = 320.0f;
        g_FadeFlg = false;
        g_FadeAlpha = 0;
        Draw();
    }
    void Save(const char* name) {
        std::string dir = std::string(PF_BUILD_DIR) + "/title_pages";
        // An mkdir failure because the folder already exists is ignored; each run overwrites the
        // PNGs.
        mkdir(dir.c_str(), 0755);
        PfD3DSaveBackBufferPng(g_pd3dDevice, (dir + "/" + name + ".png").c_str());
    }
};

// The page as drawn, against the same page without its digits and with the
// glyphs put by hand where they belong: centred on the given points.
struct GLYPH_AT {
    // This is the glyph's index in the 24×32 strip of texture 4, its centre on screen, and a
    // uniform scale.
    short glyph;
    float x, y, scale;
};

TEST_F(TitleDrawTest, RecordDigitsStandWhereTheyBelong) {
    WriteDataFiles(0);
    TitleInit();
    g_TitleClear = 0;
    // Glyphs are laid out from the rightmost character leftwards, 16 px apart. For "12" with
    // right=443, '2' is centred at 443 and '1' at 427.
    auto row = [](const char* text, float right, float y, float step) {
        std::vector<GLYPH_AT> out;
        int n = (int)strlen(text);
        for (int k = 0; k < n; ++k) {
            char ch = text[n - 1 - k];
            short g = ch == ':' ? 10 : ch == '.' ? 11 : (short)(ch - '0');
            out.push_back({g, right - step * k, y, 1.0f});
        }
        return out;
    };
    struct Case {
        short choice;
        int kills, total, best;
        std::vector<GLYPH_AT> glyphs;
    };
    std::vector<Case> cases;
    for (auto k : std::vector<std::pair<int, const char*>>{{0, "0"}, {7, "7"}, {12, "12"}, {12345, "9999"}}) {
        Case c{TITLE_CHOICE_RECORD, k.first, 0, 0, row(k.second, 443, 350, 16)};
        auto t = row("00:00:00", 488, 420, 16);
        c.glyphs.insert(c.glyphs.end(), t.begin(), t.end());
        cases.push_back(c);
    }
    for (auto t : std::vector<std::pair<int, const char*>>{{(3600 + 120 + 3) * 1000, "01:02:03"},
                                                             {360000000, "99:59:59"}}) {
        Case c{TITLE_CHOICE_RECORD, 0, t.first, 0, row("0", 443, 350, 16)};
        auto g = row(t.second, 488, 420, 16);
        c.glyphs.insert(c.glyphs.end(), g.begin(), g.end());
        cases.push_back(c);
    }
    const struct {
        short choice;
        int best;
        const char* shown;
    } bests[] = {{TITLE_CHOICE_MISSION1, 1200000, "20:00.00"},
                 {TITLE_CHOICE_MISSION1, 59999, "00:59.99"},
                 {TITLE_CHOICE_MISSION2, 754321, "12:34.32"},
                 {TITLE_CHOICE_MISSION3, 2400000, "40:00.00"}};
    for (const auto& t : bests) {
        // 754321 ms is 12 min 34.321 s, which shows as 12:34.32, so the digit past the hundredths
        // is cut, not rounded.
        Case c{t.choice, 0, 0, t.best, row(t.shown, 488, 440, 16)};
        // The hundredths at 0.8 of the size, 3.2 lower.
        for (int k = 0; k < 2; ++k) {
            c.glyphs[k].y = 443.2f;
            c.glyphs[k].scale = 0.8f;
        }
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        // Only one of kills, total and best is non-zero in each case, so their sum names the case.
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << ", " << c.kills + c.total + c.best);
        MissionPage(c.choice, c.kills, c.total, c.best);
        std::vector<uint32_t> drawn = pixels_;
        // This redraws the same page with the digits cell at alpha 0, leaving a backdrop that
        // lacks only the digits.
        MissionPage(c.choice, c.kills, c.total, c.best, 0.0f);
        g_pd3dDevice->BeginScene();
        g_pTitleSprite->Begin(D3DXSPRITE_ALPHABLEND);
        for (const GLYPH_AT& g : c.glyphs) {
            D3DXMATRIX s, t;
            D3DXMatrixScaling(&s, g.scale, g.scale, g.scale);
            D3DXMatrixTranslation(&t, g.x, g.y, 0.0f);
            // The glyph is scaled about its centre (the sprite centre 12,16), then moved so that
            // the centre lands on (x, y).
            D3DXMATRIX m = s * t;
            g_pTitleSprite->SetTransform(&m);
            RECT r = {g.glyph * 24, 0, g.glyph * 24 + 24, 32};
            D3DXVECTOR3 centre(12, 16, 0);
            g_pTitleSprite->Draw(g_TitleTex[4], &r, &centre, nullptr, 0xFFFFFFFF);
        }
        g_pTitleSprite->End();
        g_pd3dDevice->EndScene();
        ReadBack();
        int differ = 0;
        // Only the RGB bits are compared, ignoring alpha; a single differing pixel fails the case.
        for (size_t i = 0; i < drawn.size(); ++i) differ += (drawn[i] & 0xffffff) != (pixels_[i] & 0xffffff);
        EXPECT_EQ(0, differ);
    }
    // No choice is left selected after the test.
    g_TitleChoice = TITLE_CHOICE_NONE;
}

TEST_F(TitleDrawTest, PictureCopiesMeetWithoutAGap) {
    WriteDataFiles(0);
    TitleInit();
    g_FadeFlg = false;
    g_FadeAlpha = 0;
    // The logo is hidden so that it cannot fill a gap between the two copies of the picture.
    g_TitleCell[TITLE_CELL_LOGO].alpha = 0.0f;
    // The positions sweep a full copy width, from 320 to -320, including both sides of 0, where
    // the two copies meet.
    for (float px : {320.0f, 200.0f, 1.0f, 0.0f, -1.0f, -160.0f, -319.0f, -320.0f}) {
        g_TitleCell[TITLE_CELL_PICTURE].pos.x = px;
        Draw();
        for (int xx = 0; xx < 640; ++xx) {
            bool backdrop = true;
            // Rows are sampled every 7 pixels. A column counts as a gap only if every sampled
            // pixel is the 0x404040 backdrop.
            for (int y = 0; y < 480 && backdrop; y += 7) backdrop = Pixel(xx, y) == 0x404040;
            ASSERT_FALSE(backdrop) << "a gap at column " << xx << " with the picture at " << px;
        }
    }
}

TEST_F(TitleDrawTest, CursorHiddenWhileAFadeRuns) {
    WriteDataFiles(0);
    TitleInit();
    g_TitleCell[TITLE_CELL_PICTURE].pos.x = 320.0f;
    g_TitleCell[TITLE_CELL_CURSOR].pos = D3DXVECTOR3(100, 100, 0);
    g_TitleCursorPlaced = true;
    g_FadeAlpha = 0;
    // The fade is set running with alpha 0, so it darkens nothing and any change comes from the
    // cursor alone.
    g_FadeFlg = true;
    Draw();
    std::vector<uint32_t> hidden = Middle(106, 112);
    g_FadeFlg = false;
    Draw();
    // The cursor's pixels must change once the fade stops, which shows it was withheld while the
    // fade ran.
    EXPECT_NE(hidden, Middle(106, 112));
}

// A picture of each page in title_pages/ of the build folder, with a check
// that the page's own cells are there.
TEST_F(TitleDrawTest, Pages) {
    WriteDataFiles(2);
    ToMenu();
    CursorTo(320, 320);
    Frames(20);
    Save("menu");
    // The highlight bar under "options": brighter than the rows around it.
    ReadBack();
    auto lum = [this](int x, int y) {
        D3DCOLOR c = Pixel(x, y);
        // The sum of the three channels ranges from 0 to 765; 250 is an average of about 83 per
        // channel.
        return (int)(c >> 16 & 0xff) + (int)(c >> 8 & 0xff) + (int)(c & 0xff);
    };
    EXPECT_GT(lum(210, 320), 250);
    ClickAt(320, 288);
    CursorTo(48, 10);
    Frames(10);
    ClickAt(48, 10);
    CursorTo(440, 192);
    Frames(130);
    Save("mission1");
    ClickAt(592, 10);
    Frames(130);
    Save("records");
    ClickAt(160, 192);
    Save("logo");
    ClickAt(320, 240);
    Frames(30);
    Save("prompt");
    ClickAt(320, 240);
    ClickAt(320, 320);
    CursorTo(445, 210);
    Frames(20);
    Save("options");
    // No choice is left selected after the test.
    g_TitleChoice = TITLE_CHOICE_NONE;
}

}  // namespace
