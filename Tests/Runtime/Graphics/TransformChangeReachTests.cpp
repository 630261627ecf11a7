#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
using Change = TransformChangeListener::Change;
using Tavik::GameObject;

// A change message that found nobody to tell below the root is sent again after each way a listener
// can come to that subtree: the second message reaches it.
TEST_F(TransformTest, AListenerThatCameAfterAQuietMessageHearsTheNextOne)
{
    struct Case
    {
        const char* what;
        // Gives the subtree below the root a listener, deep being a grandchild of the root and
        // outsider a listening root; returns the listening game object.
        std::function<GameObject*(GameObject* deep, GameObject* outsider)> listen;
    };
    const Case cases[] = {
        {"a listener added", [](GameObject* deep, GameObject*) {
             deep->AddComponent(*new TransformChangeListener(kCreateObjectDefault));
             return deep;
         }},
        {"a listener added while inactive", [](GameObject* deep, GameObject*) {
             deep->Deactivate(Tavik::kNormalDeactivate);
             deep->AddComponent(*new TransformChangeListener(kCreateObjectDefault));
             return deep;
         }},
        {"a listening object moved below", [](GameObject* deep, GameObject* outsider) {
             TransformOf(outsider).SetParent(&TransformOf(deep), 0);
             return outsider;
         }},
        {"a transform below given to a listening game object", [](GameObject* deep, GameObject*) {
             // Destroyed with the transform's father.
             GameObject* listening = new GameObject(kCreateObjectDefault);
             listening->Reset();
             listening->AddComponent(*new TransformChangeListener(kCreateObjectDefault));
             Transform& transform = TransformOf(deep);
             deep->RemoveComponent(transform);
             listening->AddComponent(transform);
             return listening;
         }},
    };
    for (const Case& c : cases)
    {
        Transform& root = TransformOf(Make("Root"));
        Make("Side", &root);
        GameObject* deep = Make("Deep", &TransformOf(Make("Middle", &root)));
        GameObject* outsider = Make("Outsider", nullptr, true);
        auto& changes = TransformChangeListener::changes;
        changes.clear();
        root.SetLocalPosition(Vector3f(1, 0, 0));
        ASSERT_TRUE(changes.empty()) << c.what;

        GameObject* listener = c.listen(deep, outsider);
        changes.clear();
        root.SetLocalPosition(Vector3f(2, 0, 0));
        const std::vector<Change> expected = {{listener, kPositionChanged}};
        EXPECT_EQ(changes, expected) << c.what;
    }
}

// Each link switched on tells its whole subtree, so the bottom hears every link above it switch on.
TEST_F(TransformTest, AChainSwitchedOnBottomFirstTellsTheBottomOncePerLink)
{
    std::vector<GameObject*> links = {Make("Top")};
    Make("Side", &TransformOf(links[0]));
    for (int i = 1; i < 4; ++i)
        links.push_back(Make("Link", &TransformOf(links.back()), i == 3));
    for (GameObject* link : links)
        link->Deactivate(Tavik::kNormalDeactivate);
    auto& changes = TransformChangeListener::changes;
    changes.clear();
    for (auto link = links.rbegin(); link != links.rend(); ++link)
        (*link)->Activate();
    const std::vector<Change> expected(links.size(), Change{links.back(), kAllTransformChanged});
    EXPECT_EQ(changes, expected);
}
// Whom a message sent from the transform tells, in order, walking every link: each game object with a
// listener, the first with the mask sent and those below with kPositionChanged added.
void ExpectedChanges(Transform& transform, int mask, std::vector<Change>& changes)
{
    if (transform.GetGameObject().QueryComponent<TransformChangeListener>() != nullptr)
        changes.push_back({transform.GetGameObjectPtr(), mask});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        ExpectedChanges(*transform.GetChild(i), mask | kPositionChanged, changes);
}

