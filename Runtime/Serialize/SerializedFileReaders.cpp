#include "Runtime/Serialize/SerializedFileReaders.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"

std::unique_ptr<CacheBase> OpenFileCacherReadNotBuilt(const std::string&, int, int)
{
    return nullptr;
}

void GenerateCurrentTypeTree(Object& object, TypeTree& tree, int flags)
{
    ProxyTransfer proxy(tree, flags, nullptr, 0);
    object.VirtualRedirectTransfer(proxy);
}

bool ReadObjectTolerantNotBuilt(Object&, const TypeTree&, CacheBase&, int, int, int, int* endPosition)
{
    *endPosition = 0;
    return false;
}
