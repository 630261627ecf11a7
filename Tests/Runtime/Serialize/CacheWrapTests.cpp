/*
 * Tests CacheWrap reading and writing through block-based sources: MemoryCacherRead over a fixed
 * array, MemoryCacher over a growing vector, and RecordingSource, which logs which blocks are
 * locked and which ranges are read directly. InitRead takes a start position and a range size, and
 * reads may cross block ends. Large reads fetch whole middle blocks directly, and reads past the
 * range or the file report once to stdout and then yield zeros. Writes grow the vector block by
 * block, and End trims it to the written size.
 */
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// A source over memory with a chosen block size that records how it is used.
class RecordingSource : public CacheBase
{
public:
    RecordingSource(int size, int blockSize) : m_Bytes(size), m_BlockSize(blockSize)
    {
        // The pattern varies with the position, so a copy from the wrong place shows up as a
        // mismatch.
        for (int i = 0; i < size; ++i)
            m_Bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }

    // Logs each locked block, copies up to one block into a scratch buffer, and sets end to the
    // readable bytes and limit to a full block. For example, 100000 bytes in 16384-byte blocks
    // gives block 6 (starting at 98304) 1696 readable bytes.
    int LockCacheBlock(int block, uint8_t** begin, uint8_t** end, uint8_t** limit, bool) override
    {
        m_Locked.push_back(block);
        m_Block.assign(m_BlockSize, 0);
        const int64_t start = static_cast<int64_t>(block) * m_BlockSize;
        // Clamping gives 0 for blocks wholly past the data and caps full blocks at the block size.
        const int64_t readable = std::clamp<int64_t>(static_cast<int64_t>(m_Bytes.size()) - start, 0, m_BlockSize);
        if (readable > 0)
            std::copy(m_Bytes.begin() + start, m_Bytes.begin() + start + readable, m_Block.begin());
        *begin = m_Block.data();
        *end = *begin + readable;
        *limit = *begin + m_BlockSize;
        return static_cast<int>(readable);
    }
    void UnlockCacheBlock(int) override {}
    void Resize(int) override {}
    int GetFileLength() const override { return static_cast<int>(m_Bytes.size()); }
    int GetPhysicalFileLength() const override { return static_cast<int>(m_Bytes.size()); }
    void DirectRead(uint8_t* destination, int position, int size) override
    {
        // Recorded so a test can see which range skipped the cache.
        m_DirectReads.emplace_back(position, size);
        std::copy(m_Bytes.begin() + position, m_Bytes.begin() + position + size, destination);
    }
    void DirectWrite(const uint8_t*, int, int) override {}
    int GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "recorded"; }

    std::vector<uint8_t> m_Bytes;
    std::vector<uint8_t> m_Block;
    int m_BlockSize;
    std::vector<int> m_Locked;
    std::vector<std::pair<int, int>> m_DirectReads;
};

std::vector<uint8_t> Iota(int size)
{
    // Byte i holds i mod 256, so, for example, position 4094 holds FE and 4096 holds 00.
    std::vector<uint8_t> bytes(size);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// The two reports differ only in the location they name, which tells a range-end report from a
// file-end report.
const char* const kRangeEndMessage =
    "The file 'none' is corrupted! Remove it and launch tavik again!\n[Position out of bounds!] \n"
    "(Filename: Runtime/Serialize/CacheWrap Line: 241)\n\n";
const char* const kFileEndMessage =
    "The file 'none' is corrupted! Remove it and launch tavik again!\n[Position out of bounds!] \n"
    "(Filename: Runtime/Serialize/CacheWrap Line: 235)\n\n";
} // namespace

