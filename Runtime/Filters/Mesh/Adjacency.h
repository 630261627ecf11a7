#pragma once

#include <cstdint>

// Edge-adjacency table of a triangle list, built by sorting the triangles' edges.
namespace Tavik
{
// No neighbour across an edge.
constexpr uint32_t kNoAdjacentTriangle = 0xFFFFFFFF;

// One triangle. Edge 0 is (V0, V1), edge 1 (V0, V2), edge 2 (V1, V2). A link holds the neighbour's
// index in its low 30 bits and the number of the shared edge in the neighbour in its top 2 bits.
struct AdjTriangle
{
    uint32_t m_Vertices[3];
    uint32_t m_Links[3];

    // The edge number of {a, b} in either order; with a repeated vertex the first match wins.
    // 0xFF when the pair is no edge.
    uint8_t FindEdge(uint32_t a, uint32_t b) const;
    // The vertex not on the edge {a, b}; 0xFFFFFFFF when the pair is no edge.
    uint32_t OppositeVertex(uint32_t a, uint32_t b) const;
};
} // namespace Tavik

// An edge contributed by one triangle, smaller vertex first.
struct AdjEdge
{
    uint32_t m_Vertex0;
    uint32_t m_Vertex1;
    uint32_t m_Face;
};

namespace Tavik
{
class Adjacencies
{
public:
    Adjacencies() = default;
    ~Adjacencies();
    Adjacencies(const Adjacencies&) = delete;
    Adjacencies& operator=(const Adjacencies&) = delete;

    // Reads three indices per triangle from words when it is not null, else from dwords. False when
    // memory runs out or three triangles share one edge.
    bool Init(const uint16_t* words, const uint32_t* dwords, int triangleCount);
    bool AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    bool CreateDatabase();
    bool UpdateLink(uint32_t firstFace, uint32_t secondFace, uint32_t vertex0, uint32_t vertex1);

    uint32_t m_EdgeCount = 0;
    uint32_t m_AddedFaceCount = 0;
    AdjEdge* m_Edges = nullptr;
    uint32_t m_FaceCount = 0;
    AdjTriangle* m_Faces = nullptr;
};
} // namespace Tavik
