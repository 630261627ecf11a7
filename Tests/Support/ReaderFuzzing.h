#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// The three stream readers an object of a data file goes through, and what the fuzz runs of
// component readers share: writing an object, byte-swapping its stream and reading it back.
enum class Reader
{
    kPlain,
    kSwapping,
    kTolerant,
};

template <class T>
T* Make()
{
    auto* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kCreateObjectDefault));
    object->Reset();
    return object;
}

// Reverses every stored value of a native stream in place, led by its type tree: leaves by their
// size, arrays by their count, colours not at all; returns the position after the node.
inline size_t SwapByTree(const TypeTree& type, std::vector<uint8_t>& bytes, size_t position)
{
    // A byte colour's four bytes are stored in the same order either way; a float colour's floats swap.
    if (type.m_Type == "ColorRGBA" && type.m_ByteSize == 4)
        position += 4;
    else if (type.m_IsArray != 0 && !type.m_Children.empty())
    {
        int32_t count = 0;
        std::memcpy(&count, &bytes[position], 4);
        std::reverse(bytes.begin() + static_cast<long>(position), bytes.begin() + static_cast<long>(position) + 4);
        position += 4;
        for (int32_t i = 0; i < count; ++i)
            position = SwapByTree(type.m_Children.back(), bytes, position);
    }
    else if (type.m_Children.empty())
    {
        const size_t size = static_cast<size_t>(type.m_ByteSize);
        std::reverse(bytes.begin() + static_cast<long>(position), bytes.begin() + static_cast<long>(position + size));
        position += size;
    }
    else
        for (const TypeTree& child : type.m_Children)
            position = SwapByTree(child, bytes, position);
    if ((type.m_MetaFlag & kAlignBytesFlag) != 0)
        position = (position + 3) & ~size_t(3);
    return position;
}

inline std::vector<uint8_t> Write(Object& object, const TypeTree& stored, bool swapped)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(object, bytes);
    if (swapped)
        SwapByTree(stored, bytes, 0);
    return bytes;
}

// Reads one object from its own byte range of a larger buffer, as a file's objects are read.
inline void Read(Reader reader, const TypeTree& stored, const std::vector<uint8_t>& buffer, int start, int size, Object& object)
{
    MemoryCacherRead source(buffer.data(), static_cast<int>(buffer.size()));
    if (reader == Reader::kTolerant)
    {
        SafeBinaryRead read;
        read.Init(&stored, start, size, nullptr, 0, nullptr);
        read.InitRead(source, start, size);
        object.VirtualRedirectTransfer(read);
        read.End();
    }
    else if (reader == Reader::kSwapping)
    {
        StreamedBinaryRead<true> read;
        read.SetFlags(kSwapEndianess);
        read.InitRead(source, start, size);
        object.VirtualRedirectTransfer(read);
        read.End();
    }
    else
    {
        StreamedBinaryRead<false> read;
        read.InitRead(source, start, size);
        object.VirtualRedirectTransfer(read);
        read.End();
    }
}

inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Damaged objects are reported once and keep what they had; the object stored after each reads whole.
// afterRead, when given, checks the damaged object further (the number of reports and the damaged size).
template <class T>
void FuzzReaders(T* (*sample)(), bool (*same)(T&, T&), void (*afterRead)(T&, size_t, int) = nullptr)
{
    EnsureClassesRegistered();
    std::mt19937 random(20261214);
    int kept = 0;
    for (Reader reader : {Reader::kPlain, Reader::kSwapping, Reader::kTolerant})
    {
        T* source = sample();
        TypeTree stored;
        GenerateTypeTree(*source, stored, 0);
        const bool swapped = reader == Reader::kSwapping;
        const std::vector<uint8_t> original = Write(*source, stored, swapped);
        for (int round = 0; round < 600; ++round)
        {
            std::vector<uint8_t> buffer = original;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i)
            {
                const size_t at = random() % buffer.size();
                buffer[at] = random() % 3 == 0 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(0xFF - random() % 3);
            }
            if (random() % 4 == 0)
                buffer.resize(random() % buffer.size());
            const int damagedSize = static_cast<int>(buffer.size());
            // A file's objects start on 8-byte boundaries, which stream alignment counts from.
            const int nextStart = (damagedSize + 7) & ~7;
            buffer.resize(static_cast<size_t>(nextStart));
            buffer.insert(buffer.end(), original.begin(), original.end());

            T* target = Make<T>();
            T* untouched = Make<T>();
            const std::string output = CaptureStdout([&] { Read(reader, stored, buffer, 0, damagedSize, *target); });
            const size_t reports = CountOf(output, "is corrupted");
            // One out-of-range report, naming each bound the read crossed.
            ASSERT_LE(reports, 2u) << output;
            if (reports > 0)
            {
                EXPECT_TRUE(same(*target, *untouched)) << output;
                ++kept;
            }
            if (afterRead != nullptr)
                afterRead(*target, reports, damagedSize);

            T* next = Make<T>();
            const std::string nextOutput = CaptureStdout(
                [&] { Read(reader, stored, buffer, nextStart, static_cast<int>(original.size()), *next); });
            EXPECT_EQ(nextOutput, "");
            EXPECT_TRUE(same(*next, *source)) << static_cast<int>(reader);
            DestroyObject(target);
            DestroyObject(untouched);
            DestroyObject(next);
        }
        DestroyObject(source);
    }
    EXPECT_GT(kept, 200);
}

