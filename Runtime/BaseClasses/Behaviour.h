/*
 * Declares the switchable Behaviour component and the managers that run its per-frame passes. A
 * Behaviour serializes its enabled flag after the base component's data, and UpdateEnabledState
 * combines that flag with the active state to decide whether it sits in the managers. Each manager
 * keeps its members in a delayed_set of PPtrs: additions and removals are only queued, and
 * CommonUpdate applies the queue before it walks the members. The four concrete managers differ
 * only in their class ID and in the member operation they pass to CommonUpdate, and
 * BehaviourManager and UpdateManager both pass Behaviour::Update.
 */
#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <set>
#include <utility>
#include <vector>

// A component that can be switched on and off and takes part in the per-frame update passes.
class Behaviour : public TransferRedirects<Behaviour, Tavik::Component>
{
public:
    using Super = Tavik::Component;

    explicit Behaviour(ObjectCreationMode mode);
    ~Behaviour() override;

    // Overrides of Component hooks; their bodies live in the behaviour's source file.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetClassID() const override;
    void Activate() override;
    void Deactivate(Tavik::DeactivateOperation operation) override;

    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void SetEnabled(bool enabled);
    virtual bool ShouldDisplayEnabled();
    // Hands the behaviour to its manager(s); the base joins the BehaviourManager.
    virtual void AddToManager();
    virtual void RemoveFromManager();

    // The base data goes first, so a stream holds the inherited fields followed by the one-byte
    // enabled flag.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", 1);
        // Aligns the stream after the one-byte flag, so later data starts on the stream's
        // alignment boundary.
        transfer.Align();
    }

    // Returns only the serialized flag; whether the behaviour actually runs also depends on the
    // active state that UpdateEnabledState receives.
    bool GetEnabled() const { return m_Enabled; }
    bool IsAddedToManager() const { return m_AddedToManager; }
    // Counts as enabled when active and enabled; joins or leaves the managers on a change.
    void UpdateEnabledState(bool active);

    // Class IDs must be unique among recorded classes, since RegisterInitializeClassCallback
    // reports a second recording under one ID.
    static int GetClassIDStatic() { return 8; }
    static const char* GetTypeString() { return "Behaviour"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // A newly created behaviour counts as enabled until loaded data says otherwise.
    bool m_Enabled = true;
    // Starts false and is read through IsAddedToManager.
    bool m_AddedToManager = false;
};

// A set whose insertions and removals are queued and applied at once, in queue order.
template <class T>
class delayed_set
{
public:
    using container = std::set<T>;

    // Queues the insertion without touching the members, so the set can be iterated safely while
    // calls arrive.
    void add_delayed(const T& value) { m_Pending.emplace_back(true, value); }
    void remove_delayed(const T& value) { m_Pending.emplace_back(false, value); }
    // Replays the queue in order, so the last queued operation on a value decides its presence.
    // For example, add(5) then remove(5) leaves 5 absent, while remove(5) then add(5) leaves it
    // present. Adding a value already present, or removing an absent one, changes nothing.
    void apply_delayed()
    {
        for (const auto& [add, value] : m_Pending)
        {
            if (add)
                m_Members.insert(value);
            else
                m_Members.erase(value);
        }
        // Clearing the queue after the replay keeps a later call from applying the same operations
        // twice.
        m_Pending.clear();
    }
    const container& members() const { return m_Members; }
    size_t pending_count() const { return m_Pending.size(); }

private:
    // Ordered by T's operator<, so iteration always visits members in ascending order.
    container m_Members;
    std::vector<std::pair<bool, T>> m_Pending;
};

// The per-level list of behaviours that one update pass visits, in instance-ID order.
class BaseBehaviourManager : public LevelGameManager
{
public:
    using Super = LevelGameManager;

    explicit BaseBehaviourManager(ObjectCreationMode mode);
    ~BaseBehaviourManager() override;

    int GetClassID() const override;
    // One pass over the members.
    virtual void Update() = 0;

    // Takes effect only when CommonUpdate next applies the queue, so a behaviour added during a
    // pass is not visited in that pass.
    void AddBehaviour(PPtr<Behaviour>& behaviour) { m_Behaviours.add_delayed(behaviour); }
    void RemoveBehaviour(PPtr<Behaviour>& behaviour) { m_Behaviours.remove_delayed(behaviour); }
    // Exposes both the applied members and, through pending_count, how many changes are still
    // queued.
    const delayed_set<PPtr<Behaviour>>& GetBehaviours() const { return m_Behaviours; }
    bool IsUpdating() const { return m_Updating; }

    static int GetClassIDStatic() { return 34; }
    static const char* GetTypeString() { return "BaseBehaviourManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

protected:
    // Applies the queue, then calls the member operation on every member that counts as enabled.
    void CommonUpdate(void (Behaviour::*call)());

private:
    bool m_Updating = false;
    delayed_set<PPtr<Behaviour>> m_Behaviours;
};

// Its pass calls Behaviour::Update on each enabled member.
class BehaviourManager : public BaseBehaviourManager
{
public:
    using Super = BaseBehaviourManager;
    explicit BehaviourManager(ObjectCreationMode mode) : BaseBehaviourManager(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }
    void Update() override { CommonUpdate(&Behaviour::Update); }
    static int GetClassIDStatic() { return 7; }
    static const char* GetTypeString() { return "BehaviourManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// Same as BehaviourManager, but its pass calls FixedUpdate.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    using Super = BaseBehaviourManager;
    explicit FixedBehaviourManager(ObjectCreationMode mode) : BaseBehaviourManager(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }
    void Update() override { CommonUpdate(&Behaviour::FixedUpdate); }
    static int GetClassIDStatic() { return 46; }
    static const char* GetTypeString() { return "FixedBehaviourManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// Its pass calls LateUpdate.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    using Super = BaseBehaviourManager;
    explicit LateBehaviourManager(ObjectCreationMode mode) : BaseBehaviourManager(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }
    void Update() override { CommonUpdate(&Behaviour::LateUpdate); }
    static int GetClassIDStatic() { return 35; }
    static const char* GetTypeString() { return "LateBehaviourManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// Passes Behaviour::Update to CommonUpdate, just as BehaviourManager does.
class UpdateManager : public BaseBehaviourManager
{
public:
    using Super = BaseBehaviourManager;
    explicit UpdateManager(ObjectCreationMode mode) : BaseBehaviourManager(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }
    void Update() override { CommonUpdate(&Behaviour::Update); }
    static int GetClassIDStatic() { return 63; }
    static const char* GetTypeString() { return "UpdateManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// The managers of context slots 18-21, null when the level has none.
BehaviourManager* GetBehaviourManagerPtr();
FixedBehaviourManager* GetFixedBehaviourManagerPtr();
LateBehaviourManager* GetLateBehaviourManagerPtr();
UpdateManager* GetUpdateManagerPtr();

// Empty bodies, following the class convention that ClassRegistry.h describes.
void ForceInclude_Behaviour();
void ForceInclude_BaseBehaviourManager();
void ForceInclude_BehaviourManager();
void ForceInclude_FixedBehaviourManager();
void ForceInclude_LateBehaviourManager();
void ForceInclude_UpdateManager();

struct BehaviourServices;
// The behaviour managers' service slot: the update passes of the player loop.
BehaviourServices& GetBehaviourManagerServices();
