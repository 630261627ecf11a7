#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

class Animation;

// Drives every registered animation component: the per-frame list once per frame, the fixed-step
// list (components animating physics) in each fixed-time step.
class AnimationManager : public TransferRedirects<AnimationManager, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;
    using AnimationList = List<ListNode<Animation>>;

    explicit AnimationManager(ObjectCreationMode mode);
    ~AnimationManager() override;

    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void Update();

    AnimationList& GetPerFrameList() { return m_PerFrame; }
    AnimationList& GetFixedStepList() { return m_FixedStep; }

    static int GetClassIDStatic() { return 71; }
    static const char* GetTypeString() { return "AnimationManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    struct WalkedComponent
    {
        Animation* animation;
        int32_t instanceID;
    };
    // A list's components in list order as of a count of link changes (Animation::GetManagerLinkChanges),
    // kept from walk to walk while no component is linked or unlinked.
    struct ListSnapshot
    {
        std::vector<WalkedComponent> components;
        uint64_t linkChanges = UINT64_MAX;
    };

    AnimationList m_PerFrame;
    AnimationList m_FixedStep;
    ListSnapshot m_PerFrameSnapshot;
    ListSnapshot m_FixedStepSnapshot;
};

// Null before the global managers are loaded.
AnimationManager* GetAnimationManagerPtr();

struct AnimationServices;
// The animation slot of the engine services: the manager's update and the skinned renderers' culling.
AnimationServices& GetAnimationServices();

void ForceInclude_AnimationManager();
