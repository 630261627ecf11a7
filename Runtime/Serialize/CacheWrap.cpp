/*
 * Streams reads and writes through a CacheBase one fixed-size block at a time, holding at most one
 * locked block: m_Block, whose memory runs from m_CacheStart to m_CacheLimit with readable bytes
 * up to m_CacheEnd, and m_Cursor inside it. InitRead and InitWrite lock the starting block. Read
 * and Write copy directly while the data fits the block; otherwise UpdateReadCache and
 * UpdateWriteCache move on through SetPosition. End unlocks the block and may resize a written
 * file. Reads are bounded by the range and the file length; the first violation logs fatally and
 * sets m_ErrorReported, after which reads yield zeros.
 */
#include "Runtime/Serialize/CacheWrap.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>

namespace
{
const char* const kCacheWrapFile = "Runtime/Serialize/CacheWrap";
const char* const kCorruptedText = "' is corrupted! Remove it and launch tavik again!\n";

// Keeps position + size from wrapping past the int range. For example, position 2147483000 with
// size 1000 gives a range end of INT_MAX.
int64_t ClampToInt(int64_t value)
{
    return std::clamp<int64_t>(value, INT_MIN, INT_MAX);
}
} // namespace

CacheWrap::~CacheWrap()
{
    if (m_Cacher != nullptr && m_Block != -1)
        m_Cacher->UnlockCacheBlock(m_Block);
}

void CacheWrap::InitRead(CacheBase& source, int position, int size)
{
    // A wrap that still holds a block releases it first, so one wrap can be initialised again.
    if (m_Cacher != nullptr && m_Block != -1)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Cacher = &source;
    m_ReadMode = true;
    m_ErrorReported = false;
    m_CacheSize = source.GetCacheSize();
    m_RangeStart = position;
    m_RangeEnd = static_cast<int>(ClampToInt(static_cast<int64_t>(position) + size));
    // A negative position is reported by SetPosition below; block 0 keeps the cursor on valid memory.
    m_Block = position < 0 ? 0 : position / m_CacheSize;
    LockCacheBlockBounded();
    m_Cursor = m_CacheStart;
    SetPosition(position);
}

void CacheWrap::InitWrite(CacheBase& source, int position)
{
    if (m_Cacher != nullptr && m_Block != -1)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Cacher = &source;
    m_ReadMode = false;
    m_ErrorReported = false;
    m_CacheSize = source.GetCacheSize();
    m_RangeStart = 0;
    m_RangeEnd = 0;
    m_Block = position < 0 ? 0 : position / m_CacheSize;
    LockCacheBlockBounded();
    m_Cursor = m_CacheStart;
    SetPosition(position);
}

// Locks m_Block, then shortens m_CacheEnd so reads stop at the range end. With block size 4096,
// block 1 and range end 5000, 904 bytes are readable; a range ending before the block leaves 0.
void CacheWrap::LockCacheBlockBounded()
{
    m_Cacher->LockCacheBlock(m_Block, &m_CacheStart, &m_CacheEnd, &m_CacheLimit, m_ReadMode);
    const int64_t rangeEndInBlock = static_cast<int64_t>(m_RangeEnd) - static_cast<int64_t>(m_Block) * m_CacheSize;
    if (rangeEndInBlock < m_CacheEnd - m_CacheStart)
        m_CacheEnd = m_CacheStart + std::max<int64_t>(rangeEndInBlock, 0);
}

void CacheWrap::SetPosition(int position)
{
    // A position inside the current block (and, when reading, inside the range) needs no checks.
    const int64_t offset = static_cast<int64_t>(position) - static_cast<int64_t>(m_Block) * m_CacheSize;
    // When writing, the range is ignored. When reading, the offset may equal the readable end, so
    // the cursor can sit just past the last byte.
    const bool insideRange = !m_ReadMode || (offset <= m_CacheEnd - m_CacheStart && position >= m_RangeStart &&
                                             position <= m_RangeEnd);
    if (!m_ErrorReported && m_Block >= 0 && position >= 0 && offset >= 0 && offset < m_CacheSize && insideRange)
    {
        m_Cursor = m_CacheStart + offset;
        return;
    }
    // Outside the quick case, OutOfBoundsError decides whether this is an error; after a reported
    // error the cursor stays where it was.
    OutOfBoundsError(position, 0);
    if (m_ErrorReported)
        return;
    // Otherwise the cursor moves to the block holding the position. With size 4096, position 9000
    // gives block 2 and a cursor offset of 808.
    const int block = position / m_CacheSize;
    if (block != m_Block)
    {
        if (m_Block != -1)
            m_Cacher->UnlockCacheBlock(m_Block);
        m_Block = block;
        m_Cacher->LockCacheBlock(m_Block, &m_CacheStart, &m_CacheEnd, &m_CacheLimit, m_ReadMode);
    }
    m_Cursor = m_CacheStart + (position - block * m_CacheSize);
}

