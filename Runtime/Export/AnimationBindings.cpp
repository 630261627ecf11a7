// The internal calls of TavikEngine.Animation and AnimationState. Every call that hands a state to a
// script makes a new handle counted as one script reference; the state outlives its component while
// a handle holds it.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"

namespace
{
// Returns null when there is no state or the managed AnimationState class is not cached.
MonoObject* StateHandle(AnimationState* state)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    if (state == nullptr || common == nullptr || common->animationState == nullptr)
        return nullptr;
    return RefCountedToMonoObjectImpl(state, common->animationState);
}

// Raises for a null object and for a handle that holds no record.
AnimationState& StateOf(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullException(self);
    RefCounted* state = GetHandleRecord<RefCounted>(self);
    if (state == nullptr)
        RaiseNullException(self);
    return *static_cast<AnimationState*>(state);
}

} // namespace

// Returns the state that fired the event, or null when it has none. An event whose record is gone
// raises instead.
MonoObject* AnimationEvent_Get_Custom_PropAnimationState(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullException(self);
    const AnimationEvent* record = GetHandleRecord<AnimationEvent>(self);
    if (record == nullptr)
        RaiseNullException("Animation Event is out of scope");
    return StateHandle(record->firingState);
}

MonoObject* Animation_GetClip(Reference<Animation> self)
{
    // The clip is cast to AnimationClip before it is wrapped.
    return ObjectToMonoObjectImpl(static_cast<AnimationClip*>(self.GetReference()->GetClip()));
}

void Animation_SetClip(Reference<Animation> self, Reference<AnimationClip> value)
{
    // The clip is passed on as an instance-ID PPtr, not as a direct reference.
    self.GetReference()->SetClip(PPtr<AnimationClip>::FromInstanceID(value.GetInstanceID()));
}

MonoBoolean Animation_GetPlayAutomatically(Reference<Animation> self)
{
    return self.GetReference()->GetPlayAutomatically();
}

void Animation_SetPlayAutomatically(Reference<Animation> self, MonoBoolean value)
{
    Animation* animation = self.GetReference();
    animation->SetPlayAutomatically(value != 0);
    // Of the setters here, only this one marks the component dirty.
    animation->SetDirty();
}

int32_t Animation_GetWrapMode(Reference<Animation> self)
{
    return self.GetReference()->GetWrapMode();
}

void Animation_SetWrapMode(Reference<Animation> self, int32_t value)
{
    self.GetReference()->SetWrapMode(value);
}

void Animation_Stop(Reference<Animation> self)
{
    self.GetReference()->Stop();
}

void Animation_CUSTOM_Internal_StopByName(Reference<Animation> self, MonoString* name)
{
    self.GetReference()->Stop(MonoStringToCpp(name));
}

void Animation_CUSTOM_Internal_RewindByName(Reference<Animation> self, MonoString* name)
{
    self.GetReference()->Rewind(MonoStringToCpp(name));
}

void Animation_Rewind(Reference<Animation> self)
{
    self.GetReference()->Rewind();
}

void Animation_Sample(Reference<Animation> self)
{
    self.GetReference()->Sample();
}

MonoBoolean Animation_IsPlaying(Reference<Animation> self)
{
    return self.GetReference()->IsPlaying();
}

MonoBoolean Animation_CUSTOM_IsPlaying(Reference<Animation> self, MonoString* name)
{
    return self.GetReference()->IsPlaying(MonoStringToCpp(name));
}

MonoBoolean Animation_CUSTOM_Play(Reference<Animation> self, MonoString* animation, int32_t mode)
{
    return self.GetReference()->Play(MonoStringToCpp(animation), mode);
}

void Animation_CUSTOM_CrossFade(Reference<Animation> self, MonoString* animation, float fadeLength, int32_t mode)
{
    self.GetReference()->CrossFade(MonoStringToCpp(animation), fadeLength, mode);
}

void Animation_CUSTOM_Blend(Reference<Animation> self, MonoString* animation, float targetWeight, float fadeLength)
{
    self.GetReference()->Blend(MonoStringToCpp(animation), targetWeight, fadeLength);
}

MonoObject* Animation_CUSTOM_CrossFadeQueued(Reference<Animation> self, MonoString* animation, float fadeLength,
                                             int32_t queue, int32_t mode)
{
    return StateHandle(self.GetReference()->QueueCrossFade(MonoStringToCpp(animation), fadeLength, queue, mode));
}

MonoObject* Animation_CUSTOM_PlayQueued(Reference<Animation> self, MonoString* animation, int32_t queue, int32_t mode)
{
    // Queued play is a queued cross-fade with a fade length of 0.
    return StateHandle(self.GetReference()->QueueCrossFade(MonoStringToCpp(animation), 0.0F, queue, mode));
}

void Animation_CUSTOM_AddClip(Reference<Animation> self, Reference<AnimationClip> clip, MonoString* newName,
                              int32_t firstFrame, int32_t lastFrame, MonoBoolean addLoopFrame)
{
    Animation* animation = self.GetReference();
    // Both references are dereferenced without a check, and the loop-frame flag becomes a bool.
    animation->AddClip(*clip.GetReference(), MonoStringToCpp(newName), firstFrame, lastFrame, addLoopFrame != 0);
}

void Animation_CUSTOM_RemoveClip(Reference<Animation> self, Reference<AnimationClip> clip)
{
    Animation* animation = self.GetReference();
    animation->RemoveClip(*clip.GetReference());
}

int32_t Animation_CUSTOM_GetClipCount(Reference<Animation> self)
{
    return self.GetReference()->GetClipCount();
}

