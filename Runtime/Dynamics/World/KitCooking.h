#pragma once

#include "Runtime/Misc/EngineServices.h"

// Cooks collision meshes into the kit's own versioned format and makes reference-counted kit meshes
// from it. A mesh made by Create… starts with one reference; Release… drops one.
PhysicsCookingServices& GetKitCookingServices();

void RetainConvexMesh(NxConvexMesh& mesh);
void RetainTriangleMesh(NxTriangleMesh& mesh);
int GetReferenceCount(const NxConvexMesh& mesh);
int GetReferenceCount(const NxTriangleMesh& mesh);
// The hull's corner count; the surface's triangle count, in the cooked (collision) order.
int GetHullPointCount(const NxConvexMesh& mesh);
int GetTriangleCount(const NxTriangleMesh& mesh);
// The corners of triangle `index`, normals flipped as cooked.
void GetTriangle(const NxTriangleMesh& mesh, int index, uint32_t corners[3]);
