/*
 * Runs an object's own transfer function against a chosen transfer: a ProxyTransfer builds its
 * type tree, and the streamed binary writer and reader work over an in-memory byte vector.
 * CopySerialized chains the write and the read to copy one object's state into another, then
 * awakens the copy and marks it dirty.
 */
#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kTransferUtilityFile = "Runtime/Serialize/TransferUtility";
}

void GenerateTypeTree(Object& object, TypeTree& tree, int options)
{
    // TypeTree assignment leaves the father, byte offset and direct pointer as they were, so those
    // three are reset by hand to make a fresh root.
    tree = TypeTree();
    tree.m_Father = nullptr;
    tree.m_ByteOffset = -1;
    tree.m_DirectPtr = nullptr;
    const Object::RTTI* const rtti = Object::ClassIDToRTTI(object.GetClassID());
    // The class size comes from the RTTI entry, or is 0 when the class ID has none.
    ProxyTransfer proxy(tree, options, &object, rtti != nullptr ? rtti->size : 0);
    object.VirtualRedirectTransfer(proxy);
}

void WriteObjectToVector(Object& object, std::vector<uint8_t>& data, int options)
{
    data.clear();
    MemoryCacher cache(data);
    StreamedBinaryWrite<false> writer;
    writer.Init(options);
    writer.InitWrite(cache, 0);
    object.VirtualRedirectTransfer(writer);
    const int end = writer.End();
    // End gives the stream's end position; any difference from the vector's size is logged as an
    // error.
    if (static_cast<size_t>(end) != data.size())
        DebugStringToFile("Error while writing serialized data.", 0, kTransferUtilityFile, 37, kLogModeError);
}

void ReadObjectFromVector(Object& object, const std::vector<uint8_t>& data, int options)
{
    // The memory stream only reads here; it never changes the vector.
    std::vector<uint8_t>& bytes = const_cast<std::vector<uint8_t>&>(data);
    MemoryCacher cache(bytes);
    StreamedBinaryRead<false> reader;
    reader.SetFlags(options);
    reader.InitRead(cache, 0, static_cast<int>(data.size()));
    object.VirtualRedirectTransfer(reader);
    const int end = reader.End();
    // Only a read past the data is reported; a stream that stops before the end of the vector is
    // not.
    if (static_cast<size_t>(end) > data.size())
        DebugStringToFile("Error while reading serialized data.", 0, kTransferUtilityFile, 69, kLogModeError);
}

void CopySerialized(Object& source, Object& destination)
{
    std::vector<uint8_t> data;
    WriteObjectToVector(source, data, 0);
    ReadObjectFromVector(destination, data, 0);
    // The copy is awoken only after its state is in place and ClearPropertiesForCloning has run,
    // then it is marked dirty.
    destination.ClearPropertiesForCloning();
    destination.AwakeFromLoad(kDefaultAwakeFromLoad);
    destination.SetDirty();
}
