// Reads the running game's state from outside and steers it with real X
// input (XTest), so the black-box runs work by feedback instead of timing:
// the globals a player sees the effect of (where he stands and looks, the
// scene, the game state, the book) come straight from the process's memory.
//
//   pf_steer peek PID
//       one line: scene fade titleState gameState x y z yaw pitch eyeHeight
//       fallSpeed bookState bookX bookY bookZ sensitivity centreX centreY
//       titleChoice
//   pf_steer walk PID NAME SECONDS X Z TOLERANCE [leave|climb]
//       walks to (X, Z), within TOLERANCE; with "leave", done as soon as
//       play ends (the stage cleared) instead
//       (a walk is done once the player stands there; with "climb", one that
//       a vermin's blow knocks off the way ends with 3)
//   pf_steer look PID SECONDS X Y Z KEY
//       looks at the point and taps KEY now and then until the book moves;
//       a vermin within the stick's reach is swatted first, and a blow that
//       knocks the player away ends it with 3
//
// PF_STEER_SYMBOLS holds "name=hexoffset ..." as `nm` gives them for g_Scene
// g_FadeFlg g_TitleState g_GameState g_Player g_Target g_Option g_Window
// g_PlayTime g_TitleChoice g_Enemy in the program file; the program is position
// independent, so they count from where its file is mapped.
//
// The view turns by the pointer's offset from the window centre over the
// sensitivity, and the game puts the pointer back each frame. A turn is sent
// only once the game has taken the last one (the pointer is back), so none
// is taken twice however the game and this tool are scheduled.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app.h"
#include "enemy.h"
#include "player.h"
#include "savedata.h"
#include "stage.h"

namespace {

constexpr float kDeg = 57.2957795f;

struct State {
    short scene = 0, titleState = 0, gameState = 0, titleChoice = 0;
    bool fade = false;
    unsigned int playTime = 0;
    PLAYER_DATA player{};
    TARGET_DATA target{};
    OPTION_DATA option{};
    WINDOW_DATA window{};
    ENEMY_DATA enemy[ENEMY_MAX]{};
    int CentreX() const { return window.x + window.width / 2; }
    int CentreY() const { return window.y + window.height / 2; }
    float Sensitivity() const { return option.sensitivity > 0 ? option.sensitivity : 10; }
};

const char* kNames[] = {"g_Scene", "g_FadeFlg", "g_TitleState", "g_GameState", "g_Player",
                        "g_Target", "g_Option", "g_Window", "g_PlayTime", "g_TitleChoice", "g_Enemy"};
constexpr int kCount = sizeof kNames / sizeof kNames[0];

volatile sig_atomic_t g_stop = 0;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "pf_steer: %s\n", what.c_str());
    std::exit(1);
}

class Game {
public:
    explicit Game(const std::string& pid) : pid_(pid) {
        const char* symbols = std::getenv("PF_STEER_SYMBOLS");
        if (!symbols) Fail("PF_STEER_SYMBOLS is not set");
        std::istringstream in(symbols);
        std::string word;
        while (in >> word)
            for (int i = 0; i < kCount; ++i) {
                const size_t n = std::strlen(kNames[i]);
                if (word.compare(0, n, kNames[i]) == 0 && word.size() > n && word[n] == '=')
                    at_[i] = std::strtoul(word.c_str() + n + 1, nullptr, 16);
            }
        for (int i = 0; i < kCount; ++i)
            if (!at_[i]) Fail(std::string("no offset for ") + kNames[i]);
        base_ = LoadBase();
        if (!base_) Fail("process " + pid + " not found");
        mem_ = open(("/proc/" + pid + "/mem").c_str(), O_RDONLY);
        if (mem_ < 0) Fail("cannot open the memory of process " + pid);
    }
    ~Game() {
        if (mem_ >= 0) close(mem_);
    }
    // False once the process is gone.
    bool Read(State* s) const {
        return Get(0, &s->scene, sizeof s->scene) && Get(1, &s->fade, sizeof s->fade) &&
               Get(2, &s->titleState, sizeof s->titleState) && Get(3, &s->gameState, sizeof s->gameState) &&
               Get(4, &s->player, sizeof s->player) && Get(5, &s->target, sizeof s->target) &&
               Get(6, &s->option, sizeof s->option) && Get(7, &s->window, sizeof s->window) &&
               Get(8, &s->playTime, sizeof s->playTime) && Get(9, &s->titleChoice, sizeof s->titleChoice) &&
               Get(10, s->enemy, sizeof s->enemy);
    }

private:
    // The lowest address the program file itself is mapped at.
    unsigned long LoadBase() const {
        char exe[4096] = {};
        const std::string proc = "/proc/" + pid_;
        if (readlink((proc + "/exe").c_str(), exe, sizeof exe - 1) <= 0) return 0;
        FILE* maps = std::fopen((proc + "/maps").c_str(), "r");
        if (!maps) return 0;
        char line[8192];
        unsigned long base = 0;
        while (std::fgets(line, sizeof line, maps)) {
            unsigned long start = 0, offset = 0;
            char path[4096] = {};
            if (std::sscanf(line, "%lx-%*x %*s %lx %*s %*s %4095s", &start, &offset, path) == 3 &&
                std::strcmp(path, exe) == 0 && offset == 0) {
                base = start;
                break;
            }
        }
        std::fclose(maps);
        return base;
    }
    bool Get(int i, void* to, size_t size) const {
        return pread(mem_, to, size, (off_t)(base_ + at_[i])) == (ssize_t)size;
    }

