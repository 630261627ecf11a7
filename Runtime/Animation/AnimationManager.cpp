#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineServices.h"

#include <vector>

template class TransferRedirects<AnimationManager, GlobalGameManager>;

AnimationManager::AnimationManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

AnimationManager::~AnimationManager()
{
    m_PerFrame.clear();
    m_FixedStep.clear();
}

int AnimationManager::GetClassID() const
{
    return GetClassIDStatic();
}

// A component may leave the list, change lists or be destroyed during its own update or another's
// events: the walk visits the components listed when it began, in list order, and updates only those
// still on the walked list. While no component is linked or unlinked, every one of them is alive and
// still listed; after a change each is looked up by instance ID and checked.
void AnimationManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    const bool fixedStep = time != nullptr && time->IsUsingFixedTimeStep();
    AnimationList& list = fixedStep ? m_FixedStep : m_PerFrame;
    ListSnapshot& snapshot = fixedStep ? m_FixedStepSnapshot : m_PerFrameSnapshot;
    const uint64_t linkChanges = Animation::GetManagerLinkChanges();
    // Taken out for the walk: a walk started inside this one finds no snapshot and takes its own.
    std::vector<WalkedComponent> walk = std::move(snapshot.components);
    if (snapshot.linkChanges != linkChanges)
    {
        walk.clear();
        for (ListNode_* node = list.first(); node != &list.root(); node = node->GetNext())
        {
            Animation* animation = static_cast<ListNode<Animation>*>(node)->GetData();
            walk.push_back({animation, animation->GetInstanceID()});
        }
    }
    snapshot.linkChanges = UINT64_MAX;
    for (const WalkedComponent& walked : walk)
    {
        Animation* animation = walked.animation;
        if (Animation::GetManagerLinkChanges() != linkChanges)
        {
            animation = dynamic_cast<Animation*>(Object::IDToPointer(walked.instanceID));
            if (animation == nullptr || !animation->IsOnManagerList(list))
                continue;
        }
        animation->UpdateAnimation(now);
    }
    snapshot.components = std::move(walk);
    snapshot.linkChanges = linkChanges;
}

AnimationManager* GetAnimationManagerPtr()
{
    return static_cast<AnimationManager*>(GetManagerPtrFromContext(ManagerContext::kAnimationManager));
}

namespace
{
struct AnimationManagerServices final : AnimationServices
{
    void Update() override
    {
        if (AnimationManager* manager = GetAnimationManagerPtr())
            manager->Update();
    }
    void SetUseVisibilityCulling(const PPtr<Animation>& reference) override
    {
        if (Animation* animation = reference)
            animation->SetUseVisibilityCulling();
    }
    void SetVisible(const PPtr<Animation>& reference, bool visible) override
    {
        if (Animation* animation = reference)
            animation->SetVisible(visible);
    }
};
} // namespace

AnimationServices& GetAnimationServices()
{
    static AnimationManagerServices services;
    return services;
}

void AnimationManager::RegisterClass()
{
    RegisterClassWithBase<AnimationManager>("AnimationManager", false);
}

Object* AnimationManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<AnimationManager>(mode);
}

void ForceInclude_AnimationManager()
{
}

namespace
{
void InitializeAnimationManagerModule()
{
    RegisterInitializeClassCallback(AnimationManager::GetClassIDStatic(), &AnimationManager::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gAnimationManagerModule("AnimationManager", &InitializeAnimationManagerModule);
} // namespace
