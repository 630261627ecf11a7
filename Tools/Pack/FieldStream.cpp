/*
 * Builds a serialized object stream from a JSON description of its fields, and decodes such a
 * stream into a StoredValue tree, both guided by the class's type tree. StreamFiller walks the
 * tree and a Source over the class's default stream in step. A field the description gives is
 * written from its JSON value while its default bytes are passed over. A field it leaves out is
 * copied from the defaults, and both sides pad to 4 bytes where the tree asks. StreamDecoder reads
 * a stream against the same tree, reversing the bytes of numbers when asked. Both entry points
 * fail unless every input byte is used, and the filler reports only its first error.
 */
#include "Tools/Pack/FieldStream.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/ScriptReferences.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/Pack/ScriptClassCheck.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
// Field names compared without their "m_" prefix and case: "mass" is near "m_Mass".
std::string PlainFieldName(const std::string& name)
{
    // Only one leading "m_" is removed before lowering case: "m_Mass" and "Mass" both become
    // "mass".
    std::string plain = name.rfind("m_", 0) == 0 ? name.substr(2) : name;
    for (char& c : plain)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return plain;
}

// "; did you mean "m_Mass"?" for the node's field nearest to the unknown name; empty when none is near.
std::string FieldSuggestion(const std::string& name, const TypeTree& node)
{
    // The plain names keep the children's order, so the loop below can map the nearest plain name
    // back to the first child with that name and show it with its real prefix and case.
    std::vector<std::string> plain;
    for (const TypeTree& child : node.m_Children)
        plain.push_back(PlainFieldName(child.m_Name));
    const std::string nearest = NearestName(PlainFieldName(name), plain);
    for (const TypeTree& child : node.m_Children)
        if (!nearest.empty() && PlainFieldName(child.m_Name) == nearest)
            return "; did you mean \"" + child.m_Name + "\"?";
    return std::string();
}

// How a leaf's JSON value is checked and turned into bytes.
enum class LeafKind
{
    Bool,
    Char,
    Signed,
    Unsigned,
    Real,
};

struct LeafType
{
    const char* name;
    int size;
    LeafKind kind;
};

// A name counts as a leaf only with the byte size listed beside it, so an "int" node of 8 bytes is
// not a leaf and cannot be set from a description.
const LeafType kLeafTypes[] = {
    {"bool", 1, LeafKind::Bool},          {"char", 1, LeafKind::Char},
    {"SInt8", 1, LeafKind::Signed},       {"UInt8", 1, LeafKind::Unsigned},
    {"SInt16", 2, LeafKind::Signed},      {"UInt16", 2, LeafKind::Unsigned},
    {"short", 2, LeafKind::Signed},       {"unsigned short", 2, LeafKind::Unsigned},
    {"int", 4, LeafKind::Signed},         {"SInt32", 4, LeafKind::Signed},
    {"unsigned int", 4, LeafKind::Unsigned}, {"UInt32", 4, LeafKind::Unsigned},
    {"SInt64", 8, LeafKind::Signed},      {"UInt64", 8, LeafKind::Unsigned},
    {"long long", 8, LeafKind::Signed},   {"unsigned long long", 8, LeafKind::Unsigned},
    {"float", 4, LeafKind::Real},         {"double", 8, LeafKind::Real},
};

// Linear search; null for an unlisted type name or for a listed name with another byte size.
const LeafType* FindLeafType(const TypeTree& node)
{
    for (const LeafType& type : kLeafTypes)
    {
        if (node.m_Type == type.name && node.m_ByteSize == type.size)
            return &type;
    }
    return nullptr;
}

// A "PPtr<...>" type with exactly two children; FillReference writes and Decode reads it as two
// 4-byte words. The compare fails on a type shorter than five characters, so back() is never
// reached on an empty string.
bool IsReference(const TypeTree& node)
{
    return node.m_Type.compare(0, 5, "PPtr<") == 0 && node.m_Type.back() == '>' && node.m_Children.size() == 2;
}

// The array node of a field: the node itself, or the single array child of a container node.
const TypeTree* ArrayNode(const TypeTree& node)
{
    // An array node must have exactly two children; the element type is always taken from the
    // last, while the count comes from the stream.
    if (node.m_IsArray != 0)
        return node.m_Children.size() == 2 ? &node : nullptr;
    if (node.m_Children.size() == 1 && node.m_Children.front().m_IsArray != 0 &&
        node.m_Children.front().m_Children.size() == 2)
        return &node.m_Children.front();
    return nullptr;
}

