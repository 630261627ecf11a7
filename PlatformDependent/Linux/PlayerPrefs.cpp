#include "PlatformDependent/Linux/PlayerPrefs.h"

#include <bit>
#include <cstdint>
#include <map>
#include <sstream>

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

namespace
{
// Each entry is a header line, then its bytes: "i KEYLENGTH WORD\nKEY\n" or
// "s KEYLENGTH VALUELENGTH\nKEYVALUE\n"; lengths make any byte safe in keys and values.
const char kTextHeader[] = "tavik preferences 1\n";

bool ReadBytes(std::istream& in, size_t count, std::string& into)
{
    into.assign(count, '\0');
    return count == 0 || static_cast<bool>(in.read(into.data(), static_cast<std::streamsize>(count)));
}

bool ReadEntry(std::istream& in, char kind, size_t textSize, std::string& error)
{
    size_t keyLength = 0, valueLength = 0;
    uint32_t word = 0;
    const bool header = kind == 'i' ? static_cast<bool>(in >> keyLength >> word)
                                    : static_cast<bool>(in >> keyLength >> valueLength);
    std::string key, value;
    if (!header || keyLength > textSize || valueLength > textSize || in.get() != '\n' || !ReadBytes(in, keyLength, key) || !ReadBytes(in, valueLength, value) ||
        in.get() != '\n')
    {
        error = "entry " + std::to_string(gIntKeys.size() + gStringKeys.size() + 1) + " is cut or malformed";
        return false;
    }
    if (gIntKeys.count(key) != 0 || gStringKeys.count(key) != 0)
    {
        error = "the key '" + key + "' is stored twice";
        return false;
    }
    if (kind == 'i')
        gIntKeys[key] = word;
    else
        gStringKeys[key] = value;
    return true;
}
} // namespace

std::string PlayerPrefs::ToText()
{
    std::string text = kTextHeader;
    for (const auto& [key, word] : gIntKeys)
        text += "i " + std::to_string(key.size()) + " " + std::to_string(word) + "\n" + key + "\n";
    for (const auto& [key, value] : gStringKeys)
        text += "s " + std::to_string(key.size()) + " " + std::to_string(value.size()) + "\n" + key + value + "\n";
    return text;
}

bool PlayerPrefs::FromText(const std::string& text, std::string& error)
{
    DeleteAll();
    error.clear();
    if (text.rfind(kTextHeader, 0) != 0)
    {
        error = "it does not start with \"" + std::string(kTextHeader, sizeof(kTextHeader) - 2) + "\"";
        return false;
    }
    std::istringstream in(text.substr(sizeof(kTextHeader) - 1));
    for (int kind = in.get(); kind != std::char_traits<char>::eof(); kind = in.get())
    {
        const bool known = kind == 'i' || kind == 's';
        if (!known || in.get() != ' ' || !ReadEntry(in, static_cast<char>(kind), text.size(), error))
        {
            if (error.empty())
                error = "entry " + std::to_string(gIntKeys.size() + gStringKeys.size() + 1) +
                        (known ? " is cut or malformed" : " has no known kind");
            DeleteAll();
            return false;
        }
    }
    return true;
}
