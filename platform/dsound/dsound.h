// DirectSound 8: the sound object, primary and secondary buffers, 3D buffers
// and the 3D listener, played through OpenAL Soft.
#pragma once

#include <windows.h>
#include <mmsystem.h>  // WAVEFORMATEX, WAVE_FORMAT_PCM

// Results.
#define DS_OK S_OK
// The severity argument is 0, so SUCCEEDED() holds for this code even though it differs from
// DS_OK; a caller that compares a result with DS_OK alone will take it for a failure.
#define DS_NO_VIRTUALIZATION MAKE_HRESULT(0, 0x878, 10)
// Each DSERR_ code built here has severity 1 and shares one facility. The others are aliases of
// generic COM results, so DSERR_INVALIDPARAM equals E_INVALIDARG and the two cannot be told apart.
#define DSERR_ALLOCATED MAKE_HRESULT(1, 0x878, 10)
#define DSERR_CONTROLUNAVAIL MAKE_HRESULT(1, 0x878, 30)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL MAKE_HRESULT(1, 0x878, 50)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED MAKE_HRESULT(1, 0x878, 70)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT MAKE_HRESULT(1, 0x878, 100)
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER MAKE_HRESULT(1, 0x878, 120)
#define DSERR_ALREADYINITIALIZED MAKE_HRESULT(1, 0x878, 130)
#define DSERR_NOAGGREGATION MAKE_HRESULT(1, 0x878, 140)
#define DSERR_BUFFERLOST MAKE_HRESULT(1, 0x878, 150)
#define DSERR_OTHERAPPHASPRIO MAKE_HRESULT(1, 0x878, 160)
#define DSERR_UNINITIALIZED MAKE_HRESULT(1, 0x878, 170)
#define DSERR_NOINTERFACE E_NOINTERFACE

// Cooperative levels.
#define DSSCL_NORMAL 0x00000001
// Cooperative levels are plain values, not bit flags. DSSCL_EXCLUSIVE is 3, which equals
// DSSCL_NORMAL | DSSCL_PRIORITY, so a level must be compared with ==, never tested with &.
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// Buffer capabilities.
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
// Needed on a primary buffer before its listener can be obtained, and on a secondary buffer before
// its 3D interface can be obtained.
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
#define DSBCAPS_CTRLFX 0x00000200
#define DSBCAPS_STICKYFOCUS 0x00004000
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000
#define DSBCAPS_LOCDEFER 0x00040000

// Play flags and status bits.
#define DSBPLAY_LOOPING 0x00000001
// Status bits form their own set: DSBSTATUS_PLAYING shares the value 1 with DSBPLAY_LOOPING, and
// looping shows up in the status as 4.
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

// Lock flags.
#define DSBLOCK_FROMWRITECURSOR 0x00000001
// Lock flags are bits and may be combined with |.
#define DSBLOCK_ENTIREBUFFER 0x00000002

// Ranges.
#define DSBFREQUENCY_ORIGINAL 0
// DSBFREQUENCY_ORIGINAL (0) lies below this minimum, so a check against 100..200000 must let 0
// through on its own.
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 200000
// Pan runs from -10000 (full left) through 0 (centre) to 10000 (full right).
#define DSBPAN_LEFT -10000
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
// Volume is an attenuation: 0 is full level and -10000 the quietest, so no positive value is in
// range.
#define DSBVOLUME_MIN -10000
#define DSBVOLUME_MAX 0
#define DSBSIZE_MIN 4
// Equals 268435455 bytes, so a buffer size fits in a DWORD with room to spare.
#define DSBSIZE_MAX 0x0FFFFFFF

// 3D.
#define DS3D_IMMEDIATE 0x00000000
// The apply argument of the 3D setters takes these values; a deferred change waits for the
// listener's CommitDeferredSettings.
#define DS3D_DEFERRED 0x00000001
#define DS3DMODE_NORMAL 0x00000000
#define DS3DMODE_HEADRELATIVE 0x00000001
// 3D modes are exclusive values, not bits.
#define DS3DMODE_DISABLE 0x00000002
// These two bounds are the smallest positive normal float and the largest finite float, so any
// positive finite distance factor is in range.
#define DS3D_MINDISTANCEFACTOR 1.17549435e-38f
#define DS3D_MAXDISTANCEFACTOR 3.40282347e+38f
#define DS3D_DEFAULTDISTANCEFACTOR 1.0f
// Rolloff runs from 0 to 10, with 1 as the default.
#define DS3D_MINROLLOFFFACTOR 0.0f
#define DS3D_MAXROLLOFFFACTOR 10.0f
#define DS3D_DEFAULTROLLOFFFACTOR 1.0f
#define DS3D_DEFAULTMINDISTANCE 1.0f
#define DS3D_DEFAULTMAXDISTANCE 1000000000.0f

