/*
 * Runs one clip's playback inside an animation component. Init ties the state to a clip and
 * records the clip's ranges, and the setters refuse values that are not finite.
 * UpdateAnimationState advances the time by the game clock according to the wrap mode, fires
 * events as the time passes them and runs weight fades, stopping the state when a stop-when-faded
 * fade ends. An event cursor (m_EventCursor) carries event progress from one FireEvents call to
 * the next, and the clip's user list lets a clip change reach every state that plays it.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/AnimationTime.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/RefusedValue.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int kWrapDefault = 0;
constexpr int kWrapOnce = 1;
constexpr int kWrapLoop = 2;
constexpr int kWrapPingPong = 4;
constexpr int kWrapClampForever = 8;
// Cursor values below zero: -2 means no event is left in this direction until the cursor is
// located again, and -1 means FireEvents must search the clip's events for the current time first.
constexpr int kNoEventsLeft = -2;
constexpr int kEventsNotLocated = -1;

} // namespace

// The clip node holds this state, so walking the clip's user list (as DidModifyAnimationClip does)
// reaches the state.
AnimationState::AnimationState() : m_ClipNode(this)
{
}

AnimationState::~AnimationState()
{
    // Unlinks the state from the clip's user list so that the clip's later changes do not reach a
    // destroyed state.
    ListBase::RemoveNode(m_ClipNode);
    // An array taken from another state by SetClonedCurves belongs to that state and is not freed
    // here.
    delete[] (HasFlag(kOwnsCurves) ? m_Curves : nullptr);
}

void AnimationState::Cleanup()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_Name.clear();
    CleanupCurves();
    ListBase::RemoveNode(m_ClipNode);
}

// Needs a clip; used by Init and again whenever the clip reports a change.
void AnimationState::ReadClipRange()
{
    m_Range = m_Clip->GetRange();
    m_PlayableRange = m_Clip->GetPlayableRange();
    SetFlag(kHasEvents, !m_Clip->m_Events.empty());
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double time, int wrapMode)
{
    m_Clip = clip;
    SetFlag(kHasEvents, false);
    if (clip != nullptr)
    {
        ReadClipRange();
        // Registers as a user of the clip so that its changes and its removal reach this state.
        clip->m_UserList.push_back(m_ClipNode);
        m_Name = name;
    }
    m_BlendMode = 0;
    // Fading, stop-when-faded, queued-clone, auto-fade and removal bits are dropped; kEnabled is
    // cleared just below, so only curve ownership and the events bit set above survive.
    m_Flags &= kEnabled | kOwnsCurves | kHasEvents;
    m_EventCursor = kEventsNotLocated;
    m_Weight = 0.0F;
    m_FadeOutLength = 0.0F;
    m_WrapMode = wrapMode;
    CalculateStopTime();
    m_UnwrappedTime = 0.0;
    m_Time = WrapTime(0.0F, m_Range, wrapMode);
    m_LastUpdateTime = time;
    m_Layer = 0;
    m_Speed = 1.0F;
    m_EffectiveSpeed = 1.0F;
    SetFlag(kEnabled, false);
    // A new clip needs its curves bound and the component's states sorted again.
    m_Dirty = kRebind | kResort;
}

void AnimationState::CalculateStopTime()
{
    // Only Once and the default mode have a finite stop time, so the automatic fade-out in
    // UpdateAnimationState never begins for Loop, PingPong or ClampForever.
    if (m_WrapMode == kWrapOnce)
        m_StopTime = m_Range.second;
    else if (m_WrapMode == kWrapDefault)
        m_StopTime = m_PlayableRange.second;
    else
        m_StopTime = std::numeric_limits<float>::infinity();
}

bool AnimationState::Refuses(const char* property, float value, double kept) const
{
    // Only NaN and infinities are refused; kept is the current value, shown in the report beside
    // the refused one.
    if (std::isfinite(value))
        return false;
    ReportRefusedValue(std::string("AnimationState.") + property, m_Name, RefusedValueText(value),
                       RefusedValueText(kept));
    return true;
}

void AnimationState::SetTime(float time)
{
    if (Refuses("time", time, m_UnwrappedTime))
        return;
    m_UnwrappedTime = time;
    m_Time = WrapTime(time, m_Range, m_WrapMode);
    // The time may have jumped past or behind events, so the next FireEvents searches from the new
    // time.
    m_EventCursor = kEventsNotLocated;
}

void AnimationState::SetSpeed(float speed)
{
    if (Refuses("speed", speed, m_Speed))
        return;
    // A change of direction turns the cursor the other way; speed 0 counts as backward, so going
    // from 0 to a positive speed also relocates.
    if ((speed > 0.0F) != (m_Speed > 0.0F))
        m_EventCursor = kEventsNotLocated;
    m_Speed = speed;
    m_EffectiveSpeed = speed;
}

void AnimationState::SetSpeedWithoutRelocating(float speed)
{
    if (Refuses("speed", speed, m_Speed))
        return;
    m_Speed = speed;
    m_EffectiveSpeed = speed;
}

void AnimationState::SetWeight(float weight)
{
    if (!Refuses("weight", weight, m_Weight))
        m_Weight = weight;
}

void AnimationState::SetupFadeout(float length)
{
    if (!Refuses("fade length", length, m_FadeOutLength))
        m_FadeOutLength = length;
}

void AnimationState::SetWrapMode(int wrapMode)
{
    m_WrapMode = wrapMode;
    CalculateStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Without this, the first update after enabling would advance over all the time the state
    // spent disabled.
    if (enabled && !IsEnabled())
        if (TimeManager* time = GetTimeManagerPtr())
            m_LastUpdateTime = time->GetCurTime();
    SetFlag(kEnabled, enabled);
}

// A length that is not finite fades at once, as a length of no time does; the lengths that scripts
// give are checked where they reach SetupFadeout.
void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    if (Refuses("weight target", target, m_Weight))
        return;
    // Weight per second: from weight 0 to target 1 over 0.5 seconds gives 2; a length of 0.001 or
    // less gives (1 - 0) * 1000 = 1000, which ends the fade almost at once.
    const float rate = static_cast<double>(length) > 0.001 ? (target - m_Weight) / length : (target - m_Weight) * 1000.0F;
    // A second request for the same target keeps a running fade that is already faster than the
    // new one.
    const bool keepRunningFade = HasFlag(kFading) && std::abs(m_WeightTarget - target) < 0.0001F &&
                                 std::abs(m_FadeSpeed) > std::abs(rate);
    if (!keepRunningFade)
        m_FadeSpeed = rate;
    m_WeightTarget = target;
    SetFlag(kFading, true);
    SetFlag(kStopWhenFaded, stopWhenFaded);
    SetFlag(kAutoFadeOutStarted, false);
    // A rate near zero (target already equal to the weight) becomes 1000, so the fade ends at the
    // next update that advances time.
    if (std::abs(m_FadeSpeed) < 0.0001F)
        m_FadeSpeed = 1000.0F;
}

void AnimationState::SetWeightTargetImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    SetFlag(kStopWhenFaded, stopWhenFaded);
    SetFlag(kFading, false);
    SetFlag(kAutoFadeOutStarted, false);
}

void AnimationState::Stop()
{
    // A queued clone that was playing is marked to be taken out of its component.
    if (HasFlag(kEnabled) && HasFlag(kQueuedClone))
        SetFlag(kToBeRemoved, true);
    SetFlag(kEnabled, false);
    m_UnwrappedTime = 0.0;
    m_Time = WrapTime(0.0F, m_Range, m_WrapMode);
    m_EventCursor = kEventsNotLocated;
    SetFlag(kFading, false);
    SetFlag(kStopWhenFaded, false);
}

bool AnimationState::UpdateAnimationState(double now, Tavik::Component& owner)
{
    const float dt = static_cast<float>(now - m_LastUpdateTime);
    m_LastUpdateTime = now;
    const float delta = dt * m_EffectiveSpeed;
    const double old = m_UnwrappedTime;
    m_UnwrappedTime += delta;
    // u builds on the wrapped time, while m_UnwrappedTime keeps the full distance that the
    // ping-pong and loop arithmetic needs.
    const float u = m_Time + delta;
    const float start = m_Range.first;
    const float end = m_Range.second;
    const float length = end - start;
    const bool events = HasFlag(kHasEvents);
    const int eventCount = m_Clip != nullptr ? static_cast<int>(m_Clip->m_Events.size()) : 0;
    const auto fire = [&](float time, bool forward) {
        if (events)
            FireEvents(time, forward, owner);
    };

    // Looping and ping-pong divide by the length; the other modes only compare with the range's edges, so
    // a range of no length still fires its events there (a cue clip).
    const bool divides = m_WrapMode == kWrapLoop || m_WrapMode == kWrapPingPong;
    // An unusable range pins the time at its start and fires no events.
    if (divides ? !IsPlayableRange(m_Range) : !(std::isfinite(start) && std::isfinite(end) && end >= start))
        m_Time = start;
    else if (m_WrapMode == kWrapPingPong)
    {
        const float w = start + (length - std::abs(RepeatTime(static_cast<float>(m_UnwrappedTime) - start, 2.0F * length) - length));
        if (events)
        {
            // a and b count whole lengths passed before and after this step; an odd b means the
            // backward leg. With length 2, old 1.5 and new 2.5 at positive speed: a 0, b 1, not
            // forward, so events up to the end fire first, then the cursor starts at the last
            // event going back.
            const float a = std::floor(static_cast<float>(old / length));
            const float b = std::floor(static_cast<float>(m_UnwrappedTime / length));
            const bool odd = std::fmod(std::abs(b), 2.0F) == 1.0F;
            const bool forward = (m_EffectiveSpeed >= 0.0F) != odd;
            if (a != b && forward)
            {
                fire(start, false);
                m_EventCursor = 0;
            }
            else if (a != b)
            {
                fire(end, true);
                m_EventCursor = eventCount - 1;
            }
            fire(w, forward);
        }
        m_Time = w;
    }
    else if (u > end || u < start)
    {
        const bool past = u > end;
        const float edge = past ? end : start;
        // Finishes the events up to the edge that was crossed before wrapping or clamping.
        fire(edge, past);
        if (m_WrapMode == kWrapLoop)
        {
            const float w = start + RepeatTime(static_cast<float>(m_UnwrappedTime) - start, length);
            // After a loop wrap the cursor restarts at the first event (forward) or the last
            // (backward) and fires up to the wrapped time.
            m_EventCursor = past ? 0 : eventCount - 1;
            fire(w, past);
            m_Time = w;
        }
        else
        {
            m_EventCursor = kNoEventsLeft;
            // Once and ClampForever hold at the edge; the default mode keeps the overshooting
            // time.
            m_Time = m_WrapMode == kWrapOnce || m_WrapMode == kWrapClampForever ? edge : u;
        }
    }
    else
    {
        fire(u, m_EffectiveSpeed >= 0.0F);
        m_Time = u;
    }

    // With Once, a range end of 2 and a fade length of 0.3, the fade to zero starts once the
    // unwrapped time passes 1.7; the flag keeps it from restarting on every later update.
    if (m_UnwrappedTime > static_cast<double>(m_StopTime - m_FadeOutLength) && !HasFlag(kAutoFadeOutStarted))
    {
        SetWeightTarget(0.0F, m_FadeOutLength, true);
        SetFlag(kAutoFadeOutStarted, true);
    }

    if (HasFlag(kFading))
    {
        m_Weight += dt * m_FadeSpeed;
        // An overshoot past the target in the fade's direction ends the fade at exactly the
        // target.
        const bool ended = m_FadeSpeed > 0.0F ? m_Weight > m_WeightTarget : m_Weight < m_WeightTarget;
        if (ended)
        {
            m_Weight = m_WeightTarget;
            SetFlag(kFading, false);
            SetFlag(kAutoFadeOutStarted, false);
            if (HasFlag(kStopWhenFaded))
            {
                // Saved before Stop resets the time to the range start.
                m_StoppedTime = m_Time;
                Stop();
                return true;
            }
        }
    }
    return false;
}

void AnimationState::FireEvents(float time, bool forward, Tavik::Component& owner)
{
    if (m_Clip == nullptr)
        return;
    const AnimationClip::Events& located = m_Clip->m_Events;
    if (m_EventCursor == kEventsNotLocated)
    {
        m_EventCursor = kNoEventsLeft;
        const int count = static_cast<int>(located.size());
        if (forward)
        {
            // Forward, the cursor is the first event at or after the time; backward, the last at
            // or before it; none found leaves -2.
            for (int i = 0; i < count; ++i)
                if (located[static_cast<size_t>(i)].time >= time)
                {
                    m_EventCursor = i;
                    break;
                }
        }
        else
        {
            for (int i = count - 1; i >= 0; --i)
                if (located[static_cast<size_t>(i)].time <= time)
                {
                    m_EventCursor = i;
                    break;
                }
        }
    }
    // A handler may stop the state, move its cursor or drop the clip: everything is read anew.
    while (m_Clip != nullptr && m_EventCursor >= 0 && m_EventCursor < static_cast<int>(m_Clip->m_Events.size()))
    {
        const AnimationEvent& event = m_Clip->m_Events[static_cast<size_t>(m_EventCursor)];
        // Events exactly at the time fire; the first one beyond it in the direction of play waits
        // for a later call.
        if (forward ? event.time > time : event.time < time)
            break;
        FireEvent(event, this, owner);
        m_EventCursor += forward ? 1 : -1;
    }
}

void AnimationState::AllocateCurves(int count)
{
    CleanupCurves();
    // Entries start null until the binding fills them; the previous owned array is freed first.
    m_Curves = new CurvePointer[static_cast<size_t>(count)]();
    m_CurveCount = count;
    SetFlag(kOwnsCurves, true);
}

void AnimationState::SetClonedCurves(AnimationState& other)
{
    CleanupCurves();
    // Shares the other state's array without owning it; the other state must keep that array while
    // this one uses it.
    m_Curves = other.m_Curves;
    m_CurveCount = other.m_CurveCount;
    SetFlag(kOwnsCurves, false);
}

void AnimationState::CleanupCurves()
{
    if (HasFlag(kOwnsCurves))
        delete[] m_Curves;
    m_Curves = nullptr;
    m_CurveCount = 0;
    SetFlag(kOwnsCurves, false);
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    m_MixingTransforms.emplace(PPtr<Transform>(&transform), recursive);
    m_Dirty |= kRebind;
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    // An empty set mixes every transform; references to destroyed transforms are skipped.
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [reference, recursive] : m_MixingTransforms)
    {
        Transform* mixing = reference;
        if (mixing == nullptr)
            continue;
        if (mixing == &transform || (recursive && IsChildOrSameTransform(transform, *mixing)))
            return true;
    }
    return false;
}

void AnimationState::DidModifyAnimationClip(AnimationClip* clip, AnimationClipUserList& userList)
{
    for (ListNode_* node = userList.first(); node != &userList.root(); node = node->GetNext())
    {
        AnimationState& state = **static_cast<ListNode<AnimationState>*>(node);
        if (clip != nullptr)
            state.ReadClipRange();
        else
        {
            state.m_Clip = nullptr;
            state.SetFlag(kHasEvents, false);
        }
        state.m_Dirty |= kRebind;
    }
    // A removed clip empties its user list, so no state stays linked to it.
    if (clip == nullptr)
        userList.clear();
}

void AnimationState::InitializeClass()
{
    // From here on every clip change reaches its states through DidModifyAnimationClip.
    AnimationClip::SetDidModifyClipCallback(&DidModifyAnimationClip);
}
