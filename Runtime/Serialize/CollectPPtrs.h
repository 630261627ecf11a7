#pragma once

#include <cstdint>
#include <map>
#include <set>

class Object;

// Adds to the set the object and every object reachable from it through references flagged as strong
// (meta flag 0x40) at any level, loading objects from their data files where needed. Depth-first in
// field order; references that resolve to nothing are skipped.
void CollectPPtrs(Object& object, std::set<int32_t>& collected);

// Collects the object's island and produces an empty object of the same class (constructed, not reset
// or awoken) for every collected instance ID the map does not hold yet, mapping the collected ID to the
// new object's ID.
void CollectAndProduceIsland(Object& object, std::map<int32_t, int32_t>& remap);
