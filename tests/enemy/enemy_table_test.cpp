// The enemy table: loading and its resets, the refusal of unusable files,
// the stage-2 burst, the boss spawn, the nearest-audible list, the ring fade,
// kills, and newcomers in slots freed by a death.
#include <sys/stat.h>

#include "enemy_fixture.h"
#include "stagefile.h"
#include "test_files.h"

namespace {

struct FileEnemy {
    D3DXVECTOR3 position, rotation;
    float scale;
    int state, kind;
    float hitPoints;
    D3DXVECTOR3 nest;
};

FileEnemy Record(int slot, int state, int kind = ENEMY_KIND_MALE) {
    return FileEnemy{D3DXVECTOR3(10.0f * slot, 0, -5.0f * slot), D3DXVECTOR3(0, 3.0f * slot, 0), 0.5f + slot / 100.0f,
                     state, kind, 1000.0f + slot, D3DXVECTOR3(-1.0f * slot, 2, 3)};
}

void WriteEnemyFile(const char* path, const std::vector<FileEnemy>& enemies) {
    Bytes b;
    for (const FileEnemy& e : enemies) {
        PutFloat(b, e.position.x);
        PutFloat(b, e.position.y);
        PutFloat(b, e.position.z);
        PutFloat(b, e.rotation.x);
        PutFloat(b, e.rotation.y);
        PutFloat(b, e.rotation.z);
        PutFloat(b, e.scale);
        PutInt(b, e.state);
        PutInt(b, e.kind);
        PutFloat(b, e.hitPoints);
        PutFloat(b, e.nest.x);
        PutFloat(b, e.nest.y);
        PutFloat(b, e.nest.z);
    }
    WriteFile(path, b);
}

// Thirty records, the first `active` of them wandering.
std::vector<FileEnemy> Records(int active) {
    std::vector<FileEnemy> records;
    for (int k = 0; k < ENEMY_MAX; ++k) records.push_back(Record(k, k < active ? ENEMY_STATE_WANDER : 0));
    return records;
}

class EnemyLoadTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        dir_ = EnterDataDir();
    }
    void TearDown() override {
        EnemyRelease();
        delete dir_;
        Win32TestReset();
    }
    Win32TestTempDir* dir_ = nullptr;
};

}  // namespace

TEST_F(EnemyLoadTest, CountsTheActiveSlotsAndResetsEveryRuntimeField) {
    WriteEnemyFile("Data/Enemy01.dat", Records(5));
    for (int k = 0; k < ENEMY_MAX; ++k) {
        g_Enemy[k].timer = 9;
        g_Enemy[k].fallSpeed = 3;
        g_Enemy[k].soundNo = 12;
        g_Enemy[k].wingAngle = 40;
        g_Enemy[k].ring[1].active = 1;
        g_Enemy[k].speed = 1.25f;  // left as an earlier stage left it
        g_Enemy[k].biteAngle = 6;
    }
    // A retry after the boss and a burst once appeared spawns them again.
    g_BossCount = 1;
    g_ReinforceCount = 25;
    ASSERT_TRUE(EnemyLoad(nullptr, nullptr, ENEMY_RESERVE, 250, 250));
    EXPECT_EQ(5, g_EnemyAlive);
    EXPECT_EQ(94, g_EnemyReserve);
    EXPECT_EQ(0, g_BossCount);
    EXPECT_EQ(0, g_ReinforceCount);
    EXPECT_TRUE(Win32TestBoxLog().empty());
    const short legDir[6] = {-1, -1, -1, 1, -1, 1}, legAngle[6] = {0, 0, 10, 10, 20, 20};
    for (int k = 0; k < ENEMY_MAX; ++k) {
        SCOPED_TRACE(k);
        const ENEMY_DATA& e = g_Enemy[k];
        FileEnemy r = Record(k, k < 5 ? 1 : 0);
        EXPECT_EQ(r.position, e.position);
        EXPECT_EQ(r.rotation, e.rotation);
        EXPECT_EQ(r.scale, e.scale);
        EXPECT_EQ(r.state, e.state);
        EXPECT_EQ(r.hitPoints, e.hitPoints);
        EXPECT_EQ(r.nest, e.nestPosition);
        EXPECT_EQ(D3DXVECTOR3(13, 4, 25), e.extent);
        EXPECT_EQ(0.0f, e.timer);
        EXPECT_EQ(0.0f, e.fallSpeed);
        EXPECT_EQ(-1, e.soundNo);
        EXPECT_EQ(1, e.feelerDir);
        EXPECT_EQ(0, e.feelerAngle);
        EXPECT_EQ(0, e.wingAngle);
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(legDir[j], e.legDir[j]);
            EXPECT_EQ(legAngle[j], e.legAngle[j]);
        }
        for (int j = 0; j < 3; ++j) EXPECT_EQ(0, e.ring[j].active);
        EXPECT_EQ(1.25f, e.speed);
        EXPECT_EQ(6, e.biteAngle);
    }
}

