// DirectSound 8 on OpenAL Soft.
//
// One OpenAL device and context per sound object. Every secondary buffer is
// one OpenAL source; its samples live in memory shared by its duplicates and
// are uploaded into an OpenAL buffer at each Unlock.
//
// DirectSound's Stop only pauses (alSourceStop would rewind), so Stop pauses
// the source and Play resumes it. A cursor set on a source that is not paused
// is kept here and applied right after the source starts: OpenAL Soft starts
// a source given an offset beforehand with a fade that garbles its first
// thousands of frames.
//
// Distances: DirectSound attenuates a 3D buffer by
//   gain = min / (min + rolloff * (clamp(d, min, max) - min)),
// which is OpenAL's AL_INVERSE_DISTANCE_CLAMPED with the reference distance
// set to the minimum distance and the rolloff factor as its multiple. That is
// the model chosen for every context. 2D buffers are listener-relative with a
// rolloff of 0, so they are never attenuated, and play as stereo at full
// level in both channels (a mono one too), their pan applied to the samples.
#define AL_ALEXT_PROTOTYPES
#include "com_refcount.h"
#include "dsound.h"
#include "dsound_testing.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

DSOUND_TEST_DEVICE g_TestDevice = DSOUND_TEST_DEVICE_DEFAULT;
DWORD g_TestRate = 44100;

struct Vec3 {
    float x, y, z;
};

// The listener's 3D state; DirectSound's rolloff factor belongs to it and is
// global to every 3D buffer.
struct ListenerParams {
    Vec3 position{0.0f, 0.0f, 0.0f};
    Vec3 front{0.0f, 0.0f, 1.0f};
    Vec3 top{0.0f, 1.0f, 0.0f};
    float rolloff = DS3D_DEFAULTROLLOFFFACTOR;
};

struct Buffer3DParams {
    Vec3 position{0.0f, 0.0f, 0.0f};
    float minDistance = DS3D_DEFAULTMINDISTANCE;
    float maxDistance = DS3D_DEFAULTMAXDISTANCE;
    DWORD mode = DS3DMODE_NORMAL;
};

class SecondaryBuffer;
class PrimaryBuffer;

