// Stand-in loading and game scenes until the real ones exist: each clears
// the screen in its own colour and follows the scene flow. Game: Esc goes back
// to the title. Loading screens last 30 frames and set the title up on the
// way to it.
#include <windows.h>

#include "app.h"
#include "scene.h"
#include "title.h"

namespace {

short g_StandinFrames = 0;

void StandinDraw(D3DCOLOR color) {
    g_pd3dDevice->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
    if (SUCCEEDED(g_pd3dDevice->BeginScene())) g_pd3dDevice->EndScene();
    if (FAILED(g_pd3dDevice->Present(NULL, NULL, NULL, NULL))) g_pd3dDevice->Reset(&g_d3dpp);
}

bool StandinKeyHit(int vk) { return (GetAsyncKeyState(vk) & 0x0001) != 0; }

}  // namespace

short LoadingInit(short scene) {
    g_StandinFrames = 0;
    switch (scene) {
    case SCENE_SPLASH_INIT: return SCENE_SPLASH;
    case SCENE_TITLE_LOAD_INIT: return SCENE_TITLE_LOAD;
    case SCENE_GAME_LOAD_INIT: return SCENE_GAME_LOAD;
    default: return SCENE_QUIT;
    }
}

short LoadingFrame(short scene) {
    StandinDraw(D3DCOLOR_XRGB(0x20, 0x20, 0x20));
    if (++g_StandinFrames < 30) return scene;
    if (scene == SCENE_GAME_LOAD) return SCENE_GAME;
    // Keys pressed during loading do not carry over into the title.
    StandinKeyHit(VK_RETURN);
    StandinKeyHit(VK_ESCAPE);
    TitleInit();
    return SCENE_TITLE;
}

void LoadingRelease() {}

short GameFrame() {
    StandinDraw(D3DCOLOR_XRGB(0x40, 0x80, 0x40));
    if (StandinKeyHit(VK_ESCAPE)) return GameRelease(0);
    return SCENE_GAME;
}

short GameRelease(short next) { return next == -1 ? SCENE_GAME_LOAD_INIT : SCENE_TITLE_LOAD_INIT; }

// The game's sound set hears the option volumes again (the pause calls it
// when its options page is left).
#include "game.h"
#include "soundset.h"
void GameSetVolume() { GameSoundSetVolume(g_GameSound, g_GameSound3D); }
