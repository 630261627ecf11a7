#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Values under 32-bit keys. Keys that are non-negative multiples of Stride are kept in a vector indexed
// by key / Stride while they stay dense (below twice the entry count plus a margin); every other key
// goes to a hash map. A slot holding `empty` is a missing entry.
template<class Value, int Stride = 1>
class DenseIntTable
{
public:
    explicit DenseIntTable(const Value& empty) : m_Empty(empty) {}

    // The entry of key, null when there is none.
    const Value* Find(int32_t key) const
    {
        const size_t index = DenseIndex(key);
        if (index < m_Dense.size())
            return m_Dense[index] == m_Empty ? nullptr : &m_Dense[index];
        const auto found = m_Sparse.find(key);
        return found != m_Sparse.end() ? &found->second : nullptr;
    }
    Value* Find(int32_t key) { return const_cast<Value*>(static_cast<const DenseIntTable&>(*this).Find(key)); }

    // The slot of key, holding `empty` when the entry is new; the caller fills it.
    Value& Insert(int32_t key)
    {
        size_t index = DenseIndex(key);
        if (index != kNotDense && index >= m_Dense.size() && index < 2 * m_Count + kDenseMargin)
            GrowDense(index + 1);
        if (index < m_Dense.size())
        {
            if (m_Dense[index] == m_Empty)
                ++m_Count;
            return m_Dense[index];
        }
        const auto [entry, inserted] = m_Sparse.try_emplace(key, m_Empty);
        if (inserted)
            ++m_Count;
        return entry->second;
    }

    // Makes room at once for `entries` more entries with keys up to highestKey, when the keys of the
    // range would be kept in the vector once they are in: one step instead of repeated doubling.
    void Reserve(size_t entries, int32_t highestKey)
    {
        const size_t index = DenseIndex(highestKey);
        if (index != kNotDense && index >= m_Dense.size() && index < 2 * (m_Count + entries) + kDenseMargin)
            GrowDense(index + 1);
    }
    // Removes the entry of key; false when there is none.
    bool Erase(int32_t key)
    {
        const size_t index = DenseIndex(key);
        if (index < m_Dense.size())
        {
            if (m_Dense[index] == m_Empty)
                return false;
            m_Dense[index] = m_Empty;
            --m_Count;
            return true;
        }
        if (m_Sparse.erase(key) == 0)
            return false;
        --m_Count;
        return true;
    }

    // Calls function(key, value) for every entry; dense keys first, in ascending order.
    template<class Function>
    void ForEach(Function&& function) const
    {
        for (size_t index = 0; index < m_Dense.size(); ++index)
            if (!(m_Dense[index] == m_Empty))
                function(static_cast<int32_t>(index * Stride), m_Dense[index]);
        for (const auto& [key, value] : m_Sparse)
            function(key, value);
    }

    size_t Size() const { return m_Count; }
    // Slots of the vector part.
    size_t DenseSize() const { return m_Dense.size(); }

private:
    static constexpr size_t kNotDense = ~size_t(0);
    static constexpr size_t kDenseMargin = 4096;

    static size_t DenseIndex(int32_t key)
    {
        return key >= 0 && key % Stride == 0 ? static_cast<size_t>(key / Stride) : kNotDense;
    }

    // Grows the vector (at least doubling) and moves the hash map's entries that now fit into it.
    void GrowDense(size_t needed)
    {
        const size_t size = std::max(needed, m_Dense.size() * 2);
        m_Dense.resize(size, m_Empty);
        for (auto it = m_Sparse.begin(); it != m_Sparse.end();)
        {
            const size_t index = DenseIndex(it->first);
            if (index < size)
            {
                m_Dense[index] = it->second;
                it = m_Sparse.erase(it);
            }
            else
                ++it;
        }
    }

    Value m_Empty;
    std::vector<Value> m_Dense;
    std::unordered_map<int32_t, Value> m_Sparse;
    size_t m_Count = 0;
};
