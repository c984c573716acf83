/*
 * One atomic counter per object kind, moved by PfLive's constructors and destructor and read back,
 * singly or summed, by the test hooks.
 */
#include "live_objects.h"

#include <atomic>

#include "win32_testing.h"

namespace {

std::atomic<int> g_live[PF_OBJECT_KINDS];

}  // namespace

void PfLiveAdd(PfObjectKind kind, int delta) { g_live[kind] += delta; }

int Win32TestLiveObjects(PfObjectKind kind) { return kind >= 0 && kind < PF_OBJECT_KINDS ? g_live[kind].load() : 0; }

int Win32TestLiveObjectsTotal() {
    int total = 0;
    for (const std::atomic<int>& n : g_live) total += n.load();
    return total;
}
