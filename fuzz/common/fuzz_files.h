// Shared by the reader fuzz targets: a private working directory with
// "Data/", made at start-up, the input written as the file the reader opens,
// and message boxes answered without a display. Included by each target's
// one source file, which it gives the fuzzer's start-up hook.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "win32_testing.h"

namespace fuzz {

inline std::string& Dir() {
    static std::string dir;
    return dir;
}

inline void RemoveDir() {
    std::error_code ec;
    std::filesystem::remove_all(Dir(), ec);
}

// Makes the private directory (with "Data/") at start-up.
inline void MakeTempDir() {
    // In memory where possible: every input rewrites the files.
    struct stat st;
    char shm[] = "/dev/shm/pf_fuzz_XXXXXX", tmp[] = "/tmp/pf_fuzz_XXXXXX";
    char* name = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? shm : tmp;
    if (!mkdtemp(name) && (name == tmp || !mkdtemp(name = tmp))) abort();
    Dir() = name;
    atexit(RemoveDir);
    mkdir((Dir() + "/Data").c_str(), 0755);
}

// Works in the private directory while it lives: the readers open relative
// paths, and the fuzzer's own corpus paths stay relative to where it started.
class InTempDir {
public:
    InTempDir() : back_(open(".", O_RDONLY | O_DIRECTORY)) {
        if (back_ < 0 || chdir(Dir().c_str()) != 0) abort();
    }
    ~InTempDir() {
        if (fchdir(back_) != 0) abort();
        close(back_);
    }
    InTempDir(const InTempDir&) = delete;
    InTempDir& operator=(const InTempDir&) = delete;

private:
    int back_;
};

inline void WriteInput(const char* path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path, "wb");
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);
}

// One input written as the file the reader opens, in the private directory,
// where the reader works while this lives.
class Input : public InTempDir {
public:
    Input(const char* path, const uint8_t* data, size_t size) { WriteInput(path, data, size); }
};

// Boxes are answered without being shown (their log is bounded).
inline void QuietBoxes() {
    static const bool scripted = [] {
        Win32TestScriptBoxes({});
        return true;
    }();
    (void)scripted;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::MakeTempDir();
    return 0;
}
