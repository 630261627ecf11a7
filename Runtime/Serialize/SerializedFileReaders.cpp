/*
 * Thin wrappers that open a block-cached file reader, generate an object's current type tree, and
 * read an object through SafeBinaryRead, so callers of each need only one call.
 */
#include "Runtime/Serialize/SerializedFileReaders.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"

std::unique_ptr<CacheBase> OpenFileCacherRead(const std::string& path, int blockSize, int blockCount)
{
    return std::make_unique<FileCacherRead>(path, blockSize, blockCount);
}

void GenerateCurrentTypeTree(Object& object, TypeTree& tree, int flags)
{
    GenerateTypeTree(object, tree, flags);
}

int ReadObjectTolerant(Object& object, const TypeTree& storedTree, CacheBase& source, int byteStart, int byteSize,
                       int flags)
{
    SafeBinaryRead reader;
    // Init gets the stored tree and the byte range first, then InitRead binds the source at the
    // same range; the object's own transfer pulls its fields through the reader, and End reports
    // the position reached.
    reader.Init(&storedTree, byteStart, byteSize, nullptr, flags);
    reader.InitRead(source, byteStart, byteSize);
    object.VirtualRedirectTransfer(reader);
    return reader.End();
}
