/*
 * Implements GameObject, which holds an ordered list of class-ID/component pairs, together with
 * the process-wide message dispatch it uses. Classes register handlers per class ID into
 * gRegisteredMessageForwarders; InitializeMessageHandlers then merges each class's ancestors'
 * handlers in, hands the table to gMessageHandler and empties it, so registration must come before
 * that call. Message sending, activation and deactivation walk the component list and call out to
 * components, checking after each call whether the game object is still alive and finding their
 * place again through IndexAfter, because scripts may change the list or destroy objects. Active
 * game objects sit in one of the GameObjectManager's two lists by tag, and changes to which
 * objects a message reaches either bump a version counter or call an installed handler.
 */
#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageReach.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RefusedValue.h"

template class TransferRedirects<Tavik::GameObject, EditorExtension>;

namespace Tavik
{
// These are given their names and flags by DeclareMessage in InitializeGameObjectModule below.
MessageIdentifier kLayerChanged;
MessageIdentifier kDestroyedComponentNotification;
MessageIdentifier kDidAddComponent;
MessageIdentifier kWillRemoveComponent;

namespace
{
// Layer of a newly reset game object.
constexpr uint32_t kDefaultLayer = 0;
// Valid layers are 0..31; SetLayer and AwakeFromLoad both refuse 32 and above.
constexpr uint32_t kLayerCount = 32;
const char* const kLayerRangeError =
    "A game object can only be in one layer. The layer needs to be in the range [0...32]";
// Supported-messages mask value that asks for a recomputation.
constexpr int kSupportedMessagesDirty = -1;

// These are the dispatch tables that SendMessageAny, WillHandleMessage and SendMessageDirect read;
// InitializeMessageHandlers builds them.
MessageHandler gMessageHandler;
// Starts at 1 and only grows, so a walk that stored an older value can tell that something
// changed.
uint64_t gMessageReachVersion = 1;
// When set, ChangeMessageReachAt calls this instead of bumping gMessageReachVersion.
void (*gMessageReachChangeHandler)(GameObject&) = nullptr;
// Handler registrations of the classes' initialisers, indexed by class ID; emptied once the
// dispatch tables are built.
std::vector<MessageForwarder> gRegisteredMessageForwarders;
// Cache for GetHighestGOComponentClassID; 0 means it has not been computed yet.
int gHighestGOComponentClassID = 0;

MessageData ComponentMessage(Component& component)
{
    // This is the payload of kDidAddComponent and kWillRemoveComponent: a pointer to the component
    // concerned.
    return MessageData::With<Component*>(&component);
}

// Resizes the registration table to cover every component class; false for a class outside it.
bool PrepareRegistration(int classID)
{
    // The highest ID is cached, so this only grows the table the first time. With a highest
    // component class ID of 40 the table gets 41 slots, and class 41 is reported and refused.
    gRegisteredMessageForwarders.resize(static_cast<size_t>(GetHighestGOComponentClassID()) + 1);
    if (classID >= 0 && static_cast<size_t>(classID) < gRegisteredMessageForwarders.size())
        return true;
    ErrorString("Message handler registered for class " + std::to_string(classID) +
                ", which is not a component class; ignored");
    return false;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(ObjectCreationMode mode) : TransferRedirects(mode), m_ActiveGONode(this)
{
    // m_IsActive starts at 1 and m_Tag at 0, so a new game object is filed in the untagged active
    // list.
    UpdateActiveGONode();
}

GameObject::~GameObject()
{
    // Unlinking comes first so that the node leaves the active lists even when the early return
    // below is taken.
    ListBase::RemoveNode(m_ActiveGONode);
    // A persistent game object keeps its entries: its components are neither deactivated nor
    // destroyed here.
    if (IsPersistent())
        return;
    // Read before m_IsActive is cleared, so components are deactivated only if the game object was
    // active.
    const bool wasActive = IsActive();
    // From here Activate refuses, and SetSupportedMessagesDirty skips recomputing the mask while
    // the components go away.
    m_IsDestroying = 1;
    m_IsActive = 0;
    while (!m_Component.empty())
    {
        // Taken from the back, so components are torn down in the reverse order of the list.
        Component* component = m_Component.back().component;
        if (component != nullptr && wasActive)
        {
            // A script's OnDisable may destroy the component or change the list: the entry is looked up
            // again afterwards, and that of a component destroyed meanwhile is only dropped.
            const int32_t componentID = component->GetInstanceID();
            component->Deactivate(kNormalDeactivate);
            if (!IsInstanceAlive(componentID))
            {
                EraseEntryOf(component);
                continue;
            }
        }
        // The owner link is cleared before the component is destroyed.
        if (component != nullptr)
            component->SetGameObject(nullptr);
        // A component detached by its OnDisable is no longer this game object's to destroy.
        if (EraseEntryOf(component))
            DestroyObject(component);
    }
}

bool GameObject::EraseEntryOf(const Component* component)
{
    // By the stored word: a component destroyed meanwhile is not touched, and no entry is loaded.
    const uintptr_t word = reinterpret_cast<uintptr_t>(component);
    // i-- > 0 tests and then decrements, so the loop visits size-1 down to 0 and does nothing on
    // an empty list.
    for (size_t i = m_Component.size(); i-- > 0;)
        if (m_Component[i].component.GetStoredWord() == word)
        {
            m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

void GameObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The base runs first; then a stored layer of 40, for example, is reported and replaced by 0.
    Super::AwakeFromLoad(mode);
    // Layers index per-layer tables and shift 32-bit masks: a stored one outside them is refused.
    if (m_Layer >= kLayerCount)
    {
        ErrorStringObject(kLayerRangeError, this);
        m_Layer = kDefaultLayer;
    }
    // If a component woken here destroyed this game object, no member may be touched any more.
    if (!DropComponentsOfWrongClass())
        return;
    // The mask is marked dirty because the list may have shrunk, and the object is re-filed by its
    // loaded tag and active flag.
    SetSupportedMessagesDirty();
    UpdateActiveGONode();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = kDefaultLayer;
    m_Tag = 0;
    // With the tag now 0, an active game object moves to the untagged list.
    UpdateActiveGONode();
}

void GameObject::SetName(const std::string& name)
{
    m_Name = name;
    SetDirty();
}

void GameObject::ClearPropertiesForCloning()
{
    Super::ClearPropertiesForCloning();
    // The clone keeps none of the source's component entries.
    m_Component.clear();
}

int GameObject::GetClassID() const
{
    return GetClassIDStatic();
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    // Hide flags are passed to every attached component; null entries are skipped.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            component->SetHideFlags(flags);
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    // First pass: drops entries whose instance ID is not available, and advances only past an
    // entry it keeps.
    for (size_t i = 0; i < m_Component.size();)
    {
        const int32_t instanceID = m_Component[i].component.GetInstanceID();
        if (!IsObjectAvailable(instanceID))
        {
            ErrorStringObject("Component could not be loaded. Cleaning up!", this);
            m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
    // Second pass: loads each remaining component, and abandons the whole check if a load
    // destroyed this game object.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (!PreloadComponent(i))
            return;
        // Resolves the pointer in place; the returned value is not used.
        m_Component[i].component.Get();
    }
    // Third pass: drops entries whose component is null or owned by another game object. A missing
    // component is named by the entry's stored class ID.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component != nullptr && component->GetGameObjectPtr() == this)
        {
            ++i;
            continue;
        }
        const std::string className =
            component != nullptr ? component->GetClassName() : Object::ClassIDToString(m_Component[i].classID);
        ErrorStringObject("Failed to load component (" + className + ")! Removing it!", this);
        if (component != nullptr)
            component->SetHideFlags(13);
        m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
    }
    SetSupportedMessagesDirty();
}

bool GameObject::PreloadComponent(size_t index)
{
    const ImmediatePtr<Component>& entry = m_Component[index].component;
    // Only a tagged entry is resolved by its instance ID; any other entry passes at once.
    if (!entry.IsTagged())
        return true;
    // The own ID is read before the load, because afterwards this object may be gone and only its
    // ID can be checked.
    const int32_t self = GetInstanceID();
    ResolveInstanceIDAs<Component>(entry.GetInstanceID(), false);
    return IsInstanceAlive(self);
}

bool GameObject::DropComponentsOfWrongClass()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        // Read before the preload so that a change to the list made during the call can be
        // detected.
        const int32_t componentID = m_Component[i].component.GetInstanceID();
        if (!PreloadComponent(i))
            return false;
        // Loading the component may run a script that changes the list (it may destroy this very
        // component): walk again from the start; entries already checked pass straight through.
        if (i >= m_Component.size() || m_Component[i].component.GetInstanceID() != componentID)
        {
            i = 0;
            continue;
        }
        const Component* component = m_Component[i].component;
        // A null entry is kept. An entry is also kept when the component's real class equals the
        // stored class or derives from it: a stored Component (2) accepts any component class.
        if (component == nullptr || Object::IsDerivedFromClassID(component->GetClassID(), m_Component[i].classID))
        {
            ++i;
            continue;
        }
        ErrorStringObject("Failed to load component (" + Object::ClassIDToString(m_Component[i].classID) +
                              ")! Removing it!",
                          this);
        m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

Component* GameObject::QueryComponentImplementation(int classID) const
{
    // A linear scan in list order by stored class ID that neither loads nor checks the component;
    // asking for Component (2) returns the first entry.
    for (const ComponentPair& entry : m_Component)
        if (Object::IsDerivedFromClassID(entry.classID, classID))
            return entry.component;
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
        if (Object::IsDerivedFromClassID(entry.classID, classID))
            ++count;
    return count;
}

Component* GameObject::GetComponentAtIndex(int index) const
{
    // There is no bounds check, so the index must be in 0..GetComponentCount()-1.
    return m_Component[index].component;
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    // Notifications go through the notification manager only.
    if (message.IsNotification())
        return;
    const MessageHandler& handler = GetMessageHandler();
    const int32_t self = GetInstanceID();
    // The count is read again each step: a component added by a handler is reached too.
    for (size_t i = 0; i < m_Component.size();)
    {
        const int classID = m_Component[i].classID;
        Component* component = m_Component[i].component;
        // A component is called only if its entry's stored class ID has a callback for this
        // message ID.
        if (component != nullptr && handler.HasMessageCallback(classID, message.messageID))
        {
            handler.HandleMessage(component, classID, message.messageID, data);
            // A receiving script may have destroyed this game object: the walk ends there.
            if (!IsInstanceAlive(self))
                return;
        }
        i = IndexAfter(component, i);
    }
}

size_t GameObject::IndexAfter(const Component* visited, size_t index) const
{
    // Fast path: the entry at the index still holds the visited component.
    if (index < m_Component.size() && m_Component[index].component == visited)
        return index + 1;
    // The list changed under the call: continue after the visited component, or, when it left the
    // list, at the index its follower moved to.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component == visited)
            return i + 1;
    // Example: the handler of the component at index 2 removed it. The search finds nothing and
    // returns 2, which is where the former index 3 now sits.
    return index;
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    if (message.IsNotification())
        return false;
    // By the handlers, not the delivery switch: the supported-messages mask is gathered from this and
    // cached, and must not lose a message that the physics switches off while it writes poses back.
    const MessageHandler& handler = GetMessageHandler();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].classID;
        // Classes that can never receive this message are skipped before any per-component
        // question is asked.
        if (!handler.CanReceiveMessage(classID, message.messageID))
            continue;
        Component* component = m_Component[i].component;
        if (component != nullptr && handler.WillHandleMessage(component, classID, message.messageID))
            return true;
    }
    return false;
}

int GameObject::GetSupportedMessages()
{
    // -1 means dirty; any other value, 0 included, is the cached mask.
    if (m_SupportedMessages != kSupportedMessagesDirty)
        return m_SupportedMessages;
    // The mask reads 0 while it is being gathered, so a component asking this game object again
    // gets an answer instead of starting over.
    m_SupportedMessages = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            m_SupportedMessages |= component->CalculateSupportedMessages();
    // Whoever asked while the mask was gathered read 0.
    if (m_SupportedMessages != 0)
        ChangeMessageReachAt(*this);
    return m_SupportedMessages;
}

void GameObject::SetSupportedMessagesDirty()
{
    // Reach changes here even if the mask turns out the same, because the mask stays dirty until
    // it is recomputed.
    ChangeMessageReachAt(*this);
    const int oldSupported = m_SupportedMessages;
    m_SupportedMessages = kSupportedMessagesDirty;
    // A dying or inactive game object keeps the mask at -1, so the next GetSupportedMessages
    // computes it.
    if (IsDestroying() || !IsActive())
        return;
    const int newSupported = GetSupportedMessages();
    // Components are told only when the recomputed mask differs from the previous value.
    if (newSupported == oldSupported)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            component->SupportedMessagesDidChange(newSupported);
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    // Switched on, a dying game object would go back into the active list after it left it for good.
    if (IsDestroying())
        return ReportRefusedValue("GameObject.active", m_Name, "true", "false while it is being destroyed", this);
    // Set before any component is called, so Component::IsActive returns true during Activate.
    m_IsActive = 1;
    const int32_t self = GetInstanceID();
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component != nullptr)
        {
            // The owner link is set again before each component is activated.
            component->SetGameObject(this);
            component->Activate();
            // A script's Awake or OnEnable may have destroyed this game object.
            if (!IsInstanceAlive(self))
                return;
        }
        i = IndexAfter(component, i);
    }
    // Reached only if no component destroyed this game object; only then is it filed and marked
    // dirty.
    UpdateActiveGONode();
    SetDirty();
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (!IsActive())
        return;
    // Cleared first, so components being deactivated see an inactive owner.
    m_IsActive = 0;
    const int32_t self = GetInstanceID();
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component != nullptr)
        {
            const int32_t componentID = component->GetInstanceID();
            component->Deactivate(operation);
            // OnDisable may have destroyed the component or this game object.
            if (!IsInstanceAlive(self))
                return;
            // A component that survived its Deactivate gets its owner link set again.
            if (IsInstanceAlive(componentID))
                component->SetGameObject(this);
        }
        i = IndexAfter(component, i);
    }
    // Leaves both active lists, but only if the game object survived the walk.
    ListBase::RemoveNode(m_ActiveGONode);
    SetDirty();
}

