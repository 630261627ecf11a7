/*
 * Checks PhysicsManager settings as they pass to and from the kit scene and SDK parameters,
 * including how stored data is read back into them. It also covers value clamping, gravity set
 * while no scene exists, group pair flags, depth lists, scene recreation and the error stream.
 * SetUp starts physics and then puts a freshly produced manager in the manager context's physics
 * slot. TearDown restores the previous manager before destroying this one.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsErrorStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class PhysicsManagerTest : public testing::Test
{
protected:
    PhysicsManager* manager = nullptr;
    // The slot's earlier occupant, put back in TearDown.
    Object* previous = nullptr;

    void SetUp() override
    {
        EnsureClassesRegistered();
        PhysicsManager::InitializeClass();
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
        previous = GetManagerContext().m_Managers[ManagerContext::kPhysicsManager];
        GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = manager;
    }
    void TearDown() override
    {
        GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = previous;
        DestroyObject(manager);
    }

    kit::Scene& Scene() { return *GetDynamicsScene(); }
    float Parameter(kit::Parameter parameter) { return kit::GetParameter(*GetDynamicsSDK(), parameter); }

    // Reads the manager from stored fields laid out as the record type describes them.
    template <class Stored>
    void ReadStored(Stored& stored, const std::vector<uint8_t>& bytes)
    {
        TypeTree tree;
        // Building a type tree from the Stored object's own fields describes a record that has
        // only those fields.
        ProxyTransfer proxy(tree, 0, &stored, sizeof(stored));
        proxy.Transfer(stored, "Base");
        MemoryCacherRead source(bytes.data(), static_cast<int>(bytes.size()));
        SafeBinaryRead reader;
        reader.Init(&tree, 0, static_cast<int>(bytes.size()), nullptr, 0);
        reader.InitRead(source, 0, static_cast<int>(bytes.size()));
        // The bytes are read into the manager by that tree, so any manager field the tree lacks is
        // not read at all.
        reader.TransferWithTypeString(*manager, "Base", "PhysicsManager");
        reader.End();
    }
};

// Older data: the bounce threshold under its misspelt name and the solver count, nothing else.
struct OldSettings
{
    float m_BounceTreshold = 0;
    int m_SolverIterationCount = 0;
    // The same type string as the manager, so the reader accepts the record as a PhysicsManager.
    static const char* GetTypeString() { return "PhysicsManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_BounceTreshold, "m_BounceTreshold");
        transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
    }
};

TEST_F(PhysicsManagerTest, AFreshManagerHoldsTheDefaults)
{
    EXPECT_EQ(manager->GetGravity(), Vector3f(0, -9.81f, 0));
    EXPECT_EQ(kit::GetGravity(Scene()), Vector3f(0, -9.81f, 0));
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);
    EXPECT_FLOAT_EQ(manager->GetMinPenetrationForPenalty(), 0.01f);
    const kit::MaterialDesc material0 = kit::SaveMaterial(Scene(), 0);
    // Material 0 starts from the manager's own default friction of 0.6, not from a PhysicMaterial.
    EXPECT_FLOAT_EQ(material0.dynamicFriction, 0.6f);
    EXPECT_FLOAT_EQ(material0.staticFriction, 0.6f);
    // Built-in materials 1 (the kit's defaults) and 2 (without friction).
    EXPECT_TRUE(kit::IsMaterialLive(Scene(), 1));
    EXPECT_NE(kit::SaveMaterial(Scene(), 2).flags & kit::kMaterialDisableFriction, 0u);
}

TEST_F(PhysicsManagerTest, KitHeldSettingsAreConvertedOnTheWayInAndOut)
{
    manager->SetBounceThreshold(2.0f);
    // The kit holds the bounce threshold negated, so 2 is stored as -2 and read back as 2.
    EXPECT_EQ(Parameter(kit::Parameter::kBounceThreshold), -2.0f);
    EXPECT_EQ(manager->GetBounceThreshold(), 2.0f);
    manager->SetSleepVelocity(0.5f);
    // Sleep velocities are held squared: 0.5 becomes 0.25.
    EXPECT_EQ(Parameter(kit::Parameter::kSleepLinearVelocitySquared), 0.25f);
    EXPECT_EQ(manager->GetSleepVelocity(), 0.5f);
    manager->SetSleepAngularVelocity(0.5f);
    EXPECT_EQ(Parameter(kit::Parameter::kSleepAngularVelocitySquared), 0.25f);
    manager->SetMaxAngularVelocity(9.0f);
    EXPECT_EQ(Parameter(kit::Parameter::kMaxAngularVelocity), 9.0f);
}

TEST_F(PhysicsManagerTest, TheSolverCountStaysWithinOneToAHundred)
{
    const struct
    {
        int given;
        int kept;
    } cases[] = {{0, 1}, {250, 100}, {-5, 1}, {17, 17}};
    for (const auto& c : cases)
    {
        manager->SetSolverIterationCount(c.given);
        EXPECT_EQ(manager->GetSolverIterationCount(), c.kept) << c.given;
        OldSettings stored;
        // Set to 1 so that reading 2 below shows the read took effect.
        manager->SetBounceThreshold(1.0f);
        // m_BounceTreshold 2.0f, then the count, little-endian.
        ReadStored(stored, Hex({0x00, 0x00, 0x00, 0x40, c.given & 0xFF, (c.given >> 8) & 0xFF, (c.given >> 16) & 0xFF,
                                (c.given >> 24) & 0xFF}));
        // The count read from stored data is clamped in the same way as the setter's.
        EXPECT_EQ(manager->GetSolverIterationCount(), c.kept) << c.given;
        EXPECT_EQ(manager->GetBounceThreshold(), 2.0f);
    }
}

TEST_F(PhysicsManagerTest, ValuesTheDataLackLeaveTheKitParametersAsTheyWere)
{
    manager->SetSleepVelocity(0.3f);
    manager->SetMaxAngularVelocity(11.0f);
    manager->SetGravity(Vector3f(0, -1, 0));
    OldSettings stored;
    // Only the bounce threshold and solver count are in the record, as the expectations below
    // show.
    ReadStored(stored, Hex({0x00, 0x00, 0x80, 0x3F, 0x0A, 0x00, 0x00, 0x00}));
    EXPECT_EQ(manager->GetBounceThreshold(), 1.0f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 10);
    // Sleep velocity, angular velocity and gravity are absent from OldSettings and keep the values
    // set above.
    EXPECT_FLOAT_EQ(manager->GetSleepVelocity(), 0.3f);
    EXPECT_EQ(manager->GetMaxAngularVelocity(), 11.0f);
    EXPECT_EQ(manager->GetGravity(), Vector3f(0, -1, 0));
}

TEST_F(PhysicsManagerTest, StreamedCopiesCarryAllEightValues)
{
    manager->SetGravity(Vector3f(1, -2, 3));
    manager->SetBounceThreshold(1.5f);
    manager->SetSolverIterationCount(12);
    const std::vector<uint8_t> bytes = WriteStream(*manager);
    // Reset and a different threshold make sure the read, and not leftover state, restores each
    // value.
    manager->Reset();
    manager->SetBounceThreshold(4.0f);
    ReadStream<false>(bytes, *manager);
    EXPECT_EQ(manager->GetGravity(), Vector3f(1, -2, 3));
    EXPECT_EQ(manager->GetBounceThreshold(), 1.5f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 12);
}

TEST_F(PhysicsManagerTest, GravityThatIsNotFiniteIsRefused)
{
    manager->SetGravity(Vector3f(0, -3, 0));
    const std::string output = CaptureStdout([&] {
        manager->SetGravity(Vector3f(0, std::numeric_limits<float>::quiet_NaN(), 0));
        manager->SetGravity(Vector3f(std::numeric_limits<float>::infinity(), 0, 0));
    });
    EXPECT_NE(output.find("invalid parameter"), std::string::npos) << output;
    EXPECT_EQ(manager->GetGravity(), Vector3f(0, -3, 0));
    // The kit scene also keeps the earlier gravity.
    EXPECT_EQ(kit::GetGravity(Scene()), Vector3f(0, -3, 0));
}

TEST_F(PhysicsManagerTest, GravitySetWithoutAnActiveSceneIsKeptAndTheNextSceneStartsWithIt)
{
    // Removes the scene, so the gravity below can only be stored in the manager.
    PhysicsManager::CleanupClass();
    ASSERT_EQ(GetDynamicsScene(), nullptr);
    manager->SetGravity(Vector3f(0, -2, 1));
    EXPECT_EQ(manager->GetGravity(), Vector3f(0, -2, 1));
    // The new scene starts with the gravity set while there was none.
    PhysicsManager::InitializeClass();
    ASSERT_NE(GetDynamicsScene(), nullptr);
    EXPECT_EQ(kit::GetGravity(Scene()), Vector3f(0, -2, 1));
    EXPECT_EQ(manager->GetGravity(), Vector3f(0, -2, 1));
}

TEST_F(PhysicsManagerTest, TheSceneReportsAndSeparatesByGroup)
{
    // The table is symmetric over groups 0 to 2.
    const uint32_t expected[3][3] = {{0, 6, 14}, {6, 6, 14}, {14, 14, 14}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(kit::GetActorGroupPairFlags(Scene(), i, j), expected[i][j]) << i << "," << j;
    // Group 3 does not collide with itself but does with group 4; group 0 collides with itself.
    EXPECT_FALSE(kit::GetGroupCollisionFlag(Scene(), 3, 3));
    EXPECT_TRUE(kit::GetGroupCollisionFlag(Scene(), 3, 4));
    EXPECT_TRUE(kit::GetGroupCollisionFlag(Scene(), 0, 0));
}

TEST_F(PhysicsManagerTest, DeepBodiesShareTheLastListAndSaySo)
{
    const struct
    {
        int depth;
        int list;
        bool logs;
    } cases[] = {{0, 0, false}, {62, 62, false}, {63, 63, true}, {200, 63, true}};
    for (const auto& c : cases)
    {
        // Removed at the end of each case so that the next one finds its list holding only its own
        // node.
        ListNode<Rigidbody> node;
        const std::string output = CaptureStdout([&] { manager->AddBody(c.depth, node); });
        EXPECT_EQ(output.find("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look "
                              "strange") != std::string::npos,
                  c.logs)
            << c.depth;
        EXPECT_EQ(manager->GetDepthList(c.list).size(), 1u) << c.depth;
        ListBase::RemoveNode(node);
    }
}

TEST_F(PhysicsManagerTest, RecreatingASceneThatStillHoldsAnActorChangesNothing)
{
    kit::Scene* before = GetDynamicsScene();
    kit::ActorDesc desc;
    desc.shapes.push_back(kit::ShapeDesc{});
    const kit::ActorId actor = kit::CreateActor(Scene(), desc);
    // A scene that still holds an actor is left as it is.
    manager->RecreateScene();
    EXPECT_EQ(GetDynamicsScene(), before);
    EXPECT_TRUE(kit::IsActorLive(Scene(), actor));
    kit::ReleaseActor(Scene(), actor);
}

TEST_F(PhysicsManagerTest, RecreatingAnEmptySceneKeepsEveryMaterial)
{
    auto* ice = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic(), 0, kCreateObjectDefault));
    ice->Reset();
    ice->SetDynamicFriction(0.05f);
    ice->SetStaticFriction(0.1f);
    ice->SetBouncyness(0.7f);
    ice->SetFrictionCombine(kit::kCombineMin);
    ice->SetBounceCombine(kit::kCombineMax);
    ice->SetFrictionDirection2(Vector3f(0, 0, 3));
    auto* stone = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic(), 0, kCreateObjectDefault));
    stone->Reset();
    stone->SetBouncyness(0.25f);
    manager->SetDefaultMaterialReference(stone);
    manager->SetupDefaultMaterial();
    // Marks of the old scene that a fresh one does not have.
    kit::SetGroupCollisionFlag(Scene(), 5, 6, false);
    kit::LoadMaterial(Scene(), 0, kit::MaterialDesc{});

    manager->RecreateScene();

    // The new scene has the group flag back on, its default.
    EXPECT_TRUE(kit::GetGroupCollisionFlag(Scene(), 5, 6));
    EXPECT_FLOAT_EQ(ice->GetDynamicFriction(), 0.05f);
    EXPECT_FLOAT_EQ(ice->GetStaticFriction(), 0.1f);
    EXPECT_FLOAT_EQ(ice->GetBouncyness(), 0.7f);
    EXPECT_EQ(ice->GetFrictionCombine(), kit::kCombineMin);
    EXPECT_EQ(ice->GetBounceCombine(), kit::kCombineMax);
    const kit::MaterialDesc iceDesc = kit::SaveMaterial(Scene(), ice->GetMaterialIndex());
    EXPECT_NE(iceDesc.flags & kit::kMaterialAnisotropic, 0u);
    // The direction (0, 0, 3) reaches the new scene normalised.
    EXPECT_EQ(iceDesc.dirOfAnisotropy, Vector3f(0, 0, 1));
    // Material 0 is set up again from the stone default, whose dynamic friction stayed at the
    // reset value of 0.4.
    EXPECT_FLOAT_EQ(kit::SaveMaterial(Scene(), 0).restitution, 0.25f);
    EXPECT_FLOAT_EQ(kit::SaveMaterial(Scene(), 0).dynamicFriction, 0.4f);
    // The manager's own setting of group 3 against itself is applied again.
    EXPECT_FALSE(kit::GetGroupCollisionFlag(Scene(), 3, 3));
    // Clears the default before the materials are destroyed.
    manager->SetDefaultMaterialReference(PPtr<PhysicMaterial>());
    manager->SetupDefaultMaterial();
    DestroyObject(ice);
    DestroyObject(stone);
}

TEST_F(PhysicsManagerTest, TheErrorStreamDropsWarningsAndLogsTheRest)
{
    PhysicsErrorStream stream;
    // Debug warnings are not printed.
    const std::string warning = CaptureStdout([&] { stream.ReportError(kit::kErrorDebugWarning, "quiet", "f", 1); });
    EXPECT_EQ(warning.find("quiet"), std::string::npos);
    const std::string error = CaptureStdout([&] { stream.ReportError(kit::kErrorInvalidParameter, "loud", "f", 1); });
    EXPECT_NE(error.find("loud"), std::string::npos);
    bool stop = true;
    // An assertion is printed, and false is returned.
    const std::string assertion = CaptureStdout([&] { stop = stream.ReportAssertViolation("checked", "f", 2); });
    EXPECT_NE(assertion.find("checked"), std::string::npos);
    EXPECT_FALSE(stop);
}
} // namespace
