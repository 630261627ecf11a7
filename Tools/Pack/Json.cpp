/*
 * A JSON parser that records a line and column for every value and can leave containers unbuilt,
 * keeping only the range of source text they cover, so large arrays need not become one JsonValue
 * per item. ParseJson builds down to a chosen depth; deeper containers are still checked but left
 * unbuilt. ParseJsonValue builds every depth but leaves unbuilt any array whose text passes
 * kUnbuiltArrayBytes. ParseJsonValueAt and VisitJsonItems later reopen an unbuilt value from its
 * source text, either building it whole or handing its items one at a time to a visitor. All of
 * them run through JsonParser, whose first error is the one reported, with its line and column.
 */
#include "Tools/Pack/Json.h"

#include <cctype>
#include <cstring>
#include <unordered_set>

namespace
{
// Arrays up to this many items are trimmed to their size once parsed.
constexpr size_t kShrunkArrayItems = 4096;
// Arrays whose text is longer than this are left unbuilt where the source stays (see ParseJsonValueAt): a
// value per item would take up to a hundred times the text.
constexpr size_t kUnbuiltArrayBytes = 512;

std::string_view TextOf(const JsonText& text)
{
    // A null text reads as empty, so parsing it fails with an unexpected end of text.
    if (text == nullptr)
        return std::string_view();
    return std::string_view(reinterpret_cast<const char*>(text->data()), text->size());
}

// Recursive-descent parser over m_Text. When given a null value, each Parse method checks the
// syntax without building anything, which is how unbuilt containers are still validated in full.
class JsonParser
{
public:
    // text is the part of source the parse may read.
    JsonParser(const JsonText& source, std::string_view text, int buildDepth, bool longArraysUnbuilt)
        : m_Source(source), m_Text(text), m_BuildDepth(buildDepth), m_LongArraysUnbuilt(longArraysUnbuilt)
    {
    }

    // Starts at a value whose first character sits at position, on line and column.
    void StartAt(size_t position, int line, int column)
    {
        m_Position = position;
        m_Line = line;
        // The line start is set back by column - 1 so that Column() reproduces the saved column:
        // position 40 at column 5 gives a line start of 36.
        m_LineStart = position - static_cast<size_t>(column - 1);
    }

    // Builds the object or array that starts here, however long; the arrays in it follow the rule.
    bool ParseContainer(JsonValue* value)
    {
        value->line = m_Line;
        value->column = Column();
        // Starts at depth 1, like a container inside a document. mayStayUnbuilt is false, so this
        // container is built even when long, while the arrays inside it follow m_LongArraysUnbuilt
        // through ParseValue.
        return Peek() == '{' ? ParseObject(value, 1) : ParseArray(value, 1, false);
    }

    // Calls visit with each item of the array that starts here, built in turn, until it returns false;
    // count alone (visit null) only checks them.
    bool VisitItems(const std::function<bool(const JsonValue&)>* visit, size_t* count)
    {
        *count = 0;
        // Steps over the '['; the caller has placed the parser on it.
        ++m_Position;
        SkipSpace();
        if (Peek() == ']')
            return true;
        JsonValue item;
        while (true)
        {
            SkipSpace();
            // The item is reset on each turn so the visitor never sees members left over from the
            // previous item.
            if (visit != nullptr)
                item = JsonValue();
            if (!ParseValue(visit != nullptr ? &item : nullptr, 1))
                return false;
            ++*count;
            // A false return from the visitor ends the walk early but successfully. The rest of
            // the array is then not checked, and count includes the item just visited.
            if (visit != nullptr && !(*visit)(item))
                return true;
            SkipSpace();
            if (Peek() == ',')
            {
                ++m_Position;
                continue;
            }
            if (Peek() == ']')
                return true;
            return Fail("expected ',' or ']' in an array");
        }
    }

    bool ParseDocument(JsonValue* value)
    {
        SkipSpace();
        if (!ParseValue(value, 0))
            return false;
        SkipSpace();
        // Only whitespace may follow the root value, so "1 2" fails at the 2.
        if (m_Position != m_Text.size())
            return Fail("unexpected text after the end of the document");
        return true;
    }

