/*
 * Copies an object together with the island of objects it references, in phases.
 * CollectAndProduceIsland fills a map from source to copy instance IDs. Each source is then
 * serialized into a buffer and read into its copy, and the references inside the copies are
 * remapped through the map. CloneObject and InstantiateObject run one object through
 * CloneObjectImpl, rename and optionally place the root copy, and only then activate and awake the
 * copies. Objects are found again by instance ID after every step that can run other code.
 */
#include "Runtime/Misc/CloneObject.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformCopyAnnouncements.h"
#include "Runtime/Serialize/CollectPPtrs.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <unordered_set>

namespace
{
// Clears references flagged to be cleared (0x4) when remapping.
const int kCloneRemapOptions = 6;

// Null for an ID with no live object; the loops below skip such entries.
Object* Resolve(int32_t instanceID)
{
    return PPtr<Object>::FromInstanceID(instanceID);
}

Tavik::GameObject* AsGameObject(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(Tavik::GameObject::GetClassIDStatic())
               ? static_cast<Tavik::GameObject*>(object)
               : nullptr;
}

void AppendCloneToName(Object& copy)
{
    copy.SetName(copy.GetName() + "(Clone)");
}

// The transform that places a copy: a game object's own, a component's game object's.
Transform* PlacedTransform(Object& copy)
{
    // A component yields its game object's transform; anything else yields null, and no placement
    // happens.
    Tavik::GameObject* gameObject = AsGameObject(&copy);
    if (gameObject == nullptr && copy.IsDerivedFrom(Tavik::Component::GetClassIDStatic()))
        gameObject = static_cast<Tavik::Component&>(copy).GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// A one-element array whose entry becomes the copy, or null.
Object* CloneOne(Object& object, CloneMap& map)
{
    std::vector<Object*> objects{&object};
    CloneObjectImpl(objects, map);
    return objects.front();
}
} // namespace

void CloneObjectImpl(std::vector<Object*>& objects, CloneMap& map)
{
    for (Object* object : objects)
        if (object != nullptr)
            CollectAndProduceIsland(*object, map);

    std::vector<uint8_t> buffer;
    for (const auto& [sourceID, copyID] : map)
    {
        Object* source = Resolve(sourceID);
        Object* copy = Resolve(copyID);
        if (source == nullptr || copy == nullptr)
            continue;
        // The data is copied before remapping: the copy first receives the source's own
        // references, which the next loop turns into references to copies.
        WriteObjectToVector(*source, buffer, 0);
        ReadObjectFromVector(*copy, buffer, 0);
    }

    // This runs only after every copy holds its data, so each reference into the island finds its
    // copy in the map.
    for (const auto& entry : map)
        if (Object* copy = Resolve(entry.second))
            RemapPPtrs(*copy, map, kCloneRemapOptions);

    for (const auto& entry : map)
        if (Tavik::GameObject* copy = AsGameObject(Resolve(entry.second)))
            Tavik::ClearActiveBitHack(*copy);

    // An entry whose object is not a key of the map becomes null.
    for (Object*& object : objects)
    {
        if (object == nullptr)
            continue;
        const auto found = map.find(object->GetInstanceID());
        object = found != map.end() ? Resolve(found->second) : nullptr;
    }
}

void AwakeAndActivateClonedObjects(const CloneMap& map)
{
    // Every copied transform announces its change on activation and awake; each announcement reaches
    // the copy alone, the copies below announcing their own.
    std::unordered_set<int32_t> copiedTransforms;
    // The IDs of the copied transforms go to CopiesBeingAwoken, which stays alive through the
    // activation and awake loops below.
    for (const auto& entry : map)
        if (Object* copy = Resolve(entry.second); copy != nullptr && copy->IsDerivedFrom(Transform::GetClassIDStatic()))
            copiedTransforms.insert(entry.second);
    const CopiesBeingAwoken announcing(copiedTransforms);

    // Every copied game object is activated before any copy is awoken.
    for (const auto& entry : map)
        if (Tavik::GameObject* copy = AsGameObject(Resolve(entry.second)))
            copy->Activate();

    for (const auto& entry : map)
    {
        Object* copy = Resolve(entry.second);
        if (copy == nullptr)
            continue;
        copy->SetHideFlags(0);
        // Waking may run script code that destroys the copy.
        const int32_t id = copy->GetInstanceID();
        copy->AwakeFromLoad(kDefaultAwakeFromLoad);
        // IDToPointer yields null if waking destroyed the copy, and then SetDirty is skipped.
        if (Object* awake = Object::IDToPointer(id))
            awake->SetDirty();
    }
}

Object* CloneObject(Object& object)
{
    CloneMap map;
    Object* copy = CloneOne(object, map);
    if (copy == nullptr)
        return nullptr;
    AppendCloneToName(*copy);
    // The ID is kept because waking may destroy the copy; the caller then gets null.
    const int32_t copyID = copy->GetInstanceID();
    AwakeAndActivateClonedObjects(map);
    return Object::IDToPointer(copyID);
}

Object* InstantiateObject(Object& object, const Vector3f& position, const Quaternionf& rotation)
{
    CloneMap map;
    Object* copy = CloneOne(object, map);
    if (copy == nullptr)
        return nullptr;
    Transform* transform = PlacedTransform(*copy);
    AppendCloneToName(*copy);
    // The transform is placed before activation and awake, so the components see the new position
    // when they start.
    if (transform != nullptr)
    {
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    const int32_t copyID = copy->GetInstanceID();
    AwakeAndActivateClonedObjects(map);
    return Object::IDToPointer(copyID);
}
