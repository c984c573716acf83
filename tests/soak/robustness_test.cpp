// The game under failure: saves killed at random points and saves onto a
// full file system keep the old file or the new one whole and say so; the
// whole program runs without an audio device, without its content and with
// a read-only Data/ folder, saying why where it has a message.
//
// A full or read-only file system is a small tmpfs mounted over Data/ in a
// mount namespace of this process (see main below). Where no namespace can
// be had, a full disk is a file-size limit (the kernel refuses the write)
// and a read-only folder its permission bits.
#include <windows.h>
#include <d3d9_testing.h>
#include <dsound_testing.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app.h"
#include "game.h"
#include "keybind.h"
#include "savedata.h"
#include "scene.h"
#include "session_steps.h"
#include "win32_testing.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

bool g_mountNamespace = false;  // this process may mount file systems

Bytes ReadBytes(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

void WriteBytes(const char* path, const Bytes& b) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
}

std::vector<std::string> BoxTexts(const char* caption) {
    std::vector<std::string> texts;
    for (const Win32BoxRecord& box : Win32TestBoxLog())
        if (box.caption == caption) texts.push_back(box.text);
    return texts;
}

// The score records of save number i: each item tells the save it came from.
void ScoresOfSave(int i, SCORE_DATA* s) {
    for (int k = 0; k < SCORE_RECORD_COUNT; ++k) s[k] = {i * 8 + k, (short)((i + k) & 0x7FFF)};
}

// Which save the file holds, or -1 when it is not wholly one of them.
int SaveInFile(const Bytes& b) {
    if (b.size() != (size_t)SCORE_FILE_SIZE) return -1;
    SCORE_DATA s[SCORE_RECORD_COUNT];
    if (!ScoreParse(b.data(), (int)b.size(), s)) return -1;
    const int i = s[0].time / 8;
    SCORE_DATA want[SCORE_RECORD_COUNT];
    ScoresOfSave(i, want);
    for (int k = 0; k < SCORE_RECORD_COUNT; ++k)
        if (s[k].time != want[k].time || s[k].kill != want[k].kill) return -1;
    return i;
}

class SaveFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32TestReset();
        dir_ = new Win32TestTempDir();
        ASSERT_TRUE(fs::create_directory("Data"));
        Win32TestScriptBoxes({});
    }
    void TearDown() override {
        if (mounted_) umount2("Data", MNT_DETACH);
        chmod("Data", 0755);
        Win32TestReset();
        delete dir_;
    }
    // A tmpfs of `bytes` over Data/; false when this process may not mount.
    bool MountSmallDataDisk(size_t bytes) {
        if (!g_mountNamespace) return false;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("tmpfs", "Data", "tmpfs", 0, options.c_str()) != 0) return false;
        mounted_ = true;
        return true;
    }
    // Data/filler takes every byte left on the disk.
    static bool FillDisk() {
        FILE* filler = fopen("Data/filler", "wb");
        if (!filler) return false;
        const std::vector<char> block(4096, 'x');
        while (fwrite(block.data(), 1, block.size(), filler) == block.size() && fflush(filler) == 0) {
        }
        fclose(filler);
        // A byte at a time into what is left.
        filler = fopen("Data/filler", "ab");
        if (!filler) return false;
        while (fputc('x', filler) != EOF && fflush(filler) == 0) {
        }
        fclose(filler);
        return true;
    }
    Win32TestTempDir* dir_ = nullptr;
    bool mounted_ = false;
};

// A process saving the scores over and over, killed at a random point of
// its save each time: what is left under the name is always one save whole,
// the one before the kill or the one it was making, and it loads.
TEST_F(SaveFailureTest, KilledAtRandomPointsLeavesTheOldOrTheNewFile) {
    SCORE_DATA s[SCORE_RECORD_COUNT];
    ScoresOfSave(0, s);
    ScoreSave(s);
    ASSERT_EQ(0, SaveInFile(ReadBytes("Data/Score.dat")));
    // Kills fall anywhere in the first few saves of a round, however long
    // this machine's disk takes for one.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) ScoreSave(s);
    const int saveUs = (int)std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - t0).count() / 5;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayUs(0, 4 * saveUs + 1000);
    int last = 0, interrupted = 0;
    for (int round = 0; round < 150; ++round) {
        const int first = last + 1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = first;; ++i) {
                SCORE_DATA mine[SCORE_RECORD_COUNT];
                ScoresOfSave(i, mine);
                ScoreSave(mine);
            }
        }
        usleep(delayUs(random));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status));
        const int now = SaveInFile(ReadBytes("Data/Score.dat"));
        ASSERT_GE(now, last) << "round " << round << ": the file holds no whole save";
        if (fs::exists("Data/Score.dat.tmp")) ++interrupted;
        last = now;
    }
    // Some kills fell inside a save, between its temporary file and the rename.
    EXPECT_GT(interrupted, 0);
    EXPECT_GT(last, 20);
    SCORE_DATA loaded[SCORE_RECORD_COUNT];
    EXPECT_EQ(1, ScoreLoad(loaded));
    EXPECT_EQ(last * 8, loaded[0].time);
    EXPECT_TRUE(BoxTexts("ERROR").empty());
    // A temporary file left by a kill does not stop the next save.
    ScoresOfSave(last + 1, s);
    ScoreSave(s);
    EXPECT_EQ(last + 1, SaveInFile(ReadBytes("Data/Score.dat")));
    EXPECT_FALSE(fs::exists("Data/Score.dat.tmp"));
}

