// The WAV reader and the two buffer loaders, on files built as bytes.
#include <cstring>

#include "app.h"
#include "dsound_testing.h"
#include "riff_bytes.h"
#include "sound_device.h"
#include "test_files.h"
#include "wave.h"

namespace {

using riff::Chunk;
using riff::Fmt;
using riff::Riff;
using riff::Wav;

// 6000 16-bit samples valued 3 × index make 12000 bytes. The rising pattern makes any shifted or
// repeated byte range show up in a compare.
const riff::Bytes kRamp = riff::Samples16(6000, [](size_t i) { return (int)i * 3; });

class WaveTest : public DataDirTest {
protected:
    void Write(const riff::Bytes& b) { WriteFile("t.wav", b); }
};

TEST_F(WaveTest, PcmWithA16ByteFormatGivesAn18ByteBlock) {
    // Mono at 16 bits, so the fmt chunk is the plain 16-byte PCM form with no cbSize field.
    Write(Wav(1, 16, kRamp));
    CWaveReader w;
    ASSERT_EQ(S_OK, w.Open("t.wav"));
    ASSERT_NE(nullptr, w.m_pwfx);
    EXPECT_EQ(WAVE_FORMAT_PCM, w.m_pwfx->wFormatTag);
    EXPECT_EQ(1, w.m_pwfx->nChannels);
    EXPECT_EQ(44100u, w.m_pwfx->nSamplesPerSec);
    EXPECT_EQ(2, w.m_pwfx->nBlockAlign);
    EXPECT_EQ(16, w.m_pwfx->wBitsPerSample);
    // The reader still yields a full WAVEFORMATEX, with cbSize set to 0 for the field the file
    // lacks.
    EXPECT_EQ(0, w.m_pwfx->cbSize);
    // cksize holds the data chunk's length: 6000 samples of 2 bytes each.
    EXPECT_EQ(12000u, w.m_ckIn.cksize);
    std::vector<BYTE> out(20000, 0xEE);
    UINT read = 0;
    // More than remains: only the rest, across several file-buffer refills.
    EXPECT_EQ(S_OK, w.Read(20000, out.data(), &read));
    EXPECT_EQ(12000u, read);
    EXPECT_EQ(0, memcmp(kRamp.data(), out.data(), 12000));
    // The byte just past the 12000 read keeps its 0xEE fill, so the read stops at the end of the
    // data.
    EXPECT_EQ(0xEE, out[12000]);
    // Once the data is used up, a read succeeds with 0 bytes rather than failing.
    EXPECT_EQ(S_OK, w.Read(10, out.data(), &read));
    EXPECT_EQ(0u, read);
}

TEST_F(WaveTest, ReadsContinueAndResetRewinds) {
    Write(Wav(1, 16, kRamp));
    CWaveReader w;
    ASSERT_EQ(S_OK, w.Open("t.wav"));
    BYTE a[100], b[100];
    UINT read = 0;
    w.Read(100, a, &read);
    w.Read(100, b, &read);
    // The second read continues at byte 100, where the first one stopped.
    EXPECT_EQ(0, memcmp(kRamp.data() + 100, b, 100));
    // Reset puts the reader back at the start of the data with the full 12000 bytes to come, so
    // the next read repeats the first.
    ASSERT_EQ(S_OK, w.Reset());
    EXPECT_EQ(12000u, w.m_ckIn.cksize);
    w.Read(100, b, &read);
    EXPECT_EQ(0, memcmp(a, b, 100));
}

TEST_F(WaveTest, FormatBlocksByChunkLengthAndTag) {
    // A 15-byte fmt chunk is one byte short of the 16-byte PCM form.
    riff::Bytes Short15 = Fmt(1, 1, 22050, 8);
    Short15.resize(15);
    // For PCM, the count after the 16 bytes is ignored and cbSize comes out 0, even when 9 is
    // stored there. For another tag the count is honoured and its bytes are copied behind the
    // struct, while a count of 200 with only one byte after it fails the open.
    struct Case {
        const char* what;
        riff::Bytes fmt;
        HRESULT result;
        WORD cbSize;
        riff::Bytes extra;
    } cases[] = {
        {"PCM, 18-byte chunk", Fmt(1, 1, 22050, 8, {0, 0}), S_OK, 0, {}},
        {"PCM with junk count", Fmt(1, 1, 22050, 8, {9, 0}), S_OK, 0, {}},
        {"other tag, 2 extra", Fmt(2, 1, 22050, 4, {2, 0, 0xAB, 0xCD}), S_OK, 2, {0xAB, 0xCD}},
        {"other tag, 16-byte chunk", Fmt(2, 1, 22050, 4), S_OK, 0, {}},
        {"other tag, extra cut off", Fmt(2, 1, 22050, 4, {200, 0, 1}), E_FAIL, 0, {}},
        {"15-byte chunk", Short15, E_FAIL, 0, {}},
    };
    for (const Case& c : cases) {
        // The extra-cut case ends the file inside the chunk.
        riff::Bytes file = std::string(c.what) == "other tag, extra cut off"
                               ? Riff("WAVE", {Chunk("fmt ", c.fmt)})
                               : Riff("WAVE", {Chunk("fmt ", c.fmt), Chunk("data", {1, 2, 3, 4})});
        Write(file);
        CWaveReader w;
        EXPECT_EQ(c.result, w.Open("t.wav")) << c.what;
        // A failed open frees what it allocated and closes the file, so both pointers read null.
        if (c.result != S_OK) {
            EXPECT_EQ(nullptr, w.m_pwfx) << c.what;
            EXPECT_EQ(nullptr, w.m_hmmioIn) << c.what;
            continue;
        }
        ASSERT_NE(nullptr, w.m_pwfx);
        EXPECT_EQ(c.cbSize, w.m_pwfx->cbSize) << c.what;
        // The extra format bytes sit right after the WAVEFORMATEX in the same allocation.
        const BYTE* behind = reinterpret_cast<const BYTE*>(w.m_pwfx) + sizeof(WAVEFORMATEX);
        if (!c.extra.empty()) {
            EXPECT_EQ(0, memcmp(c.extra.data(), behind, c.extra.size())) << c.what;
        }
        // Every accepted file has a 4-byte data chunk, so cksize reads 4.
        EXPECT_EQ(4u, w.m_ckIn.cksize) << c.what;
    }
}

TEST_F(WaveTest, FilesThatAreRefused) {
    // Each file lacks something Open needs: a data chunk, a fmt chunk, the WAVE form type, the
    // RIFF tag, or any bytes past the tag.
    struct Case {
        const char* what;
        riff::Bytes file;
    } cases[] = {
        {"no data chunk", Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 44100, 16))})},
        {"no fmt chunk", Riff("WAVE", {Chunk("data", {1, 2})})},
        {"not WAVE", Riff("AVI ", {Chunk("fmt ", Fmt(1, 1, 44100, 16)), Chunk("data", {1, 2})})},
        {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"empty", {}},
        {"header only", {'R', 'I', 'F', 'F'}},
    };
    for (const Case& c : cases) {
        Write(c.file);
        CWaveReader w;
        EXPECT_EQ(E_FAIL, w.Open("t.wav")) << c.what;
    }
    CWaveReader w;
    // A missing file leaves no open handle.
    EXPECT_EQ(E_FAIL, w.Open("missing.wav"));
    EXPECT_EQ(nullptr, w.m_hmmioIn);
    // read starts at 9 so the check shows that a failed Read still clears it to 0.
    UINT read = 9;
    BYTE b[4];
    // Read on a reader whose Open failed returns E_FAIL.
    EXPECT_EQ(E_FAIL, w.Read(4, b, &read));
    EXPECT_EQ(0u, read);
}

