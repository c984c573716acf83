/*
 * Drives a game run from inside the game's own idle loop: the hook that PilotStart installs runs
 * once per turn, moves the test clock on by 16, and calls the current step of a script until it
 * reports done, runs past its budget, or the whole run passes the turn limit. Steps never press
 * anything themselves; during a turn they only ask for keys and a cursor point through PilotWant,
 * PilotLook and PilotCursor, and the hook then presses or releases keys by the difference from
 * what was held the turn before. The step builders below wrap closures that read the game's
 * globals to decide both what to ask for and when they are done.
 */
#include "pilot.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

#include "app.h"
#include "enemy.h"
#include "game.h"
#include "keybind.h"
#include "player.h"
#include "savedata.h"
#include "scene.h"
#include "title.h"
#include "win32_testing.h"

namespace {

// Run state shared by the hook and every step. g_stepTurn counts the turns spent in the current
// step and goes back to 0 when the step finishes.
PilotScript g_script;
size_t g_stepIndex = 0;
int g_stepTurn = 0;
int g_turnLimit = 0;
PilotReport g_report;
// g_held is what was down after the last turn; g_wanted is cleared at the start of each turn and
// filled by the steps.
std::set<int> g_held, g_wanted;
bool g_cursorWanted = false;
int g_cursorX = 0, g_cursorY = 0;

// Degrees per radian; game angles are kept in degrees.
const float kDeg = 57.29578f;

// Brings an angle into -180..180 by whole turns, e.g. 350 gives -10, so differences of yaw take
// the short way round.
float Wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// Only the first failure is kept, so the report names the cause rather than what followed from it;
// the location is cut to fit the 160-byte buffer.
void Fail(const std::string& why) {
    if (!g_report.failure.empty()) return;
    char where[160];
    std::snprintf(where, sizeof where, " (player at %.1f %.1f %.1f, yaw %.1f, life %.0f; game state %d, %d vermin)",
                  g_Player.position.x, g_Player.position.y, g_Player.position.z, g_Player.yaw, g_Player.life,
                  g_GameState, g_EnemyAlive);
    g_report.failure = why + where;
    std::fprintf(stderr, "pilot: FAIL at turn %d: %s\n", g_report.turns, g_report.failure.c_str());
    // Every slot that is not free is listed, dying ones included.
    for (int i = 0; i < ENEMY_MAX; ++i) {
        const ENEMY_DATA& e = g_Enemy[i];
        if (e.state != ENEMY_STATE_FREE)
            std::fprintf(stderr, "pilot:   slot %d: state %d kind %d at %.1f %.1f %.1f, timer %.0f, hit points %.0f\n", i,
                         e.state, e.kind, e.position.x, e.position.y, e.position.z, e.timer, e.hitPoints);
    }
}

void Hook(int) {
    Win32TestAdvanceClock(16);
    ++g_report.turns;
    g_wanted.clear();
    g_cursorWanted = false;
    if (!g_report.failure.empty()) {
        // Out of the run: close the window now and then until WinMain ends.
        if (g_report.turns % 30 == 0) Win32TestCloseWindow();
    } else if (g_report.turns > g_turnLimit) {
        // Once a failure is set, no further step runs, and the limit check comes before the step
        // so an over-long run stops at once.
        Fail("the run took more than " + std::to_string(g_turnLimit) + " turns");
    } else if (g_stepIndex < g_script.size()) {
        const PilotStep& step = g_script[g_stepIndex];
        // run is called before the count is raised, so a step sees PilotStepTurn() == 0 on its
        // first call; several builders reset their state on that.
        const bool done = step.run();
        ++g_stepTurn;
        if (done) {
            g_report.stepTurns.push_back({step.name, g_stepTurn});
            std::fprintf(stderr, "pilot: %-28s done in %5d turns (turn %d)\n", step.name.c_str(), g_stepTurn,
                         g_report.turns);
            ++g_stepIndex;
            g_stepTurn = 0;
            // finished turns true only when the last step completes.
            g_report.finished = g_stepIndex == g_script.size();
        } else if (g_stepTurn > step.budget) {
            Fail(step.name + ": not done within " + std::to_string(step.budget) + " turns");
        }
    }
    // The cursor first, so that a button pressed in this turn is pressed there.
    if (g_cursorWanted) Win32TestCursorTo(g_cursorX, g_cursorY);
    // Releases go first, then presses; a key wanted on consecutive turns stays down with no new
    // press.
    for (int vk : g_held)
        if (!g_wanted.count(vk)) Win32TestKey(vk, false);
    for (int vk : g_wanted)
        if (!g_held.count(vk)) Win32TestKey(vk, true);
    g_held = g_wanted;
}

// The table entry is read as unsigned so codes above 127 stay positive; PilotWant drops anything 0
// or below.
int Slot(int slot) { return (unsigned char)g_KeyTable[slot]; }

// The point that aiming in PressAt and HuntUntil is measured from: position raised by eyeHeight
// less 2.
D3DXVECTOR3 Eye() { return g_Player.position + D3DXVECTOR3(0, g_Player.eyeHeight - 2, 0); }

// Turns towards (x, z) and walks there while facing it; sidesteps when stuck.
struct Walker {
    // Progress counts only when the distance drops more than 1 below the best so far; after 40
    // turns without it, the walker steps right for 25 turns and jumps once, on the fifth of them.
    float bestDistance = 1e9f;
    int sinceProgress = 0;
    int sidestep = 0;
    void Reset() { *this = Walker(); }
    // True when within `stop` of the point.
    bool Toward(float x, float z, float stop, float pitch, bool mayWalk = true) {
        const float dx = x - g_Player.position.x, dz = z - g_Player.position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < stop) return true;
        // Yaw 0 faces +z and 90 faces +x, e.g. dx 10, dz 0 gives 90.
        const float yaw = std::atan2(dx, dz) * kDeg;
        PilotLook(yaw, pitch);
        if (!mayWalk) return false;
        if (d < bestDistance - 1) {
            bestDistance = d;
            sinceProgress = 0;
        } else if (++sinceProgress > 40) {
            sinceProgress = 0;
            bestDistance = d;
            sidestep = 25;
        }
        if (sidestep > 0) {
            --sidestep;
            PilotWant(Slot(KEY_MOVE_RIGHT));
            if (sidestep == 20) PilotWant(Slot(KEY_JUMP));
        }
        // Forward is held only within 35 degrees of the heading, so a large turn happens mostly in
        // place.
        if (std::fabs(Wrap180(yaw - g_Player.yaw)) < 35) PilotWant(Slot(KEY_MOVE_FORWARD));
        return false;
    }
};

