// The title's pages: the state machine, the mission tabs and panel, and the
// options page with the controls it shares with the pause.
#include "title_fixture.h"

namespace {

// Nothing is clicked in the first part; the cursor rests on the logo and only the frame count
// moves the page on, one alpha step per frame.
TEST_F(TitleTest, LogoShowsThePromptAfter255FramesOrAtAClick) {
    WriteDataFiles(0);
    FadeIn();
    CursorTo(320, 240);
    // Frames 1 to 254 after the fade-in each leave the logo's alpha equal to the frame's number,
    // so the 255th frame, just below, is the one that reaches 255 and switches to the prompt.
    for (int i = 1; i < 255; ++i) {
        TitleFrame();
        ASSERT_EQ(TITLE_STATE_LOGO, g_TitleState) << i;
        ASSERT_EQ((float)i, g_TitleCell[TITLE_CELL_LOGO].alpha) << i;
    }
    TitleFrame();
    EXPECT_EQ(TITLE_STATE_PROMPT, g_TitleState);
    EXPECT_EQ(255.0f, g_TitleCell[TITLE_CELL_LOGO].alpha);
    EXPECT_EQ(0.0f, g_TitleCell[TITLE_CELL_PROMPT].alpha);
    // The prompt blinks by 5 between 0 and 255.
    float last = 0.0f;
    bool rose = false, fell = false;
    // At 5 a frame, one sweep from 0 to 255 takes 51 frames, so 120 frames cover more than two
    // sweeps and must show both a rise and a fall.
    for (int i = 0; i < 120; ++i) {
        TitleFrame();
        float a = g_TitleCell[TITLE_CELL_PROMPT].alpha;
        float step = std::fabs(a - last);
        // A zero step is accepted only at 0 or 255, where the blink turns round; anywhere else the
        // alpha must move by exactly 5.
        ASSERT_TRUE(step == 5.0f || (step == 0.0f && (a == 0.0f || a == 255.0f))) << i << ": " << a;
        ASSERT_GE(a, 0.0f);
        ASSERT_LE(a, 255.0f);
        rose |= a > last;
        fell |= a < last;
        last = a;
    }
    EXPECT_TRUE(rose && fell);

    // The second part starts the title afresh; the frame after the fade-in lets the preset hold be
    // seen released, so the click that follows counts and skips the rest of the logo's count.
    TitleRelease();
    FadeIn();
    TitleFrame();
    ClickAt(320, 240);
    EXPECT_EQ(TITLE_STATE_PROMPT, g_TitleState);
    EXPECT_EQ(255.0f, g_TitleCell[TITLE_CELL_LOGO].alpha);
}

// Each row: the page, where the click falls, and what follows.
TEST_F(TitleTest, StateMachine) {
    // One row per click; `reach` is a plain function pointer, so the lambdas in the table must
    // capture nothing.
    struct Case {
        const char* name;
        short clear;
        void (*reach)();
        float x, y;
        short state, choice;
        bool decide;  // the decide sound was heard
    } cases[] = {
        {"prompt click", 0, [] { FadeIn(); TitleFrame(); ClickAt(320, 240); }, 10, 470, TITLE_STATE_MENU, 0, true},
        {"menu: mission", 0, ToMenu, 320, 288, TITLE_STATE_MISSION, 0, true},
        {"menu: options", 0, ToMenu, 320, 320, TITLE_STATE_OPTION, 0, true},
        {"menu: nothing", 0, ToMenu, 320, 200, TITLE_STATE_MENU, 0, false},
        {"mission: records", 0, ToMission, 592, 10, TITLE_STATE_MISSION, TITLE_CHOICE_RECORD, true},
        {"mission: tab 1", 0, ToMission, 48, 10, TITLE_STATE_MISSION, TITLE_CHOICE_MISSION1, true},
        {"mission: tab 2 locked", 0, ToMission, 176, 10, TITLE_STATE_MISSION, 0, false},
        {"mission: tab 2 open", 1, ToMission, 176, 10, TITLE_STATE_MISSION, TITLE_CHOICE_MISSION2, true},
        {"mission: tab 3 locked", 1, ToMission, 304, 10, TITLE_STATE_MISSION, 0, false},
        {"mission: tab 3 open", 2, ToMission, 304, 10, TITLE_STATE_MISSION, TITLE_CHOICE_MISSION3, true},
        {"mission: start, nothing chosen", 2, ToMission, 440, 192, TITLE_STATE_MISSION, 0, false},
        {"mission: start, the records chosen", 2, [] { ToMission(); ClickAt(592, 10); }, 440, 192,
         TITLE_STATE_MISSION, TITLE_CHOICE_RECORD, false},
        {"mission: an option control", 2, ToMission, 320, 140, TITLE_STATE_MISSION, 0, false},
        {"mission: back", 0, ToMission, 160, 192, TITLE_STATE_LOGO, 0, true},
        {"options: back", 0, ToOptions, 320, 432, TITLE_STATE_LOGO, 0, true},
        {"options: a label", 0, ToOptions, 320, 110, TITLE_STATE_OPTION, 0, false},
    };
    // For each row the data files are rewritten with its clear count, so tabs open or stay locked
    // as the row expects.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDataFiles(c.clear);
        c.reach();
        CursorTo(c.x, c.y);
        TitleFrame();
        // The hover frame before this may have played the select or decide sound; stopping
        // everything here means a playing decide sound can only come from the click itself.
        StopAll();
        Button(true);
        TitleFrame();
        Button(false);
        EXPECT_EQ(c.state, g_TitleState);
        EXPECT_EQ(c.choice, g_TitleChoice);
        EXPECT_EQ(c.decide, Playing(g_TitleSound[MENU_SOUND_ENTER]));
        // No row picks quit or starts a mission, so the fade never starts.
        EXPECT_FALSE(g_FadeFlg);
        // Going back to the logo restarts its count, which the logo's 255-frame rule depends on.
        if (c.state == TITLE_STATE_LOGO) {
            EXPECT_EQ(0, g_TitleCount);
        }
        // The choice is put back to what SetUp leaves, so the next row does not start with a
        // choice already made.
        g_TitleChoice = TITLE_CHOICE_NONE;
        TitleRelease();
    }
}

