#include "Runtime/Misc/DelayedCallQueue.h"

#include <algorithm>

namespace
{
struct HeapOrder
{
    bool operator()(const DelayedCallQueue::Entry& a, const DelayedCallQueue::Entry& b) const
    {
        return DelayedCallQueue::RunsAfter(a, b);
    }
};

// Sorted order, earliest first.
struct Earlier
{
    bool operator()(const DelayedCallQueue::Entry& a, const DelayedCallQueue::Entry& b) const
    {
        return DelayedCallQueue::RunsAfter(b, a);
    }
};
} // namespace

DelayedCallQueue::Entry DelayedCallQueue::Pop()
{
    if (!m_Heap.empty() && (m_Sorted.empty() || RunsAfter(m_Sorted.back(), m_Heap.front())))
    {
        std::pop_heap(m_Heap.begin(), m_Heap.end(), HeapOrder());
        const Entry earliest = m_Heap.back();
        m_Heap.pop_back();
        return earliest;
    }
    const Entry earliest = m_Sorted.back();
    m_Sorted.pop_back();
    return earliest;
}

void DelayedCallQueue::Insert(const Entry& entry)
{
    // A place no later than every sorted one joins the run's end.
    if (m_Heap.empty() && (m_Sorted.empty() || RunsAfter(m_Sorted.back(), entry)))
    {
        m_Sorted.push_back(entry);
        return;
    }
    m_Heap.push_back(entry);
    std::push_heap(m_Heap.begin(), m_Heap.end(), HeapOrder());
}

void DelayedCallQueue::InsertAll(std::vector<Entry>& entries)
{
    // The heap's places join the run as well.
    entries.insert(entries.end(), m_Heap.begin(), m_Heap.end());
    m_Heap.clear();
    if (entries.empty())
        return;
    if (!std::is_sorted(entries.begin(), entries.end(), Earlier()))
        std::sort(entries.begin(), entries.end(), Earlier());
    // The sorted places later than the latest new one stay where they are; the rest merge with the
    // new ones, latest first.
    const Entry& latest = entries.back();
    const auto overlap = std::partition_point(m_Sorted.begin(), m_Sorted.end(),
                                              [&](const Entry& entry) { return RunsAfter(entry, latest); });
    m_Scratch.assign(overlap, m_Sorted.end());
    m_Sorted.erase(overlap, m_Sorted.end());
    std::merge(m_Scratch.begin(), m_Scratch.end(), entries.rbegin(), entries.rend(), std::back_inserter(m_Sorted),
               HeapOrder());
    entries.clear();
}

void DelayedCallQueue::RestoreHeap()
{
    std::make_heap(m_Heap.begin(), m_Heap.end(), HeapOrder());
}
