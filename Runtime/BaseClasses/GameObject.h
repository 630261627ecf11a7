#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/ImmediatePtrTransfer.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Tavik
{
class Component;
class GameObject;

// Why a component is deactivated.
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    // Level loading deactivates the game objects it keeps across the load.
    kDeactivateForLevelLoad = 1,
};

// Meta flags of a strong hierarchy link (the component list, the owner link, a transform's
// children): 0x10000 hierarchy link, 0x40 strong reference, 0x20 and 0x1.
constexpr int kHierarchyLinkMetaFlags = 0x10061;

// Whether a transfer of this kind and option word visits hierarchy links: every kind does unless
// the options leave them out, and the reference-remapping pass always does.
template <class TransferFunction>
bool TransfersHierarchyLinks(const TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        return true;
    else
        return (transfer.GetFlags() & kIgnoreHierarchyLinks) == 0;
}

// One attached component with the class ID it was added (or stored) with.
struct ComponentPair
{
    int32_t classID = 0;
    ImmediatePtr<Component> component;

    static const char* GetTypeString() { return "pair"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(classID, "first", "SInt32");
        transfer.Transfer(component, "second");
    }
};

// A named, layered, tagged container of components with an active flag. It relays engine messages
// to its components in list order.
class GameObject : public TransferRedirects<GameObject, EditorExtension>
{
public:
    using Super = EditorExtension;
    using Container = std::vector<ComponentPair>;

    explicit GameObject(ObjectCreationMode mode);
    ~GameObject() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const std::string& GetName() const override { return m_Name; }
    void SetName(const std::string& name) override;
    void ClearPropertiesForCloning() override;
    int GetClassID() const override;
    void SetHideFlags(int flags) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_Component, "m_Component", kHierarchyLinkMetaFlags);
        transfer.TransferWithTypeString(m_Layer, "m_Layer", "UInt32");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_IsActive, "m_IsActive", 1);
    }

    // The first component whose stored class ID is classID or derives from it.
    Component* QueryComponentImplementation(int classID) const;
    template <class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentImplementation(T::GetClassIDStatic()));
    }
    int CountDerivedComponents(int classID) const;
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    // The index must be valid.
    Component* GetComponentAtIndex(int index) const;
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    const Container& GetComponentContainer() const { return m_Component; }

    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    // Whether a component has a handler for the message, even while its delivery is switched off.
    bool WillHandleMessage(const MessageIdentifier& message);
    int GetSupportedMessages();
    void SetSupportedMessagesDirty();

    void Activate();
    void Deactivate(DeactivateOperation operation);
    bool IsActive() const { return m_IsActive != 0; }
    // Set from the start of the destructor until the components are gone.
    bool IsDestroying() const { return m_IsDestroying != 0; }

    // Attach and detach only; the checks and the creation of components are the utilities' job.
    void AddComponent(Component& component);
    void RemoveComponent(Component& component);
    void RemoveComponentAtIndex(int index);

    // Layers outside 0..31 are reported and refused.
    void SetLayer(int layer);
    int GetLayer() const { return static_cast<int>(m_Layer); }
    void SetTag(uint32_t tag);
    uint32_t GetTag() const { return m_Tag; }
    bool GetIsStatic() const { return false; }
    void SetIsStatic(bool) {}

    // Files the game object in the active list its tag selects, or in none when inactive.
    void UpdateActiveGONode();
    ListNode<GameObject>& GetActiveGONode() { return m_ActiveGONode; }

    static MessageHandler& GetMessageHandler();
    static void InitializeMessageIdentifiers();
    static void InitializeMessageHandlers();
    static void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessagePtr handler,
                                       const char* parameterTypeName);
    static void RegisterAllMessagesHandler(int classID, MessagePtr handler, CanHandleMessagePtr canHandle);

    static int GetClassIDStatic() { return 1; }
    static const char* GetTypeString() { return "GameObject"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    friend void ClearActiveBitHack(GameObject& gameObject);

    // Entries are queried and sent messages by their stored class ID: a loaded entry whose
    // component is not of that class is reported and dropped. False when a component woken on the
    // way destroyed this game object.
    bool DropComponentsOfWrongClass();
    // Loads the entry's component by its ID before the entry resolves in place: loading wakes the
    // component, which may run a script that destroys this game object. False when it did.
    bool PreloadComponent(size_t index);
    // Where a walk of the components goes on after calling out for the one at the index.
    size_t IndexAfter(const Component* visited, size_t index) const;
    // Erases the last entry holding the component; false when none does.
    bool EraseEntryOf(const Component* component);

    Container m_Component;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    uint8_t m_IsActive = 1;
    uint8_t m_IsDestroying = 0;
    int m_SupportedMessages = 0;
    std::string m_Name;
    ListNode<GameObject> m_ActiveGONode;
};

// A part of a game object. Knows its owner and takes part in activation and message dispatch.
class Component : public TransferRedirects<Component, EditorExtension>
{
public:
    using Super = EditorExtension;

    explicit Component(ObjectCreationMode mode);
    ~Component() override;

    // The owner's name; without an owner, the registered class name.
    const std::string& GetName() const override;
    // Renames the owner; does nothing without one.
    void SetName(const std::string& name) override;
    void ClearPropertiesForCloning() override;
    int GetClassID() const override;

    virtual int CalculateSupportedMessages();
    virtual void SupportedMessagesDidChange(int supportedMessages);
    virtual void Activate();
    virtual void Deactivate(DeactivateOperation operation);
    virtual void SetGameObject(GameObject* gameObject);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if (TransfersHierarchyLinks(transfer))
            transfer.Transfer(m_GameObject, "m_GameObject", kHierarchyLinkMetaFlags);
    }

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    bool IsActive() const
    {
        const GameObject* owner = GetGameObjectPtr();
        return owner != nullptr && owner->IsActive();
    }
    template <class T>
    T* QueryComponent() const
    {
        GameObject* owner = GetGameObjectPtr();
        return owner != nullptr ? owner->QueryComponent<T>() : nullptr;
    }

    // Forwards to the owner; does nothing without one.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);

    static int GetClassIDStatic() { return 2; }
    static const char* GetTypeString() { return "Component"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    ImmediatePtr<GameObject> m_GameObject;
};

// The two lists of active game objects: tagged ones and untagged ones, each in the order in which
// its members were last filed.
struct GameObjectManager
{
    List<ListNode<GameObject>> taggedNodes;
    List<ListNode<GameObject>> activeNodes;
};
GameObjectManager& GetGameObjectManager();

// Clears the active flag without deactivating the components and re-files the game object.
void ClearActiveBitHack(GameObject& gameObject);

// A number that changes whenever something changes that decides which game objects a message sent
// down a transform hierarchy reaches: a game object's supported-messages mask going dirty, a
// component's owner, or a transform's children. A walk that found nobody to tell below a transform
// may skip that subtree while the number stays the same.
uint64_t GetMessageReachVersion();
void ChangeMessageReachVersion();

// Sends to one object only, through the handler of its own class.
void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data);

// The highest class ID among the classes derived from Component, abstract ones included.
int GetHighestGOComponentClassID();

extern MessageIdentifier kLayerChanged;
extern MessageIdentifier kDestroyedComponentNotification;
extern MessageIdentifier kDidAddComponent;
extern MessageIdentifier kWillRemoveComponent;
} // namespace Tavik

void ForceInclude_GameObject();
