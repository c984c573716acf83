// Steps of whole sessions of the real program shared by the soak and the
// robustness runs: the title's menus into a stage, play with every weapon,
// the pause, the game-over menu, a stage-2 clear, back to the title. They
// build on the play-throughs' pilot.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pilot.h"

using PilotSteps = std::vector<PilotStep>;

bool Playing();  // the game scene in play, no fade

// From the title's menu into play in the stage; `started` runs in the first
// turn of play.
PilotSteps StageSteps(int stage, std::function<void()> started = nullptr);
// The title shown (after the splash or a game) to its menu; `reached` runs
// in the first turn there.
PilotSteps TitleMenuSteps(std::function<void()> reached = nullptr);
// Walks round with the weapons in turn for so many turns of play.
PilotStep PlayFor(const std::string& name, int turns);
PilotSteps PauseSteps();             // the pause key, until the pause menu
PilotSteps PauseOptionsAndResume();  // the options page, a volume changed and back, resume
PilotSteps PauseQuitSteps();         // quit, yes: the fade-out to the title
PilotSteps GameOverSteps();          // the player's life set to 0, until the game-over menu
PilotStep GameOverChoose(const std::string& name, int item, short until);  // 0 retry, 1 title
// The book put in hand, the walk into the start corner, the result clicked away.
PilotSteps StageTwoClearSteps();

// A working directory for the program: the content of `runDir` linked in
// (each of Model, Tex, Se, Bgm, Icon that `content` lets through), and its
// stage and enemy files copied into Data/ when `stageFiles`.
void SessionFolders(const std::string& runDir, bool content, bool stageFiles);
