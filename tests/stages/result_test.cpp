// The result screen: the reveal counter and its clicks, the records it
// stores (clear flag, best of the stage, running total) and what it draws.
#include "overlay_common.h"
#include "overlays.h"
#include "stages_fixture.h"

namespace {

// Builds a Score.dat image in which each pair becomes two PutInt values: the time, then the kills
// cut to their low 16 bits (0x12345 is written as 0x2345). The tables below read record 0 as the
// running total and records 1 to 3 as the best of stages 1 to 3.
Bytes ScoreBytes(const std::vector<std::pair<int, int>>& records) {
    Bytes b;
    for (const auto& r : records) {
        PutInt(b, r.first);
        PutInt(b, r.second & 0xffff);
    }
    return b;
}

// A zero running total, then bests of 1200000, 1800000 and 2400000 ms for stages 1 to 3, each with
// 0 kills.
const std::vector<std::pair<int, int>> kDefaults = {{0, 0}, {1200000, 0}, {1800000, 0}, {2400000, 0}};

// Every test starts from ResultInit and ends with ResultRelease. Sound 0 is the result music and
// sound 3 is the new-score cue.
class ResultTest : public StagesTest {
protected:
    void SetUp() override {
        StagesTest::SetUp();
        ResultInit();
    }
    void TearDown() override {
        ResultRelease();
        StagesTest::TearDown();
    }
    IDirectSoundBuffer8* Music() { return g_ResultSound[0]; }
    IDirectSoundBuffer8* NewScore() { return g_ResultSound[3]; }
    // The one call made when the white veil is full, with the button up.
    void Open(unsigned int timeMs, short kills) {
        Key(VK_LBUTTON, false);
        CursorAt(320, 240);
        ASSERT_EQ(GAME_STATE_RESULT, ResultFrame(GAME_STATE_TO_RESULT, timeMs, kills));
    }
    short Click() {
        // Marking the button as up beforehand makes the next frame see a fresh press rather than a
        // held button.
        g_ResultKeyTrigger[VK_LBUTTON] = KEY_STATE_UP;  // released in an earlier frame
        Key(VK_LBUTTON, true);
        short r = ResultFrame(GAME_STATE_RESULT, 1000, 7);
        Key(VK_LBUTTON, false);
        return r;
    }
};

TEST_F(ResultTest, CounterAndClicksWithAndWithoutRecord) {
    struct Case {
        bool record;
        short before;  // the counter before the frame (the frame adds one first)
        bool click;
        short after;
        short result;
        bool sound;
    };
    // Traced from the rows: each frame first adds one, then a click lifts the counter to the next
    // multiple of 150. For example, 148 becomes 149 and then 150, while 149 becomes 150 and then
    // 300. Without a record the counter stops at 600, and a click there goes to the title. With a
    // record, a click at 600 jumps to 800. The new-score cue starts when 799 is reached or when a
    // click jumps to 800.
    const Case cases[] = {
        {false, 0, true, 150, GAME_STATE_RESULT, false},
        {false, 148, true, 150, GAME_STATE_RESULT, false},
        {false, 149, true, 300, GAME_STATE_RESULT, false},
        {false, 449, true, 600, GAME_STATE_RESULT, false},
        {false, 598, true, 600, GAME_STATE_RESULT, false},
        {false, 599, false, 600, GAME_STATE_RESULT, false},
        {false, 600, false, 600, GAME_STATE_RESULT, false},
        {false, 600, true, 600, GAME_STATE_TO_TITLE, false},
        {true, 599, false, 600, GAME_STATE_RESULT, false},
        {true, 599, true, 600, GAME_STATE_TO_TITLE, false},
        {true, 600, true, 800, GAME_STATE_RESULT, true},
        {true, 797, false, 798, GAME_STATE_RESULT, false},
        {true, 798, false, 799, GAME_STATE_RESULT, true},
        {true, 798, true, 800, GAME_STATE_RESULT, true},
        {true, 800, false, 800, GAME_STATE_RESULT, false},
        {true, 800, true, 800, GAME_STATE_TO_TITLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << " at " << c.before << " click " << c.click);
        StopAll(g_ResultSound, RESULT_SOUND_MAX);
        Music()->Play(0, 0, DSBPLAY_LOOPING);
        g_ResultNewRecord = c.record;
        g_ResultCount = c.before;
        CursorAt(320, 240);
        EXPECT_EQ(c.result, c.click ? Click() : ResultFrame(GAME_STATE_RESULT, 1000, 7));
        EXPECT_EQ(c.after, g_ResultCount);
        EXPECT_EQ(c.sound, Playing(NewScore()));
        EXPECT_EQ(c.result != GAME_STATE_TO_TITLE, Playing(Music()));
    }
}

// A cursor at x 700 lies past the 640-wide screen, and a fade in progress also blocks the click.
// In both cases the counter still steps one per frame, from 10 to 11 to 12.
TEST_F(ResultTest, ClickOutsideTheScreenOrDuringAFadeDoesNothing) {
    Open(1000, 7);
    g_ResultCount = 10;
    CursorAt(700, 240);
    EXPECT_EQ(GAME_STATE_RESULT, Click());
    EXPECT_EQ(11, g_ResultCount);
    CursorAt(320, 240);
    g_FadeFlg = true;
    EXPECT_EQ(GAME_STATE_RESULT, Click());
    EXPECT_EQ(12, g_ResultCount);
}

// The button is already down on the opening frame, so the next frame sees no new press and only
// counts to 1.
TEST_F(ResultTest, ButtonHeldThroughTheVeilDoesNotClick) {
    Key(VK_LBUTTON, true);
    CursorAt(320, 240);
    EXPECT_EQ(GAME_STATE_RESULT, ResultFrame(GAME_STATE_TO_RESULT, 1000, 7));
    EXPECT_TRUE(Playing(Music()));
    EXPECT_TRUE(Looping(Music()));
    EXPECT_EQ(GAME_STATE_RESULT, ResultFrame(GAME_STATE_RESULT, 1000, 7));
    EXPECT_EQ(1, g_ResultCount);
    EXPECT_FALSE(g_ResultClick);
}

TEST_F(ResultTest, ScoreFileAfterAClear) {
    struct Case {
        const char* what;
        bool present;
        std::vector<std::pair<int, int>> before;
        short stage;
        unsigned int time;
        short kills;
        bool record;
        std::vector<std::pair<int, int>> after;
    };
    const Case cases[] = {
        {"new best", true, {{5000, 3}, {90000, 9}, {1800000, 0}, {2400000, 0}}, 1, 60000, 4, true,
         {{65000, 7}, {60000, 4}, {1800000, 0}, {2400000, 0}}},
        {"equal time keeps the record", true, {{5000, 3}, {90000, 9}, {60000, 1}, {2400000, 0}}, 2, 60000, 12,
         false, {{65000, 15}, {90000, 9}, {60000, 1}, {2400000, 0}}},
        {"slower keeps the record", true, kDefaults, 3, 2400001, 8, false,
         {{2400001, 8}, {1200000, 0}, {1800000, 0}, {2400000, 0}}},
        {"missing file: always a record", false, {}, 3, 3599999, 2, true,
         {{3599999, 2}, {1200000, 0}, {1800000, 0}, {3599999, 2}}},
        // A damaged or edited file: a best of no time at all is no record to keep.
        {"a best of 0 is beaten", true, {{5000, 3}, {0, 9}, {1800000, 0}, {2400000, 0}}, 1, 60000, 4, true,
         {{65000, 7}, {60000, 4}, {1800000, 0}, {2400000, 0}}},
        {"a negative best is beaten", true, {{5000, 3}, {1200000, 0}, {-1, 2}, {2400000, 0}}, 2, 3599999, 1, true,
         {{3604999, 4}, {1200000, 0}, {3599999, 1}, {2400000, 0}}},
        {"totals held at their largest", true, {{2147000000, 32760}, {1, 0}, {1, 0}, {1, 0}}, 1, 3599999, 10,
         false, {{2147483647, 32767}, {1, 0}, {1, 0}, {1, 0}}},
    };
    // Clear.dat holds 3 for every case, which the clear-flag test shows is never changed by stages
    // 1 to 3.
    Bytes clear;
    PutInt(clear, 3);
    WriteFile("Data/Clear.dat", clear);
    // Traced for the new best: the total becomes 5000 + 60000 = 65000 and 3 + 4 = 7 kills, and
    // stage 1's 90000 best gives way to 60000 with 4 kills. In the totals row, 2147000000 +
    // 3599999 is held at 2147483647 and 32760 + 10 at 32767.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.present) WriteFile("Data/Score.dat", ScoreBytes(c.before));
        else remove("Data/Score.dat");
        size_t boxes = Win32TestBoxLog().size();
        g_Stage = c.stage;
        g_ResultNewRecord = !c.record;
        Open(c.time, c.kills);
        EXPECT_EQ(c.record, g_ResultNewRecord);
        EXPECT_EQ(ScoreBytes(c.after), ReadFile("Data/Score.dat"));
        // A message box appears only when Score.dat was missing, and then the defaults stand in as
        // the old records.
        ASSERT_EQ(boxes + (c.present ? 0 : 1), Win32TestBoxLog().size());
        if (!c.present) {
            EXPECT_EQ("確認", Win32TestBoxLog().back().caption);
        }
    }
}

