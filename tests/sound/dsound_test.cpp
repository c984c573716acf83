// DirectSound semantics on OpenAL Soft's loopback device: each case renders a
// known number of frames and looks at the samples that come out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <windows.h>
#include <dsound.h>
#include "dsound_testing.h"
#include "win32_testing.h"

namespace {

constexpr DWORD kRate = 44100;

// Builds a 16-bit PCM format in which nBlockAlign is bytes per frame. Stereo therefore gives 4
// bytes and 176400 bytes a second at the default rate, which is why cursor positions in these
// tests are written as frame*4.
WAVEFORMATEX Pcm16(WORD channels, DWORD rate = kRate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = (WORD)(channels * 2);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// Mean absolute level of each output channel, as Measure returns it; a constant 16384 sample heard
// at unity gain measures 0.5.
struct Levels {
    float left, right;
};

// Every test starts with a sound object on the loopback device at kRate, with priority cooperation
// and a null window; the helpers create buffers and read back what the mixer renders.
class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before DirectSoundCreate8 so the new sound object opens the loopback device
        // and not a real one.
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK, kRate);
        ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &ds, nullptr));
        ASSERT_NE(nullptr, ds);
        ASSERT_EQ(DS_OK, ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY));
    }
    void TearDown() override {
        // owned holds buffers and 3D interfaces, and each is released once here. Tests that
        // release something by hand first take it out of owned or null the field so it is not
        // released twice.
        for (IUnknown* b : owned) b->Release();
        if (listener) listener->Release();
        if (primary) primary->Release();
        if (ds) ds->Release();
        // Puts the default device back so later tests, including the plain TEST cases, are not
        // left on loopback.
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_DEFAULT);
    }

    // A buffer whose frame i holds the value fill(i) in every channel.
    template <typename Fill>
    IDirectSoundBuffer8* Make(WORD channels, DWORD frames, DWORD flags, Fill fill,
                              bool keep = true) {
        WAVEFORMATEX f = Pcm16(channels);
        DSBUFFERDESC d{};
        // 36 is accepted as well as sizeof(DSBUFFERDESC), as DescriptionsAndFormatsThatAreRefused
        // checks; 20 is refused.
        d.dwSize = 36;
        d.dwFlags = flags;
        // Bytes from frames: 20000 stereo frames give 80000 bytes.
        d.dwBufferBytes = frames * f.nBlockAlign;
        d.lpwfxFormat = &f;
        LPDIRECTSOUNDBUFFER tmp = nullptr;
        EXPECT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &tmp, nullptr));
        if (!tmp) return nullptr;
        IDirectSoundBuffer8* b = nullptr;
        // The IDirectSoundBuffer8 pointer takes its own reference, so releasing tmp next leaves b
        // with the one reference the test holds.
        EXPECT_EQ(S_OK, tmp->QueryInterface(IID_IDirectSoundBuffer8, (void**)&b));
        tmp->Release();
        void* p1 = nullptr;
        DWORD n1 = 0;
        // Locks the whole buffer as one region, so no second pointer pair is asked for.
        EXPECT_EQ(DS_OK, b->Lock(0, d.dwBufferBytes, &p1, &n1, nullptr, nullptr, 0));
        auto* s = static_cast<int16_t*>(p1);
        for (DWORD i = 0; i < frames; ++i)
            for (WORD c = 0; c < channels; ++c) s[i * channels + c] = fill(i);
        EXPECT_EQ(DS_OK, b->Unlock(p1, n1, nullptr, 0));
        // With keep false the caller owns b and must release it, which lets tests watch a release
        // take effect.
        if (keep) owned.push_back(b);
        return b;
    }
    // Frame i holds i, so a rendered sample tells which frame was heard.
    IDirectSoundBuffer8* Ramp(DWORD frames, DWORD flags = DSBCAPS_CTRLVOLUME) {
        // Stereo with value i in frame i. At unity gain frame i renders as i/32768, which
        // HeardFrame reads back. The int16_t cast wraps at 32768, so the tests use 20000 frames or
        // fewer.
        return Make(2, frames, flags, [](DWORD i) { return (int16_t)i; });
    }
    IDirectSoundBuffer8* Dc(WORD channels, DWORD flags, DWORD frames = 44100) {
        // 16384 is half of full scale, so a buffer playing at unity gain measures 0.5 per channel.
        return Make(channels, frames, flags, [](DWORD) { return (int16_t)16384; });
    }
    IDirectSound3DBuffer8* As3D(IDirectSoundBuffer8* b) {
        IDirectSound3DBuffer8* b3 = nullptr;
        // The 3D interface goes into owned so TearDown releases it along with its buffer.
        EXPECT_EQ(S_OK, b->QueryInterface(IID_IDirectSound3DBuffer8, (void**)&b3));
        if (b3) owned.push_back(b3);
        return b3;
    }
    void MakeListener() {
        DSBUFFERDESC d{};
        d.dwSize = 36;
        // CTRL3D is what makes the primary hand out a listener; PrimaryBufferFormatAndListener
        // shows a primary without it refusing one.
        d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &primary, nullptr));
        ASSERT_EQ(S_OK, primary->QueryInterface(IID_IDirectSound3DListener, (void**)&listener));
    }

    std::vector<float> Render(DWORD frames) {
        // Interleaved stereo, prefilled with -1 so any sample the renderer leaves unwritten fails
        // the silence checks, which compare against exactly 0.
        std::vector<float> out(frames * 2, -1.0f);
        EXPECT_EQ(DS_OK, DirectSoundTestRender(ds, out.data(), frames));
        return out;
    }
    // Mean level of each channel over the last half of a render, past any
    // start-up ramp of the mixer.
    Levels Measure(DWORD frames = 4096) {
        std::vector<float> out = Render(frames);
        double l = 0, r = 0;
        // With the default 4096 frames this sums frames 2048 to 4095 and divides by 2048.
        for (DWORD i = frames / 2; i < frames; ++i) {
            l += std::fabs(out[i * 2]);
            r += std::fabs(out[i * 2 + 1]);
        }
        return {(float)(l / (frames / 2)), (float)(r / (frames / 2)), };
    }
    // The ramp frame heard in the last rendered frame.
    static long HeardFrame(const std::vector<float>& out) {
        // out.size()-2 is the left sample of the last frame. Scaling by 32768 and rounding undoes
        // the ramp's i/32768, so 999/32768 reads back as 999.
        return std::lround(out[out.size() - 2] * 32768.0f);
    }
    // Returns the play cursor in bytes, not frames; ramp buffers have 4 bytes per frame.
    DWORD Cursor(IDirectSoundBuffer* b) {
        DWORD play = 0, write = 0;
        EXPECT_EQ(DS_OK, b->GetCurrentPosition(&play, &write));
        return play;
    }
    DWORD Status(IDirectSoundBuffer* b) {
        // Seeded nonzero so a GetStatus that writes nothing cannot pass a check for 0.
        DWORD s = 0xFFFF;
        EXPECT_EQ(DS_OK, b->GetStatus(&s));
        return s;
    }

    LPDIRECTSOUND8 ds = nullptr;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    LPDIRECTSOUND3DLISTENER8 listener = nullptr;
    std::vector<IUnknown*> owned;
};