TEST_F(EnemyLoadTest, EachStageReadsItsOwnFileAndOtherStagesFail) {
    WriteEnemyFile("Data/Enemy03.dat", Records(2));
    g_Stage = 3;
    EXPECT_TRUE(EnemyLoad(nullptr, nullptr, 40, 250, 400));
    EXPECT_EQ(2, g_EnemyAlive);
    EXPECT_EQ(38, g_EnemyReserve);
    g_Stage = 4;
    EXPECT_FALSE(EnemyLoad(nullptr, nullptr, ENEMY_RESERVE, 250, 400));
    EXPECT_TRUE(Win32TestBoxLog().empty());
    g_Stage = 2;  // no Enemy02.dat here
    EXPECT_FALSE(EnemyLoad(nullptr, nullptr, ENEMY_RESERVE, 250, 400));
    ASSERT_EQ(1u, Win32TestBoxLog().size());
    EXPECT_EQ(ENEMY_MISSING_TEXT, Win32TestBoxLog()[0].text);
}

// A kind without models or a state without a behaviour refuses the file as
// a missing one would, and leaves the table as it was.
TEST_F(EnemyLoadTest, UnknownKindOrStateIsRefusedLikeAMissingFile) {
    struct Case {
        const char* what;
        int kind, state;
    } cases[] = {{"kind 4", 4, 1}, {"kind -1", -1, 1}, {"state 11", 0, 11}, {"state -1", 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FileEnemy> records = Records(3);
        records[17].kind = c.kind;
        records[17].state = c.state;
        WriteEnemyFile("Data/Enemy01.dat", records);
        memset((void*)g_Enemy, 0, sizeof g_Enemy);
        g_Enemy[0].position = D3DXVECTOR3(7, 8, 9);
        Win32TestScriptBoxes({});
        EXPECT_FALSE(EnemyLoad(nullptr, nullptr, ENEMY_RESERVE, 250, 250));
        ASSERT_EQ(1u, Win32TestBoxLog().size());
        EXPECT_EQ(ENEMY_MISSING_TEXT, Win32TestBoxLog()[0].text);
        EXPECT_EQ("ERROR", Win32TestBoxLog()[0].caption);
        EXPECT_EQ((unsigned)MB_ICONERROR, Win32TestBoxLog()[0].type);
        EXPECT_EQ(D3DXVECTOR3(7, 8, 9), g_Enemy[0].position);
        EXPECT_EQ(0, g_Enemy[17].kind);
        Win32TestReset();
    }
    // The boss kind and the boss state are the last accepted.
    std::vector<FileEnemy> records = Records(3);
    records[17].kind = ENEMY_KIND_BOSS;
    records[17].state = ENEMY_STATE_BOSS;
    WriteEnemyFile("Data/Enemy01.dat", records);
    EXPECT_TRUE(EnemyLoad(nullptr, nullptr, ENEMY_RESERVE, 250, 250));
    EXPECT_EQ(4, g_EnemyAlive);
}

TEST_F(EnemyTest, BurstWhenTheTargetIsTakenFillsSlotsFiveOnward) {
    g_Stage = 2;
    g_Target.state = 1;
    Win32TestCaptureTraces(true);
    Update();
    for (short k = 0; k < ENEMY_MAX; ++k) {
        SCOPED_TRACE(k);
        short want = k < 5 ? ENEMY_STATE_FREE : k < 12 ? ENEMY_STATE_CHASE : ENEMY_STATE_WANDER;
        EXPECT_EQ(want, g_Enemy[k].state);
    }
    EXPECT_EQ(25, g_ReinforceCount);
    EXPECT_EQ(74, g_EnemyReserve);
    EXPECT_EQ(25, g_EnemyAlive);
    ASSERT_FALSE(Win32TestTraceLog().empty());
    EXPECT_EQ("E[5](0.00,0.00,0.00)\n", Win32TestTraceLog()[0]);
    Win32TestCaptureTraces(false);

    // While the target flies in and is carried, no second burst.
    g_Target.state = 2;
    Update();
    EXPECT_EQ(25, g_ReinforceCount);
    EXPECT_EQ(74, g_EnemyReserve);
}

TEST_F(EnemyTest, BurstCountsAndTheUntouchedTarget) {
    g_Stage = 2;
    // Slots 5 to 9 taken: the burst takes the 20 others, chasing while the
    // count is below 7.
    for (short k = 5; k < 10; ++k) Place(k, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    g_ReinforceCount = 3;
    g_Target.state = 1;
    Update();
    EXPECT_EQ(ENEMY_STATE_CHASE, g_Enemy[10].state);
    EXPECT_EQ(ENEMY_STATE_CHASE, g_Enemy[13].state);
    EXPECT_EQ(ENEMY_STATE_WANDER, g_Enemy[14].state);
    EXPECT_EQ(23, g_ReinforceCount);
    // The target lying untouched again clears the count; a full count
    // blocks the burst.
    g_Target.state = 0;
    Update();
    EXPECT_EQ(0, g_ReinforceCount);
    EnemyTest::SetUp();
    g_Stage = 2;
    g_ReinforceCount = REINFORCE_LIMIT;
    g_Target.state = 1;
    Update();
    EXPECT_EQ(0, g_EnemyAlive);
    // No reserve left: nothing spawns and the count is not cleared.
    EnemyTest::SetUp();
    g_Stage = 2;
    g_EnemyReserve = 0;
    g_ReinforceCount = 4;
    g_Target.state = 0;
    Update();
    EXPECT_EQ(4, g_ReinforceCount);
    g_Target.state = 1;
    Update();
    EXPECT_EQ(0, g_EnemyAlive);
}

TEST_F(EnemyTest, BossSpawnsOnlyInsideTheBossArea) {
    g_Stage = 3;
    struct Case {
        D3DXVECTOR3 player;
        bool spawns;
    } cases[] = {
        {{-200, 311, 20}, false}, {{-170, 311, 20}, true}, {{-219, 311, 9}, true},  {{-220, 311, 0}, false},
        {{-100, 310, 0}, false},  {{-179, 311, 39}, true}, {{-179, 311, 40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player.x << "," << c.player.y << "," << c.player.z);
        EnemyTest::SetUp();
        g_Stage = 3;
        g_Player.position = c.player;
        Update();
        EXPECT_EQ(c.spawns ? 1 : 0, g_EnemyAlive);
        EXPECT_EQ(c.spawns ? 1 : 0, g_BossCount);
    }
}

TEST_F(EnemyTest, BossTakesTheLowestFreeSlotWithItsSpawnValues) {
    g_Stage = 3;
    g_Player.position = D3DXVECTOR3(-170, 311, 20);
    g_Enemy[0].speed = 0.7f;
    g_Enemy[0].extent = D3DXVECTOR3(13, 4, 25);
    g_Enemy[0].legDir[3] = 1;
    Update();
    const ENEMY_DATA& boss = g_Enemy[0];
    EXPECT_EQ(ENEMY_STATE_BOSS, boss.state);
    EXPECT_EQ(ENEMY_KIND_BOSS, boss.kind);
    EXPECT_EQ(BOSS_SCALE, boss.scale);
    EXPECT_EQ(BOSS_HIT_POINTS, boss.hitPoints);
    EXPECT_EQ(BOSS_NEST_POSITION, boss.nestPosition);
    EXPECT_EQ(D3DXVECTOR3(0, 90, 0), boss.rotation);
    // It falls in its first frame: only its height has changed.
    EXPECT_FLOAT_EQ(-70.0f, boss.position.x);
    EXPECT_FLOAT_EQ(-60.0f, boss.position.z);
    EXPECT_LT(boss.position.y, 365.0f);
    EXPECT_EQ(0.7f, boss.speed);
    EXPECT_EQ(ENEMY_STATE_FREE, g_Enemy[1].state);
    EXPECT_EQ(1, g_EnemyAlive);
    EXPECT_EQ(98, g_EnemyReserve);
    EXPECT_EQ(1, g_BossCount);
    // One boss only: it is alive, so no second spawn.
    Update();
    EXPECT_EQ(1, g_EnemyAlive);
    EXPECT_EQ(ENEMY_STATE_FREE, g_Enemy[1].state);
}

TEST_F(EnemyTest, BossCountReturnsToZeroAtExactlySixActive) {
    for (int alive : {5, 6, 7}) {
        SCOPED_TRACE(alive);
        EnemyTest::SetUp();
        g_Stage = 3;
        for (short k = 0; k < alive; ++k) Place(k, ENEMY_STATE_EGG, ENEMY_KIND_SPECIAL, D3DXVECTOR3(0, 0, 0));
        g_BossCount = 1;
        Update();
        EXPECT_EQ(alive == BOSS_RESET_ALIVE ? 0 : 1, g_BossCount);
    }
}

TEST_F(EnemyTest, NearestListHoldsTheTenNearestAscending) {
    // Twelve listed eggs (their hatch countdown is above 0) at 10 to 120 in
    // slot order, but placed from far to near so the list must sort.
    g_Player.position = D3DXVECTOR3(0, 0, 0);
    for (short k = 0; k < 12; ++k) {
        ENEMY_DATA& e = Place(k, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(10.0f * (12 - k), 0, 0), 0, 0.1f);
        e.timer = 500;
    }
    // Exactly at the hearing range: never listed.
    Place(12, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, ENEMY_HEAR_RANGE), 0, 0.1f).timer = 500;
    Update();
    for (int k = 0; k < ENEMY_NEAR_MAX; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(11 - k, g_EnemyNear[k].slot);
        EXPECT_NEAR(10.0f * (k + 1), g_EnemyNear[k].distance, 1e-3);
    }
}

TEST_F(EnemyTest, NearestListTakesOnlyWalkingBitingOrDyingAndKeepsSlotOrderOnTies) {
    g_Player.position = D3DXVECTOR3(0, 0, 0);
    Place(0, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 30), 0, 0.1f).timer = 0;  // idle: not listed
    Place(1, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(30, 0, 0), 0, 0.1f).timer = 50;
    Place(2, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(-30, 0, 0), 0, 0.1f).timer = 50;
    // A chaser standing still while its bite opens.
    ENEMY_DATA& biting = Place(3, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, -20));
    biting.biteAngle = 12;
    ENEMY_DATA& dying = Place(4, ENEMY_STATE_DIE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 150));
    dying.timer = 100;
    Update();
    short slots[ENEMY_NEAR_MAX];
    for (int k = 0; k < ENEMY_NEAR_MAX; ++k) slots[k] = g_EnemyNear[k].slot;
    const short want[ENEMY_NEAR_MAX] = {3, 1, 2, 4, -1, -1, -1, -1, -1, -1};
    for (int k = 0; k < ENEMY_NEAR_MAX; ++k) EXPECT_EQ(want[k], slots[k]) << k;
    EXPECT_EQ(-1.0f, g_EnemyNear[4].distance);
}

