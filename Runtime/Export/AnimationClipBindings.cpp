// The internal calls of scripts' clips and events. A managed event holds a native event record and
// whether it owns it: a script's own event (made by its constructor) owns and may change its record;
// an event lent to an event callback may only be read.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/SampleAnimation.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kMonoBehaviourClassID = 114;
const char* const kAnimationsBindingsFile = "Runtime/Export/Generated/Animations";

// The fields of TavikEngine.AnimationEvent, in order.
struct ManagedEventFields
{
    AnimationEvent* record;
    int32_t ownership;
};

ManagedEventFields& EventFields(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullException(self);
    return *static_cast<ManagedEventFields*>(GetManagedFieldArea(self));
}

AnimationEvent& GetAnimationEvent(MonoObject* self)
{
    AnimationEvent* record = EventFields(self).record;
    if (record == nullptr)
        RaiseNullException("Animation Event is out of scope");
    return *record;
}

// Setters check ownership first, so a lent event out of scope reports this message too.
AnimationEvent& WritableAnimationEvent(MonoObject* self)
{
    if (EventFields(self).ownership != 1)
        RaiseMonoException("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data");
    return GetAnimationEvent(self);
}

AnimationCurve* NativeCurve(MonoObject* curve)
{
    return curve != nullptr ? GetHandleRecord<AnimationCurve>(curve) : nullptr;
}
} // namespace

void AnimationEvent_CUSTOM_AnimationEvent(MonoObject* self)
{
    ManagedEventFields& fields = EventFields(self);
    fields.record = new AnimationEvent();
    fields.ownership = 1;
}

// Also runs on the finaliser thread; the record is plain data and no other object refers to it.
void AnimationEvent_CUSTOM_Destroy(MonoObject* self)
{
    delete EventFields(self).record;
}

MonoString* AnimationEvent_Get_Custom_PropData(MonoObject* self)
{
    return MonoStringNew(GetAnimationEvent(self).data);
}

void AnimationEvent_Set_Custom_PropData(MonoObject* self, MonoString* value)
{
    WritableAnimationEvent(self).data = MonoStringToCpp(value);
}

MonoString* AnimationEvent_Get_Custom_PropFunctionName(MonoObject* self)
{
    return MonoStringNew(GetAnimationEvent(self).functionName);
}

void AnimationEvent_Set_Custom_PropFunctionName(MonoObject* self, MonoString* value)
{
    WritableAnimationEvent(self).functionName = MonoStringToCpp(value);
}

float AnimationEvent_Get_Custom_PropTime(MonoObject* self)
{
    return GetAnimationEvent(self).time;
}

void AnimationEvent_Set_Custom_PropTime(MonoObject* self, float value)
{
    WritableAnimationEvent(self).time = value;
}

int32_t AnimationEvent_Get_Custom_PropMessageOptions(MonoObject* self)
{
    return GetAnimationEvent(self).messageOptions;
}

void AnimationEvent_Set_Custom_PropMessageOptions(MonoObject* self, int32_t value)
{
    WritableAnimationEvent(self).messageOptions = value;
}

void AnimationClip_CUSTOM_AnimationClip(MonoObject* self)
{
    CreationReceiver(self);
    SetWrappedPtr(self, new AnimationClip(kCreateObjectDefault));
}

// The end of the range, not its length: -infinity for an empty clip.
float AnimationClip_Get_Custom_PropLength(Reference<AnimationClip> self)
{
    return self.GetReference()->GetRange().second;
}

float AnimationClip_GetSampleRate(Reference<AnimationClip> self)
{
    return self.GetReference()->GetSampleRate();
}

void AnimationClip_CUSTOM_SetCurve(Reference<AnimationClip> self, MonoString* relativePath, MonoObject* type,
                                   MonoString* propertyName, MonoObject* curve)
{
    if (type == nullptr)
        RaiseNullException(type);
    MonoClass* klass = mono_reflection_type_get_class(type);
    const int classID = GetClassIDFromMonoClass(klass);
    PPtr<MonoScript> script;
    if (classID == kMonoBehaviourClassID)
    {
        MonoScript* found = GetMonoManager().FindRuntimeScript(klass);
        if (found == nullptr)
        {
            DebugStringToFile("The script class couldn't be found", 0, kAnimationsBindingsFile, 0, kLogModeError);
            return;
        }
        script = PPtr<MonoScript>(found);
    }
    self.GetReference()->SetCurve(MonoStringToCpp(relativePath), classID, script, MonoStringToCpp(propertyName),
                                  NativeCurve(curve));
}

void AnimationClip_EnsureQuaternionContinuity(Reference<AnimationClip> self)
{
    self.GetReference()->EnsureQuaternionContinuity();
}

void AnimationClip_ClearCurves(Reference<AnimationClip> self)
{
    self.GetReference()->ClearCurves();
}

void AnimationClip_CUSTOM_AddEvent(Reference<AnimationClip> self, MonoObject* event)
{
    AnimationClip* clip = self.GetReference();
    clip->AddEvent(GetAnimationEvent(event));
}

void GameObject_CUSTOM_SampleAnimation(Reference<Tavik::GameObject> self, Reference<AnimationClip> clip, float time)
{
    Tavik::GameObject* gameObject = self.GetReference();
    SampleAnimation(*gameObject, *clip.GetReference(), time, 1);
}

void GameObject_CUSTOM_PlayAnimation(Reference<Tavik::GameObject>, Reference<AnimationClip>)
{
    ErrorString("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();");
}
