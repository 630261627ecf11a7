#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text of a JSON document. The values of it a parse leaves unbuilt share it, and read their items
// from it when they are needed.
using JsonText = std::shared_ptr<const std::vector<uint8_t>>;

// A parsed JSON value with the line and column where it starts. Numbers keep their source text so
// integers of any width are converted exactly; object members keep their written order.
struct JsonValue
{
    enum class Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object,
    };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text; // a string's contents, or a number's source text
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;
    int line = 0;
    int column = 0;
    // An object or array that a parse checked but left unbuilt: only its kind, position and the span
    // [sourceBegin, sourceEnd) of its text in source are kept (see ParseJsonValueAt).
    bool unbuilt = false;
    // A string the tool made of raw bytes (a decoded picture) for a byte array; never parsed.
    bool byteBlock = false;
    JsonText source;
    size_t sourceBegin = 0;
    size_t sourceEnd = 0;

    // The member named key, null when absent.
    const JsonValue* Find(const std::string& key) const;
    JsonValue* Find(const std::string& key);
};

// The kind's name as used in error messages ("a number", "an object", ...).
const char* JsonKindName(JsonValue::Kind kind);

// Strict JSON (RFC 8259): no comments, no trailing commas, no duplicate member names, nesting at
// most kMaxJsonDepth deep. False with "line L, column C: what" in error when the text is refused.
// Objects and arrays nested inside more than buildDepth others are checked as fully but left unbuilt,
// so a large document need not be held whole.
constexpr int kMaxJsonDepth = 64;
bool ParseJson(const JsonText& text, JsonValue* value, std::string* error, int buildDepth = kMaxJsonDepth);

// A document read as one value (what a field takes): built as ParseJsonValueAt builds, except that the
// document itself stays unbuilt too when it is a long array.
bool ParseJsonValue(const JsonText& text, JsonValue* value, std::string* error);

// Builds an unbuilt value from the text it was parsed from, with the same lines and columns. Arrays
// inside it longer than a few hundred bytes of text stay unbuilt: they are read with VisitJsonItems, so
// an array of any items costs little more than its text.
bool ParseJsonValueAt(const JsonValue& unbuilt, JsonValue* value, std::string* error);

// Reads the items of an unbuilt array from its text one at a time: visit gets each, built, until it
// returns false; without visit they are only counted. count (when not null) is the number read.
bool VisitJsonItems(const JsonValue& unbuilt, const std::function<bool(const JsonValue& item)>& visit, size_t* count,
                    std::string* error);

// The text of an unbuilt value; empty for a built one.
std::string_view UnbuiltText(const JsonValue& value);
