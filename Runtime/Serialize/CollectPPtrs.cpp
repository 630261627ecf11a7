#include "Runtime/Serialize/CollectPPtrs.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include <algorithm>
#include <vector>

namespace
{
// Gathers the strong references of one object in field order; never changes a reference.
class StrongReferenceGatherer : public GenerateIDFunctor
{
public:
    explicit StrongReferenceGatherer(std::vector<int32_t>& found) : m_Found(found) {}

    int32_t GenerateInstanceID(int32_t oldInstanceID, int metaFlags) override
    {
        if ((metaFlags & kMetaStrongReference) != 0 && oldInstanceID != 0)
            m_Found.push_back(oldInstanceID);
        return oldInstanceID;
    }

private:
    std::vector<int32_t>& m_Found;
};
} // namespace

void CollectPPtrs(Object& object, std::set<int32_t>& collected)
{
    // An explicit work list instead of recursion, so deep hierarchies cannot exhaust the stack. The
    // references of each object are pushed in reverse, so objects are visited depth-first in field
    // order, as a recursive walk would visit them.
    std::vector<int32_t> pending{object.GetInstanceID()};
    std::vector<int32_t> found;
    while (!pending.empty())
    {
        const int32_t instanceID = pending.back();
        pending.pop_back();
        Object* current = dynamic_instanceID_cast<Object*>(instanceID);
        if (current == nullptr || !collected.insert(instanceID).second)
            continue;

        found.clear();
        StrongReferenceGatherer gatherer(found);
        RemapPPtrTransfer transfer(0);
        transfer.SetGenerateIDFunctor(&gatherer);
        current->VirtualRedirectTransfer(transfer);
        pending.insert(pending.end(), found.rbegin(), found.rend());
    }
}

void CollectAndProduceIsland(Object& object, std::map<int32_t, int32_t>& remap)
{
    std::set<int32_t> island;
    CollectPPtrs(object, island);
    for (const int32_t instanceID : island)
    {
        if (remap.count(instanceID) != 0)
            continue;
        Object* original = dynamic_instanceID_cast<Object*>(instanceID);
        if (original == nullptr)
            continue;
        Object* clone = Object::Produce(original->GetClassID(), 0, kCreateObjectDefault);
        if (clone != nullptr)
            remap[instanceID] = clone->GetInstanceID();
    }
}
