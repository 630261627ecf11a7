/*
 * Drives the script runtime's start-up through a table of recording embedding calls. It checks the
 * order of those calls, the search path copies and assembly names left in globals, and that a
 * failed root domain stops the start-up before any internal call. A fixture saves and restores
 * those globals around each test, because other tests in the process started the runtime for real.
 * Further tests check the fixed order of the twelve binding units and the order in which their
 * modules queued them. A death test runs the shell's start-up with a host whose runtime cannot
 * make a root domain.
 */
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <optional>
#include <string>
#include <vector>

void ExportBaseClass();
void ExportAnimations();
void ExportGraphics();
void ExportGUI();
void ExportGUIUtility();
void ExportHandles();
void ExportMath();
void ExportNetworking();
void ExportNewDynamics();
void ExportScriptAssets();
void ExportUtils();
void ExportiPhoneInput();

namespace
{
// The embedding calls of one start-up, in order.
std::vector<std::string> gCalls;
bool gJitInitSucceeds = true;

MonoDomain* FakeDomain()
{
    // The value only needs to be non-null: the recorded jit init returns it to mean success, and
    // nothing here dereferences it.
    return reinterpret_cast<MonoDomain*>(uintptr_t(0x1000));
}

// Member order is directories, assembly search paths, defaults with verbosity, jitInit, then
// addInternalCall; each appends one line to gCalls.
const MonoStartupCalls kRecordingCalls = {
    [](const char* assemblyDirectory, const char* configDirectory) {
        gCalls.push_back(std::string("dirs ") + assemblyDirectory + " " + configDirectory);
    },
    [](char** paths) {
        std::string text = "paths";
        // The path array ends at a null entry.
        for (int i = 0; paths[i] != nullptr; ++i)
            text += std::string(" ") + paths[i];
        gCalls.push_back(text);
    },
    [](int verbosity) { gCalls.push_back("defaults " + std::to_string(verbosity)); },
    [](const char* domainFile) -> MonoDomain* {
        gCalls.push_back(std::string("jit ") + domainFile);
        return gJitInitSucceeds ? FakeDomain() : nullptr;
    },
    [](const char* managedName, const void*) { gCalls.push_back(std::string("icall ") + managedName); },
};

template <int N>
void Registration()
{
    gCalls.push_back("unit " + std::to_string(N));
    // This goes through the runtime's registration, which the recorder logs as "icall
    // UnitN::Call"; the temporary name lives until the statement ends, and the recorder copies it.
    RegisterInternalCall(("Unit" + std::to_string(N) + "::Call").c_str(), nullptr);
}

// Three units; a start-up given a count of 0 runs none of them.
const InternalCallRegistration kRegistrations[] = {&Registration<1>, &Registration<2>, &Registration<3>};

// The start-ups here run with recorded calls only, so the names they leave behind are put back for
// the script runtime that other tests in this process started for real.
class MonoStartup : public testing::Test
{
protected:
    void SetUp() override
    {
        gCalls.clear();
        gJitInitSucceeds = true;
        // A null slot is kept as nullopt so that TearDown restores null rather than an empty
        // string.
        for (int i = 0; i < 2; ++i)
            m_AssemblyPaths[i] = gAssemblyPaths[i] != nullptr ? std::optional<std::string>(gAssemblyPaths[i]) : std::nullopt;
        m_EngineDLL = gTavikEngineDLL;
        m_DomainLoadDLL = gMonoDomainLoadDLL;
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i)
        {
            // The start-up's copies are released with free and replaced by strdup copies of the
            // saved values; free on a null slot does nothing.
            std::free(gAssemblyPaths[i]);
            gAssemblyPaths[i] = m_AssemblyPaths[i] ? strdup(m_AssemblyPaths[i]->c_str()) : nullptr;
        }
        gTavikEngineDLL = m_EngineDLL;
        gMonoDomainLoadDLL = m_DomainLoadDLL;
    }

private:
    std::optional<std::string> m_AssemblyPaths[2];
    std::string m_EngineDLL;
    std::string m_DomainLoadDLL;
};

TEST_F(MonoStartup, DataFolderIsSearchedTwiceAndNamesBothAssemblies)
{
    // The runtime folder comes first and the data folder second; here both are the same.
    ASSERT_TRUE(InitializeMonoWith(kRecordingCalls, kRegistrations, 3, "/bundle/Data", "/bundle/Data"));
    EXPECT_STREQ(gAssemblyPaths[0], "/bundle/Data");
    EXPECT_STREQ(gAssemblyPaths[1], "/bundle/Data");
    // Slot 2 is the search path's terminator.
    EXPECT_EQ(gAssemblyPaths[2], nullptr);
    EXPECT_EQ(gTavikEngineDLL, "/bundle/Data/TavikEngine.dll");
    EXPECT_EQ(gMonoDomainLoadDLL, "/bundle/Data/TavikDomainLoad.exe");
    // The runtime's own files are the system's; only the search path names the data folder.
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          "dirs /usr/lib /etc",
                          "paths /bundle/Data /bundle/Data",
                          "defaults 0",
                          "jit /bundle/Data/TavikDomainLoad.exe",
                          "icall TavikEngine.TavikDomainLoad::RegisterDomainAndLoadAssemblies",
                          "unit 1",
                          "icall Unit1::Call",
                          "unit 2",
                          "icall Unit2::Call",
                          "unit 3",
                          "icall Unit3::Call",
                      }));
}