TEST(DirectSoundCreate, NoDeviceFailsAndLeavesNull) {
    DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_NONE);
    // The non-null seed shows that a failed create writes null and does not leave the old value.
    LPDIRECTSOUND8 ds = reinterpret_cast<LPDIRECTSOUND8>(uintptr_t{1});
    EXPECT_TRUE(FAILED(DirectSoundCreate8(nullptr, &ds, nullptr)));
    EXPECT_EQ(nullptr, ds);
    DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_DEFAULT);
}

TEST(DirectSoundCreate, DefaultDeviceEitherWorksOrLeavesNull) {
    LPDIRECTSOUND8 ds = reinterpret_cast<LPDIRECTSOUND8>(uintptr_t{1});
    HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
    // Holds whether or not a real output device is present: success and a non-null pointer must go
    // together.
    EXPECT_EQ(SUCCEEDED(hr), ds != nullptr);
    if (ds) ds->Release();
}

TEST_F(DirectSoundTest, SilenceUntilPlayedThenTheSamples) {
    IDirectSoundBuffer8* b = Ramp(20000);
    std::vector<float> quiet = Render(512);
    // Exactly zero, not merely quiet. An unplayed buffer adds nothing, and the -1 prefill shows
    // the renderer wrote every sample.
    for (float s : quiet) ASSERT_EQ(0.0f, s);
    ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
    std::vector<float> out = Render(1000);
    // Play starts at frame 0, so the 1000th rendered frame is ramp frame 999. The earlier
    // 512-frame render did not move the cursor.
    EXPECT_EQ(999, HeardFrame(out));
    EXPECT_NEAR(out[1998], out[1999], 1e-6f);  // both channels
    // 1000 frames of 4 bytes each.
    EXPECT_EQ(1000u * 4, Cursor(b));
    EXPECT_EQ((DWORD)DSBSTATUS_PLAYING, Status(b));
}

TEST_F(DirectSoundTest, StopPausesAndPlayResumesAtTheCursor) {
    IDirectSoundBuffer8* b = Ramp(20000);
    b->Play(0, 0, 0);
    Render(1000);
    ASSERT_EQ(DS_OK, b->Stop());
    // Stop clears every status bit but keeps the cursor at 4000 bytes, and silent renders leave it
    // there.
    EXPECT_EQ(0u, Status(b));
    EXPECT_EQ(1000u * 4, Cursor(b));
    for (float s : Render(300)) ASSERT_EQ(0.0f, s);
    EXPECT_EQ(1000u * 4, Cursor(b));
    b->Play(0, 0, 0);
    // Play resumes at frame 1000, so the last of 500 more frames is 1499.
    EXPECT_EQ(1499, HeardFrame(Render(500)));
}

TEST_F(DirectSoundTest, PlayWhilePlayingOnlyChangesLooping) {
    IDirectSoundBuffer8* b = Ramp(20000);
    b->Play(0, 0, 0);
    Render(1000);
    // Play on a playing buffer does not restart it; only the looping flag changes.
    ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
    EXPECT_EQ((DWORD)(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), Status(b));
    // Playback continues from 1000, so 200 frames end at 1199 and the next 200 at 1399.
    EXPECT_EQ(1199, HeardFrame(Render(200)));
    b->Play(0, 0, 0);
    EXPECT_EQ((DWORD)DSBSTATUS_PLAYING, Status(b));
    EXPECT_EQ(1399, HeardFrame(Render(200)));
}

TEST_F(DirectSoundTest, SetCurrentPositionWhileStoppedWaitsForPlay) {
    IDirectSoundBuffer8* b = Ramp(20000);
    // 20015 bytes is 3 bytes into frame 5003, so the cursor is rounded down to 20012.
    ASSERT_EQ(DS_OK, b->SetCurrentPosition(5003 * 4 + 3));  // rounded down to the frame
    EXPECT_EQ(5003u * 4, Cursor(b));
    for (float s : Render(200)) ASSERT_EQ(0.0f, s);
    b->Play(0, 0, 0);
    // Playback starts at 5003, so 100 frames end at 5102.
    EXPECT_EQ(5003 + 99, HeardFrame(Render(100)));
}

// The per-frame pattern of a hissing sound: stop, seek, play.
TEST_F(DirectSoundTest, SeekBetweenStopAndPlayIsWhereItResumes) {
    IDirectSoundBuffer8* b = Ramp(20000);
    // The seeks go forward and back, include frame 0 and one near the end; 19000+99 still fits in
    // 20000 frames.
    const DWORD seeks[] = {600, 9000, 1200, 0, 19000};
    b->Play(0, 0, 0);
    Render(50);
    for (DWORD frame : seeks) {
        b->Stop();
        b->SetCurrentPosition(frame * 4);
        EXPECT_EQ(frame * 4, Cursor(b));
        b->Play(0, 0, 0);
        // Each render starts at the seek target, so the last of 100 frames is target+99.
        EXPECT_EQ((long)frame + 99, HeardFrame(Render(100))) << frame;
    }
}