// One output device with its context, shared by the sound object and all
// its buffers, so a buffer outliving the sound object stays safe to use.
struct SoundDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    DWORD level = 0;
    ListenerParams listener;         // applied
    ListenerParams listenerPending;  // deferred changes
    bool listenerDirty = false;
    std::vector<SecondaryBuffer*> buffers3D;  // live 3D buffers, for the rolloff
    PrimaryBuffer* primary = nullptr;        // the one primary buffer, when it exists

    ~SoundDevice() {
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

void Use(const SoundDevice& dev) {
    if (alcGetCurrentContext() != dev.context) alcMakeContextCurrent(dev.context);
}

// Left-handed (z forward) to OpenAL's right-handed (-z forward).
Vec3 ToAl(Vec3 v) { return {v.x, v.y, -v.z}; }

bool Finite(float v) { return std::isfinite(v); }

bool ValidPcm(const WAVEFORMATEX& f) {
    if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels != 1 && f.nChannels != 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    return f.nSamplesPerSec >= DSBFREQUENCY_MIN && f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

ALenum AlFormat(const WAVEFORMATEX& f) {
    if (f.nChannels == 1) return f.wBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return f.wBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// The sample bytes of a buffer and its duplicates.
struct SampleData {
    std::shared_ptr<SoundDevice> dev;
    WAVEFORMATEX format{};
    std::vector<BYTE> bytes;
    ALuint alBuffer = 0;
    std::vector<SecondaryBuffer*> users;

    ~SampleData() {
        if (alBuffer) {
            Use(*dev);
            alDeleteBuffers(1, &alBuffer);
        }
    }
};

// GetFormat of either buffer: the size needed, and the format when it fits.
HRESULT CopyFormat(const WAVEFORMATEX& f, LPWAVEFORMATEX out, DWORD size, LPDWORD written) {
    if (!out && !written) return DSERR_INVALIDPARAM;
    if (written) *written = sizeof(WAVEFORMATEX);
    if (out) {
        if (size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
        *out = f;
    }
    return DS_OK;
}

// A buffer's volume, pan and frequency exist only when it was made with
// their control flag.
template <class T>
HRESULT ReadControl(DWORD flags, DWORD control, T value, T* out) {
    if (!out) return DSERR_INVALIDPARAM;
    if (!(flags & control)) return DSERR_CONTROLUNAVAIL;
    *out = value;
    return DS_OK;
}
HRESULT CheckControl(DWORD flags, DWORD control, LONG value, LONG lowest, LONG highest) {
    if (!(flags & control)) return DSERR_CONTROLUNAVAIL;
    if (value < lowest || value > highest) return DSERR_INVALIDPARAM;
    return DS_OK;
}

// Both interfaces of a buffer share one reference count, as the 3D interface
// keeps its buffer alive.
class Buffer3D final : public IDirectSound3DBuffer {
public:
    explicit Buffer3D(SecondaryBuffer* owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetMaxDistance(FLOAT* maxDistance) override;
    HRESULT GetMinDistance(FLOAT* minDistance) override;
    HRESULT GetMode(LPDWORD mode) override;
    HRESULT SetPosition(FLOAT x, FLOAT y, FLOAT z, DWORD apply) override;
    HRESULT SetMaxDistance(FLOAT maxDistance, DWORD apply) override;
    HRESULT SetMinDistance(FLOAT minDistance, DWORD apply) override;
    HRESULT SetMode(DWORD mode, DWORD apply) override;

private:
    SecondaryBuffer* owner_;
};

class SecondaryBuffer final : public PfRefCounted<IDirectSoundBuffer8> {
public:
    SecondaryBuffer(std::shared_ptr<SoundDevice> dev, std::shared_ptr<SampleData> data,
                    DWORD flags)
        : dev_(std::move(dev)), data_(std::move(data)), flags_(flags), iface3D_(this) {}

    // Makes the OpenAL source; false when OpenAL has none to give.
    bool Init() {
        Use(*dev_);
        alGetError();
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) {
            source_ = 0;
            return false;
        }
        data_->users.push_back(this);
        Reattach(data_->alBuffer);
        if (Is3D()) dev_->buffers3D.push_back(this);
        ApplyGain();
        ApplyPitch();
        ApplySpace();
        return true;
    }

    ~SecondaryBuffer() override {
        if (source_) {
            Use(*dev_);
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
            alDeleteSources(1, &source_);
        }
        if (own_) alDeleteBuffers(1, &own_);
        auto& users = data_->users;
        users.erase(std::remove(users.begin(), users.end(), this), users.end());
        auto& list = dev_->buffers3D;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    // A duplicate starts stopped at the start with the original's settings.
    SecondaryBuffer* Duplicate() {
        auto* copy = new SecondaryBuffer(dev_, data_, flags_);
        copy->volume_ = volume_;
        copy->pan_ = pan_;
        copy->frequency_ = frequency_;
        copy->params3D_ = params3D_;
        copy->pending3D_ = params3D_;
        if (!copy->Init()) {
            delete copy;
            return nullptr;
        }
        return copy;
    }

    bool Is3D() const { return (flags_ & DSBCAPS_CTRL3D) != 0; }
    DWORD Align() const { return data_->format.nBlockAlign; }
    DWORD Size() const { return (DWORD)data_->bytes.size(); }

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid == IID_IDirectSoundBuffer || riid == IID_IDirectSoundBuffer8) {
            *out = static_cast<IDirectSoundBuffer8*>(this);
        } else if ((riid == IID_IDirectSound3DBuffer) && Is3D()) {
            *out = static_cast<IDirectSound3DBuffer*>(&iface3D_);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    // IDirectSoundBuffer
    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override {
        Refresh();
        DWORD play = playing_ ? AlCursor() : cursor_;
        if (playCursor) *playCursor = play;
        if (writeCursor) {
            // The write cursor runs a short way ahead of what is being heard.
            DWORD lead = Align() * (data_->format.nSamplesPerSec / 100);
            *writeCursor = playing_ ? (DWORD)(((uint64_t)play + lead) % Size()) : play;
        }
        return DS_OK;
    }
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) override {
        return CopyFormat(data_->format, format, sizeAllocated, sizeWritten);
    }
    HRESULT GetVolume(LPLONG volume) override { return ReadControl(flags_, DSBCAPS_CTRLVOLUME, volume_, volume); }
    HRESULT GetPan(LPLONG pan) override { return ReadControl(flags_, DSBCAPS_CTRLPAN, pan_, pan); }
    HRESULT GetFrequency(LPDWORD frequency) override {
        DWORD current = frequency_ ? frequency_ : data_->format.nSamplesPerSec;
        return ReadControl(flags_, DSBCAPS_CTRLFREQUENCY, current, frequency);
    }
    HRESULT GetStatus(LPDWORD status) override {
        if (!status) return DSERR_INVALIDPARAM;
        Refresh();
        *status = 0;
        if (playing_) *status = DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audioPtr1, LPDWORD audioBytes1,
                 LPVOID* audioPtr2, LPDWORD audioBytes2, DWORD flags) override {
        if (!audioPtr1 || !audioBytes1) return DSERR_INVALIDPARAM;
        *audioPtr1 = nullptr;
        *audioBytes1 = 0;
        if (audioPtr2) *audioPtr2 = nullptr;
        if (audioBytes2) *audioBytes2 = 0;
        DWORD size = Size();
        if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
        if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        DWORD first = std::min(bytes, size - offset);
        DWORD second = bytes - first;
        if (second && (!audioPtr2 || !audioBytes2)) return DSERR_INVALIDPARAM;
        *audioPtr1 = data_->bytes.data() + offset;
        *audioBytes1 = first;
        if (second) {
            *audioPtr2 = data_->bytes.data();
            *audioBytes2 = second;
        }
        return DS_OK;
    }
    HRESULT Play(DWORD reserved, DWORD, DWORD flags) override {
        if (reserved != 0) return DSERR_INVALIDPARAM;
        Use(*dev_);
        Refresh();
        looping_ = (flags & DSBPLAY_LOOPING) != 0;
        alSourcei(source_, AL_LOOPING, looping_ ? AL_TRUE : AL_FALSE);
        if (!playing_) Start();
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD position) override {
        if (position >= Size()) return DSERR_INVALIDPARAM;
        position -= position % Align();
        Refresh();
        Use(*dev_);
        if (!playing_) cursor_ = position;
        // A playing or paused source moves at once; any other takes it at Play.
        if (playing_ || AlState() == AL_PAUSED)
            alSourcei(source_, AL_SAMPLE_OFFSET, (ALint)(position / Align()));
        return DS_OK;
    }
    HRESULT SetFormat(LPCWAVEFORMATEX) override { return DSERR_INVALIDCALL; }
    HRESULT SetVolume(LONG volume) override {
        HRESULT hr = CheckControl(flags_, DSBCAPS_CTRLVOLUME, volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
        if (hr != DS_OK) return hr;
        volume_ = volume;
        ApplyGain();
        return DS_OK;
    }
    HRESULT SetPan(LONG pan) override {
        HRESULT hr = CheckControl(flags_, DSBCAPS_CTRLPAN, pan, DSBPAN_LEFT, DSBPAN_RIGHT);
        if (hr != DS_OK) return hr;
        pan_ = pan;
        Reattach(data_->alBuffer);
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD frequency) override {
        if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        if (frequency != DSBFREQUENCY_ORIGINAL &&
            (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
            return DSERR_INVALIDPARAM;
        frequency_ = frequency;
        ApplyPitch();
        return DS_OK;
    }
    HRESULT Stop() override {
        Refresh();
        if (playing_) {
            Use(*dev_);
            cursor_ = AlCursor();
            alSourcePause(source_);
            playing_ = false;
        }
        return DS_OK;
    }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override {
        return Upload(*data_) ? DS_OK : DSERR_GENERIC;
    }
    HRESULT Restore() override { return DS_OK; }

    // The new OpenAL buffer replaces the old one on every source that plays
    // these samples, keeping each one's state and cursor.
    static bool Upload(SampleData& data) {
        Use(*data.dev);
        alGetError();
        ALuint fresh = 0;
        alGenBuffers(1, &fresh);
        if (alGetError() != AL_NO_ERROR) return false;
        alBufferData(fresh, AlFormat(data.format), data.bytes.data(), (ALsizei)data.bytes.size(),
                     (ALsizei)data.format.nSamplesPerSec);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &fresh);
            return false;
        }
        for (SecondaryBuffer* user : data.users) user->Reattach(fresh);
        if (data.alBuffer) alDeleteBuffers(1, &data.alBuffer);
        data.alBuffer = fresh;
        return true;
    }

    // Applies the 3D settings (all of them: after a deferred commit, or when
    // the global rolloff changed).
    void ApplySpace() {
        Use(*dev_);
        if (!Is3D()) {
            // 2D buffers play as stereo straight to the two channels (their
            // pan is in their samples): no position, no attenuation.
            alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
            return;
        }
        const Buffer3DParams& p = params3D_;
        if (p.mode == DS3DMODE_DISABLE) {
            alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
            return;
        }
        Vec3 pos = ToAl(p.position);
        alSourcei(source_, AL_SOURCE_RELATIVE, p.mode == DS3DMODE_HEADRELATIVE ? AL_TRUE : AL_FALSE);
        alSource3f(source_, AL_POSITION, pos.x, pos.y, pos.z);
        alSourcef(source_, AL_REFERENCE_DISTANCE, p.minDistance);
        alSourcef(source_, AL_MAX_DISTANCE, p.maxDistance);
        alSourcef(source_, AL_ROLLOFF_FACTOR, dev_->listener.rolloff);
    }

    void Commit3D() {
        if (!dirty3D_) return;
        params3D_ = pending3D_;
        dirty3D_ = false;
        ApplySpace();
    }

    // The 3D interface's setters: immediate ones take effect now, deferred
    // ones at the listener's CommitDeferredSettings.
    template <typename F>
    HRESULT Set3D(DWORD apply, F change) {
        change(pending3D_);
        if (apply == DS3D_DEFERRED) {
            dirty3D_ = true;
            return DS_OK;
        }
        change(params3D_);
        ApplySpace();
        return DS_OK;
    }
    const Buffer3DParams& Params3D() const { return params3D_; }

private:
    PfLive<PF_OBJECT_SOUND_BUFFER> live_;
    friend class Buffer3D;

    // Notices a one-shot that played to its end: stopped, cursor at the start.
    void Refresh() {
        if (!playing_) return;
        Use(*dev_);
        if (AlState() != AL_PLAYING) {
            playing_ = false;
            cursor_ = 0;
        }
    }
    ALint AlState() const {
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state;
    }
    // Resumes a paused source; starts any other one and then seeks it.
    void Start() {
        bool paused = AlState() == AL_PAUSED;
        alSourcePlay(source_);
        if (!paused && cursor_ != 0)
            alSourcei(source_, AL_SAMPLE_OFFSET, (ALint)(cursor_ / Align()));
        playing_ = true;
    }
    DWORD AlCursor() const {
        ALint offset = 0;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        DWORD pos = (DWORD)std::max(offset, 0) * Align();
        return pos < Size() ? pos : 0;
    }
    // Points the source at the samples it plays: the shared ones for a 3D
    // buffer (mono, placed by OpenAL) and for a centred stereo one; otherwise
    // its own stereo copy with DirectSound's pan law applied, which OpenAL's
    // panning (made for positions) cannot give.
    void Reattach(ALuint shared) {
        Use(*dev_);
        ALuint old = own_;
        own_ = 0;
        ALuint use = shared;
        if (!Is3D() && (data_->format.nChannels != 2 || pan_ != 0)) {
            own_ = PannedCopy();
            if (own_) use = own_;
        }
        Rebind(use);
        if (old) alDeleteBuffers(1, &old);
    }
    ALuint PannedCopy() const {
        const WAVEFORMATEX& f = data_->format;
        const BYTE* in = data_->bytes.data();
        size_t frames = data_->bytes.size() / f.nBlockAlign;
        // A negative pan attenuates the right channel, a positive the left.
        auto gain = [](LONG attenuation) {
            return attenuation <= DSBVOLUME_MIN ? 0.0f : std::pow(10.0f, (float)attenuation / 2000.0f);
        };
        float gains[2] = {gain(pan_ > 0 ? -pan_ : 0), gain(pan_ < 0 ? pan_ : 0)};
        std::vector<int16_t> out(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            const BYTE* frame = in + i * f.nBlockAlign;
            for (int c = 0; c < 2; ++c) {
                int ch = f.nChannels == 2 ? c : 0;
                float v = f.wBitsPerSample == 8
                              ? (float)((int)frame[ch] - 128) * 256.0f
                              : (float)(int16_t)(uint16_t)(frame[2 * ch] | (frame[2 * ch + 1] << 8));
                out[i * 2 + c] = (int16_t)std::lround(v * gains[c]);
            }
        }
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(b, AL_FORMAT_STEREO16, out.data(), (ALsizei)(out.size() * sizeof(int16_t)),
                     (ALsizei)f.nSamplesPerSec);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            return 0;
        }
        return b;
    }
    void Rebind(ALuint fresh) {
        Refresh();
        DWORD pos = playing_ ? AlCursor() : cursor_;
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, (ALint)fresh);
        alSourcei(source_, AL_LOOPING, looping_ ? AL_TRUE : AL_FALSE);
        cursor_ = pos;
        if (playing_) Start();
    }
    void ApplyGain() {
        Use(*dev_);
        float gain = volume_ <= DSBVOLUME_MIN ? 0.0f : std::pow(10.0f, volume_ / 2000.0f);
        alSourcef(source_, AL_GAIN, gain);
    }
    void ApplyPitch() {
        Use(*dev_);
        float pitch = frequency_ ? (float)frequency_ / (float)data_->format.nSamplesPerSec : 1.0f;
        alSourcef(source_, AL_PITCH, pitch);
    }

    std::shared_ptr<SoundDevice> dev_;
    std::shared_ptr<SampleData> data_;
    DWORD flags_;
    ALuint source_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    DWORD cursor_ = 0;  // the play cursor while stopped
    LONG volume_ = 0;
    LONG pan_ = 0;
    DWORD frequency_ = 0;  // 0: the format's own rate
    ALuint own_ = 0;       // 2D only: its own panned stereo copy of the samples
    Buffer3DParams params3D_;
    Buffer3DParams pending3D_;
    bool dirty3D_ = false;
    Buffer3D iface3D_;
};

HRESULT Buffer3D::QueryInterface(REFIID riid, void** out) { return owner_->QueryInterface(riid, out); }
ULONG Buffer3D::AddRef() { return owner_->AddRef(); }
ULONG Buffer3D::Release() { return owner_->Release(); }
HRESULT Buffer3D::GetMaxDistance(FLOAT* maxDistance) {
    if (!maxDistance) return DSERR_INVALIDPARAM;
    *maxDistance = owner_->Params3D().maxDistance;
    return DS_OK;
}
HRESULT Buffer3D::GetMinDistance(FLOAT* minDistance) {
    if (!minDistance) return DSERR_INVALIDPARAM;
    *minDistance = owner_->Params3D().minDistance;
    return DS_OK;
}
HRESULT Buffer3D::GetMode(LPDWORD mode) {
    if (!mode) return DSERR_INVALIDPARAM;
    *mode = owner_->Params3D().mode;
    return DS_OK;
}
HRESULT Buffer3D::SetPosition(FLOAT x, FLOAT y, FLOAT z, DWORD apply) {
    if (!Finite(x) || !Finite(y) || !Finite(z)) return DSERR_INVALIDPARAM;
    return owner_->Set3D(apply, [&](Buffer3DParams& p) { p.position = {x, y, z}; });
}
HRESULT Buffer3D::SetMaxDistance(FLOAT maxDistance, DWORD apply) {
    if (!Finite(maxDistance) || maxDistance <= 0.0f) return DSERR_INVALIDPARAM;
    return owner_->Set3D(apply, [&](Buffer3DParams& p) { p.maxDistance = maxDistance; });
}
HRESULT Buffer3D::SetMinDistance(FLOAT minDistance, DWORD apply) {
    if (!Finite(minDistance) || minDistance <= 0.0f) return DSERR_INVALIDPARAM;
    return owner_->Set3D(apply, [&](Buffer3DParams& p) { p.minDistance = minDistance; });
}
HRESULT Buffer3D::SetMode(DWORD mode, DWORD apply) {
    if (mode > DS3DMODE_DISABLE) return DSERR_INVALIDPARAM;
    return owner_->Set3D(apply, [&](Buffer3DParams& p) { p.mode = mode; });
}

class Listener final : public IDirectSound3DListener {
public:
    Listener(IUnknown* owner, SoundDevice* dev) : owner_(owner), dev_(dev) {}
    HRESULT QueryInterface(REFIID riid, void** out) override { return owner_->QueryInterface(riid, out); }
    ULONG AddRef() override { return owner_->AddRef(); }
    ULONG Release() override { return owner_->Release(); }
    HRESULT GetRolloffFactor(FLOAT* rolloff) override {
        if (!rolloff) return DSERR_INVALIDPARAM;
        *rolloff = dev_->listener.rolloff;
        return DS_OK;
    }
    HRESULT SetPosition(FLOAT x, FLOAT y, FLOAT z, DWORD apply) override {
        if (!Finite(x) || !Finite(y) || !Finite(z)) return DSERR_INVALIDPARAM;
        return Set(apply, [&](ListenerParams& p) { p.position = {x, y, z}; });
    }
    HRESULT SetOrientation(FLOAT xFront, FLOAT yFront, FLOAT zFront, FLOAT xTop, FLOAT yTop,
                           FLOAT zTop, DWORD apply) override {
        const float v[6] = {xFront, yFront, zFront, xTop, yTop, zTop};
        for (float f : v)
            if (!Finite(f)) return DSERR_INVALIDPARAM;
        return Set(apply, [&](ListenerParams& p) {
            p.front = {xFront, yFront, zFront};
            p.top = {xTop, yTop, zTop};
        });
    }
    HRESULT SetRolloffFactor(FLOAT rolloff, DWORD apply) override {
        if (!(rolloff >= DS3D_MINROLLOFFFACTOR && rolloff <= DS3D_MAXROLLOFFFACTOR))
            return DSERR_INVALIDPARAM;
        return Set(apply, [&](ListenerParams& p) { p.rolloff = rolloff; });
    }
    HRESULT CommitDeferredSettings() override {
        if (dev_->listenerDirty) {
            dev_->listener = dev_->listenerPending;
            dev_->listenerDirty = false;
            Apply();
        }
        for (SecondaryBuffer* b : dev_->buffers3D) b->Commit3D();
        return DS_OK;
    }

private:
    template <typename F>
    HRESULT Set(DWORD apply, F change) {
        change(dev_->listenerPending);
        if (apply == DS3D_DEFERRED) {
            dev_->listenerDirty = true;
            return DS_OK;
        }
        change(dev_->listener);
        Apply();
        return DS_OK;
    }
    void Apply() {
        Use(*dev_);
        const ListenerParams& p = dev_->listener;
        Vec3 pos = ToAl(p.position), front = ToAl(p.front), top = ToAl(p.top);
        alListener3f(AL_POSITION, pos.x, pos.y, pos.z);
        const ALfloat orientation[6] = {front.x, front.y, front.z, top.x, top.y, top.z};
        alListenerfv(AL_ORIENTATION, orientation);
        // The rolloff is global: every 3D buffer takes it, also later ones.
        for (SecondaryBuffer* b : dev_->buffers3D) b->ApplySpace();
    }

    IUnknown* owner_;
    SoundDevice* dev_;
};

// The primary buffer: the output's format and volume, and the listener.
class PrimaryBuffer final : public PfRefCounted<IDirectSoundBuffer8> {
public:
    PrimaryBuffer(std::shared_ptr<SoundDevice> dev, DWORD flags)
        : dev_(std::move(dev)), flags_(flags), listener_(this, dev_.get()) {
        format_.wFormatTag = WAVE_FORMAT_PCM;
        format_.nChannels = 2;
        format_.nSamplesPerSec = 22050;
        format_.wBitsPerSample = 8;
        format_.nBlockAlign = 2;
        format_.nAvgBytesPerSec = 44100;
        dev_->primary = this;
    }
    ~PrimaryBuffer() override { dev_->primary = nullptr; }

    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid == IID_IDirectSoundBuffer || riid == IID_IDirectSoundBuffer8) {
            *out = static_cast<IDirectSoundBuffer8*>(this);
        } else if (riid == IID_IDirectSound3DListener && (flags_ & DSBCAPS_CTRL3D)) {
            *out = static_cast<IDirectSound3DListener*>(&listener_);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override {
        if (playCursor) *playCursor = 0;
        if (writeCursor) *writeCursor = 0;
        return DS_OK;
    }
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) override {
        return CopyFormat(format_, format, sizeAllocated, sizeWritten);
    }
    HRESULT GetVolume(LPLONG volume) override { return ReadControl(flags_, DSBCAPS_CTRLVOLUME, volume_, volume); }
    HRESULT GetPan(LPLONG pan) override { return ReadControl(flags_, DSBCAPS_CTRLPAN, pan_, pan); }
    HRESULT GetFrequency(LPDWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetStatus(LPDWORD status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = 0;
        return DS_OK;
    }
    // The mix is OpenAL's: the primary's memory is never handed out.
    HRESULT Lock(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) override {
        return DSERR_PRIOLEVELNEEDED;
    }
    HRESULT Play(DWORD reserved, DWORD, DWORD flags) override {
        if (reserved != 0 || !(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT SetFormat(LPCWAVEFORMATEX format) override {
        if (!format || !ValidPcm(*format)) return DSERR_INVALIDPARAM;
        if (dev_->level < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
        format_ = *format;
        format_.cbSize = 0;
        return DS_OK;
    }
    // The primary's volume is the output's master volume.
    HRESULT SetVolume(LONG volume) override {
        HRESULT hr = CheckControl(flags_, DSBCAPS_CTRLVOLUME, volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
        if (hr != DS_OK) return hr;
        volume_ = volume;
        Use(*dev_);
        alListenerf(AL_GAIN, volume <= DSBVOLUME_MIN ? 0.0f : std::pow(10.0f, volume / 2000.0f));
        return DS_OK;
    }
    HRESULT SetPan(LONG pan) override {
        HRESULT hr = CheckControl(flags_, DSBCAPS_CTRLPAN, pan, DSBPAN_LEFT, DSBPAN_RIGHT);
        if (hr != DS_OK) return hr;
        pan_ = pan;
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT Stop() override { return DS_OK; }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Restore() override { return DS_OK; }

private:
    PfLive<PF_OBJECT_PRIMARY_BUFFER> live_;
    std::shared_ptr<SoundDevice> dev_;
    DWORD flags_;
    WAVEFORMATEX format_{};
    LONG volume_ = 0;
    LONG pan_ = 0;
    Listener listener_;
};

class SoundObject final : public PfRefCounted<IDirectSound8> {
public:
    explicit SoundObject(std::shared_ptr<SoundDevice> dev) : dev_(std::move(dev)) {}

    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid != IID_IDirectSound8 && riid != IID_IDirectSound) return E_NOINTERFACE;
        *out = static_cast<IDirectSound8*>(this);
        AddRef();
        return S_OK;
    }

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                              LPUNKNOWN outer) override {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer) return DSERR_NOAGGREGATION;
        if (!desc || (desc->dwSize != DSBUFFERDESC_SIZE32 && desc->dwSize != sizeof(DSBUFFERDESC)))
            return DSERR_INVALIDPARAM;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            if (dev_->primary) {
                dev_->primary->AddRef();
                *buffer = dev_->primary;
                return DS_OK;
            }
            *buffer = new PrimaryBuffer(dev_, desc->dwFlags);
            return DS_OK;
        }
        if (!desc->lpwfxFormat || !ValidPcm(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
        const WAVEFORMATEX& format = *desc->lpwfxFormat;
        if ((desc->dwFlags & DSBCAPS_CTRL3D) && format.nChannels != 1) return DSERR_INVALIDPARAM;
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        // A size that is not whole frames grows to the next frame, so a Lock
        // of the size asked for still fits.
        DWORD bytes = desc->dwBufferBytes + (format.nBlockAlign - desc->dwBufferBytes % format.nBlockAlign) %
                                                format.nBlockAlign;

        auto data = std::make_shared<SampleData>();
        data->dev = dev_;
        data->format = format;
        data->format.cbSize = 0;
        data->bytes.assign(bytes, format.wBitsPerSample == 8 ? 0x80 : 0);  // silence of the format
        if (!SecondaryBuffer::Upload(*data)) return DSERR_OUTOFMEMORY;
        auto* made = new SecondaryBuffer(dev_, data, desc->dwFlags);
        if (!made->Init()) {
            delete made;
            return DSERR_OUTOFMEMORY;
        }
        *buffer = made;
        return DS_OK;
    }
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                 LPDIRECTSOUNDBUFFER* duplicate) override {
        if (!duplicate) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        auto* source = dynamic_cast<SecondaryBuffer*>(original);
        if (!source) return original ? DSERR_INVALIDCALL : DSERR_INVALIDPARAM;
        SecondaryBuffer* copy = source->Duplicate();
        if (!copy) return DSERR_OUTOFMEMORY;
        *duplicate = copy;
        return DS_OK;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        dev_->level = level;
        return DS_OK;
    }

    SoundDevice& Device() { return *dev_; }

private:
    PfLive<PF_OBJECT_DIRECTSOUND> live_;
    std::shared_ptr<SoundDevice> dev_;
};

std::shared_ptr<SoundDevice> OpenDevice() {
    auto dev = std::make_shared<SoundDevice>();
    std::vector<ALCint> attrs;
    if (g_TestDevice == DSOUND_TEST_DEVICE_NONE) return nullptr;
    if (g_TestDevice == DSOUND_TEST_DEVICE_LOOPBACK) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
        dev->device = alcLoopbackOpenDeviceSOFT(nullptr);
        dev->loopback = true;
        if (!dev->device) return nullptr;
        attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                 ALC_FREQUENCY, (ALCint)g_TestRate};
        if (!alcIsRenderFormatSupportedSOFT(dev->device, (ALCsizei)g_TestRate, ALC_STEREO_SOFT,
                                            ALC_FLOAT_SOFT))
            return nullptr;
    } else {
        dev->device = alcOpenDevice(nullptr);
        if (!dev->device) return nullptr;
    }
    // Plain panning: no head-related filtering of the 3D sounds.
    if (alcIsExtensionPresent(dev->device, "ALC_SOFT_HRTF")) {
        attrs.push_back(ALC_HRTF_SOFT);
        attrs.push_back(ALC_FALSE);
    }
    attrs.push_back(0);
    dev->context = alcCreateContext(dev->device, attrs.data());
    if (!dev->context) return nullptr;
    Use(*dev);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return dev;
}

}  // namespace

HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* ds, LPUNKNOWN outer) {
    if (!ds) return DSERR_INVALIDPARAM;
    *ds = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    // Only the default output device is known here.
    if (device && *device != DS3DALG_DEFAULT) return DSERR_NODRIVER;
    std::shared_ptr<SoundDevice> dev = OpenDevice();
    if (!dev) return DSERR_NODRIVER;
    *ds = new SoundObject(std::move(dev));
    return DS_OK;
}

void DirectSoundTestSetDevice(DSOUND_TEST_DEVICE device, DWORD rate) {
    g_TestDevice = device;
    g_TestRate = rate;
}

HRESULT DirectSoundTestRender(LPDIRECTSOUND8 ds, float* out, DWORD frames) {
    auto* object = dynamic_cast<SoundObject*>(ds);
    if (!object || !out || !object->Device().loopback) return DSERR_INVALIDPARAM;
    Use(object->Device());
    alcRenderSamplesSOFT(object->Device().device, out, (ALCsizei)frames);
    return DS_OK;
}