bool Active(const ENEMY_DATA& e) { return e.state != ENEMY_STATE_FREE && e.state != ENEMY_STATE_DIE; }

// The centre lies half the scaled height along the body's own up axis, so for a body turned onto a
// wall or ceiling the offset points sideways or down; rotation is stored in degrees.
D3DXVECTOR3 EnemyCentre(const ENEMY_DATA& e) {
    D3DXMATRIX r;
    D3DXMatrixRotationYawPitchRoll(&r, e.rotation.y / kDeg, e.rotation.x / kDeg, e.rotation.z / kDeg);
    D3DXVECTOR3 up(0, e.extent.y * e.scale / 2, 0), off;
    D3DXVec3TransformCoord(&off, &up, &r);
    return e.position + off;
}

}  // namespace

// Clears every piece of run state from any earlier run before hooking the idle loop.
void PilotStart(const PilotScript& script, int turnLimit) {
    g_script = script;
    g_stepIndex = 0;
    g_stepTurn = 0;
    g_turnLimit = turnLimit;
    g_report = PilotReport();
    g_held.clear();
    g_wanted.clear();
    Win32TestSetIdleHook(Hook);
}

const PilotReport& PilotResult() { return g_report; }

void PilotWant(int vk) {
    if (vk > 0) g_wanted.insert(vk);
}