TEST_F(DirectSoundTest, SeekAfterAOneShotEndedIsWhereItStarts) {
    IDirectSoundBuffer8* b = Ramp(600);
    b->Play(0, 0, 0);
    // 700 frames outlast the 600-frame buffer, so the one-shot has ended and stopped.
    Render(700);
    ASSERT_EQ(0u, Status(b));
    b->SetCurrentPosition(300 * 4);
    b->Play(0, 0, 0);
    // The position set after the end is used: 300+99.
    EXPECT_EQ(399, HeardFrame(Render(100)));
}

TEST_F(DirectSoundTest, SetCurrentPositionWhilePlayingJumpsAtOnce) {
    IDirectSoundBuffer8* b = Ramp(20000);
    b->Play(0, 0, 0);
    Render(100);
    // A playing buffer jumps without a Stop, so the next rendered frame is 8000.
    ASSERT_EQ(DS_OK, b->SetCurrentPosition(8000 * 4));
    EXPECT_EQ(8000u * 4, Cursor(b));
    EXPECT_EQ(8000 + 99, HeardFrame(Render(100)));
}

TEST_F(DirectSoundTest, PositionPastTheEndIsRefusedAndKeepsTheCursor) {
    // 1000 frames are 4000 bytes, so byte positions run from 0 to 3999 and 4000 itself is refused.
    IDirectSoundBuffer8* b = Ramp(1000);
    b->SetCurrentPosition(400);
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetCurrentPosition(4000));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetCurrentPosition(140000));
    // Both refused calls leave the 400 set first.
    EXPECT_EQ(400u, Cursor(b));
}

TEST_F(DirectSoundTest, OneShotEndsAndRewinds) {
    IDirectSoundBuffer8* b = Ramp(600);
    b->SetCurrentPosition(100 * 4);
    b->Play(0, 0, 0);
    // From frame 100 only 500 frames remain, so the last 500 of these 1000 are silence.
    std::vector<float> out = Render(1000);
    EXPECT_EQ(0u, Status(b));
    // An ended one-shot rewinds to 0, so the next Play starts at frame 0 and 50 frames end at 49.
    EXPECT_EQ(0u, Cursor(b));
    EXPECT_EQ(0.0f, out[1998]);  // silence after the end
    b->Play(0, 0, 0);
    EXPECT_EQ(49, HeardFrame(Render(50)));
}

TEST_F(DirectSoundTest, LoopingWrapsAndKeepsPlaying) {
    IDirectSoundBuffer8* b = Ramp(600);
    b->Play(0, 0, DSBPLAY_LOOPING);
    std::vector<float> out = Render(1000);
    // 1000 frames through a 600-frame loop: rendered frame 999 wraps to 399, and the cursor sits
    // one past it at 400 frames.
    EXPECT_EQ(399, HeardFrame(out));
    EXPECT_EQ((DWORD)(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), Status(b));
    EXPECT_EQ(400u * 4, Cursor(b));
}

TEST_F(DirectSoundTest, ReleasingAPlayingBufferStopsIt) {
    // keep false leaves the test holding the only reference, so its Release below must return 0.
    // 9000/32768 is about 0.27, above the 0.1 check.
    IDirectSoundBuffer8* b = Make(2, 20000, DSBCAPS_CTRLVOLUME, [](DWORD) { return (int16_t)9000; }, false);
    b->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_GT(Measure().left, 0.1f);
    EXPECT_EQ(0u, b->Release());
    Levels after = Measure();
    // Releasing the last reference takes the voice out of the mix at once: exactly zero.
    EXPECT_EQ(0.0f, after.left);
    EXPECT_EQ(0.0f, after.right);
}