// Only the container form counts: a node typed "string" that is itself the array node is not a
// string here.
bool IsString(const TypeTree& node)
{
    const TypeTree* array = ArrayNode(node);
    return node.m_Type == "string" && array != nullptr && array != &node && array->m_Children.back().m_Type == "char";
}

// An array of one-byte numbers: a block of raw data.
bool IsByteArray(const TypeTree& array)
{
    // The element must be a one-byte leaf of a listed type, which allows bool, char, SInt8 and
    // UInt8.
    const TypeTree& element = array.m_Children.back();
    return element.m_Children.empty() && element.m_ByteSize == 1 && FindLeafType(element) != nullptr;
}

// The flag asks for zero padding up to a multiple of 4 bytes after the node's content.
bool Aligns(const TypeTree& node)
{
    return (node.m_MetaFlag & kAlignBytesFlag) != 0;
}

// Example: ("", "m_Mass") gives "m_Mass"; ("m_Shape", "m_Size") gives "m_Shape.m_Size".
std::string ChildPath(const std::string& path, const std::string& name)
{
    return path.empty() ? name : path + "." + name;
}

// Reads a stream; a source without bytes stands for zero defaults.
struct Source
{
    // With data null, Read yields zeros and never fails, Left is 0, Skip fails for any count above
    // 0 and Align does nothing. The filler uses such a Source for array and map items, which have
    // no defaults: their arrays read a count of 0 and their leaves read zeros.
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    bool Read(void* out, size_t count)
    {
        if (data == nullptr)
        {
            std::memset(out, 0, count);
            return true;
        }
        // position never passes size, so size - position cannot wrap and the check also refuses
        // counts that would overflow position.
        if (count > size - position)
            return false;
        std::memcpy(out, data + position, count);
        position += count;
        return true;
    }
    size_t Left() const { return data == nullptr ? 0 : size - position; }
    bool Skip(size_t count)
    {
        if (count > Left())
            return false;
        position += count;
        return true;
    }
    void Align()
    {
        if (data != nullptr)
            position = std::min(size, (position + 3) & ~size_t(3));
    }
};

// Writes into m_Out, resolves reference names through m_Lookup, and keeps the first error message
// in m_Error.
class StreamFiller
{
public:
    StreamFiller(const ReferenceLookup& lookup, std::vector<uint8_t>& out) : m_Lookup(lookup), m_Out(out)
    {
    }

    // Copies the node's default bytes to the output (out is false: passes over them).
    bool Walk(const TypeTree& node, Source& source, bool out)
    {
        // An array's count is read from the defaults and is refused when negative or larger than
        // the bytes left, which bounds the loop below.
        if (node.m_IsArray != 0)
        {
            if (node.m_Children.size() != 2)
                return Broken();
            int32_t count = 0;
            if (!source.Read(&count, 4) || count < 0 || static_cast<size_t>(count) > source.Left())
                return Broken();
            if (out)
                Write(&count, 4);
            for (int32_t i = 0; i < count; ++i)
            {
                if (!Walk(node.m_Children.back(), source, out))
                    return false;
            }
        }
        else if (node.m_Children.empty())
        {
            // Leaf bytes are copied as they are, without byte-order handling; a leaf of size 0
            // reads and writes nothing.
            if (node.m_ByteSize < 0 || node.m_ByteSize > 8)
                return Broken();
            uint8_t bytes[8];
            if (!source.Read(bytes, static_cast<size_t>(node.m_ByteSize)))
                return Broken();
            if (out)
                Write(bytes, static_cast<size_t>(node.m_ByteSize));
        }
        else
        {
            for (const TypeTree& child : node.m_Children)
            {
                if (!Walk(child, source, out))
                    return false;
            }
        }
        // Alignment comes after the node's content; the source always moves, while the output is
        // padded only when it is being written.
        if (Aligns(node))
        {
            source.Align();
            if (out)
                AlignOut();
        }
        return true;
    }

