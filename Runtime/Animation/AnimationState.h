#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/RefCounted.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class Transform;
namespace Tavik
{
class Component;
}

// The playback record of one clip inside one animation component: time, speed, weight and its
// fades, wrapping, layer, the curves it drives and the events it has fired. Scripts may hold it by
// handle, so it outlives its component while they do.
class AnimationState : public RefCounted
{
public:
    enum Flags : uint8_t
    {
        kFading = 0x01,
        kEnabled = 0x02,
        kStopWhenFaded = 0x04,
        kQueuedClone = 0x08,
        kOwnsCurves = 0x10,
        kAutoFadeOutStarted = 0x20,
        kToBeRemoved = 0x40,
        kHasEvents = 0x80,
    };
    enum DirtyBits
    {
        kRebind = 1,
        kResort = 2,
    };
    // Per bound-curve index: the clip's curve for that target (quaternion, vector or float curve by the
    // bound type), or null.
    using CurvePointer = const void*;
    using MixingTransforms = std::map<PPtr<Transform>, bool>;

    AnimationState();
    ~AnimationState() override;

    void Init(const std::string& name, AnimationClip* clip, double time, int wrapMode);

    void SetTime(float time);
    void SetSpeed(float speed);
    void SetWrapMode(int wrapMode);
    void SetEnabled(bool enabled);
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightTargetImmediate(float weight, bool stopWhenFaded);
    void SetupFadeout(float length);
    void Stop();
    bool ShouldUse() const { return m_Clip != nullptr && IsEnabled() && m_Weight > 0.0001F; }

    // Advances to the game time; the owner's game object receives the events. True when the state
    // stopped at the end of a fade-out in this update.
    bool UpdateAnimationState(double now, Tavik::Component& owner);
    void FireEvents(float time, bool forward, Tavik::Component& owner);

    void AllocateCurves(int count);
    void SetClonedCurves(AnimationState& other);
    void CleanupCurves();

    void AddMixingTransform(Transform& transform, bool recursive);
    bool ShouldMixTransform(Transform& transform) const;

    static void DidModifyAnimationClip(AnimationClip* clip, AnimationClipUserList& userList);
    static void InitializeClass();

    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool HasFlag(uint8_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on) { m_Flags = on ? m_Flags | flag : m_Flags & ~flag; }

    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight);
    float GetTime() const { return m_Time; }
    double GetUnwrappedTime() const { return m_UnwrappedTime; }
    float GetSpeed() const { return m_Speed; }
    // Both speeds, without the event re-location of a change of direction.
    void SetSpeedWithoutRelocating(float speed);
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer)
    {
        m_Layer = layer;
        m_Dirty |= kResort;
    }
    int GetWrapMode() const { return m_WrapMode; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    float GetStopTime() const { return m_StopTime; }
    float GetStoppedTime() const { return m_StoppedTime; }
    float GetSavedWeight() const { return m_SavedWeight; }
    void SetSavedWeight(float weight) { m_SavedWeight = weight; }
    int GetEventCursor() const { return m_EventCursor; }
    int GetDirty() const { return m_Dirty; }
    void SetDirty(int dirty) { m_Dirty = dirty; }
    void AddDirty(int bits) { m_Dirty |= bits; }
    // The end of the range, as scripts read the length.
    float GetLength() const { return m_Range.second; }
    std::pair<float, float> GetRange() const { return m_Range; }
    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    CurvePointer* GetCurves() const { return m_Curves; }
    int GetCurveCount() const { return m_CurveCount; }
    const MixingTransforms& GetMixingTransforms() const { return m_MixingTransforms; }

protected:
    // The last engine reference went: the state forgets its clip, name, mixing and curves.
    void Cleanup() override;

private:
    void CalculateStopTime();
    // A value that is not finite would reach every pose the state drives: it is refused with one line
    // naming the state, the property and the value, and the state keeps what it had.
    bool Refuses(const char* property, float value, double kept) const;
    void ReadClipRange();

    CurvePointer* m_Curves = nullptr;
    int m_CurveCount = 0;
    float m_Weight = 0.0F;
    float m_Time = 0.0F;
    double m_UnwrappedTime = 0.0;
    double m_LastUpdateTime = 0.0;
    int m_Layer = 0;
    float m_Speed = 1.0F;
    float m_EffectiveSpeed = 1.0F;
    float m_StopTime = 0.0F;
    float m_FadeOutLength = 0.0F;
    float m_WeightTarget = 0.0F;
    uint8_t m_Flags = 0;
    int m_EventCursor = -1;
    int m_Dirty = kRebind | kResort;
    int m_WrapMode = 0;
    int m_BlendMode = 0;
    float m_FadeSpeed = 0.0F;
    float m_StoppedTime = 0.0F;
    float m_SavedWeight = 0.0F;
    std::pair<float, float> m_Range{0.0F, 0.0F};
    std::pair<float, float> m_PlayableRange{0.0F, 0.0F};
    AnimationClip* m_Clip = nullptr;
    ListNode<AnimationState> m_ClipNode;
    std::string m_Name;
    MixingTransforms m_MixingTransforms;
};

// Delivers one clip event to the scripts of the owner's game object; always true.
bool FireEvent(const AnimationEvent& event, AnimationState* state, Tavik::Component& owner);
