/*
 * Converts between triangle lists and strips. Stripify runs the strip builder with winding kept,
 * neighbour-count ordering and all strips joined, then copies out the one strip it makes.
 * Destripify and CountTrianglesInStrip walk a strip's consecutive index triples and skip the
 * degenerate ones.
 */
#include "Runtime/Filters/Mesh/TriStripper.h"

#include "Runtime/Filters/Mesh/Striper.h"

bool Stripify(const uint32_t* indices, int indexCount, TemporaryIndexContainer* strip)
{
    // The builder needs at least one whole triangle.
    if (indices == nullptr || indexCount < 3)
        return false;

    STRIPERCREATE create;
    create.faceCount = static_cast<uint32_t>(indexCount / 3);
    create.indices32 = indices;
    create.indices16 = nullptr;
    create.wordOutput = false;
    create.keepWinding = true;
    create.sortByConnectivity = true;
    create.connectAll = true;

    Striper striper;
    STRIPERRESULT result;
    // Joining should leave exactly one strip, so any other count is treated as failure.
    if (!striper.Init(create) || !striper.Compute(result) || result.stripCount != 1)
        return false;

    const uint32_t length = result.stripLengths[0];
    const auto* run = static_cast<const uint32_t*>(result.stripRuns);
    TemporaryIndexContainer trimmed;
    trimmed.reserve(length);
    if (run != nullptr)
        trimmed.assign(run, run + length);
    // Swapping in the finished copy means strip changes only on success.
    strip->swap(trimmed);
    return true;
}

namespace
{
template <class Index>
void DestripifyImpl(const Index* strip, int count, TemporaryIndexContainer* triangles)
{
    // Reserves room for at most three indices per strip index; a negative count reserves nothing
    // extra.
    triangles->reserve(triangles->size() + 3 * static_cast<size_t>(count > 0 ? count : 0));
    for (int k = 0; k < count - 2; ++k)
    {
        const uint32_t a = strip[k];
        const uint32_t b = strip[k + 1];
        const uint32_t c = strip[k + 2];
        if (a == c || a == b || b == c)
            continue;
        // Odd positions swap their first two indices to undo the strip's alternating winding: 0 1
        // 2 3 gives 0 1 2 and 2 1 3.
        if ((k & 1) == 0)
        {
            triangles->push_back(a);
            triangles->push_back(b);
        }
        else
        {
            triangles->push_back(b);
            triangles->push_back(a);
        }
        triangles->push_back(c);
    }
}

template <class Index>
int CountTrianglesImpl(const Index* strip, int count)
{
    int triangles = 0;
    for (int k = 0; k < count - 2; ++k)
        if (strip[k] != strip[k + 1] && strip[k] != strip[k + 2] && strip[k + 1] != strip[k + 2])
            ++triangles;
    return triangles;
}
} // namespace

void Destripify(const uint16_t* strip, int count, TemporaryIndexContainer* triangles)
{
    DestripifyImpl(strip, count, triangles);
}

void Destripify(const uint32_t* strip, int count, TemporaryIndexContainer* triangles)
{
    DestripifyImpl(strip, count, triangles);
}

int CountTrianglesInStrip(const uint16_t* strip, int count)
{
    return CountTrianglesImpl(strip, count);
}

int CountTrianglesInStrip(const uint32_t* strip, int count)
{
    return CountTrianglesImpl(strip, count);
}
