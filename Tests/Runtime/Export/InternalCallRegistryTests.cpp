#include "Runtime/Export/Generated/InternalCalls.h"
#include "Runtime/Export/InternalCallVerifier.h"
#include "Tests/Support/MonoTestRuntime.h"

#include <gtest/gtest.h>

namespace
{
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The built engine assembly and the registry agree: every internal call registered with its
// signature, every registered name present, every value type laid out like its native record.
TEST(InternalCallRegistry, EngineAssemblyMatchesTheRegistry)
{
    const MonoTestRuntime& runtime = StartMonoTestRuntime("");
    const std::vector<std::string> problems = VerifyInternalCalls(runtime.engineImage, GetTavikEngineInternalCallRegistry());
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}
} // namespace
