#pragma once

#include "Runtime/Utilities/sorted_vector.h"

#include <stdexcept>

// A map kept as a vector of (key, value) pairs sorted by key.
template <class Key, class Value, class Compare = std::less<Key>,
          class Alloc = std::allocator<std::pair<Key, Value>>>
class vector_map
    : public sorted_vector<std::pair<Key, Value>, Key, sorted_vector_first<std::pair<Key, Value>>, Compare, Alloc>
{
    using base = sorted_vector<std::pair<Key, Value>, Key, sorted_vector_first<std::pair<Key, Value>>, Compare, Alloc>;

public:
    using mapped_type = Value;
    using base::base;

    std::pair<typename base::iterator, bool> insert_one(const Key& key, const Value& value)
    {
        return base::insert_one(std::make_pair(key, value));
    }
    using base::insert_one;

    // The value under key; throws std::out_of_range when missing.
    const Value& at(const Key& key) const
    {
        const auto found = base::find(key);
        if (found == base::end())
            throw std::out_of_range("vector_map::at");
        return found->second;
    }

    // The value under key, inserted default-constructed when missing.
    Value& operator[](const Key& key)
    {
        return insert_one(std::make_pair(key, Value())).first->second;
    }
};
