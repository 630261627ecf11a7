/*
 * Implements a behaviour whose first Update writes a player preference, prints a line and then
 * blocks the calling thread until m_HoldSeconds of steady-clock time have passed; a module
 * initializer hooks in RegisterClass.
 */
#include "Tests/Support/Player/TestLongFrameBehaviour.h"

#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Utilities/LogAssert.h"

#include <chrono>
#include <thread>

template class TransferRedirects<TestLongFrameBehaviour, Behaviour>;

TestLongFrameBehaviour::TestLongFrameBehaviour(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

void TestLongFrameBehaviour::Update()
{
    // m_Held limits the hold to once per instance; later Updates return at once.
    if (m_Held)
        return;
    m_Held = true;
    PlayerPrefs::SetString("long frame", "kept");
    printf_console("TestLongFrameBehaviour: holding the frame\n");
    // Sleeping in 5 ms steps against a fixed end point keeps the wait near m_HoldSeconds even if a
    // sleep overshoots; a zero or negative value ends the loop before any sleep.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(m_HoldSeconds);
    while (std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void TestLongFrameBehaviour::RegisterClass()
{
    RegisterClassWithBase<TestLongFrameBehaviour>("TestLongFrameBehaviour", false);
}

Object* TestLongFrameBehaviour::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TestLongFrameBehaviour>(mode);
}

namespace
{
void InitializeTestLongFrameBehaviourModule()
{
    RegisterInitializeClassCallback(TestLongFrameBehaviour::GetClassIDStatic(), &TestLongFrameBehaviour::RegisterClass,
                                    nullptr, nullptr);
}

const ModuleInitializerRegistration gTestLongFrameBehaviourModule("TestLongFrameBehaviour",
                                                                  &InitializeTestLongFrameBehaviourModule);
} // namespace
