/*
 * Provides a test component whose handlers turn each trigger, collision and joint-break message
 * into an Entry appended to one static log shared by every instance. Registration has two parts:
 * the module initializer registers the class itself, and RegisterContactRecorderHandlers binds the
 * static handlers to the message IDs. Each handler fills the fields its message carries, then Add
 * stamps the receiver's object name and the message name, appends the entry and calls the optional
 * hook. The mask a recorder reports comes from supported, copied from defaultSupported when it is
 * constructed.
 */
#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/PhysicsManager.h"

#include <functional>
#include <string>
#include <vector>

// A component of the tests that handles every trigger, collision and joint-break message and logs
// it, with the collision seen from its own side.
class ContactRecorder : public Tavik::Component
{
public:
    using Super = Tavik::Component;
    explicit ContactRecorder(ObjectCreationMode mode) : Component(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }
    // The collision messages this object's scripts would handle (2 Enter/Exit, 1 Stay).
    int CalculateSupportedMessages() override { return supported; }

    static int GetClassIDStatic() { return 1997; }
    static const char* GetTypeString() { return "ContactRecorder"; }
    static void RegisterClass() { RegisterClassWithBase<ContactRecorder>(GetTypeString(), false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<ContactRecorder>(mode); }

    struct Entry
    {
        std::string receiver;
        std::string message;
        Collider* otherCollider = nullptr;
        Rigidbody* otherRigidbody = nullptr;
        Vector3f normal;
        Vector3f relativeVelocity;
        Collision collision;
        // Only the joint-break handler sets this; the trigger handler fills only otherCollider.
        float impulse = 0.0f;
    };
    // Static and shared by all recorders; nothing here clears it, so each test must.
    static inline std::vector<Entry> log;
    static inline int defaultSupported = 3;
    static inline std::function<void(ContactRecorder&)> onMessage;
    // Read at construction, so changing defaultSupported affects only recorders made afterwards;
    // changing supported later takes effect only once the object's supported messages are marked
    // dirty.
    int supported = defaultSupported;

    static void OnTrigger(Object* receiver, int messageID, MessageData& data)
    {
        Entry entry;
        entry.otherCollider = data.GetData<Collider*>();
        Add(*static_cast<ContactRecorder*>(receiver), messageID, entry);
    }
    // The view the script host gives each side: the other side's body and collider, the normal
    // pointing at the receiver and the other side's velocity minus the receiver's.
    static void OnCollision(Object* receiver, int messageID, MessageData& data)
    {
        const Collision& collision = *data.GetData<Collision*>();
        Entry entry;
        // A true receiverSide means the receiver is side 1, so the other side is side 0: its
        // collider and body are taken, the relative velocity is kept as is and the first contact's
        // normal is negated; for side 0 the velocity is negated instead.
        const bool second = collision.receiverSide;
        entry.otherCollider = second ? collision.collider0 : collision.collider1;
        entry.otherRigidbody = second ? collision.rigidbody0 : collision.rigidbody1;
        entry.relativeVelocity = second ? collision.relativeVelocity : -collision.relativeVelocity;
        // An empty contact list leaves normal at its default value.
        if (!collision.contacts.empty())
            entry.normal = second ? -collision.contacts[0].normal : collision.contacts[0].normal;
        entry.collision = collision;
        Add(*static_cast<ContactRecorder*>(receiver), messageID, entry);
    }
    static void OnJointBreak(Object* receiver, int messageID, MessageData& data)
    {
        Entry entry;
        entry.impulse = data.GetData<float>();
        Add(*static_cast<ContactRecorder*>(receiver), messageID, entry);
    }
    static void Add(ContactRecorder& receiver, int messageID, Entry& entry)
    {
        entry.receiver = receiver.GetGameObject().GetName();
        entry.message = Tavik::GameObject::GetMessageHandler().MessageIDToName(messageID);
        // The entry is pushed before the hook runs, so the hook sees its own message already in
        // the log.
        log.push_back(entry);
        if (onMessage)
            onMessage(receiver);
    }
};

inline const ModuleInitializerRegistration gContactRecorderModule("ContactRecorder", [] {
    RegisterInitializeClassCallback(ContactRecorder::GetClassIDStatic(), &ContactRecorder::RegisterClass, nullptr,
                                    nullptr);
});

// The recorder's handlers; registered before the message tables are built.
inline void RegisterContactRecorderHandlers()
{
    // Each group of messages shares one handler; the parameter class name comes from each
    // message's own identifier.
    const MessageIdentifier* triggers[] = {&kEnterTrigger, &kExitTrigger, &kStayTrigger};
    for (const MessageIdentifier* message : triggers)
        Tavik::GameObject::RegisterMessageHandler(ContactRecorder::GetClassIDStatic(), *message,
                                                  &ContactRecorder::OnTrigger, message->parameterClassName);
    const MessageIdentifier* contacts[] = {&kEnterContact, &kExitContact, &kStayContact};
    for (const MessageIdentifier* message : contacts)
        Tavik::GameObject::RegisterMessageHandler(ContactRecorder::GetClassIDStatic(), *message,
                                                  &ContactRecorder::OnCollision, message->parameterClassName);
    Tavik::GameObject::RegisterMessageHandler(ContactRecorder::GetClassIDStatic(), kJointBreak,
                                              &ContactRecorder::OnJointBreak, kJointBreak.parameterClassName);
}