    // The order of checks matters: a reference has children and would otherwise be taken for an
    // object, and a Quaternionf given as {"euler": ...} is turned into an x, y, z, w object and
    // filled again.
    bool Fill(const TypeTree& node, const JsonValue& value, Source& source, const std::string& path)
    {
        if (IsReference(node))
            return FillReference(node, value, source, path);
        if (node.m_Type == "Quaternionf" && SingleMember(value, "euler") != nullptr)
        {
            JsonValue rotation;
            return EulerRotation(*SingleMember(value, "euler"), path, &rotation) && Fill(node, rotation, source, path);
        }
        if (node.m_Children.empty() && node.m_IsArray == 0 && FindLeafType(node) != nullptr)
            return FillLeaf(node, value, source, path);
        const TypeTree* array = ArrayNode(node);
        if (array != nullptr)
        {
            // A byte-block string goes into any one-byte array as its raw text bytes; an ordinary
            // string is accepted only by a string field.
            if (value.kind == JsonValue::Kind::String && value.byteBlock && IsByteArray(*array))
                return FillString(node, *array, value, source);
            if (value.kind == JsonValue::Kind::String && IsString(node))
                return FillString(node, *array, value, source);
            if (value.kind == JsonValue::Kind::Array)
                return FillArray(node, *array, value, source, path);
            if (value.kind == JsonValue::Kind::Object && IsKeyedByString(*array))
                return FillMap(node, *array, value, source, path);
            return Expected(IsString(node) ? "a string" : "an array", value, path);
        }
        // A leaf with an unlisted type and a nonzero size has no known encoding; zero-size leaves
        // fall through to the object rules below.
        if (node.m_Children.empty() && node.m_IsArray == 0 && node.m_ByteSize != 0)
            return Fail(path, "a field of type " + node.m_Type + " cannot be set from a description", value);
        if (value.kind != JsonValue::Kind::Object)
            return Expected("an object", value, path);
        // Every member is checked against the children before anything is written, so a misspelt
        // field fails with a suggestion rather than being left at its default.
        for (const auto& [name, member] : value.members)
        {
            bool known = false;
            for (const TypeTree& child : node.m_Children)
                known = known || child.m_Name == name;
            if (!known)
                return Fail(ChildPath(path, name),
                            "unknown field (class or struct " + node.m_Type + " has no such field)" +
                                FieldSuggestion(name, node),
                            member);
        }
        // Children are handled in tree order, not JSON order. Fill passes over the given field's
        // default bytes and Walk copies them, so the source advances by exactly one field either
        // way.
        for (const TypeTree& child : node.m_Children)
        {
            const JsonValue* member = value.Find(child.m_Name);
            const bool filled = member != nullptr ? Fill(child, *member, source, ChildPath(path, child.m_Name))
                                                  : Walk(child, source, true);
            if (!filled)
                return false;
        }
        AlignBoth(node, source);
        return true;
    }

    const std::string& Error() const { return m_Error; }

private:
    // Keeps the first message, since callers return false through every enclosing level.
    bool Broken()
    {
        if (m_Error.empty())
            m_Error = "default stream does not follow the class's type tree";
        return false;
    }

    bool Fail(const std::string& path, const std::string& what, const JsonValue& value)
    {
        if (m_Error.empty())
            m_Error = "field " + path + ": " + what + " (line " + std::to_string(value.line) + ", column " +
                      std::to_string(value.column) + ")";
        return false;
    }

    bool Expected(const std::string& what, const JsonValue& value, const std::string& path)
    {
        return Fail(path, std::string("expected ") + what + ", found " + JsonKindName(value.kind), value);
    }

    void Write(const void* bytes, size_t count)
    {
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        m_Out.insert(m_Out.end(), begin, begin + count);
    }

    // Pads the whole output with zeros up to a multiple of 4, counted from the start of the
    // stream: a size of 6 gets two zero bytes.
    void AlignOut()
    {
        while (m_Out.size() % 4 != 0)
            m_Out.push_back(0);
    }

    void AlignBoth(const TypeTree& node, Source& source)
    {
        if (Aligns(node))
        {
            source.Align();
            AlignOut();
        }
    }

    // After an array written in place of the default: the array node's alignment, then the field's.
    void FinishArray(const TypeTree& node, const TypeTree& array)
    {
        if (&array != &node && Aligns(array))
            AlignOut();
        if (Aligns(node))
            AlignOut();
    }

