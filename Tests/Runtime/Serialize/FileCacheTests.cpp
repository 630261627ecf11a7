/*
 * Tests the block cache FileCacherRead, the CacheWrap reader on top of it, and the shared
 * gOpenFilesCache of open file handles. The fixture writes files with a known byte pattern into a
 * temporary directory for each test, so every byte read can be checked against Byte(position).
 * Tests lock and unlock blocks in set orders to check least-recently-used eviction of blocks and
 * of file handles. Captured standard output checks the reports for out-of-range reads.
 */
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/FileCache.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
class FileCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process ID and test name keep concurrent runs and different tests from sharing a
        // directory.
        m_Directory = std::filesystem::temp_directory_path() /
                      ("tavik-filecache-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Directory);
    }
    void TearDown() override { std::filesystem::remove_all(m_Directory); }

    std::string MakeFile(const std::string& name, int size)
    {
        const std::string path = (m_Directory / name).string();
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < size; ++i)
            out.put(static_cast<char>(Byte(i)));
        return path;
    }

    // Consecutive bytes differ, and the position/256 term also separates positions 256 apart:
    // Byte(0) is 0 but Byte(256) is (3328 + 1) mod 256 = 1. A read that is off by a multiple of
    // 256 therefore shows.
    static uint8_t Byte(int position) { return static_cast<uint8_t>(position * 13 + position / 256); }

    std::filesystem::path m_Directory;
};

// Leaves the block cached but unlocked and makes it the most recently used.
void LockAndUnlock(FileCacherRead& cache, int block)
{
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    uint8_t* limit = nullptr;
    cache.LockCacheBlock(block, &begin, &end, &limit, true);
    cache.UnlockCacheBlock(block);
}
} // namespace

TEST_F(FileCacheTest, LargeReadAtAnOffsetDeliversTheFileBytes)
{
    const std::string path = MakeFile("data", 60000);
    FileCacherRead cache(path, 16384, 2);
    CacheWrap wrap;
    // Bytes 100 to 40099 span blocks 0 (0 to 16383), 1 (16384 to 32767) and 2 (32768 to 49151).
    // Three blocks are touched with room for only two, so block 0 is evicted.
    wrap.InitRead(cache, 100, 40000);
    std::vector<uint8_t> out(40000);
    wrap.Read(out.data(), 40000);
    for (int i = 0; i < 40000; ++i)
        ASSERT_EQ(out[i], Byte(100 + i)) << i;
    EXPECT_EQ(wrap.End(), 40100);
    // At most the two most recently used blocks stay cached.
    EXPECT_EQ(cache.GetCachedBlockCount(), 2);
    EXPECT_FALSE(cache.IsBlockCached(0));
    EXPECT_TRUE(cache.IsBlockCached(2));
}

TEST_F(FileCacheTest, LastBlockEndsAtTheFileEnd)
{
    const std::string path = MakeFile("data", 20000);
    FileCacherRead cache(path, 16384, 2);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    uint8_t* limit = nullptr;
    // Block 1 of a 20000-byte file holds only 3616 bytes, yet its buffer keeps the full 16384-byte
    // capacity.
    EXPECT_EQ(cache.LockCacheBlock(1, &begin, &end, &limit, true), 20000 - 16384);
    EXPECT_EQ(limit - begin, 16384);
    EXPECT_EQ(begin[0], Byte(16384));
    cache.UnlockCacheBlock(1);
}

TEST_F(FileCacheTest, LeastRecentlyUsedUnlockedBlockIsEvicted)
{
    const std::string path = MakeFile("data", 16384 * 4);
    FileCacherRead cache(path, 16384, 2);
    LockAndUnlock(cache, 0);
    LockAndUnlock(cache, 1);
    // Using block 0 again makes block 1 the oldest, so it is the one dropped when block 2 arrives.
    LockAndUnlock(cache, 0);
    LockAndUnlock(cache, 2);
    EXPECT_TRUE(cache.IsBlockCached(0));
    EXPECT_FALSE(cache.IsBlockCached(1));
    EXPECT_TRUE(cache.IsBlockCached(2));

    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    uint8_t* limit = nullptr;
    cache.LockCacheBlock(0, &begin, &end, &limit, true);
    cache.LockCacheBlock(2, &begin, &end, &limit, true);
    cache.LockCacheBlock(3, &begin, &end, &limit, true);
    // Locked blocks are never evicted, so three locked blocks exceed the limit of two.
    EXPECT_EQ(cache.GetCachedBlockCount(), 3);
    cache.UnlockCacheBlock(3);
    // While over the limit, unlocking block 3 evicts it, because blocks 0 and 2 are still locked.
    EXPECT_EQ(cache.GetCachedBlockCount(), 2);
    EXPECT_FALSE(cache.IsBlockCached(3));
    cache.UnlockCacheBlock(0);
    cache.UnlockCacheBlock(2);
}