TEST_F(DirectSoundTest, LockGivesOneZeroedRegionForTheWholeBuffer) {
    WAVEFORMATEX f = Pcm16(1);
    DSBUFFERDESC d{};
    d.dwSize = sizeof(DSBUFFERDESC);
    d.dwFlags = DSBCAPS_CTRLVOLUME;
    // 1000 bytes of mono 16-bit is 500 whole frames.
    d.dwBufferBytes = 1000;
    d.lpwfxFormat = &f;
    LPDIRECTSOUNDBUFFER b = nullptr;
    ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &b, nullptr));
    owned.push_back(b);
    // The second pointer and count are seeded nonzero, so the test shows Lock writes null and 0
    // when the region does not wrap.
    void *p1 = nullptr, *p2 = reinterpret_cast<void*>(1);
    DWORD n1 = 0, n2 = 7;
    ASSERT_EQ(DS_OK, b->Lock(0, 1000, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(1000u, n1);
    EXPECT_EQ(nullptr, p2);
    EXPECT_EQ(0u, n2);
    // A new buffer reads as all zero bytes, which is 16-bit silence.
    for (DWORD i = 0; i < n1; ++i) ASSERT_EQ(0, static_cast<BYTE*>(p1)[i]);
    b->Unlock(p1, n1, p2, n2);
    // Offset 1000 equals the size and length 1004 exceeds it; both are refused.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(1000, 4, &p1, &n1, nullptr, nullptr, 0));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(0, 1004, &p1, &n1, nullptr, nullptr, 0));
    // Restore succeeds on a buffer that was never lost.
    EXPECT_EQ(DS_OK, b->Restore());
}

TEST_F(DirectSoundTest, SizeThatIsNotWholeFramesGrowsToTheNextFrame) {
    // made is asked rounded up to whole frames. 12001 bytes of stereo 16-bit (4-byte frames)
    // become 12004, 5 becomes 8, 8-bit stereo 401 becomes 402, and 400 bytes of mono 16-bit stay
    // 400.
    struct Case {
        WORD channels, bits;
        DWORD asked, made;
        BYTE silence;
    } cases[] = {
        {1, 16, 12001, 12002, 0x00}, {2, 16, 12001, 12004, 0x00}, {2, 16, 12003, 12004, 0x00},
        {2, 16, 5, 8, 0x00},         {2, 8, 401, 402, 0x80},      {1, 16, 400, 400, 0x00},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX f = Pcm16(c.channels);
        f.wBitsPerSample = c.bits;
        // Recomputed because Pcm16 assumed 16 bits; 8-bit stereo has 2-byte frames.
        f.nBlockAlign = (WORD)(c.channels * c.bits / 8);
        f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
        DSBUFFERDESC d{};
        d.dwSize = 36;
        d.dwBufferBytes = c.asked;
        d.lpwfxFormat = &f;
        LPDIRECTSOUNDBUFFER b = nullptr;
        ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &b, nullptr)) << c.asked;
        owned.push_back(b);
        // The size asked for can be locked, as a loader does with a chunk's size.
        void* p = nullptr;
        DWORD n = 0;
        ASSERT_EQ(DS_OK, b->Lock(0, c.asked, &p, &n, nullptr, nullptr, 0)) << c.asked;
        EXPECT_EQ(c.asked, n);
        b->Unlock(p, n, nullptr, 0);
        // DSBLOCK_ENTIREBUFFER ignores the 0 length and returns the full, rounded-up size.
        ASSERT_EQ(DS_OK, b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER));
        EXPECT_EQ(c.made, n) << c.asked;
        // The padding byte at the end holds silence: 0x80 for unsigned 8-bit samples and 0 for
        // 16-bit.
        EXPECT_EQ(c.silence, static_cast<BYTE*>(p)[n - 1]) << c.asked;
        b->Unlock(p, n, nullptr, 0);
    }
}

TEST_F(DirectSoundTest, DescriptionsAndFormatsThatAreRefused) {
    struct Case {
        const char* what;
        DWORD size, flags, bytes;
        WORD tag, channels, bits, align;
        HRESULT expected;
    };
    // Each refused case changes one thing from a valid mono 16-bit description; tag 1 is
    // WAVE_FORMAT_PCM. "bad block align" gives stereo 16-bit 2 bytes a frame instead of 4, and
    // CTRL3D is accepted only for mono.
    const Case cases[] = {
        {"36-byte description", 36, 0, 400, 1, 1, 16, 2, DS_OK},
        {"own size", sizeof(DSBUFFERDESC), 0, 400, 1, 1, 16, 2, DS_OK},
        {"8-bit stereo", 36, 0, 400, 1, 2, 8, 2, DS_OK},
        {"wrong size", 20, 0, 400, 1, 1, 16, 2, DSERR_INVALIDPARAM},
        {"not PCM", 36, 0, 400, 3, 1, 16, 2, DSERR_BADFORMAT},
        {"3 channels", 36, 0, 400, 1, 3, 16, 6, DSERR_BADFORMAT},
        {"24 bits", 36, 0, 400, 1, 1, 24, 3, DSERR_BADFORMAT},
        {"bad block align", 36, 0, 400, 1, 2, 16, 2, DSERR_BADFORMAT},
        {"too small", 36, 0, 2, 1, 1, 16, 2, DSERR_INVALIDPARAM},
        {"stereo 3D", 36, DSBCAPS_CTRL3D, 400, 1, 2, 16, 4, DSERR_INVALIDPARAM},
        {"mono 3D", 36, DSBCAPS_CTRL3D, 400, 1, 1, 16, 2, DS_OK},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX f = Pcm16(c.channels);
        f.wFormatTag = c.tag;
        f.wBitsPerSample = c.bits;
        f.nBlockAlign = c.align;
        DSBUFFERDESC d{};
        d.dwSize = c.size;
        d.dwFlags = c.flags;
        d.dwBufferBytes = c.bytes;
        d.lpwfxFormat = &f;
        // Non-null seed, so refused creates are seen to write null.
        LPDIRECTSOUNDBUFFER b = reinterpret_cast<LPDIRECTSOUNDBUFFER>(uintptr_t{1});
        EXPECT_EQ(c.expected, ds->CreateSoundBuffer(&d, &b, nullptr)) << c.what;
        EXPECT_EQ(c.expected == DS_OK, b != nullptr) << c.what;
        // Accepted buffers are released here because they never go into owned.
        if (b) b->Release();
    }
}

TEST_F(DirectSoundTest, VolumeIsHundredthsOfADecibel) {
    IDirectSoundBuffer8* b = Dc(2, DSBCAPS_CTRLVOLUME);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // Dc at unity gain: 16384/32768 = 0.5.
    float full = Measure().left;
    EXPECT_NEAR(0.5f, full, 0.01f);
    ASSERT_EQ(DS_OK, b->SetVolume(-2000));
    // -2000 is -20 dB, an amplitude of 10^(-20/20) = 0.1 of full.
    EXPECT_NEAR(full * 0.1f, Measure().left, 0.005f);
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetVolume(-10001));
    // Only -10000 to 0 is accepted, and the refused calls leave -2000 in place.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetVolume(1));
    LONG v = 0;
    b->GetVolume(&v);
    EXPECT_EQ(-2000, v);
    b->SetVolume(-10000);
    // -10000 is treated as silence: exactly zero, not just -100 dB.
    EXPECT_EQ(0.0f, Measure().left);
}

TEST_F(DirectSoundTest, ControlsTheBufferWasNotMadeWithAreUnavailable) {
    IDirectSoundBuffer8* b = Dc(1, DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME);
    // Made with CTRL3D and CTRLVOLUME only, so pan and frequency are unavailable.
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetPan(-500));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetFrequency(22050));
    IDirectSoundBuffer8* flat = Dc(1, DSBCAPS_CTRLPAN);
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, flat->SetVolume(-100));
    void* p = nullptr;
    // Without CTRL3D the 3D interface is refused and the out pointer is set to null.
    EXPECT_EQ(E_NOINTERFACE, flat->QueryInterface(IID_IDirectSound3DBuffer, &p));
    EXPECT_EQ(nullptr, p);
}