TEST_F(EnemyTest, RingsFadeInTwentyFiveFramesWhileTheirSlotIsVisited) {
    // Slot 1 is free but before the active slot 2, so the pass visits it;
    // slot 3 lies after the last active slot and stands still.
    Place(2, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0), 0, 0.1f).timer = 5000;
    for (short k : {1, 3}) {
        g_Enemy[k].ring[0].active = 1;
        g_Enemy[k].ring[0].alpha = 255;
        g_Enemy[k].ring[2].active = 1;
        g_Enemy[k].ring[2].kind = 1;  // only kind 0 grows
    }
    Update();
    EXPECT_EQ(10, g_Enemy[1].ring[0].age);
    EXPECT_EQ(245.0f, g_Enemy[1].ring[0].alpha);
    EXPECT_EQ(10.0f, g_Enemy[1].ring[0].size);
    EXPECT_EQ(0, g_Enemy[1].ring[2].age);
    EXPECT_EQ(0, g_Enemy[3].ring[0].age);
    for (int frame = 2; frame <= 25; ++frame) Update();
    EXPECT_EQ(1, g_Enemy[1].ring[0].active);
    EXPECT_EQ(250.0f, g_Enemy[1].ring[0].size);
    EXPECT_EQ(5.0f, g_Enemy[1].ring[0].alpha);
    Update();
    EXPECT_EQ(0, g_Enemy[1].ring[0].active);
    EXPECT_EQ(1, g_Enemy[1].ring[2].active);
}