void GameObject::AddComponent(Component& component)
{
    ComponentPair entry;
    // The entry keeps the class ID the component reports now; queries and dispatch use that stored
    // ID from then on.
    entry.classID = component.GetClassID();
    entry.component = &component;
    m_Component.push_back(entry);
    component.SetGameObject(this);
    const int32_t self = GetInstanceID();
    const int32_t componentID = component.GetInstanceID();
    // An active owner activates the component; an inactive one only wakes it with the default
    // awake mode.
    if (IsActive())
        component.Activate();
    else
        component.AwakeFromLoad(kDefaultAwakeFromLoad);
    // The component's Awake or OnEnable may have destroyed it or this game object.
    if (!IsInstanceAlive(self) || !IsInstanceAlive(componentID))
        return;
    // The owner's hide flags are copied only after the component survived its wake-up.
    component.SetHideFlags(GetHideFlags());
    component.SetDirty();
    SetDirty();
    MessageData data = ComponentMessage(component);
    // Sent to every component, the new one included, before the mask is recomputed.
    SendMessageAny(kDidAddComponent, data);
    SetSupportedMessagesDirty();
}

void GameObject::RemoveComponent(Component& component)
{
    MessageData data = ComponentMessage(component);
    // Sent while the component is still listed, so it receives the message as well.
    SendMessageAny(kWillRemoveComponent, data);
    // Looked up after the message, since a handler may have changed the list.
    size_t index = 0;
    while (index < m_Component.size() && m_Component[index].component != &component)
        ++index;
    // A component that is not in the list is ignored.
    if (index < m_Component.size())
        RemoveComponentAtIndex(static_cast<int>(index));
}

