// The title's set-up, frame, fades and release.
#include <cstdlib>

#include "title_fixture.h"

namespace {

const char kConfirm[] = "確認";

TEST_F(TitleTest, FadeInDrawsNothingFirstThenLiftsTheVeilAndStartsTheMusic) {
    WriteDataFiles(0);
    TitleInit();
    // A frame that draws nothing leaves the back buffer as it was.
    g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
    EXPECT_EQ(SCENE_TITLE, TitleFrame());
    ReadBack();
    EXPECT_EQ(0xFF00FFu, Pixel(320, 240)) << "frame 1 drew";
    EXPECT_EQ(255, g_FadeAlpha);
    EXPECT_EQ(-3, g_FadeStep);

    IDirectSoundBuffer8* music = g_TitleSound[MENU_SOUND_BGM];
    ASSERT_NE(nullptr, music);
    std::vector<uint32_t> before;
    for (int frame = 2; frame <= 86; ++frame) {
        if (frame == 85) music->SetCurrentPosition(4000);  // it must go on from here
        EXPECT_EQ(SCENE_TITLE, TitleFrame());
        EXPECT_EQ(255 - 3 * (frame - 1), g_FadeAlpha) << "frame " << frame;
        EXPECT_EQ(frame < 86, g_FadeFlg) << "frame " << frame;
        EXPECT_EQ(frame == 86, Playing(music)) << "frame " << frame;
        EXPECT_EQ(TITLE_STATE_LOGO, g_TitleState);
        EXPECT_EQ(0, g_TitleCount) << "the title moved under the veil";
        if (frame == 85) {
            ReadBack();
            before = pixels_;
        }
    }
    bool looping = false;
    EXPECT_TRUE(Playing(music, &looping));
    EXPECT_TRUE(looping);
    EXPECT_EQ(4000u, Position(music)) << "rewound";
    EXPECT_EQ(3, g_FadeStep);
    // The veil is gone, but the cursor has no place yet: nothing at the top-left.
    ReadBack();
    int most = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            for (int shift : {0, 8, 16}) {
                int a = (int)(before[(size_t)y * 640 + x] >> shift & 0xff);
                int b = (int)(Pixel(x, y) >> shift & 0xff);
                most = std::max(most, std::abs(a - b));
            }
    EXPECT_LT(most, 12) << "something drawn at the top-left when the fade ended";

    // Frame 87 sees the preset hold let go; a fresh press counts in frame 88.
    CursorTo(320, 240);
    TitleFrame();
    EXPECT_EQ(1, g_TitleCount);
    Button(true);
    TitleFrame();
    EXPECT_EQ(TITLE_STATE_PROMPT, g_TitleState);
}

TEST_F(TitleTest, ButtonHeldFromSetUpCountsOnlyAfterItIsLetGo) {
    WriteDataFiles(0);
    CursorTo(320, 240);
    Button(true);
    TitleInit();
    Frames(86);
    for (int i = 0; i < 5; ++i) TitleFrame();
    EXPECT_EQ(TITLE_STATE_LOGO, g_TitleState);
    EXPECT_EQ(5, g_TitleCount);
    Button(false);
    TitleFrame();
    EXPECT_EQ(TITLE_STATE_LOGO, g_TitleState);
    Button(true);
    TitleFrame();
    EXPECT_EQ(TITLE_STATE_PROMPT, g_TitleState);
}

TEST_F(TitleTest, MissionStartFadesOutReleasesAndNamesTheStage) {
    struct Case {
        short tabItem;
        short stage;
    } cases[] = {{16, 1}, {17, 2}, {18, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        WriteDataFiles(2);
        ToMission();
        EXPECT_EQ(STAGE_NONE, g_Stage);
        CursorTo(g_TitleItem[c.tabItem].pos.x, 10);
        Frames(3);
        ClickAt(g_TitleItem[c.tabItem].pos.x, 10);
        ASSERT_EQ(c.stage + 1, g_TitleChoice);
        ClickAt(440, 192);
        ASSERT_TRUE(g_FadeFlg);
        // The click's frame and the one after it have raised the veil to 3.
        EXPECT_EQ(3, g_FadeAlpha);
        for (int i = 0; i < 83; ++i) ASSERT_EQ(SCENE_TITLE, TitleFrame()) << i;
        EXPECT_TRUE(Playing(g_TitleSound[MENU_SOUND_BGM])) << "the music stops during the fade-out";
        EXPECT_EQ(252, g_FadeAlpha);
        EXPECT_EQ(SCENE_GAME_LOAD_INIT, TitleFrame());
        EXPECT_EQ(c.stage, g_Stage);
        EXPECT_EQ(TITLE_CHOICE_NONE, g_TitleChoice);
        EXPECT_TRUE(g_FadeFlg);
        EXPECT_EQ(255, g_FadeAlpha);
        EXPECT_EQ(-3, g_FadeStep);
        EXPECT_EQ(nullptr, g_pTitleSprite);
        for (IDirect3DTexture9* t : g_TitleTex) EXPECT_EQ(nullptr, t);
        for (IDirectSoundBuffer8* s : g_TitleSound) EXPECT_EQ(nullptr, s);
    }
}

TEST_F(TitleTest, QuitFadesOutWithTheMusicAndEndsWithTheTitleLoaded) {
    WriteDataFiles(0);
    ToMenu();
    CursorTo(320, 352);
    TitleFrame();
    Button(true);
    TitleFrame();
    Button(false);
    EXPECT_EQ(TITLE_CHOICE_QUIT, g_TitleChoice);
    ASSERT_TRUE(g_FadeFlg);
    for (int i = 0; i < 84; ++i) ASSERT_EQ(SCENE_TITLE, TitleFrame()) << i;
    EXPECT_TRUE(Playing(g_TitleSound[MENU_SOUND_BGM]));
    EXPECT_EQ(SCENE_QUIT, TitleFrame());
    EXPECT_NE(nullptr, g_pTitleSprite);
    g_TitleChoice = TITLE_CHOICE_NONE;
}

TEST_F(TitleTest, SetUpOnAnEmptyDataFolderReportsAndWritesTheFourFilesInOrder) {
    TitleInit();
    const auto& boxes = Win32TestBoxLog();
    ASSERT_EQ(4u, boxes.size());
    const char* starts[] = {"クリア", "オプション", "スコア", "キー"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0u, boxes[i].text.find(starts[i])) << i << ": " << boxes[i].text;
        EXPECT_EQ(kConfirm, boxes[i].caption);
        EXPECT_EQ((unsigned)MB_ICONINFORMATION, boxes[i].type & MB_ICONMASK);
    }
    for (const char* f : {"Data/Clear.dat", "Data/Option.dat", "Data/Score.dat", "Data/Bindweave.dat"})
        EXPECT_FALSE(ReadFile(f).empty()) << f;
    EXPECT_EQ(0, g_TitleClear);
    EXPECT_EQ(1200000, g_TitleScore[1].time);
    EXPECT_EQ(-1000, g_Option.bgmVolume);
    EXPECT_EQ(STAGE_NONE, g_Stage);
    EXPECT_EQ(TITLE_STATE_LOGO, g_TitleState);
    // The next visit reads them without a word.
    TitleRelease();
    ClearSave(2);
    TitleInit();
    EXPECT_EQ(4u, Win32TestBoxLog().size());
    EXPECT_EQ(2, g_TitleClear);
}

// Back from a game that set a new best, the title shows it: mission 1's
// page before and after, with the same clicks on the way.
TEST_F(TitleTest, ANewBestShowsWhenTheTitleComesBack) {
    auto bestShown = [this] {
        ToMission();
        ClickAt(48, 10);  // the mission 1 tab
        Frames(130);      // the panel fully faded in
        ReadBack();
        std::vector<uint32_t> out;
        for (int y = 424; y < 458; ++y)
            for (int x = 360; x < 504; ++x) out.push_back(Pixel(x, y));
        return out;
    };
    WriteDataFiles(0);
    const std::vector<uint32_t> before = bestShown();
    // Start mission 1, and come back with a best of 00:59.99 in the file.
    ClickAt(440, 192);
    ASSERT_EQ(SCENE_GAME_LOAD_INIT, Frames(200));
    SCORE_DATA scores[SCORE_RECORD_COUNT] = {{59999, 3}, {59999, 3}, {1800000, 0}, {2400000, 0}};
    ScoreSave(scores);
    const std::vector<uint32_t> after = bestShown();
    EXPECT_NE(before, after);
    // Another visit with that file shows the same.
    TitleRelease();
    g_TitleChoice = TITLE_CHOICE_NONE;
    EXPECT_EQ(after, bestShown());
    g_TitleChoice = TITLE_CHOICE_NONE;
}

TEST_F(TitleTest, SetUpAppliesTheOptionVolumesToTheThreeSounds) {
    WriteDataFiles(0);
    OptionSave(OPTION_DATA{-2500, -700, 10.0f});
    TitleInit();
    LONG v[3] = {1, 1, 1};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(nullptr, g_TitleSound[i]);
        g_TitleSound[i]->GetVolume(&v[i]);
    }
    EXPECT_EQ(-2500, v[0]);
    EXPECT_EQ(-700, v[1]);
    EXPECT_EQ(-700, v[2]);
}

