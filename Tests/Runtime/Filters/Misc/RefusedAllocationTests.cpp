// Allocation failures made on purpose: while armed, operator new refuses any block of at least the
// armed size, so a test reaches the failure path of a large count without touching gigabytes.
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace
{
std::atomic<size_t> gRefuseFrom{std::numeric_limits<size_t>::max()};
} // namespace

// The replacements below pair malloc with free; the compiler cannot tell them from the library's.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (size >= gRefuseFrom.load())
        throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

// The library's forms that do not throw get the same heap, so that every block reaches the delete below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return size >= gRefuseFrom.load() ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace
{
TEST(LineRendererAllocation, ACountWhoseStorageIsRefusedIsReportedAndKeepsThePositions)
{
    EnsureClassesRegistered();
    Tavik::GameObject* gameObject = CreateGameObject("Line", {"Transform", "LineRenderer"});
    auto* line = gameObject->QueryComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    line->SetVertexCount(3);
    line->SetPosition(2, Vector3f(1, 2, 3));

    gRefuseFrom = 1 << 20;
    const std::string output = CaptureStdout([&] { line->SetVertexCount(LineRenderer::kMaxVertexCount); });
    gRefuseFrom = std::numeric_limits<size_t>::max();
    EXPECT_NE(output.find("LineRenderer.SetVertexCount could not allocate 1048576 positions"), std::string::npos)
        << output;
    ASSERT_EQ(line->GetPositions().size(), 3u);
    EXPECT_EQ(line->GetPositions()[2], Vector3f(1, 2, 3));
    EXPECT_TRUE(line->GetVisible());

    line->SetVertexCount(30000);
    EXPECT_EQ(line->GetPositions().size(), 30000u);
    EXPECT_EQ(line->GetPositions()[2], Vector3f(1, 2, 3));
    DestroyObject(gameObject);
}
} // namespace
