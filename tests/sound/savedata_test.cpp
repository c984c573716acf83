// The clear, score and option files: byte layouts, defaults written back,
// damaged and out-of-range contents, and saves that cannot be made.
#include <cmath>

#include <unistd.h>

#include <functional>

#include "keybind.h"
#include "savedata.h"
#include "test_files.h"

namespace {

// The three save files, named relative to the data folder that DataDirTest prepares.
const char kClear[] = "Data/Clear.dat";
const char kScore[] = "Data/Score.dat";
const char kOption[] = "Data/Option.dat";

// Eight 32-bit items written by PutInt; as the score tests read them, item 2k is record k's time
// and item 2k+1 its kill.
Bytes ScoreBytes(const int32_t (&items)[8]) {
    Bytes b;
    for (int32_t v : items) PutInt(b, v);
    return b;
}

// The 12-byte option layout: bgm in bytes 0-1, se written twice (2-3 and 4-5), then the first two
// bytes of PutFloat's encoding (6-7) ahead of all four (8-11). Because of this, bytes 6-7 repeat
// bytes 8-9.
Bytes OptionBytes(int16_t bgm, int16_t se, float sensitivity) {
    Bytes b;
    b.push_back((unsigned char)bgm);
    b.push_back((unsigned char)((uint16_t)bgm >> 8));
    for (int i = 0; i < 2; ++i) {
        b.push_back((unsigned char)se);
        b.push_back((unsigned char)((uint16_t)se >> 8));
    }
    Bytes f;
    PutFloat(f, sensitivity);
    b.insert(b.end(), f.begin(), f.begin() + 2);
    b.insert(b.end(), f.begin(), f.end());
    return b;
}

// The default records: kill 0 everywhere, with times 0, 1200000, 1800000 and 2400000 for records 0
// to 3.
const Bytes kScoreDefaultBytes = ScoreBytes({0, 0, 1200000, 0, 1800000, 0, 2400000, 0});

using ClearFileTest = DataDirTest;

TEST_F(ClearFileTest, MissingFileShowsTheBoxAndWritesZero) {
    EXPECT_EQ(0, ClearLoad());
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("クリアファイルデータが見つかりません。\nデータを新規作成します。", Boxes()[0].text);
    EXPECT_EQ("確認", Boxes()[0].caption);
    EXPECT_EQ((unsigned)MB_ICONINFORMATION, Boxes()[0].type);
    EXPECT_EQ(Bytes({0, 0, 0, 0}), ReadFile(kClear));
    EXPECT_FALSE(FileExists("Data/Clear.dat.tmp"));
}

// Only the first two bytes count, little-endian ({2,0,1,0} gives 2). Values above 3 come out as 3,
// and all 0xFF (negative) comes out as 0. Fewer than four bytes count as a missing file: box,
// stage 0, and the zero file written back.
TEST_F(ClearFileTest, ContentsReadAndBroughtIntoRange) {
    struct Case {
        Bytes file;
        short expected;
        bool box;
    } cases[] = {
        {{2, 0, 0, 0}, 2, false},
        {{3, 0, 0, 0}, 3, false},
        {{2, 0, 1, 0}, 2, false},     // the high half carries nothing
        {{1, 0, 0, 0, 9, 9}, 1, false},  // longer: the rest is ignored
        {{7, 0, 0, 0}, 3, false},     // above the last stage
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0, false},
        {{2, 0}, 0, true},            // short: as if missing
        {{}, 0, true},
    };
    for (const Case& c : cases) {
        // The box script and logs are reset around each case, so the box check sees only that
        // case's boxes.
        Win32TestScriptBoxes({});
        WriteFile(kClear, c.file);
        EXPECT_EQ(c.expected, ClearLoad()) << c.file.size();
        EXPECT_EQ(c.box, !Win32TestBoxLog().empty()) << c.file.size();
        if (c.box) {
            EXPECT_EQ(Bytes({0, 0, 0, 0}), ReadFile(kClear));
        }
        Win32TestReset();
    }
}

TEST_F(ClearFileTest, SaveWritesFourBytes) {
    ClearSave(2);
    EXPECT_EQ(Bytes({2, 0, 0, 0}), ReadFile(kClear));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ClearFileTest, FailedSaveShowsTheErrorBoxAndKeepsTheOldFile) {
    WriteFile(kClear, {1, 0, 0, 0});
    // A folder where the temporary file belongs makes the write fail before any rename, so the old
    // 1,0,0,0 file must still be there.
    mkdir("Data/Clear.dat.tmp", 0755);  // the temporary cannot be made
    ClearSave(3);
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("クリアファイル書き込みに失敗しました。", Boxes()[0].text);
    EXPECT_EQ("ERROR", Boxes()[0].caption);
    EXPECT_EQ((unsigned)MB_ICONERROR, Boxes()[0].type);
    EXPECT_EQ(Bytes({1, 0, 0, 0}), ReadFile(kClear));
}