TEST_F(WaveTest, OddChunksBeforeTheDataAreSkipped) {
    // A LIST chunk before fmt and a fact chunk between fmt and data are both passed over; LIST's
    // payload is an odd five bytes long.
    Write(Riff("WAVE", {Chunk("LIST", {'I', 'N', 'F', 'O', 'x'}), Chunk("fmt ", Fmt(1, 1, 44100, 16)),
                        Chunk("fact", {1, 2, 3}), Chunk("data", {7, 0, 8, 0})}));
    CWaveReader w;
    ASSERT_EQ(S_OK, w.Open("t.wav"));
    BYTE b[4];
    UINT read = 0;
    EXPECT_EQ(S_OK, w.Read(4, b, &read));
    EXPECT_EQ(4u, read);
    // The samples 7 and 8 are little-endian 16-bit values, so their low bytes land at offsets 0
    // and 2.
    EXPECT_EQ(7, b[0]);
    EXPECT_EQ(8, b[2]);
}

TEST_F(WaveTest, DataChunkCutShortFailsWithWhatCame) {
    // The data chunk claims 20000 bytes, but the file ends after kRamp's 12000.
    riff::Bytes file = Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 44100, 16)), Chunk("data", kRamp, 20000)});
    Write(file);
    CWaveReader w;
    ASSERT_EQ(S_OK, w.Open("t.wav"));
    std::vector<BYTE> out(20000);
    UINT read = 0;
    // The read fails yet reports the 12000 bytes it did copy.
    EXPECT_EQ(E_FAIL, w.Read(20000, out.data(), &read));
    EXPECT_EQ(12000u, read);
}