    // Only an object with exactly one member of that name matches, so an object with "euler" and
    // other members is treated as ordinary fields.
    static const JsonValue* SingleMember(const JsonValue& value, const char* name)
    {
        return value.kind == JsonValue::Kind::Object && value.members.size() == 1 && value.members[0].first == name
                   ? &value.members[0].second
                   : nullptr;
    }

    // {"euler": [x, y, z]}: degrees about z, then x, then y, as the engine turns Euler angles.
    bool EulerRotation(const JsonValue& given, const std::string& path, JsonValue* rotation)
    {
        // An unbuilt value is still JSON text and is parsed here first.
        JsonValue built;
        std::string textError;
        if (given.unbuilt && !ParseJsonValueAt(given, &built, &textError))
            return Fail(path + ".euler", textError, given);
        const JsonValue& angles = given.unbuilt ? built : given;
        float degrees[3];
        // Exactly three items, each a Number whose whole text parses to a finite double; anything
        // else fails with the array's location.
        bool numbers = angles.kind == JsonValue::Kind::Array && angles.items.size() == 3;
        for (size_t axis = 0; numbers && axis < 3; ++axis)
        {
            const JsonValue& item = angles.items[axis];
            double number = 0;
            const char* end = item.text.data() + item.text.size();
            numbers = item.kind == JsonValue::Kind::Number &&
                      std::from_chars(item.text.data(), end, number).ptr == end && std::isfinite(number);
            degrees[axis] = static_cast<float>(number);
        }
        if (!numbers)
            return Fail(path + ".euler", "expected an array of three angles in degrees", angles);
        // Example: [0, 90, 0] becomes radians (0, 1.5708, 0) before conversion.
        const float toRadians = static_cast<float>(M_PI / 180.0);
        const Quaternionf q =
            EulerToQuaternion(Vector3f(degrees[0] * toRadians, degrees[1] * toRadians, degrees[2] * toRadians));
        // The built object takes the angles' line and column, so errors in filling it point at the
        // "euler" array.
        rotation->kind = JsonValue::Kind::Object;
        rotation->line = angles.line;
        rotation->column = angles.column;
        const std::pair<const char*, float> parts[] = {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
        for (const auto& [name, part] : parts)
        {
            JsonValue number;
            number.kind = JsonValue::Kind::Number;
            char text[32];
            // to_chars without a format writes the shortest text that reads back as the same
            // float, so FillLeaf stores the quaternion parts exactly.
            const auto written = std::to_chars(text, text + sizeof(text), part);
            number.text.assign(text, written.ptr);
            number.line = angles.line;
            number.column = angles.column;
            rotation->members.emplace_back(name, std::move(number));
        }
        return true;
    }

    // A string-keyed map: each element is a pair whose first child is named "first" and is a
    // string.
    static bool IsKeyedByString(const TypeTree& array)
    {
        const TypeTree& element = array.m_Children.back();
        return element.m_Children.size() == 2 && element.m_Children.front().m_Name == "first" &&
               IsString(element.m_Children.front());
    }

    // The value is checked and converted first; only then is the default leaf passed over and the
    // new bytes written in its place.
    bool FillLeaf(const TypeTree& node, const JsonValue& value, Source& source, const std::string& path)
    {
        const LeafType* type = FindLeafType(node);
        if (type == nullptr)
            return Fail(path, "a field of type " + node.m_Type + " cannot be set from a description", value);
        uint8_t bytes[8] = {};
        switch (type->kind)
        {
        case LeafKind::Bool:
            if (value.kind != JsonValue::Kind::Bool)
                return Expected("true or false", value, path);
            bytes[0] = value.boolean ? 1 : 0;
            break;
        case LeafKind::Char:
            // The text must be exactly one byte long, so a character that takes several UTF-8
            // bytes is refused.
            if (value.kind != JsonValue::Kind::String || value.text.size() != 1)
                return Expected("a string of one character", value, path);
            bytes[0] = static_cast<uint8_t>(value.text[0]);
            break;
        case LeafKind::Signed:
        case LeafKind::Unsigned:
            if (!IntegerBytes(*type, value, path, bytes))
                return false;
            break;
        case LeafKind::Real:
            if (!RealBytes(*type, value, path, bytes))
                return false;
            break;
        }
        if (!Walk(node, source, false))
            return false;
        Write(bytes, static_cast<size_t>(type->size));
        if (Aligns(node))
            AlignOut();
        return true;
    }

    // Text containing '.', 'e' or 'E' is refused even when it names an integer, so "1.0" and "1e3"
    // fail.
    bool IntegerBytes(const LeafType& type, const JsonValue& value, const std::string& path, uint8_t* bytes)
    {
        if (value.kind != JsonValue::Kind::Number)
            return Expected("an integer", value, path);
        if (value.text.find_first_of(".eE") != std::string::npos)
            return Fail(path, "expected an integer, found " + value.text, value);
        const char* begin = value.text.data();
        const char* end = begin + value.text.size();
        const int bits = type.size * 8;
        if (type.kind == LeafKind::Signed)
        {
            int64_t number = 0;
            const auto result = std::from_chars(begin, end, number);
            // 64-bit limits are spelled out because shifting 1 by 63 would overflow int64_t; for
            // SInt16 (16 bits) this gives -32768 to 32767.
            const int64_t low = bits == 64 ? INT64_MIN : -(int64_t(1) << (bits - 1));
            const int64_t high = bits == 64 ? INT64_MAX : (int64_t(1) << (bits - 1)) - 1;
            if (result.ec != std::errc() || result.ptr != end || number < low || number > high)
                return Fail(path, value.text + " is out of range for " + std::string(type.name), value);
            std::memcpy(bytes, &number, static_cast<size_t>(type.size)); // little-endian: the low bytes
        }
        else
        {
            uint64_t number = 0;
            // A leading '-' is reported as out of range for unsigned types; for UInt8 the upper
            // limit is (1 << 8) - 1 = 255.
            const auto result = value.text[0] == '-' ? std::from_chars_result{begin, std::errc::result_out_of_range}
                                                     : std::from_chars(begin, end, number);
            const uint64_t high = bits == 64 ? UINT64_MAX : (uint64_t(1) << bits) - 1;
            if (result.ec != std::errc() || result.ptr != end || number > high)
                return Fail(path, value.text + " is out of range for " + std::string(type.name), value);
            std::memcpy(bytes, &number, static_cast<size_t>(type.size));
        }
        return true;
    }

    bool RealBytes(const LeafType& type, const JsonValue& value, const std::string& path, uint8_t* bytes)
    {
        if (value.kind != JsonValue::Kind::Number)
            return Expected("a number", value, path);
        double number = 0;
        const char* begin = value.text.data();
        const char* end = begin + value.text.size();
        const auto result = std::from_chars(begin, end, number);
        // The float limit is checked before narrowing: 1e39 is refused for float but accepted for
        // double.
        if (result.ec != std::errc() || result.ptr != end || !std::isfinite(number) ||
            (type.size == 4 && std::fabs(number) > FLT_MAX))
            return Fail(path, value.text + " is out of range for " + std::string(type.name), value);
        if (type.size == 4)
        {
            const float single = static_cast<float>(number);
            std::memcpy(bytes, &single, 4);
        }
        else
            std::memcpy(bytes, &number, 8);
        return true;
    }

    // Accepts {"builtin": name}, looked up with the second argument true; a string starting with
    // '@', looked up with false; or null, which stores instance ID 0.
    bool FillReference(const TypeTree& node, const JsonValue& value, Source& source, const std::string& path)
    {
        int32_t instanceID = 0;
        const JsonValue* builtin = SingleMember(value, "builtin");
        if (builtin != nullptr && builtin->kind != JsonValue::Kind::String)
            return Expected("the name of a built-in resource", *builtin, path);
        if (builtin != nullptr || (value.kind == JsonValue::Kind::String && !value.text.empty() && value.text[0] == '@'))
        {
            std::string error;
            Object* target = builtin != nullptr ? m_Lookup(builtin->text, true, &error) : m_Lookup(value.text, false, &error);
            if (target == nullptr)
                return Fail(path, error, value);
            // Strips "PPtr<" and ">": "PPtr<Mesh>" gives "Mesh".
            const std::string className = node.m_Type.substr(5, node.m_Type.size() - 6);
            // A script field's reference names its managed class after "$".
            const bool fits = className.compare(0, 1, "$") == 0
                                  ? IsObjectOfManagedClass(*target, className.substr(1))
                                  : Object::StringToClassID(className) >= 0 &&
                                        target->IsDerivedFrom(Object::StringToClassID(className));
            const std::string& named = builtin != nullptr ? builtin->text : value.text;
            if (!fits)
                return Fail(path, named + " is a " + target->GetClassName() + ", the field holds a " + className,
                            value);
            instanceID = target->GetInstanceID();
        }
        else if (value.kind != JsonValue::Kind::Null)
            return Expected("a reference (\"@id\", \"@file:id\" or {\"builtin\": \"name\"}) or null", value, path);
        // The default's two words are passed over and replaced by the target's instance ID and a
        // path ID of 0, each 4 bytes.
        if (!Walk(node, source, false))
            return false;
        const int32_t pathID = 0;
        Write(&instanceID, 4);
        Write(&pathID, 4);
        if (Aligns(node))
            AlignOut();
        return true;
    }

    // Writes a 4-byte length and the text bytes with no terminator; the default string is passed
    // over first.
    bool FillString(const TypeTree& node, const TypeTree& array, const JsonValue& value, Source& source)
    {
        if (!Walk(node, source, false))
            return false;
        const int32_t count = static_cast<int32_t>(value.text.size());
        Write(&count, 4);
        Write(value.text.data(), value.text.size());
        FinishArray(node, array);
        return true;
    }

    // Items are filled against a zero source because the defaults hold only the default array's
    // items, which the Walk passes over; an item's omitted fields become zeros and its arrays
    // empty.
    bool FillArray(const TypeTree& node, const TypeTree& array, const JsonValue& value, Source& source,
                   const std::string& path)
    {
        if (value.unbuilt)
            return FillArrayFromText(node, array, value, source, path);
        if (!Walk(node, source, false))
            return false;
        const int32_t count = static_cast<int32_t>(value.items.size());
        Write(&count, 4);
        Source zeros;
        for (size_t i = 0; i < value.items.size(); ++i)
        {
            if (!Fill(array.m_Children.back(), value.items[i], zeros, path + "[" + std::to_string(i) + "]"))
                return false;
        }
        FinishArray(node, array);
        return true;
    }

    // An array left in its text (a long one): its items are read one at a time, and those of a byte array
    // that fit go straight into the stream.
    bool FillArrayFromText(const TypeTree& node, const TypeTree& array, const JsonValue& value, Source& source,
                           const std::string& path)
    {
        if (!Walk(node, source, false))
            return false;
        size_t count = 0;
        std::string textError;
        if (!VisitJsonItems(value, nullptr, &count, &textError))
            return Fail(path, textError, value);
        const int32_t stored = static_cast<int32_t>(count);
        Write(&stored, 4);
        const TypeTree& element = array.m_Children.back();
        // The single-byte shortcut serves only SInt8 and UInt8 elements; bool and char items
        // always take the general way.
        const LeafType* byte = IsByteArray(array) ? FindLeafType(element) : nullptr;
        if (byte != nullptr && byte->kind != LeafKind::Signed && byte->kind != LeafKind::Unsigned)
            byte = nullptr;
        // Items of a fixed size take a known room: the stream is not moved as it grows.
        if (element.m_ByteSize > 0)
            m_Out.reserve(m_Out.size() + count * static_cast<size_t>(element.m_ByteSize));
        Source zeros;
        size_t index = 0;
        bool filled = true;
        // The callback's return value is the fill result; filled is checked again after the visit
        // so that a fill failure reports its own error rather than passing as success.
        const auto fill = [&](const JsonValue& item) {
            uint8_t fitting = 0;
            if (byte != nullptr && FitsByte(*byte, item, &fitting))
                m_Out.push_back(fitting);
            else
                filled = Fill(element, item, zeros, path + "[" + std::to_string(index) + "]");
            ++index;
            return filled;
        };
        if (!VisitJsonItems(value, fill, nullptr, &textError))
            return Fail(path, textError, value);
        if (!filled)
            return false;
        FinishArray(node, array);
        return true;
    }

    // An integer written plainly that the one-byte type holds; anything else takes the general way.
    static bool FitsByte(const LeafType& type, const JsonValue& item, uint8_t* byte)
    {
        if (item.kind != JsonValue::Kind::Number || item.text.find_first_of(".eE") != std::string::npos)
            return false;
        int64_t number = 0;
        const char* end = item.text.data() + item.text.size();
        const auto result = std::from_chars(item.text.data(), end, number);
        const int64_t low = type.kind == LeafKind::Signed ? -128 : 0;
        const int64_t high = type.kind == LeafKind::Signed ? 127 : 255;
        if (result.ec != std::errc() || result.ptr != end || number < low || number > high)
            return false;
        *byte = static_cast<uint8_t>(number);
        return true;
    }

    // A map keyed by strings given as a JSON object: one element per member, in written order.
    bool FillMap(const TypeTree& node, const TypeTree& array, const JsonValue& value, Source& source,
                 const std::string& path)
    {
        if (!Walk(node, source, false))
            return false;
        const int32_t count = static_cast<int32_t>(value.members.size());
        Write(&count, 4);
        const TypeTree& element = array.m_Children.back();
        const TypeTree& key = element.m_Children.front();
        const TypeTree& mapped = element.m_Children.back();
        Source zeros;
        for (const auto& [name, member] : value.members)
        {
            JsonValue keyValue;
            keyValue.kind = JsonValue::Kind::String;
            keyValue.text = name;
            keyValue.line = member.line;
            keyValue.column = member.column;
            if (!Fill(key, keyValue, zeros, path + "[\"" + name + "\"]") ||
                !Fill(mapped, member, zeros, path + "[\"" + name + "\"]"))
                return false;
            // Elements are not filled through Fill, so their own alignment is applied here after
            // each key and value.
            if (Aligns(element))
                AlignOut();
        }
        FinishArray(node, array);
        return true;
    }

    const ReferenceLookup& m_Lookup;
    std::vector<uint8_t>& m_Out;
    std::string m_Error;
};

// Reads through m_Source; m_Swapped reverses the bytes of each number read, while string text and
// byte data are left as they are.
class StreamDecoder
{
public:
    StreamDecoder(Source& source, bool swapped) : m_Source(source), m_Swapped(swapped) {}

