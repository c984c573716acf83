// The overlays in the real game, frame by frame through the scene driver:
// stage 3 cleared into the result screen and back to the title with the
// records kept, and the pause's options changed and heard by the game.
#include <vector>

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
    static bool Looping(IDirectSoundBuffer8* b) {
        DWORD status = 0;
        if (b) b->GetStatus(&status);
        return (status & DSBSTATUS_LOOPING) != 0;
    }
    static DWORD Position(IDirectSoundBuffer8* b) {
        DWORD play = 0, write = 0;
        if (b) b->GetCurrentPosition(&play, &write);
        return play;
    }
    static IDirectSoundBuffer8* Held(short slot) {
        short no = g_Enemy[slot].soundNo;
        return no < 0 ? nullptr : g_EnemySound[no / ENEMY_SOUND_BUFFERS][no % ENEMY_SOUND_BUFFERS];
    }
    static bool AnyEnemySound() {
        for (auto& group : g_EnemySound)
            for (IDirectSoundBuffer8* b : group)
                if (Playing(b)) return true;
        return false;
    }
    void PauseVeil() {
        for (int i = 0; i < 70 && g_GameState != GAME_STATE_PAUSE; ++i) Frame();
    }
    void ResumeVeil() {
        for (int i = 0; i < 70 && g_GameState != GAME_STATE_PLAY; ++i) Frame();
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

TEST_F(InGame, Stage2SoundsGoOnAfterThePauseAsTheyWereAndFallSilentUnderTheWhiteVeil) {
    StartGame(2);
    // Away from the start corner, the book flies in and is carried: the
    // second music takes over.
    g_Player.position = D3DXVECTOR3(-180, 0, -300);
    g_Target.state = 28;
    for (int i = 0; i < 5 && g_BgmIndex == 0; ++i) Frame();
    ASSERT_EQ(TARGET_CARRIED, g_Target.state);
    ASSERT_EQ(1, g_BgmIndex);
    // A vermin scuttling beside the player, and a drop that ends in the
    // landing's thump.
    const short vermin = 0;
    auto scuttle = [&] {
        D3DXVECTOR3 at(g_Player.position.x + 30, 0, g_Player.position.z);
        VerminInto(vermin, ENEMY_STATE_WANDER, at, 400);
        Frame();
    };
    g_Player.position.y += 40;
    for (int i = 0; i < 60 && !Playing(g_GameSound[4]); ++i) scuttle();
    ASSERT_TRUE(Playing(g_GameSound[4]));
    ASSERT_FALSE(Looping(g_GameSound[4]));
    IDirectSoundBuffer8* steps = Held(vermin);
    ASSERT_TRUE(Playing(steps));
    ASSERT_TRUE(Looping(steps));
    EXPECT_TRUE(Playing(g_GameSound[1]));
    EXPECT_FALSE(Playing(g_GameSound[0]));
    g_GameSound[1]->SetCurrentPosition(8000);
    g_GameSound[4]->SetCurrentPosition(400);

    Press(VK_ESCAPE);
    PauseVeil();
    ASSERT_EQ(GAME_STATE_PAUSE, g_GameState);
    EXPECT_TRUE(Playing(g_PauseSound[0]));
    for (IDirectSoundBuffer8* b : g_GameSound) EXPECT_FALSE(Playing(b));
    EXPECT_FALSE(AnyEnemySound());

    Press(VK_ESCAPE);
    ResumeVeil();
    ASSERT_EQ(GAME_STATE_PLAY, g_GameState);
    // The music that was chosen goes on, from where it stopped; the thump
    // goes on once and the scuttle loops as before.
    EXPECT_TRUE(Playing(g_GameSound[1]));
    EXPECT_TRUE(Looping(g_GameSound[1]));
    EXPECT_EQ(8000u, Position(g_GameSound[1]));
    EXPECT_FALSE(Playing(g_GameSound[0]));
    EXPECT_TRUE(Playing(g_GameSound[4]));
    EXPECT_FALSE(Looping(g_GameSound[4]));
    EXPECT_EQ(400u, Position(g_GameSound[4]));
    EXPECT_TRUE(Playing(steps));
    EXPECT_TRUE(Looping(steps));
    EXPECT_FALSE(Playing(g_PauseSound[0]));

    // Back in the corner with the book, the vermin still beside: the clear.
    // Under the white veil everything goes on until the veil is full.
    g_Player.position = D3DXVECTOR3(-240, 0, -390);
    for (int i = 0; i < 10 && g_GameState == GAME_STATE_PLAY; ++i) scuttle();
    ASSERT_EQ(GAME_STATE_TO_RESULT, g_GameState);
    ASSERT_TRUE(Playing(Held(vermin)));
    for (int i = 0; i < 200 && g_GameState == GAME_STATE_TO_RESULT; ++i) {
        EXPECT_TRUE(Playing(g_GameSound[1]));
        EXPECT_TRUE(AnyEnemySound());
        Frame();
    }
    ASSERT_EQ(GAME_STATE_RESULT, g_GameState);
    Frames(3);
    for (IDirectSoundBuffer8* b : g_GameSound) EXPECT_FALSE(Playing(b));
    EXPECT_FALSE(AnyEnemySound());
    EXPECT_TRUE(Playing(g_ResultSound[0]));
}

TEST_F(InGame, HandsAreHiddenOnceThePlayerIsDownAndInTheFadeOuts) {
    StartGame(1);
    g_LeftItem = ITEM_FLASHLIGHT;
    g_LeftSwitch = g_RightSwitch = 0;
    // The frame the game draws in a state, from the camera of the last frame.
    auto draw = [&](short state, float life) {
        g_Player.life = life;
        g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xffffffff, 1.0f, 0);
        g_pd3dDevice->BeginScene();
        GameDraw(state, 0);
        g_pd3dDevice->EndScene();
        ReadBack();
        return pixels_;
    };
    const std::vector<uint32_t> shown = draw(GAME_STATE_PLAY, 1000);
    // The same with both hands lowered out of sight, as while switching.
    g_LeftSwitch = g_RightSwitch = 10;
    const std::vector<uint32_t> lowered = draw(GAME_STATE_PLAY, 1000);
    g_LeftSwitch = g_RightSwitch = 0;
    std::vector<size_t> hand;
    for (size_t i = 0; i < shown.size(); ++i)
        if ((shown[i] ^ lowered[i]) & 0xffffff) hand.push_back(i);
    ASSERT_GT(hand.size(), 10000u);

    struct Case {
        const char* what;
        short state;
        float life;
        bool hands;
    };
    const Case cases[] = {
        {"play", GAME_STATE_PLAY, 300, true},
        {"play at life 0", GAME_STATE_PLAY, 0, false},
        {"red veil at life 0", GAME_STATE_TO_GAMEOVER, 0, false},
        {"red veil", GAME_STATE_TO_GAMEOVER, 300, true},
        {"game-over menu", GAME_STATE_GAMEOVER, 300, false},
        {"retry fade-out", GAME_STATE_RETRY, 300, false},
        {"fade-out to the title", GAME_STATE_TO_TITLE, 300, false},
        {"pause veil", GAME_STATE_TO_PAUSE, 300, true},
        {"pause", GAME_STATE_PAUSE, 300, true},
        {"white veil", GAME_STATE_TO_RESULT, 300, true},
        {"result", GAME_STATE_RESULT, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> frame = draw(c.state, c.life);
        size_t asShown = 0, asLowered = 0;
        for (size_t i : hand) {
            asShown += ((frame[i] ^ shown[i]) & 0xffffff) == 0;
            asLowered += ((frame[i] ^ lowered[i]) & 0xffffff) == 0;
        }
        EXPECT_EQ(c.hands ? hand.size() : 0u, asShown);
        if (!c.hands) {
            EXPECT_GT(asLowered, hand.size() * 9 / 10);
        }
    }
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