TEST_F(ResultTest, ClearFlagIsRaisedAndNeverLowered) {
    struct Case {
        int before;
        short stage;
        int after;
    };
    // The stored flag ends as the larger of the old flag and the cleared stage: 1 then stage 3
    // gives 3, while 2 then stage 1 stays 2.
    const Case cases[] = {{0, 1, 1}, {1, 3, 3}, {2, 1, 2}, {3, 3, 3}, {2, 2, 2}};
    // A present Score.dat keeps the opening frame from raising the missing-file box.
    WriteFile("Data/Score.dat", ScoreBytes(kDefaults));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then stage " << c.stage);
        Bytes b;
        PutInt(b, c.before);
        WriteFile("Data/Clear.dat", b);
        g_Stage = c.stage;
        Open(1000, 0);
        Bytes expected;
        PutInt(expected, c.after);
        EXPECT_EQ(expected, ReadFile("Data/Clear.dat"));
    }
}

// Draw renders one result frame with the veil at 128. Area reads back a rectangle of that frame
// row by row.
class ResultDrawTest : public ResultTest {
protected:
    void Draw(unsigned int timeMs, short kills) {
        Frame([&] { ResultDraw(GAME_STATE_RESULT, 128, timeMs, kills); });
    }
    // The pixels of the rectangle x0..x1, y0..y1 of the last frame.
    std::vector<D3DCOLOR> Area(int x0, int y0, int x1, int y1) {
        std::vector<D3DCOLOR> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) out.push_back(Pixel(x, y));
        return out;
    }
    // The rectangle holding the two digits of the kill count.
    std::vector<D3DCOLOR> Kills() { return Area(480, 190, 580, 245); }
};