void CacheWrap::OutOfBoundsError(int64_t position, int64_t size)
{
    if (m_ErrorReported)
        return;
    const int64_t end = position + size;
    // An access that is within range returns without logging. Every test that fails is logged as
    // fatal before m_ErrorReported is set.
    if (position >= 0 && size >= 0 &&
        (!m_ReadMode || (end <= m_RangeEnd && position >= m_RangeStart && end <= m_Cacher->GetFileLength())))
        return;
    struct Test
    {
        bool failed;
        const char* text;
        int line;
    };
    const Test tests[] = {
        {position < 0, "[Position smaller than 0]", 223},
        {size < 0, "[Size smaller than 0]", 229},
        {m_ReadMode && end > m_Cacher->GetFileLength(), "[Position out of bounds!]", 235},
        {m_ReadMode && end > m_RangeEnd, "[Position out of bounds!]", 241},
        {m_ReadMode && position < m_RangeStart, "[Position out of bounds!]", 247},
    };
    bool failed = false;
    for (const Test& test : tests)
    {
        if (!test.failed)
            continue;
        const std::string message = "The file '" + m_Cacher->GetPathName() + kCorruptedText + test.text;
        DebugStringToFile(message, 0, kCacheWrapFile, test.line, kLogModeFatal);
        failed = true;
    }
    m_ErrorReported = failed;
}

bool CacheWrap::CheckReadAvailable(int64_t bytes)
{
    if (!m_ReadMode)
        return true;
    const int64_t position = GetPosition();
    // The readable limit is the smaller of the range end and the file length. A failure marks the
    // wrap as errored, so later reads yield zeros.
    const int64_t limit = std::min<int64_t>(m_RangeEnd, m_Cacher->GetFileLength());
    if (bytes >= 0 && position + bytes <= limit)
        return true;
    OutOfBoundsError(position, bytes);
    m_ErrorReported = true;
    return false;
}

// Copies size bytes that may straddle two blocks. First it copies what is left of the current
// block, then it moves to position + size and copies from the new block up to its readable end.
// With block size 4096, position 4000 and size 200: 96 bytes come from block 0, then 104 bytes
// from block 1 land at out + 96.
void CacheWrap::UpdateReadCache(void* destination, int size)
{
    uint8_t* const out = static_cast<uint8_t*>(destination);
    const int position = GetPosition();
    OutOfBoundsError(position, size);
    if (m_ErrorReported)
    {
        // After an error the destination is zero-filled, so callers read zeros rather than
        // leftover bytes.
        if (size > 0)
            std::memset(out, 0, size);
        return;
    }
    SetPosition(position);
    const int64_t first = std::clamp<int64_t>(m_CacheEnd - m_Cursor, 0, size);
    std::memcpy(out, m_Cursor, first);

    SetPosition(position + size);
    const int64_t blockStart = static_cast<int64_t>(m_Block) * m_CacheSize;
    const int64_t from = std::max<int64_t>(position + first, blockStart);
    const int64_t to = std::min<int64_t>(static_cast<int64_t>(position) + size, blockStart + (m_CacheEnd - m_CacheStart));
    if (to > from)
        std::memcpy(out + (from - position), m_CacheStart + (from - blockStart), to - from);
}

void CacheWrap::Read(void* destination, int size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (size >= 0 && m_Cursor + size <= m_CacheEnd)
    {
        std::memcpy(out, m_Cursor, size);
        m_Cursor += size;
        return;
    }
    int position = GetPosition();
    OutOfBoundsError(position, size);
    if (m_ErrorReported)
    {
        if (size > 0)
            std::memset(out, 0, size);
        return;
    }

    // The slow path has three stages: finish the partly read current block through the cache, read
    // whole blocks straight from the file, then read the tail block by block.
    int remaining = size;
    const int offsetInBlock = position % m_CacheSize;
    if (offsetInBlock != 0)
    {
        const int piece = std::min(m_CacheSize - offsetInBlock, remaining);
        UpdateReadCache(out, piece);
        out += piece;
        position += piece;
        remaining -= piece;
    }

    // Direct reads stop at the physical length, and anything beyond comes through the cache. With
    // block size 4096, position 8192, 10000 bytes left and a long file, 8192 bytes are read
    // directly and 1808 through the cache.
    const int64_t directEnd = std::min<int64_t>(m_Cacher->GetPhysicalFileLength(), static_cast<int64_t>(position) + remaining);
    const int64_t wholeBlocks = (directEnd - position) / m_CacheSize;
    if (wholeBlocks > 0)
    {
        const int direct = static_cast<int>(wholeBlocks * m_CacheSize);
        m_Cacher->DirectRead(out, position, direct);
        out += direct;
        position += direct;
        remaining -= direct;
        SetPosition(position);
    }

    // UpdateReadCache reads at the current position and advances it through SetPosition, so each
    // piece follows the previous one.
    while (remaining > 0)
    {
        const int piece = std::min(m_CacheSize, remaining);
        UpdateReadCache(out, piece);
        out += piece;
        remaining -= piece;
    }
}

