#pragma once

#include "Runtime/Utilities/MemoryPool.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;

// Hash map from instance ID to live object with unique keys and separate chaining. The hash is
// ID / 2 (truncating toward zero) taken as a 32-bit unsigned value modulo the bucket count, so the
// even IDs fill consecutive buckets. New entries go to the head of their chain; the bucket count
// steps through a prime sequence and grows when an insertion would make the element count exceed
// it, moving the nodes bucket by bucket, each to the head of its new chain. Walking the table
// (buckets ascending, each chain from its head) therefore gives a reproducible order.
class InstanceIDTable
{
public:
    explicit InstanceIDTable(size_t sizeHint);
    ~InstanceIDTable();
    InstanceIDTable(const InstanceIDTable&) = delete;
    InstanceIDTable& operator=(const InstanceIDTable&) = delete;

    // Inserts the pair unless the ID is already present (then the first entry is kept, false).
    bool Insert(int32_t instanceID, Object* object);
    // Removes the entry of the ID; false when there is none.
    bool Erase(int32_t instanceID);
    Object* Find(int32_t instanceID) const;
    // Drops every entry without touching the objects.
    void Clear();

    size_t Size() const { return m_Size; }
    size_t BucketCount() const { return m_Buckets.size(); }

    // Calls function(instanceID, object) for every entry in table order. The function must not
    // insert or erase.
    template <class Function>
    void ForEach(Function&& function) const
    {
        for (const Node* head : m_Buckets)
            for (const Node* node = head; node != nullptr; node = node->next)
                function(node->instanceID, node->object);
    }

    static size_t NextPrimeBucketCount(size_t count);

private:
    struct Node
    {
        Node* next;
        int32_t instanceID;
        Object* object;
    };

    size_t BucketIndex(int32_t instanceID, size_t bucketCount) const
    {
        return static_cast<uint32_t>(instanceID / 2) % bucketCount;
    }
    void GrowFor(size_t elementCount);

    std::vector<Node*> m_Buckets;
    size_t m_Size = 0;
    // Nodes come from a pool: one table entry per live object.
    MemoryPool m_NodePool;
};
