/*
 * Tests of delayed and repeating invokes queued by an Invoker script. They cover when invokes run
 * relative to passes of the clock, which repeat rates are accepted, catching up after a long pass,
 * cancelling by exact name, null names, and how invokes interact with coroutines, delayed
 * destruction, disabled components and component destruction. Each test sends the script a text
 * spec through Call, advances time with Pass, and compares what the script reported through
 * Received. A Received call whose result is unused only drains earlier reports such as "queued".
 */
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoInvokes.h"
#include "Tests/Runtime/Mono/ScriptServicesTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ScriptInvokesTest : public ScriptServicesTest
{
protected:
    // Each test gets a fresh active Invoker component, built when the fixture is constructed.
    MonoBehaviour& invoker = ActiveComponent(BoundScript("Invoker"));
};

TEST_F(ScriptInvokesTest, AnInvokeAtTimeZeroRunsInTheNextPassNotInsideTheCall)
{
    // The invoke does not run during Queue, even with a delay of zero.
    EXPECT_EQ(Call(invoker, "Queue", Text("Single 0")), "");
    EXPECT_EQ(Received(), "queued");
    Pass(0.01);
    // False shows that a running invoke no longer counts as pending for its own name.
    EXPECT_EQ(Received(), "single:False");
    Pass(0.01);
    // A single invoke runs once; the next pass reports nothing.
    EXPECT_EQ(Received(), "");
}

TEST_F(ScriptInvokesTest, RepeatRatesAreCheckedBeforeAnythingIsQueued)
{
    struct Case
    {
        const char* spec;
        const char* expected;
    };
    const Case cases[] = {
        {"Single 0 0", "queued"},
        {"Tick 0 0.0001", "queued"},
        {"Tick 0 0.00001", "refused:Invoke repeat rate has to be larger than 0.00001F)"},
        {"Tick 0 -1", "refused:Invoke repeat rate has to be larger than 0.00001F)"},
        {"Tick 0 NaN", "refused:Invoke repeat rate has to be larger than 0.00001F)"},
    };
    for (const Case& check : cases)
    {
        // Cancelling everything before each case keeps an invoke accepted by an earlier case from
        // affecting later ones.
        Call(invoker, "Cancel", Text("*"));
        Call(invoker, "Queue", Text(check.spec));
        EXPECT_EQ(Received(), check.expected) << check.spec;
    }
    // Only the last accepted repeating invoke is left after the refusals; rate 0 ran as a single invoke.
    Call(invoker, "Cancel", Text("*"));
    Call(invoker, "Queue", Text("Single 0 0"));
    Received();
    Pass(0.01);
    Pass(0.01);
    // Two passes give one report, so a repeat rate of zero did not repeat.
    EXPECT_EQ(Received(), "single:False");
}

TEST_F(ScriptInvokesTest, RepeatingInvokesCatchUpWithTheClockAfterAStall)
{
    Call(invoker, "Queue", Text("Tick 0.0625 0.0625"));
    Received();
    // By 0.3, ticks were due at 0.0625, 0.125, 0.1875 and 0.25. Only one runs in this pass.
    Pass(0.3);
    EXPECT_EQ(Received(), "tick:True");
    // The three remaining owed ticks run one per pass.
    for (int pass = 0; pass < 3; ++pass)
    {
        Pass(0.001);
        EXPECT_EQ(Received(), "tick:True") << pass;
    }
    Pass(0.001);
    // The next tick is due at 0.3125, which the clock has not reached yet.
    EXPECT_EQ(Received(), "");
}

TEST_F(ScriptInvokesTest, CancellingInsideARepeatingInvokeStopsIt)
{
    Call(invoker, "Queue", Text("StopSelf 0 0.1"));
    Received();
    Pass(0.01);
    Pass(0.2);
    Pass(0.2);
    // Three passes give only one report, because the invoke cancelled itself the first time it
    // ran.
    EXPECT_EQ(Received(), "stop");
    Call(invoker, "Query", Text("*"));
    EXPECT_EQ(Received(), "invoking:False");
}

TEST_F(ScriptInvokesTest, NamesMatchExactlyAndCancelTakesEveryInvokeOfTheName)
{
    Call(invoker, "Queue", Text("Tick 1"));
    Call(invoker, "Queue", Text("Tick 2"));
    Call(invoker, "Queue", Text("tick 1"));
    Call(invoker, "Query", Text("TICK"));
    Call(invoker, "Query", Text("Tick"));
    // Names are case-sensitive: "TICK" matches nothing, while "tick" is an invoke of its own.
    EXPECT_EQ(Received(), "queued queued queued invoking:False invoking:True");
    Call(invoker, "Cancel", Text("Tick"));
    Call(invoker, "Query", Text("Tick"));
    Call(invoker, "Query", Text("tick"));
    // Cancelling "Tick" removed both of its invokes but left "tick".
    EXPECT_EQ(Received(), "invoking:False invoking:True");
    Pass(0.3);
    Pass(0.3);
    Pass(0.3);
    Pass(0.3);
    // Of the three invokes, only the lower-case one survives to run, and it runs once.
    EXPECT_EQ(Received(), "lower");
}

