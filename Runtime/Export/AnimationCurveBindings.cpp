// The internal calls of scripts' float curves: the managed curve owns the native curve in its first
// field.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <algorithm>
#include <cstring>

namespace
{
AnimationCurve*& CurveField(MonoObject* self)
{
    return *static_cast<AnimationCurve**>(GetManagedFieldArea(self));
}

AnimationCurve& CurveOf(MonoObject* self)
{
    AnimationCurve* curve = CurveField(self);
    if (curve == nullptr)
        RaiseNullException("The curve has no native curve.");
    return *curve;
}
} // namespace

void AnimationCurve_CUSTOM_Init(MonoObject* self, MonoArray* keys)
{
    auto* curve = new AnimationCurve();
    CurveField(self) = curve;
    const int count = mono_array_length_safe(keys);
    curve->m_Curve.resize(static_cast<size_t>(count));
    if (count > 0)
        std::memcpy(curve->m_Curve.data(), mono_array_addr_with_size(keys, sizeof(AnimationCurve::Keyframe), 0),
                    sizeof(AnimationCurve::Keyframe) * static_cast<size_t>(count));
    std::stable_sort(curve->m_Curve.begin(), curve->m_Curve.end(),
                     [](const AnimationCurve::Keyframe& a, const AnimationCurve::Keyframe& b) { return a.time < b.time; });
}

// Runs on the finaliser thread; the curve belongs to this managed object alone.
void AnimationCurve_CUSTOM_Cleanup(MonoObject* self)
{
    delete CurveField(self);
}

int32_t AnimationCurve_Get_Custom_PropLength(MonoObject* self)
{
    return static_cast<int32_t>(CurveOf(self).m_Curve.size());
}

MonoArray* AnimationCurve_Get_Custom_PropKeys(MonoObject* self)
{
    const AnimationCurve& curve = CurveOf(self);
    const CommonMonoClasses* common = GetCommonMonoClasses();
    if (common == nullptr || common->keyframe == nullptr)
        RaiseMonoException("The Keyframe class is not loaded.");
    return CreateStructArray(curve.m_Curve.data(), static_cast<int>(curve.m_Curve.size()), common->keyframe);
}