TEST_F(EnemyTest, KillsCountSlotsFreedInTheCall) {
    Place(3, ENEMY_STATE_DIE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0)).timer = 1;
    Place(7, ENEMY_STATE_DIE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0)).timer = 0;
    EXPECT_EQ(1, Update());  // slot 7 frees now, slot 3 counts down to 0
    EXPECT_EQ(1, g_EnemyAlive);
    EXPECT_EQ(1, Update());
    EXPECT_EQ(0, g_EnemyAlive);
    EXPECT_EQ(0, Update());
}

// Frame by frame a walker beside it swings its legs, while a dying vermin
// keeps its pose in the frame it rolls over, then only twitches, and lies
// still through the last ten frames of its death.
TEST_F(EnemyTest, ADyingVerminOnlyTwitchesAndLiesStillAtTheEnd) {
    ENEMY_DATA& dying = Place(0, ENEMY_STATE_DIE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 0));
    dying.timer = ENEMY_DEATH_TIME;
    ENEMY_DATA& walker = Place(1, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, D3DXVECTOR3(100, 0, 0));
    walker.timer = 500;
    walker.speed = 0.1f;
    auto pose = [](const ENEMY_DATA& e) {
        std::vector<short> p(e.legAngle, e.legAngle + 6);
        p.push_back(e.feelerAngle);
        return p;
    };
    std::vector<short> before = pose(dying), walkerBefore = pose(walker);
    Update();
    EXPECT_EQ(180.0f, dying.rotation.z);
    EXPECT_EQ(before, pose(dying)) << "the roll frame";
    EXPECT_NE(walkerBefore, pose(walker));
    Update();
    EXPECT_EQ(before[6] + 19, dying.feelerAngle) << "the first twitch, step 198 / 10";
    int stillFrames = 0;
    for (int frame = 0; frame < 300 && dying.state == ENEMY_STATE_DIE; ++frame) {
        before = pose(dying);
        Update();
        if (dying.state == ENEMY_STATE_DIE && dying.timer < 10) {
            EXPECT_EQ(before, pose(dying)) << "timer " << dying.timer;
            ++stillFrames;
        }
    }
    EXPECT_EQ(10, stillFrames);
    EXPECT_EQ(ENEMY_STATE_FREE, dying.state);
}

