// The loaders that put a whole WAV file into a DirectSound buffer.
#include <cstring>

#include "app.h"
#include "wave.h"

namespace {

// Reads into one locked part; whatever the file could not give is silence
// for the format (8-bit samples are unsigned, centred on 128).
void PartRead(CWaveReader& wave, void* part, DWORD bytes) {
    UINT read = 0;
    wave.Read(bytes, static_cast<BYTE*>(part), &read);
    if (read < bytes) {
        int silence = wave.m_pwfx->wBitsPerSample == 8 ? 0x80 : 0;
        memset(static_cast<BYTE*>(part) + read, silence, bytes - read);
    }
}

// Steps shared by both loaders: the buffer with the file's samples in it.
IDirectSoundBuffer8* BufferLoad(const char* file, DWORD flags, bool threeD) {
    if (!g_pDS) return nullptr;
    CWaveReader wave;
    if (FAILED(wave.Open(file))) return nullptr;

    DSBUFFERDESC dsbdesc;
    memset(&dsbdesc, 0, sizeof dsbdesc);
    dsbdesc.dwSize = 36;
    dsbdesc.dwFlags = flags;
    dsbdesc.dwBufferBytes = wave.m_ckIn.cksize;
    dsbdesc.lpwfxFormat = wave.m_pwfx;
    if (threeD) dsbdesc.guid3DAlgorithm = DS3DALG_NO_VIRTUALIZATION;

    LPDIRECTSOUNDBUFFER pDSTmp = nullptr;
    if (FAILED(g_pDS->CreateSoundBuffer(&dsbdesc, &pDSTmp, NULL)) || !pDSTmp) return nullptr;
    IDirectSoundBuffer8* buffer = nullptr;
    HRESULT hr = pDSTmp->QueryInterface(IID_IDirectSoundBuffer8, (void**)&buffer);
    pDSTmp->Release();
    if (FAILED(hr) || !buffer) return nullptr;

    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    hr = buffer->Lock(0, dsbdesc.dwBufferBytes, &part1, &bytes1, &part2, &bytes2, 0);
    if (hr == DSERR_BUFFERLOST) {
        buffer->Restore();
        hr = buffer->Lock(0, dsbdesc.dwBufferBytes, &part1, &bytes1, &part2, &bytes2, 0);
    }
    // A buffer that cannot be locked stays, silent.
    if (SUCCEEDED(hr)) {
        PartRead(wave, part1, bytes1);
        if (bytes2 != 0) PartRead(wave, part2, bytes2);
        buffer->Unlock(part1, bytes1, part2, bytes2);
    }
    return buffer;
}

}  // namespace

void SoundLoad(IDirectSoundBuffer8** buffer, const char* file) {
    *buffer = BufferLoad(file,
                         DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                             DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2,
                         false);
}

void Sound3DLoad(IDirectSoundBuffer8** buffer, IDirectSound3DBuffer8** buffer3D, const char* file) {
    *buffer3D = nullptr;
    *buffer = BufferLoad(file,
                         DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME |
                             DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2,
                         true);
    if (!*buffer) return;
    if (FAILED((*buffer)->QueryInterface(IID_IDirectSound3DBuffer8, (void**)buffer3D)) || !*buffer3D) {
        (*buffer)->Release();
        *buffer = nullptr;
        *buffer3D = nullptr;
    }
}
