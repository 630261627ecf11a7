// The internal calls of scripts' float curves: the managed curve owns the native curve in its first
// field, from INTERNAL_CALL_Init until its finalizer's INTERNAL_CALL_Cleanup.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Mono/MainThreadReleases.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Returns a reference to the pointer kept in the managed object's field area. Assigning through
// it, as Init does, sets the field, and reading it yields the native curve or null.
AnimationCurve*& CurveField(MonoObject* self)
{
    return *static_cast<AnimationCurve**>(GetManagedFieldArea(self));
}

// Every call below reaches the native curve through here. An object whose field is null, such as
// one that has not been through Init, is met with a null exception.
AnimationCurve& CurveOf(MonoObject* self)
{
    AnimationCurve* curve = CurveField(self);
    if (curve == nullptr)
        RaiseNullException("The curve has no native curve.");
    return *curve;
}

// The calls that take a key index refuse one outside the keys, changing nothing.
void CheckKeyIndex(const AnimationCurve& curve, int32_t index)
{
    if (index < 0 || index >= curve.GetKeyCount())
        RaiseOutOfRangeException("");
}

void DeleteCurve(void* curve)
{
    delete static_cast<AnimationCurve*>(curve);
}
} // namespace

void AnimationCurve_CUSTOM_Init(MonoObject* self, MonoArray* keys)
{
    // The curve must exist before SetKeys runs, because SetKeys reaches it through CurveOf and
    // would raise on an empty field. With null keys the new curve stays empty.
    CurveField(self) = new AnimationCurve();
    if (keys != nullptr)
        AnimationCurve_CUSTOM_SetKeys(self, keys);
}

// Runs on the finalizer thread: the curve is deleted on the main thread. The field keeps its value.
void AnimationCurve_CUSTOM_Cleanup(MonoObject* self)
{
    QueueMainThreadRelease(&DeleteCurve, CurveField(self));
}

float AnimationCurve_CUSTOM_Evaluate(MonoObject* self, float time)
{
    return CurveOf(self).Evaluate(time);
}

int32_t AnimationCurve_CUSTOM_AddKey(MonoObject* self, float time, float value)
{
    // This call gives AddKeySmoothTangents only a time and a value, whereas AddKey_Internal
    // inserts a complete key exactly as given.
    return AddKeySmoothTangents(CurveOf(self), time, value);
}

int32_t AnimationCurve_CUSTOM_AddKey_Internal(MonoObject* self, const KeyframeTpl<float>& key)
{
    return CurveOf(self).AddKey(key);
}

int32_t AnimationCurve_CUSTOM_MoveKey(MonoObject* self, int32_t index, const KeyframeTpl<float>& key)
{
    AnimationCurve& curve = CurveOf(self);
    // The index is checked before MoveCurveKey touches the curve, and the result is whatever
    // MoveCurveKey returns.
    CheckKeyIndex(curve, index);
    return MoveCurveKey(curve, index, key);
}

void AnimationCurve_CUSTOM_RemoveKey(MonoObject* self, int32_t index)
{
    AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    // Erases the half-open range [index, index + 1), which holds just the key at index.
    curve.RemoveKeys(curve.m_Curve.begin() + index, curve.m_Curve.begin() + index + 1);
}

int32_t AnimationCurve_Get_Custom_PropLength(MonoObject* self)
{
    return CurveOf(self).GetKeyCount();
}

// Keys are taken in array order and then sorted by time; keys sharing a time all stay.
void AnimationCurve_CUSTOM_SetKeys(MonoObject* self, MonoArray* keys)
{
    AnimationCurve& curve = CurveOf(self);
    // The managed keys are read in place as native keyframes, so the managed Keyframe layout must
    // match AnimationCurve::Keyframe byte for byte.
    const int count = mono_array_length_safe(keys);
    // An empty array leaves first null, so the range is [null, null) and Assign leaves the curve
    // with no keys.
    const auto* first =
        count > 0 ? reinterpret_cast<const AnimationCurve::Keyframe*>(
                        mono_array_addr_with_size(keys, sizeof(AnimationCurve::Keyframe), 0))
                  : nullptr;
    curve.Assign(first, first + count);
    curve.Sort();
}

KeyframeTpl<float> AnimationCurve_CUSTOM_GetKey_Internal(MonoObject* self, int32_t index)
{
    const AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    return curve.GetKey(index);
}

MonoArray* AnimationCurve_CUSTOM_GetKeys(MonoObject* self)
{
    const AnimationCurve& curve = CurveOf(self);
    const CommonMonoClasses* common = GetCommonMonoClasses();
    // Building the result needs the managed Keyframe class. When that class is not known, the call
    // raises instead of returning an array.
    if (common == nullptr || common->keyframe == nullptr)
        RaiseMonoException("The Keyframe class is not loaded.");
    // Copies all keys, in their stored order, into a new managed array of Keyframe structs.
    return CreateStructArray(curve.m_Curve.data(), curve.GetKeyCount(), common->keyframe);
}

void AnimationCurve_CUSTOM_SmoothTangents(MonoObject* self, int32_t index, float weight)
{
    AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    // Recomputes the tangents of the key at index using the given weight, after the index check.
    RecalculateSplineSlope(curve, index, weight);
}

int32_t AnimationCurve_Get_Custom_PropPreWrapMode(MonoObject* self)
{
    // Wrap modes pass through as plain integers, and no range check is made here.
    return CurveOf(self).GetPreInfinity();
}

void AnimationCurve_Set_Custom_PropPreWrapMode(MonoObject* self, int32_t value)
{
    CurveOf(self).SetPreInfinity(value);
}

int32_t AnimationCurve_Get_Custom_PropPostWrapMode(MonoObject* self)
{
    return CurveOf(self).GetPostInfinity();
}

void AnimationCurve_Set_Custom_PropPostWrapMode(MonoObject* self, int32_t value)
{
    CurveOf(self).SetPostInfinity(value);
}