// Whom a walk asking every link tells, on a copy of the links and listeners, when the first time it tells
// the trigger's game object, the listened transform's gets a listener and the moved transform goes under
// the father (a root for null) where it can: the move's own message (to the moved subtree) comes first,
// then the walk goes on by the index it was at in each link.
struct LinkWalkWithAMove
{
    Transform* trigger;
    Transform* listened;
    Transform* moved;
    Transform* father;
    std::map<const Transform*, Transform*> fathers = {};
    std::map<const Transform*, std::vector<Transform*>> children = {};
    std::set<const Transform*> listening = {};
    bool triggered = false;
    bool movedYet = false;
    std::vector<Change> told = {};

    void Copy(const std::vector<Transform*>& all)
    {
        for (Transform* transform : all)
        {
            fathers[transform] = transform->GetParent();
            for (int i = 0; i < transform->GetChildrenCount(); ++i)
                children[transform].push_back(transform->GetChild(i));
            if (transform->GetGameObject().QueryComponent<TransformChangeListener>() != nullptr)
                listening.insert(transform);
        }
    }
    void Walk(Transform* node, int mask)
    {
        if (listening.count(node) != 0)
        {
            told.push_back({node->GetGameObjectPtr(), mask});
            if (node == trigger && !triggered)
            {
                triggered = true;
                listening.insert(listened);
                if (CanMove())
                {
                    std::erase(children[fathers[moved]], moved);
                    children[father].push_back(moved);
                    fathers[moved] = father;
                    movedYet = true;
                    Walk(moved, kAllTransformChanged);
                }
            }
        }
        for (size_t i = 0; i < children[node].size(); ++i)
            Walk(children[node][i], mask | kPositionChanged);
    }
    bool CanMove() const
    {
        for (const Transform* up = father; up != nullptr; up = fathers.at(up))
            if (up == moved)
                return false;
        return true;
    }
};