void Animation_CUSTOM_RemoveClip2(Reference<Animation> self, MonoString* clipName)
{
    self.GetReference()->RemoveClip(MonoStringToCpp(clipName));
}

MonoBoolean Animation_CUSTOM_PlayDefaultAnimation(Reference<Animation> self, int32_t mode)
{
    // Plays the component's default clip with the given mode.
    return self.GetReference()->Play(mode);
}

void Animation_SyncLayer(Reference<Animation> self, int32_t layer)
{
    self.GetReference()->SyncLayer(layer);
}

MonoObject* Animation_CUSTOM_GetState(Reference<Animation> self, MonoString* name)
{
    return StateHandle(self.GetReference()->GetState(MonoStringToCpp(name)));
}

MonoObject* Animation_CUSTOM_GetStateAtIndex(Reference<Animation> self, int32_t index)
{
    Animation* animation = self.GetReference();
    // Negative and too-large indices raise before the vector is read.
    if (index < 0 || index >= animation->GetAnimationStateCount())
        RaiseMonoException("Animation State out of bounds!");
    return StateHandle(animation->GetStates()[static_cast<size_t>(index)]);
}

int32_t Animation_CUSTOM_GetStateCount(Reference<Animation> self)
{
    return self.GetReference()->GetAnimationStateCount();
}

MonoBoolean Animation_GetAnimatePhysics(Reference<Animation> self)
{
    return self.GetReference()->GetAnimatePhysics();
}

void Animation_SetAnimatePhysics(Reference<Animation> self, MonoBoolean value)
{
    self.GetReference()->SetAnimatePhysics(value != 0);
}

MonoBoolean AnimationState_GetEnabled(MonoObject* self)
{
    return StateOf(self).IsEnabled();
}

void AnimationState_SetEnabled(MonoObject* self, MonoBoolean value)
{
    StateOf(self).SetEnabled(value != 0);
}

float AnimationState_GetWeight(MonoObject* self)
{
    return StateOf(self).GetWeight();
}

void AnimationState_SetWeight(MonoObject* self, float value)
{
    StateOf(self).SetWeight(value);
}

int32_t AnimationState_GetWrapMode(MonoObject* self)
{
    return StateOf(self).GetWrapMode();
}

void AnimationState_SetWrapMode(MonoObject* self, int32_t value)
{
    StateOf(self).SetWrapMode(value);
}

float AnimationState_GetTime(MonoObject* self)
{
    // Returns the unwrapped time, narrowed from double.
    return static_cast<float>(StateOf(self).GetUnwrappedTime());
}

void AnimationState_SetTime(MonoObject* self, float value)
{
    StateOf(self).SetTime(value);
}

float AnimationState_GetNormalizedTime(MonoObject* self)
{
    const AnimationState& state = StateOf(self);
    // Unwrapped, so it passes 1 after looping: time 3 on a 2-second clip gives 1.5.
    return static_cast<float>(state.GetUnwrappedTime() / static_cast<double>(state.GetLength()));
}

void AnimationState_SetNormalizedTime(MonoObject* self, float value)
{
    AnimationState& state = StateOf(self);
    // For example, 0.5 on a 4-second clip sets the time to 2.
    state.SetTime(value * state.GetLength());
}

float AnimationState_GetSpeed(MonoObject* self)
{
    return StateOf(self).GetSpeed();
}

void AnimationState_SetSpeed(MonoObject* self, float value)
{
    StateOf(self).SetSpeed(value);
}

float AnimationState_GetNormalizedSpeed(MonoObject* self)
{
    const AnimationState& state = StateOf(self);
    // For example, speed 1 on a 4-second clip gives 0.25.
    return state.GetSpeed() / state.GetLength();
}

// Both speeds are written without the event re-location of a change of direction.
void AnimationState_SetNormalizedSpeed(MonoObject* self, float value)
{
    AnimationState& state = StateOf(self);
    // For example, 0.25 on a 4-second clip sets the speed to 1.
    state.SetSpeedWithoutRelocating(value * state.GetLength());
}

float AnimationState_GetLength(MonoObject* self)
{
    return StateOf(self).GetLength();
}

int32_t AnimationState_GetLayer(MonoObject* self)
{
    return StateOf(self).GetLayer();
}

void AnimationState_SetLayer(MonoObject* self, int32_t value)
{
    StateOf(self).SetLayer(value);
}

MonoObject* AnimationState_GetClip(MonoObject* self)
{
    // The state's clip goes through the same object wrapper as Animation_GetClip.
    return ObjectToMonoObjectImpl(StateOf(self).GetClip());
}

void AnimationState_CUSTOM_AddMixingTransform(MonoObject* self, Reference<Transform> mix, MonoBoolean recursive)
{
    AnimationState& state = StateOf(self);
    // The transform is dereferenced without a check; recursive becomes a bool.
    state.AddMixingTransform(*mix.GetReference(), recursive != 0);
}

MonoString* AnimationState_Get_Custom_PropName(MonoObject* self)
{
    // Creates a new managed string on every call.
    return MonoStringNew(StateOf(self).GetName());
}

void AnimationState_Set_Custom_PropName(MonoObject* self, MonoString* value)
{
    StateOf(self).SetName(MonoStringToCpp(value));
}

int32_t AnimationState_GetBlendMode(MonoObject* self)
{
    return StateOf(self).GetBlendMode();
}

void AnimationState_SetBlendMode(MonoObject* self, int32_t value)
{
    // The mode is passed through as a raw int with no range check here.
    StateOf(self).SetBlendMode(value);
}
