#include "Runtime/Dynamics/World/KitInternal.h"

#include <map>

namespace kit
{
namespace
{
using ActorPair = std::pair<ActorId, ActorId>;

const Actor* SolidActor(const btCollisionObject& object)
{
    return object.getUserIndex() == kObjectActor ? static_cast<const Actor*>(object.getUserPointer()) : nullptr;
}

const Shape* TriggerShape(const btCollisionObject& object)
{
    return object.getUserIndex() == kObjectTrigger ? static_cast<const Shape*>(object.getUserPointer()) : nullptr;
}

bool IsAwake(const Actor& actor)
{
    return actor.dynamic && actor.object->getActivationState() != ISLAND_SLEEPING;
}

// Whether a pair remembered from the last step can still be reported: both actors live and keep
// a shape. Otherwise it is dropped without a report.
bool PairLives(const Scene& scene, const ActorPair& pair)
{
    const Actor* a = scene.actors.Find(pair.first);
    const Actor* b = scene.actors.Find(pair.second);
    return a != nullptr && b != nullptr && !a->shapes.empty() && !b->shapes.empty();
}

// Shape ids of the solid shape a manifold point lies on, with the trigger object's own shape.
ShapeId PointShape(const btCollisionObject& object, int childIndex)
{
    if (const Shape* trigger = TriggerShape(object))
        return trigger->id;
    const Shape* shape = ShapeOfChild(object, childIndex);
    return shape != nullptr ? shape->id : kNoId;
}

void AddContacts(const btPersistentManifold& manifold, bool swapped, ContactReport& report)
{
    const btCollisionObject& object0 = *manifold.getBody0();
    const btCollisionObject& object1 = *manifold.getBody1();
    for (int i = 0; i < manifold.getNumContacts(); ++i)
    {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        ContactPoint contact;
        contact.shape0 = PointShape(object0, point.m_index0);
        contact.shape1 = PointShape(object1, point.m_index1);
        // Bullet's normal points from body 1 towards body 0.
        contact.normal = FromBullet(point.m_normalWorldOnB);
        contact.point = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        if (swapped)
        {
            std::swap(contact.shape0, contact.shape1);
            contact.normal = -contact.normal;
        }
        report.points.push_back(contact);
    }
}

// The trigger overlaps of one manifold: the trigger's shape with each solid shape it touches.
void AddTriggerPairs(const btPersistentManifold& manifold, std::set<std::pair<ShapeId, ShapeId>>& pairs)
{
    const btCollisionObject& object0 = *manifold.getBody0();
    const btCollisionObject& object1 = *manifold.getBody1();
    const Shape* trigger0 = TriggerShape(object0);
    const Shape* trigger1 = TriggerShape(object1);
    if ((trigger0 != nullptr) == (trigger1 != nullptr))
        return;
    for (int i = 0; i < manifold.getNumContacts(); ++i)
    {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        const ShapeId other = trigger0 != nullptr ? PointShape(object1, point.m_index1) : PointShape(object0, point.m_index0);
        if (other != kNoId)
            pairs.insert({trigger0 != nullptr ? trigger0->id : trigger1->id, other});
    }
}
} // namespace

void CollectReports(Scene& scene)
{
    std::map<ActorPair, ContactReport> touching;
    std::set<std::pair<ShapeId, ShapeId>> triggers;
    btCollisionDispatcher& dispatcher = *scene.dispatcher;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        if (manifold.getNumContacts() == 0)
            continue;
        const Actor* a = SolidActor(*manifold.getBody0());
        const Actor* b = SolidActor(*manifold.getBody1());
        if (a == nullptr || b == nullptr)
        {
            AddTriggerPairs(manifold, triggers);
            continue;
        }
        // The lower id is the pair's first actor, so that every step names a pair the same way.
        const bool swapped = b->id < a->id;
        const ActorPair key = swapped ? ActorPair(b->id, a->id) : ActorPair(a->id, b->id);
        ContactReport& report = touching[key];
        report.actor0 = key.first;
        report.actor1 = key.second;
        AddContacts(manifold, swapped, report);
    }

    std::set<ActorPair> nowTouching;
    for (auto& [key, report] : touching)
    {
        nowTouching.insert(key);
        const Actor& a = *scene.actors.Find(key.first);
        const Actor& b = *scene.actors.Find(key.second);
        if (!IsAwake(a) && !IsAwake(b))
            continue;
        const uint32_t wanted = GetActorGroupPairFlags(scene, a.group, b.group);
        const uint32_t events =
            scene.touchingPairs.count(key) != 0 ? kNotifyOnTouch : kNotifyOnStartTouch | kNotifyOnTouch;
        report.events = events & wanted;
        if (report.events != 0)
            scene.contactReports.push_back(std::move(report));
    }
    for (const ActorPair& key : scene.touchingPairs)
    {
        if (nowTouching.count(key) != 0 || !PairLives(scene, key))
            continue;
        const Actor& a = *scene.actors.Find(key.first);
        const Actor& b = *scene.actors.Find(key.second);
        // A sleeping pair that Bullet stopped testing still touches.
        if (!IsAwake(a) && !IsAwake(b))
        {
            nowTouching.insert(key);
            continue;
        }
        if ((GetActorGroupPairFlags(scene, a.group, b.group) & kNotifyOnEndTouch) != 0)
            scene.contactReports.push_back(ContactReport{key.first, key.second, kNotifyOnEndTouch, {}});
    }
    scene.touchingPairs = std::move(nowTouching);

    for (const auto& pair : triggers)
        scene.triggerReports.push_back(
            TriggerReport{scene.triggerPairs.count(pair) != 0 ? kTriggerStay : kTriggerEnter, pair.first, pair.second});
    for (const auto& pair : scene.triggerPairs)
        if (triggers.count(pair) == 0 && scene.shapes.Find(pair.first) != nullptr &&
            scene.shapes.Find(pair.second) != nullptr)
            scene.triggerReports.push_back(TriggerReport{kTriggerLeave, pair.first, pair.second});
    scene.triggerPairs = std::move(triggers);
}

void TakeReports(Scene& scene, std::vector<ContactReport>& contacts, std::vector<TriggerReport>& triggers)
{
    contacts.clear();
    triggers.clear();
    contacts.swap(scene.contactReports);
    triggers.swap(scene.triggerReports);
}
} // namespace kit
