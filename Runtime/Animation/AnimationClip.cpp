/*
 * Stores an animation clip's curves and events and keeps the states that play it informed of
 * changes. Transform rotation, position and scale curves are held per path as whole compound
 * curves, and every other property as a float curve keyed by path, class ID, attribute and script.
 * SetCurve routes one-component input either into a component of a compound record or into the
 * float list. Edits end in NotifyUsers, which hands the clip and its user list to one global
 * callback; the destructor hands it a null clip. Range queries and cutting walk all four curve
 * lists the same way.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Math/SaturatingCast.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

// Explicit instantiation of the redirect base for this class.
template class TransferRedirects<AnimationClip, NamedObject>;

namespace
{
// One callback shared by all clips; it stays null until SetDidModifyClipCallback is called, and
// every notification is skipped while it is.
DidModifyClipCallback gDidModifyClipCallback = nullptr;

// The Transform's compound properties: the names an attribute may begin with, the list they go to,
// how many components they have, and the error logged when one component is removed alone.
enum class CompoundKind
{
    kRotation,
    kPosition,
    kScale,
    kNone,
};

// An attribute belongs to a row when it begins with storedName or scriptName; components bounds
// which trailing letters name a component.
struct CompoundRow
{
    CompoundKind kind;
    const char* storedName;
    const char* scriptName;
    int components;
    const char* removeError;
};

// Only curves for this class ID can be compound; the blending code keys transform curves with the
// same value.
constexpr int kTransformClassID = 4;

const CompoundRow kCompoundRows[] = {
    {CompoundKind::kRotation, "m_LocalRotation", "localRotation", 4, "Can't remove individual animation rotation curve %s you must remove the entire animation curve with m_LocalRotation."},
    {CompoundKind::kPosition, "m_LocalPosition", "localPosition", 3, "Can't remove individual position animation curve %s you must remove the entire animation curve with m_LocalPosition."},
    {CompoundKind::kScale, "m_LocalScale", "localScale", 3, "Can't remove individual scale animation curve %s you must remove the entire animation curve with m_LocalScale."},
};

// Matching is by prefix, so m_LocalPosition.y and localPosition.y both find the position row; no
// row name prefixes another, so at most one row can match.
const CompoundRow* FindCompoundRow(int classID, const std::string& attribute)
{
    if (classID != kTransformClassID)
        return nullptr;
    for (const CompoundRow& row : kCompoundRows)
        if (attribute.starts_with(row.storedName) || attribute.starts_with(row.scriptName))
            return &row;
    return nullptr;
}

// The component named by the attribute's last character in either case (m_LocalPositionX is x), or -1.
int ComponentOf(const std::string& attribute, int components)
{
    // For localRotation.w with 4 components this returns 3; a bare m_LocalPosition ends in n and
    // gives -1, as does w with 3 components.
    static const char kNames[] = {'x', 'y', 'z', 'w'};
    if (attribute.empty())
        return -1;
    const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(attribute.back())));
    for (int c = 0; c < components; ++c)
        if (last == kNames[c])
            return c;
    return -1;
}

std::string ReplaceAttribute(const char* format, const std::string& attribute)
{
    std::string text = format;
    // Only the first %s is replaced; every row's removeError contains exactly one.
    text.replace(text.find("%s"), 2, attribute);
    return text;
}

template <class Record, class Curve>
void AssignCompound(std::vector<Record>& records, const std::string& path, const std::string& attribute,
                    const CompoundRow& row, const AnimationCurve& curve)
{
    // Records are looked up by path alone, since the list already fixes the property.
    auto found = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.path == path; });
    if (found == records.end())
    {
        // A new record takes its pre- and post-infinity from the first component curve assigned to
        // it; later components leave them as they are.
        Record record;
        record.path = path;
        record.curve.m_PreInfinity = curve.m_PreInfinity;
        record.curve.m_PostInfinity = curve.m_PostInfinity;
        records.push_back(std::move(record));
        found = records.end() - 1;
    }
    const int component = ComponentOf(attribute, row.components);
    if (component >= 0)
        CombineCurve(curve, component, found->curve);
    else
        ErrorString("Can't assign curve because " + attribute + " is not a valid Transform property.");
}

// False when nothing was removed.
template <class Record>
bool RemoveCompound(std::vector<Record>& records, const std::string& path, const std::string& attribute,
                    const CompoundRow& row)
{
    // Only the whole property can be removed: a component name such as m_LocalScale.x logs the
    // row's error and removes nothing.
    if (attribute != row.storedName && attribute != row.scriptName)
    {
        ErrorString(ReplaceAttribute(row.removeError, attribute));
        return false;
    }
    auto found = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.path == path; });
    if (found == records.end())
        return false;
    records.erase(found);
    return true;
}

template <class Records>
void WidenRange(const Records& records, std::pair<float, float>& range, bool playable)
{
    for (const auto& record : records)
    {
        // Playable ranges are taken when asked for, plain key ranges otherwise.
        const std::pair<float, float> curveRange = playable ? record.curve.GetPlayableRange() : record.curve.GetRange();
        range.first = std::min(range.first, curveRange.first);
        range.second = std::max(range.second, curveRange.second);
    }
}

std::pair<float, float> ClipRange(const AnimationClip& clip, bool playable)
{
    // The range starts inverted so the first curve or event sets both ends; an empty clip returns
    // it unchanged.
    std::pair<float, float> range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    WidenRange(clip.m_RotationCurves, range, playable);
    WidenRange(clip.m_PositionCurves, range, playable);
    WidenRange(clip.m_ScaleCurves, range, playable);
    WidenRange(clip.m_FloatCurves, range, playable);
    // AddEvent keeps events in time order, so the front and back give the earliest and latest
    // times.
    if (!clip.m_Events.empty())
    {
        range.first = std::min(range.first, clip.m_Events.front().time);
        range.second = std::max(range.second, clip.m_Events.back().time);
    }
    return range;
}

// Script wrap value Once, which curves store as clamp.
constexpr int kWrapOnce = 1;

// Frames from start to end inclusive; script frames may span the whole int range.
int LoopFrameCount(int start, int end)
{
    // The difference is taken in 64 bits so it cannot overflow: frames 10 to 20 give 11, while
    // INT_MIN to INT_MAX gives 2^32, which goes through SaturatingCast to become an int.
    return SaturatingCast(static_cast<double>(static_cast<int64_t>(end) - start + 1));
}

template <class Records>
void CutCurves(Records& records, int start, int end, bool loop, float sampleRate)
{
    for (auto& record : records)
    {
        ClipAnimationCurve(record.curve, start, end, sampleRate);
        // After the cut both ends use Once, which curves store as clamp, so sampling outside the
        // cut holds the end values.
        record.curve.SetPostInfinity(kWrapOnce);
        record.curve.SetPreInfinity(kWrapOnce);
        if (loop)
        {
            AddLoopingFrame(record.curve, LoopFrameCount(start, end), sampleRate);
            // Only rotation records get the continuity pass on their looping frame; if constexpr
            // drops the call for the other lists.
            if constexpr (std::is_same_v<typename Records::value_type, AnimationClip::QuaternionCurve>)
                EnsureQuaternionContinuityLoopFrame(record.curve);
        }
    }
}
} // namespace

AnimationClip::AnimationClip(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

AnimationClip::~AnimationClip()
{
    // The users drop their pointer to this clip before any list goes away.
    if (gDidModifyClipCallback != nullptr)
        gDidModifyClipCallback(nullptr, m_UserList);
    m_Events.clear();
    m_FloatCurves.clear();
    m_ScaleCurves.clear();
    m_PositionCurves.clear();
    m_RotationCurves.clear();
    m_UserList.clear();
}

int AnimationClip::GetClassID() const
{
    return GetClassIDStatic();
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Users are told after the base class has finished loading, so they see the loaded curves.
    Super::AwakeFromLoad(mode);
    NotifyUsers();
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback callback)
{
    // Replaces any earlier callback; passing null turns notifications off for every clip.
    gDidModifyClipCallback = callback;
}

// Clips made before playback starts (by the packer, by tests) find no callback yet.
void AnimationClip::NotifyUsers()
{
    if (gDidModifyClipCallback != nullptr)
        gDidModifyClipCallback(this, m_UserList);
}

void AnimationClip::SetCurve(const std::string& path, int classID, PPtr<MonoScript> script,
                             const std::string& attribute, const AnimationCurve* curve)
{
    // A non-null row means a Transform compound property; everything else goes to the float list.
    const CompoundRow* row = FindCompoundRow(classID, attribute);
    if (row != nullptr)
    {
        if (curve != nullptr)
        {
            if (row->kind == CompoundKind::kRotation)
                AssignCompound<QuaternionCurve, AnimationCurveQuat>(m_RotationCurves, path, attribute, *row, *curve);
            else
                AssignCompound<Vector3Curve, AnimationCurveVec3>(
                    row->kind == CompoundKind::kPosition ? m_PositionCurves : m_ScaleCurves, path, attribute, *row,
                    *curve);
        }
        else
        {
            // A failed removal returns before notifying or dirtying, so users hear only of real
            // removals.
            const bool removed = row->kind == CompoundKind::kRotation
                                     ? RemoveCompound(m_RotationCurves, path, attribute, *row)
                                     : RemoveCompound(row->kind == CompoundKind::kPosition ? m_PositionCurves
                                                                                           : m_ScaleCurves,
                                                      path, attribute, *row);
            if (!removed)
                return;
        }
        NotifyUsers();
        SetDirty();
        return;
    }

    // Float curves match on class ID, path, attribute and script instance ID together, so two
    // scripts on one path keep separate curves.
    auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& r) {
        return r.classID == classID && r.path == path && r.attribute == attribute &&
               r.script.GetInstanceID() == script.GetInstanceID();
    });
    // Removing a curve that is absent returns without notifying or dirtying.
    if (curve == nullptr)
    {
        if (found == m_FloatCurves.end())
            return;
        m_FloatCurves.erase(found);
    }
    else if (found == m_FloatCurves.end())
    {
        FloatCurve record;
        record.path = path;
        record.attribute = attribute;
        record.classID = classID;
        record.script = script;
        record.curve = *curve;
        m_FloatCurves.push_back(std::move(record));
    }
    else
    {
        // An existing match has its curve overwritten in place and keeps its position in the list.
        found->curve = *curve;
    }
    NotifyUsers();
    SetDirty();
}

void AnimationClip::ClearCurves()
{
    // Events are kept; only the curve lists are emptied.
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    NotifyUsers();
    SetDirty();
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Inserting at the lower bound keeps m_Events sorted by time, which ClipRange relies on.
    auto position = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                     [](const AnimationEvent& e, float time) { return e.time < time; });
    m_Events.insert(position, event);
    NotifyUsers();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        ::EnsureQuaternionContinuity(record.curve);
    NotifyUsers();
    SetDirty();
}

std::pair<float, float> AnimationClip::GetRange() const
{
    return ClipRange(*this, false);
}

std::pair<float, float> AnimationClip::GetPlayableRange() const
{
    return ClipRange(*this, true);
}

void ClipAnimation(AnimationClip& clip, int firstFrame, int lastFrame, bool loop)
{
    // Frames are ordered first, so cutting 30..10 is the same as cutting 10..30.
    const int start = std::min(firstFrame, lastFrame);
    const int end = std::max(firstFrame, lastFrame);
    CutCurves(clip.m_RotationCurves, start, end, loop, clip.m_SampleRate);
    CutCurves(clip.m_PositionCurves, start, end, loop, clip.m_SampleRate);
    CutCurves(clip.m_ScaleCurves, start, end, loop, clip.m_SampleRate);
    CutCurves(clip.m_FloatCurves, start, end, loop, clip.m_SampleRate);
}

void AnimationClip::RegisterClass()
{
    RegisterClassWithBase<AnimationClip>("AnimationClip", false);
}

Object* AnimationClip::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<AnimationClip>(mode);
}

void ForceInclude_AnimationClip()
{
}

namespace
{
void InitializeAnimationClipModule()
{
    // Runs at module initialization and registers RegisterClass for this class's ID, 74.
    RegisterInitializeClassCallback(AnimationClip::GetClassIDStatic(), &AnimationClip::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gAnimationClipModule("AnimationClip", &InitializeAnimationClipModule);
} // namespace