// A forest changed at random, step after step, in every way that changes whom a message reaches: links
// moved (with and without the world values kept, under another link or to the roots), transforms
// destroyed with their subtrees and made anew, listeners added and removed, game objects switched off
// and on. After each step, messages sent twice from transforms drawn at random (the second reads the
// marks the first left) tell whom a walk that asks every link tells, in the same order. Then a message
// whose handler moves a transform and gives one a listener while it goes on tells at least whom such a
// walk tells (better told twice than not at all), and the message after it tells exactly.
TEST_F(TransformTest, MessagesTellWhomAWalkAskingEveryLinkTellsAsTheHierarchyChanges)
{
    std::mt19937 random(20261215);
    const auto draw = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    std::vector<int32_t> ids;
    int made = 0;
    const auto makeOne = [&] {
        GameObject* gameObject = Make("T" + std::to_string(made), nullptr, made % 3 == 0);
        ++made;
        ids.push_back(gameObject->GetInstanceID());
    };
    for (int i = 0; i < 24; ++i)
        makeOne();
    const auto alive = [&ids] {
        std::vector<Transform*> transforms;
        std::erase_if(ids, [](int32_t id) { return Object::IDToPointer(id) == nullptr; });
        for (const int32_t id : ids)
            transforms.push_back(&TransformOf(static_cast<GameObject*>(Object::IDToPointer(id))));
        return transforms;
    };

    const std::function<void(std::vector<Transform*>&)> steps[] = {
        [&](std::vector<Transform*>& all) {
            Transform* moved = all[draw(all.size())];
            Transform* father = all[draw(all.size())];
            if (!IsChildOrSameTransform(*father, *moved))
                moved->SetParent(father, static_cast<int>(draw(2)));
        },
        [&](std::vector<Transform*>& all) {
            all[draw(all.size())]->SetParent(nullptr, Transform::kWorldPositionStays);
        },
        [&](std::vector<Transform*>& all) {
            DestroyObject(all[draw(all.size())]->GetGameObjectPtr());
            while (alive().size() < 24)
                makeOne();
        },
        [&](std::vector<Transform*>& all) {
            GameObject& gameObject = all[draw(all.size())]->GetGameObject();
            if (TransformChangeListener* listener = gameObject.QueryComponent<TransformChangeListener>())
            {
                gameObject.RemoveComponent(*listener);
                DestroyObject(listener);
            }
            else
                gameObject.AddComponent(*new TransformChangeListener(kCreateObjectDefault));
        },
        [&](std::vector<Transform*>& all) {
            GameObject& gameObject = all[draw(all.size())]->GetGameObject();
            if (gameObject.IsActive())
                gameObject.Deactivate(Tavik::kNormalDeactivate);
            else
                gameObject.Activate();
        },
    };
    auto& changes = TransformChangeListener::changes;
    for (int step = 0; step < 3000; ++step)
    {
        std::vector<Transform*> all = alive();
        steps[draw(std::size(steps))](all);
        all = alive();
        for (int send = 0; send < 3; ++send)
        {
            // Half the time the father of the one drawn: above the marks that sends below it left.
            Transform* from = all[draw(all.size())];
            if (draw(2) == 0 && from->GetParent() != nullptr)
                from = from->GetParent();
            std::vector<Change> expected;
            ExpectedChanges(*from, kRotationChanged, expected);
            for (int again = 0; again < 2; ++again)
            {
                changes.clear();
                const float angle = 0.01F * static_cast<float>(step + again);
                from->SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(0, 1, 0), angle));
                ASSERT_EQ(changes, expected) << "step " << step << ", from " << from->GetName();
            }
        }

        // A listener drawn (the trigger) and a message from a link above it, which the first time it
        // tells the trigger gives a transform a listener and moves one. Half the time, where nobody else
        // below the link listens (the last message went straight to the trigger), the trigger moves under
        // a link on its way up, and a transform with nobody to tell, put after the way at a link between
        // them, gets the listener; else all three are drawn (the father may be none).
        std::vector<Transform*> listeners;
        std::copy_if(all.begin(), all.end(), std::back_inserter(listeners), [](Transform* transform) {
            return transform->GetGameObject().QueryComponent<TransformChangeListener>() != nullptr;
        });
        if (listeners.empty())
            continue;
        Transform* trigger = listeners[draw(listeners.size())];
        std::vector<Transform*> way = {trigger};
        while (way.back()->GetParent() != nullptr)
            way.push_back(way.back()->GetParent());
        LinkWalkWithAMove walk{trigger, all[draw(all.size())], all[draw(all.size())],
                               draw(4) == 0 ? nullptr : all[draw(all.size())]};
        Transform* from = way[draw(way.size())];
        // The links up to the highest with nobody else to tell below it.
        const auto told = [](Transform& transform) {
            std::vector<Change> found;
            ExpectedChanges(transform, kRotationChanged, found);
            return found.size();
        };
        size_t quiet = 1;
        while (quiet < way.size() && told(*way[quiet]) == told(*trigger))
            ++quiet;
        if (quiet > 2 && draw(2) == 0)
        {
            way.resize(3 + draw(quiet - 2));
            from = way.back();
            const size_t father = 2 + draw(way.size() - 2);
            // A transform with nobody to tell goes after the way of a link at or below the father.
            Transform* link = way[2 + draw(father - 1)];
            walk.listened = all[draw(all.size())];
            if (told(*walk.listened) == 0 && !IsChildOrSameTransform(*link, *walk.listened))
                walk.listened->SetParent(link, 0);
            walk.moved = trigger;
            walk.father = way[father];
        }
        const auto send = [&](float angle) {
            changes.clear();
            from->SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(1, 0, 0), angle));
        };
        std::vector<Change> expected;
        ExpectedChanges(*from, kRotationChanged, expected);
        send(0.01F * static_cast<float>(step));
        ASSERT_EQ(changes, expected) << "step " << step << ", from " << from->GetName();

        walk.Copy(all);
        walk.Walk(from, kRotationChanged);
        bool triggered = false;
        TransformChangeListener* added = nullptr;
        TransformChangeListener::onChange = [&](GameObject* heard) {
            if (triggered || heard != trigger->GetGameObjectPtr())
                return;
            triggered = true;
            GameObject& listened = walk.listened->GetGameObject();
            if (listened.QueryComponent<TransformChangeListener>() == nullptr)
            {
                added = new TransformChangeListener(kCreateObjectDefault);
                listened.AddComponent(*added);
            }
            if (walk.father == nullptr || !IsChildOrSameTransform(*walk.father, *walk.moved))
                walk.moved->SetParent(walk.father, 0);
        };
        send(0.02F * static_cast<float>(step));
        TransformChangeListener::onChange = nullptr;
        const std::string where = "step " + std::to_string(step) + ", from " + from->GetName() + ", " +
                                  walk.listened->GetName() + " listening and " + walk.moved->GetName() + " under " +
                                  (walk.father != nullptr ? walk.father->GetName() : "none") + " when " +
                                  trigger->GetName() + " hears";
        if (!walk.movedYet)
        {
            ASSERT_EQ(changes, walk.told) << where;
        }
        for (const Change& change : walk.told)
            ASSERT_TRUE(std::any_of(changes.begin(), changes.end(),
                                    [&](const Change& heard) { return heard.gameObject == change.gameObject; }))
                << where << ": " << change.gameObject->GetName() << " not told";
        expected.clear();
        ExpectedChanges(*from, kRotationChanged, expected);
        send(0.03F * static_cast<float>(step));
        ASSERT_EQ(changes, expected) << where << ", the message after";
        // Listeners as many as the steps leave.
        if (added != nullptr)
        {
            added->GetGameObject().RemoveComponent(*added);
            DestroyObject(added);
        }
    }
}

