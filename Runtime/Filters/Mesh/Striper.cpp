/*
 * Builds triangle strips from the adjacency of a triangle list. Compute picks start triangles
 * either in input order or with the fewest neighbours first. For each untagged start,
 * ComputeBestStrip grows a strip in three directions, keeps the longest and tags its triangles so
 * no later strip reuses them. Strip indices and strip lengths go into two growable arrays whose
 * collapsed storage is returned in STRIPERRESULT. ConnectAllStrips can then join the strips into
 * one. Init must succeed before Compute.
 */
#include "Runtime/Filters/Mesh/Striper.h"

#include "Runtime/Filters/Mesh/RadixSort.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace
{
constexpr uint32_t kLinkFaceMask = 0x3FFFFFFF;
constexpr uint32_t kFirstBlockSize = 4096;
} // namespace

Striper::~Striper()
{
    FreeUsedRam();
}

void Striper::FreeUsedRam()
{
    delete m_SingleStrip;
    m_SingleStrip = nullptr;
    delete m_StripRuns;
    m_StripRuns = nullptr;
    delete m_StripLengths;
    m_StripLengths = nullptr;
    delete[] m_Tags;
    m_Tags = nullptr;
    delete m_Adjacencies;
    m_Adjacencies = nullptr;
    for (int j = 0; j < 3; ++j)
    {
        m_TryStrips[j].reset();
        m_TryFaces[j].reset();
    }
    m_TryCapacity = 0;
}

bool Striper::Init(const STRIPERCREATE& create)
{
    // Re-initialising drops every result and buffer of an earlier run.
    FreeUsedRam();
    m_Adjacencies = new (std::nothrow) Tavik::Adjacencies;
    if (m_Adjacencies == nullptr)
        return false;
    if (!m_Adjacencies->Init(create.indices16, create.indices32, static_cast<int>(create.faceCount)))
    {
        delete m_Adjacencies;
        m_Adjacencies = nullptr;
        return false;
    }
    m_WordOutput = create.wordOutput;
    m_KeepWinding = create.keepWinding;
    m_SortByConnectivity = create.sortByConnectivity;
    m_ConnectAll = create.connectAll;
    return true;
}

bool Striper::Compute(STRIPERRESULT& result)
{
    if (m_Adjacencies == nullptr)
        return false;
    const uint32_t faceCount = m_Adjacencies->m_FaceCount;
    delete m_StripLengths;
    delete m_StripRuns;
    delete[] m_Tags;
    m_StripLengths = new (std::nothrow) CustomArray(kFirstBlockSize);
    m_StripRuns = new (std::nothrow) CustomArray(kFirstBlockSize);
    // Value-initialised, so every face starts untagged.
    m_Tags = new (std::nothrow) bool[faceCount]();
    std::unique_ptr<uint32_t[]> order(new (std::nothrow) uint32_t[faceCount]());
    if (m_StripLengths == nullptr || m_StripRuns == nullptr || m_Tags == nullptr || order == nullptr)
        return false;

    if (m_SortByConnectivity)
    {
        // order[i] first counts face i's neighbours and is then replaced by face indices in
        // ascending count; the sort is stable, so ties keep input order.
        for (uint32_t i = 0; i < faceCount; ++i)
        {
            const Tavik::AdjTriangle& face = m_Adjacencies->m_Faces[i];
            for (uint32_t link : face.m_Links)
                if (link != Tavik::kNoAdjacentTriangle)
                    ++order[i];
        }
        RadixSorter sorter;
        const uint32_t* ranks = sorter.Sort(order.get(), faceCount, true).GetRanks();
        std::copy(ranks, ranks + faceCount, order.get());
    }
    else
    {
        for (uint32_t i = 0; i < faceCount; ++i)
            order[i] = i;
    }

    m_StripCount = 0;
    uint32_t position = 0;
    uint32_t done = 0;
    // done counts the triangles placed in strips, and each face is tagged once, so the loop ends
    // when every face belongs to a strip.
    while (done != faceCount)
    {
        // Faces already taken by an earlier strip are skipped; position never moves back, so the
        // whole scan over order is linear.
        while (position < faceCount && m_Tags[order[position]])
            ++position;
        if (position == faceCount)
            break;
        // A strip holds at least its start triangle, so 0 can only mean the try buffers could not
        // be made.
        const uint32_t stripTriangles = ComputeBestStrip(order[position]);
        if (stripTriangles == 0)
            return false; // out of memory
        done += stripTriangles;
        ++m_StripCount;
    }

    order.reset();
    delete[] m_Tags;
    m_Tags = nullptr;

    result.stripCount = m_StripCount;
    result.stripLengths = static_cast<uint32_t*>(m_StripLengths->Collapse());
    result.stripRuns = m_StripRuns->Collapse();
    if (m_ConnectAll)
        ConnectAllStrips(result);
    return true;
}

