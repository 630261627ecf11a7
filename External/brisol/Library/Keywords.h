#pragma once

#include <cstdint>
#include <string>

// A set of N bits stored in 32-bit words; bit n is bit n % 32 of word n / 32.
template <int N>
class fixed_bitset
{
public:
    void set(int bit) { m_Words[bit / 32] |= 1u << (bit % 32); }
    void reset(int bit) { m_Words[bit / 32] &= ~(1u << (bit % 32)); }
    bool test(int bit) const { return (m_Words[bit / 32] >> (bit % 32)) & 1u; }
    bool operator==(const fixed_bitset& other) const
    {
        for (int i = 0; i < kWordCount; ++i)
            if (m_Words[i] != other.m_Words[i])
                return false;
        return true;
    }
    uint32_t GetWord(int index) const { return m_Words[index]; }

private:
    static constexpr int kWordCount = (N + 31) / 32;
    uint32_t m_Words[kWordCount] = {};
};

using ShaderKeywordSet = fixed_bitset<64>;

// Shader keywords: names registered once into bits; the current set is what the renderer switches on
// and what GPU sub-programs are chosen by.
namespace keywords
{
// The bit of the name, registered when new; past 63 names every new name shares bit 63.
int Create(const std::string& name);
void Enable(int bit);
void Disable(int bit);
const ShaderKeywordSet* GetCurrentKeywords();
// Creates the registry with its built-in keywords; Create calls it on first use.
void Initialize();
// Number of names that have a bit of their own.
int GetKeywordCount();
} // namespace keywords
