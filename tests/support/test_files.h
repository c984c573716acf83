// Helpers of the data-file tests: a fresh working directory with "Data/",
// scripted message boxes, and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>
#include "win32_testing.h"

using Bytes = std::vector<unsigned char>;

inline void WriteFile(const char* path, const Bytes& bytes) {
    FILE* f = fopen(path, "wb");
    ASSERT_NE(nullptr, f) << path;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

inline Bytes ReadFile(const char* path) {
    Bytes out;
    FILE* f = fopen(path, "rb");
    if (!f) return out;
    int c;
    while ((c = fgetc(f)) != EOF) out.push_back((unsigned char)c);
    fclose(f);
    return out;
}

inline bool FileExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

inline void PutInt(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)((uint32_t)v >> (8 * i)));
}
inline void PutFloat(Bytes& b, float f) {
    int32_t v;
    memcpy(&v, &f, 4);
    PutInt(b, v);
}

// A fresh temporary working directory with "Data/", message boxes answered
// OK and traces captured; the caller deletes it, then resets the layer.
inline Win32TestTempDir* EnterDataDir() {
    Win32TestReset();
    Win32TestScriptBoxes({});
    Win32TestCaptureTraces(true);
    Win32TestTempDir* dir = new Win32TestTempDir;
    mkdir("Data", 0755);
    return dir;
}

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = EnterDataDir(); }
    void TearDown() override {
        delete dir_;
        Win32TestReset();
    }
    // Makes "Data" a plain file, so nothing can be created in it.
    void BreakDataDir() {
        rmdir("Data");
        WriteFile("Data", {1});
    }
    const std::vector<Win32BoxRecord>& Boxes() { return Win32TestBoxLog(); }

private:
    Win32TestTempDir* dir_ = nullptr;
};
