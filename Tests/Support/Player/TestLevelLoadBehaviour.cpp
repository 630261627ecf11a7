/*
 * A behaviour that scripts level loads and reports on them, registered with the engine's class
 * system by a module initializer set up during static initialization. When loaded from disk it
 * records the IDs of every level-manager object and may mark its game object to survive loads.
 * Update logs early frames and requests a level on one frame, and the level-loaded message handler
 * then prints the children tree, the loaded level and how many recorded managers still exist. Each
 * VirtualRedirectTransfer forwards to the header's Transfer template, so a field serialized there
 * is read and written by every transfer kind.
 */
#include "Tests/Support/Player/TestLevelLoadBehaviour.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

namespace
{
int FrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Gives -1 when no time manager exists yet, so no frame is read through a null pointer.
    return time != nullptr ? time->GetFrameCount() : -1;
}

// "A [B C [D]]": the children's names, each followed by its own children in brackets.
std::string Descendants(const Transform& transform)
{
    std::string names;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const Transform& child = *transform.GetChild(i);
        names += (names.empty() ? "" : " ") + child.GetName();
        // Brackets only follow a child that has children, so a root with children A (which has
        // child D) and B gives "A [D] B", with no empty brackets.
        if (child.GetChildrenCount() != 0)
            names += " [" + Descendants(child) + "]";
    }
    return names;
}

std::string ChildNames(const Tavik::GameObject& owner)
{
    const Transform* transform = owner.QueryComponent<Transform>();
    const std::string names = transform != nullptr ? Descendants(*transform) : std::string();
    // Gives "none" both when the object has no transform and when the transform has no children.
    return names.empty() ? "none" : names;
}
} // namespace

TestLevelLoadBehaviour::TestLevelLoadBehaviour(ObjectCreationMode mode) : Behaviour(mode)
{
}

void TestLevelLoadBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Only a load from disk records managers, so an object made in code keeps an empty list and
    // reports 0 of 0.
    if (mode != kDidLoadFromDisk)
        return;
    // IDs, not pointers, are kept so that later IDToPointer calls can tell destroyed managers from
    // live ones.
    Object::FindAllDerivedObjects(LevelGameManager::GetClassIDStatic(), &m_LevelManagersAtLoad);
    if (m_KeepOnLoad != 0 && GetGameObjectPtr() != nullptr)
        DontDestroyOnLoad(GetGameObject());
}

void TestLevelLoadBehaviour::Update()
{
    const int frame = FrameCount();
    if (frame <= m_LogUntilFrame)
        printf_console("TestLevelLoadBehaviour: %s frame %d Update\n", GetName().c_str(), frame);
    if (frame == m_LoadOnFrame)
    {
        printf_console("TestLevelLoadBehaviour: %s requests level %d\n", GetName().c_str(), m_LevelToLoad);
        PlayerLoadLevel(m_LevelToLoad, false);
    }
}

void TestLevelLoadBehaviour::OnLevelWasLoaded(Object* receiver, int, MessageData& data)
{
    // The handler is registered for this class ID, so receiver is one of these.
    auto& self = *static_cast<TestLevelLoadBehaviour*>(receiver);
    int alive = 0;
    // Example: three managers recorded at load, one destroyed since, prints "2 of 3 alive".
    for (const int32_t id : self.m_LevelManagersAtLoad)
        alive += Object::IDToPointer(id) != nullptr ? 1 : 0;
    std::vector<int32_t> current;
    Object::FindAllDerivedObjects(LevelGameManager::GetClassIDStatic(), &current);
    printf_console("TestLevelLoadBehaviour: %s OnLevelWasLoaded %d; children %s; loaded level %d \"%s\"; "
                   "level managers %d, of those seen at its load %d of %d alive\n",
                   self.GetName().c_str(), data.GetData<int>(), ChildNames(self.GetGameObject()).c_str(),
                   PlayerGetLoadedLevel(), PlayerGetLoadedLevelName().c_str(), static_cast<int>(current.size()),
                   alive, static_cast<int>(self.m_LevelManagersAtLoad.size()));
}

void TestLevelLoadBehaviour::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void TestLevelLoadBehaviour::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    TransferRedirect(*this, transfer);
}

void TestLevelLoadBehaviour::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void TestLevelLoadBehaviour::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    TransferRedirect(*this, transfer);
}

void TestLevelLoadBehaviour::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void TestLevelLoadBehaviour::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void TestLevelLoadBehaviour::RegisterClass()
{
    RegisterClassWithBase<TestLevelLoadBehaviour>("TestLevelLoadBehaviour", false);
}

void TestLevelLoadBehaviour::InitializeClass()
{
    // Registering the int parameter type is what lets the handler read the message data with
    // GetData<int>.
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kLevelWasLoaded, &OnLevelWasLoaded,
                                              MessageParameterTypeName<int>());
}

Object* TestLevelLoadBehaviour::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TestLevelLoadBehaviour>(mode);
}

namespace
{
void InitializeTestLevelLoadBehaviourModule()
{
    RegisterInitializeClassCallback(TestLevelLoadBehaviour::GetClassIDStatic(), &TestLevelLoadBehaviour::RegisterClass,
                                    &TestLevelLoadBehaviour::InitializeClass, nullptr);
}

// Constructed during static initialization, which hands the module's initializer to the engine
// without any call from the tests.
const ModuleInitializerRegistration gTestLevelLoadBehaviourModule("TestLevelLoadBehaviour",
                                                                  &InitializeTestLevelLoadBehaviourModule);
} // namespace
