#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TextMeshGenerator2;

// The text layout cache's index: layouts by their key in one flat table with linear probing, so that a
// look-up reads one run of neighbouring slots. Several layouts may share a key (layouts of one text in
// several anchors, or hash collisions); the caller picks among them. Only Insert allocates.
class TextLayoutIndex
{
public:
    void Insert(size_t key, TextMeshGenerator2* layout);
    // Removes the layout stored under the key; nothing when it is not there.
    void Remove(size_t key, const TextMeshGenerator2* layout);
    void Clear();
    size_t Count() const { return m_Count; }

    // Calls visit(layout) for every layout stored under the key.
    template <class Visit>
    void ForEach(size_t key, Visit&& visit) const
    {
        if (m_Count == 0)
            return;
        for (size_t slot = Home(key); m_Slots[slot].layout != nullptr; slot = (slot + 1) & m_Mask)
            if (m_Slots[slot].key == key)
                visit(m_Slots[slot].layout);
    }

private:
    struct Slot
    {
        size_t key = 0;
        TextMeshGenerator2* layout = nullptr;
    };

    // The slot a key's probe starts at: the top bits of the key times the golden ratio, so that keys
    // differing in any bit spread over the table.
    size_t Home(size_t key) const
    {
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> m_Shift);
    }
    void Place(const Slot& entry);
    void Grow();

    std::vector<Slot> m_Slots; // a power of two long, at most half full; a null layout marks a free slot
    size_t m_Mask = 0;
    int m_Shift = 64;
    size_t m_Count = 0;
};
