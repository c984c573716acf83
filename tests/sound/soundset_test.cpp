// The sound sets: which file lands in which buffer, the volumes and the 3D
// rolloff they apply, duplicates, the listener, releases and absent sounds.
#include <sys/stat.h>

#include <cmath>
#include <map>
#include <string>

#include "app.h"
#include "dsound_testing.h"
#include "riff_bytes.h"
#include "savedata.h"
#include "soundset.h"
#include "sound_device.h"
#include "test_files.h"

namespace {

// Every file the sets load; each holds a constant sample value of its own,
// so a buffer's first sample tells which file it was loaded from.
const char* const kFiles[] = {
    "Bgm/bgm1.wav", "Bgm/bgm2.wav", "Bgm/bgm3.wav", "Bgm/bgm3_boss.wav", "Se/Mine/life.wav",
    "Se/Mine/walk.wav", "Se/Mine/jump.wav", "Se/Weapon/change.wav", "Se/Weapon/stick.wav",
    "Se/Weapon/stick_hit_obj.wav", "Se/Weapon/stick_hit_enemy.wav", "Se/Weapon/spray.wav",
    "Se/Weapon/zippo0.wav", "Se/Weapon/zippo1.wav", "Se/Weapon/zippo2.wav",
    "Se/Weapon/candle_set.wav", "Se/Weapon/bomb_set.wav", "Se/System/item_Get.wav",
    "Se/Enemy/move.wav", "Se/Enemy/fly.wav", "Se/Enemy/dead.wav", "Bgm/gameover.wav",
    "Se/System/enter.wav", "Se/System/select.wav", "Bgm/title.wav", "Se/System/new_score.wav",
};

// The file at index i gets 1000 + 100 * i, from 1000 for bgm1 up to 3500 for new_score, all within
// int16. An unknown name gives -1, the same value FirstSample returns for a null buffer.
int Tag(const std::string& file) {
    for (size_t i = 0; i < sizeof kFiles / sizeof kFiles[0]; ++i)
        if (file == kFiles[i]) return 1000 + (int)i * 100;
    return -1;
}

class SoundSetTest : public DataDirTest {
protected:
    // Points the test device at a 44100 Hz loopback, then fills the globals the sound code reads:
    // the DirectSound object, a primary buffer with 3D, pan and volume control, the options -1000,
    // -1000, 10, and stage 1.
    void SetUp() override {
        DataDirTest::SetUp();
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK, 44100);
        ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &g_pDS, nullptr));
        g_pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        DSBUFFERDESC d{};
        d.dwSize = 36;
        d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        ASSERT_EQ(DS_OK, g_pDS->CreateSoundBuffer(&d, &g_pDSPrimary, nullptr));
        g_Option = {-1000, -1000, 10.0f};
        g_Stage = 1;
    }
    void TearDown() override {
        // The sets are released first, then the sound device, then the data folder.
        GameSoundRelease(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
        SoundDeviceRelease();
        DataDirTest::TearDown();
    }
    // Every file is one second of mono 16-bit audio (44100 samples), each sample equal to the
    // file's tag.
    void WriteAll() {
        mkdir("Bgm", 0755);
        mkdir("Se", 0755);
        for (const char* d : {"Se/Mine", "Se/Weapon", "Se/System", "Se/Enemy"}) mkdir(d, 0755);
        for (const char* f : kFiles) {
            int tag = Tag(f);
            WriteFile(f, riff::Wav(1, 16, riff::Samples16(44100, [tag](size_t) { return tag; })));
        }
    }
    // Locks the first two bytes and reads them as one signed 16-bit sample; a null buffer gives
    // -1.
    static int FirstSample(IDirectSoundBuffer8* b) {
        if (!b) return -1;
        void* p = nullptr;
        DWORD n = 0;
        EXPECT_EQ(DS_OK, b->Lock(0, 2, &p, &n, nullptr, nullptr, 0));
        int v = static_cast<int16_t*>(p)[0];
        b->Unlock(p, n, nullptr, 0);
        return v;
    }
    static LONG Volume(IDirectSoundBuffer8* b) {
        // DirectSound volumes never exceed 0, so a leftover 1 shows that GetVolume did not write.
        LONG v = 1;
        EXPECT_EQ(DS_OK, b->GetVolume(&v));
        return v;
    }
    // Renders 4096 stereo frames and averages the absolute right-channel value over frames 2048 to
    // 4095.
    float RightLevel() {
        std::vector<float> out(4096 * 2);
        DirectSoundTestRender(g_pDS, out.data(), 4096);
        double sum = 0;
        for (int i = 2048; i < 4096; ++i) sum += std::fabs(out[i * 2 + 1]);
        return (float)(sum / 2048);
    }
    void Load() { GameSoundLoad(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D); }
};

