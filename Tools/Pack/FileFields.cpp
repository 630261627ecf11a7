/*
 * Shared steps for description fields whose content comes from a separate file: finding the
 * {"KEY": PATH} object, resolving PATH against the description's folder or the build folder,
 * reading the file with kind and size checks, and writing results back as JSON values. Callers run
 * FindNamedFile, then ResolveNamedFile, then ReadNamedFile, and use AgreeOrFill and ByteBlock to
 * fill the field set. Every failure returns false with a message in error. Values made here carry
 * the line and column of the value they replace, so later messages still point into the
 * description.
 */
#include "Tools/Pack/FileFields.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <string_view>

std::string At(const JsonValue& value)
{
    return " (line " + std::to_string(value.line) + ", column " + std::to_string(value.column) + ")";
}

JsonValue Number(int64_t number, const JsonValue& at)
{
    JsonValue value;
    value.kind = JsonValue::Kind::Number;
    // The number is kept as decimal text, the form the parser gives numbers, so ReadInteger and
    // later readers handle it like a written one.
    value.text = std::to_string(number);
    value.line = at.line;
    value.column = at.column;
    return value;
}

bool ReadInteger(const JsonValue* value, int64_t* number)
{
    if (value == nullptr || value->kind != JsonValue::Kind::Number)
        return false;
    const char* end = value->text.data() + value->text.size();
    // Only a whole-text integer counts, because from_chars must stop at the text's end: "8" gives
    // 8, while "8.5" or "1e3" stop early and fail.
    return std::from_chars(value->text.data(), end, *number).ptr == end;
}

namespace
{
// Data files hold 32-bit offsets and sizes: no larger file can be stored.
constexpr std::uintmax_t kLargestNamedFile = INT32_MAX;

// What a path names when it is no regular file, as a refusal says it.
const struct
{
    std::filesystem::file_type type;
    const char* what;
} kNotRegularFiles[] = {
    {std::filesystem::file_type::directory, "a folder"},
    {std::filesystem::file_type::character, "a device"},
    {std::filesystem::file_type::block, "a device"},
    {std::filesystem::file_type::fifo, "a pipe"},
    {std::filesystem::file_type::socket, "a socket"},
};
} // namespace

bool ReadNamedFile(const std::filesystem::path& path, const std::string& shown, std::vector<uint8_t>* bytes,
                   std::string* error)
{
    std::error_code code;
    // status follows symbolic links, so a link to a regular file is accepted and a link to a
    // folder is refused as a folder.
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (code)
    {
        *error = "cannot open '" + shown + "': " + code.message();
        return false;
    }
    if (status.type() != std::filesystem::file_type::regular)
    {
        const char* what = "not a regular file";
        // Kinds not listed in kNotRegularFiles keep the generic wording.
        for (const auto& kind : kNotRegularFiles)
            if (kind.type == status.type())
                what = kind.what;
        *error = "cannot open '" + shown + "': it is " + what + ", not a file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code)
    {
        *error = "cannot open '" + shown + "': " + code.message();
        return false;
    }
    // The size is checked before reading, so an oversized file is refused without allocating room
    // for it. A file of exactly INT32_MAX bytes still passes.
    if (size > kLargestNamedFile)
    {
        *error = "cannot open '" + shown + "': it has " + std::to_string(size) + " bytes; a data file holds at most " +
                 std::to_string(kLargestNamedFile);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        *error = "cannot open '" + shown + "': " + std::strerror(errno);
        return false;
    }
    bytes->resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    // Either a short read or bytes beyond the measured size makes the file unreadable, so the
    // vector holds exactly the file as it was measured.
    if (static_cast<std::uintmax_t>(in.gcount()) != size || in.peek() != std::char_traits<char>::eof())
    {
        *error = "cannot read '" + shown + "'";
        return false;
    }
    return true;
}

bool FindNamedFile(const JsonValue& fields, const char* field, const char* key, const JsonValue** name,
                   std::string* error)
{
    *name = nullptr;
    const JsonValue* value = fields.Find(field);
    // Only an object names a file. An array of bytes, or any other kind, returns true with name
    // still null and is left to the normal field handling.
    if (value == nullptr || value->kind != JsonValue::Kind::Object)
        return true;
    const std::string takes = std::string("; it takes {\"") + key + "\": PATH} or an array of bytes";
    // A stray member fails before the size check, so the error points at that member's position
    // rather than at the object's.
    for (const auto& [member, memberValue] : value->members)
        if (member != key)
        {
            *error = std::string("field ") + field + ": unexpected member \"" + member + "\"" + takes + At(memberValue);
            return false;
        }
    // At this point every member is named key, so any size other than one means either no members
    // or a repeated key; {} gives "an empty object".
    if (value->members.size() != 1)
    {
        *error = std::string("field ") + field + ": " +
                 (value->members.empty() ? "an empty object" : "\"" + std::string(key) + "\" given twice") + takes +
                 At(*value);
        return false;
    }
    *name = &value->members[0].second;
    return true;
}

bool ResolveNamedFile(const JsonValue& name, const char* field, const char* key, const std::filesystem::path& folder,
                      const std::filesystem::path& builtFolder, std::filesystem::path* path, std::string* error)
{
    constexpr std::string_view kBuiltPrefix = "build:";
    // The prefix is stripped before the absolute check, so "build:/x" is refused just like "/x".
    const bool built = name.text.starts_with(kBuiltPrefix);
    const std::filesystem::path relative(built ? name.text.substr(kBuiltPrefix.size()) : name.text);
    if (name.kind != JsonValue::Kind::String || name.text.empty() || relative.is_absolute())
    {
        *error = std::string("field ") + field + ": \"" + key + "\" must be a path relative to the description" +
                 At(name);
        return false;
    }
    *path = (built ? builtFolder : folder) / relative;
    return true;
}

bool AgreeOrFill(JsonValue& fields, const char* name, int64_t actual, const char* owner, const char* what,
                 const JsonValue& at, std::string* error)
{
    const JsonValue* given = fields.Find(name);
    if (given == nullptr)
    {
        // A missing field is appended at the position of at, so stream filling later sees it as if
        // it had been written.
        fields.members.emplace_back(name, Number(actual, at));
        return true;
    }
    int64_t number = 0;
    // A given value must be integer text equal to actual. Both 8 against a width of 4 and 4.0
    // against 4 are refused, and the message quotes the given text.
    if (ReadInteger(given, &number) && number == actual)
        return true;
    *error = std::string("field ") + name + ": " + given->text + " disagrees with the " + owner + "'s " + what + " " +
             std::to_string(actual) + At(*given);
    return false;
}

JsonValue ByteBlock(const uint8_t* bytes, size_t size, const JsonValue& at)
{
    JsonValue block;
    block.kind = JsonValue::Kind::String;
    // byteBlock tells the stream filler to write the text into a byte array. The string is
    // assigned with an explicit size, so zero bytes are kept.
    block.byteBlock = true;
    block.line = at.line;
    block.column = at.column;
    block.text.assign(reinterpret_cast<const char*>(bytes), size); // from iterators it copies twice
    return block;
}
