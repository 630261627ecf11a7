/*
 * Keeps elements in a vector sorted by the key KeyOf takes from each, so lookups are binary
 * searches under Compare and each insertion shifts the later elements. Searches start at
 * lower_bound; find and insert_one then treat two keys as equal when neither orders before the
 * other, which keeps at most one element per key. vector_set uses each element as its own key, and
 * the pair extractor orders pairs by their first member.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// A set kept as a sorted vector. KeyOf gives the key an element is ordered by.
template <class T, class Key, class KeyOf, class Compare = std::less<Key>, class Alloc = std::allocator<T>>
class sorted_vector
{
public:
    using value_type = T;
    using key_type = Key;
    using container = std::vector<T, Alloc>;
    using iterator = typename container::iterator;
    using const_iterator = typename container::const_iterator;
    using size_type = typename container::size_type;

    explicit sorted_vector(const Compare& compare = Compare()) : m_Compare(compare) {}

    iterator begin() { return m_Data.begin(); }
    iterator end() { return m_Data.end(); }
    const_iterator begin() const { return m_Data.begin(); }
    const_iterator end() const { return m_Data.end(); }
    size_type size() const { return m_Data.size(); }
    bool empty() const { return m_Data.empty(); }
    void clear() { m_Data.clear(); }
    void reserve(size_type n) { m_Data.reserve(n); }
    T& operator[](size_type i) { return m_Data[i]; }
    const T& operator[](size_type i) const { return m_Data[i]; }
    // Direct access to the vector: any change made through it must leave the elements sorted and
    // the keys unique, since every search assumes both.
    container& get_vector() { return m_Data; }
    const container& get_vector() const { return m_Data; }

    iterator lower_bound(const Key& key)
    {
        // std::lower_bound calls its comparator as (element, key) and std::upper_bound calls it as
        // (key, element), which is why there are two adapters.
        return std::lower_bound(m_Data.begin(), m_Data.end(), key, ElementLess(m_Compare));
    }
    const_iterator lower_bound(const Key& key) const
    {
        return std::lower_bound(m_Data.begin(), m_Data.end(), key, ElementLess(m_Compare));
    }
    iterator upper_bound(const Key& key)
    {
        return std::upper_bound(m_Data.begin(), m_Data.end(), key, KeyLess(m_Compare));
    }
    const_iterator upper_bound(const Key& key) const
    {
        return std::upper_bound(m_Data.begin(), m_Data.end(), key, KeyLess(m_Compare));
    }

    // Lower-bound search followed by an equality test.
    iterator find(const Key& key)
    {
        const iterator i = lower_bound(key);
        // lower_bound has already ruled out element < key, so only key < element is left to test:
        // in {1, 3, 5}, find(4) stops at 5 and fails, while find(3) stops at 3 and succeeds.
        return i != end() && !m_Compare(key, KeyOf()(*i)) ? i : end();
    }
    const_iterator find(const Key& key) const
    {
        const const_iterator i = lower_bound(key);
        return i != end() && !m_Compare(key, KeyOf()(*i)) ? i : end();
    }
    size_type count(const Key& key) const { return find(key) != end() ? 1 : 0; }

    // Inserts only when no element with an equal key exists; the first one stays.
    std::pair<iterator, bool> insert_one(const T& value)
    {
        const iterator i = lower_bound(KeyOf()(value));
        if (i != end() && !m_Compare(KeyOf()(value), KeyOf()(*i)))
            return std::make_pair(i, false);
        // Inserting before the lower bound keeps the order, so 4 going into {1, 3, 5} lands before
        // 5; the later elements shift, and iterators may be invalidated.
        return std::make_pair(m_Data.insert(i, value), true);
    }

    iterator erase(iterator position) { return m_Data.erase(position); }
    size_type erase(const Key& key)
    {
        const iterator i = find(key);
        if (i == end())
            return 0;
        m_Data.erase(i);
        return 1;
    }

private:
    struct ElementLess
    {
        explicit ElementLess(const Compare& compare) : m_Compare(compare) {}
        bool operator()(const T& element, const Key& key) const { return m_Compare(KeyOf()(element), key); }
        // Refers to the container's comparator, so an adapter is valid only while its container
        // lives; each one is built for a single search.
        const Compare& m_Compare;
    };
    struct KeyLess
    {
        explicit KeyLess(const Compare& compare) : m_Compare(compare) {}
        bool operator()(const Key& key, const T& element) const { return m_Compare(key, KeyOf()(element)); }
        const Compare& m_Compare;
    };

    container m_Data;
    Compare m_Compare;
};

template <class T>
struct sorted_vector_identity
{
    const T& operator()(const T& value) const { return value; }
};

template <class Pair>
struct sorted_vector_first
{
    const typename Pair::first_type& operator()(const Pair& value) const { return value.first; }
};

// A sorted-vector set.
template <class T, class Compare = std::less<T>, class Alloc = std::allocator<T>>
using vector_set = sorted_vector<T, T, sorted_vector_identity<T>, Compare, Alloc>;