TEST(CacheWrap, ValueAcrossBlockEndIsAssembledFromBothBlocks)
{
    const std::vector<uint8_t> bytes = Iota(8192);
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    CacheWrap wrap;
    // A range of 8 bytes from 4094; the 4-byte read takes FE FF from the end of the first
    // 4096-byte block and 00 01 from the start of the next.
    wrap.InitRead(source, 4094, 8);
    uint32_t value = 0;
    wrap.Read(&value, 4);
    EXPECT_EQ(value, 0x01'00'FF'FEu); // bytes FE FF 00 01, little-endian
    EXPECT_EQ(wrap.GetPosition(), 4098);
    EXPECT_EQ(wrap.End(), 4098);
}

TEST(CacheWrap, LargeReadGoesThroughCacheThenDirectThenCache)
{
    RecordingSource source(100000, 16384);
    CacheWrap wrap;
    wrap.InitRead(source, 100, 40000);
    std::vector<uint8_t> out(40000);
    // Drops the locks made by InitRead so only those made by the read are compared.
    source.m_Locked.clear();
    wrap.Read(out.data(), 40000);

    // 16284 bytes from block 0, then block 1 straight from the storage, then 7332 bytes from block 2.
    ASSERT_EQ(source.m_DirectReads.size(), 1u);
    // The bytes from 100 to 16383 (16284 of them) come from cached block 0; block 1 is read whole
    // and directly; the remaining 40000 − 16284 − 16384 = 7332 come from locked block 2.
    EXPECT_EQ(source.m_DirectReads[0], std::make_pair(16384, 16384));
    EXPECT_EQ(source.m_Locked, (std::vector<int>{1, 2}));
    EXPECT_EQ(16384 - 100 + 16384 + 7332, 40000);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), source.m_Bytes.begin() + 100));
    EXPECT_EQ(wrap.End(), 40100);
}

TEST(CacheWrap, ReadPastRangeEndReportsOnceThenDeliversZeros)
{
    const std::vector<uint8_t> bytes = Iota(64);
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    CacheWrap wrap;
    // A 6-byte range: the first 4-byte read fits, while a second would end at 8, past the range.
    wrap.InitRead(source, 0, 6);
    uint32_t first = 0;
    wrap.Read(&first, 4);
    EXPECT_EQ(first, 0x03020100u);

    uint32_t second = 0xFFFFFFFF;
    const std::string report = CaptureStdout([&] { wrap.Read(&second, 4); });
    EXPECT_EQ(report, kRangeEndMessage);
    EXPECT_EQ(second, 0u);
    // The failed read does not advance the position.
    EXPECT_EQ(wrap.GetPosition(), 4);

    uint32_t third = 0xFFFFFFFF;
    // Nothing is printed the second time because the error is already marked as reported; the
    // destination is still zero-filled.
    EXPECT_EQ(CaptureStdout([&] { wrap.Read(&third, 4); }), "");
    EXPECT_EQ(third, 0u);
    EXPECT_TRUE(wrap.IsErrorReported());
}

TEST(CacheWrap, ReadPastFileAndRangeReportsBoth)
{
    const std::vector<uint8_t> bytes = Iota(8);
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    CacheWrap wrap;
    // The range 4..8 ends at the file end, so an 8-byte read to 12 passes both, giving the
    // file-end report followed by the range-end one.
    wrap.InitRead(source, 4, 4);
    uint64_t value = 1;
    const std::string report = CaptureStdout([&] { wrap.Read(&value, 8); });
    EXPECT_EQ(report, std::string(kFileEndMessage) + kRangeEndMessage);
    EXPECT_EQ(value, 0u);
}

TEST(CacheWrap, NegativePositionIsReportedWithoutTouchingMemory)
{
    const std::vector<uint8_t> bytes = Iota(8);
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    CacheWrap wrap;
    // A negative start is reported at InitRead; the later read only zero-fills its destination.
    const std::string report = CaptureStdout([&] { wrap.InitRead(source, -4, 4); });
    EXPECT_NE(report.find("[Position smaller than 0]"), std::string::npos);
    uint32_t value = 7;
    wrap.Read(&value, 4);
    EXPECT_EQ(value, 0u);
}