// Every small file saved onto a full disk: the ERROR box with the file's
// text, the old file as it was, no temporary left; once there is room
// again the same save goes through.
TEST_F(SaveFailureTest, FullDiskKeepsTheOldFileAndShowsTheErrorBox) {
    struct Save {
        const char* file;
        const char* text;
        std::function<void()> save;
    };
    const Save saves[] = {
        {"Data/Clear.dat", "クリアファイル書き込みに失敗しました。", [] { ClearSave(3); }},
        {"Data/Score.dat", "スコアファイル書き込みに失敗しました。",
         [] {
             SCORE_DATA s[SCORE_RECORD_COUNT];
             ScoresOfSave(7, s);
             ScoreSave(s);
         }},
        {"Data/Option.dat", "オプションファイル書き込みに失敗しました。", [] { OptionSave({-1500, -200, 12.4f}); }},
        {"Data/Bindweave.dat", "キーファイルデータ書き込みに失敗しました。",
         [] {
             char table[KEY_SLOT_COUNT] = {};
             BindweaveDefaultSave(table);
         }},
    };
    const bool tmpfs = MountSmallDataDisk(64 * 1024);
    // The old files, then the disk filled up to its last byte.
    std::vector<Bytes> old;
    for (const Save& s : saves) {
        old.push_back(Bytes(3, (unsigned char)(old.size() + 1)));
        WriteBytes(s.file, old.back());
    }
    rlimit previous{};
    if (tmpfs) {
        ASSERT_TRUE(FillDisk());
    } else {
        // No file system of our own: the kernel refuses writes past a
        // file-size limit as a full disk would.
        std::fprintf(stderr, "no mount namespace: a full disk is a file-size limit\n");
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = 2;
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    }
    for (size_t i = 0; i < sizeof saves / sizeof saves[0]; ++i) {
        SCOPED_TRACE(saves[i].file);
        const size_t boxes = Win32TestBoxLog().size();
        saves[i].save();
        ASSERT_EQ(boxes + 1, Win32TestBoxLog().size());
        EXPECT_EQ("ERROR", Win32TestBoxLog().back().caption);
        EXPECT_EQ(saves[i].text, Win32TestBoxLog().back().text);
        EXPECT_EQ((unsigned)MB_ICONERROR, Win32TestBoxLog().back().type);
        EXPECT_EQ(old[i], ReadBytes(saves[i].file));
        EXPECT_FALSE(fs::exists(std::string(saves[i].file) + ".tmp"));
    }
    if (tmpfs)
        fs::remove("Data/filler");
    else
        setrlimit(RLIMIT_FSIZE, &previous);
    for (size_t i = 0; i < sizeof saves / sizeof saves[0]; ++i) {
        SCOPED_TRACE(saves[i].file);
        const size_t boxes = Win32TestBoxLog().size();
        saves[i].save();
        EXPECT_EQ(boxes, Win32TestBoxLog().size());
        EXPECT_NE(old[i], ReadBytes(saves[i].file));
    }
    EXPECT_EQ(3, ClearLoad());
}

// ---- whole runs of the program ----