// A reinforcement in a slot a death has freed starts from the slot's record
// as loaded, not from the corpse on its back with no hit points.
TEST_F(EnemyLoadTest, ReinforcementInAFreedSlotStartsFromItsLoadedRecord) {
    g_Stage = 2;
    std::vector<FileEnemy> records = Records(0);
    records[6].state = ENEMY_STATE_WANDER;
    WriteEnemyFile("Data/Enemy02.dat", records);
    ASSERT_TRUE(EnemyLoad(nullptr, nullptr, ENEMY_RESERVE, 250, 400));
    // Slot 6 dies: on its back, no hit points, somewhere else.
    ENEMY_DATA& e = g_Enemy[6];
    e.hitPoints = 0;
    e.rotation = D3DXVECTOR3(0, 45, 180);
    e.position = D3DXVECTOR3(100, -3, 100);
    e.biteAngle = 20;
    e.state = ENEMY_STATE_DIE;
    e.timer = 0;
    EXPECT_EQ(1, Update());
    ASSERT_EQ(ENEMY_STATE_FREE, e.state);
    g_Target.state = 1;
    Update();
    FileEnemy r = Record(6, ENEMY_STATE_WANDER);
    EXPECT_EQ(ENEMY_STATE_CHASE, e.state);
    EXPECT_EQ(r.hitPoints, e.hitPoints);
    EXPECT_EQ(r.rotation.z, e.rotation.z);
    EXPECT_FLOAT_EQ(r.position.x, e.position.x);
    EXPECT_FLOAT_EQ(r.position.z, e.position.z);
    EXPECT_EQ(r.nest, e.nestPosition);
    EXPECT_EQ(0, e.biteAngle);
    // A never-used reserve slot keeps its own file record as it was.
    FileEnemy r9 = Record(9, 0);
    EXPECT_EQ(ENEMY_STATE_CHASE, g_Enemy[9].state);
    EXPECT_EQ(r9.hitPoints, g_Enemy[9].hitPoints);
}

