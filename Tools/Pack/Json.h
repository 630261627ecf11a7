#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // An object or array that a shallow parse checked but left unbuilt: only its kind, position and
    // the span [sourceBegin, sourceEnd) of its text in the source are kept (see ParseJsonValueAt).
    bool unbuilt = false;
    // A string the tool made of raw bytes (a decoded picture) for a byte array; never parsed.
    bool byteBlock = false;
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
bool ParseJson(std::string_view text, JsonValue* value, std::string* error, int buildDepth = kMaxJsonDepth);

// Builds an unbuilt value from the source it was parsed from, with the same lines and columns. Arrays of
// more than a few dozen numbers inside it stay unbuilt: the source stays, and they are read with
// VisitJsonItems.
bool ParseJsonValueAt(std::string_view source, const JsonValue& unbuilt, JsonValue* value, std::string* error);

// Reads the items of an unbuilt array from its source one at a time: visit gets each, built, until it
// returns false; without visit they are only counted. count (when not null) is the number read.
bool VisitJsonItems(std::string_view source, const JsonValue& unbuilt,
                    const std::function<bool(const JsonValue& item)>& visit, size_t* count, std::string* error);
