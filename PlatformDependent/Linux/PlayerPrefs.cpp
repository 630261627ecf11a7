#include "PlatformDependent/Linux/PlayerPrefs.h"

#include <bit>
#include <cstdint>
#include <map>

namespace
{
// A key lives in one map at most; ints and floats share the word map.
std::map<std::string, uint32_t> gIntKeys;
std::map<std::string, std::string> gStringKeys;
} // namespace

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    gStringKeys.erase(key);
    gIntKeys[key] = static_cast<uint32_t>(value);
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    gStringKeys.erase(key);
    gIntKeys[key] = std::bit_cast<uint32_t>(value);
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    gIntKeys.erase(key);
    gStringKeys[key] = value;
    return true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    const auto found = gIntKeys.find(key);
    return found != gIntKeys.end() ? static_cast<int>(found->second) : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    const auto found = gIntKeys.find(key);
    return found != gIntKeys.end() ? std::bit_cast<float>(found->second) : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    const auto found = gStringKeys.find(key);
    return found != gStringKeys.end() ? found->second : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    return gIntKeys.count(key) != 0 || gStringKeys.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    gIntKeys.erase(key);
    gStringKeys.erase(key);
}

void PlayerPrefs::DeleteAll()
{
    gIntKeys.clear();
    gStringKeys.clear();
}
