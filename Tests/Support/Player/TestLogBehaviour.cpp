/*
 * Implements a behaviour that prints one console line per player-loop pass (Update, FixedUpdate,
 * LateUpdate) while the frame count is at most m_FramesToLog. It also prints a line after a load
 * from disk. It joins all three behaviour managers so each pass reaches it, and a module
 * initializer registers RegisterClass as its class init callback.
 */
#include "Tests/Support/Player/TestLogBehaviour.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Utilities/LogAssert.h"

template class TransferRedirects<TestLogBehaviour, Behaviour>;

namespace
{
// Scheduled from AwakeFromLoad; both arguments are ignored.
void LevelLoaded(Object*, void*)
{
    printf_console("TestLogBehaviour: level loaded\n");
}

// Returns -1 without a time manager, which is never above a non-negative m_FramesToLog, so the
// line still prints with frame -1.
int FrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : -1;
}
} // namespace

TestLogBehaviour::TestLogBehaviour(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

void TestLogBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Only objects read from disk schedule LevelLoaded, with zero delays and the
    // kAfterLoadingCompleted mode.
    if (mode == kDidLoadFromDisk)
        CallDelayed(LevelLoaded, PPtr<Object>(this), 0.0f, nullptr, 0.0f, nullptr, kAfterLoadingCompleted);
}

void TestLogBehaviour::Log(const char* pass)
{
    // Frames up to and including m_FramesToLog print; with the default 3, frame 4 onward is
    // silent.
    if (FrameCount() > m_FramesToLog)
        return;
    printf_console("TestLogBehaviour: frame %d %s\n", FrameCount(), pass);
}

void TestLogBehaviour::Update()
{
    Log("Update");
}

void TestLogBehaviour::FixedUpdate()
{
    Log("FixedUpdate");
}

void TestLogBehaviour::LateUpdate()
{
    Log("LateUpdate");
}

void TestLogBehaviour::AddToManager()
{
    PPtr<Behaviour> self(this);
    // A null manager is skipped, so the behaviour joins whichever of the three exist;
    // RemoveFromManager walks the same list.
    for (BaseBehaviourManager* manager : {static_cast<BaseBehaviourManager*>(GetBehaviourManagerPtr()),
                                          static_cast<BaseBehaviourManager*>(GetFixedBehaviourManagerPtr()),
                                          static_cast<BaseBehaviourManager*>(GetLateBehaviourManagerPtr())})
        if (manager != nullptr)
            manager->AddBehaviour(self);
}

void TestLogBehaviour::RemoveFromManager()
{
    PPtr<Behaviour> self(this);
    for (BaseBehaviourManager* manager : {static_cast<BaseBehaviourManager*>(GetBehaviourManagerPtr()),
                                          static_cast<BaseBehaviourManager*>(GetFixedBehaviourManagerPtr()),
                                          static_cast<BaseBehaviourManager*>(GetLateBehaviourManagerPtr())})
        if (manager != nullptr)
            manager->RemoveBehaviour(self);
}

void TestLogBehaviour::RegisterClass()
{
    RegisterClassWithBase<TestLogBehaviour>("TestLogBehaviour", false);
}

Object* TestLogBehaviour::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TestLogBehaviour>(mode);
}

namespace
{
void InitializeTestLogBehaviourModule()
{
    RegisterInitializeClassCallback(TestLogBehaviour::GetClassIDStatic(), &TestLogBehaviour::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gTestLogBehaviourModule("TestLogBehaviour", &InitializeTestLogBehaviourModule);
} // namespace
