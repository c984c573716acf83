// The game scene: the stepwise load, one frame of the sub-state machine with
// the fades and veils, the play timer, the camera, the drawing, the release.
#include <windows.h>
#include <mmsystem.h>

#include "app.h"
#include "enemy.h"
#include "game.h"
#include "keybind.h"
#include "mathutil.h"
#include "overlays.h"
#include "player.h"
#include "savedata.h"
#include "scene.h"
#include "soundset.h"
#include "stage.h"

namespace {

// Per enemy buffer, how it was playing when the pause stopped it.
enum : unsigned char { PAUSED_NONE, PAUSED_ONCE, PAUSED_LOOPING };
// Indexed by the flattened enemy sound number: soundNo divided by ENEMY_SOUND_BUFFERS picks the
// group and the remainder picks the buffer, as in EnemyBuffer.
unsigned char g_EnemySoundPaused[ENEMY_SOUND_GROUPS * ENEMY_SOUND_BUFFERS];

// A null buffer or a failed query reads as status 0, so callers treat it as not playing.
DWORD SoundStatus(IDirectSoundBuffer8* sound) {
    DWORD status = 0;
    if (sound && FAILED(sound->GetStatus(&status))) status = 0;
    return status;
}
bool SoundPlaying(IDirectSoundBuffer8* sound) { return (SoundStatus(sound) & DSBSTATUS_PLAYING) != 0; }

IDirectSoundBuffer8*& EnemyBuffer(short soundNo) {
    return g_EnemySound[soundNo / ENEMY_SOUND_BUFFERS][soundNo % ENEMY_SOUND_BUFFERS];
}
bool EnemySoundValid(short soundNo) { return soundNo >= 0 && soundNo < ENEMY_SOUND_GROUPS * ENEMY_SOUND_BUFFERS; }

void CursorCentre() { SetCursorPos(g_Window.x + g_Window.width / 2, g_Window.y + g_Window.height / 2); }

void SoundsStopAll() {
    for (IDirectSoundBuffer8* sound : g_GameSound)
        if (SoundPlaying(sound)) sound->Stop();
    for (const ENEMY_DATA& e : g_Enemy) {
        // Only buffers bound to an enemy slot are stopped. The value -1 and out-of-range numbers
        // are skipped before the array is indexed.
        if (e.soundNo == -1 || !EnemySoundValid(e.soundNo)) continue;
        IDirectSoundBuffer8* sound = EnemyBuffer(e.soundNo);
        if (SoundPlaying(sound)) sound->Stop();
    }
}

void SoundsPause() {
    // The background track is stopped without a mark because SoundsResume restarts it looping in
    // any case. The loop starts at 2, so sounds 0 and 1 are never marked.
    if (g_GameSound[g_BgmIndex]) g_GameSound[g_BgmIndex]->Stop();
    for (int i = 2; i < GAME_SOUND_MAX; ++i) {
        if (!SoundPlaying(g_GameSound[i])) continue;
        g_GameSound[i]->Stop();
        g_SoundPaused[i] = true;
    }
    for (const ENEMY_DATA& e : g_Enemy) {
        if (e.soundNo == -1 || !EnemySoundValid(e.soundNo)) continue;
        IDirectSoundBuffer8* sound = EnemyBuffer(e.soundNo);
        DWORD status = SoundStatus(sound);
        if (!(status & DSBSTATUS_PLAYING)) continue;
        sound->Stop();
        // The looping flag is kept so that resume replays a loop as a loop and a one-shot once.
        g_EnemySoundPaused[e.soundNo] = (status & DSBSTATUS_LOOPING) ? PAUSED_LOOPING : PAUSED_ONCE;
    }
}

void SoundsResume() {
    // DirectSound's Stop keeps the play cursor, so Play continues each buffer from where the pause
    // stopped it.
    if (g_GameSound[g_BgmIndex]) g_GameSound[g_BgmIndex]->Play(0, 0, DSBPLAY_LOOPING);
    for (int i = 2; i < GAME_SOUND_MAX; ++i) {
        if (!g_SoundPaused[i]) continue;
        if (g_GameSound[i]) g_GameSound[i]->Play(0, 0, 0);
        g_SoundPaused[i] = false;
    }
    // Only what was playing when the pause began goes on, as it was playing:
    // a squeal that had ended stays silent.
    for (int n = 0; n < ENEMY_SOUND_GROUPS * ENEMY_SOUND_BUFFERS; ++n) {
        if (g_EnemySoundPaused[n] == PAUSED_NONE) continue;
        IDirectSoundBuffer8* sound = EnemyBuffer((short)n);
        if (sound) sound->Play(0, 0, g_EnemySoundPaused[n] == PAUSED_LOOPING ? DSBPLAY_LOOPING : 0);
        g_EnemySoundPaused[n] = PAUSED_NONE;
    }
    KeyTriggerReset();
}

// True when a fade-out has just ended; the fade-in that ends here leaves the
// player in control.
bool Fade() {
    // At 3 per frame a fade takes 85 frames each way. From 0, the 85th step reaches 255, returns
    // true once and turns the step to -3. The fade-in then runs to 0, hands back control with
    // sound 0 looping, and restarts the play timer.
    g_FadeAlpha += g_FadeStep;
    if (g_FadeAlpha >= 255) {
        g_FadeAlpha = 255;
        g_FadeStep = -3;
        return true;
    }
    if (g_FadeAlpha <= 0) {
        g_FadeAlpha = 0;
        g_FadeStep = 3;
        g_FadeFlg = false;
        CursorCentre();
        if (g_GameSound[0]) g_GameSound[0]->Play(0, 0, DSBPLAY_LOOPING);
        g_GameState = GAME_STATE_PLAY;
        g_PlayTime = 0;
    }
    return false;
}

void SubStateStep() {
    short s;
    switch (g_GameState) {
    case GAME_STATE_TO_TITLE:
    case GAME_STATE_RETRY:
        // Leaving the game starts the fade-out from alpha 0 and forgets every paused sound, so
        // nothing resumes after the scene is released.
        g_FadeFlg = true;
        g_FadeAlpha = 0;
        g_OverlayAlpha = 0;
        for (int i = 2; i < GAME_SOUND_MAX; ++i) g_SoundPaused[i] = false;
        for (unsigned char& paused : g_EnemySoundPaused) paused = PAUSED_NONE;
        break;
    case GAME_STATE_PLAY:
        // Each end of play starts its veil from 0. Game over and result rise by 1 per frame, the
        // pause by 2.
        s = GameUpdate(GAME_STATE_PLAY);
        if (s == GAME_STATE_GAMEOVER) {
            g_GameState = GAME_STATE_TO_GAMEOVER;
            g_OverlayAlpha = 0;
            g_OverlayStep = 1;
        } else if (s == GAME_STATE_RESULT) {
            g_GameState = GAME_STATE_TO_RESULT;
            g_OverlayAlpha = 0;
            g_OverlayStep = 1;
        } else if (s == GAME_STATE_PAUSE) {
            g_GameState = GAME_STATE_TO_PAUSE;
            g_OverlayAlpha = 0;
            g_OverlayStep = 2;
        }
        break;
    case GAME_STATE_GAMEOVER:
        // The world still runs under the game over screen, and GameUpdate lets go of the use key.
        GameUpdate(g_GameState);
        g_GameState = GameOverFrame(g_GameState);
        break;
    case GAME_STATE_RESULT: g_GameState = ResultFrame(g_GameState, g_PlayTime, g_Kill); break;
    case GAME_STATE_PAUSE:
    case GAME_STATE_PAUSE_OPTION:
    case GAME_STATE_PAUSE_QUIT:
        s = PauseFrame(g_GameState);
        // Returning to play is not immediate: the pause veil falls from 128 by 2 per frame for 64
        // frames before control comes back.
        if (s == GAME_STATE_PLAY) {
            g_GameState = GAME_STATE_TO_PAUSE;
            g_OverlayAlpha = 128;
            g_OverlayStep = -2;
        } else {
            g_GameState = s;
        }
        break;
    case GAME_STATE_TO_GAMEOVER:
        GameUpdate(g_GameState);
        g_OverlayAlpha += g_OverlayStep;
        // The veil rises 1 per frame and is clamped when it passes 128, on the 129th frame; then
        // the overlay gets its first frame and every sound stops. Only the game over keeps the
        // world running meanwhile.
        if (g_OverlayStep == 1 && g_OverlayAlpha > 128) {
            g_OverlayAlpha = 128;
            CursorCentre();
            g_GameState = GameOverFrame(g_GameState);
            SoundsStopAll();
        }
        break;
    case GAME_STATE_TO_RESULT:
        g_OverlayAlpha += g_OverlayStep;
        if (g_OverlayStep == 1 && g_OverlayAlpha > 128) {
            g_OverlayAlpha = 128;
            CursorCentre();
            g_GameState = ResultFrame(g_GameState, g_PlayTime, g_Kill);
            SoundsStopAll();
        }
        break;
    case GAME_STATE_TO_PAUSE:
        g_OverlayAlpha += g_OverlayStep;
        // At 2 per frame the pause veil passes 128 on its 65th frame. Sounds are paused only then,
        // and resumed only when the falling veil reaches 0.
        if (g_OverlayStep == 2 && g_OverlayAlpha > 128) {
            g_OverlayAlpha = 128;
            CursorCentre();
            g_GameState = PauseFrame(g_GameState);
            SoundsPause();
        } else if (g_OverlayStep == -2 && g_OverlayAlpha <= 0) {
            g_OverlayAlpha = 0;
            g_GameState = GAME_STATE_PLAY;
            CursorCentre();
            SoundsResume();
        }
        break;
    default: break;
    }
}

void Camera() {
    const PLAYER_DATA& p = g_Player;
    D3DXVECTOR3 eye = PlayerEye();
    D3DXVECTOR3 dir = PlayerView();
    D3DXVECTOR3 at = eye + dir;
    D3DXVECTOR3 up(0, 1, 0);
    short state = g_GameState;
    // The up vector is tilted only in the end states. RETRY and TO_TITLE keep whatever roll the
    // game over reached.
    if (state == GAME_STATE_GAMEOVER || state == GAME_STATE_TO_GAMEOVER || state == GAME_STATE_RETRY ||
        state == GAME_STATE_TO_TITLE) {
        if (state == GAME_STATE_TO_GAMEOVER) {
            g_RollAngle = 0;
            g_RollSpeed = 0;
        } else if (state == GAME_STATE_GAMEOVER) {
            // The roll speeds up by 0.05 each frame, so after n frames the angle is 0.05 times
            // n(n+1)/2. That gives 88.5 at frame 59, and the angle is clamped to 90 at frame 60.
            g_RollSpeed += 0.05f;
            g_RollAngle += g_RollSpeed;
            if (g_RollAngle > 90) g_RollAngle = 90;
        }
        D3DXMATRIX roll;
        // 0.017453292 is pi/180. The straight up vector is turned by the roll and the player's
        // yaw, so the view tips sideways relative to the player's heading.
        D3DXMatrixRotationYawPitchRoll(&roll, p.yaw * 0.017453292f, 0, g_RollAngle * 0.017453292f);
        D3DXVECTOR3 straight = up;
        D3DXVec3TransformCoord(&up, &straight, &roll);
    }
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // A 60 degree (pi/3) vertical field of view, a 4:3 aspect, a near plane at 1 and a far plane
    // at 10000.
    D3DXMatrixPerspectiveFovLH(&projection, 1.0471976f, 1.3333334f, 1.0f, 10000.0f);
    g_pd3dDevice->SetTransform(D3DTS_VIEW, &view);
    g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &projection);
    LightSet(eye, dir);
}

