// The game-over menu: what the decide key's level and the cursor choose, the
// sounds, the pulsing highlight, and what it draws over the world.
#include "overlays.h"
#include "stages_fixture.h"

namespace {

class GameOverTest : public StagesTest {
protected:
    void SetUp() override {
        StagesTest::SetUp();
        GameOverInit();
    }
    void TearDown() override {
        GameOverRelease();
        StagesTest::TearDown();
    }
    IDirectSoundBuffer8* Music() { return g_GameOverSound[0]; }
    IDirectSoundBuffer8* Enter() { return g_GameOverSound[1]; }
    IDirectSoundBuffer8* Select() { return g_GameOverSound[2]; }
};

TEST_F(GameOverTest, StateCursorAndKeyLevelDecide) {
    // result is the state GameOverFrame returns; enter, select and music tell which sounds play
    // after the frame; hover is the item under the cursor, or -1 for none.
    struct Case {
        const char* what;
        short state;
        float x, y;
        bool key;
        bool fade;
        short result;
        bool enter, select, music;
        short hover;
    };
    // These are near-edge points: (221, 205) still counts as the retry item and (419, 275) as the
    // back item, while (320, 300) is off both. The decide key is the right button held down, not a
    // click.
    const Case cases[] = {
        {"veil full starts the music", GAME_STATE_TO_GAMEOVER, 320, 220, true, false, GAME_STATE_GAMEOVER, false,
         false, true, -1},
        {"held on retry", GAME_STATE_GAMEOVER, 320, 220, true, false, GAME_STATE_RETRY, true, false, false, -1},
        {"held on back", GAME_STATE_GAMEOVER, 400, 270, true, false, GAME_STATE_TO_TITLE, true, false, false, -1},
        {"hover retry", GAME_STATE_GAMEOVER, 221, 205, false, false, GAME_STATE_GAMEOVER, false, true, true, 0},
        {"hover back", GAME_STATE_GAMEOVER, 419, 275, false, false, GAME_STATE_GAMEOVER, false, true, true, 1},
        {"held off the items", GAME_STATE_GAMEOVER, 320, 300, true, false, GAME_STATE_GAMEOVER, false, false, true,
         -1},
        {"held while a fade runs", GAME_STATE_GAMEOVER, 320, 220, true, true, GAME_STATE_GAMEOVER, false, true,
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sounds stop and the hover resets for each case, so a select sound means the hover
        // changed in this frame. In the menu state the music is started first, so a decision can
        // be seen stopping it.
        StopAll(g_GameOverSound, GAMEOVER_SOUND_MAX);
        g_GameOverHover = -1;
        if (c.state == GAME_STATE_GAMEOVER) Music()->Play(0, 0, 0);
        Key(VK_RBUTTON, c.key);
        // While a fade runs, the held key decides nothing, though the hover still updates.
        g_FadeFlg = c.fade;
        CursorAt(c.x, c.y);
        EXPECT_EQ(c.result, GameOverFrame(c.state));
        EXPECT_EQ(c.enter, Playing(Enter()));
        EXPECT_EQ(c.select, Playing(Select()));
        EXPECT_EQ(c.music, Playing(Music()));
        // The menu music is never left looping in any case.
        EXPECT_FALSE(Looping(Music()));
        EXPECT_EQ(c.hover, g_GameOverHover);
        // Cell 0 follows the cursor position in every frame.
        EXPECT_FLOAT_EQ(c.x, g_GameOverCell[0].pos.x);
        EXPECT_FLOAT_EQ(c.y, g_GameOverCell[0].pos.y);
    }
}

TEST_F(GameOverTest, DecideKeyHeldThroughTheVeilRetriesInTheFirstMenuFrame) {
    // The game scene centres the cursor when the veil is full.
    SetCursorPos(g_Window.x + g_Window.width / 2, g_Window.y + g_Window.height / 2);
    // The key is held as the veil completes. That frame only enters the menu and starts the music;
    // the next frame, with the key still held, picks retry and stops it.
    Key(VK_RBUTTON, true);
    EXPECT_EQ(GAME_STATE_GAMEOVER, GameOverFrame(GAME_STATE_TO_GAMEOVER));
    EXPECT_FLOAT_EQ(312.0f, g_GameOverCell[0].pos.x);
    EXPECT_FLOAT_EQ(211.0f, g_GameOverCell[0].pos.y);
    EXPECT_TRUE(Playing(Music()));
    EXPECT_EQ(GAME_STATE_RETRY, GameOverFrame(GAME_STATE_GAMEOVER));
    EXPECT_FALSE(Playing(Music()));
}

TEST_F(GameOverTest, HighlightPulsesWhileHoveredAndSelectPlaysOncePerChange) {
    Key(VK_RBUTTON, false);
    CursorAt(320, 220);
    std::vector<int> blink;
    // 103 frames are enough to run the pulse up, down, and one step up again.
    for (int i = 0; i < 103; ++i) {
        StopAll(g_GameOverSound, GAMEOVER_SOUND_MAX);
        GameOverFrame(GAME_STATE_GAMEOVER);
        // Select plays only on the first frame, when the hover changes from -1 to the retry item.
        EXPECT_EQ(i == 0, Playing(Select())) << i;
        blink.push_back(g_GameOverBlink);
        EXPECT_FLOAT_EQ((float)g_GameOverBlink, g_GameOverCell[1].alpha);
    }
    // The pulse steps 5 per frame: 5 after the first frame and 255 after 51 frames, then it falls
    // to 250, reaches 0 at index 101, and rises to 5 again.
    EXPECT_EQ(5, blink[0]);
    EXPECT_EQ(255, blink[50]);
    EXPECT_EQ(250, blink[51]);
    EXPECT_EQ(0, blink[101]);
    EXPECT_EQ(5, blink[102]);
    // The highlight bar, cell 1, sits on the hovered item's row.
    EXPECT_FLOAT_EQ(220.0f, g_GameOverCell[1].pos.y);
    // Straight onto the other item: one select, the bar follows.
    CursorAt(320, 260);
    GameOverFrame(GAME_STATE_GAMEOVER);
    EXPECT_TRUE(Playing(Select()));
    EXPECT_EQ(1, g_GameOverHover);
    EXPECT_FLOAT_EQ(260.0f, g_GameOverCell[1].pos.y);
    // Off the items: no hover, the pulse starts again from 0.
    CursorAt(20, 20);
    GameOverFrame(GAME_STATE_GAMEOVER);
    EXPECT_EQ(-1, g_GameOverHover);
    // Leaving the items resets the pulse to 0.
    EXPECT_EQ(0, g_GameOverBlink);
}

TEST_F(GameOverTest, DrawsTheRedVeilAndTheMenuOnlyInTheMenuState) {
    CursorAt(20, 20);
    GameOverFrame(GAME_STATE_GAMEOVER);
    // At veil level 128, the sample pixel comes out near full red with green and blue about
    // halved.
    Frame([] { GameOverDraw(GAME_STATE_TO_GAMEOVER, 128); });
    D3DCOLOR veil = Pixel(600, 40);
    EXPECT_NEAR(255, (int)(veil >> 16 & 0xff), 2);
    EXPECT_NEAR(127, (int)(veil >> 8 & 0xff), 3);
    EXPECT_NEAR(127, (int)(veil & 0xff), 3);
    EXPECT_EQ(veil, Pixel(320, 220));  // no menu while the veil rises
    Shot("gameover_veil");

    CursorAt(320, 220);
    Key(VK_RBUTTON, false);
    for (int i = 0; i < 51; ++i) GameOverFrame(GAME_STATE_GAMEOVER);  // highlight at full strength
    CursorAt(500, 300);
    // The cursor sprite is placed directly at (500, 300) so it can be found away from the items.
    g_GameOverCell[0].pos = D3DXVECTOR3(500, 300, 0);
    Frame([] { GameOverDraw(GAME_STATE_GAMEOVER, 128); });
    Shot("gameover_menu");
    // Something other than the veil inside each item's rectangle, nothing outside.
    for (float y : {220.0f, 260.0f}) {
        // Each item's rectangle is 200 by 32 pixels around its row; more than 200 changed pixels
        // means the item was drawn.
        int differ = 0;
        for (int x = 220; x < 420; ++x)
            for (int dy = -16; dy < 16; ++dy) differ += Pixel(x, (int)y + dy) != veil;
        EXPECT_GT(differ, 200) << y;
    }
    EXPECT_EQ(veil, Pixel(100, 100));
    int cursor = 0;
    // A 16 by 24 area from the cursor's position must show the cursor sprite.
    for (int x = 500; x < 516; ++x)
        for (int y = 300; y < 324; ++y) cursor += Pixel(x, y) != veil;
    EXPECT_GT(cursor, 20);
}

}  // namespace
