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
// events: the walk holds instance IDs and updates only components still on the walked list.
void AnimationManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    AnimationList& list = time != nullptr && time->IsUsingFixedTimeStep() ? m_FixedStep : m_PerFrame;
    std::vector<int32_t> walk;
    for (ListNode_* node = list.first(); node != &list.root(); node = node->GetNext())
        walk.push_back((**static_cast<ListNode<Animation>*>(node)).GetInstanceID());
    for (const int32_t instanceID : walk)
    {
        Animation* animation = dynamic_cast<Animation*>(Object::IDToPointer(instanceID));
        if (animation != nullptr && animation->IsOnManagerList(list))
            animation->UpdateAnimation(now);
    }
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
