#pragma once

#include <cstdint>

// Stable least-significant-byte-first radix sort of 32-bit keys. The result is a permutation
// (m_Ranks, smallest key first); a sort refines the order the previous sort of the same sorter
// left, so sorting the minor key first and the major key last gives a multi-key order.
class RadixSorter
{
public:
    RadixSorter();
    ~RadixSorter();
    RadixSorter(const RadixSorter&) = delete;
    RadixSorter& operator=(const RadixSorter&) = delete;

    // The keys are not changed; signedKeys compares them as two's-complement integers.
    RadixSorter& Sort(const uint32_t* keys, uint32_t count, bool signedKeys);
    const uint32_t* GetRanks() const { return m_Ranks; }

    int32_t* m_Histogram;
    int32_t* m_Offsets;
    uint32_t m_Capacity;
    uint32_t* m_Ranks;
    uint32_t* m_Ranks2;
    // Key count of the sort that left m_Ranks.
    uint32_t m_LastCount;
};