// A runner that has crossed the screen comes back just outside a side drawn
// anew each time, heading across: over a while, from the side it came in by
// last time and from the other one.
TEST_F(TitleTest, RunnersComeBackFromASideDrawnEachTime) {
    // A fixed seed makes the runners' rolls, and so the test, repeat from run to run.
    WriteDataFiles(0);
    srand(11);
    FadeIn();
    TitleFrame();
    ClickAt(320, 240);  // the prompt, where the runners move
    ASSERT_EQ(TITLE_STATE_PROMPT, g_TitleState);
    int sides[2] = {0, 0};  // the side each came in by: -1 left, +1 right, 0 not seen yet
    int same = 0, other = 0;
    // The 40000-frame cap ends the loop if three re-entries from each kind of side never come.
    for (int frame = 0; frame < 40000 && (same < 3 || other < 3); ++frame) {
        // The runners as they were, so a plain move can be told from a return to a side.
        SPRITE_DATA_EX was[2] = {g_TitleRunner[0], g_TitleRunner[1]};
        TitleUpdate();
        for (int r = 0; r < 2; ++r) {
            const SPRITE_DATA_EX& now = g_TitleRunner[r];
            // A runner that only moved sits at its old x plus its speed; anything else means it
            // was placed at a side again.
            if (std::fabs(now.pos.x - (was[r].pos.x + was[r].speed)) < 0.5f) continue;  // moved on
            const int side = now.pos.x < 320.0f ? -1 : 1;
            // A returning runner sits 160 times its zoom beyond the edge: at zoom 2 that is -320
            // on the left or 960 on the right.
            ASSERT_FLOAT_EQ(side < 0 ? -160.0f * now.zoom : 640.0f + 160.0f * now.zoom, now.pos.x) << frame;
            // The speed points inward: positive from the left side, negative from the right.
            ASSERT_EQ(side < 0, now.speed > 0.0f) << frame;
            // A runner's first return only records its side; each later one counts as the same
            // side or the other.
            if (sides[r]) ++(side == sides[r] ? same : other);
            sides[r] = side;
        }
    }
    EXPECT_GE(same, 3);
    EXPECT_GE(other, 3);
}

