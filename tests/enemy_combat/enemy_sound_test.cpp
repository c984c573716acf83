// The positional sounds on OpenAL Soft's loopback device: ten buffers per
// group handed to the listed enemies, exchanged, stopped and heard.
#include <cmath>
#include <vector>

#include "dsound_testing.h"
#include "enemy_fixture.h"
#include "soundset.h"

namespace {

constexpr DWORD kRate = 44100;
constexpr DWORD kFrames = 2205;  // 50 ms

// Each test runs against a DirectSound device opened on the loopback device, with one primary
// buffer that carries the 3D listener and thirty mono 3D buffers. The tests expect walkers to get
// buffers 0 to 9, gliders buffers from 10 up, and dying enemies buffers from 20 up.
class SoundTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        // The device is chosen before DirectSoundCreate8, so the create call opens the loopback
        // device at kRate rather than the default output.
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK, kRate);
        ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &ds, nullptr));
        ASSERT_EQ(DS_OK, ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY));
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
        ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &primary, nullptr));
        ASSERT_EQ(S_OK, primary->QueryInterface(IID_IDirectSound3DListener, (void**)&listener));
        for (int i = 0; i < 30; i++) {
            sounds[i] = Make();
            ASSERT_EQ(S_OK, sounds[i]->QueryInterface(IID_IDirectSound3DBuffer8, (void**)&sounds3D[i]));
        }
        // The listener sits at the origin, faces +z and has +y up, so an enemy at positive x is on
        // the right; the Balance checks rely on this.
        listener->SetPosition(0, 0, 0, DS3D_IMMEDIATE);
        listener->SetOrientation(0, 0, 1, 0, 1, 0, DS3D_IMMEDIATE);
        Clear();
    }
    // The 3D interfaces are released before the buffers they were queried from. The null checks
    // matter because a failed ASSERT in SetUp returns early and leaves later pointers null. The
    // default device is restored so that later tests do not render to loopback.
    void TearDown() override {
        for (int i = 0; i < 30; i++) {
            if (sounds3D[i]) sounds3D[i]->Release();
            if (sounds[i]) sounds[i]->Release();
        }
        if (listener) listener->Release();
        if (primary) primary->Release();
        if (ds) ds->Release();
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_DEFAULT);
    }
    // A mono 3D buffer of a steady level, 50 ms long.
    IDirectSoundBuffer8* Make() {
        WAVEFORMATEX f{};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = 1;
        f.nSamplesPerSec = kRate;
        f.wBitsPerSample = 16;
        f.nBlockAlign = 2;
        f.nAvgBytesPerSec = kRate * 2;
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;
        // At two bytes per 16-bit mono frame this is 4410 bytes.
        d.dwBufferBytes = kFrames * 2;
        d.lpwfxFormat = &f;
        LPDIRECTSOUNDBUFFER tmp = nullptr;
        EXPECT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &tmp, nullptr));
        IDirectSoundBuffer8* b = nullptr;
        tmp->QueryInterface(IID_IDirectSoundBuffer8, (void**)&b);
        tmp->Release();
        void* p = nullptr;
        DWORD n = 0;
        b->Lock(0, d.dwBufferBytes, &p, &n, nullptr, nullptr, 0);
        for (DWORD i = 0; i < n / 2; i++) static_cast<int16_t*>(p)[i] = 16384;
        b->Unlock(p, n, nullptr, 0);
        return b;
    }
    void Clear() {
        // A slot of -1 marks an unused entry of the nearness list.
        for (NEAR_DATA& n : list) n = NEAR_DATA{-1.0f, -1};
    }
    void List(std::vector<short> slots) {
        Clear();
        // The distance is set to the list index, so the given order is the nearness order. Only
        // the first ten slots are kept, whatever ENEMY_NEAR_MAX is.
        for (size_t i = 0; i < slots.size() && i < 10; i++) list[i] = NEAR_DATA{(float)i, slots[i]};
    }
    void Pass() { EnemySound(sounds, sounds3D, list); }
    // Right over left level, past the mixer's start-up.
    double Balance() {
        // Render gives interleaved stereo floats: the left sample is at index 2i and the right
        // sample at 2i+1.
        std::vector<float> out = Render(4096);
        double left = 0, right = 0;
        for (size_t i = 2048; i < 4096; i++) {
            left += std::fabs(out[i * 2]);
            right += std::fabs(out[i * 2 + 1]);
        }
        // This check makes sure something was heard, so the ratio does not come from silence. The
        // 1e-9 keeps the division finite when the left channel is silent.
        EXPECT_GT(left + right, 1.0);
        return right / (left + 1e-9);
    }
    DWORD Status(int i) {
        DWORD s = 0;
        sounds[i]->GetStatus(&s);
        return s;
    }
    bool Playing(int i) { return (Status(i) & DSBSTATUS_PLAYING) != 0; }
    std::vector<float> Render(DWORD frames) {
        std::vector<float> out(frames * 2);
        EXPECT_EQ(DS_OK, DirectSoundTestRender(ds, out.data(), frames));
        return out;
    }
    ENEMY_DATA& Walker(short slot, D3DXVECTOR3 pos) {
        // A nonzero timer marks the enemy as walking in these tests; setting it to 0 later makes
        // it stop.
        ENEMY_DATA& e = Put(slot, ENEMY_STATE_WANDER, ENEMY_KIND_MALE, pos);
        e.timer = 50;
        return e;
    }

    LPDIRECTSOUND8 ds = nullptr;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    LPDIRECTSOUND3DLISTENER listener = nullptr;
    IDirectSoundBuffer8* sounds[30] = {};
    IDirectSound3DBuffer8* sounds3D[30] = {};
    NEAR_DATA list[ENEMY_NEAR_MAX];
};

