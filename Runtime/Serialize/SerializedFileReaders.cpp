#include "Runtime/Serialize/SerializedFileReaders.h"

#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/TransferUtility.h"

std::unique_ptr<CacheBase> OpenFileCacherRead(const std::string& path, int blockSize, int blockCount)
{
    return std::make_unique<FileCacherRead>(path, blockSize, blockCount);
}

void GenerateCurrentTypeTree(Object& object, TypeTree& tree, int flags)
{
    GenerateTypeTree(object, tree, flags);
}

bool ReadObjectTolerantNotBuilt(Object&, const TypeTree&, CacheBase&, int, int, int, int* endPosition)
{
    *endPosition = 0;
    return false;
}
