#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <array>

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

// Sorts the touches by pair and, within a pair, keeps them in the order given (the dispatcher's):
// a stable radix sort by the bytes of the pairs' ids, the second id's first, passing over the bytes
// that all touches share (the ids of actors whose slots were never reused differ in the low bytes of
// their slots only).
void SortTouches(std::vector<Scene::ReportScratch::Touch>& touches, std::vector<Scene::ReportScratch::Touch>& buffer)
{
    constexpr std::array<ActorId ActorPair::*, 2> kParts{&ActorPair::second, &ActorPair::first};
    std::array<uint64_t, 2> anySet{};
    std::array<uint64_t, 2> allSet{~uint64_t{0}, ~uint64_t{0}};
    for (const auto& touch : touches)
        for (size_t part = 0; part < kParts.size(); ++part)
        {
            anySet[part] |= touch.pair.*kParts[part];
            allSet[part] &= touch.pair.*kParts[part];
        }
    buffer.resize(touches.size());
    for (size_t part = 0; part < kParts.size(); ++part)
        for (int shift = 0; shift < 64; shift += 8)
        {
            if (((anySet[part] ^ allSet[part]) >> shift & 0xFF) == 0)
                continue;
            const auto digit = [&](const Scene::ReportScratch::Touch& touch) {
                return touch.pair.*kParts[part] >> shift & 0xFF;
            };
            std::array<uint32_t, 257> starts{};
            for (const auto& touch : touches)
                ++starts[digit(touch) + 1];
            for (size_t d = 1; d < starts.size(); ++d)
                starts[d] += starts[d - 1];
            for (const auto& touch : touches)
                buffer[starts[digit(touch)]++] = touch;
            touches.swap(buffer);
        }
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
void AddTriggerPairs(const btPersistentManifold& manifold, std::vector<std::pair<ShapeId, ShapeId>>& pairs)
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
            pairs.push_back({trigger0 != nullptr ? trigger0->id : trigger1->id, other});
    }
}

// Whether the first count entries of a sorted list hold the pair, for pairs asked in ascending order:
// the cursor only moves forward, so one pass over both lists answers every question.
template <typename Pair>
bool ContainsAscending(const std::vector<Pair>& sorted, size_t count, size_t& cursor, const Pair& pair)
{
    while (cursor < count && sorted[cursor] < pair)
        ++cursor;
    return cursor < count && sorted[cursor] == pair;
}
} // namespace

void CollectReports(Scene& scene)
{
    Scene::ReportScratch& scratch = scene.reportScratch;
    scratch.touches.clear();
    scratch.triggers.clear();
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
            AddTriggerPairs(manifold, scratch.triggers);
            continue;
        }
        // The lower id is the pair's first actor, so that every step names a pair the same way.
        const bool swapped = b->id < a->id;
        const ActorPair key = swapped ? ActorPair(b->id, a->id) : ActorPair(a->id, b->id);
        scratch.touches.push_back({key, m, swapped});
    }
    SortTouches(scratch.touches, scratch.touchSortBuffer);

    std::vector<ActorPair>& nowTouching = scratch.nowTouching;
    nowTouching.clear();
    size_t wasTouching = 0;
    for (size_t first = 0; first < scratch.touches.size();)
    {
        const ActorPair key = scratch.touches[first].pair;
        size_t end = first + 1;
        while (end < scratch.touches.size() && scratch.touches[end].pair == key)
            ++end;
        nowTouching.push_back(key);
        // Without any group pair that asks for reports, a touching pair is only remembered.
        if (!scene.anyActorGroupPairFlags)
        {
            first = end;
            continue;
        }
        const Actor& a = *scene.actors.Find(key.first);
        const Actor& b = *scene.actors.Find(key.second);
        if (IsAwake(a) || IsAwake(b))
        {
            const uint32_t wanted = GetActorGroupPairFlags(scene, a.group, b.group);
            const uint32_t events = ContainsAscending(scene.touchingPairs, scene.touchingPairs.size(), wasTouching, key)
                                        ? kNotifyOnTouch
                                        : kNotifyOnStartTouch | kNotifyOnTouch;
            // Points are gathered only for a pair that is reported.
            if ((events & wanted) != 0)
            {
                ContactReport report{key.first, key.second, events & wanted, {}};
                for (size_t t = first; t < end; ++t)
                    AddContacts(*dispatcher.getManifoldByIndexInternal(scratch.touches[t].manifold),
                                scratch.touches[t].swapped, report);
                scene.contactReports.push_back(std::move(report));
            }
        }
        first = end;
    }
    const size_t touchingNow = nowTouching.size();
    size_t stillTouching = 0;
    for (const ActorPair& key : scene.touchingPairs)
    {
        if (ContainsAscending(nowTouching, touchingNow, stillTouching, key) || !PairLives(scene, key))
            continue;
        const Actor& a = *scene.actors.Find(key.first);
        const Actor& b = *scene.actors.Find(key.second);
        // A sleeping pair that Bullet stopped testing still touches.
        if (!IsAwake(a) && !IsAwake(b))
        {
            nowTouching.push_back(key);
            continue;
        }
        if ((GetActorGroupPairFlags(scene, a.group, b.group) & kNotifyOnEndTouch) != 0)
            scene.contactReports.push_back(ContactReport{key.first, key.second, kNotifyOnEndTouch, {}});
    }
    // Two sorted runs: the pairs found touching, then the sleeping ones kept.
    if (nowTouching.size() > touchingNow)
    {
        std::vector<ActorPair>& merged = scratch.merged;
        merged.resize(nowTouching.size());
        std::merge(nowTouching.begin(), nowTouching.begin() + static_cast<std::ptrdiff_t>(touchingNow),
                   nowTouching.begin() + static_cast<std::ptrdiff_t>(touchingNow), nowTouching.end(), merged.begin());
        nowTouching.swap(merged);
    }
    scene.touchingPairs.swap(nowTouching);

    std::vector<std::pair<ShapeId, ShapeId>>& triggers = scratch.triggers;
    std::sort(triggers.begin(), triggers.end());
    triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());
    size_t wasOverlapping = 0;
    for (const auto& pair : triggers)
        scene.triggerReports.push_back(
            TriggerReport{ContainsAscending(scene.triggerPairs, scene.triggerPairs.size(), wasOverlapping, pair)
                              ? kTriggerStay
                              : kTriggerEnter,
                          pair.first, pair.second});
    size_t stillOverlapping = 0;
    for (const auto& pair : scene.triggerPairs)
        if (!ContainsAscending(triggers, triggers.size(), stillOverlapping, pair) &&
            scene.shapes.Find(pair.first) != nullptr &&
            scene.shapes.Find(pair.second) != nullptr)
            scene.triggerReports.push_back(TriggerReport{kTriggerLeave, pair.first, pair.second});
    scene.triggerPairs.swap(triggers);
}

void TakeReports(Scene& scene, std::vector<ContactReport>& contacts, std::vector<TriggerReport>& triggers)
{
    contacts.clear();
    triggers.clear();
    contacts.swap(scene.contactReports);
    triggers.swap(scene.triggerReports);
}
} // namespace kit