void OverlayDraw() {
    switch (g_GameState) {
    case GAME_STATE_GAMEOVER:
    case GAME_STATE_TO_GAMEOVER: GameOverDraw(g_GameState, g_OverlayAlpha); break;
    case GAME_STATE_RESULT:
    case GAME_STATE_TO_RESULT: ResultDraw(g_GameState, g_OverlayAlpha, g_PlayTime, g_Kill); break;
    case GAME_STATE_PAUSE:
    case GAME_STATE_PAUSE_OPTION:
    case GAME_STATE_PAUSE_QUIT:
    case GAME_STATE_TO_PAUSE: PauseDraw(g_GameState, g_OverlayAlpha); break;
    default: break;
    }
}

// Only stages 1 to 3 are known. Any other number fails the load, updates with no kills and never
// clears.
bool StageLoad() {
    switch (g_Stage) {
    case 1: return Stage1Load(g_GameSound, g_GameSound3D);
    case 2: return Stage2Load(g_GameSound, g_GameSound3D);
    case 3: return Stage3Load(g_GameSound, g_GameSound3D);
    default: return false;
    }
}

short StageUpdate() {
    switch (g_Stage) {
    case 1: return Stage1Update(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
    // Stages 2 and 3 may change g_BgmIndex, which picks the track the pause stops and resumes.
    case 2: return Stage2Update(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D, &g_BgmIndex);
    case 3: return Stage3Update(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D, &g_BgmIndex);
    default: return 0;
    }
}

bool StageIsClear() {
    switch (g_Stage) {
    case 1: return Stage1IsClear();
    case 2: return Stage2IsClear();
    case 3: return Stage3IsClear(g_Kill);
    default: return false;
    }
}

void StageDraw(unsigned int timeMs) {
    switch (g_Stage) {
    case 1: Stage1Draw(); break;
    case 2: Stage2Draw(); break;
    case 3: Stage3Draw(timeMs); break;
    default: break;
    }
}

// The stage step with its clear and life tests; a game over wins over a clear.
short WorldStep(short next) {
    if (g_Stage >= 1 && g_Stage <= 3) {
        // StageUpdate returns this frame's kills, which are added to the running total read by
        // stage 3's clear test and by the result screen.
        g_Kill += StageUpdate();
        if (StageIsClear()) next = GAME_STATE_RESULT;
    }
    if (g_Player.life <= 0) next = GAME_STATE_GAMEOVER;
    return next;
}

}  // namespace

