// WAV files read with the RIFF functions, and the loaders that put a whole
// file into a DirectSound buffer.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

HRESULT WaveFileOpen(const char* name, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riff);
HRESULT WaveFormatRead(HMMIO file, MMCKINFO* riff, WAVEFORMATEX** format);
HRESULT WaveDataStart(HMMIO* file, MMCKINFO* data, MMCKINFO* riff);
// Copies up to `size` bytes of the data chunk; *read tells how many came,
// also when the file ended early (E_FAIL).
HRESULT WaveDataRead(HMMIO file, UINT size, BYTE* buffer, MMCKINFO* data, UINT* read);

// The format block of a WAV file lives on the heap (18 bytes and any extra).
void WaveFormatFree(WAVEFORMATEX* format);

// A reader for one open WAV file.
class CWaveReader {
public:
    WAVEFORMATEX* m_pwfx;  // the format block; null when none
    HMMIO m_hmmioIn;       // the open file; null when none
    MMCKINFO m_ckIn;       // the 'data' chunk; cksize counts the bytes still to read
    MMCKINFO m_ckInRiff;   // the 'RIFF' chunk

    CWaveReader();
    ~CWaveReader();
    CWaveReader(const CWaveReader&) = delete;
    CWaveReader& operator=(const CWaveReader&) = delete;
    HRESULT Open(const char* file);
    HRESULT Reset();
    HRESULT Read(UINT size, BYTE* buffer, UINT* read);
    HRESULT Close();
};

// A 2D buffer with volume, pan and frequency control. On any failure the
// output is null and nothing is left half-made.
void SoundLoad(IDirectSoundBuffer8** buffer, const char* file);
// A 3D buffer (mono files only) with its 3D interface; both null on failure.
void Sound3DLoad(IDirectSoundBuffer8** buffer, IDirectSound3DBuffer8** buffer3D, const char* file);
