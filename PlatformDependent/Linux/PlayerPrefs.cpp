#include "PlatformDependent/Linux/PlayerPrefs.h"

#include <bit>
#include <charconv>
#include <cstddef>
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

namespace
{
// The text is gathered into pieces of this size: small enough to stay in the cache, large enough that
// a 16 MB store takes a few hundred writes.
const size_t kPieceSize = 1 << 16;

size_t DigitCount(uint64_t value)
{
    size_t count = 1;
    for (; value >= 10; value /= 10)
        ++count;
    return count;
}

// The length of the text, from the lengths of its parts, so that a store too large is refused before
// anything is written.
size_t TextSize()
{
    size_t size = sizeof(kTextHeader) - 1;
    for (const auto& [key, word] : gIntKeys)
        size += 2 + DigitCount(key.size()) + 1 + DigitCount(word) + 1 + key.size() + 1;
    for (const auto& [key, value] : gStringKeys)
        size += 2 + DigitCount(key.size()) + 1 + DigitCount(value.size()) + 1 + key.size() + value.size() + 1;
    return size + sizeof(kEndMark) - 1 + DigitCount(EntryCount()) + 1;
}

struct TextPieces
{
    const std::function<bool(std::string_view)>& write;
    std::string piece;
    bool failed = false;

    void Flush()
    {
        if (!failed && !piece.empty())
            failed = !write(piece);
        piece.clear();
    }
    void Add(std::string_view text)
    {
        if (piece.size() + text.size() > kPieceSize)
            Flush();
        if (text.size() > kPieceSize)
            failed = failed || !write(text);
        else
            piece.append(text);
    }
    void AddNumber(uint64_t value)
    {
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), value);
        Add(std::string_view(digits, static_cast<size_t>(end.ptr - digits)));
    }
};
} // namespace

PlayerPrefs::TextWrite PlayerPrefs::WriteText(size_t largestSize, const std::function<bool(std::string_view)>& write)
{
    const std::lock_guard<std::mutex> lock(gChangeLock);
    if (TextSize() > largestSize)
        return TextWrite::TooLarge;
    TextPieces pieces{write, {}, false};
    pieces.piece.reserve(kPieceSize);
    pieces.Add(kTextHeader);
    for (const auto& [key, word] : gIntKeys)
    {
        pieces.Add("i ");
        pieces.AddNumber(key.size());
        pieces.Add(" ");
        pieces.AddNumber(word);
        pieces.Add("\n");
        pieces.Add(key);
        pieces.Add("\n");
    }
    for (const auto& [key, value] : gStringKeys)
    {
        pieces.Add("s ");
        pieces.AddNumber(key.size());
        pieces.Add(" ");
        pieces.AddNumber(value.size());
        pieces.Add("\n");
        pieces.Add(key);
        pieces.Add(value);
        pieces.Add("\n");
    }
    pieces.Add(kEndMark);
    pieces.AddNumber(EntryCount());
    pieces.Add("\n");
    pieces.Flush();
    return pieces.failed ? TextWrite::Failed : TextWrite::Written;
}

std::string PlayerPrefs::ToText()
{
    std::string text;
    WriteText(SIZE_MAX, [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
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