bool GameLoad(short step) {
    // One step per call. Only step 4, the stage load, can report failure; any other number,
    // including numbers past the last step, returns true.
    switch (step) {
    case 0: break;
    case 1:
        g_Kill = 0;
        g_BgmIndex = 0;
        break;
    case 2: GameSoundLoad(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D); break;
    case 3: PlayerLoad(); break;
    case 4: return StageLoad();
    case 5: GameOverInit(); break;
    case 6: ResultInit(); break;
    case 7: PauseInit(); break;
    case 8:
        g_pd3dDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
        g_pd3dDevice->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_ARGB(255, 0, 0, 0));
        g_pd3dDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        break;
    case 9: OutputDebugStringA("通過"); break;
    default: break;
    }
    return true;
}

short GameRelease(short next) {
    switch (g_Stage) {
    case 1: Stage1Release(); break;
    case 2: Stage2Release(); break;
    case 3: Stage3Release(); break;
    default: break;
    }
    GameSoundRelease(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
    PlayerRelease();
    EnemyRelease();
    GameOverRelease();
    ResultRelease();
    PauseRelease();
    // A retry reloads the game scene; any other reason goes to the title load.
    return next == GAME_STATE_RETRY ? SCENE_GAME_LOAD_INIT : SCENE_TITLE_LOAD_INIT;
}

short GameUpdate(short state) {
    short next = GAME_STATE_PLAY;
    if (state == GAME_STATE_PLAY) {
        next = PlayerInput(g_GameSound);
        // A pause or other non-play answer from PlayerInput returns before the world step, so the
        // world stands still that frame.
        if (next != GAME_STATE_PLAY) return next;
    } else {
        // Only play reads the use key: once it has stopped, the weapon in hand
        // is let go, or the spray would hiss on under the game over.
        g_AttackFlg = 0;
    }
    return WorldStep(next);
}

void GameDraw(short state, unsigned int timeMs) {
    StageDraw(timeMs);
    EnemyDraw();
    EffectDraw();
    // Hands are hidden in the end states and when life is exactly 0.
    if (state != GAME_STATE_GAMEOVER && state != GAME_STATE_RETRY && state != GAME_STATE_TO_TITLE &&
        g_Player.life != 0.0f)
        HandDraw();
    InterfaceDraw(timeMs, state);
}

short GameFrame() {
    if (g_FadeFlg) {
        short old = g_GameState;
        // The release happens on the frame the fade-out reaches 255 and returns without drawing
        // that frame.
        if (Fade() && (old == GAME_STATE_TO_TITLE || old == GAME_STATE_RETRY)) {
            g_GameState = GAME_STATE_NONE;
            g_RollAngle = 0;
            g_RollSpeed = 0;
            return GameRelease(old);
        }
    } else {
        SubStateStep();
    }

    DWORD now = timeGetTime();
    // Unsigned subtraction gives the right delta across a timeGetTime wrap. g_LastTime moves on
    // every frame, so time spent paused or fading is never added to the play timer later.
    DWORD delta = now - g_LastTime;
    g_LastTime = now;
    if (g_GameState == GAME_STATE_PLAY) {
        g_PlayTime += delta;
        if (g_PlayTime > PLAY_TIME_MAX) g_PlayTime = PLAY_TIME_MAX;
    }

    IDirect3DDevice9* d = g_pd3dDevice;
    d->BeginScene();
    d->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 255, 255, 255), 1.0f, 0);
    Camera();
    GameDraw(g_GameState, g_PlayTime);
    OverlayDraw();
    d->EndScene();
    // A failed Present resets the device with the stored parameters, and the game keeps running.
    if (FAILED(d->Present(NULL, NULL, NULL, NULL))) d->Reset(&g_d3dpp);
    return SCENE_GAME;
}

