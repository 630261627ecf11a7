/*
 * Keeps a registry that gives each keyword name its own bit, plus one global set of enabled bits.
 * The registry is built lazily on first use, and the built-in names are registered first, so their
 * bits are fixed. Enable and Disable flip bits in the shared set that GetCurrentKeywords returns.
 */
#include "External/brisol/Library/Keywords.h"

#include <map>

namespace keywords
{
namespace
{
// Bits 0-62 go to one name each; bit 63 is shared by every name past those, and Enable and Disable
// accept 0 through 63.
constexpr int kMaxKeywordBits = 63;

// Initialize registers these in this order, so SPOT gets bit 0 and SHADOWS_PCF4 gets bit 10.
const char* const kBuiltinKeywords[] = {
    "SPOT",       "DIRECTIONAL",    "DIRECTIONAL_COOKIE", "POINT",         "POINT_COOKIE", "POINT_NOATT",
    "SHADOWS_OFF", "SHADOWS_NATIVE", "SHADOWS_SCREEN",     "SHADOWS_CUBE", "SHADOWS_PCF4",
};

std::map<std::string, int>* s_KeywordMap = nullptr;
ShaderKeywordSet* s_Keywords = nullptr;
} // namespace

void Initialize()
{
    s_KeywordMap = new std::map<std::string, int>();
    s_Keywords = new ShaderKeywordSet();
    for (const char* name : kBuiltinKeywords)
        Create(name);
}

int Create(const std::string& name)
{
    if (s_KeywordMap == nullptr)
        Initialize();
    const auto found = s_KeywordMap->find(name);
    if (found != s_KeywordMap->end())
        return found->second;
    // A new name's bit is the number of names registered before it; the first name after the 11
    // built-ins gets bit 11.
    const int count = static_cast<int>(s_KeywordMap->size());
    if (count >= kMaxKeywordBits)
        return kMaxKeywordBits;
    s_KeywordMap->emplace(name, count);
    return count;
}

const ShaderKeywordSet* GetCurrentKeywords()
{
    if (s_KeywordMap == nullptr)
        Initialize();
    return s_Keywords;
}

// Bits outside the set are ignored.
void Enable(int bit)
{
    if (bit >= 0 && bit <= kMaxKeywordBits)
        const_cast<ShaderKeywordSet*>(GetCurrentKeywords())->set(bit);
}

void Disable(int bit)
{
    if (bit >= 0 && bit <= kMaxKeywordBits)
        const_cast<ShaderKeywordSet*>(GetCurrentKeywords())->reset(bit);
}

int GetKeywordCount()
{
    if (s_KeywordMap == nullptr)
        Initialize();
    return static_cast<int>(s_KeywordMap->size());
}
} // namespace keywords
