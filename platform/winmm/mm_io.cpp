// The RIFF file functions: a read-only buffered file with chunk navigation.
//
// Positions are kept as 64-bit values and every chunk size from a file is
// treated as untrusted: a size that points past the end only makes the next
// header read fail.
#include "mm_io.h"

#include "win32_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

struct MMIO_FILE {
    FILE* file = nullptr;
    std::vector<char> buffer;  // empty when the file is unbuffered
    MMIOINFO info{};           // the buffer state; lBufOffset is where it starts in the file
    int64_t position = 0;      // the unbuffered file's logical position
};

namespace {

// Positions are 32-bit LONG values in the buffer state.
constexpr int64_t kMaxPosition = INT32_MAX;

bool Buffered(const MMIO_FILE* f) { return !f->buffer.empty(); }

int64_t Tell(const MMIO_FILE* f) {
    if (!Buffered(f)) return f->position;
    return (int64_t)f->info.lBufOffset + (f->info.pchNext - f->info.pchBuffer);
}

int64_t FileSize(MMIO_FILE* f) {
    if (fseek(f->file, 0, SEEK_END) != 0) return -1;
    long size = ftell(f->file);
    return size < 0 ? -1 : (int64_t)size;
}

// Reads the buffer full from `pos`; returns the bytes it now holds (0 at the
// end of the file), or -1.
long Fill(MMIO_FILE* f, int64_t pos) {
    if (pos < 0 || pos > kMaxPosition) return -1;
    MMIOINFO& i = f->info;
    i.lBufOffset = (LONG)pos;
    i.pchNext = i.pchEndRead = i.pchBuffer;
    if (fseek(f->file, (long)pos, SEEK_SET) != 0) return -1;
    size_t got = fread(i.pchBuffer, 1, f->buffer.size(), f->file);
    i.pchEndRead = i.pchBuffer + got;
    i.lDiskOffset = (LONG)(pos + (int64_t)got);
    return (long)got;
}

// Moves the logical position; keeps the buffer when it holds the new place.
bool SeekTo(MMIO_FILE* f, int64_t pos) {
    if (pos < 0 || pos > kMaxPosition) return false;
    if (!Buffered(f)) {
        f->position = pos;
        return true;
    }
    MMIOINFO& i = f->info;
    int64_t start = i.lBufOffset, end = start + (i.pchEndRead - i.pchBuffer);
    if (pos >= start && pos <= end) {
        i.pchNext = i.pchBuffer + (pos - start);
        return true;
    }
    i.lBufOffset = (LONG)pos;
    i.pchNext = i.pchEndRead = i.pchBuffer;
    return true;
}

// Reads up to `size` bytes at the logical position; -1 on a read error.
long ReadBytes(MMIO_FILE* f, char* out, long size) {
    if (size <= 0) return 0;
    if (!Buffered(f)) {
        if (fseek(f->file, (long)f->position, SEEK_SET) != 0) return -1;
        size_t got = fread(out, 1, (size_t)size, f->file);
        if (got < (size_t)size && ferror(f->file)) return -1;
        f->position += (int64_t)got;
        return (long)got;
    }
    MMIOINFO& i = f->info;
    long done = 0;
    while (done < size) {
        long left = (long)(i.pchEndRead - i.pchNext);
        if (left == 0) {
            long got = Fill(f, Tell(f));
            if (got < 0) return -1;
            if (got == 0) break;
            continue;
        }
        long n = left < size - done ? left : size - done;
        memcpy(out + done, i.pchNext, (size_t)n);
        i.pchNext += n;
        done += n;
    }
    return done;
}

bool ReadDword(MMIO_FILE* f, DWORD* value) {
    BYTE b[4];
    if (ReadBytes(f, reinterpret_cast<char*>(b), 4) != 4) return false;
    *value = (DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24);
    return true;
}

}  // namespace

