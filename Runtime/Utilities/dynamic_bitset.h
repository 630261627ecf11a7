#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <vector>

// Growable bit set stored in 32-bit words: bit i lives in word i / 32 at position i % 32, least
// significant first. Bits of the last word beyond size() are always 0.
class dynamic_bitset
{
public:
    using block_type = uint32_t;
    static constexpr size_t bits_per_block = 32;

    // Assigns one bit through operator[].
    class reference
    {
    public:
        reference(dynamic_bitset& set, size_t index) : m_Set(set), m_Index(index) {}
        reference& operator=(bool value)
        {
            m_Set.set_(m_Index, value);
            return *this;
        }
        reference& operator=(const reference& other) { return *this = static_cast<bool>(other); }
        operator bool() const { return m_Set.test(m_Index); }

    private:
        dynamic_bitset& m_Set;
        size_t m_Index;
    };

    dynamic_bitset() = default;
    explicit dynamic_bitset(size_t numBits) : m_Blocks(BlocksFor(numBits), 0), m_NumBits(numBits) {}
    // Also sets the first min(numBits, 32) bits from value, lowest bit first.
    dynamic_bitset(size_t numBits, unsigned long value) : dynamic_bitset(numBits)
    {
        const size_t count = numBits < bits_per_block ? numBits : bits_per_block;
        for (size_t i = 0; i < count; ++i)
            set_(i, ((value >> i) & 1u) != 0);
    }

    size_t size() const { return m_NumBits; }
    size_t num_blocks() const { return m_Blocks.size(); }
    bool empty() const { return m_NumBits == 0; }

    bool test(size_t index) const { return (m_Blocks[index / bits_per_block] >> (index % bits_per_block)) & 1u; }
    bool operator[](size_t index) const { return test(index); }
    reference operator[](size_t index) { return reference(*this, index); }

    void set_(size_t index, bool value = true)
    {
        const block_type mask = block_type(1) << (index % bits_per_block);
        if (value)
            m_Blocks[index / bits_per_block] |= mask;
        else
            m_Blocks[index / bits_per_block] &= ~mask;
    }
    void reset_(size_t index) { set_(index, false); }
    void reset_all() { std::fill(m_Blocks.begin(), m_Blocks.end(), block_type(0)); }
    void set_all()
    {
        std::fill(m_Blocks.begin(), m_Blocks.end(), ~block_type(0));
        ClearUnusedBits();
    }

    // Keeps the old bits; every added bit takes value. Resizing to 0 frees the storage.
    void resize(size_t numBits, bool value = false)
    {
        const size_t oldBits = m_NumBits;
        if (numBits == 0)
        {
            std::vector<block_type>().swap(m_Blocks);
            m_NumBits = 0;
            return;
        }
        m_Blocks.resize(BlocksFor(numBits), 0);
        m_NumBits = numBits;
        for (size_t i = oldBits; i < numBits; ++i)
            set_(i, value);
        ClearUnusedBits();
    }

    // The words, for fast bit tests (null when the set is empty).
    const block_type* blocks() const { return m_Blocks.empty() ? nullptr : m_Blocks.data(); }

    bool operator==(const dynamic_bitset& other) const = default;

private:
    static size_t BlocksFor(size_t numBits) { return (numBits + bits_per_block - 1) / bits_per_block; }

    void ClearUnusedBits()
    {
        const size_t used = m_NumBits % bits_per_block;
        if (used != 0)
            m_Blocks.back() &= (block_type(1) << used) - 1;
    }

    std::vector<block_type> m_Blocks;
    size_t m_NumBits = 0;
};
