// Scene functions that record their calls, steered by the tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

extern std::vector<std::string> g_SceneCalls;
// Called inside every scene function after it is recorded.
extern std::function<void(const std::string&)> g_SceneHook;
// What TitleFrame returns; LoadingFrame returns its argument for this many
// frames before moving on; GameFrame returns g_GameResult.
extern short g_TitleResult;
extern int g_LoadingFramesLeft;
extern short g_GameResult;

void RecordingScenesReset();
