#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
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
size_t SwapByTree(const TypeTree& type, std::vector<uint8_t>& bytes, size_t position)
{
    // A colour's four bytes are stored in the same order either way.
    if (type.m_Type == "ColorRGBA")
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

std::vector<uint8_t> Write(Object& object, const TypeTree& stored, bool swapped)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(object, bytes);
    if (swapped)
        SwapByTree(stored, bytes, 0);
    return bytes;
}

// Reads one object from its own byte range of a larger buffer, as a file's objects are read.
void Read(Reader reader, const TypeTree& stored, const std::vector<uint8_t>& buffer, int start, int size, Object& object)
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

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

bool SameLine(LineRenderer& a, LineRenderer& b)
{
    return a.GetPositions() == b.GetPositions() && a.GetUseWorldSpace() == b.GetUseWorldSpace() &&
           std::memcmp(&a.GetParameters().startColor, &b.GetParameters().startColor, 8) == 0 &&
           a.GetParameters().startWidth == b.GetParameters().startWidth &&
           a.GetParameters().endWidth == b.GetParameters().endWidth;
}

bool SameTrail(TrailRenderer& a, TrailRenderer& b)
{
    return a.GetTime() == b.GetTime() && a.GetStartWidth() == b.GetStartWidth() && a.GetEndWidth() == b.GetEndWidth() &&
           a.GetMinVertexDistance() == b.GetMinVertexDistance() && a.GetAutodestruct() == b.GetAutodestruct() &&
           std::memcmp(a.GetColors().m_Keys, b.GetColors().m_Keys, sizeof(a.GetColors().m_Keys)) == 0;
}

LineRenderer* SampleLine()
{
    LineRenderer* line = Make<LineRenderer>();
    line->SetVertexCount(4);
    for (int i = 0; i < 4; ++i)
        line->SetPosition(i, Vector3f(static_cast<float>(i), 1, 2));
    line->SetWidth(0.5f, 0.25f);
    line->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    line->SetUseWorldSpace(false);
    return line;
}

TrailRenderer* SampleTrail()
{
    TrailRenderer* trail = Make<TrailRenderer>();
    trail->SetTime(2.0f);
    trail->SetStartWidth(0.5f);
    trail->SetEndWidth(0.1f);
    trail->SetAutodestruct(true);
    return trail;
}

// Damaged objects are reported once and keep what they had; the object stored after each reads whole.
template <class T>
void FuzzReaders(T* (*sample)(), bool (*same)(T&, T&))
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
            // What was read fits in the bytes it came from.
            if constexpr (std::is_same_v<T, LineRenderer>)
            {
                const size_t bytes = target->GetPositions().size() * sizeof(Vector3f);
                ASSERT_TRUE(reports > 0 || bytes <= static_cast<size_t>(damagedSize)) << bytes;
            }
            AABB bounds;
            target->GetLocalAABB(bounds);

            T* next = Make<T>();
            const std::string nextOutput = CaptureStdout(
                [&] { Read(reader, stored, buffer, damagedSize, static_cast<int>(original.size()), *next); });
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

TEST(LineAndTrailFuzz, DamagedLinesAreReportedAndKeepTheirDefaults)
{
    FuzzReaders<LineRenderer>(&SampleLine, &SameLine);
}

TEST(LineAndTrailFuzz, DamagedTrailsAreReportedAndKeepTheirDefaults)
{
    FuzzReaders<TrailRenderer>(&SampleTrail, &SameTrail);
}

// Position counts from scripts: negative counts empty the line; large ones are taken whole.
TEST(LineAndTrailFuzz, VertexCountsFromScripts)
{
    EnsureClassesRegistered();
    LineRenderer* line = Make<LineRenderer>();
    for (int count : {-1, 0, 1, 30000, -2147483647 - 1, 3})
    {
        line->SetVertexCount(count);
        EXPECT_EQ(line->GetPositions().size(), static_cast<size_t>(count > 0 ? count : 0)) << count;
    }
    DestroyObject(line);
}
} // namespace