TEST_F(DirectSoundTest, PanAttenuatesTheOtherChannelInHundredthsOfADecibel) {
    // -1000 drops the right channel by 10 dB, to 10^(-10/20) = 0.31623; -3000 drops it to
    // 0.031623; +2000 drops the left by 20 dB, to 0.1; a pan fully to one side gives exactly 0 on
    // the other channel.
    struct Case {
        LONG pan;
        float left, right;  // gains
    } cases[] = {{0, 1.0f, 1.0f},         {-1000, 1.0f, 0.31623f}, {-3000, 1.0f, 0.031623f},
                 {DSBPAN_LEFT, 1.0f, 0.0f}, {2000, 0.1f, 1.0f},      {DSBPAN_RIGHT, 0.0f, 1.0f}};
    // Mono and stereo sources both take the same gains per output channel.
    for (WORD channels : {1, 2}) {
        IDirectSoundBuffer8* b = Dc(channels, DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME);
        b->Play(0, 0, DSBPLAY_LOOPING);
        for (const Case& c : cases) {
            ASSERT_EQ(DS_OK, b->SetPan(c.pan));
            Levels l = Measure();
            // Dc measures 0.5 at unity, so each expected level is 0.5 times its gain.
            EXPECT_NEAR(0.5f * c.left, l.left, 0.001f) << channels << " " << c.pan;
            EXPECT_NEAR(0.5f * c.right, l.right, 0.001f) << channels << " " << c.pan;
        }
        // A value above DSBPAN_RIGHT is refused, and the pan stays at the last case, DSBPAN_RIGHT.
        EXPECT_EQ(DSERR_INVALIDPARAM, b->SetPan(10001));
        LONG pan = 0;
        b->GetPan(&pan);
        EXPECT_EQ(DSBPAN_RIGHT, pan);
        // Stopped so the next iteration measures only its own buffer; this one stays in owned
        // until TearDown.
        b->Stop();
    }
}

TEST_F(DirectSoundTest, PanKeepsTheCursorOfAPlayingBuffer) {
    // CTRLPAN without CTRLVOLUME. A negative pan leaves the left channel at unity, so it still
    // carries the exact ramp value.
    IDirectSoundBuffer8* b = Ramp(20000, DSBCAPS_CTRLPAN);
    b->Play(0, 0, 0);
    Render(1000);
    b->SetPan(-600);
    EXPECT_EQ(1000u * 4, Cursor(b));
    std::vector<float> out = Render(100);
    // out[198] is the left sample of the 100th frame. Reading 1000+99 = 1099 shows that changing
    // the pan neither restarted nor moved the voice.
    EXPECT_EQ(1099, std::lround(out[198] * 32768.0f));
}

TEST_F(DirectSoundTest, FrequencyChangesTheRate) {
    IDirectSoundBuffer8* b = Ramp(20000, DSBCAPS_CTRLFREQUENCY);
    ASSERT_EQ(DS_OK, b->SetFrequency(22050));
    b->Play(0, 0, 0);
    Render(2000);
    // At 22050 Hz each buffer frame lasts two output frames, so 2000 rendered frames advance 1000
    // buffer frames; 2 frames of slack allow for resampling.
    EXPECT_NEAR(1000.0, Cursor(b) / 4.0, 2.0);
    DWORD f = 0;
    // DSBFREQUENCY_ORIGINAL returns to the format's rate, 44100 here.
    b->SetFrequency(DSBFREQUENCY_ORIGINAL);
    b->GetFrequency(&f);
    EXPECT_EQ(kRate, f);
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetFrequency(99));
}

