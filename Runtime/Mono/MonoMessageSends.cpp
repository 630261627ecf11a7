#include "Runtime/Mono/MonoMessageSends.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"

#include <vector>

namespace
{
using PlainSend = bool (*)(Tavik::GameObject&, const char*, MonoObject*);

bool SendConverted(PlainSend send, Tavik::GameObject& gameObject, MonoString* methodName, MonoObject* value)
{
    const MonoUtf8 name = MonoStringToUtf8(methodName);
    return name != nullptr && send(gameObject, name.get(), value);
}
} // namespace

bool SendMonoMessage(Tavik::GameObject& gameObject, const char* methodName, MonoObject* value)
{
    if (!gameObject.IsActive() || methodName == nullptr)
        return false;
    const int32_t self = gameObject.GetInstanceID();
    bool received = false;
    // A receiver may add components: the count is taken again before each step. It may also destroy
    // the game object (and make another where it was): the walk ends there.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::GetClassIDStatic())
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        if (MonoMethod* method = behaviour->FindMethod(methodName))
        {
            const int32_t receiverID = behaviour->GetInstanceID();
            behaviour->InvokeMethodOrCoroutineChecked(method, value);
            received = true;
            if (!IsInstanceAlive(self))
                break;
            // A receiver that removed itself leaves its follower at its index.
            if (!IsInstanceAlive(receiverID) && i < gameObject.GetComponentCount() &&
                gameObject.GetComponentAtIndex(i) != behaviour)
                --i;
        }
    }
    return received;
}

namespace
{
// The game objects of the transforms, held by ID: the walk calls scripts between them.
std::vector<int32_t> GameObjectIDs(const std::vector<const Transform*>& transforms)
{
    std::vector<int32_t> ids;
    for (const Transform* transform : transforms)
        if (const Tavik::GameObject* gameObject = transform->GetGameObjectPtr())
            ids.push_back(gameObject->GetInstanceID());
    return ids;
}

bool SendToLiveGameObjects(const std::vector<int32_t>& ids, bool (*send)(Tavik::GameObject&, const char*, MonoObject*),
                           const char* methodName, MonoObject* value)
{
    bool received = false;
    for (const int32_t id : ids)
        if (auto* gameObject = dynamic_cast<Tavik::GameObject*>(Object::IDToPointer(id)))
            received = send(*gameObject, methodName, value) || received;
    return received;
}
} // namespace

bool SendMonoMessageUpwards(Tavik::GameObject& gameObject, const char* methodName, MonoObject* value)
{
    const Transform* transform = gameObject.QueryComponent<Transform>();
    std::vector<const Transform*> ancestors;
    if (transform != nullptr)
        for (const Transform* father = transform->GetParent(); father != nullptr; father = father->GetParent())
            ancestors.push_back(father);
    const std::vector<int32_t> fathers = GameObjectIDs(ancestors);
    const bool received = SendMonoMessage(gameObject, methodName, value);
    return SendToLiveGameObjects(fathers, &SendMonoMessage, methodName, value) || received;
}

// Depth first, each game object before its children and each subtree before the next sibling, without
// recursion. A game object's children are taken, by ID, once its own receivers have run; each is
// looked up again when its turn comes, and one that died on the way is left out with its subtree.
bool BroadcastMonoMessage(Tavik::GameObject& gameObject, const char* methodName, MonoObject* value)
{
    bool received = false;
    std::vector<int32_t> pending = {gameObject.GetInstanceID()};
    std::vector<const Transform*> children;
    while (!pending.empty())
    {
        const int32_t id = pending.back();
        pending.pop_back();
        auto* next = dynamic_cast<Tavik::GameObject*>(Object::IDToPointer(id));
        if (next == nullptr)
            continue;
        received = SendMonoMessage(*next, methodName, value) || received;
        if (!IsInstanceAlive(id))
            continue;
        const Transform* transform = next->QueryComponent<Transform>();
        if (transform == nullptr)
            continue;
        children.clear();
        for (int i = transform->GetChildrenCount(); i-- > 0;)
            children.push_back(transform->GetChild(i));
        const std::vector<int32_t> ids = GameObjectIDs(children);
        pending.insert(pending.end(), ids.begin(), ids.end());
    }
    return received;
}

bool SendMonoMessage(Tavik::GameObject& gameObject, MonoString* methodName, MonoObject* value, int)
{
    return SendConverted(SendMonoMessage, gameObject, methodName, value);
}

bool SendMonoMessageUpwards(Tavik::GameObject& gameObject, MonoString* methodName, MonoObject* value, int)
{
    return SendConverted(SendMonoMessageUpwards, gameObject, methodName, value);
}

bool BroadcastMonoMessage(Tavik::GameObject& gameObject, MonoString* methodName, MonoObject* value, int)
{
    return SendConverted(BroadcastMonoMessage, gameObject, methodName, value);
}