TEST(CacheWrap, LastViewsEndAtTheEndOfTheData)
{
    const std::vector<uint8_t> bytes = Iota(5000);
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    uint8_t* limit = nullptr;
    // Block 1 of 5000 bytes starts at 4096, leaving 5000 − 4096 = 904 readable bytes; limit still
    // spans the full 4096-byte block.
    EXPECT_EQ(source.LockCacheBlock(1, &begin, &end, &limit, true), 904);
    EXPECT_EQ(end - begin, 904);
    EXPECT_EQ(limit - begin, 4096);
    // The view points straight into the caller's array rather than at a copy.
    EXPECT_EQ(begin, bytes.data() + 4096);
}

TEST(CacheWrap, ReadFileCacheCopiesAcrossBlocksAndLeavesBytesPastTheEnd)
{
    const std::vector<uint8_t> bytes = Iota(5000);
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    std::vector<uint8_t> out(20, 0xAA);
    // Only 10 bytes exist from 4990; the other 10 destination bytes are left unchanged rather than
    // zeroed.
    ReadFileCache(source, out.data(), 4990, 20);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 10, bytes.begin() + 4990));
    EXPECT_EQ(out[10], 0xAA);
    EXPECT_EQ(out[19], 0xAA);
}

TEST(CacheWrap, WritesAcrossBlocksAndEndTrimsTheVector)
{
    std::vector<uint8_t> storage;
    MemoryCacher source(storage);
    CacheWrap wrap;
    wrap.InitWrite(source, 0);
    const std::vector<uint8_t> bytes = Iota(600);
    wrap.Write(bytes.data(), 3);
    // Pads the 3 written bytes with a zero up to 4, so the 600-byte write starts at 4 and ends at
    // 604.
    wrap.Align4Write();
    wrap.Write(bytes.data(), 600);
    EXPECT_EQ(wrap.End(), 604);
    ASSERT_EQ(storage.size(), 604u);
    EXPECT_EQ(storage[3], 0);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), storage.begin() + 4));
    // A count of 0 after End shows every block lock taken while writing was released.
    EXPECT_EQ(source.GetLockCount(), 0);
}

TEST(CacheWrap, EndOfAnEmptyWriteResizesToZero)
{
    std::vector<uint8_t> storage(10, 1);
    MemoryCacher source(storage);
    CacheWrap wrap;
    wrap.InitWrite(source, 0);
    // End after writing nothing resizes the 10-byte vector down to 0.
    EXPECT_EQ(wrap.End(), 0);
    EXPECT_TRUE(storage.empty());
}

TEST(CacheWrap, SwapEndianBytesReversesEightBytes)
{
    uint64_t value = 0x0102030405060708ull;
    SwapEndianBytes(value);
    EXPECT_EQ(value, 0x0807060504030201ull);
}

TEST(CacheWrap, ReadsValuesAtAbsolutePositions)
{
    const std::vector<uint8_t> bytes = Iota(8192);
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    CacheWrap wrap;
    wrap.InitRead(source, 0, 8192);
    uint16_t inBlock = 0;
    // This overload reads at an absolute position: 0A 0B at 10 give 0x0B0A, and 0xFF 00 01 02 at
    // 4095 give 0x020100FF across the block end.
    wrap.Read(inBlock, 10);
    EXPECT_EQ(inBlock, 0x0B0A);
    uint32_t acrossBlocks = 0;
    wrap.Read(acrossBlocks, 4095);
    EXPECT_EQ(acrossBlocks, 0x020100FFu);
    EXPECT_EQ(wrap.GetPosition(), 4099);
    double back = 0;
    // Reading at 16 after reaching 4099 shows that absolute reads may move backwards; afterwards
    // End reports 24.
    wrap.Read(back, 16);
    uint64_t bits;
    // Comparing raw bits avoids a floating-point comparison of an arbitrary byte pattern.
    std::memcpy(&bits, &back, 8);
    EXPECT_EQ(bits, 0x1716151413121110ull);
    EXPECT_EQ(wrap.End(), 24);
}
