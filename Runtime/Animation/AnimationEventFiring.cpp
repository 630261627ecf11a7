#include "Runtime/Animation/AnimationState.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoMessageSends.h"

// The handler reads a copy: it may add events to the clip or destroy it while it runs, and the
// engine must still clear the lent record afterwards. The managed event is made without its
// constructor, so it does not own the record (ownership 0) and may not change it.
bool FireEvent(const AnimationEvent& event, AnimationState* state, Tavik::Component& owner)
{
    Tavik::GameObject* gameObject = owner.GetGameObjectPtr();
    const CommonMonoClasses* common = GetCommonMonoClasses();
    if (gameObject == nullptr || common == nullptr || common->animationEvent == nullptr)
        return true;
    AnimationEvent lent = event;
    lent.firingState = state;
    MonoObject* managed = mono_object_new(mono_domain_get(), common->animationEvent);
    if (managed == nullptr)
        return true;
    SetHandleRecord<AnimationEvent>(managed, &lent);
    SendMonoMessage(*gameObject, lent.functionName.c_str(), managed);
    lent.firingState = nullptr;
    SetHandleRecord<AnimationEvent>(managed, nullptr);
    return true;
}
