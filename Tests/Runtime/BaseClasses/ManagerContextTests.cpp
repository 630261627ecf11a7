/*
 * Tests the table of manager slots. InitializeClasses fills each slot's class ID and leaves its
 * manager null. Destroying an object clears every slot that held it, and a slot index outside the
 * table gives null, with a message for one past the end. A global manager takes its class name as
 * its name, and the two manager base classes report distinct type strings and derivation.
 */
#include "Runtime/BaseClasses/MasterServerInterface.h"
#include "Tests/Runtime/BaseClasses/BaseClassesTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

namespace
{
using ManagerContextTest = ObjectModelTest;

// Expected class ID per slot, in slot order; -1 marks a slot with no class.
const int kSlotClassIDs[ManagerContext::kManagerCount] = {
    129, 13, 78, 11, 94, 116, 30, 5, 71, 98, 55, 141, 52, 47, 147, -1, 155, 29, 7, 46, 35, 63, 31, 104, 127, 157,
};

TEST_F(ManagerContextTest, InitializeClassesLooksUpEachSlotClassByName)
{
    ManagerContext& context = GetManagerContext();
    context.InitializeClasses();
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        // A slot whose class is not registered in this process resolves to -1.
        const int expected = Object::IsClassRegistered(kSlotClassIDs[slot]) ? kSlotClassIDs[slot] : -1;
        EXPECT_EQ(context.m_ManagerClassIDs[slot], expected) << GetManagerContextSlotClassName(slot);
        EXPECT_EQ(context.m_Managers[slot], nullptr) << GetManagerContextSlotClassName(slot);
    }
    EXPECT_EQ(context.m_ManagerClassIDs[ManagerContext::kNetworkManager], -1);
    EXPECT_EQ(context.m_ManagerClassIDs[ManagerContext::kMasterServerInterface], 155);
}

TEST_F(ManagerContextTest, DestroyedManagerLeavesEverySlotItHeld)
{
    ManagerContext& context = GetManagerContext();
    Object* manager = Object::Produce(MasterServerInterface::GetClassIDStatic(), 0, kCreateObjectDefault);
    ASSERT_NE(manager, nullptr);
    // Putting the same object in two slots checks that destruction clears each slot holding it,
    // not only the slot of its own class.
    context.m_Managers[ManagerContext::kMasterServerInterface] = manager;
    context.m_Managers[ManagerContext::kLightmapSettings] = manager;
    EXPECT_EQ(GetMasterServerInterface(), manager);
    EXPECT_EQ(GetManagerPtrFromContext(ManagerContext::kLightmapSettings), manager);

    DestroyObject(manager);
    EXPECT_EQ(GetMasterServerInterface(), nullptr);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kMasterServerInterface), nullptr);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kLightmapSettings), nullptr);
}

TEST_F(ManagerContextTest, OutOfRangeSlotIsNullAndReported)
{
    Object* manager = nullptr;
    // kManagerCount is the first index past the table, 26 in the message; a negative index also
    // gives null.
    const std::string output = CaptureStdout([&] { manager = GetManagerFromContext(ManagerContext::kManagerCount); });
    EXPECT_EQ(manager, nullptr);
    EXPECT_NE(output.find("Manager context slot 26 is out of range"), std::string::npos) << output;
    EXPECT_EQ(GetManagerFromContext(-1), nullptr);
}

TEST_F(ManagerContextTest, GlobalManagerNameIsItsClassName)
{
    MasterServerInterface manager(kCreateObjectDefault);
    EXPECT_EQ(manager.GetName(), "MasterServerInterface");
    EXPECT_EQ(manager.GetClassName(), "MasterServerInterface");
    EXPECT_TRUE(manager.IsDerivedFrom(GlobalGameManager::GetClassIDStatic()));
    EXPECT_FALSE(manager.IsDerivedFrom(LevelGameManager::GetClassIDStatic()));
    EXPECT_STREQ(LevelGameManager::GetTypeString(), "GameManager");
    EXPECT_STREQ(GlobalGameManager::GetTypeString(), "GlobalGameManager");
}
} // namespace