TEST_F(TitleTest, RunnerRollDrawsSizeDirectionAndHeightInThatOrder) {
    SPRITE_DATA_EX r{};
    for (unsigned seed = 0; seed < 3000; ++seed) {
        srand(seed);
        int a = rand(), b = rand(), c = rand();
        srand(seed);
        short d = TitleRunnerRoll(&r, 1, true);
        float zoom = (float)(a % 21) / 10.0f + 1.0f;
        short expectD = (short)(2 * (b % 2) - 1);
        ASSERT_EQ(zoom, r.zoom) << seed;
        ASSERT_EQ(expectD, d) << seed;
        ASSERT_EQ((float)(c % (short)(480.0f - 64.0f * zoom)) + 32.0f * zoom, r.pos.y) << seed;
        // Wholly between the top and the bottom, just outside its side, heading across.
        ASSERT_GE(r.pos.y - 32.0f * zoom, 0.0f) << seed;
        ASSERT_LE(r.pos.y + 32.0f * zoom, 480.0f) << seed;
        ASSERT_FLOAT_EQ(d < 0 ? -160.0f * zoom : 640.0f + 160.0f * zoom, r.pos.x) << seed;
        ASSERT_EQ(-(float)d * zoom, r.speed) << seed;
        ASSERT_GE(r.zoom, 1.0f);
        ASSERT_LE(r.zoom, 3.0f);
    }
    // Without a direction roll only two values are drawn.
    srand(7);
    int a = rand(), c = rand();
    srand(7);
    EXPECT_EQ(-1, TitleRunnerRoll(&r, -1, false));
    EXPECT_EQ((float)(a % 21) / 10.0f + 1.0f, r.zoom);
    EXPECT_EQ((float)(c % (short)(480.0f - 64.0f * r.zoom)) + 32.0f * r.zoom, r.pos.y);
}