class SoundLoadTest : public WaveTest {
protected:
    void SetUp() override {
        WaveTest::SetUp();
        // Each load test gets a loopback device at 44100 Hz and a sound object in g_pDS, which
        // both loaders need. TearDown releases it through SoundDeviceRelease.
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK, 44100);
        ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &g_pDS, nullptr));
        g_pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    }
    void TearDown() override {
        SoundDeviceRelease();
        WaveTest::TearDown();
    }
    static riff::Bytes Contents(IDirectSoundBuffer8* b) {
        void* p = nullptr;
        DWORD n = 0;
        // DSBLOCK_ENTIREBUFFER locks the whole buffer from offset 0, so n is the buffer's full
        // size and the copy takes every byte in it.
        EXPECT_EQ(DS_OK, b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER));
        riff::Bytes out(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + n);
        b->Unlock(p, n, nullptr, 0);
        return out;
    }
};

TEST_F(SoundLoadTest, TwoDimensionalBufferHoldsTheSamplesAndPlays) {
    Write(Wav(2, 16, kRamp));
    IDirectSoundBuffer8* b = nullptr;
    SoundLoad(&b, "t.wav");
    ASSERT_NE(nullptr, b);
    // The buffer holds exactly the data chunk, no more and no less.
    EXPECT_EQ(kRamp, Contents(b));
    EXPECT_EQ(DS_OK, b->SetPan(-300));  // has pan, volume and frequency control
    EXPECT_EQ(DS_OK, b->SetVolume(-300));
    EXPECT_EQ(DS_OK, b->SetFrequency(22050));
    void* p = nullptr;
    // A 2D buffer offers no 3D interface.
    EXPECT_EQ(E_NOINTERFACE, b->QueryInterface(IID_IDirectSound3DBuffer8, &p));
    // Volume 0 and pan 0 mean full level and centre, and frequency 0 restores the file's own rate,
    // so rendering reads the samples unchanged.
    b->SetVolume(0);
    b->SetPan(0);
    b->SetFrequency(0);
    b->Play(0, 0, 0);
    std::vector<float> out(200 * 2);
    // Renders 200 stereo frames from the loopback device into 400 interleaved floats.
    DirectSoundTestRender(g_pDS, out.data(), 200);
    // Stereo frame 199 holds samples 398 and 399, valued 3 × their index.
    EXPECT_NEAR(398 * 3 / 32768.0f, out[398], 1e-6f);
    EXPECT_NEAR(399 * 3 / 32768.0f, out[399], 1e-6f);
    b->Release();
}

TEST_F(SoundLoadTest, ThreeDimensionalBufferComesWithItsInterface) {
    Write(Wav(1, 16, kRamp));
    IDirectSoundBuffer8* b = nullptr;
    IDirectSound3DBuffer8* b3 = nullptr;
    Sound3DLoad(&b, &b3, "t.wav");
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, b3);
    EXPECT_EQ(kRamp, Contents(b));
    EXPECT_EQ(DS_OK, b3->SetPosition(1.0f, 2.0f, 3.0f, DS3D_IMMEDIATE));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetPan(100));  // no pan on 3D buffers
    b3->Release();
    b->Release();
}

TEST_F(SoundLoadTest, FailuresLeaveBothOutputsNull) {
    Write(Wav(2, 16, kRamp));  // stereo: no 3D buffer
    // A WAV whose data chunk is empty also fails.
    WriteFile("empty.wav", Wav(1, 16, {}));
    // Six bytes: a RIFF tag and part of its length.
    WriteFile("bad.wav", {'R', 'I', 'F', 'F', 1, 2});
    const char* files[] = {"t.wav", "missing.wav", "empty.wav", "bad.wav"};
    for (const char* f : files) {
        // The outputs start as a non-null marker, 8, so the checks prove that each failure writes
        // null rather than leaving them untouched.
        auto* b = reinterpret_cast<IDirectSoundBuffer8*>(uintptr_t{8});
        auto* b3 = reinterpret_cast<IDirectSound3DBuffer8*>(uintptr_t{8});
        Sound3DLoad(&b, &b3, f);
        EXPECT_EQ(nullptr, b) << f;
        EXPECT_EQ(nullptr, b3) << f;
    }
    IDirectSoundBuffer8* b = reinterpret_cast<IDirectSoundBuffer8*>(uintptr_t{8});
    SoundLoad(&b, "missing.wav");
    EXPECT_EQ(nullptr, b);
}