// So does an egg laid into a slot freed by a death: what the egg does not
// set comes from the loaded record, not from the corpse.
TEST_F(EnemyLoadTest, EggInAFreedSlotStartsFromItsLoadedRecord) {
    std::vector<FileEnemy> records = Records(0);
    records[0].state = ENEMY_STATE_NEST;
    records[0].kind = ENEMY_KIND_FEMALE;
    records[0].hitPoints = 3000;
    records[2].state = ENEMY_STATE_WANDER;
    WriteEnemyFile("Data/Enemy01.dat", records);
    ASSERT_TRUE(EnemyLoad(nullptr, nullptr, ENEMY_RESERVE, 250, 250));
    // Slot 1 is a reserve slot, never used: take it, so the egg goes to 2.
    g_Enemy[1].state = ENEMY_STATE_EGG;
    g_Enemy[1].timer = 5000;
    ++g_EnemyAlive;
    ENEMY_DATA& corpse = g_Enemy[2];
    corpse.state = ENEMY_STATE_DIE;
    corpse.timer = 0;
    corpse.biteAngle = 24;
    corpse.nestPosition = D3DXVECTOR3(99, 99, 99);
    corpse.ring[0].active = 1;
    corpse.ring[0].kind = 1;
    g_Enemy[0].timer = ENEMY_TIMER_LAYEGG;
    Update();  // the parent lays into nothing free yet, then slot 2 is freed
    ASSERT_EQ(ENEMY_STATE_FREE, corpse.state);
    Update();
    ASSERT_EQ(ENEMY_STATE_EGG, corpse.state);
    EXPECT_EQ(0, corpse.biteAngle);
    EXPECT_EQ(Record(2, 0).nest, corpse.nestPosition);
    EXPECT_EQ(0, corpse.ring[0].active);
    EXPECT_EQ(1000.0f, corpse.hitPoints);
}
