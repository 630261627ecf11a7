/*
 * Tests DebugStringToFile's report text, console choice by mode, the registered preprocessor hook
 * and behaviour across threads, comparing captured stdout exactly. The preprocessor is global, so
 * each test that registers one unregisters it with nullptr before its checks, keeping the hook out
 * of later tests. The hooks also show that a report nested inside one already being written on the
 * same thread is dropped, while another thread can still report.
 */
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct FormatCase
{
    const char* message;
    int errorNumber;
    int mode;
    const char* expected;
};

TEST(DebugStringToFile, FormatsByErrorNumberAndLineFeeds)
{
    // A one-line message gets " (Filename: f Line: 12)"; a message with a newline gets " \n("
    // before the suffix and an extra newline; a nonzero error number adds "Error: 7 "; printf
    // sequences print literally.
    const FormatCase cases[] = {
        {"abc", 0, kLogModeError, "abc (Filename: f Line: 12)\n"},
        {"abc", 0, kLogModeLog, "abc (Filename: f Line: 12)\n"},
        {"a\nb", 0, kLogModeError, "a\nb \n(Filename: f Line: 12)\n\n"},
        {"abc", 7, kLogModeError, "abc (Error: 7 Filename: f Line: 12)\n"},
        {"a\nb", 7, kLogModeFatal, "a\nb \n(Error: 7 Filename: f Line: 12)\n\n"},
        {"50%s %d", 0, kLogModeError, "50%s %d (Filename: f Line: 12)\n"},
    };
    for (const FormatCase& c : cases)
    {
        const std::string output = CaptureStdout([&] { DebugStringToFile(c.message, c.errorNumber, "f", 12, c.mode); });
        EXPECT_EQ(output, c.expected) << c.message << " error " << c.errorNumber;
    }
}

TEST(DebugStringToFile, ConsoleSelectionByMode)
{
    const std::pair<int, ConsoleKind> cases[] = {
        {kLogModeError, ConsoleKind::Error},          {kLogModeLog, ConsoleKind::Log},
        {kLogModeStoredMessage, ConsoleKind::Log},     {kLogModeScriptException, ConsoleKind::Log},
        {kLogModeScriptAssetLog, ConsoleKind::Log},    {kLogModeScriptAssetLog2, ConsoleKind::Log},
        {kLogModeScriptingError, ConsoleKind::Error},  {kLogModeScriptingWarning, ConsoleKind::Error},
        {kLogModeScriptingLog, ConsoleKind::Log},      {kLogModeFatal, ConsoleKind::Error},
    };
    // Scripting warnings go to the error console along with errors and fatals; the other modes go
    // to the log console.
    for (const auto& [mode, console] : cases)
        EXPECT_EQ(ConsoleForMode(mode), console) << std::hex << mode;
}

int gHookCalls = 0;
// Rewrites message, file and line through the references; its nested report is dropped, so the
// output shows only the rewritten text.
void RewritingHook(std::string& message, int, std::string& file, int& line, int, const Object*)
{
    ++gHookCalls;
    message = "rewritten";
    file = "script.cs";
    line = 3;
    DebugStringToFile("nested", 0, "g", 1, kLogModeError); // dropped: a report is being written
}

TEST(DebugStringToFile, PreprocessorRewritesUnlessModeSkipsIt)
{
    RegisterLogPreprocessor(RewritingHook);
    gHookCalls = 0;
    const std::string hooked = CaptureStdout([] { DebugStringToFile("m", 0, "f", 12, kLogModeError); });
    // kLogModeScriptException skips the hook, so the original text prints and the hook count stays
    // 1.
    const std::string bypassed = CaptureStdout([] { DebugStringToFile("m", 0, "f", 12, kLogModeScriptException); });
    RegisterLogPreprocessor(nullptr);

    EXPECT_EQ(hooked, "rewritten (Filename: script.cs Line: 3)\n");
    EXPECT_EQ(bypassed, "m (Filename: f Line: 12)\n");
    EXPECT_EQ(gHookCalls, 1);
}

TEST(DebugStringToFile, ReportersNameTheirSourceRelativeToTheSourceRoot)
{
    const std::string output = CaptureStdout([] { ErrorString("relative"); });
    // rfind at position 0 checks a prefix: ErrorString names the calling test file relative to the
    // source root.
    EXPECT_EQ(output.rfind("relative (Filename: Tests/Runtime/Utilities/LogAssertTests.cpp Line: ", 0), 0u) << output;
}

std::atomic<bool> gOtherThreadLogged{false};
// Delays only the "first" report, polling up to 5000 times at 1 ms until the second thread has
// logged, so the first report is still under way when the second starts.
void WaitForTheOtherThread(std::string& message, int, std::string&, int&, int, const Object*)
{
    if (message != "first")
        return;
    for (int wait = 0; wait < 5000 && !gOtherThreadLogged; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(DebugStringToFile, AReportOnOneThreadDoesNotSilenceAnother)
{
    RegisterLogPreprocessor(WaitForTheOtherThread);
    gOtherThreadLogged = false;
    const std::string output = CaptureStdout([] {
        std::thread first([] { DebugStringToFile("first", 0, "f", 1, kLogModeLog); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the first report is under way
        std::thread second([] {
            DebugStringToFile("second", 0, "f", 2, kLogModeLog);
            gOtherThreadLogged = true;
        });
        second.join();
        first.join();
    });
    RegisterLogPreprocessor(nullptr);
    // Both reports must appear; their order is not checked.
    EXPECT_NE(output.find("second (Filename: f Line: 2)\n"), std::string::npos) << output;
    EXPECT_NE(output.find("first (Filename: f Line: 1)\n"), std::string::npos) << output;
}

TEST(PrintfConsole, WritesTextUnchanged)
{
    EXPECT_EQ(CaptureStdout([] { printf_console("Player: %s\n", "init engine"); }), "Player: init engine\n");
    // Removing an error identifier prints nothing.
    EXPECT_EQ(CaptureStdout([] { RemoveErrorWithIdentifierFromConsole(5); }), "");
}
} // namespace
