#pragma once

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>
#include <vector>

// Writes the stored record with its own type tree and reads it into the engine object through
// the tolerant reader, as a file of another layout would be read.
template <class Stored, class Target>
void ReadTolerantly(Stored& stored, Target& target)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, 0, &stored, sizeof(stored));
    proxy.Transfer(stored, "Base");
    std::vector<uint8_t> bytes;
    {
        MemoryCacher cacher(bytes);
        StreamedBinaryWrite<false> writer;
        writer.InitWrite(cacher, 0);
        stored.Transfer(writer);
        writer.End();
    }
    MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.Init(&tree, 0, static_cast<int>(bytes.size()), nullptr, 0);
    reader.InitRead(source, 0, static_cast<int>(bytes.size()));
    reader.TransferWithTypeString(target, "Base", Target::GetTypeString());
    reader.End();
}
