#pragma once

#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Mono/MonoMessageSends.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <cstdint>
#include <string>

// Script components with a game clock that stands still until a test moves it, and the delayed-call
// queue the player loop would run.
class ScriptServicesTest : public ScriptComponentTest
{
protected:
    const MonoTestRuntime& runtime = StartMonoTestRuntime(TAVIK_TEST_FIXTURE_ASSEMBLY);
    TimeManager* time = nullptr;
    DelayedCallManager* calls = nullptr;

    static int64_t& Now()
    {
        static int64_t now = 0;
        return now;
    }
    static int64_t ManualClock() { return Now(); }

    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        Now() = 0;
        SetClockSource(ManualClock);
        time = Own(new TimeManager(kCreateObjectDefault));
        calls = Own(new DelayedCallManager(kCreateObjectDefault));
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kTimeManager] = time;
        context.m_Managers[ManagerContext::kDelayedCallManager] = calls;
        // The first two frames after a reset take fixed steps; later ones follow the clock.
        time->Update();
        time->Update();
        Received();
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kTimeManager] = nullptr;
        context.m_Managers[ManagerContext::kDelayedCallManager] = nullptr;
        UseMonotonicClock();
    }

    // What the fixture's scripts recorded since the last call.
    std::string Received() const
    {
        return MonoStringToCpp(reinterpret_cast<MonoString*>(runtime.InvokeStatic("", "Received", "Take")));
    }

    static MonoObject* Text(const char* text) { return reinterpret_cast<MonoObject*>(MonoStringNew(text)); }

    // Calls the script's method by name with the argument; returns the log.
    static std::string Call(MonoBehaviour& behaviour, const char* method, MonoObject* argument)
    {
        return CaptureStdout([&] { SendMonoMessage(*behaviour.GetGameObjectPtr(), method, argument); });
    }

    // Moves the clock on by the seconds, starts a frame and runs the delayed calls after Update.
    void Pass(double seconds)
    {
        Now() += static_cast<int64_t>(seconds * 1e9);
        time->Update();
        calls->Update(kRunDynamicFrameRate);
    }
};
