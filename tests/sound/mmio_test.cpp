// The RIFF file functions: buffered reads, seeks, chunk navigation over
// siblings with pad bytes, and direct use of the buffer state.
#include <mmsystem.h>

#include "riff_bytes.h"
#include "test_files.h"

namespace {

using riff::Chunk;
using riff::Riff;

// The fixture's Open writes the given bytes to t.riff in the test's data folder and opens that
// file for reading with an allocated buffer, so every test reads a file it built itself.
class MmioTest : public DataDirTest {
protected:
    HMMIO Open(const riff::Bytes& bytes, LONG bufferSize = 0) {
        WriteFile("t.riff", bytes);
        MMIOINFO info{};
        info.cchBuffer = bufferSize;
        // With bufferSize 0 no MMIOINFO is passed, so MMIO_ALLOCBUF uses its default buffer size;
        // a nonzero size asks for a buffer of exactly that many bytes through cchBuffer.
        HMMIO h = mmioOpenA("t.riff", bufferSize ? &info : nullptr, MMIO_ALLOCBUF | MMIO_READ);
        EXPECT_NE(nullptr, h);
        return h;
    }
};

// With an MMIOINFO the reason for the failure lands in wErrorRet; without one, the null handle is
// the only report.
TEST_F(MmioTest, MissingFileGivesNullAndTheReason) {
    MMIOINFO info{};
    EXPECT_EQ(nullptr, mmioOpenA("nothing.wav", &info, MMIO_ALLOCBUF | MMIO_READ));
    EXPECT_EQ((UINT)MMIOERR_FILENOTFOUND, info.wErrorRet);
    EXPECT_EQ(nullptr, mmioOpenA("nothing.wav", nullptr, MMIO_READ));
}

// The first character goes into the low byte: 'R' is 0x52, the lowest byte of 0x46464952, and the
// trailing space of "fmt " is the high byte 0x20.
TEST_F(MmioTest, FourCcIsLittleEndian) {
    EXPECT_EQ(0x46464952u, mmioFOURCC('R', 'I', 'F', 'F'));
    EXPECT_EQ(0x20746D66u, mmioFOURCC('f', 'm', 't', ' '));
}

// Buffer sizes 0 (the default), 1, 7 and 64 make the 300-byte read cross buffer refills at
// different points, so each size must give the same bytes and positions.
TEST_F(MmioTest, ReadsAndSeeksAcrossBufferRefills) {
    riff::Bytes b;
    // Byte i holds (i * 7) mod 256, so any offset can be checked from the value read there.
    for (int i = 0; i < 1000; ++i) b.push_back((unsigned char)(i * 7));
    const LONG sizes[] = {0, 1, 7, 64};
    for (LONG size : sizes) {
        HMMIO h = Open(b, size);
        char out[300];
        ASSERT_EQ(300, mmioRead(h, out, 300)) << size;
        for (int i = 0; i < 300; ++i) ASSERT_EQ((char)(i * 7), out[i]) << size;
        EXPECT_EQ(300, mmioSeek(h, 0, SEEK_CUR));
        // Seeking 10 back from the end of the 1000-byte file gives 990, so the 300-byte read that
        // follows returns only 10 bytes, and out[5] is byte 995.
        EXPECT_EQ(990, mmioSeek(h, -10, SEEK_END));
        EXPECT_EQ(10, mmioRead(h, out, 300));  // only the rest
        EXPECT_EQ((char)(995 * 7), out[5]);
        EXPECT_EQ(0, mmioRead(h, out, 300));
        EXPECT_EQ(5, mmioSeek(h, 5, SEEK_SET));
        EXPECT_EQ(1, mmioRead(h, out, 1));
        // Byte 5 holds 5 * 7 = 35.
        EXPECT_EQ((char)35, out[0]);
        // A position before the start is refused with -1; the handle stays usable and closes with
        // 0.
        EXPECT_EQ(-1, mmioSeek(h, -1, SEEK_SET));
        EXPECT_EQ(0u, mmioClose(h, 0));
    }
}

// Layout: the RIFF header takes 8 bytes, 'WAVE' sits at 8, junk at 12 (8 + 3 + pad = 12 bytes),
// LIST at 24 (8 + 5 + pad), fmt at 38 (8 + 5 + pad), data at 52. A walk that ignored the pad bytes
// would land one byte off the next header. The 3-byte buffer is smaller than one chunk header.
TEST_F(MmioTest, DescendFindsChunksOverOddSiblings) {
    riff::Bytes file = Riff("WAVE", {Chunk("junk", {1, 2, 3}), Chunk("LIST", {'I', 'N', 'F', 'O', 9}),
                                     Chunk("fmt ", {10, 11, 12, 13, 14}), Chunk("data", {20, 21})});
    const LONG sizes[] = {0, 3};
    for (LONG size : sizes) {
        HMMIO h = Open(file, size);
        MMCKINFO parent{};
        // With no parent and no flags, descending reads the header at the current position; for a
        // RIFF chunk it also reads the form type, leaving the position past it.
        ASSERT_EQ(0u, mmioDescend(h, &parent, nullptr, 0));
        EXPECT_EQ(FOURCC_RIFF, parent.ckid);
        EXPECT_EQ(mmioFOURCC('W', 'A', 'V', 'E'), parent.fccType);
        EXPECT_EQ(8u, parent.dwDataOffset);
        EXPECT_EQ(12, mmioSeek(h, 0, SEEK_CUR));  // behind the form type

        MMCKINFO ck{};
        ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
        // MMIO_FINDCHUNK steps over junk, LIST and fmt by their padded sizes, and leaves the
        // position at the first data byte, so the read returns 20 and 21.
        ASSERT_EQ(0u, mmioDescend(h, &ck, &parent, MMIO_FINDCHUNK));
        EXPECT_EQ(2u, ck.cksize);
        char two[2];
        EXPECT_EQ(2, mmioRead(h, two, 2));
        EXPECT_EQ(20, two[0]);

        // Rewinding to 12, the first child header, restarts each search from the start of the
        // parent's contents.
        mmioSeek(h, 12, SEEK_SET);
        ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
        ASSERT_EQ(0u, mmioDescend(h, &ck, &parent, MMIO_FINDCHUNK));
        EXPECT_EQ(5u, ck.cksize);
        // Ascending passes the pad byte: the next chunk header follows.
        ASSERT_EQ(0u, mmioAscend(h, &ck, 0));
        // Ascending from fmt (data at 46, size 5, plus one pad byte) leaves the position at 52, so
        // a flagless descend reads the data header there.
        MMCKINFO next{};
        ASSERT_EQ(0u, mmioDescend(h, &next, &parent, 0));
        EXPECT_EQ(mmioFOURCC('d', 'a', 't', 'a'), next.ckid);

        mmioSeek(h, 12, SEEK_SET);
        MMCKINFO list{};
        list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
        // MMIO_FINDLIST matches a LIST chunk by its fccType; its cksize 5 counts the 'INFO' type
        // plus the single byte 9.
        ASSERT_EQ(0u, mmioDescend(h, &list, &parent, MMIO_FINDLIST));
        EXPECT_EQ(5u, list.cksize);

        mmioSeek(h, 12, SEEK_SET);
        ck.ckid = mmioFOURCC('c', 'u', 'e', ' ');
        // No 'cue ' chunk exists, so the search runs to the parent's end and reports
        // CHUNKNOTFOUND.
        EXPECT_EQ((MMRESULT)MMIOERR_CHUNKNOTFOUND, mmioDescend(h, &ck, &parent, MMIO_FINDCHUNK));
        mmioClose(h, 0);
    }
}

// The fmt chunk is 10 bytes, so the RIFF size is 4 + 10 = 14 and the parent ends at 8 + 14 = 22,
// exactly where the appended data chunk begins.
TEST_F(MmioTest, SearchStopsAtTheEndOfTheParent) {
    // 'data' lies after the RIFF chunk, so it is not inside it.
    riff::Bytes file = Riff("WAVE", {Chunk("fmt ", {1, 2})});
    riff::Bytes after = Chunk("data", {5, 6});
    file.insert(file.end(), after.begin(), after.end());
    HMMIO h = Open(file);
    MMCKINFO parent{};
    ASSERT_EQ(0u, mmioDescend(h, &parent, nullptr, 0));
    MMCKINFO ck{};
    ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ((MMRESULT)MMIOERR_CHUNKNOTFOUND, mmioDescend(h, &ck, &parent, MMIO_FINDCHUNK));
    mmioClose(h, 0);
}

// The junk chunk at 12 carries a fake 'data' header at 20 with size 2, and the Riff size stays
// honest at 32, so the parent ends at 40.
TEST_F(MmioTest, HostileSizesEndTheSearch) {
    // A size that reaches past 32-bit positions must not wrap back into the
    // file: 20 + 0xFFFFFFFF + pad wraps to 20, where a fake header waits.
    const uint32_t sizes[] = {0xFFFFFFFF, 0xFFFFFFF0, 0x80000000, 0x7FFFFFFF};
    for (uint32_t size : sizes) {
        riff::Bytes file = Riff("WAVE", {Chunk("junk", {'d', 'a', 't', 'a', 2, 0, 0, 0, 9, 9}, size),
                                         Chunk("more", {5, 6})});
        // Each size is tried both inside the parent and with no parent, so both the parent-end
        // check and the plain walk to the file's end must refuse the jump.
        for (bool withParent : {true, false}) {
            HMMIO h = Open(file);
            MMCKINFO parent{};
            ASSERT_EQ(0u, mmioDescend(h, &parent, nullptr, 0));
            MMCKINFO ck{};
            ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
            EXPECT_EQ((MMRESULT)MMIOERR_CHUNKNOTFOUND,
                      mmioDescend(h, &ck, withParent ? &parent : nullptr, MMIO_FINDCHUNK))
                << std::hex << size;
            mmioClose(h, 0);
        }
    }
    // Three bytes cannot hold an 8-byte chunk header, so descending at the start reports
    // CHUNKNOTFOUND.
    HMMIO h = Open({'R', 'I', 'F'});
    MMCKINFO parent{};
    EXPECT_EQ((MMRESULT)MMIOERR_CHUNKNOTFOUND, mmioDescend(h, &parent, nullptr, 0));
    mmioClose(h, 0);
}

// With an 8-byte buffer and a start at 3, bytes are taken straight from pchNext, and mmioAdvance
// refills whenever pchNext meets pchEndRead. An advance that leaves the two pointers equal marks
// the end, after 50 - 3 = 47 bytes, each equal to its own offset.
TEST_F(MmioTest, BufferStateReadDirectlyWithAdvance) {
    riff::Bytes b;
    for (int i = 0; i < 50; ++i) b.push_back((unsigned char)i);
    HMMIO h = Open(b, 8);
    mmioSeek(h, 3, SEEK_SET);
    MMIOINFO info{};
    ASSERT_EQ(0u, mmioGetInfo(h, &info, 0));
    std::vector<int> got;
    // The cap of 60 ends the loop even if an advance never signalled the end.
    while (got.size() < 60) {
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(0u, mmioAdvance(h, &info, MMIO_READ));
            if (info.pchNext == info.pchEndRead) break;  // end of file
        }
        got.push_back((unsigned char)*info.pchNext++);
    }
    ASSERT_EQ(47u, got.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ((int)i + 3, got[i]);
    // Handing the state back makes the handle's position count the bytes taken directly: 3 + 47 =
    // 50.
    ASSERT_EQ(0u, mmioSetInfo(h, &info, 0));
    EXPECT_EQ(50, mmioSeek(h, 0, SEEK_CUR));

    // Part way through a buffer, then handed back: mmioRead goes on from there.
    mmioSeek(h, 10, SEEK_SET);
    mmioGetInfo(h, &info, 0);
    // After a seek the handed-out buffer can be empty, so one advance fills it before the direct
    // reads.
    if (info.pchNext == info.pchEndRead) mmioAdvance(h, &info, MMIO_READ);
    // Taking bytes 10 and 11 directly means the next mmioRead starts at byte 12.
    info.pchNext += 2;
    mmioSetInfo(h, &info, 0);
    char c = 0;
    EXPECT_EQ(1, mmioRead(h, &c, 1));
    EXPECT_EQ(12, c);
    // pchNext now points 100 bytes into an 8-byte buffer, so mmioSetInfo refuses it with a nonzero
    // result.
    info.pchNext = info.pchBuffer + 100;  // outside the buffer
    EXPECT_NE(0u, mmioSetInfo(h, &info, 0));
    mmioClose(h, 0);
}

// Without MMIO_ALLOCBUF the handle has no buffer: mmioRead still returns all 4 bytes, but
// mmioAdvance reports MMIOERR_UNBUFFERED.
TEST_F(MmioTest, UnbufferedFileReadsButCannotAdvance) {
    WriteFile("t.riff", {1, 2, 3, 4});
    HMMIO h = mmioOpenA("t.riff", nullptr, MMIO_READ);
    ASSERT_NE(nullptr, h);
    char b[4];
    EXPECT_EQ(4, mmioRead(h, b, 4));
    EXPECT_EQ(4, b[3]);
    MMIOINFO info{};
    EXPECT_EQ((MMRESULT)MMIOERR_UNBUFFERED, mmioAdvance(h, &info, MMIO_READ));
    mmioClose(h, 0);
}

}  // namespace
