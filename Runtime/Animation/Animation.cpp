/*
 * An Animation component that owns a list of clips and lazily builds one AnimationState per clip.
 * Play, CrossFade, Blend and QueueCrossFade set the states' enabled flags and weight targets.
 * UpdateAnimation, driven by the animation manager, advances the enabled states, starts queued
 * clones whose layer has gone idle, then calls Sample to blend the bound curves onto transforms
 * and materials. Membership of the manager's per-frame or fixed-step list decides whether updates
 * happen at all, and AddToManager recomputes it from the enabled, active, visibility and state
 * conditions. The m_Dirty bits kRebind and kResort defer rebinding curves and re-sorting states
 * until the next Sample.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

template class TransferRedirects<Animation, Behaviour>;

namespace
{
const char* const kAnimationFile = "Runtime/Animation/Animation";
// kPlayModeQueue is compared by equality, while kPlayModeAllLayers is tested as a bit of the play
// mode.
constexpr int kPlayModeQueue = 1;
constexpr int kPlayModeAllLayers = 4;
// This bit is added to the transform-changed mask when animate physics is on.
constexpr int kAnimatePhysicsChange = 16;
// With more states than this, Sample uses BlendGeneric instead of BlendOptimized.
constexpr size_t kMaxOptimizedStates = 31;
// m_Dirty bits: kRebind rebuilds the curve bindings, and kResort re-sorts the states, on the next
// Sample.
constexpr int kRebind = 1;
constexpr int kResort = 2;

// Returns 0 when there is no time manager, so states built then start at time 0.
double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}
} // namespace

Animation::Animation(ObjectCreationMode mode) : TransferRedirects(mode), m_ManagerNode(this)
{
}

int Animation::GetClassID() const
{
    return GetClassIDStatic();
}

// The queue is cleared and the states are released before the bindings go, and the component
// leaves its manager list last.
Animation::~Animation()
{
    ReleaseAnimationStates();
    CleanupBoundCurves();
    m_Queue.clear();
    UnlinkFromManagerList();
}

void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Auto-play on load needs a load from disk and an active object. It uses the all-layers mode,
    // so the default clip takes over every layer.
    if (GetPlayAutomatically() && (mode & kDidLoadFromDisk) != 0 && IsActive())
        Play(kPlayModeAllLayers);
}

void Animation::Activate()
{
    Super::Activate();
    if (GetPlayAutomatically())
        Play(kPlayModeAllLayers);
}

void Animation::Deactivate(Tavik::DeactivateOperation operation)
{
    // A level-load deactivation keeps the states and the bindings.
    if (operation == Tavik::kDeactivateForLevelLoad)
        return;
    Super::Deactivate(operation);
    ReleaseAnimationStates();
    CleanupBoundCurves();
}

// It unlinks first, so the component sits on at most one list. In play mode it also needs to be
// enabled, active and to have states, and its visible-renderer count must be non-zero; -1, meaning
// culling is off, passes this check. Outside play mode, being active is enough, and the per-frame
// list is used.
void Animation::AddToManager()
{
    UnlinkFromManagerList();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr)
        return;
    if (IsWorldPlaying())
    {
        if (!GetEnabled() || m_VisibleRendererCount == 0 || !IsActive() || m_States.empty())
            return;
        PutOnManagerList(GetAnimatePhysics() ? manager->GetFixedStepList() : manager->GetPerFrameList());
    }
    else if (IsActive())
        PutOnManagerList(manager->GetPerFrameList());
}

void Animation::PutOnManagerList(List<ListNode<Animation>>& list)
{
    list.push_back(m_ManagerNode);
    m_ManagerList = &list;
    // The counter changes on every link and unlink.
    ++s_ManagerLinkChanges;
}

void Animation::UnlinkFromManagerList()
{
    if (!m_ManagerNode.IsInList())
        return;
    ListBase::RemoveNode(m_ManagerNode);
    ++s_ManagerLinkChanges;
}

void Animation::RemoveFromManager()
{
    UnlinkFromManagerList();
}

void Animation::SetClip(PPtr<AnimationClip> clip)
{
    m_Animation = clip;
    SetDirty();
}

void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
    SetDirty();
}

// Only a component that is already linked moves to the list for the new setting; one that is not
// linked waits for AddToManager.
void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics ? 1 : 0;
    SetDirty();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (!m_ManagerNode.IsInList() || manager == nullptr)
        return;
    PutOnManagerList(animatePhysics ? manager->GetFixedStepList() : manager->GetPerFrameList());
}

// Only the first call switches culling on, from -1 to 0. In play mode the component then leaves
// the manager until SetVisible raises the count.
void Animation::SetUseVisibilityCulling()
{
    if (m_VisibleRendererCount != -1)
        return;
    m_VisibleRendererCount = 0;
    if (IsWorldPlaying())
        UnlinkFromManagerList();
}

// The count stays at 0 or above: -1 would switch culling off for good.
void Animation::SetVisible(bool visible)
{
    if (m_VisibleRendererCount == -1)
        return;
    m_VisibleRendererCount = std::max(0, m_VisibleRendererCount + (visible ? 1 : -1));
    if (!IsWorldPlaying())
        return;
    const bool wasLinked = m_ManagerNode.IsInList();
    AddToManager();
    // A component that has just been linked is updated at once with the current time.
    if (m_ManagerNode.IsInList() && !wasLinked)
        UpdateAnimation(CurrentTime());
}

// The given clip is used as is only when the whole range is wanted, no loop frame is added and the
// names match. Otherwise a serialized copy is produced, renamed and trimmed. An existing entry
// with the same name is replaced; otherwise the clip is appended.
void Animation::AddClip(AnimationClip& clip, const std::string& name, int firstFrame, int lastFrame, bool addLoopFrame)
{
    const bool wholeClip = firstFrame == kWholeClipFirstFrame && lastFrame == kWholeClipLastFrame;
    AnimationClip* used = &clip;
    if (!wholeClip || addLoopFrame || clip.GetName() != name)
    {
        used = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kCreateObjectDefault));
        CopySerialized(clip, *used);
        used->SetName(name);
        if (!wholeClip || addLoopFrame)
            ClipAnimation(*used, firstFrame, lastFrame, addLoopFrame);
    }

    auto entry = std::find_if(m_Animations.begin(), m_Animations.end(), [&](const PPtr<AnimationClip>& reference) {
        AnimationClip* existing = reference;
        return existing != nullptr && existing->GetName() == name;
    });
    if (entry != m_Animations.end())
        *entry = PPtr<AnimationClip>(used);
    else
        m_Animations.push_back(PPtr<AnimationClip>(used));

    // Without built states, BuildAnimationStates picks the new clip up later. With built states,
    // the old state of that name is swapped for a fresh one and a rebind is flagged.
    if (m_States.empty())
        return;
    m_Dirty |= kRebind;
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i]->GetName() == name)
        {
            ReleaseState(i);
            break;
        }
    auto* state = new AnimationState();
    state->Init(name, used, CurrentTime(), m_WrapMode);
    m_States.push_back(state);
}

void Animation::RemoveClip(const std::string& name)
{
    bool erased = false;
    // The walk goes backwards so that erasing does not skip entries, and every clip with the name
    // is removed along with each of its states.
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i];
        if (clip != nullptr && clip->GetName() == name)
        {
            m_Animations.erase(m_Animations.begin() + static_cast<std::ptrdiff_t>(i));
            erased = true;
        }
    }
    if (!erased)
        return;
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->GetName() == name)
            ReleaseState(i);
    m_Dirty |= kRebind;
}

// Clips are matched by instance ID and states by clip pointer; a clip that is not in the list
// changes nothing.
void Animation::RemoveClip(AnimationClip& clip)
{
    bool erased = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (m_Animations[i].GetInstanceID() == clip.GetInstanceID())
        {
            m_Animations.erase(m_Animations.begin() + static_cast<std::ptrdiff_t>(i));
            erased = true;
        }
    if (!erased)
        return;
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i]->GetClip() == &clip)
            ReleaseState(i);
    m_Dirty |= kRebind;
}

// Queue entries go with their state.
void Animation::ReleaseState(size_t index)
{
    // The state leaves the queue and the vector before Release, so the component holds no pointer
    // to it once its reference is dropped.
    AnimationState* state = m_States[index];
    m_Queue.remove_if([state](const QueuedAnimation& entry) { return entry.state == state; });
    m_States.erase(m_States.begin() + static_cast<std::ptrdiff_t>(index));
    state->Release();
}

void Animation::BuildAnimationStates()
{
    // States are built only when none exist and there are clips. The call below then only clears
    // the queue. Null clip references get no state.
    if (!m_States.empty() || m_Animations.empty())
        return;
    ReleaseAnimationStates();
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference;
        if (clip == nullptr)
            continue;
        auto* state = new AnimationState();
        state->Init(clip->GetName(), clip, CurrentTime(), m_WrapMode);
        m_States.push_back(state);
    }
    m_Dirty |= kRebind;
    // There are states now, so the component may qualify for the manager list.
    AddToManager();
}

void Animation::ReleaseAnimationStates()
{
    m_Queue.clear();
    AnimationStates released;
    // The vector is emptied first, so m_States is already empty while each state is released.
    released.swap(m_States);
    for (AnimationState* state : released)
        state->Release();
}

int Animation::GetAnimationStateCount()
{
    // The query methods build the states on first use.
    BuildAnimationStates();
    return static_cast<int>(m_States.size());
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(const AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(AnimationState* state)
{
    BuildAnimationStates();
    return FindOwnState(state);
}

AnimationState* Animation::FindOwnState(AnimationState* state) const
{
    return std::find(m_States.begin(), m_States.end(), state) != m_States.end() ? state : nullptr;
}

AnimationState* Animation::CloneAnimation(AnimationState* source)
{
    if (FindOwnState(source) == nullptr)
        return nullptr;
    auto* clone = new AnimationState();
    // The clone shares the source's clip, layer and curves under a suffixed name. Its dirty bits
    // are cleared, so only the resort flag set below is requested.
    clone->Init(source->GetName() + " - Queued Clone", source->GetClip(), CurrentTime(), source->GetWrapMode());
    clone->SetLayer(source->GetLayer());
    clone->SetClonedCurves(*source);
    clone->SetDirty(0);
    m_States.push_back(clone);
    m_Dirty |= kResort;
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
}

// Stop(name) and Rewind(name) do nothing before the states are built, while IsPlaying(name) builds
// them.
void Animation::Stop(const std::string& name)
{
    if (m_States.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->Stop();
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0F);
}

void Animation::Rewind(const std::string& name)
{
    if (m_States.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0F);
}

bool Animation::IsPlaying()
{
    return std::any_of(m_States.begin(), m_States.end(), [](const AnimationState* state) { return state->IsEnabled(); });
}

bool Animation::IsPlaying(const std::string& name)
{
    AnimationState* state = GetState(name);
    return state != nullptr && state->IsEnabled();
}

bool Animation::IsPlayingLayer(int layer)
{
    return std::any_of(m_States.begin(), m_States.end(), [layer](const AnimationState* state) {
        return state->IsEnabled() && state->GetLayer() == layer;
    });
}

void Animation::LogMissingName(const std::string& name, int line)
{
    DebugStringToFile(Format("The animation state %s could not be played because it couldn't be found!\nPlease attach "
                             "the an animation clip with name %s or call this function only for existing animations.",
                             name.c_str(), name.c_str()),
                      0, kAnimationFile, line, 1, this);
}

void Animation::LogNotAttached(const AnimationState& state, int line)
{
    DebugStringToFile(Format("The animation state %s could not be played because it is not attached to the animation "
                             "component!\nYou have to provide an animation state that is attached to the same "
                             "animation component.",
                             state.GetName().c_str()),
                      0, kAnimationFile, line, 1, this);
}

bool Animation::Play(int playMode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    AnimationState* state = GetState(clip);
    if (state == nullptr)
    {
        DebugStringToFile("Default clip could not be found in attached animations list.", 0, kAnimationFile, 312, 4,
                          this);
        return false;
    }
    Play(*state, playMode);
    return true;
}

bool Animation::Play(const std::string& name, int playMode)
{
    // This returns true even when the name is missing; the miss is only logged.
    if (playMode == kPlayModeQueue)
        QueueCrossFade(name, 0.0F, 0, 0);
    else
        CrossFade(name, 0.0F, playMode);
    return true;
}

void Animation::Play(AnimationState& state, int playMode)
{
    if (playMode == kPlayModeQueue)
        QueueCrossFade(state, 0.0F, 0, 0);
    else
        CrossFade(state, 0.0F, playMode);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, playMode);
    else
        LogMissingName(name, 333);
}

// Only states on the target's layer take part, or all states with kPlayModeAllLayers. The target
// is enabled and brought to weight 1. The others fade to 0 and stop, or are stopped and zeroed at
// once when the fade is 0.001 s or less, so 0.0005 counts as immediate.
void Animation::CrossFade(AnimationState& target, float fadeLength, int playMode)
{
    if (FindOwnState(&target) == nullptr)
    {
        LogNotAttached(target, 405);
        return;
    }
    const bool allLayers = (playMode & kPlayModeAllLayers) != 0;
    const bool fades = fadeLength > 0.001F;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            if (fades)
                state->SetWeightTarget(1.0F, fadeLength, false);
            else
                state->SetWeightTargetImmediate(1.0F, false);
            state->SetupFadeout(fadeLength);
        }
        else if (fades)
            state->SetWeightTarget(0.0F, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0.0F);
        }
    }
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    if (AnimationState* state = GetState(name))
        Blend(*state, targetWeight, fadeLength);
    else
        LogMissingName(name, 325);
}

void Animation::Blend(AnimationState& state, float targetWeight, float fadeLength)
{
    if (FindOwnState(&state) == nullptr)
    {
        LogNotAttached(state, 366);
        return;
    }
    // Unlike CrossFade, only this state's weight changes.
    state.SetEnabled(true);
    state.SetWeightTarget(targetWeight, fadeLength, false);
    state.SetupFadeout(fadeLength);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    if (AnimationState* state = GetState(name))
        return QueueCrossFade(*state, fadeLength, queueMode, playMode);
    LogMissingName(name, 342);
    return nullptr;
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    // A clone is played rather than the state itself, so one clip can be queued several times. A
    // non-zero queueMode crossfades the clone now; 0 parks it until its layer, or every layer in
    // all-layers mode, stops playing.
    AnimationState* clone = CloneAnimation(&state);
    if (clone == nullptr)
    {
        LogNotAttached(state, 413);
        return nullptr;
    }
    clone->SetFlag(AnimationState::kQueuedClone, true);
    if (queueMode != 0)
        CrossFade(*clone, fadeLength, playMode);
    else
        m_Queue.push_back(QueuedAnimation{playMode, queueMode, fadeLength, clone});
    return clone;
}

void Animation::SyncLayer(int layer)
{
    // m_SyncedLayers stays sorted with no duplicates.
    const auto position = std::lower_bound(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer);
    if (position == m_SyncedLayers.end() || *position != layer)
        m_SyncedLayers.insert(position, layer);
}

// States of a clip without a playable range take no part: their lengths cannot be divided by.
void Animation::SyncLayerTime(int layer)
{
    // Weighted averages in cycles. With weights 1 and 1, lengths 2 s and 4 s and speeds 1 and 1,
    // the speed is (0.5 + 0.25) / 2 = 0.375 cycles/s, giving effective speeds 0.75 and 1.5.
    // Negative weights count as 0.
    float total = 0.0F;
    float speed = 0.0F;
    float time = 0.0F;
    std::vector<AnimationState*> synced;
    for (AnimationState* state : m_States)
    {
        const float length = state->GetLength();
        if (!state->IsEnabled() || state->GetLayer() != layer || !std::isfinite(length) || !(length > 0.0F))
            continue;
        const float weight = std::max(0.0F, state->GetWeight());
        total += weight;
        speed += weight * (state->GetSpeed() / length);
        time += weight * static_cast<float>(state->GetUnwrappedTime() / length);
        synced.push_back(state);
    }
    // When the total weight is zero, the layer's states keep their own times and speeds.
    if (!(total > 0.0001F))
        return;
    for (AnimationState* state : synced)
    {
        const float length = state->GetLength();
        state->SetEffectiveSpeed(speed / total * length);
        state->SetTime(time / total * length);
    }
}

void Animation::UpdateAnimation(double now)
{
    for (const int layer : m_SyncedLayers)
        SyncLayerTime(layer);

    // inUse counts the states in use before their update, and stopped remembers a state that
    // stopped during this update.
    int inUse = 0;
    AnimationState* stopped = nullptr;
    bool needsSample = false;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->ShouldUse())
            ++inUse;
        if (state->IsEnabled())
        {
            // An event handler may drop the state or change the vector: the state lives until its
            // update is done, and is found again afterwards.
            state->AddReference();
            const bool justStopped = state->UpdateAnimationState(now, *this);
            const auto found = std::find(m_States.begin(), m_States.end(), state);
            const bool kept = found != m_States.end();
            if (justStopped && kept && !state->HasFlag(AnimationState::kToBeRemoved))
                stopped = state;
            state->Release();
            // A state dropped by its handler leaves i unchanged, and the loop goes on at that
            // index.
            if (!kept)
                continue;
            // i follows the state to wherever it now sits, because the vector may have shifted
            // during the update.
            i = static_cast<size_t>(found - m_States.begin());
        }
        m_Dirty |= state->GetDirty();
        state->SetDirty(0);
        if (state->ShouldUse())
            needsSample = true;
        if (state->HasFlag(AnimationState::kToBeRemoved))
        {
            if (stopped == state)
                stopped = nullptr;
            // Erasing shifts later states down, so i is not advanced.
            ReleaseState(i);
            m_Dirty |= kResort;
        }
        else
            ++i;
    }

    for (auto entry = m_Queue.begin(); entry != m_Queue.end();)
    {
        // Entries are looked at in order. Starting one enables its clone, so a later entry on the
        // same layer waits for the next update.
        const bool waits = entry->playMode == kPlayModeAllLayers ? IsPlaying() : IsPlayingLayer(entry->state->GetLayer());
        if (waits)
        {
            ++entry;
            continue;
        }
        const QueuedAnimation started = *entry;
        // The entry is copied and erased before CrossFade runs.
        entry = m_Queue.erase(entry);
        CrossFade(*started.state, started.fadeLength, started.playMode);
        needsSample = true;
    }

    // When the only state in use has just stopped and nothing else needs sampling, it is sampled
    // once at its stopped time with full weight, then its time, weight and enabled flag are put
    // back. That applies the pose from the moment it stopped.
    if (inUse == 1 && stopped != nullptr && !needsSample)
    {
        const float time = stopped->GetTime();
        const float weight = stopped->GetWeight();
        stopped->SetTime(stopped->GetStoppedTime());
        stopped->SetWeight(1.0F);
        stopped->SetFlag(AnimationState::kEnabled, true);
        Sample();
        stopped->SetTime(time);
        stopped->SetWeight(weight);
        stopped->SetFlag(AnimationState::kEnabled, false);
    }
    else if (needsSample)
        Sample();

    // Bound material pointers are cleared after every update.
    for (BoundMaterial& material : m_BoundMaterials)
        material.material = nullptr;
}

// Pending rebinds of the states come first: a script's SetCurve followed by Sample would otherwise
// blend curves the clip has freed.
void Animation::Sample()
{
    // Dirty bits left by script calls since the last update are collected here as well.
    for (AnimationState* state : m_States)
    {
        m_Dirty |= state->GetDirty();
        state->SetDirty(0);
    }
    if ((m_Dirty & kRebind) != 0)
        RebuildStateForEverything();
    if ((m_Dirty & kResort) != 0)
    {
        SortAnimationStates(m_States);
        m_Dirty &= ~kResort;
        // A new order invalidates the active-state mask used by the optimized blend.
        m_ActiveBlendStateMask = 0;
    }
    if (m_BoundCurves.empty())
        return;
    // A bound transform moved out from under the roots (or a root moved under another) since they
    // were collected: they are collected again, the curves stay bound.
    if (m_TransformRootsLinkChanges != static_cast<uint32_t>(GetTransformLinkChanges()))
    {
        if (Transform* root = QueryComponent<Transform>())
            CollectTransformRoots(*root, m_BoundCurves, m_TransformRoots);
        m_TransformRootsLinkChanges = static_cast<uint32_t>(GetTransformLinkChanges());
    }
    if (m_States.size() <= kMaxOptimizedStates)
        BlendOptimized(m_States, m_BoundCurves, m_BoundMaterials, m_ActiveBlendStateMask);
    else
        BlendGeneric(m_States, m_BoundCurves, m_BoundMaterials);
    BlendAdditive(m_States, m_BoundCurves);
    SendTransformChangedToCachedTransform();
}

void Animation::RebuildStateForEverything()
{
    // Without a transform the bindings are dropped and the rebind request is cleared, so this does
    // not retry every Sample.
    Transform* root = QueryComponent<Transform>();
    NotificationManager* notifications = GetNotificationManagerPtr();
    const bool hadBindings = !m_BoundCurves.empty();
    if (root == nullptr)
    {
        CleanupBoundCurves();
        m_Dirty &= ~kRebind;
        return;
    }
    RebindStates(m_States, *root, m_BoundCurves, m_BoundMaterials, m_TransformRoots, m_TransformChangeMask);
    m_TransformRootsLinkChanges = static_cast<uint32_t>(GetTransformLinkChanges());
    if (notifications != nullptr)
    {
        // All earlier destroy observers are removed before one is added per bound target.
        // Destroying any target then drops every binding through CleanupBoundCurves.
        if (hadBindings)
            while (notifications->RemoveObserver(Tavik::kDestroyedComponentNotification, this))
            {
            }
        for (const BoundCurve& bound : m_BoundCurves)
            if (bound.targetObject != nullptr)
                notifications->AddObserver(Tavik::kDestroyedComponentNotification, &DidDestroyObjectNotification, this,
                                           bound.targetObject);
    }
    m_ActiveBlendStateMask = 0;
    m_Dirty &= ~kRebind;
}

void Animation::SendTransformChangedToCachedTransform()
{
    const int mask = m_TransformChangeMask | (GetAnimatePhysics() ? kAnimatePhysicsChange : 0);
    for (Transform* root : m_TransformRoots)
        root->SendTransformChanged(mask);
}

// Clearing flags a rebind, so the next Sample binds afresh.
void Animation::CleanupBoundCurves()
{
    if (m_BoundCurves.empty())
        return;
    if (NotificationManager* notifications = GetNotificationManagerPtr())
        while (notifications->RemoveObserver(Tavik::kDestroyedComponentNotification, this))
        {
        }
    m_BoundCurves.clear();
    m_BoundMaterials.clear();
    m_TransformRoots.clear();
    m_Dirty |= kRebind;
}

// userData is the Animation that RebuildStateForEverything registered as observer.
void Animation::DidDestroyObjectNotification(Object*, void* userData)
{
    static_cast<Animation*>(userData)->CleanupBoundCurves();
}

void Animation::RegisterClass()
{
    RegisterClassWithBase<Animation>("Animation", false);
}

void Animation::InitializeClass()
{
    AnimationState::InitializeClass();
    // Data saved under the old field name m_PlayFixedFrameRate is read into m_AnimatePhysics.
    SafeBinaryRead::RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
}

Object* Animation::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Animation>(mode);
}

void ForceInclude_Animation()
{
}

namespace
{
void InitializeAnimationModule()
{
    RegisterInitializeClassCallback(Animation::GetClassIDStatic(), &Animation::RegisterClass, &Animation::InitializeClass,
                                    &Animation::CleanupClass);
}

// The registration object is constructed at static initialization, which hooks the class callbacks
// in.
const ModuleInitializerRegistration gAnimationModule("Animation", &InitializeAnimationModule);
} // namespace
