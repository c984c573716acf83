// Reading and writing the key-binding file through the dialog's start-up
// and its save button.
#include "tool_fixture.h"

#include "win32_testing.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same binding file the capture tests use.
const char kFile[] = "Data/Bindweave.dat";
// The box text expected for any unreadable file.
const char kReadError[] = "ファイル読み込みに失敗しました\nキー設定を初期化します";

// The default file spelled out byte by byte: lengths 1 (x8), 5, 1, 1, 1,
// 10, 10, 1, 3 with the names in record order.
std::string DefaultFileLiteral() {
    // Each record is a four-byte length, low byte first, then the name with no terminator. For
    // example, SPACE is 05 00 00 00 followed by its 5 bytes. Sixteen records give 64 length bytes
    // plus 40 name bytes, 104 in all.
    std::string out;
    auto rec = [&out](const std::string& name) {
        out += std::string(1, (char)name.size()) + std::string(3, '\0') + name;
    };
    for (const char* n : {"W", "S", "D", "A", "2", "3", "4", "5"}) rec(n);
    rec("SPACE");
    for (const char* n : {"C", "E", "R"}) rec(n);
    rec("\x89\x45\x83\x4e\x83\x8a\x83\x62\x83\x4e");  // 右クリック in Shift-JIS
    rec("\x8d\xb6\x83\x4e\x83\x8a\x83\x62\x83\x4e");  // 左クリック
    rec("1");
    rec("TAB");
    return out;
}

TEST_F(ToolTest, WithoutFileShowsOneBoxWritesDefaultsAndShowsThem) {
    // No file was written, so the start-up read fails, shows the box and writes the defaults.
    NameList shown = RunToolReadingTheBoxes();

    ASSERT_EQ(pfmfc::MessageBoxLog().size(), 1u);
    const pfmfc::MessageBoxRecord& box = pfmfc::MessageBoxLog()[0];
    EXPECT_EQ(box.text, kReadError);
    EXPECT_EQ(box.caption, SJIS_ERROR);
    EXPECT_EQ(box.type, (UINT)MB_OK);
    // The box must have an owner window; a null owner would mean it was not tied to the dialog.
    EXPECT_NE(box.owner, nullptr) << "the box belongs to the dialog";

    std::string bytes = ReadFile(kFile);
    EXPECT_EQ(bytes.size(), 104u);
    EXPECT_EQ(bytes, DefaultFileLiteral());
    EXPECT_EQ(shown, DefaultNames());
    // After the rename, no temporary file remains.
    EXPECT_FALSE(FileExists("Data/Bindweave.dat.tmp"));
    EXPECT_EQ(pfmfc::TraceLog(), std::vector<std::string>({"ファイル読み込みに失敗しました\n", "ファイル書き込み成功\n"}));
}

TEST_F(ToolTest, CustomFileIsShownAndSavedBackByteForByte) {
    NameList names = UnusualNames();
    names[0] = "%s%d%n";           // a percent sign stays a percent sign
    names[3] = "ホイールクリック";  // 16 bytes
    names[7] = "";                 // an empty name is a record too
    names[9] = "abcdefghijklmnopqrs";  // 19 bytes, the longest the game takes
    WriteFile(kFile, FileBytes(names));
    std::vector<std::string> shown;
    Step([&] {
        for (int id : kRecordIds) shown.push_back(BoxText(id));
        Click(IDOK);
    });
    RunTool();

    EXPECT_TRUE(pfmfc::MessageBoxLog().empty());
    EXPECT_EQ(shown, names);
    // The file read back is the file written, byte for byte, including the empty and longest
    // names.
    EXPECT_EQ(ReadFile(kFile), FileBytes(names));
}

TEST_F(ToolTest, SaveAtOnceRewritesTheSameFile) {
    WriteFile(kFile, DefaultFileLiteral());
    struct stat before;
    ASSERT_EQ(stat(kFile, &before), 0);
    ino_t inodeBefore = before.st_ino;
    Step([] { Click(IDOK); });
    RunTool();
    struct stat after;
    ASSERT_EQ(stat(kFile, &after), 0);
    EXPECT_EQ(ReadFile(kFile), DefaultFileLiteral());
    // The inode changes because a new file is renamed over the old one, not rewritten in place.
    EXPECT_NE(after.st_ino, inodeBefore) << "written anew through the temporary file";
    EXPECT_TRUE(pfmfc::MessageBoxLog().empty());
}

