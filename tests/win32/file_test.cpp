// File names with '\' and saves that reach the disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "win32_testing.h"

namespace {

std::string Contents(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Put(const char* path, const char* text) { std::ofstream(path, std::ios::binary) << text; }

// A backslash becomes '/', except as the second byte of a two-byte Shift-JIS character: after a
// lead byte such as 0x83 the next byte is taken with it, so in the 0x83 0x41 case the following
// backslash is still a separator.
TEST(FileNames, BackslashSeparatesButNotInsideAShiftJisCharacter) {
    struct Case {
        const char* name;
        const char* host;
    } cases[] = {
        {"Model\\Tex\\wall.png", "Model/Tex/wall.png"},
        {"Model/wall.png", "Model/wall.png"},
        {"\\a\\\\b", "/a//b"},
        // ソ and 表 end in 0x5C; ア does not.
        {"\x83\x5C\\x", "\x83\x5C/x"},
        {"Tex\\\x95\x5C.png", "Tex/\x95\x5C.png"},
        {"\x83\x41\\b", "\x83\x41/b"},
        {"end\x83", "end\x83"},  // a lead byte with nothing after it
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.host, Win32HostPath(c.name)) << c.name;
    EXPECT_EQ("", Win32HostPath(nullptr));
}

// Win32TestTempDir makes a fresh folder the working directory, so the relative Data paths land
// there; the disk log records moves with '/' separators and folder syncs by absolute path.
TEST(FileSaves, MoveReplacesOnlyWhenAskedAndWritesThroughTheFolder) {
    Win32TestTempDir dir;
    mkdir("Data", 0755);
    Put("Data/new.tmp", "new");
    Put("Data/old.dat", "old");
    Win32TestClearDiskLog();
    // Without MOVEFILE_REPLACE_EXISTING, an existing target makes the move fail, keeps the old
    // file and logs nothing.
    EXPECT_FALSE(MoveFileExA("Data/new.tmp", "Data/old.dat", 0));
    EXPECT_EQ("old", Contents("Data/old.dat"));
    EXPECT_TRUE(Win32TestDiskLog().empty());

    EXPECT_TRUE(MoveFileExA("Data\\new.tmp", "Data\\old.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ("new", Contents("Data/old.dat"));
    EXPECT_EQ(Win32TestDiskLog(), std::vector<std::string>({"move Data/new.tmp Data/old.dat"}));

    Win32TestClearDiskLog();
    Put("Data/b.tmp", "b");
    // MOVEFILE_WRITE_THROUGH adds a sync of the target's folder, logged after the move.
    EXPECT_TRUE(MoveFileExA("Data/b.tmp", "Data/b.dat", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(Win32TestDiskLog(),
              std::vector<std::string>({"move Data/b.tmp Data/b.dat", "folder " + dir.Path() + "/Data"}));
    EXPECT_FALSE(MoveFileExA("Data/missing", "Data/c.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(MoveFileExA(nullptr, "Data/c.dat", 0));
}

TEST(FileSaves, CommitFlushesTheOpenFile) {
    Win32TestTempDir dir;
    Win32TestClearDiskLog();
    FILE* f = fopen("a.bin", "wb");
    ASSERT_NE(nullptr, f);
    fputs("x", f);
    fflush(f);
    // The log names the file behind the descriptor by its absolute path; an invalid descriptor
    // gives -1.
    EXPECT_EQ(0, _commit(_fileno(f)));
    fclose(f);
    EXPECT_EQ(Win32TestDiskLog(), std::vector<std::string>({"commit " + dir.Path() + "/a.bin"}));
    EXPECT_EQ(-1, _commit(-1));
}

}  // namespace