void GameSetVolume() { GameSoundSetVolume(g_GameSound, g_GameSound3D); }

short GameUpdateOld(short state) {
    short next = GAME_STATE_PLAY;
    if (state == GAME_STATE_PLAY) {
        // GetAsyncKeyState is nonzero when the key is down or has been pressed since the last
        // query.
        if (GetAsyncKeyState((unsigned char)g_KeyTable[KEY_PAUSE]) != 0) return GAME_STATE_PAUSE;
        PLAYER_DATA& p = g_Player;
        GetCursorPos(&g_CursorPos);
        int cx = g_Window.x + g_Window.width / 2, cy = g_Window.y + g_Window.height / 2;
        // Look follows the cursor's offset from the window centre divided by the sensitivity, and
        // the cursor is put back each frame. Pitch is held to plus or minus 80, and yaw folds by
        // one turn past 360 either way.
        p.pitch += (g_CursorPos.y - cy) / g_Option.sensitivity;
        if (p.pitch > 80) p.pitch = 80;
        if (p.pitch < -80) p.pitch = -80;
        p.yaw += (g_CursorPos.x - cx) / g_Option.sensitivity;
        if (p.yaw > 360) p.yaw -= 360;
        if (p.yaw < -360) p.yaw += 360;
        SetCursorPos(cx, cy);
        auto down = [](int slot) { return GetAsyncKeyState((unsigned char)g_KeyTable[slot]) != 0; };
        // Forward wins over back and right over left. The unit step is turned by yaw and pitch, so
        // looking up moves the player upward, and a diagonal moves about 1.41 per frame.
        float forward = down(KEY_MOVE_FORWARD) ? 1.0f : down(KEY_MOVE_BACK) ? -1.0f : 0.0f;
        float side = down(KEY_MOVE_RIGHT) ? 1.0f : down(KEY_MOVE_LEFT) ? -1.0f : 0.0f;
        D3DXMATRIX rot;
        D3DXMatrixRotationYawPitchRoll(&rot, (float)(p.yaw * DEG_TO_RAD), (float)(p.pitch * DEG_TO_RAD), 0);
        D3DXVECTOR3 move(side, 0, forward), turned;
        D3DXVec3TransformCoord(&turned, &move, &rot);
        p.position += turned;
    }
    return WorldStep(next);
}

void GameDrawOld(unsigned int timeMs) {
    // Only the stage and the enemies are drawn: no effects, hands or interface.
    StageDraw(timeMs);
    EnemyDraw();
}
