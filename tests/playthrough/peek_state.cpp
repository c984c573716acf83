// Reads the running game's state from outside: the globals a player sees
// the effect of (where he stands and looks, the scene, the game state, the
// book), straight from the process's memory, so a run driven by real X
// input can steer by feedback instead of by timing.
//   pf_peek PID ADDRESSES
// ADDRESSES is one "name=hexoffset" per argument, the offsets `nm` gives for
// g_Scene g_FadeFlg g_TitleState g_GameState g_Player g_Target g_Option
// g_Window in the program file; the program is position independent, so
// they count from where its file is mapped. Prints one line of
//   scene fade titleState gameState x y z yaw pitch eyeHeight fallSpeed
//   bookState bookX bookY bookZ sensitivity centreX centreY
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "app.h"
#include "player.h"
#include "savedata.h"
#include "stage.h"

namespace {

const char* kNames[] = {"g_Scene", "g_FadeFlg", "g_TitleState", "g_GameState",
                        "g_Player", "g_Target", "g_Option", "g_Window"};
constexpr int kCount = sizeof kNames / sizeof kNames[0];

// The lowest address the program file itself is mapped at.
unsigned long LoadBase(const char* pid) {
    char exe[4096] = {};
    const std::string proc = std::string("/proc/") + pid;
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

bool Read(int mem, unsigned long address, void* to, size_t size) {
    return pread(mem, to, size, (off_t)address) == (ssize_t)size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 + kCount) {
        std::fprintf(stderr, "usage: %s PID name=hexoffset...\n", argv[0]);
        return 2;
    }
    unsigned long at[kCount] = {};
    for (int a = 2; a < argc; ++a)
        for (int i = 0; i < kCount; ++i) {
            const size_t n = std::strlen(kNames[i]);
            if (std::strncmp(argv[a], kNames[i], n) == 0 && argv[a][n] == '=') at[i] = std::strtoul(argv[a] + n + 1, nullptr, 16);
        }
    for (int i = 0; i < kCount; ++i)
        if (!at[i]) {
            std::fprintf(stderr, "no offset for %s\n", kNames[i]);
            return 2;
        }
    const unsigned long base = LoadBase(argv[1]);
    if (!base) {
        std::fprintf(stderr, "process %s not found\n", argv[1]);
        return 1;
    }
    const int mem = open((std::string("/proc/") + argv[1] + "/mem").c_str(), O_RDONLY);
    if (mem < 0) {
        std::perror("mem");
        return 1;
    }
    short scene = 0, titleState = 0, gameState = 0;
    bool fade = false;
    PLAYER_DATA player{};
    TARGET_DATA target{};
    OPTION_DATA option{};
    WINDOW_DATA window{};
    const bool ok = Read(mem, base + at[0], &scene, sizeof scene) && Read(mem, base + at[1], &fade, sizeof fade) &&
                    Read(mem, base + at[2], &titleState, sizeof titleState) &&
                    Read(mem, base + at[3], &gameState, sizeof gameState) &&
                    Read(mem, base + at[4], &player, sizeof player) && Read(mem, base + at[5], &target, sizeof target) &&
                    Read(mem, base + at[6], &option, sizeof option) && Read(mem, base + at[7], &window, sizeof window);
    close(mem);
    if (!ok) {
        std::fprintf(stderr, "cannot read the process's memory\n");
        return 1;
    }
    std::printf("%d %d %d %d %.3f %.3f %.3f %.3f %.3f %.3f %.4f %d %.3f %.3f %.3f %.3f %d %d\n", scene, fade ? 1 : 0,
                titleState, gameState, player.position.x, player.position.y, player.position.z, player.yaw,
                player.pitch, player.eyeHeight, player.fallSpeed, target.state, target.object.pos.x,
                target.object.pos.y, target.object.pos.z, option.sensitivity, window.x + window.width / 2,
                window.y + window.height / 2);
    return 0;
}