TEST_F(FileCacheTest, SixthFileClosesTheLeastRecentlyUsedHandle)
{
    std::vector<std::unique_ptr<FileCacherRead>> caches;
    for (int i = 0; i < 6; ++i)
        caches.push_back(std::make_unique<FileCacherRead>(MakeFile("f" + std::to_string(i), 100), 16384, 2));
    for (int i = 0; i < 5; ++i)
        LockAndUnlock(*caches[i], 0);
    std::vector<uint8_t> out(16);
    // Re-reading file 0 makes file 1 the least recently used handle, so opening file 5 closes file
    // 1 and not file 0.
    caches[0]->DirectRead(out.data(), 0, 16); // file 0 used again: file 1 is now the oldest
    LockAndUnlock(*caches[5], 0);

    EXPECT_FALSE(caches[1]->GetFile().IsOpen());
    EXPECT_FALSE(gOpenFilesCache.IsCached(caches[1]->GetFile()));
    for (int i : {0, 2, 3, 4, 5})
    {
        EXPECT_TRUE(caches[i]->GetFile().IsOpen()) << i;
        EXPECT_TRUE(gOpenFilesCache.IsCached(caches[i]->GetFile())) << i;
    }

    // The closed file is opened again when it is needed.
    caches[1]->DirectRead(out.data(), 10, 16);
    EXPECT_EQ(out[0], Byte(10));
    EXPECT_TRUE(caches[1]->GetFile().IsOpen());

    caches.clear();
    // Destroying every cacher must clear its slot in the shared handle cache, or later tests would
    // meet stale pointers.
    for (File* file : gOpenFilesCache.m_Files)
        EXPECT_EQ(file, nullptr);
}

TEST_F(FileCacheTest, OutOfRangeReadNamesTheFileOnceAndYieldsZeros)
{
    const std::string path = MakeFile("data", 8);
    FileCacherRead cache(path, 16384, 2);
    CacheWrap wrap;
    wrap.InitRead(cache, 0, 8);
    uint64_t whole = 0;
    // The whole 8-byte range is read first, so the next read starts exactly at the end.
    wrap.Read(&whole, 8);
    uint32_t value = 1;
    // The first overrun prints two reports, one from each check in CacheWrap. value starts at 1,
    // so the 0 checked after it shows the read wrote zeros.
    const std::string report = CaptureStdout([&] { wrap.Read(&value, 4); });
    EXPECT_EQ(report, "The file '" + path + "' is corrupted! Remove it and launch tavik again!\n[Position out of bounds!] \n"
                      "(Filename: Runtime/Serialize/CacheWrap Line: 235)\n\n"
                      "The file '" + path + "' is corrupted! Remove it and launch tavik again!\n[Position out of bounds!] \n"
                      "(Filename: Runtime/Serialize/CacheWrap Line: 241)\n\n");
    EXPECT_EQ(value, 0u);
    // A second overrun prints nothing, so the file is named only once.
    EXPECT_EQ(CaptureStdout([&] { wrap.Read(&value, 4); }), "");
}

TEST_F(FileCacheTest, DirectReadPastTheEndAndResizeAreReported)
{
    const std::string path = MakeFile("data", 8);
    FileCacherRead cache(path, 16384, 2);
    // Filled with 0xAA, so the zero at index 8 shows the bytes past the file end were overwritten.
    std::vector<uint8_t> out(16, 0xAA);
    EXPECT_EQ(CaptureStdout([&] { cache.DirectRead(out.data(), 0, 16); }),
              "m_FileSize - position < size (Filename: Runtime/Serialize/FileCache Line: 152)\n");
    EXPECT_EQ(out[7], Byte(7));
    EXPECT_EQ(out[8], 0);
    EXPECT_EQ(CaptureStdout([&] { cache.Resize(3); }),
              "Never to be called (Filename: Runtime/Serialize/FileCache Line: 249)\n");
}

TEST_F(FileCacheTest, MissingFileGivesZeros)
{
    FileCacherRead cache((m_Directory / "missing").string(), 16384, 2);
    // A missing file reads as empty: its length is 0, and locking block 0 yields 0 bytes.
    EXPECT_EQ(cache.GetFileLength(), 0);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    uint8_t* limit = nullptr;
    EXPECT_EQ(cache.LockCacheBlock(0, &begin, &end, &limit, true), 0);
    cache.UnlockCacheBlock(0);
}