// Each triangle adds the vertex opposite the last two strip indices, and the walk then crosses the
// edge of the newest two indices into the neighbour. It stops at an open edge, at an edge not
// found, or at a tagged face, and returns the index count, which is the triangle count plus 2. The
// start face's own tag is not checked.
uint32_t Striper::TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* faces,
                             bool* tags)
{
    uint32_t length = 2;
    strip[0] = oldest;
    strip[1] = middle;
    for (;;)
    {
        const Tavik::AdjTriangle& triangle = m_Adjacencies->m_Faces[face];
        const uint32_t newest = triangle.OppositeVertex(oldest, middle);
        strip[length++] = newest;
        *faces++ = face;
        tags[face] = true;

        const uint8_t edge = triangle.FindEdge(middle, newest);
        if (edge == 0xFF || triangle.m_Links[edge] == Tavik::kNoAdjacentTriangle)
            return length;
        // The low 30 bits of a link name the neighbouring face.
        face = triangle.m_Links[edge] & kLinkFaceMask;
        if (tags[face])
            return length;
        oldest = middle;
        middle = newest;
    }
}

bool Striper::ReserveTryBuffers()
{
    const uint32_t faceCount = m_Adjacencies->m_FaceCount;
    if (m_TryCapacity == faceCount && m_TryStrips[0] != nullptr)
        return true;
    for (int j = 0; j < 3; ++j)
    {
        m_TryStrips[j].reset(new (std::nothrow) uint32_t[faceCount + 5]);
        m_TryFaces[j].reset(new (std::nothrow) uint32_t[faceCount + 2]);
        if (m_TryStrips[j] == nullptr || m_TryFaces[j] == nullptr)
            return false;
    }
    m_TryCapacity = faceCount;
    return true;
}

