#pragma once

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AnimationState;

// A message sent to the animated object when playback passes `time`.
struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    int32_t messageOptions = 0;
    // The state delivering the event; null outside delivery.
    AnimationState* firingState = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

class AnimationClip;
// Told whenever a clip is loaded, edited (clip set) or destroyed (clip null), with the clip's users.
using AnimationClipUserList = List<ListNode<AnimationState>>;
using DidModifyClipCallback = void (*)(AnimationClip* clip, AnimationClipUserList& userList);

// Curves for transforms below an animated object and for any other numeric property, a sample rate
// and time-ordered events. A clip never plays itself: the states that play it link into its user list.
class AnimationClip : public TransferRedirects<AnimationClip, NamedObject>
{
public:
    using Super = NamedObject;

    struct QuaternionCurve
    {
        std::string path;
        AnimationCurveQuat curve;

        static const char* GetTypeString() { return "QuaternionCurve"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(curve, "curve");
            transfer.Transfer(path, "path");
        }
    };

    struct Vector3Curve
    {
        std::string path;
        AnimationCurveVec3 curve;

        static const char* GetTypeString() { return "Vector3Curve"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(curve, "curve");
            transfer.Transfer(path, "path");
        }
    };

    struct FloatCurve
    {
        std::string path;
        std::string attribute;
        int32_t classID = -1;
        PPtr<MonoScript> script;
        AnimationCurve curve;

        static const char* GetTypeString() { return "FloatCurve"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(curve, "curve");
            transfer.Transfer(attribute, "attribute");
            transfer.Transfer(path, "path");
            transfer.Transfer(classID, "classID");
            transfer.Transfer(script, "script");
        }
    };

    using QuaternionCurves = std::vector<QuaternionCurve>;
    using Vector3Curves = std::vector<Vector3Curve>;
    using FloatCurves = std::vector<FloatCurve>;
    using Events = std::vector<AnimationEvent>;

    explicit AnimationClip(ObjectCreationMode mode);
    ~AnimationClip() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Assigns (curve set) or removes (curve null) one property's curve; the clip keeps a copy.
    void SetCurve(const std::string& path, int classID, PPtr<MonoScript> script, const std::string& attribute,
                  const AnimationCurve* curve);
    void ClearCurves();
    // Inserts a copy before the first event that is not earlier.
    void AddEvent(const AnimationEvent& event);
    void EnsureQuaternionContinuity();
    // First and last key or event time; (+infinity, -infinity) for an empty clip.
    std::pair<float, float> GetRange() const;
    // As GetRange over the curves' playable ranges, open where a curve does not clamp.
    std::pair<float, float> GetPlayableRange() const;

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }

    static void SetDidModifyClipCallback(DidModifyClipCallback callback);

    static int GetClassIDStatic() { return 74; }
    static const char* GetTypeString() { return "AnimationClip"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    AnimationClipUserList m_UserList;
    float m_SampleRate = 60.0f;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    Events m_Events;

private:
    void NotifyUsers();
};

// Cuts every curve to frames first..last (either order) at the clip's sample rate, clamping after the
// cut; with loop, adds a looping frame. Meant for a fresh copy: no user is told.
void ClipAnimation(AnimationClip& clip, int firstFrame, int lastFrame, bool loop);

void ForceInclude_AnimationClip();

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_Events, "m_Events", 1);
}
