#pragma once

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class AnimationState;

// Plays clips on its game object and the transforms below it: one state per clip plus queued clones,
// the bindings of all their curves and the cross-fades waiting their turn. The animation manager
// drives it once per frame, or per fixed step when it animates physics.
class Animation : public TransferRedirects<Animation, Behaviour>
{
public:
    using Super = Behaviour;
    using Clips = std::vector<PPtr<AnimationClip>>;

    static constexpr int kWholeClipFirstFrame = INT32_MIN;
    static constexpr int kWholeClipLastFrame = INT32_MAX;

    struct QueuedAnimation
    {
        int playMode;
        int queueMode;
        float fadeLength;
        AnimationState* state;
    };

    explicit Animation(ObjectCreationMode mode);
    ~Animation() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Activate() override;
    void Deactivate(Tavik::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Settings.
    PPtr<AnimationClip> GetClip() const { return m_Animation; }
    void SetClip(PPtr<AnimationClip> clip);
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically != 0; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play ? 1 : 0; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics != 0; }
    void SetAnimatePhysics(bool animatePhysics);
    void SetUseVisibilityCulling();
    void SetVisible(bool visible);
    int GetVisibleRendererCount() const { return m_VisibleRendererCount; }

    // Clips.
    const Clips& GetClips() const { return m_Animations; }
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }
    void AddClip(AnimationClip& clip, const std::string& name, int firstFrame, int lastFrame, bool addLoopFrame);
    void RemoveClip(const std::string& name);
    void RemoveClip(AnimationClip& clip);

    // States.
    void BuildAnimationStates();
    void ReleaseAnimationStates();
    const AnimationStates& GetStates() const { return m_States; }
    int GetAnimationStateCount();
    AnimationState* GetState(const std::string& name);
    AnimationState* GetState(const AnimationClip* clip);
    AnimationState* GetState(AnimationState* state);
    AnimationState* CloneAnimation(AnimationState* state);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    bool IsPlayingLayer(int layer);

    // Playback.
    bool Play(int playMode);
    bool Play(const std::string& name, int playMode);
    void Play(AnimationState& state, int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFade(AnimationState& state, float fadeLength, int playMode);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    void SyncLayer(int layer);
    void SyncLayerTime(int layer);
    void UpdateAnimation(double now);
    // Whether the component is on that list of the animation manager.
    bool IsOnManagerList(const List<ListNode<Animation>>& list) const
    {
        return m_ManagerNode.IsInList() && m_ManagerList == &list;
    }
    void Sample();
    // Counts every link and unlink of a component's node on a manager list (destruction unlinks): while
    // it stays the same, the lists hold the same components in the same order.
    static uint64_t GetManagerLinkChanges() { return s_ManagerLinkChanges; }

    // Bindings.
    void CleanupBoundCurves();
    static void DidDestroyObjectNotification(Object* object, void* userData);
    const BoundCurves& GetBoundCurves() const { return m_BoundCurves; }
    const TransformRoots& GetTransformRoots() const { return m_TransformRoots; }
    const std::list<QueuedAnimation>& GetQueue() const { return m_Queue; }

    static int GetClassIDStatic() { return 111; }
    static const char* GetTypeString() { return "Animation"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass() {}
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    AnimationState* FindOwnState(AnimationState* state) const;
    void ReleaseState(size_t index);
    void RebuildStateForEverything();
    void SendTransformChangedToCachedTransform();
    void PutOnManagerList(List<ListNode<Animation>>& list);
    void UnlinkFromManagerList();
    void LogMissingName(const std::string& name, int line);
    void LogNotAttached(const AnimationState& state, int line);

    PPtr<AnimationClip> m_Animation;
    Clips m_Animations;
    int32_t m_WrapMode = 0;
    uint8_t m_PlayAutomatically = 1;
    uint8_t m_AnimatePhysics = 0;

    int32_t m_VisibleRendererCount = -1;
    TransformRoots m_TransformRoots;
    int m_TransformChangeMask = 0;
    // The link changes (GetTransformLinkChanges, its low 32 bits) the transform roots were collected at.
    uint32_t m_TransformRootsLinkChanges = 0;
    BoundCurves m_BoundCurves;
    BoundMaterials m_BoundMaterials;
    AnimationStates m_States;
    uint32_t m_ActiveBlendStateMask = 0;
    int m_Dirty = 0;
    ListNode<Animation> m_ManagerNode;
    // The manager list the node was last put on: with IsInList, membership of a list in O(1).
    const List<ListNode<Animation>>* m_ManagerList = nullptr;
    inline static uint64_t s_ManagerLinkChanges = 0;
    std::vector<int> m_SyncedLayers;
    std::list<QueuedAnimation> m_Queue;
};

template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Animation, "m_Animation", 0x800);
    transfer.Transfer(m_Animations, "m_Animations", 0x800);
    transfer.Transfer(m_WrapMode, "m_WrapMode", 0x800);
    transfer.TransferWithTypeString(m_PlayAutomatically, "m_PlayAutomatically", "bool", 0x800);
    transfer.TransferWithTypeString(m_AnimatePhysics, "m_AnimatePhysics", "bool", 0);
    transfer.Align();
}

void ForceInclude_Animation();
