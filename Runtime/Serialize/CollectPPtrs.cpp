#include "Runtime/Serialize/CollectPPtrs.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

namespace
{
// Follows strong references into the objects they name; never changes a reference.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>& collected) : m_Collected(collected) {}

    int32_t GenerateInstanceID(int32_t oldInstanceID, int metaFlags) override
    {
        if ((metaFlags & kMetaStrongReference) == 0)
            return oldInstanceID;
        Object* object = dynamic_instanceID_cast<Object*>(oldInstanceID);
        if (object == nullptr)
            return oldInstanceID;
        if (!m_Collected.insert(oldInstanceID).second)
            return oldInstanceID;

        RemapPPtrTransfer transfer(0);
        transfer.SetGenerateIDFunctor(this);
        object->VirtualRedirectTransfer(transfer);
        return oldInstanceID;
    }

private:
    std::set<int32_t>& m_Collected;
};
} // namespace

void CollectPPtrs(Object& object, std::set<int32_t>& collected)
{
    IDCollectorFunctor collector(collected);
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaStrongReference);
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