    const std::string& Error() const { return m_Error; }

private:
    bool Fail(const std::string& what)
    {
        // Only the first failure is kept. Fail calls made while unwinding still return false but
        // leave the message alone.
        if (m_Error.empty())
            m_Error = "line " + std::to_string(m_Line) + ", column " + std::to_string(Column()) + ": " + what;
        return false;
    }

    // Columns count bytes, not characters, so a multi-byte UTF-8 character earlier on the line
    // pushes later columns up by more than one.
    int Column() const { return static_cast<int>(m_Position - m_LineStart) + 1; }
    bool AtEnd() const { return m_Position >= m_Text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_Text[m_Position]; }

    // Only space, tab, CR and LF count as whitespace. Each LF starts a new line, so CRLF text
    // counts each line once.
    void SkipSpace()
    {
        while (!AtEnd())
        {
            const char c = m_Text[m_Position];
            if (c == '\n')
            {
                ++m_Position;
                ++m_Line;
                m_LineStart = m_Position;
            }
            else if (c == ' ' || c == '\t' || c == '\r')
                ++m_Position;
            else
                break;
        }
    }

    // A null value checks the text without building anything.
    bool ParseValue(JsonValue* value, int depth)
    {
        JsonValue unused;
        if (value == nullptr)
            value = &unused;
        // The position is recorded first, so even a failed or skipped value points at its first
        // character.
        value->line = m_Line;
        value->column = Column();
        if (AtEnd())
            return Fail("unexpected end of text, expected a value");
        const char c = Peek();
        // build tells a caller's value apart from the local placeholder, so each later step knows
        // whether to store anything.
        const bool build = value != &unused;
        if (c == '{' || c == '[')
        {
            // Depth is checked only for containers, before descending, which bounds the recursion
            // to kMaxJsonDepth levels.
            if (depth >= kMaxJsonDepth)
                return Fail("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            // Past m_BuildDepth a container is still fully checked, but only its kind and text
            // range are kept. ParseJson with buildDepth 1 builds the root's members and leaves
            // each object or array member unbuilt.
            if (build && depth >= m_BuildDepth)
                return SkipContainer(value, depth);
            JsonValue* into = build ? value : nullptr;
            // m_LongArraysUnbuilt is passed down to every nested array and has no effect on
            // objects.
            return c == '{' ? ParseObject(into, depth + 1) : ParseArray(into, depth + 1, m_LongArraysUnbuilt);
        }
        if (c == '"')
        {
            value->kind = JsonValue::Kind::String;
            return ParseString(build ? &value->text : nullptr);
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return ParseNumber(build ? value : nullptr);
        // A word must end at a character that is neither a letter, a digit nor '_', so "trueX"
        // falls through to the unexpected-character error.
        if (ParseWord("true"))
        {
            value->kind = JsonValue::Kind::Bool;
            value->boolean = true;
            return true;
        }
        if (ParseWord("false"))
        {
            value->kind = JsonValue::Kind::Bool;
            return true;
        }
        if (ParseWord("null"))
        {
            value->kind = JsonValue::Kind::Null;
            return true;
        }
        return Fail(std::string("unexpected character '") + c + "'");
    }

    // Checks the object or array, keeping only its kind and where its text lies.
    bool SkipContainer(JsonValue* value, int depth)
    {
        // begin is taken before parsing so the kept range includes the opening bracket.
        // LeaveUnbuilt runs afterwards, when the position is just past the closing bracket.
        const size_t begin = m_Position;
        const bool object = Peek() == '{';
        const bool parsed = object ? ParseObject(nullptr, depth + 1) : ParseArray(nullptr, depth + 1, false);
        value->kind = object ? JsonValue::Kind::Object : JsonValue::Kind::Array;
        LeaveUnbuilt(value, begin);
        return parsed;
    }

    // Keeps of the value that started at begin and ends here only where its text lies.
    void LeaveUnbuilt(JsonValue* value, size_t begin)
    {
        value->unbuilt = true;
        value->source = m_Source;
        value->sourceBegin = begin;
        // sourceBegin and sourceEnd are byte offsets into the whole source. UnbuiltText cuts this
        // range back out.
        value->sourceEnd = m_Position;
    }

    bool ParseWord(const char* word)
    {
        const size_t length = std::strlen(word);
        if (m_Text.compare(m_Position, length, word) != 0)
            return false;
        const size_t end = m_Position + length;
        if (end < m_Text.size() && (std::isalnum(static_cast<unsigned char>(m_Text[end])) || m_Text[end] == '_'))
            return false;
        m_Position = end;
        return true;
    }

    // A null value checks the object, keeping only its member names (to refuse a second of a name).
    bool ParseObject(JsonValue* value, int depth)
    {
        // Names are tracked here only when not building. A built object finds duplicates through
        // its own members instead.
        std::unordered_set<std::string> checkedNames;
        if (value != nullptr)
            value->kind = JsonValue::Kind::Object;
        ++m_Position;
        SkipSpace();
        if (Peek() == '}')
        {
            ++m_Position;
            return true;
        }
        while (true)
        {
            SkipSpace();
            if (Peek() != '"')
                return Fail("expected a member name in double quotes");
            std::string key;
            const int keyLine = m_Line;
            const int keyColumn = Column();
            if (!ParseString(&key))
                return false;
            const bool duplicate = value != nullptr ? value->Find(key) != nullptr : !checkedNames.insert(key).second;
            if (duplicate)
            {
                // The position is moved back to the key's opening quote, so the error points at
                // the second name rather than past it.
                m_Line = keyLine;
                m_Position = m_LineStart + static_cast<size_t>(keyColumn - 1);
                return Fail("duplicate member \"" + key + "\"");
            }
            SkipSpace();
            if (Peek() != ':')
                return Fail("expected ':' after a member name");
            ++m_Position;
            SkipSpace();
            JsonValue member;
            // Members share the object's depth, which was already raised when the object was
            // entered.
            if (!ParseValue(value != nullptr ? &member : nullptr, depth))
                return false;
            if (value != nullptr)
                value->members.emplace_back(std::move(key), std::move(member));
            SkipSpace();
            if (Peek() == ',')
            {
                ++m_Position;
                continue;
            }
            if (Peek() == '}')
            {
                ++m_Position;
                if (value != nullptr)
                    value->members.shrink_to_fit(); // large descriptions keep no slack per value
                return true;
            }
            return Fail("expected ',' or '}' in an object");
        }
    }

    // A null value checks the array. One that may stay unbuilt is only checked once its text passes
    // kUnbuiltArrayBytes, and what was built of it goes.
    bool ParseArray(JsonValue* value, int depth, bool mayStayUnbuilt)
    {
        const size_t begin = m_Position;
        JsonValue* into = value;
        if (value != nullptr)
            value->kind = JsonValue::Kind::Array;
        ++m_Position;
        SkipSpace();
        if (Peek() == ']')
        {
            ++m_Position;
            return true;
        }
        while (true)
        {
            SkipSpace();
            JsonValue item;
            if (!ParseValue(into != nullptr ? &item : nullptr, depth))
                return false;
            if (into != nullptr)
                into->items.push_back(std::move(item));
            // Once more than kUnbuiltArrayBytes of text has been read, the items built so far are
            // freed and the rest is only checked. An array of 200 five-digit numbers passes 512
            // bytes partway through and ends unbuilt.
            if (into != nullptr && mayStayUnbuilt && m_Position - begin > kUnbuiltArrayBytes)
            {
                std::vector<JsonValue>().swap(into->items);
                into = nullptr;
            }
            SkipSpace();
            if (Peek() == ',')
            {
                ++m_Position;
                continue;
            }
            if (Peek() == ']')
            {
                ++m_Position;
                // An array dropped partway still records its whole range, from the opening bracket
                // on.
                if (value != nullptr && into == nullptr)
                    LeaveUnbuilt(value, begin);
                // A large array keeps its slack: dropping it would copy the array at the parse's peak.
                if (into != nullptr && into->items.size() <= kShrunkArrayItems)
                    into->items.shrink_to_fit();
                return true;
            }
            return Fail("expected ',' or ']' in an array");
        }
    }

    // A null value checks the number.
    bool ParseNumber(JsonValue* value)
    {
        const size_t start = m_Position;
        auto digits = [this] {
            size_t count = 0;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9')
            {
                ++m_Position;
                ++count;
            }
            return count;
        };
        if (Peek() == '-')
            ++m_Position;
        // A leading 0 takes no more digits, so "01" fails as malformed at the 1.
        if (Peek() == '0')
            ++m_Position;
        else if (digits() == 0)
            return Fail("expected a digit");
        if (Peek() == '.')
        {
            ++m_Position;
            if (digits() == 0)
                return Fail("expected a digit after '.'");
        }
        if (Peek() == 'e' || Peek() == 'E')
        {
            ++m_Position;
            if (Peek() == '+' || Peek() == '-')
                ++m_Position;
            if (digits() == 0)
                return Fail("expected a digit in the exponent");
        }
        // A letter, digit or dot right after the number means it is not a complete token, as in
        // "1.2.3" or "12abc".
        if (!AtEnd() && (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '.'))
            return Fail("malformed number");
        if (value != nullptr)
        {
            value->kind = JsonValue::Kind::Number;
            // The number is kept as its text, so no precision is lost here and readers choose
            // integer or real parsing.
            value->text = m_Text.substr(start, m_Position - start);
        }
        return true;
    }

    bool ParseHex4(uint32_t* code)
    {
        *code = 0;
        // Reads exactly four hex digits of either case, so "00e9" gives 0xE9.
        for (int i = 0; i < 4; ++i)
        {
            const char c = Peek();
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<uint32_t>(c - 'A' + 10);
            else
                return Fail("expected four hexadecimal digits after \\u");
            *code = *code * 16 + digit;
            ++m_Position;
        }
        return true;
    }

    static void AppendUtf8(uint32_t code, std::string* out)
    {
        // Encodes code in one to four UTF-8 bytes, chosen by its range: 0xE9 gives C3 A9.
        if (code < 0x80)
            out->push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            out->push_back(static_cast<char>(0xC0 | (code >> 6)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out->push_back(static_cast<char>(0xE0 | (code >> 12)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out->push_back(static_cast<char>(0xF0 | (code >> 18)));
            out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    bool ParseEscape(std::string* out)
    {
        const char c = Peek();
        ++m_Position;
        // Each pair maps the letter after the backslash to the character it stands for.
        static const char kSimple[][2] = {{'"', '"'}, {'\\', '\\'}, {'/', '/'}, {'b', '\b'},
                                          {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
        for (const auto& pair : kSimple)
        {
            if (c == pair[0])
            {
                out->push_back(pair[1]);
                return true;
            }
        }
        if (c != 'u')
        {
            // The position goes back to the escape's letter so the error points at it.
            --m_Position;
            return Fail("unknown escape sequence");
        }
        uint32_t code;
        if (!ParseHex4(&code))
            return false;
        if (code >= 0xDC00 && code <= 0xDFFF)
            return Fail("unpaired low surrogate in \\u escape");
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            if (m_Text.compare(m_Position, 2, "\\u") != 0)
                return Fail("unpaired high surrogate in \\u escape");
            m_Position += 2;
            uint32_t low;
            if (!ParseHex4(&low))
                return false;
            if (low < 0xDC00 || low > 0xDFFF)
                return Fail("unpaired high surrogate in \\u escape");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(code, out);
        return true;
    }

    // A null out checks the string.
    bool ParseString(std::string* out)
    {
        std::string unused;
        if (out == nullptr)
            out = &unused;
        ++m_Position;
        while (true)
        {
            if (AtEnd())
                return Fail("unterminated string");
            const char c = m_Text[m_Position];
            if (c == '"')
            {
                ++m_Position;
                return true;
            }
            // Raw control characters below 0x20, newlines included, are refused, so SkipSpace sees
            // every line break in the text.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in a string");
            if (c == '\\')
            {
                ++m_Position;
                if (!ParseEscape(out))
                    return false;
                continue;
            }
            // When only checking, plain characters are not copied, though escapes still decode
            // into the placeholder.
            if (out != &unused)
                out->push_back(c);
            ++m_Position;
        }
    }

    JsonText m_Source; // what unbuilt values keep
    std::string_view m_Text;
    // Containers at this depth or deeper are left unbuilt when a value is being built.
    int m_BuildDepth;
    bool m_LongArraysUnbuilt;
    size_t m_Position = 0;
    // Offset of the current line's first byte in m_Text; Column() counts from it.
    size_t m_LineStart = 0;
    int m_Line = 1;
    std::string m_Error;
};
} // namespace

const JsonValue* JsonValue::Find(const std::string& key) const
{
    // A linear search that returns the first member named key. The parser refuses duplicate names,
    // so in a parsed object the first is the only one.
    for (const auto& [name, member] : members)
    {
        if (name == key)
            return &member;
    }
    return nullptr;
}

JsonValue* JsonValue::Find(const std::string& key)
{
    // Reuses the const search and casts the result back, which is allowed because this object is
    // not const.
    return const_cast<JsonValue*>(static_cast<const JsonValue&>(*this).Find(key));
}

const char* JsonKindName(JsonValue::Kind kind)
{
    switch (kind)
    {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return "a boolean";
    case JsonValue::Kind::Number: return "a number";
    case JsonValue::Kind::String: return "a string";
    case JsonValue::Kind::Array: return "an array";
    case JsonValue::Kind::Object: return "an object";
    }
    // Reached only for a kind value outside the listed enumerators.
    return "a value";
}

namespace
{
bool ParseDocument(const JsonText& text, int buildDepth, bool longArraysUnbuilt, JsonValue* value, std::string* error)
{
    JsonParser parser(text, TextOf(text), buildDepth, longArraysUnbuilt);
    *value = JsonValue();
    if (parser.ParseDocument(value))
        return true;
    *error = parser.Error();
    return false;
}
} // namespace

bool ParseJson(const JsonText& text, JsonValue* value, std::string* error, int buildDepth)
{
    // buildDepth decides how deep containers are built. Long arrays are always built here.
    return ParseDocument(text, buildDepth, false, value, error);
}

bool ParseJsonValue(const JsonText& text, JsonValue* value, std::string* error)
{
    // Every depth is built, but arrays whose text passes kUnbuiltArrayBytes stay unbuilt for
    // ParseJsonValueAt or VisitJsonItems.
    return ParseDocument(text, kMaxJsonDepth, true, value, error);
}

std::string_view UnbuiltText(const JsonValue& value)
{
    const std::string_view source = TextOf(value.source);
    // Gives an empty view when the value is not unbuilt or its range does not fit the source, so
    // callers treat both cases alike.
    if (!value.unbuilt || value.sourceBegin > value.sourceEnd || value.sourceEnd > source.size())
        return std::string_view();
    return source.substr(value.sourceBegin, value.sourceEnd - value.sourceBegin);
}

namespace
{
bool IsInSource(const JsonValue& unbuilt)
{
    // The column must fit before sourceBegin, because StartAt derives the line start from it. An
    // empty range, or a column that would put the line start before the text, is refused.
    return !UnbuiltText(unbuilt).empty() && unbuilt.column >= 1 &&
           static_cast<size_t>(unbuilt.column - 1) <= unbuilt.sourceBegin;
}

// A parser over the text of an unbuilt value, at its start.
JsonParser ParserAt(const JsonValue& unbuilt)
{
    // The text is cut at sourceEnd so the parse cannot read past the value, and arrays nested in
    // it may again stay unbuilt.
    JsonParser parser(unbuilt.source, TextOf(unbuilt.source).substr(0, unbuilt.sourceEnd), kMaxJsonDepth, true);
    parser.StartAt(unbuilt.sourceBegin, unbuilt.line, unbuilt.column);
    return parser;
}
} // namespace

bool ParseJsonValueAt(const JsonValue& unbuilt, JsonValue* value, std::string* error)
{
    if (!IsInSource(unbuilt))
    {
        *error = "the value's text is not in the source";
        return false;
    }
    JsonParser parser = ParserAt(unbuilt);
    *value = JsonValue();
    // ParseContainer builds this container even when its text is long; only the arrays nested in
    // it may stay unbuilt.
    if (parser.ParseContainer(value))
        return true;
    *error = parser.Error();
    return false;
}

bool VisitJsonItems(const JsonValue& unbuilt, const std::function<bool(const JsonValue& item)>& visit, size_t* count,
                    std::string* error)
{
    // Only arrays can be walked, so an unbuilt object is refused with the same message.
    if (!IsInSource(unbuilt) || unbuilt.kind != JsonValue::Kind::Array)
    {
        *error = "the array's text is not in the source";
        return false;
    }
    JsonParser parser = ParserAt(unbuilt);
    size_t visited = 0;
    // An empty visit function means counting only. A null count is replaced by a local, so the
    // walk can always count.
    if (parser.VisitItems(visit ? &visit : nullptr, count != nullptr ? count : &visited))
        return true;
    *error = parser.Error();
    return false;
}