TEST_F(DirectSoundTest, SourceOnTheRightIsHeardOnTheRightAndFadesWithDistance) {
    MakeListener();
    IDirectSoundBuffer8* b = Dc(1, DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME);
    IDirectSound3DBuffer8* b3 = As3D(b);
    FLOAT minD = 0, maxD = 0;
    b3->GetMinDistance(&minD);
    b3->GetMaxDistance(&maxD);
    // The default distances are a minimum of 1 and a maximum of 1e9.
    EXPECT_EQ(1.0f, minD);
    EXPECT_EQ(1e9f, maxD);
    b3->SetPosition(5.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    b->Play(0, 0, DSBPLAY_LOOPING);
    Levels near5 = Measure();
    // The listener is at its defaults, so +x is to its right.
    EXPECT_GT(near5.right, near5.left * 10.0f);
    b3->SetPosition(10.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    Levels far10 = Measure();
    // Inverse distance from the minimum distance: 1/5 against 1/10.
    EXPECT_NEAR(2.0f, near5.right / far10.right, 0.05f);
}

TEST_F(DirectSoundTest, CoordinatesAreLeftHanded) {
    MakeListener();
    IDirectSoundBuffer8* b = Dc(1, DSBCAPS_CTRL3D);
    IDirectSound3DBuffer8* b3 = As3D(b);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // In front (z forward): centred.
    b3->SetPosition(0.0f, 0.0f, 5.0f, DS3D_IMMEDIATE);
    Levels front = Measure();
    // The two channels agree to within 5 percent.
    EXPECT_NEAR(front.left, front.right, front.left * 0.05f);
    // Facing +x, the +z side is on the left; the listener moves with z too.
    listener->SetOrientation(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, DS3D_IMMEDIATE);
    Levels turned = Measure();
    EXPECT_GT(turned.left, turned.right * 10.0f);
    listener->SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, DS3D_IMMEDIATE);
    // Front is +z again and the listener moves to x=-5, level with the source, which is now 5
    // units to its right.
    listener->SetPosition(-5.0f, 0.0f, 5.0f, DS3D_IMMEDIATE);
    Levels beside = Measure();
    EXPECT_GT(beside.right, beside.left * 10.0f);
}

TEST_F(DirectSoundTest, RolloffIsGlobalAndReachesLaterBuffers) {
    MakeListener();
    IDirectSoundBuffer8* a = Dc(1, DSBCAPS_CTRL3D);
    As3D(a)->SetPosition(5.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    a->Play(0, 0, DSBPLAY_LOOPING);
    // Distance 5, minimum 1 and rolloff 1 give a gain of 1/5.
    float base = Measure().right;  // 1/5
    ASSERT_EQ(DS_OK, listener->SetRolloffFactor(2.0f, DS3D_IMMEDIATE));
    // Rolloff 2 gives 1/(1+2*(5-1)) = 1/9, and (1/9)/(1/5) = 5/9.
    EXPECT_NEAR(5.0f / 9.0f, Measure().right / base, 0.02f);  // 1/(1 + 2*4)
    a->Stop();
    // This buffer is made after the rolloff change and still gets rolloff 2, so the factor reaches
    // buffers created later.
    IDirectSoundBuffer8* later = Dc(1, DSBCAPS_CTRL3D);
    As3D(later)->SetPosition(5.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    later->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_NEAR(5.0f / 9.0f, Measure().right / base, 0.02f);
    // 10.5 is out of range and leaves 2 in place.
    EXPECT_EQ(DSERR_INVALIDPARAM, listener->SetRolloffFactor(10.5f, DS3D_IMMEDIATE));
    FLOAT r = 0;
    listener->GetRolloffFactor(&r);
    EXPECT_EQ(2.0f, r);
}

TEST_F(DirectSoundTest, MaximumDistanceClampsTheFade) {
    MakeListener();
    IDirectSoundBuffer8* b = Dc(1, DSBCAPS_CTRL3D);
    IDirectSound3DBuffer8* b3 = As3D(b);
    b3->SetMaxDistance(4.0f, DS3D_IMMEDIATE);
    b3->SetPosition(4.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    b->Play(0, 0, DSBPLAY_LOOPING);
    Levels at4 = Measure();
    // Heard, on the right: a quarter of the 0.5 level at four times the
    // minimum distance.
    EXPECT_NEAR(0.125f, at4.right, 0.01f);
    // Distance 4 from a minimum of 1 gives 1/4 of 0.5 = 0.125.
    EXPECT_GT(at4.right, at4.left * 10.0f);
    b3->SetPosition(40.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    Levels at40 = Measure();
    // At 40 the gain stays at the distance-4 value. Only the fade is clamped; the source is still
    // heard on the right.
    EXPECT_NEAR(at4.right, at40.right, at4.right * 0.01f);
    EXPECT_GT(at40.right, at40.left * 10.0f);
}

TEST_F(DirectSoundTest, DeferredSettingsWaitForCommit) {
    MakeListener();
    IDirectSoundBuffer8* b = Dc(1, DSBCAPS_CTRL3D);
    IDirectSound3DBuffer8* b3 = As3D(b);
    // (0,0,1) is straight ahead, so the mix starts centred.
    b3->SetPosition(0.0f, 0.0f, 1.0f, DS3D_IMMEDIATE);
    b->Play(0, 0, DSBPLAY_LOOPING);
    Levels before = Measure();
    b3->SetPosition(-5.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    listener->SetRolloffFactor(3.0f, DS3D_DEFERRED);
    // The deferred position and rolloff are both held back, and the mix is unchanged to within
    // 1e-4.
    Levels still = Measure();
    EXPECT_NEAR(before.left, still.left, 1e-4f);
    EXPECT_NEAR(before.right, still.right, 1e-4f);
    // One commit applies both deferred changes, the buffer's and the listener's.
    ASSERT_EQ(DS_OK, listener->CommitDeferredSettings());
    Levels moved = Measure();
    EXPECT_GT(moved.left, moved.right * 10.0f);
    EXPECT_NEAR(0.5f / 13.0f, moved.left, 0.001f);  // 1/(1 + 3*4), all on the left
}

TEST_F(DirectSoundTest, ThreeDModesHeadRelativeAndDisabled) {
    MakeListener();
    IDirectSoundBuffer8* b = Dc(1, DSBCAPS_CTRL3D);
    IDirectSound3DBuffer8* b3 = As3D(b);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // The listener is far out at x=100. In normal mode a source at x=5 would lie 95 units to its
    // left, so hearing it on the right shows the position is taken relative to the listener.
    listener->SetPosition(100.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    b3->SetMode(DS3DMODE_HEADRELATIVE, DS3D_IMMEDIATE);
    b3->SetPosition(5.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    Levels rel = Measure();
    EXPECT_GT(rel.right, rel.left * 10.0f);
    b3->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE);
    // With 3D disabled there is no distance or direction, so both channels match and are louder
    // than the attenuated head-relative level.
    Levels off = Measure();
    EXPECT_NEAR(off.left, off.right, 1e-4f);
    EXPECT_GT(off.left, rel.right);
    // Seeded so GetMode must write the mode.
    DWORD mode = 9;
    b3->GetMode(&mode);
    EXPECT_EQ((DWORD)DS3DMODE_DISABLE, mode);
    // Mode 3 is refused, leaving the three defined modes.
    EXPECT_EQ(DSERR_INVALIDPARAM, b3->SetMode(3, DS3D_IMMEDIATE));
}

TEST_F(DirectSoundTest, TwoDimensionalBuffersAreNotPlacedByTheListener) {
    MakeListener();
    IDirectSoundBuffer8* b = Dc(1, DSBCAPS_CTRLVOLUME);
    b->Play(0, 0, DSBPLAY_LOOPING);
    Levels here = Measure();
    // Position, orientation and a large rolloff are set together; none of them may change a buffer
    // made without CTRL3D.
    listener->SetPosition(300.0f, 0.0f, 40.0f, DS3D_IMMEDIATE);
    listener->SetOrientation(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, DS3D_IMMEDIATE);
    listener->SetRolloffFactor(10.0f, DS3D_IMMEDIATE);
    Levels there = Measure();
    EXPECT_NEAR(here.left, there.left, 1e-4f);
    EXPECT_NEAR(here.right, there.right, 1e-4f);
}

TEST_F(DirectSoundTest, DuplicatesShareSamplesButNotState) {
    IDirectSoundBuffer8* a = Ramp(20000);
    LPDIRECTSOUNDBUFFER dup = nullptr;
    ASSERT_EQ(DS_OK, ds->DuplicateSoundBuffer(a, &dup));
    owned.push_back(dup);
    // Only a moves; the duplicate keeps its own cursor at 0.
    a->SetCurrentPosition(8000 * 4);
    a->Play(0, 0, 0);
    Render(100);
    a->Stop();
    EXPECT_EQ(0u, Cursor(dup));
    EXPECT_EQ(0u, Status(dup));
    dup->SetCurrentPosition(3000 * 4);
    dup->Play(0, 0, 0);
    // The duplicate reads a's ramp samples: from 3000, 50 frames end at 3049.
    EXPECT_EQ(3000 + 49, HeardFrame(Render(50)));
    // a stopped at 8000+100 frames, and playing the duplicate did not move it.
    EXPECT_EQ(8100u * 4, Cursor(a));
}

TEST_F(DirectSoundTest, DuplicateOutlivesItsSourceAndHasItsOwnVolume) {
    // keep false, so the test can release a while the duplicate lives on.
    IDirectSoundBuffer8* a = Make(2, 20000, DSBCAPS_CTRLVOLUME, [](DWORD) { return (int16_t)16384; }, false);
    a->SetVolume(-2000);
    LPDIRECTSOUNDBUFFER dup = nullptr;
    ASSERT_EQ(DS_OK, ds->DuplicateSoundBuffer(a, &dup));
    owned.push_back(dup);
    LONG v = 0;
    dup->GetVolume(&v);
    EXPECT_EQ(-2000, v);  // starts with the original's settings
    dup->SetVolume(0);
    a->Play(0, 0, DSBPLAY_LOOPING);
    float quiet = Measure().left;
    a->Release();
    dup->Play(0, 0, DSBPLAY_LOOPING);
    float loud = Measure().left;
    // -2000 is -20 dB, so unity gain is 10 times louder; the duplicate still plays a's samples
    // after a is released.
    EXPECT_NEAR(10.0f, loud / quiet, 0.2f);
}

TEST_F(DirectSoundTest, DuplicatesPlayAtTheirOwnPositions) {
    MakeListener();
    IDirectSoundBuffer8* a = Dc(1, DSBCAPS_CTRL3D);
    LPDIRECTSOUNDBUFFER tmp = nullptr;
    ASSERT_EQ(DS_OK, ds->DuplicateSoundBuffer(a, &tmp));
    IDirectSoundBuffer8* dup = nullptr;
    // The duplicate comes back as IDirectSoundBuffer. The 8 interface is taken and tmp released,
    // so dup holds one reference.
    tmp->QueryInterface(IID_IDirectSoundBuffer8, (void**)&dup);
    tmp->Release();
    owned.push_back(dup);
    IDirectSound3DBuffer8* a3 = As3D(a);
    IDirectSound3DBuffer8* d3 = As3D(dup);
    a3->SetPosition(-5.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    // One copy sits on each side of the listener, playing the same samples.
    d3->SetPosition(5.0f, 0.0f, 0.0f, DS3D_IMMEDIATE);
    dup->Play(0, 0, DSBPLAY_LOOPING);
    Levels right = Measure();
    EXPECT_GT(right.right, right.left * 10.0f);
    dup->Stop();
    a->Play(0, 0, DSBPLAY_LOOPING);
    Levels left = Measure();
    EXPECT_GT(left.left, left.right * 10.0f);
}

TEST_F(DirectSoundTest, EightBitSamplesAreCentredOn128AndRatesAreTheFormats) {
    // 8-bit samples are unsigned around 0x80: 0x80 is silence, 0xC0 is +64/128 = 0.5, and 0x40 is
    // -0.5, which Measure reports as 0.5.
    struct Case {
        BYTE value;
        float level;
    } cases[] = {{0x80, 0.0f}, {0xC0, 0.5f}, {0x40, 0.5f}};
    for (const Case& c : cases) {
        WAVEFORMATEX f{};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = 2;
        f.nSamplesPerSec = 22050;  // half the output rate
        f.wBitsPerSample = 8;
        f.nBlockAlign = 2;
        // 22050 frames a second of 2 bytes each.
        f.nAvgBytesPerSec = 44100;
        DSBUFFERDESC d{};
        d.dwSize = 36;
        // 10000 frames, more than the 1000 played here, so the one-shot does not end during the
        // measure.
        d.dwBufferBytes = 20000;
        d.lpwfxFormat = &f;
        LPDIRECTSOUNDBUFFER b = nullptr;
        ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &b, nullptr));
        void* p = nullptr;
        DWORD n = 0;
        b->Lock(0, 20000, &p, &n, nullptr, nullptr, 0);
        memset(p, c.value, n);
        b->Unlock(p, n, nullptr, 0);
        b->Play(0, 0, 0);
        EXPECT_NEAR(c.level, Measure(2000).left, 0.01f) << (int)c.value;
        // 2000 output frames at half rate are 1000 buffer frames of 2 bytes each.
        EXPECT_NEAR(1000.0, Cursor(b) / 2.0, 2.0);  // 2000 output frames are 1000 of the buffer's
        // Not in owned, so each case releases its buffer here.
        b->Release();
    }
}

TEST_F(DirectSoundTest, ThreeDInterfaceKeepsItsBufferAlive) {
    IDirectSoundBuffer8* b = Dc(1, DSBCAPS_CTRL3D, 20000);
    // Dc put b into owned; taking it out leaves the test holding the only buffer reference.
    owned.pop_back();  // released by hand below
    IDirectSound3DBuffer8* b3 = nullptr;
    ASSERT_EQ(S_OK, b->QueryInterface(IID_IDirectSound3DBuffer, (void**)&b3));
    b->Play(0, 0, DSBPLAY_LOOPING);
    // The 3D interface still holds a reference, so this release leaves 1 and the buffer keeps
    // playing.
    EXPECT_EQ(1u, b->Release());
    EXPECT_GT(Measure().left, 0.0f);
    EXPECT_EQ(0u, b3->Release());
    // Once the last reference is gone the voice stops.
    EXPECT_EQ(0.0f, Measure().left);
}

TEST_F(DirectSoundTest, PrimaryBufferFormatAndListener) {
    DSBUFFERDESC d{};
    d.dwSize = 36;
    // No CTRL3D, so this primary refuses the listener interface.
    d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    LPDIRECTSOUNDBUFFER p = nullptr;
    ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &p, nullptr));
    void* l = nullptr;
    EXPECT_EQ(E_NOINTERFACE, p->QueryInterface(IID_IDirectSound3DListener, &l));
    WAVEFORMATEX f = Pcm16(2);
    // The format set is read back: 44100 Hz with 4-byte stereo 16-bit frames.
    EXPECT_EQ(DS_OK, p->SetFormat(&f));
    WAVEFORMATEX got{};
    p->GetFormat(&got, sizeof(got), nullptr);
    EXPECT_EQ(44100u, got.nSamplesPerSec);
    EXPECT_EQ(4, got.nBlockAlign);
    LPDIRECTSOUNDBUFFER again = nullptr;
    ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &again, nullptr));
    // The same pointer comes back with an extra reference, which the next line drops.
    EXPECT_EQ(p, again);  // one primary per sound object
    again->Release();
    LPDIRECTSOUNDBUFFER dup = nullptr;
    // A primary cannot be duplicated, and the out pointer is set to null.
    EXPECT_TRUE(FAILED(ds->DuplicateSoundBuffer(p, &dup)));
    EXPECT_EQ(nullptr, dup);
    EXPECT_EQ(0u, p->Release());
    d.dwBufferBytes = 100;
    // A primary description with a buffer size is refused.
    EXPECT_EQ(DSERR_INVALIDPARAM, ds->CreateSoundBuffer(&d, &p, nullptr));
}

TEST_F(DirectSoundTest, BuffersOutliveTheSoundObject) {
    IDirectSoundBuffer8* b = Dc(2, DSBCAPS_CTRLVOLUME);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // The sound object goes away while a buffer it made is still playing.
    EXPECT_EQ(0u, ds->Release());
    // Nulled so TearDown does not release it again.
    ds = nullptr;
    // The buffer still answers and stops normally.
    EXPECT_EQ(DS_OK, b->Stop());
    EXPECT_EQ(0u, Status(b));
}

}  // namespace

namespace {

// Each sound object, primary buffer and secondary buffer (a duplicate too)
// is counted while alive; a 3D interface or the listener is the same object
// and keeps it alive until its own release.
TEST_F(DirectSoundTest, LiveObjectCountsFollowEveryRelease) {
    // The counts on entry include the fixture's own sound object, hence at least 1; every later
    // check is relative to these.
    const int objects = Win32TestLiveObjects(PF_OBJECT_DIRECTSOUND);
    const int primaries = Win32TestLiveObjects(PF_OBJECT_PRIMARY_BUFFER);
    EXPECT_GE(objects, 1);
    const int before = Win32TestLiveObjects(PF_OBJECT_SOUND_BUFFER);
    // 64 frames of mono 16-bit; Dc also puts a into owned.
    IDirectSoundBuffer8* a = Dc(1, DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME, 64);
    EXPECT_EQ(before + 1, Win32TestLiveObjects(PF_OBJECT_SOUND_BUFFER));
    LPDIRECTSOUNDBUFFER dup = nullptr;
    // A duplicate counts as a buffer of its own.
    ASSERT_EQ(DS_OK, ds->DuplicateSoundBuffer(a, &dup));
    EXPECT_EQ(before + 2, Win32TestLiveObjects(PF_OBJECT_SOUND_BUFFER));
    IDirectSound3DBuffer8* a3 = nullptr;
    ASSERT_EQ(S_OK, a->QueryInterface(IID_IDirectSound3DBuffer8, (void**)&a3));
    // Cleared so TearDown releases none of these again; a3 and dup were never in owned.
    owned.clear();  // released here, in this order
    a->Release();
    EXPECT_EQ(before + 2, Win32TestLiveObjects(PF_OBJECT_SOUND_BUFFER));  // the 3D interface holds it
    a3->Release();
    EXPECT_EQ(before + 1, Win32TestLiveObjects(PF_OBJECT_SOUND_BUFFER));
    dup->Release();
    EXPECT_EQ(before, Win32TestLiveObjects(PF_OBJECT_SOUND_BUFFER));

    MakeListener();
    EXPECT_EQ(primaries + 1, Win32TestLiveObjects(PF_OBJECT_PRIMARY_BUFFER));
    primary->Release();
    // Nulling the fixture fields keeps TearDown from releasing them a second time.
    primary = nullptr;
    EXPECT_EQ(primaries + 1, Win32TestLiveObjects(PF_OBJECT_PRIMARY_BUFFER));  // the listener holds it
    listener->Release();
    listener = nullptr;
    EXPECT_EQ(primaries, Win32TestLiveObjects(PF_OBJECT_PRIMARY_BUFFER));
    // The fixture's sound object is released by hand and nulled for the same reason, so its count
    // drops by one.
    ds->Release();
    ds = nullptr;
    EXPECT_EQ(objects - 1, Win32TestLiveObjects(PF_OBJECT_DIRECTSOUND));
}

}  // namespace
