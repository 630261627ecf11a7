#pragma once

#include "Runtime/Filters/Mesh/Adjacency.h"
#include "Runtime/Filters/Mesh/CustomArray.h"

#include <cstdint>
#include <memory>

// The strip builder's input.
struct STRIPERCREATE
{
    uint32_t faceCount = 0;
    const uint32_t* indices32 = nullptr;
    // Used instead of indices32 when not null.
    const uint16_t* indices16 = nullptr;
    // Strips as 16-bit indices, else 32-bit.
    bool wordOutput = false;
    // Every output triangle keeps the winding of its input triangle.
    bool keepWinding = false;
    // Start triangles in ascending order of their neighbour count instead of input order.
    bool sortByConnectivity = false;
    // Join all strips into one.
    bool connectAll = false;
};

// The strip builder's output; the arrays belong to the striper that filled it.
struct STRIPERRESULT
{
    uint32_t stripCount = 0;
    uint32_t* stripLengths = nullptr;
    void* stripRuns = nullptr;
};

// Grows strips across shared edges, trying three directions from each start triangle and keeping
// the longest, then joins them with repeated indices.
class Striper
{
public:
    Striper() = default;
    ~Striper();
    Striper(const Striper&) = delete;
    Striper& operator=(const Striper&) = delete;

    bool Init(const STRIPERCREATE& create);
    bool Compute(STRIPERRESULT& result);
    uint32_t ComputeBestStrip(uint32_t face);
    uint32_t TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* faces,
                        bool* tags);
    bool ConnectAllStrips(STRIPERRESULT& result);
    void FreeUsedRam();

    Tavik::Adjacencies* m_Adjacencies = nullptr;
    bool* m_Tags = nullptr;
    uint32_t m_StripCount = 0;
    CustomArray* m_StripLengths = nullptr;
    CustomArray* m_StripRuns = nullptr;
    uint32_t m_TotalLength = 0;
    CustomArray* m_SingleStrip = nullptr;
    bool m_WordOutput = false;
    bool m_KeepWinding = false;
    bool m_SortByConnectivity = false;
    bool m_ConnectAll = false;

private:
    // Strip and face buffers of the three tries of a strip.
    bool ReserveTryBuffers();
    std::unique_ptr<uint32_t[]> m_TryStrips[3];
    std::unique_ptr<uint32_t[]> m_TryFaces[3];
    uint32_t m_TryCapacity = 0;
};