void GameObject::RemoveComponentAtIndex(int index)
{
    // The index must be valid; it is not checked. The component is deactivated while still listed,
    // then erased, then detached.
    Component* component = m_Component[index].component;
    if (component != nullptr && IsActive())
        component->Deactivate(kNormalDeactivate);
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
    {
        component->SetGameObject(nullptr);
        component->SetDirty();
    }
    SetDirty();
    SetSupportedMessagesDirty();
}

void GameObject::SetLayer(int layer)
{
    // The cast turns negative layers into large values: -1 becomes 4294967295 and is refused.
    if (static_cast<uint32_t>(layer) >= kLayerCount)
    {
        ErrorString(kLayerRangeError);
        return;
    }
    m_Layer = static_cast<uint32_t>(layer);
    MessageData none;
    // Components hear the change after m_Layer already holds the new value.
    SendMessageAny(kLayerChanged, none);
    SetDirty();
}

void GameObject::SetTag(uint32_t tag)
{
    // The tag is narrowed to 16 bits: 65537 is stored as 1.
    m_Tag = static_cast<uint16_t>(tag);
    // A changed tag may move the game object between the tagged and untagged lists.
    UpdateActiveGONode();
    MessageData none;
    SendMessageAny(kLayerChanged, none);
    SetDirty();
}

