/*
 * Poses a game object's hierarchy from a clip at one wrapped time. Rotation, position and scale
 * curves share a template that binds each curve under the root transform and writes through the
 * bound pointer. Float curves bind by their own class, attribute and script, and are written with
 * WriteBoundFloat. Each write is followed by awakening the target and marking it dirty.
 */
#include "Runtime/Animation/SampleAnimation.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationTime.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// The written object answers like a freshly loaded one: a transform notifies its change.
void AwakeWrittenTarget(const BoundCurve& bound)
{
    bound.targetObject->AwakeFromLoad(kDefaultAwakeFromLoad);
    bound.targetObject->SetDirty();
}

template <class Record, class Write>
void SampleTransformCurves(const std::vector<Record>& records, const char* attribute, Transform& root, Write write)
{
    AnimationBinder& binder = GetAnimationBinder();
    for (const Record& record : records)
    {
        if (record.curve.GetKeyCount() < 2)
            continue;
        BoundCurve bound;
        // Every transform curve binds with the same class argument, so only the record's path and
        // the attribute name differ between curves.
        if (!binder.BindCurve(CurveID(record.path.c_str(), 4, attribute, nullptr), bound, root))
            continue;
        write(record, bound.targetPtr);
        AwakeWrittenTarget(bound);
    }
}
} // namespace

void SampleAnimation(Tavik::GameObject& target, AnimationClip& clip, float time, int wrapMode)
{
    // The time is wrapped once before anything binds, so every curve samples the same t.
    const float t = WrapTime(time, clip.GetRange(), wrapMode);
    Transform* root = target.QueryComponent<Transform>();
    if (root == nullptr)
        return;

    // Each evaluated rotation is normalised before it is written, so the transform receives a unit
    // quaternion.
    SampleTransformCurves(clip.m_RotationCurves, "m_LocalRotation", *root,
                          [t](const AnimationClip::QuaternionCurve& record, void* target) {
                              *static_cast<Quaternionf*>(target) = NormalizeSafe(record.curve.Evaluate(t));
                          });
    // Position and scale share one writer, because both store a Vector3f through the bound
    // pointer.
    const auto writeVector = [t](const AnimationClip::Vector3Curve& record, void* target) {
        *static_cast<Vector3f*>(target) = record.curve.Evaluate(t);
    };
    SampleTransformCurves(clip.m_PositionCurves, "m_LocalPosition", *root, writeVector);
    SampleTransformCurves(clip.m_ScaleCurves, "m_LocalScale", *root, writeVector);

    AnimationBinder& binder = GetAnimationBinder();
    BoundMaterials noMaterials;
    for (const AnimationClip::FloatCurve& record : clip.m_FloatCurves)
    {
        if (record.curve.GetKeyCount() < 2)
            continue;
        MonoScript* script = record.script;
        BoundCurve bound;
        const CurveID curveID(record.path.c_str(), record.classID, record.attribute.c_str(), script);
        if (!binder.BindCurve(curveID, bound, *root))
            continue;
        // Only float and bool targets are written. A float curve that binds to any other target
        // type is left alone.
        if (bound.targetType != kBindFloat && bound.targetType != kBindBool)
            continue;
        WriteBoundFloat(bound, record.curve.Evaluate(t), noMaterials);
        AwakeWrittenTarget(bound);
    }
}