// With the data folder broken, the missing-file notice comes first, then the failed write of the
// zero file adds the error box; the load still gives 0.
TEST_F(ClearFileTest, MissingFileWithUnwritableDataDirShowsBothBoxes) {
    BreakDataDir();
    EXPECT_EQ(0, ClearLoad());
    ASSERT_EQ(2u, Boxes().size());
    EXPECT_EQ("確認", Boxes()[0].caption);
    EXPECT_EQ("ERROR", Boxes()[1].caption);
}

using ScoreFileTest = DataDirTest;

// ScoreLoad returns 0 for a file it had to create and fills the array with the default times.
TEST_F(ScoreFileTest, MissingFileGivesAndWritesTheDefaults) {
    SCORE_DATA s[4] = {};
    EXPECT_EQ(0, ScoreLoad(s));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("スコアファイルデータが見つかりません。\nスコアデータを新規作成します。", Boxes()[0].text);
    EXPECT_EQ("確認", Boxes()[0].caption);
    EXPECT_EQ(1200000, s[1].time);
    EXPECT_EQ(2400000, s[3].time);
    EXPECT_EQ(kScoreDefaultBytes, ReadFile(kScore));
}

// The kill is the low 16 bits of its item read as signed: 0x00070005 gives 5, -1 stays -1, and
// 0x7FFF stays 0x7FFF. A return of 1 means the file was read.
TEST_F(ScoreFileTest, RecordsReadWithTheKillsLowHalf) {
    Bytes file = ScoreBytes({500, 3, 600, 0x00070005, 700, -1, 800, 0x7FFF});
    file.insert(file.end(), {9, 9, 9, 9, 9, 9, 9, 9});  // a fifth record is ignored
    WriteFile(kScore, file);
    SCORE_DATA s[4] = {};
    EXPECT_EQ(1, ScoreLoad(s));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(500, s[0].time);
    EXPECT_EQ(3, s[0].kill);
    EXPECT_EQ(5, s[1].kill);
    EXPECT_EQ(-1, s[2].kill);
    EXPECT_EQ(800, s[3].time);
    EXPECT_EQ(0x7FFF, s[3].kill);
}

// 31 bytes is one short of the four records, so the whole file is replaced by the defaults,
// including 1800000 for s[2].time.
TEST_F(ScoreFileTest, ShortFileIsTreatedAsMissing) {
    Bytes file = ScoreBytes({500, 3, 600, 4, 700, 5, 800, 6});
    file.pop_back();
    WriteFile(kScore, file);
    SCORE_DATA s[4] = {};
    EXPECT_EQ(0, ScoreLoad(s));
    EXPECT_EQ(1u, Boxes().size());
    EXPECT_EQ(1800000, s[2].time);
    EXPECT_EQ(kScoreDefaultBytes, ReadFile(kScore));
}

// Each kill becomes a full 32-bit item of its 16-bit value with no sign extension, so -1 is stored
// as 0xFFFF; records follow one another with no gaps.
TEST_F(ScoreFileTest, SaveWritesKillsAsFullItemsWithoutPadding) {
    SCORE_DATA s[4] = {{1, -1}, {2, 2}, {3, 300}, {-4, 0}};
    ScoreSave(s);
    EXPECT_EQ(ScoreBytes({1, 0xFFFF, 2, 2, 3, 300, -4, 0}), ReadFile(kScore));
}

TEST_F(ScoreFileTest, FailedSaveShowsTheErrorBox) {
    BreakDataDir();
    SCORE_DATA s[4] = {};
    ScoreSave(s);
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("スコアファイル書き込みに失敗しました。", Boxes()[0].text);
    EXPECT_EQ("ERROR", Boxes()[0].caption);
}

using OptionFileTest = DataDirTest;

// The defaults -1000, -1000 and 10.0 replace whatever the struct held and are written back in the
// overlapping layout.
TEST_F(OptionFileTest, MissingFileGivesAndWritesTheDefaults) {
    OPTION_DATA o = {1, 1, 1.0f};
    OptionLoad(&o);
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("オプションファイルデータが見つかりません。\nオプションデータを新規作成します。",
              Boxes()[0].text);
    EXPECT_EQ(-1000, o.bgmVolume);
    EXPECT_EQ(-1000, o.seVolume);
    EXPECT_EQ(10.0f, o.sensitivity);
    EXPECT_EQ(OptionBytes(-1000, -1000, 10.0f), ReadFile(kOption));
}

// The duplicated bytes are checked first, then a load with no box must give back the same three
// values exactly.
TEST_F(OptionFileTest, RoundTripKeepsTheOverlappingLayout) {
    OptionSave({-1500, -200, 12.4f});
    Bytes b = ReadFile(kOption);
    ASSERT_EQ(12u, b.size());
    EXPECT_EQ(b[2], b[4]);
    EXPECT_EQ(b[3], b[5]);
    EXPECT_EQ(b[6], b[8]);
    EXPECT_EQ(b[7], b[9]);
    EXPECT_EQ(OptionBytes(-1500, -200, 12.4f), b);
    OPTION_DATA o = {};
    OptionLoad(&o);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(-1500, o.bgmVolume);
    EXPECT_EQ(-200, o.seVolume);
    EXPECT_EQ(12.4f, o.sensitivity);
}