// Tabs 17 and 18 are missions 2 and 3, open once the cleared count reaches tab minus 16: with one
// stage cleared, tab 17 opens (1 >= 1) and tab 18 stays locked (1 < 2).
TEST_F(TitleTest, LockedTabsAreNotDrawnMovedOrHovered) {
    for (short clear = 0; clear <= 2; ++clear) {
        SCOPED_TRACE(clear);
        WriteDataFiles(clear);
        ToMission();
        for (short tab = 17; tab <= 18; ++tab) {
            bool open = clear >= tab - 16;
            // The tab is lifted to -20 by hand so any movement shows; an open tab drops fully and
            // ends at -20 + 36 = 16.
            g_TitleItem[tab].pos.y = -20.0f;
            CursorTo(g_TitleItem[tab].pos.x, 10);
            StopAll();
            TitleFrame();
            EXPECT_EQ(open ? tab : -1, g_TitleHover) << tab;
            EXPECT_EQ(open, Playing(g_TitleSound[MENU_SOUND_SELECT])) << tab;
            // Twenty frames are more than the eight a full drop takes.
            Frames(20);
            // The drop table is indexed by tab minus 15, so tab 16 uses index 1 and tab 17 index
            // 2.
            EXPECT_EQ(open ? 36 : 0, g_TitleTabDrop[tab - 15]) << tab;
            EXPECT_EQ(open ? 16.0f : -20.0f, g_TitleItem[tab].pos.y) << tab;
        }
        TitleRelease();
    }
}

TEST_F(TitleTest, HoveredTabDropsAndRisesBack) {
    WriteDataFiles(0);
    ToMission();
    CursorTo(48, 10);
    // The drop grows by 1, 2, 3 and so on each frame, capped at 36, and the tab's y is the drop
    // less 20: after three frames 6, so y is -14.
    const short down[] = {1, 3, 6, 10, 15, 21, 28, 36, 36, 36};
    for (short d : down) {
        TitleFrame();
        EXPECT_EQ(d, g_TitleTabDrop[1]);
        EXPECT_EQ((float)(d - 20), g_TitleItem[16].pos.y);
        EXPECT_EQ(0, g_TitleTabDrop[0]);
    }
    CursorTo(600, 300);
    // Rising back takes away 1, 2, 3 and so on: 36-1=35, 35-2=33, down to 8-8=0, where it stays.
    const short up[] = {35, 33, 30, 26, 21, 15, 8, 0, 0};
    for (short d : up) {
        TitleFrame();
        EXPECT_EQ(d, g_TitleTabDrop[1]);
    }
}

// One cleared stage opens tab 2 for the later click; the panel's alpha rises by 2 a frame, so 4
// after the click's two frames and 24 after ten more.
TEST_F(TitleTest, PanelFadesInAgainOnlyWhenTheChoiceChanges) {
    WriteDataFiles(1);
    ToMission();
    ClickAt(592, 10);
    EXPECT_EQ(4, g_TitlePanelAlpha);  // the click's frame and the next
    EXPECT_EQ(4.0f, g_TitleCell[TITLE_CELL_RECORD_HEADING].alpha);
    Frames(10);
    EXPECT_EQ(24, g_TitlePanelAlpha);
    EXPECT_EQ(TAB_DROP_MAX, g_TitleTabDrop[0]) << "the chosen tab stays down";
    // Choosing the same tab again keeps the fade going: 24 plus two frames of 2 gives 28.
    ClickAt(592, 10);
    EXPECT_EQ(28, g_TitlePanelAlpha);
    // A new choice starts the panel's fade again from the click's two frames.
    ClickAt(176, 10);
    EXPECT_EQ(TITLE_CHOICE_MISSION2, g_TitleChoice);
    EXPECT_EQ(4, g_TitlePanelAlpha);
    EXPECT_EQ(4.0f, g_TitleCell[21].alpha);
    EXPECT_EQ(4.0f, g_TitleCell[26].alpha);
    // Two hundred frames are far more than the 128 a rise of 2 a frame needs to reach 255, so the
    // alpha must have stopped at 255.
    Frames(200);
    EXPECT_EQ(255, g_TitlePanelAlpha);
    g_TitleChoice = TITLE_CHOICE_NONE;
}