void GameObject::UpdateActiveGONode()
{
    // Unlinking first means that repeated calls never file the node twice, and an inactive game
    // object ends up in neither list.
    ListBase::RemoveNode(m_ActiveGONode);
    if (!IsActive())
        return;
    GameObjectManager& manager = GetGameObjectManager();
    // A non-zero tag goes to taggedNodes; either way the node is appended at the end.
    if (m_Tag != 0)
        manager.taggedNodes.push_back(m_ActiveGONode);
    else
        manager.activeNodes.push_back(m_ActiveGONode);
}

MessageHandler& GameObject::GetMessageHandler()
{
    return gMessageHandler;
}

void GameObject::InitializeMessageIdentifiers()
{
    gMessageHandler.InitializeMessageIdentifiers();
}

void GameObject::RegisterMessageHandler(int classID, const MessageIdentifier& message, MessagePtr handler,
                                        const char* parameterTypeName)
{
    // A notification's ID numbers the notification manager's lists, not the dispatch tables.
    if (message.messageID < 0 || message.IsNotification())
    {
        ErrorString(std::string("Message handler registered for the message ") +
                    (message.messageName != nullptr ? message.messageName : "(unnamed)") +
                    (message.IsNotification() ? ", which is a notification; ignored" : ", which is not numbered; ignored"));
        return;
    }
    // PrepareRegistration reports and drops a class outside the component range.
    if (PrepareRegistration(classID))
        gRegisteredMessageForwarders[classID].RegisterMessageCallback(message.messageID, handler, parameterTypeName);
}