    // Without keepItems lists are read through one scratch item and keep none. With kept, only the fields
    // named there are kept; the others are read over, so a large one is never held decoded.
    bool Decode(const TypeTree& node, StoredValue* value, bool keepItems = true,
                std::span<const std::string_view> kept = {})
    {
        // Reference words are read as numbers, so they are swapped along with the rest.
        if (IsReference(node))
        {
            int32_t words[2];
            if (!ReadNumber(&words[0], 4) || !ReadNumber(&words[1], 4))
                return false;
            value->kind = StoredValue::Kind::Reference;
            value->instanceID = words[0];
            value->pathID = words[1];
        }
        else if (const TypeTree* array = ArrayNode(node))
        {
            int32_t count = 0;
            // As in the filler, a count above the bytes left is refused, which also bounds the
            // item loop.
            if (!ReadNumber(&count, 4) || count < 0 || static_cast<size_t>(count) > m_Source.Left())
                return false;
            value->kind = StoredValue::Kind::List;
            if (IsString(node))
            {
                value->kind = StoredValue::Kind::String;
                value->text.resize(static_cast<size_t>(count));
                if (!m_Source.Read(value->text.data(), static_cast<size_t>(count)))
                    return false;
            }
            else if (IsByteArray(*array))
            {
                // No check reads byte data (samples, pixels): only its size is kept.
                value->kind = StoredValue::Kind::Bytes;
                value->integer = count;
                if (!m_Source.Skip(static_cast<size_t>(count)))
                    return false;
            }
            StoredValue scratch;
            // The loop runs only for plain lists; with keepItems false each item is decoded into a
            // freshly reset scratch value.
            for (int32_t i = 0; value->kind == StoredValue::Kind::List && i < count; ++i)
            {
                StoredValue& item = keepItems ? value->items.emplace_back() : (scratch = StoredValue());
                if (!Decode(array->m_Children.back(), &item, keepItems))
                    return false;
            }
            // The inner array of a container aligns here; the container's own alignment follows at
            // the end.
            if (array != &node && Aligns(*array))
                m_Source.Align();
        }
        else if (node.m_Children.empty() && (FindLeafType(node) != nullptr || node.m_ByteSize > 0))
        {
            // A leaf of unlisted type but positive size is read over and marked Number without its
            // value being set.
            const LeafType* type = FindLeafType(node);
            uint8_t bytes[8] = {};
            if (node.m_ByteSize < 0 || node.m_ByteSize > 8 || !ReadNumber(bytes, static_cast<size_t>(node.m_ByteSize)))
                return false;
            value->kind = StoredValue::Kind::Number;
            if (type != nullptr)
                DecodeLeaf(*type, bytes, value);
        }
        else
        {
            value->kind = StoredValue::Kind::Fields;
            for (const TypeTree& child : node.m_Children)
            {
                StoredValue passed;
                // kept filters only this call's fields: nested calls get no filter, so a kept
                // field is decoded whole, and a field left out is decoded into passed without
                // keeping its list items.
                const bool keep = kept.empty() || std::find(kept.begin(), kept.end(), child.m_Name) != kept.end();
                if (keep)
                    value->fields.emplace_back(child.m_Name, StoredValue());
                if (!Decode(child, keep ? &value->fields.back().second : &passed, keep && keepItems))
                    return false;
            }
        }
        if (Aligns(node))
            m_Source.Align();
        return true;
    }

private:
    // A number of count bytes, turned into the machine's byte order.
    bool ReadNumber(void* out, size_t count)
    {
        if (!m_Source.Read(out, count))
            return false;
        if (m_Swapped)
            std::reverse(static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + count);
        return true;
    }