HMMIO mmioOpenA(LPCSTR fileName, LPMMIOINFO info, DWORD flags) {
    if (info) info->wErrorRet = MMSYSERR_NOERROR;
    // Only reading is supported.
    if (!fileName || (flags & (MMIO_WRITE | MMIO_READWRITE))) {
        if (info) info->wErrorRet = MMSYSERR_INVALPARAM;
        return nullptr;
    }
    FILE* file = fopen(Win32HostPath(fileName).c_str(), "rb");
    if (!file) {
        if (info) info->wErrorRet = MMIOERR_FILENOTFOUND;
        return nullptr;
    }
    auto* f = new MMIO_FILE;
    f->file = file;
    if (flags & MMIO_ALLOCBUF) {
        LONG size = info && info->cchBuffer > 0 ? info->cchBuffer : MMIO_DEFAULTBUFFER;
        f->buffer.assign((size_t)size, 0);
        f->info.cchBuffer = size;
        f->info.pchBuffer = f->info.pchNext = f->info.pchEndRead = f->buffer.data();
        f->info.pchEndWrite = f->info.pchBuffer + size;
        f->info.dwFlags = MMIO_ALLOCBUF;
    }
    f->info.hmmio = f;
    return f;
}

MMRESULT mmioClose(HMMIO file, UINT) {
    if (!file) return MMSYSERR_INVALHANDLE;
    fclose(file->file);
    delete file;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO file, char* buffer, LONG size) {
    if (!file || (!buffer && size > 0) || size < 0) return -1;
    return ReadBytes(file, buffer, size);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
    if (!file) return -1;
    int64_t base;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = Tell(file); break;
    case SEEK_END:
        base = FileSize(file);
        if (base < 0) return -1;
        break;
    default: return -1;
    }
    int64_t pos = base + offset;
    if (!SeekTo(file, pos)) return -1;
    return (LONG)pos;
}

MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags) {
    if (!file || !chunk) return MMSYSERR_INVALPARAM;
    const FOURCC wantId = chunk->ckid;
    const FOURCC wantType = chunk->fccType;
    int64_t end = INT64_MAX;
    if (parent) end = (int64_t)parent->dwDataOffset + parent->cksize;
    for (;;) {
        int64_t start = Tell(file);
        if (start + 8 > end) return MMIOERR_CHUNKNOTFOUND;
        MMCKINFO found{};
        if (!ReadDword(file, &found.ckid) || !ReadDword(file, &found.cksize))
            return MMIOERR_CHUNKNOTFOUND;
        int64_t data = start + 8;
        if (data > kMaxPosition) return MMIOERR_CHUNKNOTFOUND;
        found.dwDataOffset = (DWORD)data;
        bool container = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
        if (container && !ReadDword(file, &found.fccType)) return MMIOERR_CHUNKNOTFOUND;

        bool match;
        if (flags & MMIO_FINDCHUNK) match = found.ckid == wantId;
        else if (flags & MMIO_FINDRIFF) match = found.ckid == FOURCC_RIFF && found.fccType == wantType;
        else if (flags & MMIO_FINDLIST) match = found.ckid == FOURCC_LIST && found.fccType == wantType;
        else match = true;
        if (match) {
            *chunk = found;
            return MMSYSERR_NOERROR;
        }
        // Skip this sibling's data with its pad byte.
        int64_t next = data + found.cksize + (found.cksize & 1);
        if (!SeekTo(file, next)) return MMIOERR_CHUNKNOTFOUND;
    }
}

MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT) {
    if (!file || !chunk) return MMSYSERR_INVALPARAM;
    int64_t next = (int64_t)chunk->dwDataOffset + chunk->cksize + (chunk->cksize & 1);
    return SeekTo(file, next) ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
}

MMRESULT mmioGetInfo(HMMIO file, LPMMIOINFO info, UINT) {
    if (!file || !info) return MMSYSERR_INVALPARAM;
    *info = file->info;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO file, LPCMMIOINFO info, UINT) {
    if (!file || !info) return MMSYSERR_INVALPARAM;
    if (!Buffered(file)) return MMSYSERR_NOERROR;
    MMIOINFO& i = file->info;
    if (info->pchNext < i.pchBuffer || info->pchNext > i.pchEndRead) return MMSYSERR_INVALPARAM;
    i.pchNext = info->pchNext;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO file, LPMMIOINFO info, UINT flags) {
    if (!file) return MMSYSERR_INVALHANDLE;
    if (!Buffered(file)) return MMIOERR_UNBUFFERED;
    if (flags & MMIO_WRITE) return MMSYSERR_INVALPARAM;
    MMIOINFO& i = file->info;
    // The caller's own read position decides where the refilled buffer starts.
    if (info) {
        if (info->pchNext < i.pchBuffer || info->pchNext > i.pchEndRead) return MMSYSERR_INVALPARAM;
        i.pchNext = info->pchNext;
    }
    if (Fill(file, Tell(file)) < 0) return MMIOERR_CANNOTREAD;
    if (info) *info = i;
    return MMSYSERR_NOERROR;
}