// A click exactly on the line between two menu items acts on one of them.
TEST_F(TitleTest, ClickOnTheSharedEdgeOfTwoMenuItemsActsOnce) {
    // The ray runs straight into the screen at (320, 336), where the 32-high rects of items
    // centred on 320 and 352 meet.
    const D3DXVECTOR3 dir(0, 0, 1), edge(320, 336, 0);
    WriteDataFiles(0);
    ToMenu();
    ASSERT_TRUE(HitRayRect(g_TitleItem[1].pos, 256, 32, edge, dir));
    ASSERT_TRUE(HitRayRect(g_TitleItem[2].pos, 256, 32, edge, dir)) << "the edge is not shared";
    CursorTo(320, 336);
    TitleFrame();
    Button(true);
    TitleFrame();
    Button(false);
    // Only the first item acts: the options page opens and the quit below it neither sets a choice
    // nor starts the fade.
    EXPECT_EQ(TITLE_STATE_OPTION, g_TitleState);
    EXPECT_EQ(TITLE_CHOICE_NONE, g_TitleChoice);
    EXPECT_FALSE(g_FadeFlg) << "the click also quit";
    EXPECT_EQ(-1, g_TitleHover);
}

// Starting from the prompt, the click at y 288 enters the menu with the cursor already on item 0.
TEST_F(TitleTest, MenuHoverSoundsOnlyOnANewItem) {
    WriteDataFiles(0);
    FadeIn();
    TitleFrame();
    ClickAt(320, 240);
    // Into the menu with the cursor on item 0 and the hover value a fresh program has.
    StopAll();
    ClickAt(320, 288);
    EXPECT_EQ(TITLE_STATE_MENU, g_TitleState);
    EXPECT_EQ(0, g_TitleHover);
    EXPECT_FALSE(Playing(g_TitleSound[MENU_SOUND_SELECT])) << "the hover value starts at 0";
    CursorTo(320, 320);
    TitleFrame();
    EXPECT_EQ(1, g_TitleHover);
    EXPECT_TRUE(Playing(g_TitleSound[MENU_SOUND_SELECT]));
    // The bar moves onto the hovered item.
    EXPECT_EQ(g_TitleItem[1].pos, g_TitleCell[TITLE_CELL_BAR].pos);
    StopAll();
    // A second frame on the same item plays the select sound no more.
    TitleFrame();
    EXPECT_FALSE(Playing(g_TitleSound[MENU_SOUND_SELECT]));
    CursorTo(320, 200);
    TitleFrame();
    EXPECT_EQ(-1, g_TitleHover);
    EXPECT_EQ(0, g_TitleCount);
}

// ---- options ----

struct OptionCase {
    // Each row's `before` is put straight into the options, and the click at (x, y) must leave
    // `after`.
    const char* name;
    OPTION_DATA before;
    float x, y;
    OPTION_DATA after;
    int music;   // 0 untouched, 1 restarted once (not looping)
    bool enter;  // the decide sound
};