    // Real kinds set only real. All others set integer and real, with bool and char read as
    // unsigned, so true gives 1.
    static void DecodeLeaf(const LeafType& type, const uint8_t* bytes, StoredValue* value)
    {
        if (type.kind == LeafKind::Real)
        {
            if (type.size == 4)
            {
                float single;
                std::memcpy(&single, bytes, 4);
                value->real = single;
            }
            else
                std::memcpy(&value->real, bytes, 8);
            return;
        }
        uint64_t raw = 0;
        std::memcpy(&raw, bytes, static_cast<size_t>(type.size));
        // Sign extension from the type's top bit: SInt16 raw 0xFFFE has bit 15 set and becomes -2.
        if (type.kind == LeafKind::Signed && type.size < 8 && (raw >> (type.size * 8 - 1)) != 0)
            raw |= ~uint64_t(0) << (type.size * 8);
        value->integer = static_cast<int64_t>(raw);
        value->real = static_cast<double>(value->integer);
    }

    Source& m_Source;
    bool m_Swapped;
};
} // namespace

// Linear search for the first field with exactly this name; null when absent.
const StoredValue* StoredValue::Field(const std::string& name) const
{
    for (const auto& [fieldName, field] : fields)
    {
        if (fieldName == name)
            return &field;
    }
    return nullptr;
}

