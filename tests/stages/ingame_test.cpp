// The overlays in the real game, frame by frame through the scene driver:
// stage 3 cleared into the result screen and back to the title with the
// records kept, and the pause's options changed and heard by the game.
#include "enemy.h"
#include "game_fixture.h"
#include "overlays.h"
#include "test_files.h"

namespace {

class InGame : public GameTest {
protected:
    void Click(float x, float y) {
        Win32TestCursorTo((int)x + WINDOW_FRAME_X, (int)y + WINDOW_FRAME_Y);
        Win32TestPump();
        Key(VK_LBUTTON, true);
        Frame();
        Key(VK_LBUTTON, false);
        Frame();
    }
    void Press(int vk) {
        Key(vk, true);
        Frame();
        Key(vk, false);
        Frame();
    }
    static void NoVermin() {
        for (ENEMY_DATA& e : g_Enemy) e.state = ENEMY_STATE_FREE;
        g_EnemyAlive = 0;
        g_EnemyReserve = 0;
    }
    static bool Playing(IDirectSoundBuffer8* b) {
        DWORD status = 0;
        if (b) b->GetStatus(&status);
        return (status & DSBSTATUS_PLAYING) != 0;
    }
};

TEST_F(InGame, Stage3ClearedShowsTheResultKeepsTheRecordsAndLeavesForTheTitle) {
    StartGame(3);
    // Six kills and nothing left: the door opens, no clear.
    NoVermin();
    g_Kill = 6;
    Frame();
    EXPECT_EQ(GAME_STATE_PLAY, g_GameState);
    EXPECT_EQ(90.0f, g_Stage3Object[1].yaw);
    // The seventh.
    g_Kill = 7;
    Frame();
    ASSERT_EQ(GAME_STATE_TO_RESULT, g_GameState);
    unsigned int time = g_PlayTime;
    for (int i = 0; i < 129 && g_GameState == GAME_STATE_TO_RESULT; ++i) Frame();
    ASSERT_EQ(GAME_STATE_RESULT, g_GameState);
    EXPECT_EQ(time, g_PlayTime);  // the clock stood still under the veil
    EXPECT_TRUE(Playing(g_ResultSound[0]));

    Bytes clear = ReadFile("Data/Clear.dat");
    ASSERT_EQ(4u, clear.size());
    EXPECT_EQ(3, clear[0]);
    Bytes score = ReadFile("Data/Score.dat");
    ASSERT_EQ(32u, score.size());
    int best = score[24] | score[25] << 8 | score[26] << 16 | score[27] << 24;
    EXPECT_EQ((int)time, best);
    EXPECT_EQ(7, score[28]);
    EXPECT_TRUE(g_ResultNewRecord);  // faster than the 40 minutes of the defaults

    // Clicks through the reveal, past the mark, and out (the button seen up
    // first: the screen ignores a button held through the veil).
    Frame();
    for (int i = 0; i < 4; ++i) Click(320, 240);
    EXPECT_GE(g_ResultCount, 600);
    Click(320, 240);
    EXPECT_EQ(800, g_ResultCount);
    Click(320, 240);
    EXPECT_TRUE(g_FadeFlg);
    EXPECT_FALSE(Playing(g_ResultSound[0]));
    ASSERT_TRUE(RunTo(SCENE_TITLE_LOAD_INIT, 100));
}

TEST_F(InGame, PauseOptionsAreSavedAndHeardByTheGameAndPlayResumes) {
    StartGame(2);
    Press(VK_ESCAPE);
    for (int i = 0; i < 70 && g_GameState != GAME_STATE_PAUSE; ++i) Frame();
    ASSERT_EQ(GAME_STATE_PAUSE, g_GameState);
    EXPECT_TRUE(Playing(g_PauseSound[0]));
    Click(320, 265);
    ASSERT_EQ(GAME_STATE_PAUSE_OPTION, g_GameState);
    Click(220, 140);
    EXPECT_EQ(-10000, g_Option.bgmVolume);
    LONG volume = 0;
    g_GameSound[0]->GetVolume(&volume);
    EXPECT_NE(-10000, volume);  // not yet: only when the page is left
    Press(VK_ESCAPE);
    ASSERT_EQ(GAME_STATE_PAUSE, g_GameState);
    g_GameSound[0]->GetVolume(&volume);
    EXPECT_EQ(-10000, volume);
    Bytes option = ReadFile("Data/Option.dat");
    ASSERT_EQ(12u, option.size());
    EXPECT_EQ(0xf0, option[0]);  // -10000
    EXPECT_EQ(0xd8, option[1]);
    // The menu's resume item: the veil falls and play goes on.
    Click(320, 230);
    EXPECT_EQ(GAME_STATE_TO_PAUSE, g_GameState);
    for (int i = 0; i < 70 && g_GameState != GAME_STATE_PLAY; ++i) Frame();
    EXPECT_EQ(GAME_STATE_PLAY, g_GameState);
    EXPECT_FALSE(Playing(g_PauseSound[0]));
    EXPECT_TRUE(Playing(g_GameSound[0]));
}

TEST_F(InGame, QuitFromThePauseLeavesForTheTitle) {
    StartGame(1);
    Press(VK_ESCAPE);
    for (int i = 0; i < 70 && g_GameState != GAME_STATE_PAUSE; ++i) Frame();
    ASSERT_EQ(GAME_STATE_PAUSE, g_GameState);
    Click(320, 300);
    ASSERT_EQ(GAME_STATE_PAUSE_QUIT, g_GameState);
    Click(427, 240);  // no
    ASSERT_EQ(GAME_STATE_PAUSE, g_GameState);
    Click(320, 300);
    Click(213, 240);  // yes
    EXPECT_TRUE(g_FadeFlg);
    ASSERT_TRUE(RunTo(SCENE_TITLE_LOAD_INIT, 100));
}

}  // namespace
