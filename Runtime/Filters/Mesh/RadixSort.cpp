/*
 * Sorts 32-bit keys with one counting pass per byte, lowest byte first. The passes move index
 * permutations between two rank buffers and leave the keys in place. A single scan builds all four
 * byte histograms and checks whether the current ranks already order the keys; if they do, nothing
 * moves. Signed keys differ only in the top byte, where byte values 128 to 255 are placed before 0
 * to 127.
 */
#include "Runtime/Filters/Mesh/RadixSort.h"

#include <cstring>
#include <utility>

RadixSorter::RadixSorter()
    : m_Histogram(new int32_t[256 * 4]), m_Offsets(new int32_t[256]), m_Capacity(0), m_Ranks(nullptr),
      m_Ranks2(nullptr), m_LastCount(0)
{
}

RadixSorter::~RadixSorter()
{
    delete[] m_Ranks2;
    delete[] m_Ranks;
    delete[] m_Offsets;
    delete[] m_Histogram;
}

namespace
{
uint8_t KeyByte(uint32_t key, int byte)
{
    return static_cast<uint8_t>(key >> (byte * 8));
}

bool InOrder(uint32_t previous, uint32_t key, bool signedKeys)
{
    if (signedKeys)
        return static_cast<int32_t>(previous) <= static_cast<int32_t>(key);
    return previous <= key;
}
} // namespace

RadixSorter& RadixSorter::Sort(const uint32_t* keys, uint32_t count, bool signedKeys)
{
    if (m_Capacity < count)
    {
        delete[] m_Ranks2;
        delete[] m_Ranks;
        m_Ranks = new uint32_t[count];
        m_Ranks2 = new uint32_t[count];
        m_Capacity = count;
        // Forces the rank reset below, because freshly allocated buffers hold no order.
        m_LastCount = ~0u;
    }
    // Ranks of another count are no order of these keys (and may point past them): start afresh.
    if (count != m_LastCount)
    {
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
        m_LastCount = count;
    }

    std::memset(m_Histogram, 0, sizeof(int32_t) * 256 * 4);
    bool alreadySorted = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = keys[i];
        for (int byte = 0; byte < 4; ++byte)
            ++m_Histogram[byte * 256 + KeyByte(key, byte)];
        if (i > 0 && alreadySorted && !InOrder(keys[m_Ranks[i - 1]], keys[m_Ranks[i]], signedKeys))
            alreadySorted = false;
    }
    // This also catches count 0, so keys[0] below is never read for an empty input.
    if (alreadySorted)
        return *this;

    int32_t negativeCount = 0;
    if (signedKeys)
        for (int value = 128; value < 256; ++value)
            negativeCount += m_Histogram[3 * 256 + value];

    for (int byte = 0; byte < 4; ++byte)
    {
        const int32_t* counts = &m_Histogram[byte * 256];
        // A byte that every key shares cannot change the order.
        const uint8_t firstByte = KeyByte(keys[0], byte);
        if (counts[firstByte] == static_cast<int32_t>(count))
            continue;

        if (signedKeys && byte == 3)
        {
            // Negative keys come first: with 3 negatives among 10 keys, top byte 128 starts at
            // slot 0 and top byte 0 starts at slot 3.
            m_Offsets[0] = negativeCount;
            for (int i = 1; i < 128; ++i)
                m_Offsets[i] = m_Offsets[i - 1] + counts[i - 1];
            m_Offsets[128] = 0;
            for (int i = 129; i < 256; ++i)
                m_Offsets[i] = m_Offsets[i - 1] + counts[i - 1];
        }
        else
        {
            m_Offsets[0] = 0;
            for (int i = 1; i < 256; ++i)
                m_Offsets[i] = m_Offsets[i - 1] + counts[i - 1];
        }

        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t id = m_Ranks[i];
            // Visiting ids in their current rank order keeps keys with equal bytes in that order,
            // which makes each pass stable.
            m_Ranks2[m_Offsets[KeyByte(keys[id], byte)]++] = id;
        }
        std::swap(m_Ranks, m_Ranks2);
    }
    return *this;
}
