/*
 * Frees file-backed objects of the given classes that nothing live still references, so a later
 * dereference reloads them from their files. CollectRoots picks the starting objects and
 * GarbageCollectorOld walks every reference from them using a worklist of instance IDs.
 * GarbageCollectAssetsOfClasses then deletes the candidates the walk did not reach. The collector
 * serves as the ID functor of a remap transfer, so each reference an object serializes passes
 * through GenerateInstanceID, which queues it and returns it unchanged.
 */
#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace
{
const int kMonoBehaviourClassID = 114;

// The classes whose unreferenced file-backed objects the collection frees.
const char* const kSharedAssetClassNames[] = {"Texture", "Material", "Mesh"};

bool IsFileBackedAndNotKept(const Object& object)
{
    return object.IsPersistent() && (object.GetHideFlags() & Object::kHideFlagKeepAcrossLevelLoad) == 0;
}

std::set<Object*> CollectRoots()
{
    std::vector<Object*> live;
    Object::FindObjectsOfType(Object::GetClassIDStatic(), &live);
    const Object* scriptMapper = GetManagerFromContext(ManagerContext::kScriptMapper);
    std::set<Object*> roots;
    for (Object* object : live)
    {
        // Roots are live objects that are not file-backed or are kept across level loads,
        // excluding the script mapper, plus every script component, whether file-backed or not.
        const bool sceneOrKept = object != scriptMapper && !IsFileBackedAndNotKept(*object);
        if (sceneOrKept || object->IsDerivedFrom(kMonoBehaviourClassID))
            roots.insert(object);
    }
    return roots;
}
} // namespace

void GarbageCollectorOld::CollectWithRoots(const std::set<Object*>& roots, std::set<Object*>& reachable)
{
    for (Object* root : roots)
        m_Pending.insert(root->GetInstanceID());

    while (!m_Pending.empty())
    {
        const int32_t instanceID = *m_Pending.begin();
        m_Pending.erase(m_Pending.begin());
        Object* object = PPtr<Object>::FromInstanceID(instanceID);
        // A reference that resolves to nothing is dropped unmarked. An ID that is already marked
        // was reached by another path and is skipped, so each object is transferred once and the
        // walk ends.
        if (object == nullptr || !m_Marked.insert(instanceID).second)
            continue;
        RemapPPtrTransfer transfer(0);
        transfer.SetGenerateIDFunctor(this);
        object->VirtualRedirectTransfer(transfer);
        reachable.insert(object);
    }
}

int32_t GarbageCollectorOld::GenerateInstanceID(int32_t instanceID, int)
{
    if (instanceID != 0 && m_Marked.count(instanceID) == 0)
        m_Pending.insert(instanceID);
    return instanceID;
}

void GarbageCollectAssetsOfClasses(const std::vector<int>& classIDs)
{
    std::set<Object*> reachable;
    {
        GarbageCollectorOld collector;
        collector.CollectWithRoots(CollectRoots(), reachable);
    }

    std::vector<int32_t> candidates;
    for (const int classID : classIDs)
        Object::FindAllDerivedObjects(classID, &candidates);
    for (const int32_t instanceID : candidates)
    {
        // A candidate's destructor may have taken others with it.
        Object* object = Object::IDToPointer(instanceID);
        // Overlapping classes can list one ID twice, for example a subclass ID passed together
        // with its base. The second lookup then finds the deleted object gone and skips it.
        if (object != nullptr && reachable.count(object) == 0 && IsFileBackedAndNotKept(*object))
            delete object;
    }
}

void PreloadAndGarbageCollectSharedAssets()
{
    std::vector<int> classIDs;
    for (const char* name : kSharedAssetClassNames)
    {
        const int classID = Object::StringToClassID(name);
        if (classID != -1)
            classIDs.push_back(classID);
    }
    GarbageCollectAssetsOfClasses(classIDs);
}

void GarbageCollectSharedAssets(bool, bool)
{
    PreloadAndGarbageCollectSharedAssets();
}
