// A scripted player for whole runs of the real program: a list of steps
// (click this, walk there, turn so, use the weapon until ...), each run once
// per idle turn of the game's own message loop. A step looks at the game's
// state, says which keys and buttons it wants down and where the cursor
// goes, and tells when it is done; the pilot turns that into input events
// through the layer's test controls.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <d3dx9.h>

struct ENEMY_DATA;

struct PilotStep {
    std::string name;
    int budget;                // idle turns it may take before the run fails
    std::function<bool()> run;  // one turn of the step; true when done
};
using PilotScript = std::vector<PilotStep>;

// The step taking each turn, and how the run went.
struct PilotReport {
    bool finished = false;  // every step done
    std::string failure;    // the step that ran out of turns, and why
    int turns = 0;
    std::vector<std::pair<std::string, int>> stepTurns;  // turns each finished step took
};

// The parts one after the other.
PilotScript Join(std::initializer_list<PilotScript> parts);

// Installs the script as the idle hook; WinMain is run by the caller. After
// the last step the pilot gives no more input; a run that fails closes the
// window so WinMain ends. Fixed clock: each turn advances it by 16 ms.
void PilotStart(const PilotScript& script, int turnLimit);
const PilotReport& PilotResult();

// ---- what a step may do within its turn ----
void PilotWant(int vk);                   // held down this turn (pressed if it was not)
void PilotCursor(float x, float y);       // cursor on a point of the virtual 640 x 480 screen
void PilotLook(float yaw, float pitch);   // turn the view towards these angles (degrees)
void PilotSay(const std::string& note);   // a line for the log of the run
int PilotStepTurn();                      // turns the current step has had, from 0

// ---- step makers ----
PilotStep WaitUntil(const std::string& name, int budget, std::function<bool()> until);
// Clicks on the point (asked anew each turn) until the condition holds: press
// in one turn, release in the next.
PilotStep ClickUntil(const std::string& name, int budget, std::function<void(float*, float*)> where,
                     std::function<bool()> until);
PilotStep ClickAt(const std::string& name, int budget, float x, float y, std::function<bool()> until);
// Keeps the key of the key-table slot down for one turn.
PilotStep PressSlot(const std::string& name, int slot);
// Walks to (x, z) on the stage, turning towards it on the way; done there,
// or as soon as the condition (if any) holds.
PilotStep WalkTo(const std::string& name, int budget, float x, float z, float tolerance = 3,
                 std::function<bool()> until = nullptr);
// The same to a point (x, y, z), following the route while it names points.
PilotStep WalkVia(const std::string& name, int budget, D3DXVECTOR3 to, std::function<bool(const D3DXVECTOR3&,
                  const D3DXVECTOR3&, float*, float*)> via, float tolerance = 3);
PilotStep TurnTo(const std::string& name, float yaw, float pitch);
// Looks at the point (asked anew each turn) and presses the slot's key now
// and then until the condition holds.
PilotStep PressAt(const std::string& name, int budget, int slot, std::function<D3DXVECTOR3()> point,
                  std::function<bool()> until);
// Hunts the active vermin with the stick until the condition holds: the
// nearest within the stick's height first. `among` picks the ones to hunt
// (all when empty); `via` may name a point to walk to first on the way from
// the player to the prey (false: straight on).
using PilotRoute = std::function<bool(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float* x, float* z)>;
PilotStep HuntUntil(const std::string& name, int budget, std::function<bool()> until,
                    std::function<bool(const ENEMY_DATA&)> among = nullptr, PilotRoute via = nullptr);

// ---- the title's menus ----
bool InTitleMenuState(short state);  // the title on this menu page, no fade
// Waits for the title without a fade (after the splash or a game), then
// clicks its logo and prompt away: on the main menu. The budgets are those
// of the wait and of the prompt's click.
PilotScript ToTitleMenu(int waitBudget, int promptBudget);
// Clicks title item i where it stands each turn (a tab hanging above the
// screen's top edge by its visible lower part) until the condition holds.
PilotStep ClickTitleItem(const std::string& name, int budget, int item, std::function<bool()> until);
// From the main menu: the missions item, the stage's tab, start, each with
// this budget; start is done once `started` holds (by default, once the
// fade-out has begun).
PilotScript MissionStartSteps(int stage, int budget, std::function<bool()> started = nullptr);
