// The game's only scene switch: runs one step of the current scene and keeps
// the number the scene function returns as the next scene.
#include "scene.h"

#include <windows.h>

short g_Scene = SCENE_SPLASH_INIT;

namespace {

// Frees what the current scene holds; a loading scene also frees the scene it loads, which may be
// only partly set up. The splash and title-loading scenes free the title side, and any other
// number frees nothing.
void SceneRelease() {
    switch (g_Scene) {
    case SCENE_SPLASH:
    case SCENE_SPLASH_INIT:
    case SCENE_TITLE_LOAD:
    case SCENE_TITLE_LOAD_INIT:
        LoadingRelease();
        TitleRelease();
        OutputDebugStringA("\nローディング・タイトルに関する全ての解放に成功\n");
        break;
    case SCENE_TITLE:
        TitleRelease();
        OutputDebugStringA("\nタイトルに関する全ての解放に成功\n");
        break;
    case SCENE_GAME_LOAD:
    case SCENE_GAME_LOAD_INIT:
        LoadingRelease();
        GameRelease(0);
        OutputDebugStringA("\nローディング・ゲームに関する全ての解放に成功\n");
        break;
    case SCENE_GAME:
        GameRelease(0);
        OutputDebugStringA("\nゲームに関する全ての解放に成功\n");
        break;
    default:
        break;
    }
}

}  // namespace

short SceneFrame(bool release) {
    // Releasing leaves g_Scene unchanged.
    if (release) {
        SceneRelease();
        return 1;
    }
    switch (g_Scene) {
    case SCENE_SPLASH:
    case SCENE_TITLE_LOAD:
    case SCENE_GAME_LOAD:
        // One loading function serves all three, told apart by the scene number it is given.
        g_Scene = LoadingFrame(g_Scene);
        break;
    case SCENE_SPLASH_INIT:
    case SCENE_TITLE_LOAD_INIT:
    case SCENE_GAME_LOAD_INIT:
        g_Scene = LoadingInit(g_Scene);
        break;
    case SCENE_TITLE:
        g_Scene = TitleFrame();
        break;
    case SCENE_GAME:
        g_Scene = GameFrame();
        break;
    // g_Scene stays at SCENE_QUIT, so later calls keep returning 0; an unknown number also stays
    // as it is, with 1.
    case SCENE_QUIT:
        return 0;
    default:
        break;
    }
    return 1;
}
