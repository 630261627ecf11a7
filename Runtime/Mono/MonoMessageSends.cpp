#include "Runtime/Mono/MonoMessageSends.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"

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
    bool received = false;
    // A receiver may add components: the count is taken again before each step.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::GetClassIDStatic())
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        if (MonoMethod* method = behaviour->FindMethod(methodName))
        {
            behaviour->InvokeMethodOrCoroutineChecked(method, value);
            received = true;
        }
    }
    return received;
}

bool SendMonoMessageUpwards(Tavik::GameObject& gameObject, const char* methodName, MonoObject* value)
{
    bool received = SendMonoMessage(gameObject, methodName, value);
    const Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return received;
    for (const Transform* father = transform->GetParent(); father != nullptr; father = father->GetParent())
        if (Tavik::GameObject* ancestor = father->GetGameObjectPtr())
            received = SendMonoMessage(*ancestor, methodName, value) || received;
    return received;
}

bool BroadcastMonoMessage(Tavik::GameObject& gameObject, const char* methodName, MonoObject* value)
{
    bool received = SendMonoMessage(gameObject, methodName, value);
    const Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return received;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Tavik::GameObject* child = transform->GetChild(i)->GetGameObjectPtr())
            received = BroadcastMonoMessage(*child, methodName, value) || received;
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
