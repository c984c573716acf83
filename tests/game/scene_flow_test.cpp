// The splash, the game load and the game scene's sub-states, frame by frame
// through the real scene driver with scripted input and message boxes.
#include <cstdio>
#include <string>

#include "enemy.h"
#include "game_fixture.h"
#include "keystate.h"
#include "title.h"

namespace {

using SceneFlow = GameTest;

bool Playing(IDirectSoundBuffer8* sound, DWORD* flags = nullptr) {
    DWORD status = 0;
    if (sound) sound->GetStatus(&status);
    if (flags) *flags = status;
    return (status & DSBSTATUS_PLAYING) != 0;
}

int BoxesCaptioned(const char* caption) {
    int n = 0;
    for (const Win32BoxRecord& box : Win32TestBoxLog()) n += box.caption == caption;
    return n;
}

// The screen point that maps to (x, y) of the virtual 640 x 480 screen.
void CursorOnScreen(int x, int y) {
    Win32TestCursorTo(x + WINDOW_FRAME_X, y + WINDOW_FRAME_Y);
    Win32TestPump();
}

TEST_F(SceneFlow, SplashFadesInSetsTheTitleUpOnceHoldsAndFadesOut) {
    ASSERT_EQ(Frame(), SCENE_SPLASH);  // the set-up step
    CursorOnScreen(320, 240);
    for (int frame = 1; frame <= 51; ++frame) {
        if (frame == 10) Key(VK_LBUTTON, true);  // a click before the title is ready does nothing
        if (frame == 12) Key(VK_LBUTTON, false);
        Frame();
        EXPECT_EQ(g_LoadingCell[1].alpha, 5.0f * frame) << "frame " << frame;
        EXPECT_FALSE(g_TitleReady);
    }
    Frame();  // 52
    EXPECT_TRUE(g_TitleReady);
    EXPECT_EQ(g_LoadingCount, 255);
    EXPECT_EQ(g_TitleState, TITLE_STATE_LOGO);
    g_TitleState = TITLE_STATE_MENU;  // a second set-up would put it back
    Frames(100);
    EXPECT_EQ(g_TitleState, TITLE_STATE_MENU);
    EXPECT_EQ(g_LoadingCell[1].alpha, 255.0f);
    EXPECT_EQ(g_Scene, SCENE_SPLASH);

    Key(VK_LBUTTON, true);  // cuts the hold
    Frame();
    Key(VK_LBUTTON, false);
    EXPECT_EQ(g_LoadingCount, 1855);
    Frame();
    EXPECT_EQ(g_LoadingCell[1].alpha, 250.0f);
    int frames = 1;
    while (Frame() == SCENE_SPLASH && frames < 100) ++frames;
    EXPECT_EQ(frames + 1, 51);  // the fade-out's frames, the last one black
    EXPECT_EQ(g_Scene, SCENE_TITLE);
    EXPECT_EQ(g_LoadingSprite, nullptr);  // released on the way out
}

TEST_F(SceneFlow, SplashWithoutAClickLastsItsFourHundredTwentyThreeFrames) {
    Frame();
    int frames = 0;
    while (Frame() == SCENE_SPLASH && frames < 1000) ++frames;
    EXPECT_EQ(frames + 1, 51 + 1 + 320 + 51);
    EXPECT_EQ(g_Scene, SCENE_TITLE);
}

TEST_F(SceneFlow, GameLoadFadesInRunsOneStepPerFrameAndFadesOut) {
    g_Stage = 1;
    g_Scene = SCENE_GAME_LOAD_INIT;
    ASSERT_EQ(Frame(), SCENE_GAME_LOAD);
    for (short c : {g_LoadingTint.red, g_LoadingTint.green, g_LoadingTint.blue}) {
        EXPECT_GE(c, 64);
        EXPECT_LE(c, 255);
    }
    g_LoadingTint = COLOR_DATA{250, 130, 70};  // one far from grey
    // How far the progress strip reaches from its left end at 390, read in
    // its top rows, which the lower text leaves black.
    auto strip = [&] {
        ReadBack();
        int last = 389;
        for (int x = 390; x < 640; ++x)
            if (Pixel(x, 418) != 0) last = x;
        return last - 389;
    };
    for (int frame = 1; frame <= 51; ++frame) {
        Frame();
        EXPECT_EQ(g_LoadStep, 0);
        EXPECT_EQ(g_LoadingCell[3].alpha, 5.0f * frame);
    }
    EXPECT_EQ(strip(), 20);
    // The strip wears the texts' tint.
    D3DCOLOR bar = Pixel(395, 418);
    float share = (float)(bar >> 16 & 0xff) / 250;
    EXPECT_GT(share, 0.2f);
    EXPECT_NEAR(130 * share, (float)(bar >> 8 & 0xff), 3);
    EXPECT_NEAR(70 * share, (float)(bar & 0xff), 3);
    // 200 / (10 - steps); the whole strip's last column is clear in the picture.
    const int widths[9] = {22, 25, 28, 33, 40, 50, 66, 100, 199};
    g_Kill = 7;
    for (short step = 0; step < 9; ++step) {
        Frame();
        EXPECT_EQ(g_LoadStep, step + 1);
        EXPECT_EQ(strip(), widths[step]) << "after step " << step;
        EXPECT_EQ(g_LoadingCell[2].alpha, step < 8 ? 255.0f : 250.0f);
        if (step == 1) {
            EXPECT_EQ(g_Kill, 0);
        }
        if (step == 2) {
            EXPECT_NE(g_GameSound[0], nullptr);
        }
        if (step == 3) {
            EXPECT_NE(g_pPlayerSprite, nullptr);
            EXPECT_EQ(g_Player.life, 1000.0f);
        }
        if (step == 4) {
            EXPECT_FLOAT_EQ(g_Player.position.x, 6 - 240.0f);
            EXPECT_FLOAT_EQ(g_Player.position.z, 6 - 250.0f);
        }
    }
    int frames = 0;
    while (Frame() == SCENE_GAME_LOAD && frames < 100) ++frames;
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(g_Scene, SCENE_GAME);
    EXPECT_EQ(g_LoadingSprite, nullptr);
    EXPECT_EQ(BoxesCaptioned("ERROR"), 0);
}

TEST_F(SceneFlow, MissingStageFileEndsTheRunWithOneErrorBox) {
    std::remove("Data/Stage01.dat");
    g_Stage = 1;
    g_Scene = SCENE_GAME_LOAD_INIT;
    int frames = 0;
    while (Frame() != SCENE_QUIT && frames < 200) ++frames;
    EXPECT_EQ(g_Scene, SCENE_QUIT);
    EXPECT_EQ(frames, 1 + 51 + 4);  // set-up, fade-in, steps 0 .. 3; step 4 fails
    EXPECT_EQ(BoxesCaptioned("ERROR"), 1);
    EXPECT_EQ(SceneFrame(false), 0);  // the loop ends
}

TEST_F(SceneFlow, GameFadesInOverEightyFiveFramesAndStartsTheMusicAndTheClock) {
    g_Stage = 1;
    g_FadeFlg = true;
    g_FadeAlpha = 255;
    g_FadeStep = -3;
    g_Scene = SCENE_GAME_LOAD_INIT;
    ASSERT_TRUE(RunTo(SCENE_GAME, 200));
    g_PlayTime = 1234;
    int frames = 0;
    while (g_GameState != GAME_STATE_PLAY && frames < 200) {
        Frame();
        ++frames;
        if (g_GameState != GAME_STATE_PLAY) {
            EXPECT_EQ(g_PlayTime, 1234u);
        }
    }
    EXPECT_EQ(frames, 85);
    EXPECT_FALSE(g_FadeFlg);
    EXPECT_EQ(g_FadeAlpha, 0);
    EXPECT_EQ(g_FadeStep, 3);
    EXPECT_TRUE(Playing(g_GameSound[0]));
    // The fade-in's last frame sets it to 0 and is already a frame of play.
    EXPECT_EQ(g_PlayTime, 16u);
    Frame();
    EXPECT_EQ(g_PlayTime, 32u);
}

TEST_F(SceneFlow, ClockRunsOnlyInPlayAndStopsAtItsLimit) {
    StartGame(1);
    unsigned int t = g_PlayTime;
    Frames(3);
    EXPECT_EQ(g_PlayTime, t + 48);
    g_GameState = GAME_STATE_TO_RESULT;
    g_OverlayAlpha = 0;
    g_OverlayStep = 1;
    Frames(3);
    EXPECT_EQ(g_PlayTime, t + 48);
    g_GameState = GAME_STATE_PLAY;
    g_PlayTime = PLAY_TIME_MAX - 20;
    Frames(3);
    EXPECT_EQ(g_PlayTime, PLAY_TIME_MAX);
}

TEST_F(SceneFlow, PauseKeySkipsTheStepThenTheVeilRisesAndPausesTheSounds) {
    StartGame(1);
    g_Player.moveVec.z = 1.0f;
    D3DXVECTOR3 before = g_Player.position;
    Key(VK_ESCAPE, true);
    Frame();
    Key(VK_ESCAPE, false);
    EXPECT_EQ(g_GameState, GAME_STATE_TO_PAUSE);
    EXPECT_EQ(g_OverlayAlpha, 0);
    EXPECT_EQ(g_OverlayStep, 2);
    EXPECT_EQ(g_Player.position, before);  // no world step in the frame of the key
    EXPECT_EQ(g_Player.moveVec.z, 1.0f);

    g_GameSound[5]->SetCurrentPosition(0);
    g_GameSound[5]->Play(0, 0, 0);
    for (int frame = 1; frame < 65; ++frame) {
        Frame();
        EXPECT_EQ(g_GameState, GAME_STATE_TO_PAUSE) << frame;
    }
    EXPECT_EQ(g_Player.position, before);  // the world stands still under the veil
    Frame();
    EXPECT_EQ(g_OverlayAlpha, 128);
    EXPECT_EQ(g_GameState, GAME_STATE_PAUSE);
    EXPECT_FALSE(Playing(g_GameSound[0]));
    EXPECT_FALSE(Playing(g_GameSound[5]));
    EXPECT_TRUE(g_SoundPaused[5]);
}

TEST_F(SceneFlow, ResumeBringsBackOnlyWhatWasPlayingAsItWasPlaying) {
    StartGame(1);
    // Three held enemy buffers: a looping one, one playing once, one finished.
    for (ENEMY_DATA& e : g_Enemy) e.soundNo = -1;
    g_Enemy[0].soundNo = ENEMY_SOUND_MOVE * 10 + 2;
    g_Enemy[1].soundNo = ENEMY_SOUND_DEAD * 10 + 5;
    g_Enemy[2].soundNo = ENEMY_SOUND_DEAD * 10 + 6;
    IDirectSoundBuffer8* looping = g_EnemySound[ENEMY_SOUND_MOVE][2];
    IDirectSoundBuffer8* once = g_EnemySound[ENEMY_SOUND_DEAD][5];
    IDirectSoundBuffer8* ended = g_EnemySound[ENEMY_SOUND_DEAD][6];
    ASSERT_TRUE(looping && once && ended);

    g_GameState = GAME_STATE_TO_PAUSE;
    g_OverlayAlpha = 127;
    g_OverlayStep = 2;
    looping->Play(0, 0, DSBPLAY_LOOPING);
    once->Play(0, 0, 0);
    Frame();  // the veil is full: everything stops
    ASSERT_EQ(g_OverlayAlpha, 128);
    EXPECT_FALSE(Playing(looping));
    EXPECT_FALSE(Playing(once));

    // The pause decides to resume: the veil falls for 64 frames.
    g_GameState = GAME_STATE_TO_PAUSE;
    g_OverlayStep = -2;
    for (int frame = 1; frame < 64; ++frame) Frame();
    EXPECT_EQ(g_GameState, GAME_STATE_TO_PAUSE);
    g_KeyTrigger[(unsigned char)g_KeyTable[KEY_JUMP]] = KEY_STATE_UP;
    Frame();
    EXPECT_EQ(g_GameState, GAME_STATE_PLAY);
    EXPECT_EQ(g_OverlayAlpha, 0);
    DWORD flags = 0;
    EXPECT_TRUE(Playing(g_GameSound[0]));
    EXPECT_TRUE(Playing(looping, &flags));
    EXPECT_TRUE(flags & DSBSTATUS_LOOPING);
    EXPECT_TRUE(Playing(once, &flags));
    EXPECT_FALSE(flags & DSBSTATUS_LOOPING);
    EXPECT_FALSE(Playing(ended));
    EXPECT_EQ(g_KeyTrigger[(unsigned char)g_KeyTable[KEY_JUMP]], KEY_STATE_HOLD);
}

TEST_F(SceneFlow, DeathRaisesTheRedVeilWhileTheWorldRunsThenGameOverRollsTheCamera) {
    StartGame(1);
    g_Player.life = 0;
    // Cleared in the same frame: the game over wins.
    for (ENEMY_DATA& e : g_Enemy) e.state = ENEMY_STATE_FREE;
    g_EnemyAlive = 0;
    g_EnemyReserve = 0;
    Frame();
    EXPECT_EQ(g_GameState, GAME_STATE_TO_GAMEOVER);
    EXPECT_EQ(g_OverlayAlpha, 0);
    EXPECT_EQ(g_OverlayStep, 1);
    g_Player.position.y += 20;
    // Under the veil a vermin scuttles round the body and another, hit
    // before, finishes dying: the dead player scores nothing.
    VerminInto(1, ENEMY_STATE_DIE, D3DXVECTOR3(g_Player.position.x - 60, 0, g_Player.position.z), 3);
    for (int frame = 1; frame < 129; ++frame) {
        VerminInto(0, ENEMY_STATE_WANDER, D3DXVECTOR3(g_Player.position.x + 30, 0, g_Player.position.z), 400);
        Frame();
    }
    EXPECT_EQ(g_GameState, GAME_STATE_TO_GAMEOVER);
    EXPECT_LT(g_Player.position.y, 1.0f);  // he fell: the world keeps running
    EXPECT_EQ(g_RollAngle, 0.0f);
    EXPECT_EQ(g_Enemy[1].state, ENEMY_STATE_FREE);
    EXPECT_EQ(g_Kill, 0);
    ASSERT_NE(g_Enemy[0].soundNo, -1);
    IDirectSoundBuffer8* scuttle = g_EnemySound[g_Enemy[0].soundNo / 10][g_Enemy[0].soundNo % 10];
    ASSERT_TRUE(Playing(scuttle));
    Frame();
    EXPECT_EQ(g_OverlayAlpha, 128);
    EXPECT_EQ(g_GameState, GAME_STATE_GAMEOVER);
    for (IDirectSoundBuffer8* sound : g_GameSound) EXPECT_FALSE(Playing(sound));
    EXPECT_FALSE(Playing(scuttle));
    EXPECT_EQ(g_Kill, 0);
    EXPECT_NEAR(g_RollAngle, 0.05f, 1e-6f);  // the camera of that frame already rolls
    Frames(3);
    EXPECT_NEAR(g_RollAngle, 0.05f + 0.10f + 0.15f + 0.20f, 1e-5f);
    Frames(200);
    EXPECT_EQ(g_RollAngle, 90.0f);
}

TEST_F(SceneFlow, ClearRaisesTheWhiteVeilAndTheWorldStandsStill) {
    StartGame(1);
    // The last vermin in its last moments: its end is the clear, and counts.
    for (ENEMY_DATA& e : g_Enemy) e.state = ENEMY_STATE_FREE;
    g_EnemyAlive = 0;
    g_EnemyReserve = 0;
    VerminInto(0, ENEMY_STATE_DIE, g_Player.position + D3DXVECTOR3(60, 0, 60), 2);
    for (int i = 0; i < 5 && g_GameState == GAME_STATE_PLAY; ++i) Frame();
    EXPECT_EQ(g_GameState, GAME_STATE_TO_RESULT);
    EXPECT_EQ(g_Kill, 1);
    EXPECT_EQ(g_OverlayStep, 1);
    D3DXVECTOR3 before = g_Player.position;
    g_Player.position.y += 20;
    for (int frame = 1; frame < 129; ++frame) Frame();
    EXPECT_EQ(g_GameState, GAME_STATE_TO_RESULT);
    EXPECT_EQ(g_Player.position.y, before.y + 20);
    Frame();
    EXPECT_EQ(g_OverlayAlpha, 128);
    EXPECT_EQ(g_GameState, GAME_STATE_RESULT);
}

TEST_F(SceneFlow, FadeOutToTheTitleReleasesTheGame) {
    StartGame(1);
    g_GameState = GAME_STATE_TO_TITLE;
    Frame();
    EXPECT_TRUE(g_FadeFlg);
    EXPECT_EQ(g_FadeAlpha, 0);
    int frames = 0;
    while (Frame() == SCENE_GAME && frames < 200) ++frames;
    EXPECT_EQ(frames + 1, 85);
    EXPECT_EQ(g_Scene, SCENE_TITLE_LOAD_INIT);
    EXPECT_EQ(g_GameState, GAME_STATE_NONE);
    EXPECT_EQ(g_pPlayerSprite, nullptr);
    EXPECT_EQ(g_GameSound[0], nullptr);
    ASSERT_TRUE(RunTo(SCENE_TITLE, 5));
}

TEST_F(SceneFlow, RetryLoadsTheSameStageAgainUnrolledUnderTheFade) {
    StartGame(1);
    g_Player.position.x += 50;
    g_RollAngle = 90;
    g_RollSpeed = 3;
    g_GameState = GAME_STATE_RETRY;
    ASSERT_TRUE(RunTo(SCENE_GAME_LOAD_INIT, 100));
    EXPECT_EQ(g_RollAngle, 0.0f);
    EXPECT_EQ(g_RollSpeed, 0.0f);
    EXPECT_TRUE(g_FadeFlg);
    EXPECT_EQ(g_FadeAlpha, 255);
    EXPECT_EQ(g_FadeStep, -3);
    ASSERT_TRUE(RunTo(SCENE_GAME, 200));
    EXPECT_EQ(g_Stage, 1);
    EXPECT_FLOAT_EQ(g_Player.position.x, 6 - 240.0f);  // back at the start
    for (int i = 0; i < 100 && g_GameState != GAME_STATE_PLAY; ++i) Frame();
    EXPECT_EQ(g_GameState, GAME_STATE_PLAY);
}

TEST_F(SceneFlow, StageLoadLeavesNoBookFromAnEarlierGame) {
    // After a stage-2 game whose book was taken.
    g_Target.present = true;
    g_Target.state = TARGET_CARRIED;
    g_Target.aimed = true;
    StartGame(1);
    EXPECT_FALSE(g_Target.present);
    EXPECT_EQ(g_Target.state, 0);
    EXPECT_FALSE(g_Target.aimed);
}

}  // namespace