// A listener that changes whom a message reaches while the message goes on, although the last message
// went straight from the root to it (with nobody to tell on the links between, or beside them): the
// message tells whom a walk asking every link would tell (which may tell a moved listener twice).
TEST_F(TransformTest, AChangeMadeWhileAMessageGoesStraightToAnEntryIsHeardAsByAWalkOfEveryLink)
{
    struct Objects
    {
        GameObject* entry;
        GameObject* besideUpper;
        GameObject* afterLower;
        GameObject* afterEntry;
        Transform* root;
        Transform* upper;
    };
    const auto listen = [](GameObject* gameObject) {
        gameObject->AddComponent(*new TransformChangeListener(kCreateObjectDefault));
    };
    struct Case
    {
        const char* what;
        std::function<void(const Objects&)> change;
        std::function<std::vector<Change>(const Objects&)> expected;
    };
    const Case cases[] = {
        {"listeners given beside the way",
         [&](const Objects& o) {
             for (GameObject* other : {o.besideUpper, o.afterLower, o.afterEntry})
                 listen(other);
         },
         [](const Objects& o) {
             return std::vector<Change>{{o.entry, kPositionChanged},
                                        {o.afterEntry, kPositionChanged},
                                        {o.afterLower, kPositionChanged},
                                        {o.besideUpper, kPositionChanged}};
         }},
        {"the entry made a root, a listener given after the way",
         [&](const Objects& o) {
             listen(o.besideUpper);
             TransformOf(o.entry).SetParent(nullptr, 0);
         },
         [](const Objects& o) {
             return std::vector<Change>{{o.entry, kPositionChanged},
                                        {o.entry, kAllTransformChanged},
                                        {o.besideUpper, kPositionChanged}};
         }},
        {"the entry moved under a later link given a listener",
         [&](const Objects& o) {
             listen(o.besideUpper);
             TransformOf(o.entry).SetParent(&TransformOf(o.besideUpper), 0);
         },
         [](const Objects& o) {
             return std::vector<Change>{{o.entry, kPositionChanged},
                                        {o.entry, kAllTransformChanged},
                                        {o.besideUpper, kPositionChanged},
                                        {o.entry, kPositionChanged}};
         }},
        {"the entry moved under the walk's start, listeners after the way",
         [&](const Objects& o) {
             listen(o.afterLower);
             listen(o.besideUpper);
             TransformOf(o.entry).SetParent(o.root, 0);
         },
         [](const Objects& o) {
             return std::vector<Change>{{o.entry, kPositionChanged},
                                        {o.entry, kAllTransformChanged},
                                        {o.afterLower, kPositionChanged},
                                        {o.besideUpper, kPositionChanged},
                                        {o.entry, kPositionChanged}};
         }},
        {"the entry moved onto the way, a listener after it",
         [&](const Objects& o) {
             listen(o.afterLower);
             TransformOf(o.entry).SetParent(o.upper, 0);
         },
         [](const Objects& o) {
             return std::vector<Change>{{o.entry, kPositionChanged},
                                        {o.entry, kAllTransformChanged},
                                        {o.afterLower, kPositionChanged},
                                        {o.entry, kPositionChanged}};
         }},
    };
    for (const Case& c : cases)
    {
        // Root: Upper (Lower (Entry, AfterEntry), AfterLower), BesideUpper.
        Transform& root = TransformOf(Make("Root"));
        Transform& upper = TransformOf(Make("Upper", &root));
        Transform& lower = TransformOf(Make("Lower", &upper));
        const Objects objects{Make("Entry", &lower, true), Make("BesideUpper", &root), Make("AfterLower", &upper),
                              Make("AfterEntry", &lower), &root, &upper};
        auto& changes = TransformChangeListener::changes;
        changes.clear();
        root.SetLocalPosition(Vector3f(1, 0, 0));
        ASSERT_EQ(changes, (std::vector<Change>{{objects.entry, kPositionChanged}})) << c.what;

        bool changed = false;
        TransformChangeListener::onChange = [&](GameObject* heard) {
            if (heard != objects.entry || changed)
                return;
            changed = true;
            c.change(objects);
        };
        changes.clear();
        root.SetLocalPosition(Vector3f(2, 0, 0));
        TransformChangeListener::onChange = nullptr;
        EXPECT_EQ(changes, c.expected(objects)) << c.what;
    }
}