// From the cases, volumes are held to -10000..0 (500 gives 0, -20000 and -10001 give -10000, 1
// gives 0). Sensitivity is held to 1..41 (0 gives 1, 100 gives 41), and NaN or -infinity becomes
// 10. Full-size files never show a box.
TEST_F(OptionFileTest, ValuesAreBroughtIntoTheGamesRanges) {
    struct Case {
        Bytes file;
        OPTION_DATA expected;
    } cases[] = {
        {OptionBytes(500, -20000, 0.0f), {0, -10000, 1.0f}},
        {OptionBytes(-10001, 1, 100.0f), {-10000, 0, 41.0f}},
        {OptionBytes(-3000, -4000, NAN), {-3000, -4000, 10.0f}},
        {OptionBytes(0, -10000, -INFINITY), {0, -10000, 10.0f}},
        {OptionBytes(-50, -60, 41.0f), {-50, -60, 41.0f}},
        {[] {
             // 12 option bytes plus 4 extra; only the first 12 are read.
             Bytes b = OptionBytes(-70, -80, 2.5f);
             b.insert(b.end(), {1, 2, 3, 4});  // longer: the rest is ignored
             return b;
         }(),
         {-70, -80, 2.5f}},
    };
    for (const Case& c : cases) {
        WriteFile(kOption, c.file);
        OPTION_DATA o = {};
        OptionLoad(&o);
        EXPECT_EQ(c.expected.bgmVolume, o.bgmVolume);
        EXPECT_EQ(c.expected.seVolume, o.seVolume);
        EXPECT_EQ(c.expected.sensitivity, o.sensitivity);
    }
    EXPECT_TRUE(Boxes().empty());
}

// Eleven bytes are one short of the layout, so the defaults are used and written back.
TEST_F(OptionFileTest, ShortFileIsTreatedAsMissing) {
    Bytes file = OptionBytes(-1, -2, 3.0f);
    file.resize(11);
    WriteFile(kOption, file);
    OPTION_DATA o = {};
    OptionLoad(&o);
    EXPECT_EQ(1u, Boxes().size());
    EXPECT_EQ(-1000, o.bgmVolume);
    EXPECT_EQ(OptionBytes(-1000, -1000, 10.0f), ReadFile(kOption));
}

TEST_F(OptionFileTest, FailedSaveShowsTheErrorBoxAndKeepsTheOldFile) {
    WriteFile(kOption, OptionBytes(-1, -2, 3.0f));
    // As with the clear file, the folder in the temporary's place makes the save fail and keeps
    // the old option bytes.
    mkdir("Data/Option.dat.tmp", 0755);
    OptionSave({-5, -6, 7.0f});
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("オプションファイル書き込みに失敗しました。", Boxes()[0].text);
    EXPECT_EQ(OptionBytes(-1, -2, 3.0f), ReadFile(kOption));
}

// A save and a load each leave one trace: the function's name, then bgm, se, and sensitivity with
// six decimals, each on its own line.
TEST_F(OptionFileTest, TracesAreWritten) {
    OptionSave({-1500, -200, 12.5f});
    OPTION_DATA o = {};
    OptionLoad(&o);
    const auto& t = Win32TestTraceLog();
    ASSERT_EQ(2u, t.size());
    EXPECT_EQ("\nOptionSave\n-1500\n-200\n12.500000\n", t[0]);
    EXPECT_EQ("\nOptionLoad\n-1500\n-200\n12.500000\n", t[1]);
}

}  // namespace

namespace {

// Each save flushes its temporary file to the disk, renames it over the
// file and flushes the folder, in that order.
TEST_F(DataDirTest, EverySaveReachesTheDiskBeforeAndAfterItsRename) {
    struct Save {
        const char* file;
        std::function<void()> save;
    };
    // Each entry pairs a file with a call that saves it; the key table is all zeros, sized
    // KEY_SLOT_COUNT.
    const Save saves[] = {
        {"Data/Clear.dat", [] { ClearSave(2); }},
        {"Data/Score.dat", [] { SCORE_DATA s[SCORE_RECORD_COUNT] = {}; ScoreSave(s); }},
        {"Data/Option.dat", [] { OptionSave(OPTION_DATA{-1500, -200, 12.4f}); }},
        {"Data/Bindweave.dat", [] { char table[KEY_SLOT_COUNT] = {}; BindweaveDefaultSave(table); }},
    };
    // The commit and folder lines in the disk log carry absolute paths while the move uses
    // relative names, so the expected lines are built from the current directory.
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    for (const Save& s : saves) {
        SCOPED_TRACE(s.file);
        // The disk log is cleared before each save, so exactly that save's three steps are
        // compared.
        Win32TestClearDiskLog();
        s.save();
        std::string temp = std::string(s.file) + ".tmp";
        EXPECT_EQ(Win32TestDiskLog(), std::vector<std::string>({
                                          "commit " + std::string(cwd) + "/" + temp,
                                          "move " + temp + " " + s.file,
                                          "folder " + std::string(cwd) + "/Data",
                                      }));
        EXPECT_TRUE(FileExists(s.file));
        EXPECT_FALSE(FileExists(temp.c_str()));
    }
}

}  // namespace
