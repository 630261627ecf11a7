#pragma once

#include "Tools/Pack/Json.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Object;
class TypeTree;

// Finds the object a symbolic reference ("@id" or "@file:id", or the name of a built-in resource when
// builtin is true) names; null with a message in error when it names nothing.
using ReferenceLookup = std::function<Object*(const std::string& reference, bool builtin, std::string* error)>;

// Builds the stream of an object from its class's type tree, its default stream (both as written with
// option 0, references as instance IDs) and a JSON object of field values by serialized name. Fields
// that are not named keep their default bytes; new array elements start from zeros and empty arrays.
// A quaternion may be given as {"euler": [x, y, z]} in degrees, a reference as {"builtin": "name"};
// a string marked as a byte block fills a byte array. Arrays left unbuilt are read item by item from
// their text.
// False with "field PATH: what (line L, column C)" in error when a value does not fit its field.
bool FillStreamFromJson(const TypeTree& root, const std::vector<uint8_t>& defaults, const JsonValue& fields,
                        const ReferenceLookup& lookup, std::vector<uint8_t>* out, std::string* error);

// A stream read back along its type tree, for checks on the content.
struct StoredValue
{
    enum class Kind
    {
        Number,
        String,
        Reference,
        List,
        Bytes, // an array of one-byte numbers, kept as its length alone
        Fields,
    };

    Kind kind = Kind::Number;
    int64_t integer = 0;    // integers and booleans; the length of bytes
    double real = 0;        // every number
    std::string text;       // strings
    int32_t instanceID = 0; // references: the first word (a file index in a stored file)
    int32_t pathID = 0;     // references: the second word (the target's file ID in a stored file)
    std::vector<StoredValue> items;
    std::vector<std::pair<std::string, StoredValue>> fields;

    // The field named name, null when there is none.
    const StoredValue* Field(const std::string& name) const;
};

// False with a message in error when the bytes do not follow the tree. A swapped stream holds its numbers
// in the other byte order. With onlyFields, the root keeps only the fields named there; the others are
// read and checked but not kept.
bool DecodeStream(const TypeTree& root, const std::vector<uint8_t>& bytes, StoredValue* value, std::string* error,
                  bool swapped = false, std::span<const std::string_view> onlyFields = {});
