#include "PlatformDependent/Linux/PlayerPrefs.h"

#include <bit>
#include <cstdint>
#include <map>
#include <mutex>
#include <sstream>

namespace
{
// A key lives in one map at most; ints and floats share the word map.
std::map<std::string, uint32_t> gIntKeys;
std::map<std::string, std::string> gStringKeys;
// The store belongs to the main thread. The stop watchdog reads it from its own thread (ToText), so
// every change is made under this lock; reads on the main thread need none.
std::mutex gChangeLock;

void Clear()
{
    gIntKeys.clear();
    gStringKeys.clear();
}
} // namespace

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    const std::lock_guard<std::mutex> lock(gChangeLock);
    gStringKeys.erase(key);
    gIntKeys[key] = static_cast<uint32_t>(value);
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    const std::lock_guard<std::mutex> lock(gChangeLock);
    gStringKeys.erase(key);
    gIntKeys[key] = std::bit_cast<uint32_t>(value);
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    const std::lock_guard<std::mutex> lock(gChangeLock);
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
    const std::lock_guard<std::mutex> lock(gChangeLock);
    gIntKeys.erase(key);
    gStringKeys.erase(key);
}

void PlayerPrefs::DeleteAll()
{
    const std::lock_guard<std::mutex> lock(gChangeLock);
    Clear();
}

namespace
{
// Each entry is a header line, then its bytes: "i KEYLENGTH WORD\nKEY\n" or
// "s KEYLENGTH VALUELENGTH\nKEYVALUE\n"; lengths make any byte safe in keys and values. The text
// ends with "end COUNT\n", so that a text cut between two entries is told from a whole one. Texts
// of the first version have no end line and are still read.
const char kFirstHeader[] = "tavik preferences 1\n";
const char kTextHeader[] = "tavik preferences 2\n";
const char kEndMark[] = "end ";
static_assert(sizeof(kFirstHeader) == sizeof(kTextHeader), "the entries start at the same place in both versions");

size_t EntryCount()
{
    return gIntKeys.size() + gStringKeys.size();
}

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
        error = "entry " + std::to_string(EntryCount() + 1) + " is cut or malformed";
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

// The end line, once the entries before it are read: it must count them and close the text.
bool ReadEndMark(std::istream& in, std::string& error)
{
    std::string mark(sizeof(kEndMark) - 2, '\0');
    // Read as a signed number: an unsigned read would take "-1" for the largest count.
    long long count = 0;
    if (!ReadBytes(in, mark.size(), mark) || mark != std::string(kEndMark + 1, sizeof(kEndMark) - 2) ||
        !(in >> count) || in.get() != '\n' || in.peek() != std::char_traits<char>::eof())
    {
        error = "its end line is malformed";
        return false;
    }
    if (count < 0)
    {
        error = "its end line gives a negative number of entries (" + std::to_string(count) + ")";
        return false;
    }
    if (static_cast<unsigned long long>(count) != EntryCount())
    {
        error = "its end line counts " + std::to_string(count) + " entries, not " + std::to_string(EntryCount());
        return false;
    }
    return true;
}

bool ReadEntries(std::istream& in, bool hasEndMark, size_t textSize, std::string& error)
{
    for (int kind = in.get(); kind != std::char_traits<char>::eof(); kind = in.get())
    {
        if (hasEndMark && kind == kEndMark[0])
            return ReadEndMark(in, error);
        const bool known = kind == 'i' || kind == 's';
        if (!known || in.get() != ' ' || !ReadEntry(in, static_cast<char>(kind), textSize, error))
        {
            if (error.empty())
                error = "entry " + std::to_string(EntryCount() + 1) + (known ? " is cut or malformed" : " has no known kind");
            return false;
        }
    }
    if (hasEndMark)
        error = "it ends after entry " + std::to_string(EntryCount()) + " without its end line";
    return !hasEndMark;
}
} // namespace

std::string PlayerPrefs::ToText()
{
    const std::lock_guard<std::mutex> lock(gChangeLock);
    std::string text = kTextHeader;
    for (const auto& [key, word] : gIntKeys)
        text += "i " + std::to_string(key.size()) + " " + std::to_string(word) + "\n" + key + "\n";
    for (const auto& [key, value] : gStringKeys)
        text += "s " + std::to_string(key.size()) + " " + std::to_string(value.size()) + "\n" + key + value + "\n";
    text += kEndMark + std::to_string(EntryCount()) + "\n";
    return text;
}

bool PlayerPrefs::FromText(const std::string& text, std::string& error)
{
    const std::lock_guard<std::mutex> lock(gChangeLock);
    Clear();
    error.clear();
    const bool hasEndMark = text.rfind(kTextHeader, 0) == 0;
    if (!hasEndMark && text.rfind(kFirstHeader, 0) != 0)
    {
        error = "it does not start with \"" + std::string(kTextHeader, sizeof(kTextHeader) - 2) + "\"";
        return false;
    }
    std::istringstream in(text.substr(sizeof(kTextHeader) - 1));
    if (!ReadEntries(in, hasEndMark, text.size(), error))
    {
        Clear();
        return false;
    }
    return true;
}
