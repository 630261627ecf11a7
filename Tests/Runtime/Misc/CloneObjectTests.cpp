/*
 * Tests CloneObject, InstantiateObject, and the lower-level pair CloneObjectImpl and
 * AwakeAndActivateClonedObjects on small game-object hierarchies. Each game object built by the
 * fixture has a Transform and a CloneProbe. The probe appends to gEvents when activated and when
 * awoken, so tests can check call order and where the copy stood at activation. m_Linked is a
 * plain reference, remapped only when its target is also copied; m_Owned is a strong reference
 * whose target is copied too. The fixture tracks every object made, copies included, and destroys
 * them newest first.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Tavik::GameObject;

// A log shared by all probes. It is cleared in SetUp, and again inside tests after setup, so only
// the events caused by cloning are compared.
std::vector<std::string> gEvents;

// A component with a plain reference and a strong one, which logs its activation (with its
// transform's world position) and its awakening.
class CloneProbe : public Tavik::Component
{
public:
    using Super = Tavik::Component;
    explicit CloneProbe(ObjectCreationMode mode) : Component(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }

    void Activate() override
    {
        Super::Activate();
        // Without a transform the probe logs 0,0,0 instead of dereferencing null.
        const Transform* transform = QueryComponent<Transform>();
        const Vector3f at = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        // Each coordinate is rounded to the nearest integer so float error from rotations cannot
        // change the string; for example, -1.9999 logs as -2.
        gEvents.push_back(GetName() + ".Activate at " + std::to_string(static_cast<int>(std::lround(at.x))) + "," +
                          std::to_string(static_cast<int>(std::lround(at.y))) + "," +
                          std::to_string(static_cast<int>(std::lround(at.z))));
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeFromLoad(mode);
        // The mode is appended as its integer value, giving entries such as "AwakeFromLoad0".
        gEvents.push_back(GetName() + ".AwakeFromLoad" + std::to_string(mode));
    }
    // Each transfer kind the probe handles is routed to the template Transfer below; the using
    // declaration keeps the base overloads visible for every other kind.
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override { TransferRedirect(*this, transfer); }
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { TransferRedirect(*this, transfer); }
    using Object::VirtualRedirectTransfer;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Linked, "m_Linked");
        // kMetaStrongReference is what makes cloning copy m_Owned's target along with the probe;
        // m_Linked, without it, is only remapped.
        transfer.Transfer(m_Owned, "m_Owned", kMetaStrongReference);
    }

    PPtr<Object> m_Linked;
    PPtr<Object> m_Owned;

    static int GetClassIDStatic() { return 995; }
    static const char* GetTypeString() { return "CloneProbe"; }
    static void RegisterClass() { RegisterClassWithBase<CloneProbe>(GetTypeString(), false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<CloneProbe>(mode); }
};

// Hooks CloneProbe's class registration into module initialization instead of registering it
// inside a test.
const ModuleInitializerRegistration gCloneProbeModule("CloneProbe", [] {
    RegisterInitializeClassCallback(CloneProbe::GetClassIDStatic(), &CloneProbe::RegisterClass, nullptr, nullptr);
});

class CloneObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The static initializer runs class registration and the GameObject message setup once per
        // process rather than before every test.
        static const bool ready = [] {
            EnsureClassesRegistered();
            GameObject::InitializeMessageIdentifiers();
            GameObject::InitializeMessageHandlers();
            return true;
        }();
        (void)ready;
        gEvents.clear();
    }
    void TearDown() override
    {
        // m_Made holds the newest objects first, so objects are destroyed in reverse order of
        // tracking.
        for (const int32_t id : m_Made)
            DestroyObject(Object::IDToPointer(id));
    }

    // A game object with a transform and a probe, under the parent.
    GameObject* Make(const std::string& name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = new GameObject(kCreateObjectDefault);
        gameObject->Reset();
        gameObject->SetName(name);
        Transform* transform = new Transform(kCreateObjectDefault);
        transform->Reset();
        gameObject->AddComponent(*transform);
        gameObject->AddComponent(*new CloneProbe(kCreateObjectDefault));
        if (parent != nullptr)
            transform->SetParent(parent->QueryComponent<Transform>(), 0);
        Track(gameObject);
        return gameObject;
    }
    TextAsset* MakeAsset(const std::string& name)
    {
        TextAsset* asset = new TextAsset(kCreateObjectDefault);
        asset->SetName(name);
        Track(asset);
        return asset;
    }
    // Stores instance IDs, which are resolved back to objects at teardown. Null is ignored, so the
    // result of a clone can be tracked before it is checked.
    void Track(Object* object)
    {
        if (object != nullptr)
            m_Made.insert(m_Made.begin(), object->GetInstanceID());
    }

    static Transform& TransformOf(GameObject* gameObject) { return *gameObject->QueryComponent<Transform>(); }
    static CloneProbe& ProbeOf(GameObject* gameObject) { return *gameObject->QueryComponent<CloneProbe>(); }
    static GameObject* ChildOf(GameObject* gameObject, int index)
    {
        // Reaches the child game object through the transform's child list.
        return TransformOf(gameObject).GetChild(index)->GetGameObjectPtr();
    }

    std::vector<int32_t> m_Made;
};

TEST_F(CloneObjectTest, HierarchyIsCopiedWithCloneNameOnTheTopOnly)
{
    GameObject* ship = Make("Ship");
    GameObject* turret = Make("Turret", ship);
    TransformOf(turret).SetLocalPosition(Vector3f(0, 2, 0));

    auto* copy = static_cast<GameObject*>(CloneObject(*ship));
    Track(copy);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, ship);
    // Only the top of the copied hierarchy gets "(Clone)"; the copied child keeps its plain name.
    EXPECT_EQ(copy->GetName(), "Ship(Clone)");
    EXPECT_EQ(ship->GetName(), "Ship");
    EXPECT_TRUE(copy->IsActive());
    ASSERT_EQ(copy->GetComponentCount(), 2);
    for (int i = 0; i < copy->GetComponentCount(); ++i)
    {
        EXPECT_EQ(copy->GetComponentAtIndex(i)->GetGameObjectPtr(), copy);
        // Components are compared by index, so the copy keeps the source's component order while
        // each copy component belongs to the copy.
        EXPECT_NE(copy->GetComponentAtIndex(i), ship->GetComponentAtIndex(i));
    }

    ASSERT_EQ(TransformOf(copy).GetChildrenCount(), 1);
    GameObject* turretCopy = ChildOf(copy, 0);
    EXPECT_NE(turretCopy, turret);
    EXPECT_EQ(turretCopy->GetName(), "Turret");
    EXPECT_EQ(TransformOf(turretCopy).GetParent(), &TransformOf(copy));
    EXPECT_EQ(TransformOf(turretCopy).GetLocalPosition(), Vector3f(0, 2, 0));
    EXPECT_TRUE(turretCopy->IsActive());
    // The copy is a new root, and the source still has exactly its one original child.
    EXPECT_EQ(TransformOf(copy).GetParent(), nullptr);
    ASSERT_EQ(TransformOf(ship).GetChildrenCount(), 1);
    EXPECT_EQ(ChildOf(ship, 0), turret);
}

TEST_F(CloneObjectTest, ClonedChildBecomesARoot)
{
    GameObject* ship = Make("Ship");
    GameObject* turret = Make("Turret", ship);
    TransformOf(ship).SetLocalPosition(Vector3f(10, 0, 0));

    auto* copy = static_cast<GameObject*>(CloneObject(*turret));
    Track(copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Turret(Clone)");
    EXPECT_EQ(TransformOf(copy).GetParent(), nullptr);
    // Cloning a child detaches the copy; the source parent does not gain it as a second child.
    EXPECT_EQ(TransformOf(ship).GetChildrenCount(), 1) << "the source parent keeps only its own child";
    EXPECT_EQ(TransformOf(turret).GetParent(), &TransformOf(ship));
}

TEST_F(CloneObjectTest, InternalReferencesPointToCopiesExternalOnesAreKept)
{
    GameObject* ship = Make("Ship");
    GameObject* turret = Make("Turret", ship);
    TextAsset* mesh = MakeAsset("Shared mesh");
    GameObject* elsewhere = Make("Elsewhere");
    // Three cases: a reference inside the copied hierarchy, one from inside to an outside asset,
    // and one from outside into the source.
    ProbeOf(ship).m_Linked = turret;
    ProbeOf(turret).m_Linked = mesh;
    ProbeOf(elsewhere).m_Linked = ship;

    auto* copy = static_cast<GameObject*>(CloneObject(*ship));
    Track(copy);
    ASSERT_NE(copy, nullptr);
    GameObject* turretCopy = ChildOf(copy, 0);
    EXPECT_EQ(ProbeOf(copy).m_Linked.GetInstanceID(), turretCopy->GetInstanceID()) << "inside: the copy";
    EXPECT_EQ(ProbeOf(turretCopy).m_Linked.GetInstanceID(), mesh->GetInstanceID()) << "outside: kept";
    EXPECT_EQ(ProbeOf(ship).m_Linked.GetInstanceID(), turret->GetInstanceID()) << "source untouched";
    // A reference from outside the hierarchy into the source is not redirected to the copy.
    EXPECT_EQ(ProbeOf(elsewhere).m_Linked.GetInstanceID(), ship->GetInstanceID());
}

TEST_F(CloneObjectTest, CloningAComponentReturnsItsCopyAndRenamesTheCopiedGameObject)
{
    GameObject* ship = Make("Ship");
    Make("Turret", ship);
    CloneProbe& probe = ProbeOf(ship);

    // Cloning a component copies its whole game object and returns the matching component of the
    // copy. The owner is tracked instead, so teardown destroys the whole copy.
    Object* copy = CloneObject(probe);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetClassID(), CloneProbe::GetClassIDStatic());
    GameObject* owner = static_cast<CloneProbe*>(copy)->GetGameObjectPtr();
    Track(owner);
    ASSERT_NE(owner, nullptr);
    EXPECT_NE(owner, ship);
    EXPECT_EQ(owner->GetName(), "Ship(Clone)");
    EXPECT_EQ(ship->GetName(), "Ship");
    EXPECT_EQ(TransformOf(owner).GetChildrenCount(), 1) << "the component brings its whole game object";
}

TEST_F(CloneObjectTest, InactiveSourceGivesAnActiveCopyActivatedBeforeAwoken)
{
    GameObject* ship = Make("Ship");
    ship->Deactivate(Tavik::kNormalDeactivate);
    // Clears the events logged by deactivation so only the clone's events are compared.
    gEvents.clear();

    auto* copy = static_cast<GameObject*>(CloneObject(*ship));
    Track(copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(ship->IsActive());
    EXPECT_TRUE(copy->IsActive());
    // The copy activates even though its source is inactive, and activation comes before
    // AwakeFromLoad.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Ship(Clone).Activate at 0,0,0", "Ship(Clone).AwakeFromLoad0"}));
}

TEST_F(CloneObjectTest, InstantiatePlacesTheCopyBeforeItsComponentsActivate)
{
    GameObject* ship = Make("Ship");
    GameObject* turret = Make("Turret", ship);
    TransformOf(turret).SetLocalPosition(Vector3f(0, 2, 0));
    gEvents.clear();

    const Quaternionf quarterTurn = AxisAngleToQuaternion(Vector3f(0, 0, 1), static_cast<float>(M_PI / 2));
    // The position and rotation are applied before activation, so the logged positions are the
    // final world positions.
    auto* copy = static_cast<GameObject*>(InstantiateObject(*ship, Vector3f(5, 6, 7), quarterTurn));
    Track(copy);
    ASSERT_NE(copy, nullptr);
    const Vector3f position = TransformOf(copy).GetPosition();
    EXPECT_NEAR(position.x, 5, 1e-4F);
    EXPECT_NEAR(position.y, 6, 1e-4F);
    EXPECT_NEAR(position.z, 7, 1e-4F);
    // Checking the absolute dot product against 1 accepts either sign, since q and -q describe the
    // same rotation.
    EXPECT_NEAR(std::abs(Dot(TransformOf(copy).GetRotation(), quarterTurn)), 1.0F, 1e-4F);
    // Copies are activated, then awoken, in the order of their sources' instance IDs (the turret
    // was made later, so its ID is lower). The child's local (0, 2, 0) turned a quarter about z
    // lands at (-2, 0, 0) from the root.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Turret.Activate at 3,6,7", "Ship(Clone).Activate at 5,6,7",
                                                 "Turret.AwakeFromLoad0", "Ship(Clone).AwakeFromLoad0"}));
}

TEST_F(CloneObjectTest, SharedStrongReferenceIsCopiedOnceAndNullEntriesStayNull)
{
    GameObject* left = Make("Left");
    GameObject* right = Make("Right");
    TextAsset* shared = MakeAsset("Shared");
    ProbeOf(left).m_Owned = shared;
    ProbeOf(right).m_Owned = shared;

    gEvents.clear();
    // A null entry in the middle checks that entries are matched to copies by index and that null
    // is passed through.
    std::vector<Object*> objects{left, nullptr, right};
    CloneMap map;
    // Fills the list in place with copies and maps each source instance ID to its copy's ID.
    CloneObjectImpl(objects, map);
    for (Object* object : objects)
        Track(object);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[1], nullptr);
    ASSERT_NE(objects[0], nullptr);
    ASSERT_NE(objects[2], nullptr);
    ASSERT_EQ(map.count(shared->GetInstanceID()), 1u);
    const int32_t sharedCopy = map[shared->GetInstanceID()];
    Track(Object::IDToPointer(sharedCopy));
    // Seven entries: two game objects, their four components, and the one shared asset.
    EXPECT_EQ(map.size(), 7u) << "two game objects with two components each, and one shared object";

    auto* leftCopy = static_cast<GameObject*>(objects[0]);
    auto* rightCopy = static_cast<GameObject*>(objects[2]);
    // CloneObjectImpl alone leaves the copies inactive and not yet awoken; that step is done
    // separately over the map.
    EXPECT_FALSE(leftCopy->IsActive()) << "not activated before AwakeAndActivateClonedObjects";
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(ProbeOf(leftCopy).m_Owned.GetInstanceID(), sharedCopy);
    EXPECT_EQ(ProbeOf(rightCopy).m_Owned.GetInstanceID(), sharedCopy);
    EXPECT_EQ(static_cast<TextAsset*>(Object::IDToPointer(sharedCopy))->GetName(), "Shared");

    AwakeAndActivateClonedObjects(map);
    EXPECT_TRUE(leftCopy->IsActive());
    EXPECT_TRUE(rightCopy->IsActive());
    // The names are unchanged, because this path does not add the "(Clone)" suffix.
    EXPECT_EQ(leftCopy->GetName(), "Left") << "only CloneObject and InstantiateObject rename";
}
} // namespace