TEST_F(SoundTest, TheTenNearestWalkersTakeTheScuttleBuffersInOrderAndALeaverHandsItsOn) {
    // The walkers stand at x = 10, 20, and so on up to 120, but only slots 0 to 9 are listed.
    // Slots 10 and 11 must therefore stay without a buffer.
    for (short s = 0; s < 12; s++) Walker(s, D3DXVECTOR3(10.0f * (s + 1), 0, 0));
    List({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Pass();
    for (short s = 0; s < 10; s++) {
        EXPECT_EQ(g_Enemy[s].soundNo, s);
        EXPECT_TRUE(Playing(s));
        EXPECT_TRUE(Status(s) & DSBSTATUS_LOOPING);
    }
    EXPECT_EQ(g_Enemy[10].soundNo, -1);
    EXPECT_EQ(g_Enemy[11].soundNo, -1);
    // Slot 3 stops walking and leaves; slot 10 moves up into the list.
    g_Enemy[3].timer = 0;
    // Slot 10 is expected to take buffer 3, the one slot 3 gave up; the other holders do not
    // shift.
    List({0, 1, 2, 4, 5, 6, 7, 8, 9, 10});
    Pass();
    EXPECT_EQ(g_Enemy[3].soundNo, -1);
    EXPECT_EQ(g_Enemy[10].soundNo, 3);
    EXPECT_TRUE(Playing(3));
}

TEST_F(SoundTest, ALeapExchangesTheScuttleForTheBuzzOnceTheGlideStarts) {
    ENEMY_DATA& e = Walker(0, D3DXVECTOR3(0, 0, 20));
    List({0});
    Pass();
    ASSERT_EQ(e.soundNo, 0);
    // Rising (timer 0): listed no more by the table's rule; when still
    // listed it keeps what it holds.
    e.state = ENEMY_STATE_JUMP;
    e.timer = 0;
    Pass();
    EXPECT_EQ(e.soundNo, 0);
    // Because buffer 10 is already playing, the expectation below relies on a playing buzz buffer
    // being passed over, so the glider lands on 11.
    sounds[10]->Play(0, 0, DSBPLAY_LOOPING);  // somebody holds the first buzz
    e.timer = 1;
    Pass();
    // Taking the buzz stops the scuttle buffer that the enemy held.
    EXPECT_FALSE(Playing(0));
    EXPECT_EQ(e.soundNo, 11);
    EXPECT_TRUE(Status(11) & DSBSTATUS_LOOPING);
    // Landed and walking again: back to a scuttle.
    e.state = ENEMY_STATE_CHASE;
    e.timer = 30;
    // The buzz is stopped, and the free scuttle buffer 0 is taken again.
    Pass();
    EXPECT_FALSE(Playing(11));
    EXPECT_EQ(e.soundNo, 0);
}

TEST_F(SoundTest, ADyingEnemySquealsOnceAndAFinishedSquealsOldHolderCutsNobody) {
    ENEMY_DATA& a = Walker(0, D3DXVECTOR3(0, 0, 150));
    List({0});
    Pass();
    a.state = ENEMY_STATE_DIE;
    a.timer = 150;
    Pass();
    EXPECT_FALSE(Playing(0));
    ASSERT_EQ(a.soundNo, 20);
    EXPECT_TRUE(Playing(20));
    // The squeal is played once and does not loop.
    EXPECT_FALSE(Status(20) & DSBSTATUS_LOOPING);
    // The render covers twice the buffer length, so the one-shot squeal runs out.
    Render(kFrames * 2);
    EXPECT_FALSE(Playing(20));
    Pass();
    EXPECT_FALSE(Playing(20));  // not played again
    // The slot is freed and still names buffer 20; another enemy dies near by.
    a.state = ENEMY_STATE_FREE;
    ENEMY_DATA& b = Put(1, ENEMY_STATE_DIE, ENEMY_KIND_FEMALE, D3DXVECTOR3(0, 0, 30));
    b.timer = 190;
    List({1});
    Pass();
    // Buffer 20 has stopped, so it is free for the new dying enemy, and the freed slot's stale
    // claim on it is cleared to -1.
    ASSERT_EQ(b.soundNo, 20);
    EXPECT_EQ(a.soundNo, -1);
    Pass();
    EXPECT_TRUE(Playing(20));  // the freed slot did not cut it
    EXPECT_EQ(b.soundNo, 20);
    // Out of range: the list drops it and the squeal is stopped.
    List({});
    Pass();
    EXPECT_FALSE(Playing(20));
    EXPECT_EQ(b.soundNo, -1);
}

TEST_F(SoundTest, EggsGetNothingAndABiterKeepsOnlyWhatItHeld) {
    ENEMY_DATA& egg = Put(0, ENEMY_STATE_EGG, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 10));
    egg.timer = 900;
    ENEMY_DATA& biter = Walker(1, D3DXVECTOR3(5, 0, 0));
    ENEMY_DATA& idle = Put(2, ENEMY_STATE_CHASE, ENEMY_KIND_MALE, D3DXVECTOR3(0, 0, 30));
    idle.biteAngle = 12;
    List({0, 1, 2});
    Pass();
    // The egg is listed but gets nothing. The idle chaser with a bite angle held nothing before,
    // so it gets nothing either.
    EXPECT_EQ(egg.soundNo, -1);
    EXPECT_EQ(biter.soundNo, 0);
    EXPECT_EQ(idle.soundNo, -1);
    biter.timer = 0;
    biter.biteAngle = 20;
    Pass();
    // With its timer at 0 but a bite angle set, the biter keeps buffer 0 and goes on playing.
    EXPECT_EQ(biter.soundNo, 0);
    EXPECT_TRUE(Playing(0));
    // Not moved while it bites: heard where it was last placed.
    biter.position = D3DXVECTOR3(-5, 0, 0);
    Pass();
    // The enemy was placed at x = +5, and that placement is still heard on the right.
    EXPECT_GT(Balance(), 5.0);
}

TEST_F(SoundTest, AVerminRightOfTheListenerIsHeardOnTheRightAndItsSoundFollowsIt) {
    ENEMY_DATA& e = Walker(0, D3DXVECTOR3(5, 0, 0));
    List({0});
    Pass();
    ASSERT_EQ(e.soundNo, 0);
    EXPECT_GT(Balance(), 5.0);
    e.position = D3DXVECTOR3(-5, 0, 0);
    Pass();
    // After the move to x = -5, the right-to-left ratio must drop below 0.2.
    EXPECT_LT(Balance(), 0.2);
}

}  // namespace