TEST_F(SoundLoadTest, NoSoundObjectLeavesNull) {
    Write(Wav(1, 16, kRamp));
    // Without a sound object neither loader can build a buffer, and both outputs come back null.
    g_pDS->Release();
    g_pDS = nullptr;
    auto* b = reinterpret_cast<IDirectSoundBuffer8*>(uintptr_t{8});
    auto* b3 = reinterpret_cast<IDirectSound3DBuffer8*>(uintptr_t{8});
    Sound3DLoad(&b, &b3, "t.wav");
    EXPECT_EQ(nullptr, b);
    EXPECT_EQ(nullptr, b3);
    b = reinterpret_cast<IDirectSoundBuffer8*>(uintptr_t{8});
    SoundLoad(&b, "t.wav");
    EXPECT_EQ(nullptr, b);
}

// A chunk that ends inside a frame (written by a careless tool) still plays.
TEST_F(SoundLoadTest, DataThatIsNotWholeFramesLoadsAndPlays) {
    // These byte counts stop mid-frame: 12001 mono (2-byte frames), 12001 and 12003 stereo (4-byte
    // frames), and a 7-byte stereo chunk shorter than two frames.
    struct Case {
        uint16_t channels;
        size_t bytes;
        bool threeD;
    } cases[] = {{1, 12001, false}, {1, 12001, true}, {2, 12001, false}, {2, 12003, false}, {2, 7, false}};
    for (const Case& c : cases) {
        riff::Bytes data(c.bytes);
        for (size_t i = 0; i < c.bytes; ++i) data[i] = (i & 1) ? 0x20 : 0x00;  // 16-bit 0x2000
        Write(Riff("WAVE", {Chunk("fmt ", Fmt(1, c.channels, 44100, 16)), Chunk("data", data)}));
        IDirectSoundBuffer8* b = nullptr;
        IDirectSound3DBuffer8* b3 = nullptr;
        if (c.threeD) Sound3DLoad(&b, &b3, "t.wav");
        else SoundLoad(&b, "t.wav");
        ASSERT_NE(nullptr, b) << c.bytes;
        riff::Bytes got = Contents(b);
        size_t align = 2u * c.channels;
        // The buffer is rounded up to whole frames: 12001 bytes at align 2 give 12002, at align 4
        // give 12004, and 7 bytes give 8.
        ASSERT_EQ((c.bytes + align - 1) / align * align, got.size()) << c.bytes;
        // The data's own bytes come first, unchanged.
        EXPECT_EQ(data, riff::Bytes(got.begin(), got.begin() + (long)c.bytes)) << c.bytes;
        b->Play(0, 0, 0);
        std::vector<float> out(2 * 2);
        DirectSoundTestRender(g_pDS, out.data(), 2);
        EXPECT_GT(out[0], 0.1f) << c.bytes;  // 0x2000 is a quarter of full scale
        if (b3) b3->Release();
        b->Release();
    }
}

TEST_F(SoundLoadTest, NameWithBackslashesFindsTheFile) {
    ASSERT_EQ(0, mkdir("Se", 0755));
    WriteFile("Se/t.wav", Wav(1, 16, kRamp));
    IDirectSoundBuffer8* b = nullptr;
    // The name uses a backslash separator, yet the file written under Se/ is found.
    SoundLoad(&b, "Se\\t.wav");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(kRamp, Contents(b));
    b->Release();
}

TEST_F(SoundLoadTest, CutShortDataLeavesSilenceBehindIt) {
    struct Case {
        uint16_t bits;
        BYTE silence;
    } cases[] = {{16, 0x00}, {8, 0x80}};
    for (const Case& c : cases) {
        riff::Bytes data(1000, 0x11);
        // The data chunk claims 3000 bytes, but only 1000 follow.
        Write(Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 44100, c.bits)), Chunk("data", data, 3000)}));
        IDirectSoundBuffer8* b = nullptr;
        SoundLoad(&b, "t.wav");
        ASSERT_NE(nullptr, b);
        riff::Bytes got = Contents(b);
        // The buffer is sized by the claimed 3000 bytes. What the file lacked is filled with
        // silence: 0 for 16-bit samples and 0x80, the unsigned 8-bit midpoint, for 8-bit.
        ASSERT_EQ(3000u, got.size());
        EXPECT_EQ(riff::Bytes(1000, 0x11), riff::Bytes(got.begin(), got.begin() + 1000));
        EXPECT_EQ(riff::Bytes(2000, c.silence), riff::Bytes(got.begin() + 1000, got.end()));
        b->Release();
    }
}

}  // namespace
