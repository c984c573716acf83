// The scene driver and the scene functions it calls.
#pragma once

constexpr short SCENE_SPLASH = 0;           // splash loading screen, the title is set up meanwhile
constexpr short SCENE_SPLASH_INIT = 1;      // prepares the splash (start value)
constexpr short SCENE_TITLE_LOAD = 2;       // loading screen on the way back to the title
constexpr short SCENE_TITLE_LOAD_INIT = 3;  // prepares that loading screen
constexpr short SCENE_TITLE = 4;
constexpr short SCENE_GAME_LOAD = 5;        // the game is loaded step by step
constexpr short SCENE_GAME_LOAD_INIT = 6;   // prepares the game loading screen
constexpr short SCENE_GAME = 7;
constexpr short SCENE_QUIT = 8;             // end of the run

extern short g_Scene;  // only SceneFrame writes it

// One step of the current scene (release false): 0 ends the message loop.
// With release true, the current scene frees what it holds; returns 1.
short SceneFrame(bool release);

// Each returns the next scene number.
short LoadingInit(short scene);
short LoadingFrame(short scene);
void LoadingRelease();
short TitleFrame();
short TitleRelease();
short GameFrame();
short GameRelease(short next);