void PilotCursor(float x, float y) {
    g_cursorWanted = true;
    // Script points are on a 640 by 480 screen scaled to the window and offset by its frame, e.g.
    // width 1280 puts x 320 at 640 pixels past the frame.
    g_cursorX = g_Window.x + WINDOW_FRAME_X + (int)std::lround(x * g_Window.width / 640.0f);
    g_cursorY = g_Window.y + WINDOW_FRAME_Y + (int)std::lround(y * g_Window.height / 480.0f);
}

void PilotLook(float yaw, float pitch) {
    // The game turns by the cursor's offset from the window centre over the
    // sensitivity, and puts the cursor back there.
    const float sensitivity = g_Option.sensitivity > 0 ? g_Option.sensitivity : 10;
    float dyaw = Wrap180(yaw - g_Player.yaw), dpitch = pitch - g_Player.pitch;
    // Each turn moves at most 20 degrees each way, e.g. at sensitivity 10 a 90-degree turn takes
    // at least five turns of 200 pixels.
    dyaw = std::fmax(-20.0f, std::fmin(20.0f, dyaw));
    dpitch = std::fmax(-20.0f, std::fmin(20.0f, dpitch));
    g_cursorWanted = true;
    g_cursorX = g_Window.x + g_Window.width / 2 + (int)std::lround(dyaw * sensitivity);
    g_cursorY = g_Window.y + g_Window.height / 2 + (int)std::lround(dpitch * sensitivity);
}

void PilotSay(const std::string& note) { std::fprintf(stderr, "pilot: turn %d: %s\n", g_report.turns, note.c_str()); }

int PilotStepTurn() { return g_stepTurn; }