TEST_F(ResultDrawTest, KillCountOfAHundredOrMoreShowsAsNinetyNine) {
    WriteFile("Data/Score.dat", ScoreBytes(kDefaults));
    Open(83456, 99);
    // At 600 every digit is past its reveal threshold, so the frames compare only the values
    // drawn.
    g_ResultCount = 600;
    g_ResultCell[0].pos = D3DXVECTOR3(10, 10, 0);
    Draw(83456, 99);
    Shot("result");
    // 99, 150 and 32767 must give identical pixels, while 98 must not, which shows the clamp
    // applies from 100 up.
    std::vector<D3DCOLOR> ninetyNine = Kills();
    Draw(83456, 150);
    EXPECT_EQ(ninetyNine, Kills());
    Draw(83456, 32767);
    EXPECT_EQ(ninetyNine, Kills());
    Draw(83456, 98);
    EXPECT_NE(ninetyNine, Kills());
}

// The time reads minutes, seconds and hundredths: the middle of every glyph
// of the row as drawn, against that glyph put alone by hand where it belongs
// (the hundredths at 1.3 times the cell, lowered by a tenth of it, spaced
// 20; the rest at 1.5, spaced 22).
TEST_F(ResultDrawTest, TimeReadsMinutesSecondsAndHundredths) {
    WriteFile("Data/Score.dat", ScoreBytes(kDefaults));
    Open(1000, 5);
    g_ResultCount = 600;
    g_ResultCell[0].pos = D3DXVECTOR3(10, 10, 0);
    const struct {
        unsigned int ms;
        const char* shown;
    } cases[] = {{83456, "01:23.45"}, {754321, "12:34.32"}, {3599999, "59:59.99"}, {607080, "10:07.08"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Draw(c.ms, 5);
        const std::vector<uint32_t> drawn = pixels_;
        // k counts glyphs from the right of the string. For "01:23.45" (83456 ms: 1 min 23.456 s,
        // hundredths cut to 45), k 0 is '5' and k 3 is '3'. Glyph indices run 0 to 9 for digits,
        // 10 for ':' and 11 for '.'.
        for (int k = 0; k < 8; ++k) {
            const char ch = c.shown[7 - k];
            const short glyph = ch == ':' ? 10 : ch == '.' ? 11 : (short)(ch - '0');
            const float scale = k < 2 ? 1.3f : 1.5f, dx = k < 2 ? -20.0f * k : -22.0f * k, dy = k < 2 ? 3.2f : 0.0f;
            Frame([&] {
                ResultDraw(GAME_STATE_TO_RESULT, 128, c.ms, 5);  // the veil alone
                D3DXMATRIX s, t;
                D3DXMatrixScaling(&s, scale, scale, 1.0f);
                D3DXMatrixTranslation(&t, dx, dy, 0.0f);
                g_ResultSprite->Begin(D3DXSPRITE_ALPHABLEND);
                SpriteDrawCell(g_ResultSprite, g_ResultTex, g_ResultCell, 3, OverlayCentre(g_ResultCell[3]), glyph, s * t);
                g_ResultSprite->End();
            });
            // Clear of the neighbours, which stand closer than a glyph's width.
            const int cx = 590 + (int)dx, cy = 332 + (int)dy;
            int differ = 0;
            for (int y = cy - 20; y <= cy + 20; ++y)
                for (int x = cx - 3; x <= cx + 3; ++x)
                    differ += (drawn[(size_t)y * 640 + x] & 0xffffff) != (pixels_[(size_t)y * 640 + x] & 0xffffff);
            EXPECT_EQ(0, differ) << "glyph " << k << " from the right";
        }
    }
}

TEST_F(ResultDrawTest, DigitsAppearAtTheirThresholdsAndTheMarkOnlyWithARecord) {
    WriteFile("Data/Score.dat", ScoreBytes(kDefaults));
    Open(83456, 12);
    g_ResultCell[0].pos = D3DXVECTOR3(10, 10, 0);
    // Revealed glyphs are the same from frame to frame; hidden ones are drawn anew.
    auto steady = [&](int x0, int y0, int x1, int y1) {
        // The area is drawn seven times and counts as steady only if all seven draws match,
        // because hidden glyphs change between frames.
        bool same = true;
        Draw(83456, 12);
        std::vector<D3DCOLOR> a = Area(x0, y0, x1, y1);
        for (int i = 0; i < 6 && same; ++i) {
            Draw(83456, 12);
            same = a == Area(x0, y0, x1, y1);
        }
        return same;
    };
    // Traced thresholds: the units of the kills are revealed from counter 51, and the tens of the
    // minutes from 551.
    g_ResultCount = 50;
    EXPECT_FALSE(steady(520, 196, 560, 236));  // units of the kills
    g_ResultCount = 51;
    EXPECT_TRUE(steady(520, 196, 560, 236));
    g_ResultCount = 550;
    EXPECT_FALSE(steady(420, 312, 460, 352));  // tens of the minutes
    g_ResultCount = 551;
    EXPECT_TRUE(steady(420, 312, 460, 352));
    // The mark: drawn above 600 only.
    g_ResultCount = 600;
    Draw(83456, 12);
    std::vector<D3DCOLOR> plain = Area(200, 270, 440, 330);
    // The record mark is absent at 600 and present at 800, which is reached only with a record.
    g_ResultCount = 800;
    Draw(83456, 12);
    Shot("result_record");
    EXPECT_NE(plain, Area(200, 270, 440, 330));
}

}  // namespace
