/*
 * Builds the pilot steps that drive whole sessions of the program, each a name, a turn budget and
 * a callback that returns true once its condition holds. StageSteps and TitleMenuSteps join shared
 * navigation steps with a one-shot callback at their end. The pause, options, game-over and clear
 * helpers click menu sprites until the game state or option value changes. SessionFolders prepares
 * the working directory before the program runs.
 */
#include "session_steps.h"

#include <windows.h>

#include <cmath>
#include <filesystem>

#include "app.h"
#include "game.h"
#include "keybind.h"
#include "overlays.h"
#include "player.h"
#include "savedata.h"
#include "scene.h"
#include "stage.h"
#include "title.h"

namespace {

namespace fs = std::filesystem;

// The entry is read through unsigned char so that key codes above 127 stay positive where char is
// signed.
int SlotKey(int slot) { return (unsigned char)g_KeyTable[slot]; }

// The lambda captures the array and the index, not a position, so each request reads the sprite
// where it is now.
PilotStep ClickItem(const std::string& name, const SPRITE_DATA* items, int i, std::function<bool()> until) {
    return ClickUntil(name, 200, [items, i](float* x, float* y) { *x = items[i].pos.x, *y = items[i].pos.y; },
                      until);
}

// A one-turn step that finishes at once; an empty `work`, the header's default, makes it a plain
// pass.
PilotStep Once(const std::string& name, std::function<void()> work) {
    return WaitUntil(name, 1, [work] {
        if (work) work();
        return true;
    });
}

}  // namespace

// Fades are excluded so that steps waiting on play do not press keys while a veil is still moving.
bool Playing() { return g_Scene == SCENE_GAME && g_GameState == GAME_STATE_PLAY && !g_FadeFlg; }

PilotSteps StageSteps(int stage, std::function<void()> started) {
    return Join({
        MissionStartSteps(stage, 200),
        {
            WaitUntil("loading", 1200, [stage] { return g_Scene == SCENE_GAME && g_Stage == stage; }),
            WaitUntil("fade-in", 300, [] { return Playing(); }),
            Once("play starts", started),
        },
    });
}

PilotSteps TitleMenuSteps(std::function<void()> reached) {
    return Join({ToTitleMenu(2000, 200), {Once("title menu", reached)}});
}

PilotStep PlayFor(const std::string& name, int turns) {
    // The budget is turns + 10, leaving slack past the last counted turn.
    return {name, turns + 10, [turns] {
                const int t = PilotStepTurn();
                if (t >= turns) return true;
                // Turns spent out of play still count toward `turns`, but they send no input.
                if (!Playing()) return false;
                // The spray, the stick, a candle set down, a smoke bomb; the
                // lighter on and off; walking round in a slow circle.
                static const int kWeapons[] = {KEY_SPRAY, KEY_NEWSPAPER, KEY_CANDLE, KEY_GAS};
                // A 240-turn cycle split into four 60-turn slots, one weapon each; at t = 130,
                // phase 130 is in slot 2 (the candle), chosen at phase 120, and the right use is
                // held from phase 141 to 164.
                const int phase = t % 240;
                if (phase % 60 == 0) PilotWant(SlotKey(kWeapons[phase / 60]));
                if (phase % 60 > 20 && phase % 60 < 45) PilotWant(SlotKey(KEY_USE_RIGHT));
                if (t % 100 == 50) PilotWant(SlotKey(KEY_USE_LEFT));
                PilotWant(SlotKey(KEY_MOVE_FORWARD));
                // A yaw three higher each turn while moving forward traces the slow circle.
                PilotLook(g_Player.yaw + 3, 10);
                return false;
            }};
}

PilotSteps PauseSteps() {
    return {
        PressSlot("pause key", KEY_PAUSE),
        WaitUntil("pause veil", 200, [] { return g_GameState == GAME_STATE_PAUSE; }),
    };
}

PilotSteps PauseOptionsAndResume() {
    return {
        ClickItem("pause: options", g_PauseItem, 1, [] { return g_GameState == GAME_STATE_PAUSE_OPTION; }),
        ClickItem("options: minus", g_PauseItem, 8, [] { return g_Option.bgmVolume <= -1050; }),
        ClickItem("options: plus", g_PauseItem, 11, [] { return g_Option.bgmVolume >= -1000; }),
        ClickItem("options: back", g_PauseItem, 15, [] { return g_GameState == GAME_STATE_PAUSE; }),
        ClickItem("pause: resume", g_PauseItem, 0, [] { return g_GameState != GAME_STATE_PAUSE; }),
        WaitUntil("veil falls", 200, [] { return Playing(); }),
    };
}

PilotSteps PauseQuitSteps() {
    return {
        ClickItem("pause: quit", g_PauseItem, 2, [] { return g_GameState == GAME_STATE_PAUSE_QUIT; }),
        ClickItem("quit: yes", g_PauseItem, 3, [] { return g_GameState == GAME_STATE_TO_TITLE; }),
    };
}

PilotSteps GameOverSteps() {
    return {
        Once("the last bite", [] { g_Player.life = 0; }),
        WaitUntil("red veil", 400, [] { return g_GameState == GAME_STATE_GAMEOVER; }),
    };
}

PilotStep GameOverChoose(const std::string& name, int item, short until) {
    // The menu decides by the level of the right-hand key with the cursor on an item.
    return {name, 300, [item, until] {
                if (g_GameState == until) return true;
                PilotCursor(g_GameOverItem[item].pos.x, g_GameOverItem[item].pos.y);
                // Two turns with the cursor on the item pass before the key is pressed.
                if (PilotStepTurn() > 2) PilotWant(SlotKey(KEY_USE_RIGHT));
                return false;
            }};
}

PilotSteps StageTwoClearSteps() {
    return {
        Once("the book in hand", [] { g_Target.state = TARGET_CARRIED; }),
        WalkTo("into the start corner", 600, -243, -393, 0, [] { return !Playing(); }),
        WaitUntil("white veil", 300, [] { return g_GameState == GAME_STATE_RESULT; }),
        ClickAt("result", 1200, 320, 240, [] { return g_GameState == GAME_STATE_TO_TITLE; }),
    };
}

void SessionFolders(const std::string& runDir, bool content, bool stageFiles) {
    const fs::path run = runDir;
    // Missing folders are skipped; create_directory_symlink throws if the link already exists.
    if (content)
        for (const char* folder : {"Model", "Tex", "Se", "Bgm", "Icon"})
            if (fs::exists(run / folder)) fs::create_directory_symlink(run / folder, folder);
    fs::create_directories("Data");
    // overwrite_existing replaces earlier copies, but copy_file still throws when a source file is
    // missing.
    if (stageFiles)
        for (const char* file :
             {"Stage01.dat", "Stage02.dat", "Stage03.dat", "Enemy01.dat", "Enemy02.dat", "Enemy03.dat"})
            fs::copy_file(run / "Data" / file, fs::path("Data") / file, fs::copy_options::overwrite_existing);
}