TEST_F(SoundSetTest, GameSetHoldsEveryFileInItsBuffer) {
    WriteAll();
    Load();
    // Slots 0 and 1 both hold bgm1 at stage 1, slot 13 repeats zippo0 from slot 10, and slots 17
    // to 19 all hold spray.
    const char* expected[GAME_SOUND_MAX] = {
        "Bgm/bgm1.wav", "Bgm/bgm1.wav", "Se/Mine/life.wav", "Se/Mine/walk.wav", "Se/Mine/jump.wav",
        "Se/Weapon/change.wav", "Se/Weapon/stick.wav", "Se/Weapon/stick_hit_obj.wav",
        "Se/Weapon/stick_hit_enemy.wav", "Se/Weapon/spray.wav", "Se/Weapon/zippo0.wav",
        "Se/Weapon/zippo1.wav", "Se/Weapon/zippo2.wav", "Se/Weapon/zippo0.wav",
        "Se/Weapon/candle_set.wav", "Se/Weapon/bomb_set.wav", "Se/System/item_Get.wav",
        "Se/Weapon/spray.wav", "Se/Weapon/spray.wav", "Se/Weapon/spray.wav"};
    for (int i = 0; i < GAME_SOUND_MAX; ++i) EXPECT_EQ(Tag(expected[i]), FirstSample(g_GameSound[i])) << i;
    // Slots holding the same file must still be distinct buffers.
    EXPECT_NE(g_GameSound[0], g_GameSound[1]);
    EXPECT_NE(g_GameSound[10], g_GameSound[13]);  // two buffers of one file
    for (int i = 0; i < GAME_SOUND3D_MAX; ++i) EXPECT_NE(nullptr, g_GameSound3D[i]);
    // Enemy groups 0, 1 and 2 are move, fly and dead; every buffer in a group holds that file and
    // has its own 3D interface.
    const char* groups[] = {"Se/Enemy/move.wav", "Se/Enemy/fly.wav", "Se/Enemy/dead.wav"};
    for (int k = 0; k < ENEMY_SOUND_GROUPS; ++k)
        for (int j = 0; j < ENEMY_SOUND_BUFFERS; ++j) {
            EXPECT_EQ(Tag(groups[k]), FirstSample(g_EnemySound[k][j])) << k << "," << j;
            EXPECT_NE(nullptr, g_EnemySound3D[k][j]);
        }
    EXPECT_NE(nullptr, g_pDSListener);
}

