// Debug traces: never shown to players; on stderr (UTF-8) only when the
// environment variable PESTFALL_TRACE is set to something other than 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "charset.h"
#include "win32_state.h"

namespace {

bool TraceOn() {
    static const bool on = [] {
        const char* v = std::getenv("PESTFALL_TRACE");
        return v && *v && !(v[0] == '0' && v[1] == 0);
    }();
    return on;
}

}  // namespace

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    Win32TestNoteTrace(text);
    if (TraceOn()) {
        std::fputs(Cp932ToUtf8(text).c_str(), stderr);
        std::fflush(stderr);
    }
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
