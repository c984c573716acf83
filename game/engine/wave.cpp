// The WAV reader on the RIFF functions.
#include "wave.h"

#include <cstring>

namespace {

const FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
const FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
const FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// The block is allocated as a BYTE array of the 18-byte struct plus `extra` trailing bytes. It
// must therefore be released with WaveFormatFree, not delete.
WAVEFORMATEX* FormatAlloc(WORD extra) {
    return reinterpret_cast<WAVEFORMATEX*>(new BYTE[sizeof(WAVEFORMATEX) + extra]);
}

}  // namespace

// Undoes FormatAlloc's BYTE allocation. A null format is a no-op, as delete[] of null is.
void WaveFormatFree(WAVEFORMATEX* format) { delete[] reinterpret_cast<BYTE*>(format); }

// On failure the handle is closed, *file is not written, and *format stays null.
HRESULT WaveFileOpen(const char* name, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riff) {
    HMMIO opened = mmioOpenA(name, NULL, MMIO_ALLOCBUF | MMIO_READ);
    if (!opened) return E_FAIL;
    if (FAILED(WaveFormatRead(opened, riff, format))) {
        mmioClose(opened, 0);
        return E_FAIL;
    }
    *file = opened;
    return S_OK;
}

HRESULT WaveFormatRead(HMMIO file, MMCKINFO* riff, WAVEFORMATEX** format) {
    *format = nullptr;
    // With no parent, the descent takes the first chunk at the current position, which must be a
    // RIFF form of type WAVE.
    if (mmioDescend(file, riff, NULL, 0) != 0) return E_FAIL;
    if (riff->ckid != FOURCC_RIFF || riff->fccType != kWave) return E_FAIL;

    MMCKINFO ckIn;
    memset(&ckIn, 0, sizeof ckIn);
    ckIn.ckid = kFmt;
    // MMIO_FINDCHUNK searches only inside the RIFF chunk for the first 'fmt ' subchunk.
    if (mmioDescend(file, &ckIn, riff, MMIO_FINDCHUNK) != 0) return E_FAIL;
    // A format chunk smaller than PCMWAVEFORMAT (16 bytes) is rejected before anything is
    // allocated.
    if (ckIn.cksize < sizeof(PCMWAVEFORMAT)) return E_FAIL;
    PCMWAVEFORMAT pcm;
    if (mmioRead(file, reinterpret_cast<char*>(&pcm), sizeof pcm) != sizeof pcm) return E_FAIL;

    WAVEFORMATEX* block;
    if (pcm.wf.wFormatTag == WAVE_FORMAT_PCM) {
        block = FormatAlloc(0);
        memcpy(block, &pcm, sizeof pcm);
        block->cbSize = 0;
    } else {
        // The count of extra bytes exists only in a chunk long enough for it.
        WORD extra = 0;
        // A 16-byte non-PCM chunk keeps extra at 0, so the later read of 0 bytes succeeds. With a
        // 20-byte chunk whose count is 2, the block becomes 20 bytes.
        if (ckIn.cksize >= sizeof(WAVEFORMATEX) &&
            mmioRead(file, reinterpret_cast<char*>(&extra), sizeof extra) != sizeof extra)
            return E_FAIL;
        block = FormatAlloc(extra);
        memcpy(block, &pcm, sizeof pcm);
        block->cbSize = extra;
        if (mmioRead(file, reinterpret_cast<char*>(block) + sizeof(WAVEFORMATEX), extra) != extra) {
            WaveFormatFree(block);
            return E_FAIL;
        }
    }
    // Ascending leaves the file after the 'fmt ' chunk, including any pad byte.
    if (mmioAscend(file, &ckIn, 0) != 0) {
        WaveFormatFree(block);
        return E_FAIL;
    }
    *format = block;
    return S_OK;
}

HRESULT WaveDataStart(HMMIO* file, MMCKINFO* data, MMCKINFO* riff) {
    // dwDataOffset points at the form type, so skipping 4 bytes starts the 'data' search at the
    // first subchunk. This makes repeated calls rewind to the start of the samples.
    if (mmioSeek(*file, (LONG)(riff->dwDataOffset + sizeof(FOURCC)), SEEK_SET) == -1) return E_FAIL;
    data->ckid = kData;
    if (mmioDescend(*file, data, riff, MMIO_FINDCHUNK) != 0) return E_FAIL;
    return S_OK;
}

HRESULT WaveDataRead(HMMIO file, UINT size, BYTE* buffer, MMCKINFO* data, UINT* read) {
    *read = 0;
    MMIOINFO info;
    if (mmioGetInfo(file, &info, 0) != 0) return E_FAIL;
    // Reads are clamped to what is left of the chunk. With 1000 bytes left, a 4096-byte request
    // takes 1000, and later calls return 0 bytes with S_OK.
    UINT n = size < data->cksize ? size : data->cksize;
    data->cksize -= n;
    HRESULT hr = S_OK;
    UINT copied = 0;
    for (; copied < n; ++copied) {
        // When the I/O buffer is used up, mmioAdvance refills it. If it is still empty afterwards,
        // the file ended inside the chunk.
        if (info.pchNext == info.pchEndRead) {
            if (mmioAdvance(file, &info, MMIO_READ) != 0 || info.pchNext == info.pchEndRead) {
                hr = E_FAIL;
                break;
            }
        }
        buffer[copied] = (BYTE)*info.pchNext++;
    }
    // Hands the advanced buffer pointer back to mmio, so the next buffered access continues where
    // this copy stopped.
    mmioSetInfo(file, &info, 0);
    *read = copied;
    return hr;
}

CWaveReader::CWaveReader() : m_pwfx(nullptr), m_hmmioIn(nullptr) {
    memset(&m_ckIn, 0, sizeof m_ckIn);
    memset(&m_ckInRiff, 0, sizeof m_ckInRiff);
}

CWaveReader::~CWaveReader() {
    Close();
    WaveFormatFree(m_pwfx);
}

// Drops any previous file and format first, then opens and positions at the first sample byte
// through Reset.
HRESULT CWaveReader::Open(const char* file) {
    Close();
    WaveFormatFree(m_pwfx);
    m_pwfx = nullptr;
    if (FAILED(WaveFileOpen(file, &m_hmmioIn, &m_pwfx, &m_ckInRiff))) return E_FAIL;
    return Reset();
}

// Rewinds to the start of the data chunk. It fails when no file is open.
HRESULT CWaveReader::Reset() {
    if (!m_hmmioIn) return E_FAIL;
    return WaveDataStart(&m_hmmioIn, &m_ckIn, &m_ckInRiff);
}

HRESULT CWaveReader::Read(UINT size, BYTE* buffer, UINT* read) {
    if (!m_hmmioIn) {
        *read = 0;
        return E_FAIL;
    }
    return WaveDataRead(m_hmmioIn, size, buffer, &m_ckIn, read);
}

// Leaves m_pwfx in place, so the format stays readable after closing. It returns S_OK even when
// nothing was open.
HRESULT CWaveReader::Close() {
    if (m_hmmioIn) {
        mmioClose(m_hmmioIn, 0);
        m_hmmioIn = nullptr;
    }
    return S_OK;
}