// Steps run in the order given, part after part.
PilotScript Join(std::initializer_list<PilotScript> parts) {
    PilotScript all;
    for (const PilotScript& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

PilotStep WaitUntil(const std::string& name, int budget, std::function<bool()> until) {
    return {name, budget, until};
}

PilotStep ClickUntil(const std::string& name, int budget, std::function<void(float*, float*)> where,
                     std::function<bool()> until) {
    return {name, budget, [where, until] {
                // until is tested first, so a click whose effect has appeared is not repeated.
                if (until()) return true;
                float x = 320, y = 240;
                where(&x, &y);
                PilotCursor(x, y);
                // Two turns over the point first, so the hover is seen, then press and release.
                if (PilotStepTurn() % 4 == 2) PilotWant(VK_LBUTTON);
                return false;
            }};
}

PilotStep ClickAt(const std::string& name, int budget, float x, float y, std::function<bool()> until) {
    return ClickUntil(name, budget, [x, y](float* px, float* py) { *px = x, *py = y; }, until);
}

PilotStep PressSlot(const std::string& name, int slot) {
    // Wants the key on the first turn and reports done on the second, whose empty want list
    // releases it.
    return {name, 4, [slot] {
                if (PilotStepTurn() == 0) {
                    PilotWant(Slot(slot));
                    return false;
                }
                return true;
            }};
}

PilotStep WalkTo(const std::string& name, int budget, float x, float z, float tolerance,
                 std::function<bool()> until) {
    // Held by a shared pointer so the step, which is copied around, keeps one walker across turns.
    auto walker = std::make_shared<Walker>();
    return {name, budget, [walker, x, z, tolerance, until] {
                if (PilotStepTurn() == 0) walker->Reset();
                // until is optional here and checked for being empty.
                if (until && until()) return true;
                return walker->Toward(x, z, tolerance, 0);
            }};
}

PilotStep WalkVia(const std::string& name, int budget, D3DXVECTOR3 to, std::function<bool(const D3DXVECTOR3&,
                  const D3DXVECTOR3&, float*, float*)> via, float tolerance) {
    auto walker = std::make_shared<Walker>();
    return {name, budget, [walker, to, via, tolerance] {
                if (PilotStepTurn() == 0) walker->Reset();
                float x = 0, z = 0;
                // While via returns true it gives a waypoint, walked to with stop 0 so it never
                // ends the step; only reaching to within tolerance does.
                if (via(g_Player.position, to, &x, &z)) {
                    walker->Toward(x, z, 0, 0);
                    return false;
                }
                return walker->Toward(to.x, to.z, tolerance, 0);
            }};
}

PilotStep TurnTo(const std::string& name, float yaw, float pitch) {
    // A fixed budget of 120 turns to come within half a degree on both angles.
    return {name, 120, [yaw, pitch] {
                if (std::fabs(Wrap180(yaw - g_Player.yaw)) < 0.5f && std::fabs(pitch - g_Player.pitch) < 0.5f)
                    return true;
                PilotLook(yaw, pitch);
                return false;
            }};
}

PilotStep PressAt(const std::string& name, int budget, int slot, std::function<D3DXVECTOR3()> point,
                  std::function<bool()> until) {
    return {name, budget, [slot, point, until] {
                if (until()) return true;
                const D3DXVECTOR3 t = point(), eye = Eye();
                const float dx = t.x - eye.x, dz = t.z - eye.z;
                const float d = std::sqrt(dx * dx + dz * dz);
                // Pitch is positive when the point is below the eye.
                const float yaw = std::atan2(dx, dz) * kDeg, pitch = std::atan2(eye.y - t.y, d) * kDeg;
                PilotLook(yaw, pitch);
                const bool onIt = std::fabs(Wrap180(yaw - g_Player.yaw)) < 1 && std::fabs(pitch - g_Player.pitch) < 1;
                // The key is pressed only when within 1 degree on both angles, and at most every
                // fourth turn.
                if (onIt && PilotStepTurn() % 4 == 0) PilotWant(Slot(slot));
                return false;
            }};
}

PilotStep HuntUntil(const std::string& name, int budget, std::function<bool()> until,
                    std::function<bool(const ENEMY_DATA&)> among, PilotRoute via) {
    struct Hunt {
        Walker walker;
        int target = -1;
    };
    auto hunt = std::make_shared<Hunt>();
    return {name, budget, [hunt, until, among, via] {
                // The hunt, both walker and target, starts fresh on the step's first turn.
                if (PilotStepTurn() == 0) *hunt = Hunt();
                if (until()) return true;
                if (g_GameState != GAME_STATE_PLAY) return false;
                const D3DXVECTOR3 p = g_Player.position;
                // The nearest vermin within the stick's height, else the nearest of all.
                auto score = [&](int i) {
                    const D3DXVECTOR3 c = EnemyCentre(g_Enemy[i]);
                    const float dx = c.x - p.x, dz = c.z - p.z, dy = c.y - p.y;
                    const bool reachable = dy > -10 && dy < 13;
                    // Bodies more than 10 below or 13 above the feet get 1000 added, so one is
                    // picked only when no body in height range exists.
                    return std::sqrt(dx * dx + dz * dz) + (reachable ? 0 : 1000);
                };
                int best = -1;
                auto hunted = [&](int i) { return Active(g_Enemy[i]) && (!among || among(g_Enemy[i])); };
                for (int i = 0; i < ENEMY_MAX; ++i)
                    if (hunted(i) && (best < 0 || score(i) < score(best))) best = i;
                if (best < 0) {
                    hunt->target = -1;
                    return false;  // only dying ones: wait for them to go
                }
                // The target changes only when lost or when another scores 30 less, so near ties
                // do not swap it every turn.
                if (hunt->target < 0 || !hunted(hunt->target) ||
                    score(best) + 30 < score(hunt->target)) {
                    if (hunt->target != best) {
                        char note[128];
                        std::snprintf(note, sizeof note, "hunting slot %d (state %d, kind %d) at %.0f %.0f %.0f", best,
                                      g_Enemy[best].state, g_Enemy[best].kind, g_Enemy[best].position.x,
                                      g_Enemy[best].position.y, g_Enemy[best].position.z);
                        PilotSay(note);
                    }
                    hunt->target = best;
                    hunt->walker.Reset();
                }
                const ENEMY_DATA& e = g_Enemy[hunt->target];
                const D3DXVECTOR3 c = EnemyCentre(e), eye = Eye();
                const float dx = c.x - p.x, dz = c.z - p.z;
                const float d = std::sqrt(dx * dx + dz * dz);
                const bool reachable = score(hunt->target) < 1000;
                // The horizontal distance is floored at 0.1 and pitch capped at 80, keeping the
                // look finite when standing right under a body.
                const float pitch = std::fmin(80.0f, std::atan2(eye.y - c.y, std::fmax(d, 0.1f)) * kDeg);
                const float yaw = std::atan2(dx, dz) * kDeg;
                float wx = 0, wz = 0;
                if (via && via(p, c, &wx, &wz)) {
                    hunt->walker.Toward(wx, wz, 0, 0);
                    return false;
                }
                if (d < 40) PilotWant(Slot(KEY_CROUCH));
                if (!reachable) {
                    // Up a wall or on a box: wait near it, looking at it.
                    hunt->walker.Toward(c.x, c.z, 25, 0);
                    return false;
                }
                // Close enough that the stick's reach meets the body from
                // outside it: a big body is struck from further off.
                const float length = e.extent.z * e.scale, near = std::fmax(9.0f, length / 2 - 3);
                if (d > near) {
                    hunt->walker.Toward(c.x, c.z, 0, pitch);
                } else {
                    PilotLook(yaw, pitch);
                    // Backs off when more than 5 inside the striking distance, and swings within 9
                    // beyond it while facing to 20 degrees.
                    if (d < near - 5) PilotWant(Slot(KEY_MOVE_BACK));
                }
                if (d < near + 9 && std::fabs(Wrap180(yaw - g_Player.yaw)) < 20) PilotWant(Slot(KEY_USE_RIGHT));
                return false;
            }};
}

// True only on the title scene with no fade running and the title in the given state.
bool InTitleMenuState(short state) { return g_Scene == SCENE_TITLE && !g_FadeFlg && g_TitleState == state; }

// Waits for the title, then clicks the centre until the prompt and then the menu appear.
PilotScript ToTitleMenu(int waitBudget, int promptBudget) {
    return {
        WaitUntil("title", waitBudget, [] { return g_Scene == SCENE_TITLE && !g_FadeFlg; }),
        ClickAt("logo", 400, 320, 240, [] { return InTitleMenuState(TITLE_STATE_PROMPT); }),
        ClickAt("prompt", promptBudget, 320, 240, [] { return InTitleMenuState(TITLE_STATE_MENU); }),
    };
}

PilotStep ClickTitleItem(const std::string& name, int budget, int item, std::function<bool()> until) {
    return ClickUntil(name, budget,
                      [item](float* x, float* y) {
                          *x = g_TitleItem[item].pos.x;
                          *y = g_TitleItem[item].pos.y;
                          // Items from TITLE_ITEM_TAB_RECORD up to, not including,
                          // TITLE_ITEM_START are clicked 30 lower, never above 4.
                          if (item >= TITLE_ITEM_TAB_RECORD && item < TITLE_ITEM_START) *y = std::fmax(4.0f, *y + 30);
                      },
                      until);
}

PilotScript MissionStartSteps(int stage, int budget, std::function<bool()> started) {
    // Stages count from 1, so stage 1 maps to TITLE_CHOICE_MISSION1 and to the tab one past
    // TITLE_ITEM_TAB_RECORD.
    const short choice = (short)(TITLE_CHOICE_MISSION1 + stage - 1);
    // Without a test given, the start counts as done once a fade begins.
    if (!started) started = [] { return g_FadeFlg; };
    return {
        ClickTitleItem("menu: missions", budget, TITLE_ITEM_MENU_MISSION,
                       [] { return InTitleMenuState(TITLE_STATE_MISSION); }),
        ClickTitleItem("mission tab", budget, TITLE_ITEM_TAB_RECORD + stage, [choice] { return g_TitleChoice == choice; }),
        ClickTitleItem("start", budget, TITLE_ITEM_START, started),
    };
}