bool FillStreamFromJson(const TypeTree& root, const std::vector<uint8_t>& defaults, const JsonValue& fields,
                        const ReferenceLookup& lookup, std::vector<uint8_t>* out, std::string* error)
{
    // The output is cleared first; after a failure it may hold part of a stream.
    out->clear();
    static const uint8_t kNoBytes = 0;
    // An empty default stream gets a one-byte buffer of size 0 rather than a null pointer, so it
    // is not read as zeros: any field that needs default bytes then fails.
    Source source{defaults.empty() ? &kNoBytes : defaults.data(), defaults.size(), 0};
    StreamFiller filler(lookup, *out);
    if (!filler.Fill(root, fields, source, ""))
    {
        *error = filler.Error();
        return false;
    }
    // Defaults longer than the tree describes are refused.
    if (source.position != defaults.size())
    {
        *error = "default stream does not follow the class's type tree";
        return false;
    }
    return true;
}

bool DecodeStream(const TypeTree& root, const std::vector<uint8_t>& bytes, StoredValue* value, std::string* error,
                  bool swapped, std::span<const std::string_view> onlyFields)
{
    static const uint8_t kNoBytes = 0;
    // The same one-byte buffer keeps an empty stream from reading as zeros.
    Source source{bytes.empty() ? &kNoBytes : bytes.data(), bytes.size(), 0};
    StreamDecoder decoder(source, swapped);
    *value = StoredValue();
    // onlyFields filters only the root's fields; any leftover byte makes the whole decode fail.
    if (!decoder.Decode(root, value, true, onlyFields) || source.position != bytes.size())
    {
        *error = "stream does not follow the class's type tree";
        return false;
    }
    return true;
}
