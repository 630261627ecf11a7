#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"

MessageIdentifier kEnterTrigger;
MessageIdentifier kExitTrigger;
MessageIdentifier kStayTrigger;
MessageIdentifier kEnterContact;
MessageIdentifier kExitContact;
MessageIdentifier kStayContact;
MessageIdentifier kJointBreak;

void DeclareContactMessages()
{
    const char* collider = MessageParameterTypeName<Collider*>();
    const char* collision = MessageParameterTypeName<Collision*>();
    DeclareMessage(kEnterTrigger, "OnTriggerEnter", MessageIdentifier::kSendToScripts, collider);
    DeclareMessage(kExitTrigger, "OnTriggerExit", MessageIdentifier::kSendToScripts, collider);
    DeclareMessage(kStayTrigger, "OnTriggerStay", MessageIdentifier::kSendToScripts, collider);
    DeclareMessage(kEnterContact, "OnCollisionEnter", MessageIdentifier::kSendToScripts, collision);
    DeclareMessage(kExitContact, "OnCollisionExit", MessageIdentifier::kSendToScripts, collision);
    DeclareMessage(kStayContact, "OnCollisionStay", MessageIdentifier::kSendToScripts, collision);
    DeclareMessage(kJointBreak, "OnJointBreak", MessageIdentifier::kSendToScripts, MessageParameterTypeName<float>());
}

namespace
{
struct ContactMessage
{
    uint32_t event;
    const MessageIdentifier* message;
};
// In this order: a pair that starts and touches in one step hears Enter on both sides before Stay.
const ContactMessage kContactMessages[] = {
    {kit::kNotifyOnStartTouch, &kEnterContact},
    {kit::kNotifyOnEndTouch, &kExitContact},
    {kit::kNotifyOnTouch, &kStayContact},
};

const MessageIdentifier& TriggerMessage(int32_t status)
{
    if (status == kit::kTriggerEnter)
        return kEnterTrigger;
    return status == kit::kTriggerLeave ? kExitTrigger : kStayTrigger;
}

Collider* ShapeCollider(const kit::Scene& scene, kit::ShapeId shape)
{
    return static_cast<Collider*>(kit::GetShapeUserData(scene, shape));
}

Collider* FirstCollider(const kit::Scene& scene, kit::ActorId actor)
{
    const std::vector<kit::ShapeId> shapes = kit::GetActorShapes(scene, actor);
    return shapes.empty() ? nullptr : ShapeCollider(scene, shapes.front());
}

Vector3f ActorVelocity(const kit::Scene& scene, kit::ActorId actor)
{
    return kit::IsDynamic(scene, actor) ? kit::GetLinearVelocity(scene, actor) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Send(Tavik::Component* receiver, const MessageIdentifier& message, MessageData data)
{
    if (receiver != nullptr)
        receiver->SendMessageAny(message, data);
}

// The body a side's messages go to, or its collider when it has none.
Tavik::Component* Receiver(Rigidbody* body, Collider* collider)
{
    return body != nullptr ? static_cast<Tavik::Component*>(body) : collider;
}
} // namespace

// Polled, not installed: Bullet has no begin, stay or end events to hand to report objects during
// the step, so the kit diffs each step's touching pairs and trigger overlaps and tests the joints
// for breaks once the step is done, and keeps the results until they are taken here. Taken right
// after the step, they are what report objects would have recorded, in the same order.
void PhysicsManager::RecordReports()
{
    kit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    kit::TakeReports(*scene, m_ContactReports, m_TriggerReports);
    for (const kit::TriggerReport& report : m_TriggerReports)
    {
        Collider* trigger = ShapeCollider(*scene, report.trigger);
        Collider* other = ShapeCollider(*scene, report.other);
        if (trigger != nullptr && other != nullptr)
            m_RecordedTriggers.push_back(RecordedTrigger{static_cast<int32_t>(report.status), trigger, other});
    }
    for (const kit::ContactReport& report : m_ContactReports)
    {
        Collision& collision = m_RecordedCollisions.emplace_back();
        collision.events = report.events;
        collision.rigidbody0 = static_cast<Rigidbody*>(kit::GetActorUserData(*scene, report.actor0));
        collision.rigidbody1 = static_cast<Rigidbody*>(kit::GetActorUserData(*scene, report.actor1));
        collision.collider0 = FirstCollider(*scene, report.actor0);
        collision.collider1 = FirstCollider(*scene, report.actor1);
        collision.relativeVelocity = ActorVelocity(*scene, report.actor0) - ActorVelocity(*scene, report.actor1);
        collision.contacts.reserve(report.points.size());
        for (const kit::ContactPoint& point : report.points)
            collision.contacts.push_back(ContactPoint{ShapeCollider(*scene, point.shape0),
                                                      ShapeCollider(*scene, point.shape1), point.point, point.normal});
    }
    kit::TakeJointBreaks(*scene, m_JointBreakReports);
    for (const kit::JointBreakReport& report : m_JointBreakReports)
    {
        Tavik::Joint* joint = static_cast<Tavik::Joint*>(report.userData);
        if (joint == nullptr)
            continue;
        joint->JointBroke();
        m_RecordedJointBreaks.push_back(RecordedJointBreak{report.impulse, PPtr<Tavik::Joint>(joint)});
    }
}

void PhysicsManager::SendContactMessages()
{
    SetDisableImmediateDestruction(true);
    // Handlers may add records (a step of their own): the counts are read again on every round.
    for (size_t i = 0; i < m_RecordedTriggers.size(); ++i)
    {
        const RecordedTrigger record = m_RecordedTriggers[i];
        const MessageIdentifier& message = TriggerMessage(record.status);
        Rigidbody* otherBody = record.otherCollider->GetRigidbody();
        Send(record.triggerCollider, message, MessageData::With(record.otherCollider));
        Send(Receiver(otherBody, record.otherCollider), message, MessageData::With(record.triggerCollider));
    }
    m_RecordedTriggers.clear();
    for (size_t i = 0; i < m_RecordedCollisions.size(); ++i)
        for (const ContactMessage& contact : kContactMessages)
        {
            if ((m_RecordedCollisions[i].events & contact.event) == 0)
                continue;
            m_RecordedCollisions[i].receiverSide = false;
            Send(Receiver(m_RecordedCollisions[i].rigidbody0, m_RecordedCollisions[i].collider0), *contact.message,
                 MessageData::With(&m_RecordedCollisions[i]));
            m_RecordedCollisions[i].receiverSide = true;
            Send(Receiver(m_RecordedCollisions[i].rigidbody1, m_RecordedCollisions[i].collider1), *contact.message,
                 MessageData::With(&m_RecordedCollisions[i]));
        }
    m_RecordedCollisions.clear();
    // A handler may destroy the joint or its game object: the joint is looked up again each time.
    for (size_t i = 0; i < m_RecordedJointBreaks.size(); ++i)
    {
        const RecordedJointBreak record = m_RecordedJointBreaks[i];
        Tavik::Joint* joint = record.joint;
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActive())
        {
            MessageData impulse = MessageData::With(record.impulse);
            joint->GetGameObject().SendMessageAny(kJointBreak, impulse);
        }
        joint = record.joint;
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            joint->GetGameObject().RemoveComponent(*joint);
            DestroyObject(joint);
        }
    }
    m_RecordedJointBreaks.clear();
    SetDisableImmediateDestruction(false);
}