// Tracks map x 220..420 onto -10000..0 at 50 per pixel (320 gives -5000, 270 gives -7500) and
// sensitivity onto 1..41 at 0.2 per pixel (320 gives 21); minus and plus step 50 or 0.2 and stop
// at those ends. A music change restarts the music once, an effect change plays the decide sound,
// and a click that changes nothing plays neither.
const OptionCase kOptionCases[] = {
    {"music track, left end", {-1000, -1000, 10}, 220, 140, {-10000, -1000, 10}, 1, false},
    {"music track, middle", {-1000, -1000, 10}, 320, 140, {-5000, -1000, 10}, 1, false},
    {"music track, right end", {-1000, -1000, 10}, 420, 140, {0, -1000, 10}, 1, false},
    {"effect track, left end", {-1000, -1000, 10}, 220, 210, {-1000, -10000, 10}, 0, true},
    {"effect track, 270", {-1000, -1000, 10}, 270, 210, {-1000, -7500, 10}, 0, true},
    {"sensitivity track, left end", {-1000, -1000, 10}, 220, 280, {-1000, -1000, 1}, 0, false},
    {"sensitivity track, middle", {-1000, -1000, 10}, 320, 280, {-1000, -1000, 21}, 0, false},
    {"sensitivity track, right end", {-1000, -1000, 10}, 420, 280, {-1000, -1000, 41}, 0, false},
    {"music minus", {-1000, -1000, 10}, 195, 140, {-1050, -1000, 10}, 1, false},
    {"music minus near the floor", {-9980, -1000, 10}, 195, 140, {-10000, -1000, 10}, 1, false},
    {"music minus at the floor", {-10000, -1000, 10}, 195, 140, {-10000, -1000, 10}, 0, false},
    {"music plus", {-1000, -1000, 10}, 445, 140, {-950, -1000, 10}, 1, false},
    {"music plus near the top", {-20, -1000, 10}, 445, 140, {0, -1000, 10}, 1, false},
    {"music plus at the top", {0, -1000, 10}, 445, 140, {0, -1000, 10}, 0, false},
    {"effect minus", {-1000, -1000, 10}, 195, 210, {-1000, -1050, 10}, 0, true},
    {"effect minus at the floor", {-1000, -10000, 10}, 195, 210, {-1000, -10000, 10}, 0, false},
    {"effect plus", {-1000, -1000, 10}, 445, 210, {-1000, -950, 10}, 0, true},
    {"effect plus at the top", {-1000, 0, 10}, 445, 210, {-1000, 0, 10}, 0, false},
    {"sensitivity minus", {-1000, -1000, 10}, 195, 280, {-1000, -1000, 9.8f}, 0, false},
    {"sensitivity minus near the floor", {-1000, -1000, 1.1f}, 195, 280, {-1000, -1000, 1}, 0, false},
    {"sensitivity minus at the floor", {-1000, -1000, 1}, 195, 280, {-1000, -1000, 1}, 0, false},
    {"sensitivity plus", {-1000, -1000, 10}, 445, 280, {-1000, -1000, 10.2f}, 0, false},
    {"sensitivity plus at the top", {-1000, -1000, 41}, 445, 280, {-1000, -1000, 41}, 0, false},
    {"default", {-3000, -4000, 30}, 320, 384, {-1000, -1000, 10}, 1, true},
};