// The start-up's default file and the save button's file each reach the
// disk before and after their rename.
TEST_F(ToolTest, SavesReachTheDiskBeforeAndAfterTheirRename) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // One save is expected to log, in this order: the temporary file committed by its absolute
    // path, its rename over the real file, then the Data folder committed.
    const std::vector<std::string> oneSave = {
        "commit " + std::string(cwd) + "/Data/Bindweave.dat.tmp",
        "move Data/Bindweave.dat.tmp Data/Bindweave.dat",
        "folder " + std::string(cwd) + "/Data",
    };
    // Cleared so that only this run's disk entries are compared.
    Win32TestClearDiskLog();
    std::vector<std::string> atStart;
    Step([&] {
        // Read in the first step, before any click, so it holds only the save of the defaults made
        // at start.
        atStart = Win32TestDiskLog();
        Click(IDOK);
    });
    RunTool();
    EXPECT_EQ(atStart, oneSave) << "the default file written at start";
    std::vector<std::string> both = oneSave;
    both.insert(both.end(), oneSave.begin(), oneSave.end());
    EXPECT_EQ(Win32TestDiskLog(), both) << "then the save button's";
}

TEST_F(ToolTest, LeavingWithoutSaveKeepsTheFileUntouched) {
    struct Exit {
        const char* what;
        std::function<void()> leave;
    };
    const Exit exits[] = {
        {"cancel button", [] { Click(IDCANCEL); }},
        {"Esc", [] { Key(VK_ESCAPE, 0x01); }},
        {"window close", [] { pfmfc::InputClose(); }},
        {"Alt+F4",
         [] {
             pfmfc::InputKey(VK_MENU, 0x38, false, true);
             Key(VK_F4, 0x3E);
             pfmfc::InputKey(VK_MENU, 0x38, false, false);
         }},
    };
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.what);
        WriteFile(kFile, FileBytes(UnusualNames()));
        pfmfc::ScriptReset();
        bool changed = false;
        Step([] {
            Click(IDC_JUMP);
            Key('Q', 0x10);
        });
        Step([&] {
            changed = BoxText(IDC_JUMP) == "Q";
            e.leave();
        });
        Unreached("the dialog is still open");
        RunTool();
        EXPECT_TRUE(changed);
        EXPECT_EQ(ReadFile(kFile), FileBytes(UnusualNames()));
        // The dialog is gone once the tool returns, whichever way it was left.
        EXPECT_EQ(Dlg(), nullptr);
    }
}

// A record the game's reader would not take, or a file cut short, makes
// the whole file unreadable: the box, the defaults, the file rewritten.
TEST_F(ToolTest, BadOrTruncatedFileCountsAsUnreadable) {
    std::string good = FileBytes(UnusualNames());
    std::string longName = FileBytes({std::string(20, 'X')});
    struct Bad {
        const char* what;
        std::string bytes;
    };
    std::string negative = good;
    // All four length bytes set to 0xFF give the first record a negative length.
    negative[0] = '\xff';
    negative[1] = '\xff';
    negative[2] = '\xff';
    negative[3] = '\xff';
    std::string huge = good;
    // Setting the length's high byte to 0x7F makes the first length far larger than the file.
    huge[3] = '\x7f';
    // A record with a 20-byte name, one more than the 19 bytes the game takes, is spliced in at
    // offset 24.
    std::string twenty = good.substr(0, 4 * 4 + 8) + longName + good.substr(4 * 4 + 8);
    const Bad bads[] = {
        {"empty file", ""},
        {"cut inside a length", good.substr(0, 2)},
        {"cut inside a name", good.substr(0, good.size() - 1)},
        {"fifteen records", good.substr(0, good.size() - 7)},
        {"negative length", negative},
        {"length 2^31 - 1 + name", huge},
        {"a 20-byte name", twenty},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.what);
        WriteFile(kFile, b.bytes);
        pfmfc::ScriptReset();
        NameList shown = RunToolReadingTheBoxes();
        ASSERT_EQ(pfmfc::MessageBoxLog().size(), 1u);
        EXPECT_EQ(pfmfc::MessageBoxLog()[0].text, kReadError);
        EXPECT_EQ(shown, DefaultNames());
        // Each bad file is replaced by exactly the default bytes.
        EXPECT_EQ(ReadFile(kFile), DefaultFileLiteral());
    }
}

TEST_F(ToolTest, MissingDataFolderReportsTheFailedSave) {
    // Without Data, both the default write at start and the save fail. The trace shows two write
    // failures, but only the save shows a box.
    ASSERT_EQ(rmdir("Data"), 0);
    std::vector<std::string> shown;
    Step([&] {
        for (int id : kRecordIds) shown.push_back(BoxText(id));
        Click(IDOK);
    });
    RunTool();
    EXPECT_EQ(shown, DefaultNames());
    ASSERT_EQ(pfmfc::MessageBoxLog().size(), 2u);
    // At start only the read failure is reported; the save reports its own.
    EXPECT_EQ(pfmfc::MessageBoxLog()[0].text, kReadError);
    const pfmfc::MessageBoxRecord& box = pfmfc::MessageBoxLog()[1];
    EXPECT_EQ(box.text, "ファイル書き込みに失敗しました");
    EXPECT_EQ(box.caption, SJIS_ERROR);
    EXPECT_EQ(box.type, (UINT)(MB_OK | MB_ICONSTOP));
    EXPECT_FALSE(FileExists("Data"));
    EXPECT_EQ(pfmfc::TraceLog(), std::vector<std::string>({"ファイル読み込みに失敗しました\n",
                                                           "ファイル書き込みに失敗しました\n",
                                                           "ファイル書き込みに失敗しました\n"}));
}