TEST_F(TitleTest, RunnersStartOnOppositeSides) {
    WriteDataFiles(0);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        srand(seed);
        TitleInit();
        EXPECT_LT(g_TitleRunner[0].speed * g_TitleRunner[1].speed, 0.0f) << seed;
        for (const SPRITE_DATA_EX& r : g_TitleRunner) {
            EXPECT_EQ(128, r.alpha);
            EXPECT_EQ(2, r.texIndex);
            EXPECT_EQ(390.0f, r.top);
        }
        TitleRelease();
    }
}

TEST_F(TitleTest, ReleaseWithNothingHeldDoesNothing) {
    EXPECT_EQ(SCENE_GAME_LOAD_INIT, TitleRelease());
    EXPECT_EQ(SCENE_GAME_LOAD_INIT, TitleRelease());
}

// Without any title sound the title still runs: every call on a sound skips it.
TEST_F(TitleTest, MissingSoundsAreSkipped) {
    unlink("Bgm");
    unlink("Se");
    WriteDataFiles(0);
    ToOptions();
    for (IDirectSoundBuffer8* s : g_TitleSound) ASSERT_EQ(nullptr, s);
    EXPECT_EQ(TITLE_STATE_OPTION, g_TitleState);
    CursorTo(195, 140);
    TitleFrame();  // hover
    for (float x : {320.0f, 195.0f, 445.0f}) ClickAt(x, 140);  // music track, minus, plus
    for (float x : {320.0f, 195.0f, 445.0f}) ClickAt(x, 210);  // effect track, minus, plus
    ClickAt(320, 384);                                         // default
    ClickAt(320, 432);                                         // back
    EXPECT_EQ(TITLE_STATE_LOGO, g_TitleState);
    ClickAt(320, 240);
    ClickAt(320, 240);
    ClickAt(320, 288);
    EXPECT_EQ(TITLE_STATE_MISSION, g_TitleState);
}

}  // namespace
