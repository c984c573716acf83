// Any bytes as the key-binding file: the tool opens, shows and leaves
// without a fault, and the file afterwards is either what it was (every
// record readable) or the rewritten defaults.
#include "Bindweave.h"
#include "mfc_script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadAll(const char* path) {
    std::string out;
    FILE* f = fopen(path, "rb");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
}

std::string g_defaults;
std::string g_home;  // the fuzzer's own folder: its corpus paths are relative
std::string g_work;  // the tool's run folder

void RemoveWork() {
    std::string data = g_work + "/Data";
    unlink((data + "/Bindweave.dat").c_str());
    unlink((data + "/Bindweave.dat.tmp").c_str());
    rmdir(data.c_str());
    rmdir(g_work.c_str());
}

}  // namespace

// The font library keeps its caches until exit; they are not this code's.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        char home[4096];
        char dir[] = "/tmp/fuzz_bindweave_XXXXXX";
        if (!getcwd(home, sizeof(home)) || !mkdtemp(dir)) abort();
        g_home = home;
        g_work = dir;
        atexit(RemoveWork);
        if (chdir(dir) != 0 || mkdir("Data", 0755) != 0) abort();
        // The defaults, as the tool writes them for a missing file.
        pfmfc::ScriptReset();
        pfmfc::ScriptStep([] { pfmfc::InputKeyPress(VK_ESCAPE, 0x01, false); });
        theApp.InitInstance();
        g_defaults = ReadAll("Data/Bindweave.dat");
        return g_defaults.size() > 0 && chdir(g_home.c_str()) == 0;
    }();
    if (!ready || chdir(g_work.c_str()) != 0) abort();
    std::string input(reinterpret_cast<const char*>(data), size);
    FILE* f = fopen("Data/Bindweave.dat", "wb");
    if (!f) abort();
    fwrite(input.data(), 1, input.size(), f);
    fclose(f);
    pfmfc::ScriptReset();
    pfmfc::ScriptStep([] { pfmfc::InputKeyPress(VK_ESCAPE, 0x01, false); });
    theApp.InitInstance();
    std::string after = ReadAll("Data/Bindweave.dat");
    if (after != input && after != g_defaults) abort();
    if (chdir(g_home.c_str()) != 0) abort();
    return 0;
}