// Interface and algorithm identifiers. Values are our own: only this layer
// compares them.
inline constexpr GUID IID_IDirectSound8 = {0x5f1c0a01, 0x7e21, 0x4b3a, {0x9d, 0x10, 0x51, 0x0a, 0x21, 0x33, 0x44, 0x01}};
inline constexpr GUID IID_IDirectSound = {0x5f1c0a02, 0x7e21, 0x4b3a, {0x9d, 0x10, 0x51, 0x0a, 0x21, 0x33, 0x44, 0x02}};
inline constexpr GUID IID_IDirectSoundBuffer = {0x5f1c0a03, 0x7e21, 0x4b3a, {0x9d, 0x10, 0x51, 0x0a, 0x21, 0x33, 0x44, 0x03}};
inline constexpr GUID IID_IDirectSoundBuffer8 = {0x5f1c0a04, 0x7e21, 0x4b3a, {0x9d, 0x10, 0x51, 0x0a, 0x21, 0x33, 0x44, 0x04}};
inline constexpr GUID IID_IDirectSound3DBuffer = {0x5f1c0a05, 0x7e21, 0x4b3a, {0x9d, 0x10, 0x51, 0x0a, 0x21, 0x33, 0x44, 0x05}};
// Aliases the plain 3D buffer identifier, so a query for either name matches the same value.
inline constexpr GUID IID_IDirectSound3DBuffer8 = IID_IDirectSound3DBuffer;
inline constexpr GUID IID_IDirectSound3DListener = {0x5f1c0a06, 0x7e21, 0x4b3a, {0x9d, 0x10, 0x51, 0x0a, 0x21, 0x33, 0x44, 0x06}};
inline constexpr GUID IID_IDirectSound3DListener8 = IID_IDirectSound3DListener;
inline constexpr GUID DS3DALG_DEFAULT = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID DS3DALG_NO_VIRTUALIZATION = {0x5f1c0a10, 0x7e21, 0x4b3a, {0x9d, 0x10, 0x51, 0x0a, 0x21, 0x33, 0x44, 0x10}};
inline constexpr GUID DS3DALG_HRTF_FULL = {0x5f1c0a11, 0x7e21, 0x4b3a, {0x9d, 0x10, 0x51, 0x0a, 0x21, 0x33, 0x44, 0x11}};
inline constexpr GUID DS3DALG_HRTF_LIGHT = {0x5f1c0a12, 0x7e21, 0x4b3a, {0x9d, 0x10, 0x51, 0x0a, 0x21, 0x33, 0x44, 0x12}};

// A buffer's description. Programs written for 32-bit Windows set dwSize to
// 36 (DSBUFFERDESC_SIZE32); with 64-bit pointers the record itself is larger,
// and both sizes are accepted.
struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    // Expected to hold one of the DS3DALG_ identifiers above.
    GUID guid3DAlgorithm;
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;
// Four DWORDs (16 bytes) plus a 4-byte pointer plus a 16-byte GUID give 36. With 8-byte pointers
// the record is 16 + 8 + 16 = 40, which is sizeof(DSBUFFERDESC) on such builds.
#define DSBUFFERDESC_SIZE32 36

struct IDirectSoundBuffer;
struct IDirectSoundBuffer8;
struct IDirectSound3DBuffer;
struct IDirectSound3DListener;
struct IDirectSound8;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;
typedef IDirectSoundBuffer8* LPDIRECTSOUNDBUFFER8;
// The 8-suffixed 3D names are the same types as the plain ones, not separate interfaces.
typedef IDirectSound3DBuffer IDirectSound3DBuffer8;
typedef IDirectSound3DBuffer* LPDIRECTSOUND3DBUFFER;
typedef IDirectSound3DBuffer* LPDIRECTSOUND3DBUFFER8;
typedef IDirectSound3DListener IDirectSound3DListener8;
typedef IDirectSound3DListener* LPDIRECTSOUND3DLISTENER;
typedef IDirectSound3DListener* LPDIRECTSOUND3DLISTENER8;
typedef IDirectSound8* LPDIRECTSOUND8;
// IDirectSound names the same type as IDirectSound8, so either pointer type can be passed where
// the other is expected.
typedef IDirectSound8 IDirectSound;
typedef IDirectSound8* LPDIRECTSOUND;

