/*
 * Tests PrefaultForWriting, which makes the pages of a large block resident, counting resident
 * pages with mincore. A fresh anonymous mapping starts with none resident and must end fully
 * resident, the contents must not change, and small or null blocks are refused.
 */
#include "Runtime/Utilities/Prefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
// One mebibyte, the block size every test here uses.
constexpr size_t kBlockBytes = 1 << 20;

size_t ResidentPages(void* block, size_t bytes)
{
    const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // mincore fills one byte per page, rounded up; bit 0 marks a resident page, and a failed call
    // counts as none.
    std::vector<unsigned char> residency((bytes + pageSize - 1) / pageSize);
    if (mincore(block, bytes, residency.data()) != 0)
        return 0;
    size_t resident = 0;
    for (const unsigned char page : residency)
        resident += page & 1;
    return resident;
}

TEST(Prefault, MapsInEveryPageOfAFreshBlock)
{
    void* block = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    ASSERT_EQ(ResidentPages(block, kBlockBytes), 0u);
    // The range starts 100 bytes in and ends 100 before the end, yet every page must become
    // resident, including the partly covered first and last.
    EXPECT_TRUE(PrefaultForWriting(static_cast<uint8_t*>(block) + 100, kBlockBytes - 200));
    EXPECT_EQ(ResidentPages(block, kBlockBytes), kBlockBytes / static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    munmap(block, kBlockBytes);
}

TEST(Prefault, KeepsTheContents)
{
    std::vector<uint8_t> block(kBlockBytes);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::vector<uint8_t> before = block;
    EXPECT_TRUE(PrefaultForWriting(block.data(), block.size()));
    EXPECT_EQ(block, before);
}

TEST(Prefault, LeavesSmallAndMissingBlocks)
{
    std::vector<uint8_t> small(4096);
    // A 4096-byte block and a null pointer both return false.
    EXPECT_FALSE(PrefaultForWriting(small.data(), small.size()));
    EXPECT_FALSE(PrefaultForWriting(nullptr, kBlockBytes));
}
} // namespace