TEST_F(MonoStartup, SecondRunReplacesTheSearchPathCopies)
{
    // A count of 0 runs no unit, so only the paths and assembly names matter here.
    ASSERT_TRUE(InitializeMonoWith(kRecordingCalls, kRegistrations, 0, "/a/Data", "/b/Data"));
    ASSERT_TRUE(InitializeMonoWith(kRecordingCalls, kRegistrations, 0, "/c/Data", "/d/Data"));
    EXPECT_STREQ(gAssemblyPaths[0], "/c/Data");
    EXPECT_STREQ(gAssemblyPaths[1], "/d/Data");
    // The engine assembly comes from the second folder and the domain-load program from the first,
    // and the second run's values replace the first's.
    EXPECT_EQ(gTavikEngineDLL, "/d/Data/TavikEngine.dll");
    EXPECT_EQ(gMonoDomainLoadDLL, "/c/Data/TavikDomainLoad.exe");
}

TEST_F(MonoStartup, NoRootDomainMeansNothingIsRegistered)
{
    gJitInitSucceeds = false;
    EXPECT_FALSE(InitializeMonoWith(kRecordingCalls, kRegistrations, 3, "/bundle/Data", "/bundle/Data"));
    ASSERT_FALSE(gCalls.empty());
    // The jit call is the last one recorded: neither the domain-load call nor any unit follows a
    // failed one.
    EXPECT_EQ(gCalls.back(), "jit /bundle/Data/TavikDomainLoad.exe");
}

TEST_F(MonoStartup, TheTwelveUnitsRegisterInTheirFixedOrder)
{
    const InternalCallRegistration expected[] = {
        &ExportBaseClass, &ExportAnimations, &ExportGraphics,    &ExportGUI,         &ExportGUIUtility,
        &ExportHandles,   &ExportMath,       &ExportNetworking,  &ExportNewDynamics, &ExportScriptAssets,
        &ExportUtils,     &ExportiPhoneInput,
    };
    // The table holds kMonoBindingsRegistrationCount entries followed by a null terminator.
    for (int i = 0; i < kMonoBindingsRegistrationCount; ++i)
        EXPECT_EQ(sMonoBindingsRegistration[i], expected[i]) << "position " << i + 1;
    EXPECT_EQ(sMonoBindingsRegistration[kMonoBindingsRegistrationCount], nullptr);
    // Their module initialisation queued each once, in the order of their module names.
    EnsureClassesRegistered();
    ASSERT_NE(gRegisterInternalCalls, nullptr);
    // The queue compares names without regard to case, so iPhoneInput sits between Handles and
    // Math, unlike in the table above.
    const std::vector<InternalCallRegistration> queued = {
        &ExportAnimations, &ExportBaseClass,   &ExportGraphics,   &ExportGUI,         &ExportGUIUtility,
        &ExportHandles,    &ExportiPhoneInput, &ExportMath,       &ExportNetworking,  &ExportNewDynamics,
        &ExportScriptAssets, &ExportUtils,
    };
    EXPECT_EQ(*gRegisterInternalCalls, queued);
}

// The shell's first start-up step: a runtime that cannot make its root domain ends the process with
// the step's message, and no internal call is registered (a registration would print its name).
struct FailingScriptHost final : ScriptHostServices
{
    bool InitializeMonoFromMain(const std::string& runtimeFolder, const std::string& dataFolder, int,
                                const char**) override
    {
        MonoStartupCalls calls = kRecordingCalls;
        // The root domain fails, and both addInternalCall and the single unit print to stderr, so
        // any registration would break the death test's exact match.
        calls.jitInit = [](const char*) -> MonoDomain* { return nullptr; };
        calls.addInternalCall = [](const char* name, const void*) { std::fprintf(stderr, "registered %s\n", name); };
        static const InternalCallRegistration printing[] = {[] { std::fprintf(stderr, "unit ran\n"); }};
        return InitializeMonoWith(calls, printing, 1, runtimeFolder, dataFolder);
    }
    long long GetGCUsedSize() override { return 0; }
    long long GetGCHeapSize() override { return 0; }
    void CollectGarbage() override {}
    Object* CreateBuiltinScript(const std::string&, const std::string&, bool) override { return nullptr; }
    bool IsEngineAssemblyMissing() override { return true; }
    void ReleaseFinalizedObjects() override {}
    bool SendControllerColliderHit(Tavik::Component&, const MessageIdentifier&, const ControllerColliderHitRecord&) override
    {
        return false;
    }
};

TEST(MonoStartupDeathTest, FailedStartPrintsTheMessageAndExits1)
{
    // The threadsafe style re-runs the test binary for the child instead of forking the running
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Stdout is flushed and then pointed at stderr, so output on either stream reaches the
    // matcher. The anchored pattern allows the message line and nothing else, and the child must
    // exit with code 1.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            static FailingScriptHost failing;
            GetEngineServices().scriptHost = &failing;
            TavikInitApplication("/nonexistent/bundle");
        },
        testing::ExitedWithCode(1), "^   mono intialization failed\n$");
}
} // namespace
