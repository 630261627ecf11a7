#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

#include <functional>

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
} // namespace
