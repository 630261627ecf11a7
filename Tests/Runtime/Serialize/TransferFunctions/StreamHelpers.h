/*
 * Provides test helpers that turn int lists into byte vectors and run a value through the streamed
 * binary writer and reader, with the root named Base. WriteStream writes into a growing vector
 * through MemoryCacher. ReadStream reads a whole vector back, byte-swapped or not, and returns the
 * end position so tests can check that every byte was consumed.
 */
#pragma once

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <initializer_list>
#include <vector>

inline std::vector<uint8_t> Hex(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int value : values)
        bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

template<class T>
std::vector<uint8_t> WriteStream(T& value)
{
    std::vector<uint8_t> bytes;
    MemoryCacher cache(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0);
    writer.InitWrite(cache, 0);
    writer.Transfer(value, "Base");
    writer.End();
    return bytes;
}

// Reads the value from the bytes and returns the position after the last byte read.
template<bool kSwap, class T>
int ReadStream(const std::vector<uint8_t>& bytes, T& value)
{
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    StreamedBinaryRead<kSwap> reader;
    reader.SetFlags(kSwap ? 0x200 : 0);
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    reader.Transfer(value, "Base");
    return reader.End();
}
