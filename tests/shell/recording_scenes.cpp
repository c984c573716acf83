/*
 * Scene functions for the driver tests: each appends its call, with any argument, to g_SceneCalls,
 * then runs g_SceneHook, and returns the next scene from the steering globals or from a fixed
 * mapping. The tests steer them by setting g_TitleResult, g_GameResult and g_LoadingFramesLeft.
 * RecordingScenesReset puts every global back to its start value, so a test calls it before
 * steering.
 */
#include "recording_scenes.h"

#include "scene.h"

std::vector<std::string> g_SceneCalls;
std::function<void(const std::string&)> g_SceneHook;
short g_TitleResult = SCENE_TITLE;
int g_LoadingFramesLeft = 0;
short g_GameResult = SCENE_GAME;

namespace {
// The hook runs after the push, so a hook that reads g_SceneCalls already sees this call.
void Record(const std::string& call) {
    g_SceneCalls.push_back(call);
    if (g_SceneHook) g_SceneHook(call);
}
}  // namespace

void RecordingScenesReset() {
    g_SceneCalls.clear();
    g_SceneHook = nullptr;
    g_TitleResult = SCENE_TITLE;
    g_LoadingFramesLeft = 0;
    g_GameResult = SCENE_GAME;
}

short LoadingInit(short scene) {
    Record("LoadingInit(" + std::to_string(scene) + ")");
    switch (scene) {
    case SCENE_SPLASH_INIT: return SCENE_SPLASH;
    case SCENE_TITLE_LOAD_INIT: return SCENE_TITLE_LOAD;
    case SCENE_GAME_LOAD_INIT: return SCENE_GAME_LOAD;
    default: return SCENE_QUIT;
    }
}

short LoadingFrame(short scene) {
    Record("LoadingFrame(" + std::to_string(scene) + ")");
    // Each nonzero count holds the current scene for one more frame: with 3, three calls return
    // the argument and the fourth moves on.
    if (g_LoadingFramesLeft > 0) {
        --g_LoadingFramesLeft;
        return scene;
    }
    // Any loading scene other than SCENE_GAME_LOAD, the splash included, ends in the title.
    return scene == SCENE_GAME_LOAD ? SCENE_GAME : SCENE_TITLE;
}

void LoadingRelease() { Record("LoadingRelease"); }

short TitleFrame() {
    Record("TitleFrame");
    return g_TitleResult;
}

short TitleRelease() {
    Record("TitleRelease");
    return SCENE_GAME_LOAD_INIT;
}

short GameFrame() {
    Record("GameFrame");
    return g_GameResult;
}

short GameRelease(short next) {
    Record("GameRelease(" + std::to_string(next) + ")");
    // -1 restarts the game load; any other value goes back to title loading.
    return next == -1 ? SCENE_GAME_LOAD_INIT : SCENE_TITLE_LOAD_INIT;
}
