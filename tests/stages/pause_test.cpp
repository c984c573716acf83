// The pause: its three pages and how they lead into each other, the option
// controls, the option file written when the options page is left and the
// volumes then heard by every sound set, and what each page draws.
#include <cmath>
#include <cstring>
#include <vector>

#include "overlay_common.h"
#include "overlays.h"
#include "stages_fixture.h"

namespace {

class PauseTest : public StagesTest {
protected:
    void SetUp() override {
        StagesTest::SetUp();
        PauseInit();
    }
    void TearDown() override {
        PauseRelease();
        GameOverRelease();
        ResultRelease();
        GameSoundRelease(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
        StagesTest::TearDown();
    }
    IDirectSoundBuffer8* Music() { return g_PauseSound[0]; }
    IDirectSoundBuffer8* Enter() { return g_PauseSound[1]; }
    IDirectSoundBuffer8* Select() { return g_PauseSound[2]; }
    // One frame with the left button or the pause key going down in it.
    short Press(short state, int vk) {
        g_PauseKeyTrigger[vk] = KEY_STATE_UP;  // released in an earlier frame
        Key(vk, true);
        short r = PauseFrame(state);
        Key(vk, false);
        g_PauseKeyTrigger[vk] = KEY_STATE_UP;
        return r;
    }
    short ClickAt(short state, float x, float y) {
        CursorAt(x, y);
        return Press(state, VK_LBUTTON);
    }
    short HoverAt(short state, float x, float y) {
        CursorAt(x, y);
        return PauseFrame(state);
    }
};

TEST_F(PauseTest, BarClicksSetTheOptionFromTheCursor) {
    struct Case {
        float y;
        float x;
        float value;
        int sound;  // 0 music once, 1 enter, -1 none
    };
    const Case cases[] = {
        {140, 220, -10000, 0}, {140, 320, -5000, 0}, {140, 420, 0, 0},
        {210, 220, -10000, 1}, {210, 320, -5000, 1}, {210, 420, 0, 1},
        {280, 220, 1, -1},     {280, 320, 21, -1},   {280, 420, 41, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        StopAll(g_PauseSound, PAUSE_SOUND_MAX);
        g_Option = {-1000, -1000, 10.0f};
        EXPECT_EQ(GAME_STATE_PAUSE_OPTION, ClickAt(GAME_STATE_PAUSE_OPTION, c.x, c.y));
        float got = c.y == 140 ? g_Option.bgmVolume : c.y == 210 ? g_Option.seVolume : g_Option.sensitivity;
        EXPECT_FLOAT_EQ(c.value, got);
        EXPECT_EQ(c.sound == 0, Playing(Music()));
        EXPECT_FALSE(Looping(Music()));
        EXPECT_EQ(c.sound == 1, Playing(Enter()));
        if (c.sound == 0) {
            EXPECT_EQ(c.value, Volume(Music()));
        }
        if (c.sound == 1) {
            EXPECT_EQ(c.value, Volume(Enter()));
        }
        if (c.sound == 1) {
            EXPECT_EQ(c.value, Volume(Select()));
        }
        // The knob stands where the value puts it.
        short knob = c.y == 140 ? 9 : c.y == 210 ? 10 : 11;
        EXPECT_FLOAT_EQ(c.x, g_PauseCell[knob].pos.x);
    }
}

TEST_F(PauseTest, MinusAndPlusStepWithinTheRanges) {
    struct Case {
        float x, y;
        OPTION_DATA before;
        OPTION_DATA after;
    };
    const Case cases[] = {
        {195, 140, {-1000, -1000, 10}, {-1050, -1000, 10}},  {445, 140, {-1000, -1000, 10}, {-950, -1000, 10}},
        {195, 140, {-10000, -1000, 10}, {-10000, -1000, 10}}, {445, 140, {-20, -1000, 10}, {0, -1000, 10}},
        {195, 210, {-1000, -9990, 10}, {-1000, -10000, 10}},  {445, 210, {-1000, 0, 10}, {-1000, 0, 10}},
        {195, 280, {-1000, -1000, 10}, {-1000, -1000, 9.8f}}, {445, 280, {-1000, -1000, 41}, {-1000, -1000, 41}},
        {195, 280, {-1000, -1000, 1.1f}, {-1000, -1000, 1}},  {445, 280, {-1000, -1000, 40.9f}, {-1000, -1000, 41}},
        {320, 384, {-3000, -4000, 30}, {-1000, -1000, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        g_Option = c.before;
        ClickAt(GAME_STATE_PAUSE_OPTION, c.x, c.y);
        EXPECT_EQ(c.after.bgmVolume, g_Option.bgmVolume);
        EXPECT_EQ(c.after.seVolume, g_Option.seVolume);
        EXPECT_NEAR(c.after.sensitivity, g_Option.sensitivity, 1e-4f);
    }
}

TEST_F(PauseTest, PageFlow) {
    struct Case {
        const char* what;
        short state;
        float x, y;
        int vk;  // what goes down in the frame, 0 nothing
        short result;
        bool enter;
        bool saved;
    };
    const Case cases[] = {
        {"the Esc that opened the pause", GAME_STATE_TO_PAUSE, 20, 20, VK_ESCAPE, GAME_STATE_PAUSE, false, false},
        {"Esc resumes", GAME_STATE_PAUSE, 20, 20, VK_ESCAPE, GAME_STATE_PLAY, false, false},
        {"resume", GAME_STATE_PAUSE, 320, 230, VK_LBUTTON, GAME_STATE_PLAY, true, false},
        {"options", GAME_STATE_PAUSE, 320, 265, VK_LBUTTON, GAME_STATE_PAUSE_OPTION, true, false},
        {"quit", GAME_STATE_PAUSE, 320, 300, VK_LBUTTON, GAME_STATE_PAUSE_QUIT, true, false},
        {"menu: beside the items", GAME_STATE_PAUSE, 320, 100, VK_LBUTTON, GAME_STATE_PAUSE, false, false},
        {"options: back", GAME_STATE_PAUSE_OPTION, 320, 432, VK_LBUTTON, GAME_STATE_PAUSE, true, true},
        {"options: Esc", GAME_STATE_PAUSE_OPTION, 20, 20, VK_ESCAPE, GAME_STATE_PAUSE, false, true},
        {"quit: yes", GAME_STATE_PAUSE_QUIT, 213, 240, VK_LBUTTON, GAME_STATE_TO_TITLE, true, false},
        {"quit: no", GAME_STATE_PAUSE_QUIT, 427, 240, VK_LBUTTON, GAME_STATE_PAUSE, true, false},
        {"quit: Esc", GAME_STATE_PAUSE_QUIT, 20, 20, VK_ESCAPE, GAME_STATE_PAUSE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove("Data/Option.dat");
        StopAll(g_PauseSound, PAUSE_SOUND_MAX);
        if (c.state != GAME_STATE_TO_PAUSE) Music()->Play(0, 0, DSBPLAY_LOOPING);
        CursorAt(c.x, c.y);
        short r = c.vk ? Press(c.state, c.vk) : PauseFrame(c.state);
        EXPECT_EQ(c.result, r);
        EXPECT_EQ(c.enter, Playing(Enter()));
        EXPECT_EQ(c.saved, FileExists("Data/Option.dat"));
        bool musicOn = c.result != GAME_STATE_PLAY && c.result != GAME_STATE_TO_TITLE;
        EXPECT_EQ(musicOn, Playing(Music()));
        if (musicOn) {
            EXPECT_TRUE(Looping(Music()));
        }
        // A new page starts with nothing hovered.
        if (c.result != c.state && c.result != GAME_STATE_PLAY) {
            EXPECT_EQ(-1, g_PauseHover);
        }
    }
}

TEST_F(PauseTest, HoverIsForgottenOnEveryPageChange) {
    // A button of the options page lit, then Esc back to the menu with the
    // cursor over the menu's resume item: the menu starts from no hover and
    // lights its own item.
    HoverAt(GAME_STATE_PAUSE_OPTION, 320, 432);
    EXPECT_EQ(19, g_PauseHover);
    CursorAt(320, 230);
    StopAll(g_PauseSound, PAUSE_SOUND_MAX);
    EXPECT_EQ(GAME_STATE_PAUSE, Press(GAME_STATE_PAUSE_OPTION, VK_ESCAPE));
    EXPECT_EQ(0, g_PauseHover);
    EXPECT_TRUE(Playing(Select()));
    EXPECT_FLOAT_EQ(230.0f, g_PauseCell[2].pos.y);
    // The same from the quit page, with the cursor on nothing.
    HoverAt(GAME_STATE_PAUSE_QUIT, 427, 240);
    EXPECT_EQ(4, g_PauseHover);
    CursorAt(20, 20);
    EXPECT_EQ(GAME_STATE_PAUSE, Press(GAME_STATE_PAUSE_QUIT, VK_ESCAPE));
    EXPECT_EQ(-1, g_PauseHover);
    // Esc and a click on resume in one frame: the menu decides at once and
    // keeps no hover of the options page.
    HoverAt(GAME_STATE_PAUSE_OPTION, 320, 432);
    ASSERT_EQ(19, g_PauseHover);
    D3DXVECTOR3 bar = g_PauseCell[2].pos;
    CursorAt(320, 230);
    g_PauseKeyTrigger[VK_ESCAPE] = g_PauseKeyTrigger[VK_LBUTTON] = KEY_STATE_UP;
    Key(VK_ESCAPE, true);
    Key(VK_LBUTTON, true);
    EXPECT_EQ(GAME_STATE_PLAY, PauseFrame(GAME_STATE_PAUSE_OPTION));
    EXPECT_EQ(-1, g_PauseHover);
    EXPECT_EQ(bar, g_PauseCell[2].pos);
    Key(VK_ESCAPE, false);
    Key(VK_LBUTTON, false);
    // A hover from another page's table is never used as a menu index.
    g_PauseHover = 19;
    g_PauseKeyTrigger[VK_LBUTTON] = KEY_STATE_UP;
    EXPECT_EQ(GAME_STATE_PLAY, Press(GAME_STATE_PAUSE, VK_LBUTTON));
    EXPECT_EQ(bar, g_PauseCell[2].pos);
}

TEST_F(PauseTest, SliderHoverChangesNothingAndButtonsPulse) {
    HoverAt(GAME_STATE_PAUSE_OPTION, 445, 210);
    EXPECT_EQ(16, g_PauseHover);
    StopAll(g_PauseSound, PAUSE_SOUND_MAX);
    HoverAt(GAME_STATE_PAUSE_OPTION, 320, 210);  // the bar
    EXPECT_EQ(16, g_PauseHover);
    EXPECT_FALSE(Playing(Select()));
    EXPECT_FLOAT_EQ((float)g_PauseBlink, g_PauseCell[16].alpha);
    EXPECT_EQ(10, g_PauseBlink);
    HoverAt(GAME_STATE_PAUSE_OPTION, 20, 20);
    EXPECT_EQ(-1, g_PauseHover);
    EXPECT_EQ(0, g_PauseBlink);
}

TEST_F(PauseTest, LeavingTheOptionsWritesTheFileAndEverySetHearsTheVolumes) {
    GameSoundLoad(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
    GameOverInit();
    ResultInit();
    ASSERT_NE(nullptr, g_pDSListener);
    g_Option = {-1500, -1000, 12.4f};
    EXPECT_EQ(GAME_STATE_PAUSE, ClickAt(GAME_STATE_PAUSE_OPTION, 320, 432));
    Bytes expected;
    auto put16 = [&](const void* p) {
        const unsigned char* b = (const unsigned char*)p;
        expected.insert(expected.end(), b, b + 4);
    };
    put16(&g_Option.bgmVolume);
    put16(&g_Option.seVolume);
    put16(&g_Option.sensitivity);
    Bytes file = ReadFile("Data/Option.dat");
    ASSERT_EQ(12u, file.size());
    EXPECT_EQ(0x24, file[0]);  // -1500 little-endian
    EXPECT_EQ(0xfa, file[1]);
    EXPECT_EQ(file[4], file[2]);
    EXPECT_EQ(file[5], file[3]);
    float s;
    memcpy(&s, &file[8], 4);
    EXPECT_FLOAT_EQ(12.4f, s);
    FLOAT rolloff = 0;
    g_pDSListener->GetRolloffFactor(&rolloff);
    EXPECT_NEAR(0.5446f, rolloff, 1e-4f);
    EXPECT_EQ(-1500, Volume(g_GameSound[0]));
    EXPECT_EQ(-1000, Volume(g_GameSound[5]));
    EXPECT_EQ(-1500, Volume(g_GameOverSound[0]));
    EXPECT_EQ(-1500, Volume(g_ResultSound[0]));
    EXPECT_EQ(-1000, Volume(g_ResultSound[3]));

    // A change is heard by the game only once the page is left.
    ClickAt(GAME_STATE_PAUSE_OPTION, 220, 210);
    EXPECT_EQ(-1000, Volume(g_GameSound[5]));
    EXPECT_EQ(GAME_STATE_PAUSE, Press(GAME_STATE_PAUSE_OPTION, VK_ESCAPE));
    EXPECT_EQ(-10000, Volume(g_GameSound[5]));
    EXPECT_EQ(-10000, Volume(g_GameOverSound[1]));
    g_pDSListener->GetRolloffFactor(&rolloff);
    EXPECT_NEAR(5.0f, rolloff, 1e-4f);
}

TEST_F(PauseTest, UnwritableDataFolderGivesTheErrorBox) {
    remove("Data/Stage01.dat");
    system("rm -rf Data");
    WriteFile("Data", {1});
    size_t before = Win32TestBoxLog().size();
    EXPECT_EQ(GAME_STATE_PAUSE, ClickAt(GAME_STATE_PAUSE_OPTION, 320, 432));
    ASSERT_EQ(before + 1, Win32TestBoxLog().size());
    EXPECT_EQ("ERROR", Win32TestBoxLog().back().caption);
    EXPECT_EQ((unsigned)MB_ICONERROR, Win32TestBoxLog().back().type & MB_ICONMASK);
}

TEST_F(PauseTest, EachPageDraws) {
    struct Case {
        short state;
        const char* shot;
        float hx, hy;  // where the cursor hovers
        short stage;
    };
    const Case cases[] = {
        {GAME_STATE_PAUSE, "pause_menu", 320, 265, 2},
        {GAME_STATE_PAUSE_OPTION, "pause_options", 445, 140, 1},
        {GAME_STATE_PAUSE_QUIT, "pause_quit", 213, 240, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        g_Stage = c.stage;
        g_PauseHover = -1;
        for (int i = 0; i < 40; ++i) HoverAt(c.state, c.hx, c.hy);
        g_PauseCell[0].pos = D3DXVECTOR3(600, 20, 0);
        Frame([&] { PauseDraw(c.state, 128); });
        Shot(c.shot);
        D3DCOLOR veil = Pixel(5, 470);
        EXPECT_NEAR(0xbf, (int)(veil & 0xff), 3);  // grey at 128 over white
        EXPECT_EQ(veil >> 16 & 0xff, veil & 0xff);
        int differ = 0;
        for (int x = 150; x < 490; ++x)
            for (int y = 100; y < 460; y += 2) differ += Pixel(x, y) != veil;
        EXPECT_GT(differ, 2000);
    }
    Frame([&] { PauseDraw(GAME_STATE_TO_PAUSE, 64); });
    for (int x = 0; x < 640; x += 7)
        for (int y = 0; y < 480; y += 7) ASSERT_EQ(Pixel(0, 0), Pixel(x, y));  // only the veil
}

// The menu shows the mission of the stage being played: the page as drawn,
// against the page of no stage with that stage's mission cells put on it by
// hand.
TEST_F(PauseTest, MenuShowsTheMissionOfTheStageBeingPlayed) {
    const struct {
        short stage;
        std::vector<short> cells;
    } cases[] = {{1, {22}}, {2, {23, 24}}, {3, {25, 26}}};
    g_PauseHover = -1;
    g_PauseCell[0].pos = D3DXVECTOR3(600, 20, 0);
    g_Stage = STAGE_NONE;
    Frame([&] { PauseDraw(GAME_STATE_PAUSE, 128); });
    const std::vector<uint32_t> none = pixels_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        g_Stage = STAGE_NONE;
        Frame([&] {
            PauseDraw(GAME_STATE_PAUSE, 128);
            g_PauseSprite->Begin(D3DXSPRITE_ALPHABLEND);
            for (short i : c.cells) SpriteDraw(g_PauseSprite, g_PauseTex, g_PauseCell, i, OverlayCentre(g_PauseCell[i]));
            g_PauseSprite->End();
        });
        const std::vector<uint32_t> expected = pixels_;
        EXPECT_NE(none, expected);
        g_Stage = c.stage;
        Frame([&] { PauseDraw(GAME_STATE_PAUSE, 128); });
        int differ = 0;
        for (size_t i = 0; i < expected.size(); ++i) differ += (expected[i] & 0xffffff) != (pixels_[i] & 0xffffff);
        EXPECT_EQ(0, differ);
    }
}

// The quit page lights the answer under the cursor and only that one.
TEST_F(PauseTest, QuitPageLightsTheHoveredAnswer) {
    auto drawn = [&](float x, float y) {
        HoverAt(GAME_STATE_PAUSE_QUIT, x, y);
        g_PauseCell[0].pos = D3DXVECTOR3(600, 20, 0);
        Frame([&] { PauseDraw(GAME_STATE_PAUSE_QUIT, 128); });
        return pixels_;
    };
    auto area = [](const std::vector<uint32_t>& p, int cx) {
        std::vector<uint32_t> out;
        for (int y = 226; y < 254; ++y)
            for (int x = cx - 38; x < cx + 38; ++x) out.push_back(p[(size_t)y * 640 + x] & 0xffffff);
        return out;
    };
    const std::vector<uint32_t> plain = drawn(20, 20);
    ASSERT_EQ(-1, g_PauseHover);
    const struct {
        const char* what;
        float x;
        int lit, dark;  // the middles of the answers
    } cases[] = {{"yes", 213, 213, 427}, {"no", 427, 427, 213}, {"yes again", 213, 213, 427}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> p = drawn(c.x, 240);
        EXPECT_NE(area(plain, c.lit), area(p, c.lit));
        EXPECT_EQ(area(plain, c.dark), area(p, c.dark));
    }
}

}  // namespace

// The pause's and the result's highlight rises by 5 to 255, holds there one
// frame as it turns (only a value above 255 turns it), falls to 0 and turns
// the same way.
TEST(OverlayBlinkTest, RisesToTheTopHoldsAFrameAndFallsBack) {
    short blink = 0, step = 5;
    std::vector<short> seen;
    for (int i = 0; i < 106; ++i) {
        OverlayBlink(&blink, &step);
        seen.push_back(blink);
    }
    const struct {
        int frame;
        short blink;
    } cases[] = {{0, 5}, {50, 255}, {51, 255}, {52, 250}, {102, 0}, {103, 0}, {104, 5}};
    for (const auto& c : cases) EXPECT_EQ(seen[c.frame], c.blink) << "frame " << c.frame;
}