    std::string pid_;
    unsigned long at_[kCount] = {};
    unsigned long base_ = 0;
    int mem_ = -1;
};

// Keys held and the pointer, through XTest on the display of $DISPLAY.
class Input {
public:
    Input() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) Fail("no X display");
        int a, b, c, d;
        if (!XTestQueryExtension(display_, &a, &b, &c, &d)) Fail("the X server has no XTest");
    }
    ~Input() {
        Hold({});
        XCloseDisplay(display_);
    }
    // Exactly these keys down from now on (X keysym names).
    void Hold(const std::set<std::string>& keys) {
        for (const std::string& k : held_)
            if (!keys.count(k)) Key(k, false);
        for (const std::string& k : keys)
            if (!held_.count(k)) Key(k, true);
        held_ = keys;
        XFlush(display_);
    }
    void PointerTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XFlush(display_);
    }
    bool PointerAt(int x, int y) {
        Window root, child;
        int rx = 0, ry = 0, wx, wy;
        unsigned int mask;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return rx == x && ry == y;
    }

private:
    void Key(const std::string& name, bool down) {
        if (name.compare(0, 6, "button") == 0) {  // a mouse button: button1 .. button3
            XTestFakeButtonEvent(display_, (unsigned)std::atoi(name.c_str() + 6), down ? True : False, CurrentTime);
            return;
        }
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
        if (!code) Fail("no key " + name);
        XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    }

    Display* display_ = nullptr;
    std::set<std::string> held_;
};

float Wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

float Clamp(float v, float limit) { return std::fmax(-limit, std::fmin(limit, v)); }

std::string Where(const State& s) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "player at %.1f %.1f %.1f, yaw %.1f, pitch %.1f, speed %.2f, life %.0f, game state %d, book %d",
                  s.player.position.x, s.player.position.y, s.player.position.z, s.player.yaw, s.player.pitch,
                  s.player.moveVec.z, s.player.life, s.gameState, s.target.state);
    return line;
}

// A vermin's blow throws the player faster than any key moves him.
bool Knocked(const State& s) { return std::hypot(s.player.moveVec.x, s.player.moveVec.z) > 1.5f; }

// Says when the player is hurt, so a run that fails later tells why.
void NoteLife(const State& s, float* life) {
    if (*life >= 0 && s.player.life < *life)
        std::fprintf(stderr, "pf_steer: hurt, life %.0f -> %.0f (%s)\n", *life, s.player.life, Where(s).c_str());
    *life = s.player.life;
}

// Turns the view towards the angles, one turn per frame of the game.
class Look {
public:
    explicit Look(Input& input) : input_(input) {}
    // True when the view is within `within` degrees of the angles.
    bool Toward(const State& s, float yaw, float pitch, float within = 1) {
        const float e = Wrap180(yaw - s.player.yaw), f = pitch - s.player.pitch;
        const bool on = std::fabs(e) < within && std::fabs(f) < within;
        if (sent_ && input_.PointerAt(sentX_, sentY_)) return on;  // the last turn is not taken yet
        const float sens = s.Sensitivity();
        const float reachX = (s.window.width / 2 - 8) / sens, reachY = (s.window.height / 2 - 8) / sens;
        const int dx = (int)std::lround(Clamp(Clamp(e * 0.7f, 20), reachX) * sens);
        const int dy = (int)std::lround(Clamp(Clamp(f * 0.7f, 20), reachY) * sens);
        sent_ = dx != 0 || dy != 0;
        if (sent_) {
            sentX_ = s.CentreX() + dx, sentY_ = s.CentreY() + dy;
            input_.PointerTo(sentX_, sentY_);
        }
        return on;
    }

private:
    Input& input_;
    bool sent_ = false;
    int sentX_ = 0, sentY_ = 0;
};

void Nap() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// How far the player still slides on the ground once the key is let go: the
// speed falls by a tenth each frame.
float Slide(float v) {
    v = std::fabs(v);
    return v * v / 0.2f + v / 2;
}