// Uses the same two-part split as UpdateReadCache, bounded by the block's memory end m_CacheLimit
// rather than its readable end.
void CacheWrap::UpdateWriteCache(const void* source, int size)
{
    const uint8_t* const in = static_cast<const uint8_t*>(source);
    const int position = GetPosition();
    const int64_t first = std::clamp<int64_t>(m_CacheLimit - m_Cursor, 0, size);
    std::memcpy(m_Cursor, in, first);

    SetPosition(position + size);
    const int64_t blockStart = static_cast<int64_t>(m_Block) * m_CacheSize;
    const int64_t from = std::max<int64_t>(position + first, blockStart);
    const int64_t to = std::min<int64_t>(static_cast<int64_t>(position) + size, blockStart + (m_CacheLimit - m_CacheStart));
    if (to > from)
        std::memcpy(m_CacheStart + (from - blockStart), in + (from - position), to - from);
}

void CacheWrap::Write(const void* source, int size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    // A size of zero or less writes nothing.
    if (size <= 0)
        return;
    if (m_Cursor + size <= m_CacheLimit)
    {
        std::memcpy(m_Cursor, in, size);
        m_Cursor += size;
        return;
    }
    while (size > 0)
    {
        const int piece = std::min(m_CacheSize, size);
        UpdateWriteCache(in, piece);
        in += piece;
        size -= piece;
    }
}

void CacheWrap::Align4Read()
{
    const int64_t offset = m_Cursor - m_CacheStart;
    // Rounds the offset from the block start up to a multiple of 4; for example, 13 becomes 16 and
    // 16 stays 16.
    m_Cursor = m_CacheStart + ((offset + 3) & ~int64_t(3));
}

void CacheWrap::Align4Write()
{
    static const uint8_t zeros[4] = {};
    const int64_t offset = m_Cursor - m_CacheStart;
    // Padding is 0 to 3 zero bytes, so offset 13 gives 3 and offset 16 gives 0. The padding goes
    // through Write, so it may cross into the next block.
    const int padding = static_cast<int>((4 - (offset & 3)) & 3);
    Write(zeros, padding);
}

int CacheWrap::End()
{
    // Returns 0 when the wrap was never initialised or has already ended, so a second End does
    // nothing.
    if (m_Cacher == nullptr || m_Block == -1)
        return 0;
    const int position = GetPosition();
    OutOfBoundsError(position, 0);
    // A written file grows to the final position, or is emptied when nothing was written. A
    // shorter non-empty write leaves the file length as it was.
    if (!m_ReadMode && (position > m_Cacher->GetFileLength() || position == 0))
        m_Cacher->Resize(position);
    m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = -1;
    return position;
}

// Reads a byte range without a CacheWrap by locking each overlapping block in turn; bytes past a
// block's readable end are left untouched in the destination. With block size 4096, position 4000
// and size 200, blocks 0 and 1 are locked.
void ReadFileCache(CacheBase& source, void* destination, int position, int size)
{
    if (size <= 0 || position < 0)
        return;
    uint8_t* const out = static_cast<uint8_t*>(destination);
    const int blockSize = source.GetCacheSize();
    const int64_t rangeEnd = static_cast<int64_t>(position) + size;
    const int64_t lastBlock = (rangeEnd - 1) / blockSize;
    for (int64_t block = position / blockSize; block <= lastBlock; ++block)
    {
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        uint8_t* limit = nullptr;
        source.LockCacheBlock(static_cast<int>(block), &begin, &end, &limit, true);
        const int64_t blockStart = block * blockSize;
        const int64_t from = std::max<int64_t>(position, blockStart);
        const int64_t to = std::min<int64_t>(rangeEnd, blockStart + (end - begin));
        if (to > from)
            std::memcpy(out + (from - position), begin + (from - blockStart), to - from);
        source.UnlockCacheBlock(static_cast<int>(block));
    }
}

void SwapEndianBytes(uint64_t& value)
{
    // Reverses the byte order of the 64-bit value in place using the GCC/Clang builtin.
    value = __builtin_bswap64(value);
}
