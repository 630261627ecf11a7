#pragma once

#include "Tools/Pack/Json.h"

#include <cstdint>
#include <string>
#include <vector>

// One described object: its class, symbolic id (may be empty), file ID and field values.
struct DescribedObject
{
    std::string id;
    std::string className;
    int classID = -1;
    int32_t fileID = 0;
    JsonValue fields; // an object; empty when the description gives no fields
    int line = 0;
    int column = 0;
};

// One output data file: its name inside the data folder and its objects in described order.
struct DescribedFile
{
    std::string name;
    bool bigEndian = false; // "byteOrder": "big"
    std::vector<DescribedObject> objects;
};

// A C# source of the game assembly, as written in "scripts" (relative to the description).
struct DescribedScript
{
    std::string path;
    int line = 0;
    int column = 0;
};

struct Description
{
    std::vector<DescribedFile> files;
    std::vector<DescribedScript> scripts; // compiled into the game assembly
    bool defaultManagers = false;         // global managers left out get their defaults
};

// The name of the data file that holds the global managers and the first level.
extern const char* const kMainDataName;
// First file ID given to objects without one in mainData (after the global managers' file IDs).
constexpr int32_t kFirstMainDataObjectFileID = 18;

// Checks the shape of the description, the class names and ids, and gives every object a file ID.
// The objects are taken out of root (their fields moved, the rest let go). False with a message (naming the file, object and line)
// in error.
bool ReadDescription(JsonValue& root, Description* description, std::string* error);

// Reads one file of a description ({"name": ..., "objects": [...]}) and appends it; its name may not
// repeat another file's in letter case.
bool AppendDescribedFile(JsonValue& fileValue, Description* description, std::string* error);

// "file \"level0\", object \"camera\" (Camera, file ID 3)".
std::string ObjectLabel(const DescribedFile& file, const DescribedObject& object);