int Walk(Game& game, Input& input, const std::string& name, double seconds, float x, float z, float tolerance,
         const std::string& mode) {
    const bool leave = mode == "leave", climb = mode == "climb";
    Look look(input);
    const auto start = Clock::now();
    State s;
    float best = 1e9f;
    int frames = 0, sinceProgress = 0, sidestep = 0, sidesteps = 0;
    unsigned int lastTime = 0;
    float life = -1;
    while (!g_stop) {
        if (!game.Read(&s)) Fail(name + ": the game ended");
        NoteLife(s, &life);
        if (leave && s.gameState != 1) break;
        if (s.scene != 7 || s.gameState != 1) Fail(name + ": the game left play (" + Where(s) + ")");
        const float dx = x - s.player.position.x, dz = z - s.player.position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // There means standing there, not passing over it in a jump or a fall.
        if (d < tolerance && s.player.fallSpeed == 0) break;
        if (climb && Knocked(s)) {
            input.Hold({});
            std::printf("%s: knocked off the way (%s)\n", name.c_str(), Where(s).c_str());
            return 3;
        }
        if (Seconds(start) > seconds) {
            char why[128];
            std::snprintf(why, sizeof why, ": not at %.1f %.1f in %.0f s, %.1f away, after %d sidesteps (", x, z,
                          seconds, d, sidesteps);
            Fail(name + why + Where(s) + ")");
        }
        const float yaw = std::atan2(dx, dz) * kDeg, e = Wrap180(yaw - s.player.yaw);
        look.Toward(s, yaw, 0);
        // A new frame: the play clock moved on.
        const bool frame = s.playTime != lastTime;
        lastTime = s.playTime;
        // Walk while facing the point, the closer the more squarely, and let
        // the key go when the slide alone will carry the player there.
        const bool facing = std::fabs(e) < std::fmin(35.0f, std::fmax(4.0f, d));
        const bool coast = d - Slide(s.player.moveVec.z) < tolerance / 2;
        std::set<std::string> keys;
        if (facing && !coast) keys.insert("w");
        if (frame) {
            ++frames;
            if (d < best - 1) {
                best = d;
                sinceProgress = 0;
            } else if (keys.count("w") && ++sinceProgress > 60) {
                // Held forward for a second of frames without getting closer:
                // step aside, right and left in turn, with a jump.
                sinceProgress = 0;
                best = d;
                sidestep = 25;
                ++sidesteps;
                std::fprintf(stderr, "%s: no headway, a sidestep to the %s (%s)\n", name.c_str(),
                             sidesteps % 2 ? "right" : "left", Where(s).c_str());
            }
            if (sidestep > 0) --sidestep;
        }
        if (sidestep > 0) {
            keys.insert(sidesteps % 2 ? "d" : "a");
            if (sidestep >= 19 && sidestep <= 20) keys.insert("space");
        }
        input.Hold(keys);
        Nap();
    }
    input.Hold({});
    std::printf("%s: at %.1f %.1f %.1f after %.0f s, %d frames\n", name.c_str(), s.player.position.x,
                s.player.position.y, s.player.position.z, Seconds(start), frames);
    return g_stop ? 1 : 0;
}

// The live vermin nearest the eye within the stick's reach of it, or -1.
int VerminInReach(const State& s, const D3DXVECTOR3& eye, D3DXVECTOR3* centre) {
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < ENEMY_MAX; ++i) {
        const ENEMY_DATA& e = s.enemy[i];
        if (e.state == ENEMY_STATE_FREE || e.state == ENEMY_STATE_DIE || !(e.hitPoints > 0)) continue;
        // The middle of the body, the belly's centre raised along the body's own up.
        D3DXMATRIX r;
        D3DXMatrixRotationYawPitchRoll(&r, e.rotation.y / kDeg, e.rotation.x / kDeg, e.rotation.z / kDeg);
        D3DXVECTOR3 up(0, e.extent.y * e.scale / 2, 0), c;
        D3DXVec3TransformCoord(&c, &up, &r);
        c += e.position;
        const D3DXVECTOR3 v = c - eye;
        const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (d > WEAPON_REACH + e.extent.z * e.scale / 2) continue;
        if (best < 0 || d < bestDistance) best = i, bestDistance = d, *centre = c;
    }
    return best;
}

