// The key-binding file: the default file's exact bytes, names and codes,
// and records that would overrun the name buffer.
#include <cstring>

#include "keybind.h"
#include "test_files.h"

namespace {

// Path of the key file as the loader reads and writes it.
const char kKeys[] = "Data/Bindweave.dat";

// The 104 bytes of the default file, spelled out (Shift-JIS names).
const Bytes kDefaultFile = [] {
    // Sixteen names in record order. Each record is PutInt of the name's byte length followed by
    // the name's bytes, with no terminator.
    const char* names[] = {"W", "S", "D", "A", "2", "3", "4", "5", "SPACE", "C", "E", "R",
                           "\x89\x45\x83\x4E\x83\x8A\x83\x62\x83\x4E",
                           "\x8D\xB6\x83\x4E\x83\x8A\x83\x62\x83\x4E", "1", "TAB"};
    Bytes b;
    for (const char* n : names) {
        PutInt(b, (int32_t)strlen(n));
        b.insert(b.end(), n, n + strlen(n));
    }
    return b;
}();

// The table the loader fills from defaults; KEY_PAUSE holds 27 whatever the file says.
const char kDefaultTable[KEY_SLOT_COUNT] = {0x57, 0x53, 0x44, 0x41, 32, 0x43, 2, 1, 0x45,
                                            0x52, 27,   0x32, 0x33, 0x34, 0x35, 0x31, 9};

// length is written as given, apart from name, so tests can write lengths that disagree with the
// name.
struct Record {
    int32_t length;
    std::string name;
};
Bytes File(const std::vector<Record>& records) {
    Bytes b;
    for (const Record& r : records) {
        PutInt(b, r.length);
        b.insert(b.end(), r.name.begin(), r.name.end());
    }
    return b;
}
// The default file rebuilt from KEY_RECORD_TABLE, one record per entry, for tests that change a
// single record.
std::vector<Record> DefaultRecords() {
    std::vector<Record> r;
    for (const KEY_RECORD& k : KEY_RECORD_TABLE) r.push_back({(int32_t)strlen(k.name), k.name});
    return r;
}

using KeyFileTest = DataDirTest;

TEST_F(KeyFileTest, MissingFileGivesTheDefaultsAndWritesThe104Bytes) {
    char table[KEY_SLOT_COUNT];
    // Every slot starts at 0x7F, so the comparison shows the loader wrote each one.
    memset(table, 0x7F, sizeof table);
    BindweaveLoad(table);
    EXPECT_EQ(0, memcmp(kDefaultTable, table, KEY_SLOT_COUNT));
    // Exactly one information box is shown before the file is created.
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("キーファイルデータが見つかりません。\nデフォルトキー設定で新規作成します。\n"
              "Bindweaveファイルで設定する事を推奨します。",
              Boxes()[0].text);
    EXPECT_EQ("確認", Boxes()[0].caption);
    EXPECT_EQ((unsigned)MB_ICONINFORMATION, Boxes()[0].type);
    // The written file is 104 bytes and matches the default file byte for byte.
    EXPECT_EQ(104u, ReadFile(kKeys).size());
    EXPECT_EQ(kDefaultFile, ReadFile(kKeys));
}

TEST_F(KeyFileTest, DefaultFileReadsBackAsTheDefaultTable) {
    WriteFile(kKeys, kDefaultFile);
    char table[KEY_SLOT_COUNT] = {};
    BindweaveLoad(table);
    // A valid file shows no box.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(0, memcmp(kDefaultTable, table, KEY_SLOT_COUNT));
    EXPECT_EQ(27, table[KEY_PAUSE]);
    // One trace line per slot; the first is for the first record.
    EXPECT_EQ((size_t)KEY_SLOT_COUNT, Win32TestTraceLog().size());
    EXPECT_EQ("W::57\n", Win32TestTraceLog()[0]);
}

TEST_F(KeyFileTest, EveryNameOfTheTableAndOthers) {
    // Names outside the table give their first byte, so matching is case-sensitive: "Right" gives
    // 0x52 and "right" 0x72. An empty name gives 0.
    struct Case {
        std::string name;
        char code;
    } cases[] = {
        {"左クリック", 1}, {"右クリック", 2}, {"ホイールクリック", 4}, {"SHIFT", 16}, {"CTRL", 17},
        {"UP", 38},       {"DOWN", 40},      {"RIGHT", 39},        {"LEFT", 37},   {"SPACE", 32},
        {"TAB", 9},       {"Right", 0x52},   {"right", 0x72},      {"Z", 0x5A},    {"0", 0x30},
        {"", 0},          {"ABCDEFGHIJKLMNOPQRS", 0x41},  // 19 bytes, the longest accepted
    };
    // Each case replaces record 0 with its own length. Record 1 still reading as its default shows
    // the reader stays in step after names of any accepted size.
    for (const Case& c : cases) {
        std::vector<Record> r = DefaultRecords();
        r[0] = {(int32_t)c.name.size(), c.name};
        WriteFile(kKeys, File(r));
        char table[KEY_SLOT_COUNT] = {};
        BindweaveLoad(table);
        EXPECT_EQ(c.code, table[KEY_MOVE_FORWARD]) << c.name;
        EXPECT_EQ(0x53, table[KEY_MOVE_BACK]) << c.name;
    }
}

TEST_F(KeyFileTest, WheelClickInRecord13UsesTheRightHandWeapon) {
    std::vector<Record> r = DefaultRecords();
    // Record 13 is index 12, and 16 is the length written for this name.
    r[12] = {16, "ホイールクリック"};
    WriteFile(kKeys, File(r));
    char table[KEY_SLOT_COUNT] = {};
    BindweaveLoad(table);
    EXPECT_EQ(VK_MBUTTON, table[KEY_USE_RIGHT]);
}

TEST_F(KeyFileTest, BadRecordAndTheOnesAfterItTakeTheirDefaults) {
    struct Case {
        const char* what;
        int record;
        int32_t length;
    } cases[] = {
        {"length -1", 4, -1},
        {"length 20", 4, 20},
        {"length 10^6", 4, 1000000},
        {"length -1 first", 0, -1},
    };
    for (const Case& c : cases) {
        // Every name of the file differs from its default, so the source of
        // each code shows.
        std::vector<Record> r;
        // Names 'a', 'b' and on differ from every default, so each slot shows whether it came from
        // the file or the default.
        for (int k = 0; k < KEY_RECORD_COUNT; ++k) r.push_back({1, std::string(1, (char)('a' + k))});
        // -1, 20 (above the 19-byte maximum) and 10^6 are all refused as lengths.
        r[c.record] = {c.length, std::string(30, 'X')};
        WriteFile(kKeys, File(r));
        char table[KEY_SLOT_COUNT] = {};
        BindweaveLoad(table);
        for (int k = 0; k < KEY_RECORD_COUNT; ++k) {
            // Records before the bad one keep the file's name; the bad one and every record after
            // it take KEY_RECORD_TABLE defaults.
            char expected = k < c.record ? (char)('a' + k) : KEY_RECORD_TABLE[k].code;
            EXPECT_EQ(expected, table[KEY_RECORD_TABLE[k].slot]) << c.what << " record " << k;
        }
        EXPECT_EQ(27, table[KEY_PAUSE]) << c.what;
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(KeyFileTest, TruncatedFileKeepsTheDefaultsForWhatIsMissing) {
    // Sixteen 5-byte records make 80 bytes. A cut at 8 holds one whole record and the next length
    // without its name; 79 stops one byte short of the last name.
    const size_t cuts[] = {0, 2, 5, 8, 60, 79};  // of 80 bytes
    for (size_t cut : cuts) {
        std::vector<Record> r;
        for (int k = 0; k < KEY_RECORD_COUNT; ++k) r.push_back({1, std::string(1, (char)('a' + k))});
        Bytes b = File(r);
        b.resize(cut);
        WriteFile(kKeys, b);
        char table[KEY_SLOT_COUNT] = {};
        BindweaveLoad(table);
        // Only whole records are used, and a record cut anywhere, even just after its length,
        // keeps its default.
        size_t whole = cut / 5;  // records of 5 bytes each
        for (int k = 0; k < KEY_RECORD_COUNT; ++k) {
            char expected = (size_t)k < whole ? (char)('a' + k) : KEY_RECORD_TABLE[k].code;
            EXPECT_EQ(expected, table[KEY_RECORD_TABLE[k].slot]) << cut << " record " << k;
        }
        EXPECT_EQ(27, table[KEY_PAUSE]);
    }
    EXPECT_TRUE(Boxes().empty());
    // A damaged file is not overwritten by the game.
    EXPECT_EQ(79u, ReadFile(kKeys).size());
}

TEST_F(KeyFileTest, PauseStaysEscWhateverTheFileHolds) {
    std::vector<Record> r = DefaultRecords();
    // Appended after the 16 default records.
    r.push_back({1, "Q"});  // a seventeenth record is never read
    WriteFile(kKeys, File(r));
    char table[KEY_SLOT_COUNT] = {};
    BindweaveLoad(table);
    EXPECT_EQ(27, table[KEY_PAUSE]);
    // The extra record leaves the table exactly at the defaults.
    EXPECT_EQ(0, memcmp(kDefaultTable, table, KEY_SLOT_COUNT));
}

TEST_F(KeyFileTest, KeyLoadReadsOneRecordAtTheFilePosition) {
    // Two good records, then a negative length.
    WriteFile(kKeys, File({{5, "RIGHT"}, {2, "UP"}, {-7, ""}}));
    FILE* f = fopen(kKeys, "rb");
    ASSERT_NE(nullptr, f);
    char a = 0, b = 0, c = 55;
    EXPECT_TRUE(BindweaveKeyLoad(f, &a));
    EXPECT_TRUE(BindweaveKeyLoad(f, &b));
    // The bad record returns false and leaves the output as it was.
    EXPECT_FALSE(BindweaveKeyLoad(f, &c));
    fclose(f);
    // "RIGHT" and "UP" from the table give 39 and 38.
    EXPECT_EQ(39, a);
    EXPECT_EQ(38, b);
    EXPECT_EQ(55, c);  // untouched
}

TEST_F(KeyFileTest, UnwritableDataDirShowsTheErrorBoxAndKeepsTheDefaults) {
    BreakDataDir();
    char table[KEY_SLOT_COUNT] = {};
    BindweaveLoad(table);
    // Two boxes are shown; the second reports the failed write.
    ASSERT_EQ(2u, Boxes().size());
    EXPECT_EQ("キーファイルデータ書き込みに失敗しました。", Boxes()[1].text);
    EXPECT_EQ("ERROR", Boxes()[1].caption);
    EXPECT_EQ((unsigned)MB_ICONERROR, Boxes()[1].type);
    // The defaults still apply when the file cannot be saved.
    EXPECT_EQ(0, memcmp(kDefaultTable, table, KEY_SLOT_COUNT));
}

TEST(KeyNames, TableNamesAreShiftJisAndAtMost19Bytes) {
    EXPECT_STREQ("\x8D\xB6\x83\x4E\x83\x8A\x83\x62\x83\x4E", KEY_NAME_TABLE[0].name);
    // Entry 2 is 16 bytes, and every entry fits within KEY_NAME_MAX, the limit that lets
    // EveryNameOfTheTableAndOthers accept a 19-byte name.
    EXPECT_EQ(16u, strlen(KEY_NAME_TABLE[2].name));
    for (const KEY_NAME& k : KEY_NAME_TABLE) EXPECT_LE(strlen(k.name), (size_t)KEY_NAME_MAX);
}

}  // namespace