// Stage 1 plays bgm1 in both slots; stages 2 and 3 pair their own track with the boss track;
// stages 0 and 7 fall back to stage 1's music.
TEST_F(SoundSetTest, MusicByStage) {
    WriteAll();
    struct Case {
        short stage;
        const char* first;
        const char* second;
    } cases[] = {{1, "Bgm/bgm1.wav", "Bgm/bgm1.wav"},
                 {2, "Bgm/bgm2.wav", "Bgm/bgm3_boss.wav"},
                 {3, "Bgm/bgm3.wav", "Bgm/bgm3_boss.wav"},
                 {0, "Bgm/bgm1.wav", "Bgm/bgm1.wav"},
                 {7, "Bgm/bgm1.wav", "Bgm/bgm1.wav"}};
    for (const Case& c : cases) {
        g_Stage = c.stage;
        Load();
        EXPECT_EQ(Tag(c.first), FirstSample(g_GameSound[0])) << c.stage;
        EXPECT_EQ(Tag(c.second), FirstSample(g_GameSound[1])) << c.stage;
        // Releasing before the next load lets each stage start from empty slots.
        GameSoundRelease(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
    }
}

// Slots 0 and 1 take bgm volume, the rest take se volume, and enemy buffers stay at 0. The rolloff
// follows 5 - (se + 10000) / 2020: se -700 gives 5 - 9300 / 2020, about 0.396.
TEST_F(SoundSetTest, VolumesAndTheRolloffFollowTheOptions) {
    WriteAll();
    g_Option = {-1500, -700, 10.0f};
    Load();
    EXPECT_EQ(-1500, Volume(g_GameSound[0]));
    EXPECT_EQ(-1500, Volume(g_GameSound[1]));
    for (int i = 2; i < GAME_SOUND_MAX; ++i) EXPECT_EQ(-700, Volume(g_GameSound[i])) << i;
    for (int k = 0; k < ENEMY_SOUND_GROUPS; ++k) EXPECT_EQ(0, Volume(g_EnemySound[k][4]));
    FLOAT rolloff = 0;
    g_pDSListener->GetRolloffFactor(&rolloff);
    EXPECT_FLOAT_EQ(5.0f - 9300.0f / 2020.0f, rolloff);

    g_Option = {-10000, 0, 10.0f};
    // GameSoundSetVolume reapplies both volumes and the rolloff without a reload; se 0 gives 5 -
    // 10000 / 2020, about 0.0495.
    GameSoundSetVolume(g_GameSound, g_GameSound3D);
    EXPECT_EQ(-10000, Volume(g_GameSound[1]));
    EXPECT_EQ(0, Volume(g_GameSound[19]));
    g_pDSListener->GetRolloffFactor(&rolloff);
    EXPECT_NEAR(0.0495f, rolloff, 0.0001f);
}

TEST_F(SoundSetTest, EffectVolumeChangesHowFastEnemiesFade) {
    WriteAll();
    g_Option.seVolume = 0;  // rolloff about 0.05
    Load();
    // One enemy buffer sits 5 units to the right, so only the rolloff changes what reaches the
    // right channel.
    g_EnemySound3D[0][3]->SetPosition(5.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    g_EnemySound[0][3]->Play(0, 0, DSBPLAY_LOOPING);
    float gentle = RightLevel();
    g_Option.seVolume = -10000;  // rolloff 5
    GameSoundSetVolume(g_GameSound, g_GameSound3D);
    float steep = RightLevel();
    EXPECT_EQ(0, Volume(g_EnemySound[0][3]));  // the enemy's own volume stays
    float r0 = 5.0f - 10000.0f / 2020.0f, r1 = 5.0f;
    // The expected ratio is (1 + 4 * 0.0495) / (1 + 4 * 5), about 1.198 / 21, or 0.057.
    EXPECT_NEAR((1.0f + r0 * 4.0f) / (1.0f + r1 * 4.0f), steep / gentle, 0.01f);
}

// Each of the three spray buffers and of an enemy group's ten buffers keeps
// its own place: placed left and right in turn, each one heard alone comes
// from its own side; then all play at once.
TEST_F(SoundSetTest, SprayAndEnemyBuffersPlayAtOnceEachAtItsPlace) {
    WriteAll();
    Load();
    struct Source {
        IDirectSoundBuffer8* buffer;
        IDirectSound3DBuffer8* place;
        bool left;
    };
    // Spray buffers alternate left on even indexes, enemy group 1's buffers left on odd ones; each
    // is placed at x = -5 or 5 with z = 1.
    std::vector<Source> sources;
    for (int i = 0; i < GAME_SOUND3D_MAX; ++i)
        sources.push_back({g_GameSound[GAME_SOUND_SPRAY3D + i], g_GameSound3D[i], i % 2 == 0});
    for (int j = 0; j < ENEMY_SOUND_BUFFERS; ++j) sources.push_back({g_EnemySound[1][j], g_EnemySound3D[1][j], j % 2 == 1});
    for (const Source& s : sources) s.place->SetPosition(s.left ? -5.0f : 5.0f, 0.0f, 1.0f, DS3D_IMMEDIATE);
    // Each source plays alone: its near side must average over 0.005 and be more than four times
    // the far side, then it stops before the next one.
    for (size_t k = 0; k < sources.size(); ++k) {
        SCOPED_TRACE(k);
        const Source& s = sources[k];
        s.buffer->Play(0, 0, DSBPLAY_LOOPING);
        std::vector<float> out(4096 * 2);
        DirectSoundTestRender(g_pDS, out.data(), 4096);
        double left = 0, right = 0;
        for (int f = 2048; f < 4096; ++f) {
            left += std::fabs(out[f * 2]);
            right += std::fabs(out[f * 2 + 1]);
        }
        double near = s.left ? left : right, far = s.left ? right : left;
        EXPECT_GT(near / 2048, 0.005) << "heard";
        EXPECT_GT(near, far * 4) << (s.left ? "from the left" : "from the right");
        s.buffer->Stop();
    }
    // Once all of them play together, every group-1 buffer must still report playing and looping,
    // so starting one buffer does not stop another.
    for (const Source& s : sources) s.buffer->Play(0, 0, DSBPLAY_LOOPING);
    for (int j = 0; j < ENEMY_SOUND_BUFFERS; ++j) {
        DWORD st = 0;
        g_EnemySound[1][j]->GetStatus(&st);
        EXPECT_EQ((DWORD)(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), st) << j;
    }
}

TEST_F(SoundSetTest, EachLoadQueriesTheListenerWithoutLeaking) {
    WriteAll();
    // Three load and release rounds: any reference a load kept on the primary would show up in the
    // count below.
    for (int load = 0; load < 3; ++load) {
        Load();
        GameSoundRelease(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
    }
    ASSERT_NE(nullptr, g_pDSListener);
    // One reference for the primary itself and one for the listener.
    EXPECT_EQ(3u, g_pDSPrimary->AddRef());
    // The Release undoes the test's own AddRef.
    EXPECT_EQ(2u, g_pDSPrimary->Release());
}

// The second release meets only nulls and changes nothing.
TEST_F(SoundSetTest, ReleaseNullsEverythingAndASecondOneDoesNothing) {
    WriteAll();
    Load();
    GameSoundRelease(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
    GameSoundRelease(g_GameSound, g_GameSound3D, g_EnemySound, g_EnemySound3D);
    for (auto* b : g_GameSound) EXPECT_EQ(nullptr, b);
    for (auto* b : g_GameSound3D) EXPECT_EQ(nullptr, b);
    for (auto& g : g_EnemySound)
        for (auto* b : g) EXPECT_EQ(nullptr, b);
    for (auto& g : g_EnemySound3D)
        for (auto* b : g) EXPECT_EQ(nullptr, b);
    EXPECT_NE(nullptr, g_pDSListener);  // the listener is the program's to release
}

TEST_F(SoundSetTest, AbsentFilesLeaveNullsThatEveryFunctionSkips) {
    // With no files every slot stays null, and the volume, menu-load and release calls that follow
    // must run over the nulls.
    Load();  // no files at all
    for (auto* b : g_GameSound) EXPECT_EQ(nullptr, b);
    for (auto& g : g_EnemySound3D)
        for (auto* b : g) EXPECT_EQ(nullptr, b);
    GameSoundSetVolume(g_GameSound, g_GameSound3D);
    IDirectSoundBuffer8* menu[RESULT_SOUND_MAX] = {};
    ResultSoundLoad(menu);
    ResultSoundSetVolume(menu);
    ResultSoundRelease(menu);
    for (auto* b : menu) EXPECT_EQ(nullptr, b);
}

TEST_F(SoundSetTest, NoSoundObjectLeavesEverythingNull) {
    WriteAll();
    // With both the primary and the DirectSound object released and nulled, loading creates no
    // buffers and no listener.
    g_pDSPrimary->Release();
    g_pDSPrimary = nullptr;
    g_pDS->Release();
    g_pDS = nullptr;
    Load();
    for (auto* b : g_GameSound) EXPECT_EQ(nullptr, b);
    EXPECT_EQ(nullptr, g_pDSListener);
    IDirectSoundBuffer8* pause[PAUSE_SOUND_MAX] = {};
    PauseSoundLoad(pause);
    for (auto* b : pause) EXPECT_EQ(nullptr, b);
}

// In each menu set slot 0 is music at bgm volume and the rest take se volume. Three-file sets
// leave slot 3 null, and releasing twice leaves all four slots null.
TEST_F(SoundSetTest, MenuSetsHoldTheirFilesAndVolumes) {
    WriteAll();
    g_Option = {-2500, -300, 10.0f};
    struct Case {
        void (*load)(IDirectSoundBuffer8**);
        void (*release)(IDirectSoundBuffer8**);
        void (*volume)(IDirectSoundBuffer8**);
        std::vector<const char*> files;
    } cases[] = {
        {GameOverSoundLoad, GameOverSoundRelease, GameOverSoundSetVolume,
         {"Bgm/gameover.wav", "Se/System/enter.wav", "Se/System/select.wav"}},
        {ResultSoundLoad, ResultSoundRelease, ResultSoundSetVolume,
         {"Bgm/title.wav", "Se/System/enter.wav", "Se/System/select.wav", "Se/System/new_score.wav"}},
        {PauseSoundLoad, PauseSoundRelease, PauseSoundSetVolume,
         {"Bgm/title.wav", "Se/System/enter.wav", "Se/System/select.wav"}},
    };
    for (const Case& c : cases) {
        IDirectSoundBuffer8* set[4] = {};
        c.load(set);
        for (size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ(Tag(c.files[i]), FirstSample(set[i])) << c.files[i];
            EXPECT_EQ(i == 0 ? -2500 : -300, Volume(set[i])) << c.files[i];
        }
        if (c.files.size() == 3) {
            EXPECT_EQ(nullptr, set[3]);
        }
        // New options are reapplied through the set's volume function with no reload.
        g_Option = {-100, -200, 10.0f};
        c.volume(set);
        EXPECT_EQ(-100, Volume(set[0]));
        EXPECT_EQ(-200, Volume(set[2]));
        // The options are restored so the next case loads with -2500 and -300.
        g_Option = {-2500, -300, 10.0f};
        c.release(set);
        c.release(set);
        for (auto* b : set) EXPECT_EQ(nullptr, b);
    }
}

}  // namespace