void GameObject::RegisterAllMessagesHandler(int classID, MessagePtr handler, CanHandleMessagePtr canHandle)
{
    if (PrepareRegistration(classID))
        gRegisteredMessageForwarders[classID].RegisterAllMessagesCallback(handler, canHandle);
}

void GameObject::InitializeMessageHandlers()
{
    int highestClassID = 0;
    // The table is sized by the highest non-abstract class ID; abstract classes above it get no
    // slot.
    for (int classID = 0; classID < Object::ms_ClassIDCount; ++classID)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
        if (rtti != nullptr && !rtti->isAbstract)
            highestClassID = classID;
    }
    gRegisteredMessageForwarders.resize(static_cast<size_t>(highestClassID) + 1);
    for (int classID = 0; classID <= highestClassID; ++classID)
    {
        if (!Object::IsClassRegistered(classID))
            continue;
        // Every ancestor is merged directly, so the result does not depend on the order in which
        // classes are processed. Base 0 ends the walk without being merged, and bases above
        // highestClassID are skipped.
        for (int base = Object::GetSuperCassID(classID); base != 0; base = Object::GetSuperCassID(base))
            if (base <= highestClassID)
                gRegisteredMessageForwarders[classID].AddBaseMessages(gRegisteredMessageForwarders[base]);
    }
    gMessageHandler.Initialize(gRegisteredMessageForwarders);
    gRegisteredMessageForwarders.clear();
}

