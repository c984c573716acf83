// Enemy files of any content: the reader fails cleanly or fills exactly the
// thirteen fields of the records asked for.
#include <cstring>

#include "fuzz_files.h"
#include "stagefile.h"

namespace {
struct Enemy {
    D3DXVECTOR3 position;
    D3DXVECTOR3 rotation;
    float scale;
    short kind;
    float hitPoints;
    short state;
    float timer;
    D3DXVECTOR3 nestPosition;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietBoxes();
    fuzz::Input input("Data/Enemy01.dat", data, size);
    Enemy enemies[31];
    memset((void*)enemies, 0, sizeof enemies);
    for (Enemy& e : enemies) e.timer = 7.0f;
    bool ok = EnemyDataLoad("Data/Enemy01.dat", enemies, 30);
    if (ok != (size >= 30u * DATA_RECORD_SIZE)) __builtin_trap();
    for (const Enemy& e : enemies)
        if (e.timer != 7.0f) __builtin_trap();
    if (enemies[30].scale != 0.0f) __builtin_trap();
    return 0;
}
