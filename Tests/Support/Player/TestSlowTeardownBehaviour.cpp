/*
 * Implements a behaviour whose Update copies its m_TeardownSeconds into a file-wide value, writes
 * a preference and prints a line. CleanupClass, registered as the class's clean-up callback, then
 * sleeps for that value.
 */
#include "Tests/Support/Player/TestSlowTeardownBehaviour.h"

#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Utilities/LogAssert.h"

#include <chrono>
#include <thread>

template class TransferRedirects<TestSlowTeardownBehaviour, Behaviour>;

namespace
{
// Shared by all instances and read by CleanupClass; zero means the clean-up does not wait.
float gTeardownSeconds = 0.0f;
}

TestSlowTeardownBehaviour::TestSlowTeardownBehaviour(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

void TestSlowTeardownBehaviour::Update()
{
    // Acting only when the value differs makes repeat Updates do nothing; an instance whose
    // m_TeardownSeconds equals the current value, including 0 at start, stores no preference.
    if (gTeardownSeconds == m_TeardownSeconds)
        return;
    // With several instances, the last one to update with a different value sets the wait.
    gTeardownSeconds = m_TeardownSeconds;
    PlayerPrefs::SetString("slow teardown", "kept");
    printf_console("TestSlowTeardownBehaviour: the teardown will be slow\n");
}

void TestSlowTeardownBehaviour::RegisterClass()
{
    RegisterClassWithBase<TestSlowTeardownBehaviour>("TestSlowTeardownBehaviour", false);
}

void TestSlowTeardownBehaviour::CleanupClass()
{
    std::this_thread::sleep_for(std::chrono::duration<float>(gTeardownSeconds));
}

Object* TestSlowTeardownBehaviour::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TestSlowTeardownBehaviour>(mode);
}

namespace
{
void InitializeTestSlowTeardownBehaviourModule()
{
    RegisterInitializeClassCallback(TestSlowTeardownBehaviour::GetClassIDStatic(),
                                    &TestSlowTeardownBehaviour::RegisterClass, nullptr,
                                    &TestSlowTeardownBehaviour::CleanupClass);
}

const ModuleInitializerRegistration gTestSlowTeardownBehaviourModule("TestSlowTeardownBehaviour",
                                                                     &InitializeTestSlowTeardownBehaviourModule);
} // namespace
