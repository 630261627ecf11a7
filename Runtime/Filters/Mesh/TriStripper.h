#pragma once

#include "Runtime/Utilities/Allocator.h"

#include <cstdint>
#include <vector>

// Triangle indices handed to callers for temporary use.
using TemporaryIndexContainer = std::vector<uint32_t, Allocator<uint32_t, AllocId::GeometryTemp>>;

// One strip from a triangle list (three indices per triangle, a trailing partial triangle ignored),
// keeping every triangle's winding. On success strip holds exactly the strip; otherwise it is
// untouched and the result is false (also for lists without a whole triangle).
bool Stripify(const uint32_t* indices, int indexCount, TemporaryIndexContainer* strip);

// Appends the strip's non-degenerate triangles, each with the strip's winding.
void Destripify(const uint16_t* strip, int count, TemporaryIndexContainer* triangles);
void Destripify(const uint32_t* strip, int count, TemporaryIndexContainer* triangles);

// The number of non-degenerate triangles of a strip; 0 below 3 indices.
int CountTrianglesInStrip(const uint16_t* strip, int count);
int CountTrianglesInStrip(const uint32_t* strip, int count);