// Saves one change under a file-size limit smaller than the file and exits
// 0 when the failure was reported and the old file stayed whole.
void SaveUnderSizeLimit(const NameList& names) {
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of killing the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    // 40 bytes is less than the file being saved, so the save's write fails partway through.
    struct rlimit limit = {40, 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    pfmfc::ScriptStep([] {
        pfmfc::InputClickControl(IDC_INFO, 0);
        pfmfc::InputKeyPress('Q', 0x10, false);
    });
    pfmfc::ScriptStep([] { pfmfc::InputClickControl(IDOK, 0); });
    // Runs the tool directly in this child process, so the limit applies to its writes.
    theApp.InitInstance();
    const std::vector<pfmfc::MessageBoxRecord>& log = pfmfc::MessageBoxLog();
    bool reported = log.size() == 1 && log[0].text == "ファイル書き込みに失敗しました" &&
                    log[0].type == (UINT)(MB_OK | MB_ICONSTOP);
    bool whole = ReadFile(kFile) == FileBytes(names);
    bool noTemp = !FileExists("Data/Bindweave.dat.tmp");
    fprintf(stderr, "reported %d whole %d temp removed %d\n", reported, whole, noTemp);
    // The exit code carries the three checks to EXPECT_EXIT, and the stderr line shows which check
    // failed.
    exit(reported && whole && noTemp ? 0 : 1);
}

// A write that fails after the file was opened (a full disk; here a
// file-size limit) is reported, and the old file stays whole.
TEST_F(ToolTest, FailedWriteKeepsTheOldFileWhole) {
    NameList names = UnusualNames();
    // A 19-byte first name keeps the file well past the 40-byte limit.
    names[0] = std::string(19, 'L');
    WriteFile(kFile, FileBytes(names));
    // EXPECT_EXIT runs the save in a child, so the size limit and the ignored signal do not reach
    // the other tests.
    EXPECT_EXIT(SaveUnderSizeLimit(names), ::testing::ExitedWithCode(0), "reported 1 whole 1 temp removed 1");
}

TEST_F(ToolTest, IconResource128IsTheRunFoldersIconFile) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    HICON without = nullptr;
    Step([&] {
        without = Dlg()->m_hIcon;
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
    // With no Icon folder in the run folder, the dialog has no icon.
    EXPECT_EQ(without, nullptr);

    ASSERT_EQ(mkdir("Icon", 0755), 0);
    WriteFile("Icon/128.png", "image");
    Step([] {
        EXPECT_NE(Dlg()->m_hIcon, nullptr);
        EXPECT_EQ(Dlg()->GetIcon(TRUE), Dlg()->m_hIcon);
        // The drag icon the dialog returns is the same handle as its big icon.
        EXPECT_EQ(reinterpret_cast<HICON>(Dlg()->SendMessage(WM_QUERYDRAGICON)), Dlg()->m_hIcon);
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
}

TEST_F(ToolTest, UnwritableDataFolderKeepsTheOldFileWhole) {
    WriteFile(kFile, FileBytes(UnusualNames()));
    // A read-only Data folder keeps the temporary file from being created for a non-root user.
    ASSERT_EQ(chmod("Data", 0555), 0);
    // Permission bits do not stop root; a folder in the temporary file's
    // place does.
    bool root = geteuid() == 0;
    // For root, Data is made writable again and a folder takes the temporary file's name, so
    // creating that file still fails.
    if (root) {
        ASSERT_EQ(chmod("Data", 0755), 0);
        ASSERT_EQ(mkdir("Data/Bindweave.dat.tmp", 0755), 0);
    }
    Step([] {
        Click(IDC_INFO);
        Key('Q', 0x10);
    });
    Step([] { Click(IDOK); });
    RunTool();
    ASSERT_EQ(pfmfc::MessageBoxLog().size(), 1u);
    EXPECT_EQ(pfmfc::MessageBoxLog()[0].text, "ファイル書き込みに失敗しました");
    EXPECT_EQ(pfmfc::MessageBoxLog()[0].type, (UINT)(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(ReadFile(kFile), FileBytes(UnusualNames()));
}

}  // namespace
