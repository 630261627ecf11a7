#pragma once

#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include <cstdint>
#include <set>
#include <vector>

class Object;

// The mark phase of the shared-asset collection: every reference an object holds counts, whatever
// its meta flags.
class GarbageCollectorOld : public GenerateIDFunctor
{
public:
    // Fills reachable with the roots and every object reachable from them, loading referenced
    // objects from their data files where needed. References that load nothing are dropped.
    void CollectWithRoots(const std::set<Object*>& roots, std::set<Object*>& reachable);
    // Returns the ID unchanged and queues it when it is not 0 and not yet marked.
    int32_t GenerateInstanceID(int32_t instanceID, int metaFlags) override;

private:
    std::set<int32_t> m_Marked;
    std::set<int32_t> m_Pending;
};

// Deletes at once the live objects of the classes (and their subclasses) that are backed by a data
// file, are not kept across level loads and that no root reaches. A later dereference reads them
// again from their files. Roots are every live object that is not file-backed or is kept across
// level loads (the script mapper excepted), and every script component.
void GarbageCollectAssetsOfClasses(const std::vector<int>& classIDs);

// The collection over textures, materials and meshes; classes not registered are passed over.
void PreloadAndGarbageCollectSharedAssets();
// The same; the flags are not consulted.
void GarbageCollectSharedAssets(bool unused1, bool unused2);