class RunTest : public SaveFailureTest {
protected:
    void SetUp() override {
        SaveFailureTest::SetUp();
        PfD3DSetPacing(false);
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK);
        Win32TestSetScreenSize(1024, 768);
        Win32TestSetClock(20240611);
        g_Scene = SCENE_SPLASH_INIT;
        g_FadeFlg = false;
    }
    void TearDown() override {
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_DEFAULT);
        g_Scene = SCENE_SPLASH_INIT;
        SaveFailureTest::TearDown();
    }
    // Runs WinMain with the steps, then closes the window; true when every
    // step was done and WinMain came back with 0.
    bool Run(PilotSteps steps) {
        steps.insert(steps.begin(), ClickAt("splash", 2000, 320, 240, [] { return g_Scene == SCENE_TITLE; }));
        steps.push_back({"close", 100, [] {
                             if (PilotStepTurn() % 30 == 0) Win32TestCloseWindow();
                             return false;
                         }});
        // The full-screen question answers No; every later box answers as Esc would.
        Win32TestScriptBoxes({IDNO});
        PilotStart(steps, 20000);
        int before[PF_OBJECT_KINDS];
        for (int k = 0; k < PF_OBJECT_KINDS; ++k) before[k] = Win32TestLiveObjects((PfObjectKind)k);
        static char commandLine[] = "";
        const int code = WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
        const PilotReport& r = PilotResult();
        // Only the closing step is left undone.
        const bool allDone = r.stepTurns.size() + 1 == steps.size();
        EXPECT_EQ(0, code);
        EXPECT_TRUE(allDone) << r.failure;
        // Every object the run made is released (a run before this one in
        // the process may have ended without its release).
        for (int k = 0; k < PF_OBJECT_KINDS; ++k)
            EXPECT_EQ(before[k], Win32TestLiveObjects((PfObjectKind)k)) << "kind " << k;
        return code == 0 && allDone;
    }
    // Stage 1 played, paused with its options saved, lost and retried, left
    // through the pause's quit, back in the title's menu.
    static PilotSteps StageOneRound() {
        return Join({TitleMenuSteps(), StageSteps(1), {PlayFor("play", 120)}, PauseSteps(), PauseOptionsAndResume(),
                     GameOverSteps(), {GameOverChoose("game over: retry", 0, GAME_STATE_RETRY)},
                     {WaitUntil("reloaded", 1200, [] { return Playing(); }), PlayFor("play again", 60)},
                     PauseSteps(), PauseQuitSteps(), TitleMenuSteps()});
    }
    // After stage 1's round: stage 2 cleared through its result, stage 3
    // lost and left for the title. Needs both missions open.
    static PilotSteps AllStages() {
        return Join({StageOneRound(), StageSteps(2), {PlayFor("play", 60)}, StageTwoClearSteps(), TitleMenuSteps(),
                     StageSteps(3), {PlayFor("play", 120)}, GameOverSteps(),
                     {GameOverChoose("game over: title", 1, GAME_STATE_TO_TITLE)}, TitleMenuSteps()});
    }
};

TEST_F(RunTest, WithoutAnAudioDeviceTheGamePlaysSilently) {
    DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_NONE);
    SessionFolders(PF_RUN_DIR, true, true);
    bool noSound = true;
    PilotSteps steps = StageOneRound();
    steps.insert(steps.begin() + 1, WaitUntil("no sound object", 1, [&noSound] {
                     noSound = g_pDS == nullptr && g_pDSPrimary == nullptr;
                     return true;
                 }));
    EXPECT_TRUE(Run(steps));
    EXPECT_TRUE(noSound);
    EXPECT_TRUE(BoxTexts("ERROR").empty());
    EXPECT_EQ(0, Win32TestLiveObjects(PF_OBJECT_SOUND_BUFFER));
}

// No meshes, textures or sounds: nothing is drawn or heard, and the game
// plays on all the same.
TEST_F(RunTest, WithoutMeshesTexturesAndSoundsTheGamePlaysOn) {
    SessionFolders(PF_RUN_DIR, false, true);
    ClearSave(2);
    EXPECT_TRUE(Run(AllStages()));
    EXPECT_EQ(2, ClearLoad());
    SCORE_DATA scores[SCORE_RECORD_COUNT];
    EXPECT_EQ(1, ScoreLoad(scores));
    EXPECT_GT(scores[0].time, 0);  // the stage-2 result was saved
    EXPECT_TRUE(BoxTexts("ERROR").empty());
}

// Nothing but an empty Data/ folder: the title makes its small files with
// their notices; a mission cannot find its stage, says so and ends the
// program.
TEST_F(RunTest, WithoutAnyContentAMissionSaysTheStageIsMissingAndEnds) {
    const PilotSteps steps = Join({TitleMenuSteps(), MissionStartSteps(1, 200),
                                   {WaitUntil("the program ends", 1200, [] { return false; })}});
    Win32TestScriptBoxes({IDNO});
    PilotStart(steps, 20000);
    static char commandLine[] = "";
    EXPECT_EQ(0, WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT));
    EXPECT_EQ(SCENE_QUIT, g_Scene);
    const PilotReport& r = PilotResult();
    EXPECT_EQ(r.stepTurns.size() + 1, steps.size()) << r.failure;  // ended in the last step
    EXPECT_EQ(BoxTexts("ERROR"), std::vector<std::string>({"オブジェクトデータが見つかりませんでした。\n終了します。"}));
    EXPECT_EQ(4u, BoxTexts("確認").size() - 1);  // the full-screen question and the four notices
    for (const char* file : {"Data/Clear.dat", "Data/Score.dat", "Data/Option.dat", "Data/Bindweave.dat"})
        EXPECT_TRUE(fs::exists(file)) << file;
}

