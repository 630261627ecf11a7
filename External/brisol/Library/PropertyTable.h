#pragma once

#include "External/brisol/Library/FastPropertyName.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Brisol
{
// The next of the stamps that tell property tables and their states apart: 1, 2, 3, ...
uint64_t NextPropertyTableStamp();

// One kind of a sheet's values keyed by interned name: a flat index in name order, the names' numbers
// alongside it so a look-up searches one packed array instead of loading an entry per step, and the
// entries in blocks that never move, so references to values stay valid for the table's life.
// Entries are only ever added.
template <class V>
class PropertyTable
{
public:
    using key_type = FastPropertyName;
    using mapped_type = V;
    using value_type = std::pair<FastPropertyName, V>;

    template <bool IsConst>
    class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = PropertyTable::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<IsConst, const value_type&, value_type&>;
        using pointer = std::conditional_t<IsConst, const value_type*, value_type*>;

        Iterator() = default;
        explicit Iterator(const value_type* const* slot) : m_Slot(slot) {}
        // A mutable iterator converts to a constant one.
        template <bool OtherConst, class = std::enable_if_t<IsConst && !OtherConst>>
        Iterator(const Iterator<OtherConst>& other) : m_Slot(other.Slot())
        {
        }

        reference operator*() const { return **const_cast<value_type* const*>(m_Slot); }
        pointer operator->() const { return *const_cast<value_type* const*>(m_Slot); }
        Iterator& operator++()
        {
            ++m_Slot;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_Slot;
            return before;
        }
        Iterator& operator--()
        {
            --m_Slot;
            return *this;
        }
        Iterator& operator+=(difference_type n)
        {
            m_Slot += n;
            return *this;
        }
        Iterator operator+(difference_type n) const { return Iterator(m_Slot + n); }
        difference_type operator-(const Iterator& other) const { return m_Slot - other.m_Slot; }
        bool operator==(const Iterator& other) const { return m_Slot == other.m_Slot; }
        bool operator!=(const Iterator& other) const { return m_Slot != other.m_Slot; }
        const value_type* const* Slot() const { return m_Slot; }

    private:
        const value_type* const* m_Slot = nullptr;
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    PropertyTable() = default;
    PropertyTable(const PropertyTable& other)
    {
        // A copy is another table, with a stamp of its own.
        m_Index.reserve(other.m_Index.size());
        for (const value_type* entry : other.m_Index)
            m_Index.push_back(Append(entry->first, entry->second));
        m_Keys = other.m_Keys;
    }
    PropertyTable& operator=(const PropertyTable&) = delete;

    iterator begin() { return iterator(FirstSlot()); }
    iterator end() { return iterator(EndSlot()); }
    const_iterator begin() const { return const_iterator(FirstSlot()); }
    const_iterator end() const { return const_iterator(EndSlot()); }
    size_t size() const { return m_Index.size(); }
    // Unique among all tables and renewed whenever an entry is added: an entry found, or not found,
    // under an unchanged stamp is still where this table's answer lies (values change in place).
    uint64_t GetStamp() const { return m_Stamp; }
    // Starts loading what a look-up reads first, for a caller that knows it will search soon.
    void PrefetchLookup() const
    {
        __builtin_prefetch(m_Keys.data());
        __builtin_prefetch(m_Index.data());
    }
    bool empty() const { return m_Index.empty(); }

    iterator lower_bound(const FastPropertyName& name) { return iterator(LowerBound(name)); }
    const_iterator lower_bound(const FastPropertyName& name) const { return const_iterator(LowerBound(name)); }

    iterator find(const FastPropertyName& name) { return iterator(Find(name)); }
    const_iterator find(const FastPropertyName& name) const { return const_iterator(Find(name)); }
    size_t count(const FastPropertyName& name) const { return Find(name) != EndSlot() ? 1 : 0; }

    V& at(const FastPropertyName& name)
    {
        return const_cast<V&>(static_cast<const PropertyTable&>(*this).at(name));
    }
    const V& at(const FastPropertyName& name) const
    {
        const value_type* const* slot = Find(name);
        if (slot == EndSlot())
            throw std::out_of_range("PropertyTable::at");
        return (*slot)->second;
    }
    V& operator[](const FastPropertyName& name) { return try_emplace(name).first->second; }

    // Adds the name with a value made of the arguments unless it is present; one search either way.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const FastPropertyName& name, Args&&... args)
    {
        const value_type* const* slot = LowerBound(name);
        if (slot != EndSlot() && (*slot)->first == name)
            return {iterator(slot), false};
        return {InsertAt(slot, name, V(std::forward<Args>(args)...)), true};
    }
    std::pair<iterator, bool> emplace(const FastPropertyName& name, const V& value) { return try_emplace(name, value); }
    // The position is only a hint; the name goes where it belongs.
    iterator emplace_hint(const_iterator, const FastPropertyName& name, const V& value)
    {
        return try_emplace(name, value).first;
    }
    // Adds the names not present yet.
    template <class It>
    void insert(It first, It last)
    {
        for (; first != last; ++first)
            try_emplace(first->first, first->second);
    }

private:
    static constexpr size_t kFirstBlockSize = 4;

    const value_type* const* FirstSlot() const { return m_Index.data(); }
    const value_type* const* EndSlot() const { return FirstSlot() + m_Index.size(); }
    const value_type* const* LowerBound(const FastPropertyName& name) const
    {
        return FirstSlot() + (std::lower_bound(m_Keys.begin(), m_Keys.end(), name.index) - m_Keys.begin());
    }
    const value_type* const* Find(const FastPropertyName& name) const
    {
        const value_type* const* slot = LowerBound(name);
        return slot != EndSlot() && (*slot)->first == name ? slot : EndSlot();
    }

    iterator InsertAt(const value_type* const* slot, const FastPropertyName& name, V value)
    {
        const auto position = slot - FirstSlot();
        m_Stamp = NextPropertyTableStamp();
        value_type* entry = Append(name, std::move(value));
        m_Index.insert(m_Index.begin() + position, entry);
        m_Keys.insert(m_Keys.begin() + position, name.index);
        return iterator(FirstSlot() + position);
    }

    // The entry goes at the end of the last block; a full block is followed by one twice its size.
    value_type* Append(const FastPropertyName& name, V value)
    {
        if (m_Blocks.empty() || m_LastBlockUsed == m_LastBlockSize)
        {
            m_LastBlockSize = m_Blocks.empty() ? kFirstBlockSize : m_LastBlockSize * 2;
            m_Blocks.push_back(std::make_unique<value_type[]>(m_LastBlockSize));
            m_LastBlockUsed = 0;
        }
        value_type& entry = m_Blocks.back()[m_LastBlockUsed++];
        entry.first = name;
        entry.second = std::move(value);
        return &entry;
    }

    std::vector<value_type*> m_Index;
    std::vector<int> m_Keys; // m_Index's names, in the same order
    std::vector<std::unique_ptr<value_type[]>> m_Blocks;
    size_t m_LastBlockSize = 0;
    size_t m_LastBlockUsed = 0;
    uint64_t m_Stamp = NextPropertyTableStamp();
};
} // namespace Brisol