TEST_F(TitleTest, OptionClicks) {
    WriteDataFiles(0);
    ToOptions();
    // The file as saved before any click; the loop's clicks must leave it untouched.
    const std::vector<unsigned char> file = ReadFile("Data/Option.dat");
    for (const OptionCase& c : kOptionCases) {
        SCOPED_TRACE(c.name);
        g_Option = c.before;
        CursorTo(c.x, c.y);
        TitleFrame();
        StopAll();
        // The music is moved to 8000 so that a restart shows as position 0.
        IDirectSoundBuffer8* music = g_TitleSound[MENU_SOUND_BGM];
        music->SetCurrentPosition(8000);
        Button(true);
        TitleFrame();
        Button(false);
        EXPECT_EQ(c.after.bgmVolume, g_Option.bgmVolume);
        EXPECT_EQ(c.after.seVolume, g_Option.seVolume);
        EXPECT_FLOAT_EQ(c.after.sensitivity, g_Option.sensitivity);
        // `looping` starts true so a restarted sound must actively report that it does not loop.
        bool looping = true;
        EXPECT_EQ(c.music == 1, Playing(music, &looping));
        if (c.music) {
            EXPECT_FALSE(looping);
            EXPECT_EQ(0u, Position(music)) << "not from its beginning";
        }
        EXPECT_EQ(c.enter, Playing(g_TitleSound[MENU_SOUND_ENTER]));
        EXPECT_FALSE(Playing(g_TitleSound[MENU_SOUND_SELECT]));
        // Every volume in the table is 0 or below, so a starting value of 1 cannot pass by
        // accident.
        LONG v = 1;
        music->GetVolume(&v);
        if (c.music) {
            EXPECT_EQ(c.after.bgmVolume, v);
        }
        // The effect volume is read back from the select sound, which the decide sound shares it
        // with.
        g_TitleSound[MENU_SOUND_SELECT]->GetVolume(&v);
        if (c.enter) {
            EXPECT_EQ(c.after.seVolume, v);
        }
        // The knobs follow in the same frame.
        EXPECT_EQ((float)(c.after.bgmVolume / 50 + 420), g_TitleCell[9].pos.x);
        // Volume knobs sit at volume/50 + 420: -5000 gives 320, -10000 gives 220; the sensitivity
        // knob at (s-1)*5 + 220, so 21 gives 320.
        EXPECT_EQ((float)(c.after.seVolume / 50 + 420), g_TitleCell[10].pos.x);
        EXPECT_FLOAT_EQ((c.after.sensitivity - 1.0f) * 5.0f + 220.0f, g_TitleCell[11].pos.x);
        // A frame after the click shows the page did not leave.
        TitleFrame();
        EXPECT_EQ(TITLE_STATE_OPTION, g_TitleState);
    }
    EXPECT_EQ(file, ReadFile("Data/Option.dat")) << "saved before the back item";
    // Values no click could give, so the back item's save is told apart from the file written
    // earlier.
    g_Option = OPTION_DATA{-2000, -3000, 12.5f};
    ClickAt(320, 432);
    EXPECT_EQ(TITLE_STATE_LOGO, g_TitleState);
    OPTION_DATA saved{};
    OptionLoad(&saved);
    EXPECT_EQ(-2000, saved.bgmVolume);
    EXPECT_EQ(-3000, saved.seVolume);
    EXPECT_FLOAT_EQ(12.5f, saved.sensitivity);
}

// At x 300 the music track gives (300-220)*50 - 10000 = -6000; holding the button and moving to
// 400 must not change it.
TEST_F(TitleTest, TrackTakesTheCursorOnlyInTheFrameOfTheClick) {
    WriteDataFiles(0);
    ToOptions();
    CursorTo(300, 140);
    TitleFrame();
    Button(true);
    TitleFrame();
    EXPECT_EQ(-6000, g_Option.bgmVolume);
    CursorTo(400, 140);
    Frames(3);
    EXPECT_EQ(-6000, g_Option.bgmVolume);
    Button(false);
}

TEST_F(TitleTest, OptionHoverLightsTheButtonsHighlightAndTracksKeepIt) {
    WriteDataFiles(0);
    ToOptions();
    // Each step gives the cursor point and the highlight expected; the music track at (320, 140)
    // lights 12, as the minus button on its row does.
    const struct {
        float x, y;
        short hover;
    } steps[] = {{195, 140, 12}, {320, 140, 12}, {195, 210, 13}, {195, 280, 14}, {445, 140, 15},
                 {445, 210, 16}, {445, 280, 17}, {320, 384, 18}, {320, 432, 19}, {600, 20, -1}};
    for (const auto& s : steps) {
        CursorTo(s.x, s.y);
        TitleFrame();
        EXPECT_EQ(s.hover, g_TitleHover) << s.x << "," << s.y;
        if (s.hover >= 0) {
            // A lit highlight's alpha follows the frame count.
            EXPECT_EQ((float)g_TitleCount, g_TitleCell[s.hover].alpha);
        }
    }
    EXPECT_EQ(0, g_TitleCount);
}