TEST_F(ScriptInvokesTest, TwoInvokesOfOneNameBothRun)
{
    Call(invoker, "Queue", Text("Single 0"));
    Call(invoker, "Queue", Text("Single 0"));
    Received();
    Pass(0.01);
    // The first sees the second still pending.
    EXPECT_EQ(Received(), "single:True single:False");
}

TEST_F(ScriptInvokesTest, CancellingAllLeavesCoroutinesAndDelayedDestructionAlone)
{
    Call(invoker, "Queue", Text("Tick 0 0.1"));
    Call(invoker, "Run", Text(""));
    DestroyObjectMono(PPtr<Object>(&invoker), 5.0f);
    Call(invoker, "Cancel", Text("*"));
    Call(invoker, "Query", Text("*"));
    // Run reports its first step straight away; after the cancel-all, no invoke is left.
    EXPECT_EQ(Received(), "queued step invoking:False");
    // The five-second delayed destruction is still scheduled after cancelling all invokes.
    EXPECT_TRUE(calls->HasDelayedCall(PPtr<Object>(&invoker), DelayedDestroyComponentCallback, nullptr, nullptr));
    Pass(0.01);
    EXPECT_EQ(Received(), "step");
    Pass(0.2);
    // The coroutine keeps stepping after the cancel-all, and the repeating Tick does not come
    // back.
    EXPECT_EQ(Received(), "step");
    EXPECT_TRUE(calls->HasDelayedCall(PPtr<Object>(&invoker), DelayedDestroyComponentCallback, nullptr, nullptr));
}

TEST_F(ScriptInvokesTest, InvokesRunWhileTheScriptIsDisabledOrItsGameObjectInactive)
{
    Call(invoker, "Queue", Text("Tick 0.001 0.1"));
    Received();
    invoker.SetEnabled(false);
    Pass(0.01);
    EXPECT_EQ(Received(), "tick:True");
    // The second tick runs even after the game object is deactivated.
    invoker.GetGameObjectPtr()->Deactivate(Tavik::kNormalDeactivate);
    Pass(0.1);
    EXPECT_EQ(Received(), "tick:True");
}

TEST_F(ScriptInvokesTest, MissingMethodsAndMethodsWithParametersRunNothingAndStayQueued)
{
    Call(invoker, "Queue", Text("Absent 0 0.1"));
    Call(invoker, "Queue", Text("WithParameter 0 0.1"));
    Received();
    // Invokes whose target cannot be called print nothing and report nothing.
    EXPECT_EQ(CaptureStdout([&] { Pass(0.01); }), "");
    EXPECT_EQ(Received(), "");
    Call(invoker, "Query", Text("Absent"));
    Call(invoker, "Query", Text("WithParameter"));
    // They are not removed after failing to run.
    EXPECT_EQ(Received(), "invoking:True invoking:True");
}

TEST_F(ScriptInvokesTest, AMethodOfABaseClassRuns)
{
    MonoBehaviour& derived = ActiveComponent(BoundScript("DerivedInvoker"));
    // The method to invoke is found in the base class of the derived script.
    Call(derived, "Queue", Text("FromBase"));
    Pass(0.01);
    EXPECT_EQ(Received(), "base");
}

TEST_F(ScriptInvokesTest, ANullNameMatchesNothing)
{
    Call(invoker, "Queue", Text("null 0"));
    Call(invoker, "Query", Text("null"));
    Call(invoker, "Cancel", Text("null"));
    Call(invoker, "Query", Text("*"));
    // Queue still reports "queued", yet neither a query for the name nor a query for everything
    // finds an invoke.
    EXPECT_EQ(Received(), "queued invoking:False invoking:False");
    // The native query also finds nothing for a null name.
    EXPECT_FALSE(IsInvoking(invoker, nullptr));
}

TEST_F(ScriptInvokesTest, InvokesEndWithTheirScriptComponent)
{
    Call(invoker, "Queue", Text("Tick 0 0.1"));
    const size_t queued = calls->GetQueuedCallCount();
    DestroyObjectMonoImmediate(PPtr<Object>(&invoker), false);
    Pass(0.01);
    // Immediate destruction removes the component's queued call, so the count drops by exactly
    // one.
    EXPECT_EQ(calls->GetQueuedCallCount(), queued - 1);
    // Only the earlier "queued" report arrives; no tick runs after the destruction.
    EXPECT_EQ(Received(), "queued");
}
} // namespace
