// Stage-object and enemy files: the record layouts, the integer items' low
// halves, short and missing files.
#include <cstring>

#include "stagefile.h"
#include "test_files.h"

namespace {

// Expected text of the one error box shown when the stage-object file is missing or short.
const char kObjectMissing[] = "オブジェクトデータが見つかりませんでした。\n終了します。";
// The enemy loader's counterpart, checked against the box that a short enemy file raises.
const char kEnemyMissing[] = "敵データが見つかりませんでした。\n終了します。";

// A record of twelve floats base + i and the integer item `last`.
Bytes ObjectRecord(float base, int32_t last) {
    // Twelve floats and then one 32-bit integer make the 13-item object record. With base 100,
    // items 0 to 11 hold 100 through 111 and item 12 holds `last`.
    Bytes b;
    for (int i = 0; i < 12; ++i) PutFloat(b, base + (float)i);
    PutInt(b, last);
    return b;
}

// An enemy record: floats base + i, with the two integer items at 8 and 9.
Bytes EnemyRecord(float base, int32_t state, int32_t kind) {
    // Items 7 and 8 (0-based) are written as integers, so the floats around them keep their own
    // index. With base 10, item 6 is 16 and item 9 is 19, the values the enemy trace test looks
    // for.
    Bytes b;
    for (int i = 0; i < 13; ++i) {
        if (i == 7) PutInt(b, state);
        else if (i == 8) PutInt(b, kind);
        else PutFloat(b, base + (float)i);
    }
    return b;
}

// Stands in for the enemy table's record: the fields the file fills and one
// the reader must not touch.
struct TestEnemy {
    D3DXVECTOR3 position;
    D3DXVECTOR3 rotation;
    // This field is not in the file. The enemy test seeds extent, timer and soundNo and checks
    // that the load leaves them as they were.
    D3DXVECTOR3 extent;
    float scale;
    short kind;
    float hitPoints;
    // state and kind are shorts while the file holds 32-bit integers, so only the low half
    // arrives: 0x00050003 gives state 3.
    short state;
    float timer;
    D3DXVECTOR3 nestPosition;
    short soundNo;
};

using StageFileTest = DataDirTest;

TEST_F(StageFileTest, ObjectRecordsCrossTheAnglesAndTakeTheLowHalf) {
    struct Case {
        int32_t item13;
        short meshIndex;
    } cases[] = {{2, 2}, {0x00010002, 2}, {-1, -1}, {0x7FFF, 0x7FFF}, {0x12348000, -32768}};
    Bytes file;
    for (int k = 0; k < 5; ++k) {
        Bytes r = ObjectRecord(100.0f * (float)k, cases[k].item13);
        file.insert(file.end(), r.begin(), r.end());
    }
    file.insert(file.end(), {1, 2, 3});  // extra bytes are ignored
    WriteFile("Data/Stage01.dat", file);
    OBJECT_DATA o[6];
    // The 0x55 fill marks every byte, so after the load the sixth element, which a load of five
    // must not reach, can be compared with a fresh fill.
    memset((void*)o, 0x55, sizeof o);
    ASSERT_TRUE(ObjectDataLoad("Data/Stage01.dat", o, 5));
    // A good load raises no error box.
    EXPECT_TRUE(Boxes().empty());
    for (int k = 0; k < 5; ++k) {
        float b = 100.0f * (float)k;
        EXPECT_EQ(b + 0, o[k].size.x);
        EXPECT_EQ(b + 2, o[k].size.z);
        EXPECT_EQ(b + 5, o[k].scale.z);
        EXPECT_EQ(b + 6, o[k].pitch);  // item 7, about X
        EXPECT_EQ(b + 7, o[k].yaw);    // item 8, about Y
        EXPECT_EQ(b + 8, o[k].roll);
        EXPECT_EQ(b + 9, o[k].pos.x);
        EXPECT_EQ(b + 11, o[k].pos.z);
        EXPECT_EQ(cases[k].meshIndex, o[k].meshIndex) << k;
    }
    OBJECT_DATA untouched;
    memset((void*)&untouched, 0x55, sizeof untouched);
    // Only the requested count of records is written, so the spare element keeps its fill.
    EXPECT_EQ(0, memcmp(&untouched, &o[5], sizeof untouched));
}

TEST_F(StageFileTest, AnglesTenTwentyThirty) {
    Bytes b;
    // Items 7, 8 and 9 carry distinct values, so any swap among pitch, yaw and roll shows.
    for (float v : {1.f, 1.f, 1.f, 1.f, 1.f, 1.f, 10.f, 20.f, 30.f, 0.f, 0.f, 0.f}) PutFloat(b, v);
    PutInt(b, 0);
    WriteFile("Data/Stage02.dat", b);
    OBJECT_DATA o;
    ASSERT_TRUE(ObjectDataLoad("Data/Stage02.dat", &o, 1));
    EXPECT_EQ(10.0f, o.pitch);
    EXPECT_EQ(20.0f, o.yaw);
    EXPECT_EQ(30.0f, o.roll);
}

TEST_F(StageFileTest, MissingOrShortFileShowsTheBoxOnceAndTouchesNothing) {
    Bytes two = ObjectRecord(1.0f, 1);
    Bytes more = ObjectRecord(2.0f, 2);
    two.insert(two.end(), more.begin(), more.end());
    Bytes cut = two;
    // Two records less their last byte leave the file one byte shorter than the two records asked
    // for.
    cut.pop_back();
    struct Case {
        const char* what;
        bool write;
        Bytes file;
    } cases[] = {{"missing", false, {}}, {"empty", true, {}}, {"one byte short", true, cut},
                 {"one record of two", true, ObjectRecord(1.0f, 1)}};
    for (const Case& c : cases) {
        // Each case starts with no boxes and no stale file, so a file left by an earlier case
        // cannot pass a later one.
        Win32TestReset();
        Win32TestScriptBoxes({});
        remove("Data/Stage02.dat");
        if (c.write) WriteFile("Data/Stage02.dat", c.file);
        OBJECT_DATA o[2];
        // The 0x33 fill and its copy show that a failed load writes nothing, not even the records
        // that were complete.
        memset((void*)o, 0x33, sizeof o);
        OBJECT_DATA before[2];
        memcpy(before, o, sizeof o);
        // The load fails whenever fewer bytes than count times the record size are present,
        // including a file of exactly one record when two are asked for.
        EXPECT_FALSE(ObjectDataLoad("Data/Stage02.dat", o, 2)) << c.what;
        EXPECT_EQ(0, memcmp(before, o, sizeof o)) << c.what;
        // Exactly one box is shown per failed load, whatever the cause.
        ASSERT_EQ(1u, Win32TestBoxLog().size()) << c.what;
        EXPECT_EQ(kObjectMissing, Win32TestBoxLog()[0].text);
        EXPECT_EQ("ERROR", Win32TestBoxLog()[0].caption);
        EXPECT_EQ((unsigned)MB_ICONERROR, Win32TestBoxLog()[0].type);
    }
}

TEST_F(StageFileTest, ObjectTraceListsTheRecord) {
    WriteFile("Data/Stage01.dat", ObjectRecord(0.5f, -1));
    OBJECT_DATA o;
    ASSERT_TRUE(ObjectDataLoad("Data/Stage01.dat", &o, 1));
    ASSERT_EQ(1u, Win32TestTraceLog().size());
    // Each float is printed with six decimals and a space-comma separator, followed by the integer
    // item and a newline.
    EXPECT_EQ("0.500000 ,1.500000 ,2.500000 ,3.500000 ,4.500000 ,5.500000 ,6.500000 ,7.500000 ,"
              "8.500000 ,9.500000 ,10.500000 ,11.500000 ,-1\n",
              Win32TestTraceLog()[0]);
}

TEST_F(StageFileTest, HugeValuesStayWithinTheTraceBuffer) {
    Bytes b;
    // Printed with six decimals, each -3.0e38 runs to dozens of characters, so twelve of them
    // would overflow the line; the trace is cut rather than overrun.
    for (int i = 0; i < 12; ++i) PutFloat(b, -3.0e38f);
    PutInt(b, -1);
    WriteFile("Data/Stage01.dat", b);
    OBJECT_DATA o;
    ASSERT_TRUE(ObjectDataLoad("Data/Stage01.dat", &o, 1));
    ASSERT_EQ(1u, Win32TestTraceLog().size());
    EXPECT_EQ(255u, Win32TestTraceLog()[0].size());  // cut at the 256-byte buffer
}

TEST_F(StageFileTest, EnemyRecordsFillOnlyTheirFields) {
    Bytes file;
    for (int k = 0; k < 3; ++k) {
        // Record 1 gets state 0 and kind 2. Records 0 and 2 get state 0x00050003, whose low half
        // is 3, and kind -1.
        Bytes r = EnemyRecord(10.0f * (float)k, k == 1 ? 0 : 0x00050003, k == 1 ? 2 : -1);
        file.insert(file.end(), r.begin(), r.end());
    }
    WriteFile("Data/Enemy01.dat", file);
    TestEnemy e[3];
    // The array is zeroed and then seeded in the fields the file does not cover, so any write
    // beyond the file's fields shows.
    memset((void*)e, 0, sizeof e);
    for (TestEnemy& x : e) {
        x.timer = 77.0f;
        x.soundNo = 9;
        x.extent = D3DXVECTOR3(1, 2, 3);
    }
    ASSERT_TRUE(EnemyDataLoad("Data/Enemy01.dat", e, 3));
    for (int k = 0; k < 3; ++k) {
        float b = 10.0f * (float)k;
        EXPECT_EQ(b + 0, e[k].position.x);
        EXPECT_EQ(b + 2, e[k].position.z);
        EXPECT_EQ(b + 3, e[k].rotation.x);
        EXPECT_EQ(b + 5, e[k].rotation.z);
        EXPECT_EQ(b + 6, e[k].scale);
        EXPECT_EQ(b + 9, e[k].hitPoints);
        EXPECT_EQ(b + 10, e[k].nestPosition.x);
        EXPECT_EQ(b + 12, e[k].nestPosition.z);
        EXPECT_EQ(77.0f, e[k].timer);
        EXPECT_EQ(9, e[k].soundNo);
        EXPECT_EQ(2.0f, e[k].extent.y);
    }
    EXPECT_EQ(0, e[1].state);
    EXPECT_EQ(2, e[1].kind);
    EXPECT_EQ(3, e[0].state);
    EXPECT_EQ(-1, e[0].kind);
    ASSERT_EQ(3u, Win32TestTraceLog().size());
    // Each record has its own trace line, led by its index in brackets.
    EXPECT_EQ(0u, Win32TestTraceLog()[1].find("[1]10.000000 ,11.000000 ,12.000000 ,"));
    // In record 1, item 6 is 16, the two integers print as 0 and 2, and item 9 is 19.
    EXPECT_NE(std::string::npos, Win32TestTraceLog()[1].find(",16.000000 ,0 ,2 ,19.000000 ,"));
}

TEST_F(StageFileTest, ShortEnemyFileIsAnError) {
    Bytes file;
    // 29 records are written where 30 are asked for, one short of the count.
    for (int k = 0; k < 29; ++k) {
        Bytes r = EnemyRecord(1.0f, 1, 1);
        file.insert(file.end(), r.begin(), r.end());
    }
    WriteFile("Data/Enemy03.dat", file);
    TestEnemy e[30];
    memset((void*)e, 0x44, sizeof e);
    TestEnemy before[30];
    memcpy(before, e, sizeof e);
    EXPECT_FALSE(EnemyDataLoad("Data/Enemy03.dat", e, 30));
    // As with objects, a short enemy file leaves every record as it was.
    EXPECT_EQ(0, memcmp(before, e, sizeof e));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(kEnemyMissing, Boxes()[0].text);
    EXPECT_EQ("ERROR", Boxes()[0].caption);
}

}  // namespace