// A transform being destroyed lets go of its children one by one, each before its game object goes: a
// message sent meanwhile (here as a listener below one of them goes) reaches none of them, although the
// last message went straight to them.
TEST_F(TransformTest, AMessageSentWhileATransformLetsGoOfItsChildrenReachesNoneOfThem)
{
    // Root: Holder (a transform of no game object): Child (Listening, Departing).
    Transform& root = TransformOf(Make("Root"));
    auto* holder = new Transform(kCreateObjectDefault);
    holder->Reset();
    holder->SetParent(&root, 0);
    Transform& child = TransformOf(Make("Child", holder));
    GameObject* listening = Make("Listening", &child, true);
    Make("Departing", &child, true);
    auto& changes = TransformChangeListener::changes;
    changes.clear();
    root.SetLocalPosition(Vector3f(1, 0, 0));
    ASSERT_EQ(changes.size(), 2U);

    const int32_t listeningID = listening->GetInstanceID();
    bool sent = false;
    std::vector<int32_t> toldWhileDestroying;
    TransformChangeListener::onDestroy = [&] {
        if (sent)
            return;
        sent = true;
        changes.clear();
        root.SetLocalPosition(Vector3f(2, 0, 0));
        for (const Change& change : changes)
            toldWhileDestroying.push_back(change.gameObject->GetInstanceID());
    };
    DestroyObject(holder);
    TransformChangeListener::onDestroy = nullptr;
    ASSERT_TRUE(sent);
    EXPECT_EQ(toldWhileDestroying, std::vector<int32_t>{}) << "Listening is " << listeningID;
}
} // namespace
