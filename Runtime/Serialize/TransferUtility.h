#pragma once

#include <cstdint>
#include <vector>

class Object;
class TypeTree;

// Makes tree the current type tree of the object's class.
void GenerateTypeTree(Object& object, TypeTree& tree, int options);

// The object's stream in native byte order; with options 0 references travel as instance IDs.
void WriteObjectToVector(Object& object, std::vector<uint8_t>& data, int options = 0);
// Fills the object from such a stream.
void ReadObjectFromVector(Object& object, const std::vector<uint8_t>& data, int options = 0);

// Copies the state of one object into another of the same class, then awakes the copy and marks it
// dirty.
void CopySerialized(Object& source, Object& destination);