// A read-only Data/ without the small files: each notice is followed by the
// ERROR box of its failed write, the game goes on with the defaults, and
// the pause's options say the same when they are saved.
TEST_F(RunTest, WithAReadOnlyDataFolderEveryFailedSaveIsSaidAndPlayGoesOn) {
    SessionFolders(PF_RUN_DIR, true, false);
    if (MountSmallDataDisk(1024 * 1024)) {
        SessionFolders(PF_RUN_DIR, false, true);
        ASSERT_EQ(0, mount(nullptr, "Data", nullptr, MS_REMOUNT | MS_RDONLY, nullptr)) << strerror(errno);
    } else if (geteuid() != 0) {
        SessionFolders(PF_RUN_DIR, false, true);
        ASSERT_EQ(0, chmod("Data", 0555));
    } else {
        GTEST_SKIP() << "no mount namespace, and permission bits do not stop root";
    }
    ASSERT_NE(0, access("Data", W_OK));
    EXPECT_TRUE(Run(StageOneRound()));
    EXPECT_EQ(BoxTexts("ERROR"), std::vector<std::string>({
                                     "クリアファイル書き込みに失敗しました。",
                                     "オプションファイル書き込みに失敗しました。",
                                     "スコアファイル書き込みに失敗しました。",
                                     "キーファイルデータ書き込みに失敗しました。",
                                     "オプションファイル書き込みに失敗しました。",  // the pause's options
                                     "クリアファイル書き込みに失敗しました。",  // the title once more
                                     "オプションファイル書き込みに失敗しました。",
                                     "スコアファイル書き込みに失敗しました。",
                                     "キーファイルデータ書き込みに失敗しました。",
                                 }));
    EXPECT_EQ(-1000, g_Option.bgmVolume);
    EXPECT_FALSE(fs::exists("Data/Option.dat"));
}

// Stage 2 cleared with the disk full: the result screen's two saves each
// show their ERROR box, the files keep the records they had, and the game
// goes back to the title and on.
TEST_F(RunTest, AResultSavedOntoAFullDiskKeepsTheOldRecordsAndSaysSo) {
    SessionFolders(PF_RUN_DIR, true, false);
    if (!MountSmallDataDisk(1024 * 1024)) GTEST_SKIP() << "no mount namespace for a small file system";
    SessionFolders(PF_RUN_DIR, false, true);
    // The records of a player who has cleared stage 1.
    ClearSave(1);
    SCORE_DATA scores[SCORE_RECORD_COUNT];
    ScoresOfSave(3, scores);
    ScoreSave(scores);
    OptionSave({-1000, -1000, 10.0f});
    char table[KEY_SLOT_COUNT] = {};
    BindweaveDefaultSave(table);
    const Bytes clear = ReadBytes("Data/Clear.dat"), score = ReadBytes("Data/Score.dat");
    ASSERT_TRUE(FillDisk());
    PilotSteps steps = TitleMenuSteps();
    for (const PilotSteps& more : {StageSteps(2), StageTwoClearSteps(), TitleMenuSteps()})
        steps.insert(steps.end(), more.begin(), more.end());
    EXPECT_TRUE(Run(steps));
    EXPECT_EQ(BoxTexts("ERROR"), std::vector<std::string>({
                                     "クリアファイル書き込みに失敗しました。",
                                     "スコアファイル書き込みに失敗しました。",
                                 }));
    EXPECT_EQ(clear, ReadBytes("Data/Clear.dat"));
    EXPECT_EQ(score, ReadBytes("Data/Score.dat"));
    EXPECT_FALSE(fs::exists("Data/Clear.dat.tmp"));
    EXPECT_FALSE(fs::exists("Data/Score.dat.tmp"));
}

}  // namespace

// Before anything else (and before any thread exists): a mount namespace of
// this process's own, so tests can mount small file systems that no one else
// sees; as root one is enough, otherwise a user namespace maps us to root in it.
int main(int argc, char** argv) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    bool ok = unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) == 0;
    if (ok && uid != 0) {
        auto put = [](const char* file, const std::string& text) {
            std::ofstream f(file);
            f << text;
            return (bool)f.flush();
        };
        ok = put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
             put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // Mounts made here stay here.
    g_mountNamespace = ok && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
