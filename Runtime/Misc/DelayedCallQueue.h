#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The places of queued delayed calls, taken earliest first: by time, then by insertion number (unique,
// so the order is total). Most places come back in runs that are already in order (a walk's passed
// calls, calls queued one after another at the same time), so the queue keeps a sorted run that gives
// up its earliest place at no cost, and a binary heap for single insertions; a run merges into the
// sorted part in time linear in the places it overlaps. Once its storage has grown, nothing allocates.
class DelayedCallQueue
{
public:
    struct Entry
    {
        float time = 0.0f;
        uint32_t slot = 0;
        uint64_t order = 0;
    };
    // True when a comes after b. A time that is not a number comes after every number, so the order
    // stays total and such a place can never hold up the places due before it.
    static bool RunsAfter(const Entry& a, const Entry& b)
    {
        const bool aIsNaN = std::isnan(a.time);
        if (aIsNaN != std::isnan(b.time))
            return aIsNaN;
        return b.time < a.time || (!(a.time < b.time) && b.order < a.order);
    }

    bool Empty() const { return m_Sorted.empty() && m_Heap.empty(); }
    size_t Size() const { return m_Sorted.size() + m_Heap.size(); }
    // The earliest place; the queue must not be empty.
    const Entry& Front() const
    {
        if (m_Heap.empty())
            return m_Sorted.back();
        if (m_Sorted.empty() || RunsAfter(m_Sorted.back(), m_Heap.front()))
            return m_Heap.front();
        return m_Sorted.back();
    }
    Entry Pop();
    void Insert(const Entry& entry);
    // Adds the places and empties the list, which may be in any order.
    void InsertAll(std::vector<Entry>& entries);

    // Calls function(entry) for every place, in no particular order.
    template <class Function>
    void ForEach(Function&& function) const
    {
        for (const Entry& entry : m_Sorted)
            function(entry);
        for (const Entry& entry : m_Heap)
            function(entry);
    }
    // Drops the places the predicate holds for; it sees each place once.
    template <class Predicate>
    void RemoveIf(Predicate&& predicate)
    {
        m_Sorted.erase(std::remove_if(m_Sorted.begin(), m_Sorted.end(), predicate), m_Sorted.end());
        const auto heapEnd = std::remove_if(m_Heap.begin(), m_Heap.end(), predicate);
        if (heapEnd == m_Heap.end())
            return;
        m_Heap.erase(heapEnd, m_Heap.end());
        RestoreHeap();
    }
    void Clear()
    {
        m_Sorted.clear();
        m_Heap.clear();
    }

private:
    void RestoreHeap();

    // Latest first: the earliest place is at the back.
    std::vector<Entry> m_Sorted;
    std::vector<Entry> m_Heap;
    std::vector<Entry> m_Scratch;
};