void GameObject::RegisterClass()
{
    // false here, where the abstract classes in this program pass true.
    RegisterClassWithBase<GameObject>("GameObject", false);
}

Object* GameObject::PRODUCE(ObjectCreationMode mode)
{
    // Unlike the abstract classes' PRODUCE, this one creates an instance.
    return ProduceObject<GameObject>(mode);
}

// ---------------------------------------------------------------------------------------------
// Free functions

uint64_t GetMessageReachVersion()
{
    return gMessageReachVersion;
}

void ChangeMessageReachVersion()
{
    ++gMessageReachVersion;
}

void ChangeMessageReachAt(GameObject& gameObject)
{
    // With a handler installed the version is not bumped here; the handler gets the game object
    // instead.
    if (gMessageReachChangeHandler != nullptr)
        gMessageReachChangeHandler(gameObject);
    else
        ChangeMessageReachVersion();
}

void SetMessageReachChangeHandler(void (*handler)(GameObject& gameObject))
{
    gMessageReachChangeHandler = handler;
}

GameObjectManager& GetGameObjectManager()
{
    // Created on the first call and never freed, so it stays usable during static destruction.
    static GameObjectManager* manager = new GameObjectManager();
    return *manager;
}

void ClearActiveBitHack(GameObject& gameObject)
{
    // Bypasses Deactivate: no component is told, and since the flag is now 0 the node is removed
    // from both lists.
    gameObject.m_IsActive = 0;
    gameObject.UpdateActiveGONode();
}

void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data)
{
    if (message.IsNotification())
        return;
    const MessageHandler& handler = GameObject::GetMessageHandler();
    // Uses the receiver's own class ID, and no component list is walked.
    const int classID = receiver.GetClassID();
    if (handler.HasMessageCallback(classID, message.messageID))
        handler.HandleMessage(&receiver, classID, message.messageID, data);
}

int GetHighestGOComponentClassID()
{
    // Computed once, then cached as long as the result is non-zero.
    if (gHighestGOComponentClassID != 0)
        return gHighestGOComponentClassID;
    std::vector<int> componentClasses;
    Object::FindAllDerivedClasses(Component::GetClassIDStatic(), &componentClasses, false);
    // The result is the maximum over every class that FindAllDerivedClasses reports under
    // Component.
    for (int classID : componentClasses)
        gHighestGOComponentClassID = std::max(gHighestGOComponentClassID, classID);
    return gHighestGOComponentClassID;
}

} // namespace Tavik

void ForceInclude_GameObject()
{
}

namespace
{
void InitializeGameObjectModule()
{
    using Tavik::Component;
    using Tavik::GameObject;
    RegisterInitializeClassCallback(GameObject::GetClassIDStatic(), &GameObject::RegisterClass, nullptr, nullptr);
    RegisterInitializeClassCallback(Component::GetClassIDStatic(), &Component::RegisterClass, nullptr, nullptr);

    // OnLayersChanged is sent by both SetLayer and SetTag.
    DeclareMessage(Tavik::kLayerChanged, "OnLayersChanged", MessageIdentifier::kDontSendToScripts);
    // Declared for the notification manager, so it goes through that manager and not the per-class
    // dispatch tables.
    DeclareMessage(Tavik::kDestroyedComponentNotification, "OnDestroyedComponent",
                   MessageIdentifier::kUseNotificationManager);
    // Both component messages carry the Component pointer that ComponentMessage builds.
    DeclareMessage(Tavik::kDidAddComponent, "OnDidAddComponent", MessageIdentifier::kDontSendToScripts,
                   MessageParameterTypeName<Component*>());
    DeclareMessage(Tavik::kWillRemoveComponent, "OnDidRemoveComponent", MessageIdentifier::kDontSendToScripts,
                   MessageParameterTypeName<Component*>());
}

const ModuleInitializerRegistration gGameObjectModule("GameObject", &InitializeGameObjectModule);
} // namespace
