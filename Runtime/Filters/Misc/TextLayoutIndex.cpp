/*
 * Indexes text layouts by a size_t key in an open-addressing table with linear probing; a null
 * layout marks an empty slot. Remove matches both key and layout, so equal keys may coexist. Grow
 * doubles the slots, starting from 64, and re-places every entry.
 */
#include "Runtime/Filters/Misc/TextLayoutIndex.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace
{
constexpr size_t kFirstSlotCount = 64;
} // namespace

void TextLayoutIndex::Insert(size_t key, TextMeshGenerator2* layout)
{
    // Keeping at most half the slots in use ends every probe: a 33rd entry in 64 slots gives 66 >
    // 64, which doubles the table to 128.
    if (2 * (m_Count + 1) > m_Slots.size())
        Grow();
    Place(Slot{key, layout});
    ++m_Count;
}

void TextLayoutIndex::Remove(size_t key, const TextMeshGenerator2* layout)
{
    if (m_Count == 0)
        return;
    size_t hole = Home(key);
    while (m_Slots[hole].layout != layout || m_Slots[hole].key != key)
    {
        if (m_Slots[hole].layout == nullptr)
            return;
        hole = (hole + 1) & m_Mask;
    }
    // Close the gap: a later entry of the run moves into the hole unless its probe starts after the hole.
    for (size_t slot = (hole + 1) & m_Mask; m_Slots[slot].layout != nullptr; slot = (slot + 1) & m_Mask)
    {
        const size_t fromHome = (slot - Home(m_Slots[slot].key)) & m_Mask;
        // With the hole at 10 and the slot at 12, an entry whose home is 11 stays (1 < 2), while
        // one whose home is 9 moves (3 >= 2).
        if (fromHome >= ((slot - hole) & m_Mask))
        {
            m_Slots[hole] = m_Slots[slot];
            hole = slot;
        }
    }
    m_Slots[hole] = Slot{};
    --m_Count;
}

void TextLayoutIndex::Clear()
{
    std::fill(m_Slots.begin(), m_Slots.end(), Slot{});
    m_Count = 0;
}

void TextLayoutIndex::Place(const Slot& entry)
{
    size_t slot = Home(entry.key);
    while (m_Slots[slot].layout != nullptr)
        slot = (slot + 1) & m_Mask;
    m_Slots[slot] = entry;
}

void TextLayoutIndex::Grow()
{
    const size_t size = m_Slots.empty() ? kFirstSlotCount : 2 * m_Slots.size();
    std::vector<Slot> old(size);
    std::swap(old, m_Slots);
    m_Mask = size - 1;
    m_Shift = 64 - std::countr_zero(size);
    for (const Slot& entry : old)
        if (entry.layout != nullptr)
            Place(entry);
}