// The pause's options page has the same controls, one item further on: its
// items 5..15 must match the title's 4..14 but for the textures.
TEST(OptionControls, TableMatchesBothPages) {
    // The second and third arguments come back as the texture of the nine track and step controls
    // and of the last two items.
    SPRITE_DATA c[OPTION_CONTROL_COUNT];
    OptionControlFill(c, 2, 1);  // the pause's textures
    const struct {
        float x, y, left, top, width, height;
        short tex;
    } pause[OPTION_CONTROL_COUNT] = {
        {320, 140, 260, 400, 200, 32, 2}, {320, 210, 260, 400, 200, 32, 2}, {320, 280, 260, 400, 200, 32, 2},
        {195, 140, 400, 440, 24, 32, 2},  {195, 210, 400, 440, 24, 32, 2},  {195, 280, 400, 440, 24, 32, 2},
        {445, 140, 400, 480, 24, 32, 2},  {445, 210, 400, 480, 24, 32, 2},  {445, 280, 400, 480, 24, 32, 2},
        {320, 384, 260, 96, 200, 32, 1},  {320, 432, 260, 128, 200, 32, 1},
    };
    for (int i = 0; i < OPTION_CONTROL_COUNT; ++i) {
        EXPECT_EQ(D3DXVECTOR3(pause[i].x, pause[i].y, 0), c[i].pos) << i;
        EXPECT_EQ(pause[i].left, c[i].left) << i;
        EXPECT_EQ(pause[i].top, c[i].top) << i;
        EXPECT_EQ(pause[i].width, c[i].width) << i;
        EXPECT_EQ(pause[i].height, c[i].height) << i;
        EXPECT_EQ(pause[i].tex, c[i].texIndex) << i;
        EXPECT_EQ(255.0f, c[i].alpha) << i;
    }
    // Tracks have no highlight of their own (-1); every other control's highlight is its index
    // plus 9, so 3 gives 12 and 10 gives 19, the hover values the title test above expects.
    for (short i = 0; i < OPTION_CONTROL_COUNT; ++i)
        EXPECT_EQ(i < 3 ? -1 : i + 9, OptionControlHighlight(i)) << i;
}

// The shared clicks work on any sound set, a pause's too, and skip absent sounds.
TEST(OptionControls, ClickWithoutSoundsChangesOnlyTheOptions) {
    // A different texture pair and three null sounds, as a page with no sounds loaded would pass.
    SPRITE_DATA c[OPTION_CONTROL_COUNT];
    OptionControlFill(c, 3, 2);
    IDirectSoundBuffer8* none[3] = {nullptr, nullptr, nullptr};
    g_Option = OPTION_DATA{-1000, -1000, 10.0f};
    // A track click at 250 gives (250-220)*50 - 10000 = -8500; effect plus gives -1000 + 50 =
    // -950; sensitivity minus gives 10 - 0.2 = 9.8.
    OptionControlClick(c, OPTION_CONTROL_BGM_TRACK, 250.0f, none);
    OptionControlClick(c, OPTION_CONTROL_SE_PLUS, 0.0f, none);
    OptionControlClick(c, OPTION_CONTROL_SENS_MINUS, 0.0f, none);
    EXPECT_EQ(-8500, g_Option.bgmVolume);
    EXPECT_EQ(-950, g_Option.seVolume);
    EXPECT_FLOAT_EQ(9.8f, g_Option.sensitivity);
    // Back changes no option; leaving the page is up to the page itself.
    OptionControlClick(c, OPTION_CONTROL_BACK, 0.0f, none);  // the page's own
    EXPECT_EQ(-8500, g_Option.bgmVolume);
    OptionControlClick(c, OPTION_CONTROL_DEFAULT, 0.0f, none);
    EXPECT_EQ(-1000, g_Option.bgmVolume);
    // A point on a control gives its index, a point on none gives -1.
    EXPECT_EQ(OptionControlHit(c, D3DXVECTOR3(445, 280, 0)), OPTION_CONTROL_SENS_PLUS);
    EXPECT_EQ(OptionControlHit(c, D3DXVECTOR3(10, 10, 0)), -1);
}

}  // namespace
