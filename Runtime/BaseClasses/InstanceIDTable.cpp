/*
 * Implements the chained hash table declared alongside. Entries are pool-allocated nodes pushed
 * onto bucket heads, and the bucket vector is rebuilt at the next listed prime when an Insert
 * would push the count past the bucket count. Insert, Erase and Find all index with the current
 * bucket count, so GrowFor moves every node before the new vector takes over. The destructor runs
 * Clear, which returns the nodes to the pool.
 */
#include "Runtime/BaseClasses/InstanceIDTable.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace
{
const size_t kPrimeBucketCounts[] = {
    53ul,        97ul,        193ul,       389ul,       769ul,       1543ul,       3079ul,
    6151ul,      12289ul,     24593ul,     49157ul,     98317ul,     196613ul,     393241ul,
    786433ul,    1572869ul,   3145739ul,   6291469ul,   12582917ul,  25165843ul,   50331653ul,
    100663319ul, 201326611ul, 402653189ul, 805306457ul, 1610612741ul, 3221225473ul, 4294967291ul,
};
} // namespace

// Picks the smallest listed prime not below count, or the largest one when count is beyond the
// list: 53 gives 53, and 54 gives 97.
size_t InstanceIDTable::NextPrimeBucketCount(size_t count)
{
    const size_t* found = std::lower_bound(std::begin(kPrimeBucketCounts), std::end(kPrimeBucketCounts), count);
    return found == std::end(kPrimeBucketCounts) ? *(std::end(kPrimeBucketCounts) - 1) : *found;
}

InstanceIDTable::InstanceIDTable(size_t sizeHint)
    : m_Buckets(NextPrimeBucketCount(sizeHint), nullptr),
      m_NodePool(sizeof(Node), 1024, "InstanceIDTable", alignof(Node))
{
}

InstanceIDTable::~InstanceIDTable()
{
    Clear();
}

void InstanceIDTable::GrowFor(size_t elementCount)
{
    const size_t oldCount = m_Buckets.size();
    // Nothing to do while the entries still fit the bucket count, or once the table is already at
    // the largest prime.
    if (elementCount <= oldCount)
        return;
    const size_t newCount = NextPrimeBucketCount(elementCount);
    if (newCount <= oldCount)
        return;
    std::vector<Node*> buckets(newCount, nullptr);
    // Each node moves to the head of its new chain, so nodes of one old chain that land together
    // come out in reverse order.
    for (size_t i = 0; i < oldCount; ++i)
    {
        Node* node = m_Buckets[i];
        while (node != nullptr)
        {
            Node* next = node->next;
            const size_t target = BucketIndex(node->instanceID, newCount);
            node->next = buckets[target];
            buckets[target] = node;
            node = next;
        }
    }
    m_Buckets.swap(buckets);
}

bool InstanceIDTable::Insert(int32_t instanceID, Object* object)
{
    // Growth comes before the duplicate check, so a rejected duplicate can still enlarge the
    // table. With 53 buckets and 53 entries, the next Insert moves the table to 97 buckets.
    GrowFor(m_Size + 1);
    Node*& head = m_Buckets[BucketIndex(instanceID, m_Buckets.size())];
    for (const Node* node = head; node != nullptr; node = node->next)
        if (node->instanceID == instanceID)
            return false;
    head = new (m_NodePool.Allocate()) Node{head, instanceID, object};
    ++m_Size;
    return true;
}

bool InstanceIDTable::Erase(int32_t instanceID)
{
    Node** link = &m_Buckets[BucketIndex(instanceID, m_Buckets.size())];
    for (; *link != nullptr; link = &(*link)->next)
    {
        if ((*link)->instanceID == instanceID)
        {
            Node* erased = *link;
            *link = erased->next;
            m_NodePool.Deallocate(erased);
            --m_Size;
            return true;
        }
    }
    return false;
}

Object* InstanceIDTable::Find(int32_t instanceID) const
{
    for (const Node* node = m_Buckets[BucketIndex(instanceID, m_Buckets.size())]; node != nullptr; node = node->next)
        if (node->instanceID == instanceID)
            return node->object;
    return nullptr;
}

void InstanceIDTable::Clear()
{
    for (Node*& head : m_Buckets)
    {
        while (head != nullptr)
        {
            Node* next = head->next;
            m_NodePool.Deallocate(head);
            head = next;
        }
    }
    m_Size = 0;
}
