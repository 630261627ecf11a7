#include "Tools/Pack/FileFields.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

std::string At(const JsonValue& value)
{
    return " (line " + std::to_string(value.line) + ", column " + std::to_string(value.column) + ")";
}

JsonValue Number(int64_t number, const JsonValue& at)
{
    JsonValue value;
    value.kind = JsonValue::Kind::Number;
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
    return std::from_chars(value->text.data(), end, *number).ptr == end;
}

bool ReadNamedFile(const std::filesystem::path& path, const std::string& shown, std::vector<uint8_t>* bytes,
                   std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        *error = "cannot open '" + shown + "': " + std::strerror(errno);
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        *error = "cannot read '" + shown + "'";
        return false;
    }
    return true;
}

bool ResolveNamedFile(const JsonValue& name, const char* field, const char* key, const std::filesystem::path& folder,
                      const std::filesystem::path& builtFolder, std::filesystem::path* path, std::string* error)
{
    constexpr std::string_view kBuiltPrefix = "build:";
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
        fields.members.emplace_back(name, Number(actual, at));
        return true;
    }
    int64_t number = 0;
    if (ReadInteger(given, &number) && number == actual)
        return true;
    *error = std::string("field ") + name + ": " + given->text + " disagrees with the " + owner + "'s " + what + " " +
             std::to_string(actual) + At(*given);
    return false;
}

JsonValue ByteBlock(const std::vector<uint8_t>& bytes, const JsonValue& at)
{
    JsonValue block;
    block.kind = JsonValue::Kind::String;
    block.byteBlock = true;
    block.line = at.line;
    block.column = at.column;
    block.text.assign(bytes.begin(), bytes.end());
    return block;
}