uint32_t Striper::ComputeBestStrip(uint32_t face)
{
    // The buffers of the three tries are made once per striper and reused for every strip.
    if (!ReserveTryBuffers())
        return 0;
    const uint32_t* vertices = m_Adjacencies->m_Faces[face].m_Vertices;
    // Three start edges, each in the triangle's own cyclic order.
    const uint32_t starts[3][2] = {{vertices[0], vertices[1]}, {vertices[2], vertices[0]}, {vertices[1], vertices[2]}};

    uint32_t lengths[3] = {0, 0, 0};
    uint32_t firstLengths[3] = {0, 0, 0};
    for (int j = 0; j < 3; ++j)
    {
        uint32_t* strip = m_TryStrips[j].get();
        uint32_t* stripFaces = m_TryFaces[j].get();
        // Each try tags the shared tags as it goes and untags exactly what it tagged afterwards, which
        // is the same as tracking on a copy of them.
        const uint32_t firstLength = TrackStrip(face, starts[j][0], starts[j][1], strip, stripFaces, m_Tags);
        // Reversing the forward run puts the start triangle's vertices at its end, in the order
        // newest, middle, oldest.
        std::reverse(strip, strip + firstLength);
        std::reverse(stripFaces, stripFaces + firstLength - 2);
        // Extends beyond the start triangle, rewriting its three indices in place.
        const uint32_t secondLength = TrackStrip(face, strip[firstLength - 3], strip[firstLength - 2],
                                                 strip + firstLength - 3, stripFaces + firstLength - 3, m_Tags);
        // Both walks count the start triangle, so its three indices are subtracted once: walks of
        // 5 and 4 indices give 6 indices and 4 triangles.
        lengths[j] = firstLength + secondLength - 3;
        firstLengths[j] = firstLength;
        for (uint32_t i = 0; i < lengths[j] - 2; ++i)
            m_Tags[stripFaces[i]] = false;
    }

    int best = 0;
    for (int j = 1; j < 3; ++j)
        if (lengths[j] > lengths[best])
            best = j;

    uint32_t* strip = m_TryStrips[best].get();
    uint32_t length = lengths[best];
    const uint32_t triangleCount = length - 2;
    for (uint32_t i = 0; i < triangleCount; ++i)
        m_Tags[m_TryFaces[best][i]] = true;

    if (m_KeepWinding && (firstLengths[best] & 1) != 0)
    {
        // The strip starts on the wrong parity.
        if (length > 4)
        {
            // Reversing makes the strip start at its other end. If that still leaves the wrong
            // parity, every index moves up one so the first index repeats, which adds a degenerate
            // triangle at the front. The buffers' spare slots hold the extra index.
            std::reverse(strip, strip + length);
            if (((length - firstLengths[best]) & 1) != 0)
            {
                for (uint32_t k = length; k >= 1; --k)
                    strip[k] = strip[k - 1];
                ++length;
            }
        }
        else
        {
            std::swap(strip[1], strip[2]);
        }
    }

    for (uint32_t i = 0; i < length; ++i)
    {
        // With word output each index is truncated to 16 bits.
        if (m_WordOutput)
            m_StripRuns->Store(static_cast<uint16_t>(strip[i]));
        else
            m_StripRuns->Store(strip[i]);
    }
    m_StripLengths->Store(length);
    return triangleCount;
}

bool Striper::ConnectAllStrips(STRIPERRESULT& result)
{
    delete m_SingleStrip;
    m_SingleStrip = new (std::nothrow) CustomArray(kFirstBlockSize);
    if (m_SingleStrip == nullptr)
        return false;
    m_TotalLength = 0;

    // The generic lambda reads the runs as 16-bit or 32-bit indices, matching how ComputeBestStrip
    // stored them.
    auto run = [&](auto* first) {
        auto* r = first;
        auto store = [&](uint32_t value) {
            if (m_WordOutput)
                m_SingleStrip->Store(static_cast<uint16_t>(value));
            else
                m_SingleStrip->Store(value);
        };
        for (uint32_t i = 0; i < result.stripCount; ++i)
        {
            if (i > 0)
            {
                // Two repeated indices bridge the strips with degenerate triangles.
                store(r[-1]);
                store(r[0]);
                m_TotalLength += 2;
            }
            // Example with keepWinding: strips 0 1 2 and 3 4 5 6 first give 0 1 2 2 3. That length
            // of 5 is odd, so 3 is stored once more, giving 0 1 2 2 3 3 3 4 5 6, where 3 4 5 again
            // starts at an even position.
            if (m_KeepWinding && (m_TotalLength & 1) != 0)
            {
                if (r[0] != r[1])
                {
                    store(r[0]);
                    ++m_TotalLength;
                }
                else
                {
                    // A strip that already starts with a repeated index drops that index instead,
                    // shortening its stored length in place.
                    --result.stripLengths[i];
                    ++r;
                }
            }
            for (uint32_t k = 0; k < result.stripLengths[i]; ++k)
                store(r[k]);
            r += result.stripLengths[i];
            m_TotalLength += result.stripLengths[i];
        }
    };
    if (m_WordOutput)
        run(static_cast<const uint16_t*>(result.stripRuns));
    else
        run(static_cast<const uint32_t*>(result.stripRuns));

    result.stripCount = 1;
    result.stripRuns = m_SingleStrip->Collapse();
    // The single length is a member of the striper, so this pointer stays valid only as long as
    // the striper does.
    result.stripLengths = &m_TotalLength;
    return true;
}