// A primary or secondary buffer.
struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) = 0;
    virtual HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) = 0;
    virtual HRESULT GetVolume(LPLONG volume) = 0;
    virtual HRESULT GetPan(LPLONG pan) = 0;
    virtual HRESULT GetFrequency(LPDWORD frequency) = 0;
    virtual HRESULT GetStatus(LPDWORD status) = 0;
    // In DirectSound's model a lock on the circular buffer may wrap. With a 1000-byte buffer,
    // locking 300 bytes at offset 800 yields 200 bytes through audioPtr1 and 100 bytes from the
    // start through audioPtr2. Unlock takes back both pointers with the byte counts actually
    // written.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audioPtr1, LPDWORD audioBytes1,
                         LPVOID* audioPtr2, LPDWORD audioBytes2, DWORD flags) = 0;
    // Flags take DSBPLAY_LOOPING; without it playback runs once to the end.
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD newPosition) = 0;
    virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    // Accepts DSBFREQUENCY_MIN..DSBFREQUENCY_MAX or DSBFREQUENCY_ORIGINAL.
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(LPVOID audioPtr1, DWORD audioBytes1, LPVOID audioPtr2,
                           DWORD audioBytes2) = 0;
    // Pairs with DSERR_BUFFERLOST and DSBSTATUS_BUFFERLOST.
    virtual HRESULT Restore() = 0;
};

// Adds no methods, so an IDirectSoundBuffer8 pointer converts implicitly to IDirectSoundBuffer.
struct IDirectSoundBuffer8 : IDirectSoundBuffer {};

// The 3D part of a buffer made with DSBCAPS_CTRL3D. Coordinates are
// left-handed: x right, y up, z forward.
struct IDirectSound3DBuffer : IUnknown {
    // Distances use the same units as positions; each setter's apply argument is DS3D_IMMEDIATE or
    // DS3D_DEFERRED.
    virtual HRESULT GetMaxDistance(FLOAT* maxDistance) = 0;
    virtual HRESULT GetMinDistance(FLOAT* minDistance) = 0;
    virtual HRESULT GetMode(LPDWORD mode) = 0;
    virtual HRESULT SetPosition(FLOAT x, FLOAT y, FLOAT z, DWORD apply) = 0;
    virtual HRESULT SetMaxDistance(FLOAT maxDistance, DWORD apply) = 0;
    virtual HRESULT SetMinDistance(FLOAT minDistance, DWORD apply) = 0;
    // Mode is one of the DS3DMODE_ values.
    virtual HRESULT SetMode(DWORD mode, DWORD apply) = 0;
};

// The listener, taken from a primary buffer made with DSBCAPS_CTRL3D.
struct IDirectSound3DListener : IUnknown {
    virtual HRESULT GetRolloffFactor(FLOAT* rolloff) = 0;
    virtual HRESULT SetPosition(FLOAT x, FLOAT y, FLOAT z, DWORD apply) = 0;
    virtual HRESULT SetOrientation(FLOAT xFront, FLOAT yFront, FLOAT zFront, FLOAT xTop,
                                   FLOAT yTop, FLOAT zTop, DWORD apply) = 0;
    // Expected within DS3D_MINROLLOFFFACTOR..DS3D_MAXROLLOFFFACTOR.
    virtual HRESULT SetRolloffFactor(FLOAT rolloff, DWORD apply) = 0;
    // Applies the settings that earlier calls made with DS3D_DEFERRED.
    virtual HRESULT CommitDeferredSettings() = 0;
};

// The sound object of one output device.
struct IDirectSound8 : IUnknown {
    // Takes a DSBUFFERDESC whose dwSize is one of the two sizes described above;
    // DSBCAPS_PRIMARYBUFFER in its flags asks for the primary buffer.
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                                      LPUNKNOWN outer) = 0;
    virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                         LPDIRECTSOUNDBUFFER* duplicate) = 0;
    // Level is one of the DSSCL_ values.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
};

// Opens the default output device (device must be null). With no usable
// device it fails and leaves *ds null.
HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* ds, LPUNKNOWN outer);
