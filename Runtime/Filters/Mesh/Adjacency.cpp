/*
 * Builds, for each triangle of an indexed list, the neighbour across each of its three edges. Init
 * copies the triangles in through AddTriangle, which also records three vertex pairs per triangle
 * in m_Edges. CreateDatabase radix-sorts those pairs so that triangles sharing an edge become
 * consecutive, and UpdateLink writes each pair of neighbours into both triangles' links. The edge
 * list is freed once the build completes, while the destructor frees the face table.
 */
#include "Runtime/Filters/Mesh/Adjacency.h"

#include "Runtime/Filters/Mesh/RadixSort.h"

#include <memory>
#include <new>

namespace Tavik
{
// Edges are checked in the order 0, 1, 2, so the lowest matching number is returned; for vertices
// (4, 7, 9), FindEdge(9, 4) skips edge 0 and returns 1.
uint8_t AdjTriangle::FindEdge(uint32_t a, uint32_t b) const
{
    const uint32_t v0 = m_Vertices[0];
    const uint32_t v1 = m_Vertices[1];
    const uint32_t v2 = m_Vertices[2];
    if ((v0 == a && v1 == b) || (v0 == b && v1 == a))
        return 0;
    if ((v0 == a && v2 == b) || (v0 == b && v2 == a))
        return 1;
    if ((v1 == a && v2 == b) || (v1 == b && v2 == a))
        return 2;
    return 0xFF;
}

uint32_t AdjTriangle::OppositeVertex(uint32_t a, uint32_t b) const
{
    switch (FindEdge(a, b))
    {
    case 0:
        return m_Vertices[2];
    case 1:
        return m_Vertices[1];
    case 2:
        return m_Vertices[0];
    default:
        return 0xFFFFFFFF;
    }
}

Adjacencies::~Adjacencies()
{
    delete[] m_Edges;
    delete[] m_Faces;
}

bool Adjacencies::Init(const uint16_t* words, const uint32_t* dwords, int triangleCount)
{
    // Links keep triangle numbers in 30 bits.
    if (triangleCount < 0 || triangleCount >= (1 << 30))
        return false;
    m_FaceCount = static_cast<uint32_t>(triangleCount);
    m_Faces = new (std::nothrow) AdjTriangle[m_FaceCount];
    // This is sized as size_t so that three edges per face cannot overflow 32 bits; with the 2^30
    // limit, at most 3 * (2^30 - 1) edges also fit m_EdgeCount.
    m_Edges = new (std::nothrow) AdjEdge[static_cast<size_t>(m_FaceCount) * 3];
    if (m_Faces == nullptr || m_Edges == nullptr)
        return false;

    for (uint32_t i = 0; i < m_FaceCount; ++i)
    {
        if (words != nullptr)
            AddTriangle(words[i * 3], words[i * 3 + 1], words[i * 3 + 2]);
        else
            AddTriangle(dwords[i * 3], dwords[i * 3 + 1], dwords[i * 3 + 2]);
    }
    return CreateDatabase();
}

bool Adjacencies::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    AdjTriangle& triangle = m_Faces[m_AddedFaceCount];
    triangle.m_Vertices[0] = a;
    triangle.m_Vertices[1] = b;
    triangle.m_Vertices[2] = c;
    triangle.m_Links[0] = triangle.m_Links[1] = triangle.m_Links[2] = kNoAdjacentTriangle;

    const uint32_t pairs[3][2] = {{a, b}, {a, c}, {b, c}};
    for (const auto& pair : pairs)
    {
        AdjEdge& edge = m_Edges[m_EdgeCount++];
        // Storing the smaller vertex first makes (3, 8) and (8, 3) the same key, so both triangles
        // on an edge produce identical pairs whatever their winding.
        edge.m_Vertex0 = pair[0] < pair[1] ? pair[0] : pair[1];
        edge.m_Vertex1 = pair[0] < pair[1] ? pair[1] : pair[0];
        edge.m_Face = m_AddedFaceCount;
    }
    ++m_AddedFaceCount;
    return true;
}

bool Adjacencies::CreateDatabase()
{
    std::unique_ptr<uint32_t[]> faces(new (std::nothrow) uint32_t[m_EdgeCount]);
    std::unique_ptr<uint32_t[]> firstVertices(new (std::nothrow) uint32_t[m_EdgeCount]);
    std::unique_ptr<uint32_t[]> secondVertices(new (std::nothrow) uint32_t[m_EdgeCount]);
    if (faces == nullptr || firstVertices == nullptr || secondVertices == nullptr)
        return false;
    for (uint32_t i = 0; i < m_EdgeCount; ++i)
    {
        faces[i] = m_Edges[i].m_Face;
        firstVertices[i] = m_Edges[i].m_Vertex0;
        secondVertices[i] = m_Edges[i].m_Vertex1;
    }

    // Chained: the key sorted last is the primary one.
    RadixSorter sorter;
    // The ranks list edge indices ordered by second vertex, then first vertex, then face, which
    // puts every copy of one edge next to the others.
    const uint32_t* order = sorter.Sort(faces.get(), m_EdgeCount, true)
                                .Sort(firstVertices.get(), m_EdgeCount, true)
                                .Sort(secondVertices.get(), m_EdgeCount, true)
                                .GetRanks();

    bool result = true;
    uint32_t groupVertex0 = 0;
    uint32_t groupVertex1 = 0;
    uint32_t groupFaces[2] = {0, 0};
    uint32_t groupSize = 0;
    // A group is the run of sorted entries with one vertex pair. A run of one is a border edge and
    // leaves the link empty, while a run of two links both faces.
    auto closeGroup = [&] {
        return groupSize != 2 || UpdateLink(groupFaces[0], groupFaces[1], groupVertex0, groupVertex1);
    };
    for (uint32_t i = 0; i < m_EdgeCount; ++i)
    {
        const uint32_t edge = order[i];
        const uint32_t vertex0 = firstVertices[edge];
        const uint32_t vertex1 = secondVertices[edge];
        if (groupSize > 0 && vertex0 == groupVertex0 && vertex1 == groupVertex1)
        {
            if (groupSize == 2)
                return false; // three triangles on one edge
            groupFaces[groupSize++] = faces[edge];
            continue;
        }
        if (groupSize > 0 && !closeGroup())
            return false;
        groupVertex0 = vertex0;
        groupVertex1 = vertex1;
        groupFaces[0] = faces[edge];
        groupSize = 1;
    }
    // Nothing follows the last run to close it, so it is closed here.
    if (groupSize > 0)
        result = closeGroup();

    delete[] m_Edges;
    m_Edges = nullptr;
    return result;
}

bool Adjacencies::UpdateLink(uint32_t firstFace, uint32_t secondFace, uint32_t vertex0, uint32_t vertex1)
{
    AdjTriangle& first = m_Faces[firstFace];
    AdjTriangle& second = m_Faces[secondFace];
    const uint8_t firstEdge = first.FindEdge(vertex0, vertex1);
    const uint8_t secondEdge = second.FindEdge(vertex0, vertex1);
    if (firstEdge == 0xFF || secondEdge == 0xFF)
        return false;
    // The low 30 bits hold the neighbour's face and the top two bits hold its edge number, so face
    // 5 across its edge 2 is stored as 0x80000005.
    first.m_Links[firstEdge] = secondFace | (static_cast<uint32_t>(secondEdge) << 30);
    second.m_Links[secondEdge] = firstFace | (static_cast<uint32_t>(firstEdge) << 30);
    return true;
}
} // namespace Tavik
