#pragma once

#include "Tools/Pack/Json.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Helpers of the fields a description takes from a file of its own (a picture, a sound).

// " (line L, column C)" of a value of the description.
std::string At(const JsonValue& value);

// A number value placed where at stands in the description.
JsonValue Number(int64_t number, const JsonValue& at);

// An integer field of the description, when it is given as one.
bool ReadInteger(const JsonValue* value, int64_t* number);

// The bytes of a regular file small enough for a data file, or the reason it cannot be read, naming the
// path as written (shown).
bool ReadNamedFile(const std::filesystem::path& path, const std::string& shown, std::vector<uint8_t>* bytes,
                   std::string* error);

// The PATH of a field given as {"KEY": PATH}: null when the field is absent or no object (its bytes
// given as they are). False when the object holds anything but KEY: "field FIELD: unexpected member
// "M"; it takes {"KEY": PATH} or an array of bytes".
bool FindNamedFile(const JsonValue& fields, const char* field, const char* key, const JsonValue** name,
                   std::string* error);

// The file a {"KEY": PATH} value names: PATH relative to folder, "build:PATH" relative to builtFolder.
// False with "field FIELD: "KEY" must be a path relative to the description" when PATH is none.
bool ResolveNamedFile(const JsonValue& name, const char* field, const char* key, const std::filesystem::path& folder,
                      const std::filesystem::path& builtFolder, std::filesystem::path* path, std::string* error);

// A field the file decides: taken from it when left out, refused when it disagrees ("field m_Width: 8
// disagrees with the picture's width 4"; owner is "picture", "sound", ...).
bool AgreeOrFill(JsonValue& fields, const char* name, int64_t actual, const char* owner, const char* what,
                 const JsonValue& at, std::string* error);

// A string value marked as a byte block holding the bytes, placed where at stands.
JsonValue ByteBlock(const uint8_t* bytes, size_t size, const JsonValue& at);
