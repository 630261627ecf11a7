#pragma once

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/TypeTree.h"

#include <memory>
#include <string>

class Object;

// The pieces a data file borrows from the block cache, the tree generator and the tolerant reader,
// kept in one place so that each is a single call.

// The block-cache reader of a file on disk.
std::unique_ptr<CacheBase> OpenFileCacherRead(const std::string& path, int blockSize, int blockCount);

// The tree the running class generates for the object.
void GenerateCurrentTypeTree(Object& object, TypeTree& tree, int flags);

// Reads the object stored at [byteStart, byteStart + byteSize) of the source by matching the
// stored tree's fields by name, and returns the position after the last byte read.
int ReadObjectTolerant(Object& object, const TypeTree& storedTree, CacheBase& source, int byteStart, int byteSize,
                       int flags);