int LookAndTap(Game& game, Input& input, double seconds, float x, float y, float z, const std::string& key) {
    Look look(input);
    const auto start = Clock::now();
    State s;
    int presses = 0, frames = 0, changeAt = 0, swats = 0, swatting = -1;
    std::string down;  // the key or button tapped now, if any
    float life = -1;
    unsigned int lastTime = 0;
    while (!g_stop) {
        if (!game.Read(&s)) Fail("the game ended");
        if (s.target.state != 0) break;
        if (s.scene != 7 || s.gameState != 1) Fail("the game left play (" + Where(s) + ")");
        if (Knocked(s)) {
            input.Hold({});
            std::printf("knocked away while taking the book (%s)\n", Where(s).c_str());
            return 3;
        }
        if (Seconds(start) > seconds) {
            char why[160];
            std::snprintf(why, sizeof why, "looking at %.1f %.1f %.1f: the book did not move after %d presses of %s (",
                          x, y, z, presses, key.c_str());
            Fail(why + Where(s) + ")");
        }
        if (s.playTime != lastTime) ++frames;
        lastTime = s.playTime;
        NoteLife(s, &life);
        const D3DXVECTOR3 eye = s.player.position + D3DXVECTOR3(0, s.player.eyeHeight - 2, 0);
        // A vermin within reach is struck with the stick (the right hand's
        // button) before the book is reached for: left alone, its blows
        // throw the player off the stand.
        D3DXVECTOR3 aim(x, y, z);
        const int vermin = VerminInReach(s, eye, &aim);
        if (vermin >= 0 && vermin != swatting)
            std::fprintf(stderr, "pf_steer: swatting the vermin in slot %d at %.1f %.1f %.1f (%s)\n", vermin,
                         aim.x, aim.y, aim.z, Where(s).c_str());
        if (swatting >= 0 && vermin != swatting)
            std::fprintf(stderr, "pf_steer: the vermin in slot %d is %s after %d swats\n", swatting,
                         s.enemy[swatting].state == ENEMY_STATE_DIE ? "dying" : "out of reach", swats);
        swatting = vermin;
        const std::string tap = vermin >= 0 ? "button3" : key;
        const float dx = aim.x - eye.x, dz = aim.z - eye.z, d = std::sqrt(dx * dx + dz * dz);
        // Crouched, and a step back from one at the feet, so the stick meets
        // it from in front rather than from straight above.
        std::set<std::string> keys;
        if (vermin >= 0) {
            const ENEMY_DATA& e = s.enemy[vermin];
            keys.insert("c");
            if (d < std::fmax(9.0f, e.extent.z * e.scale / 2 - 3) - 5) keys.insert("s");
        }
        const float yaw = std::atan2(dx, dz) * kDeg, pitch = std::atan2(eye.y - aim.y, d) * kDeg;
        // A vermin's body is struck from a few degrees off its middle.
        const bool on = look.Toward(s, yaw, pitch, vermin >= 0 ? 4 : 1);
        // Each press is held over two frames of the game and let go for two,
        // so the game sees every one as a fresh press.
        if (frames >= changeAt && (!down.empty() || on)) {
            down = down.empty() ? tap : "";
            if (down == key) ++presses;
            if (down == "button3") ++swats;
            changeAt = frames + 2;
        }
        if (!down.empty()) keys.insert(down);
        input.Hold(keys);
        Nap();
    }
    input.Hold({});
    std::printf("the book moved after %d presses and %d swats\n", presses, swats);
    return g_stop ? 1 : 0;
}

void OnStop(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc < 3 || (command != "peek" && command != "walk" && command != "look")) {
        std::fprintf(stderr,
                     "usage: %s peek PID | walk PID NAME SECONDS X Z TOLERANCE [leave|climb] | look PID SECONDS X Y Z KEY\n",
                     argv[0]);
        return 2;
    }
    Game game(argv[2]);
    if (command == "peek") {
        State s;
        if (!game.Read(&s)) Fail("cannot read the process's memory");
        std::printf("%d %d %d %d %.3f %.3f %.3f %.3f %.3f %.3f %.4f %d %.3f %.3f %.3f %.3f %d %d %d\n", s.scene,
                    s.fade ? 1 : 0, s.titleState, s.gameState, s.player.position.x, s.player.position.y,
                    s.player.position.z, s.player.yaw, s.player.pitch, s.player.eyeHeight, s.player.fallSpeed,
                    s.target.state, s.target.object.pos.x, s.target.object.pos.y, s.target.object.pos.z,
                    s.option.sensitivity, s.CentreX(), s.CentreY(), s.titleChoice);
        return 0;
    }
    signal(SIGTERM, OnStop);
    signal(SIGINT, OnStop);
    Input input;
    if (command == "walk" && argc >= 8)
        return Walk(game, input, argv[3], std::atof(argv[4]), std::atof(argv[5]), std::atof(argv[6]),
                    std::atof(argv[7]), argc > 8 ? argv[8] : "");
    if (command == "look" && argc >= 8)
        return LookAndTap(game, input, std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]),
                          std::atof(argv[6]), argv[7]);
    std::fprintf(stderr, "%s %s: missing arguments\n", argv[0], command.c_str());
    return 2;
}
