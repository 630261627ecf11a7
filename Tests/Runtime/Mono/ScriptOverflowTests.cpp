#include "Tests/Support/MonoTestRuntime.h"

#include <gtest/gtest.h>

namespace
{
// Recursion in native code that no script called, ended only by the stack: each level keeps a buffer
// the next one cannot share.
volatile int gNativeDepthLimit = 1 << 30;

[[gnu::noinline]] int RecurseNatively(int depth)
{
    volatile char level[512];
    level[0] = static_cast<char>(depth);
    if (depth == gNativeDepthLimit)
        return level[0];
    return RecurseNatively(depth + 1) + level[0];
}

// The line says that the engine overflowed its stack, and the script runtime's own report of where
// still follows it.
TEST(EngineStackOverflowDeathTest, SaysItIsTheEnginesAndKeepsTheRuntimesReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartMonoTestRuntime("");
            RecurseNatively(0);
        },
        testing::ExitedWithCode(1),
        "^Stack overflow in the engine's native code \\(no script running\\)\nStack overflow in unmanaged: IP: "
        "[^\n]*\n(.|\n)*Stacktrace:");
}
} // namespace
