/*
 * Starts the script runtime once per process and keeps the images and class cache it loads, for
 * tests that call into managed code. StartMonoTestRuntime builds the runtime inside a
 * function-local static, so only the first call's arguments count and later calls return the same
 * object. TestClass, TestMethod and InvokeStatic then look up and run static methods of the test
 * assembly. The starting process's ID is kept so that only that process finalizes managed objects
 * at exit.
 */
#include "Tests/Support/MonoTestRuntime.h"

#include "Runtime/Mono/MonoAssemblyLoading.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>

#include <unistd.h>

namespace
{
// Set once the runtime has started; a forked child inherits this value, so comparing it with
// getpid at exit tells the child it is not the starter.
pid_t gStartedIn = 0;

// Native objects that managed ones own (curves, styles) are released before the process ends, as the
// tools release them. A forked death-test child has no finalizer thread to run them: it leaves them.
void FinalizeManagedObjectsOfTheStartingProcess()
{
    if (getpid() == gStartedIn)
        FinalizeManagedObjectsBeforeExit();
}

MonoImage* Load(const std::string& path)
{
    MonoAssembly* assembly = LoadAssemblyWrapper(nullptr, 0, path.c_str());
    // A missing or unloadable assembly aborts the process, since no test can use a runtime without
    // it.
    if (assembly == nullptr)
    {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        std::abort();
    }
    return mono_assembly_get_image(assembly);
}
} // namespace

const MonoTestRuntime& StartMonoTestRuntime(const std::string& testAssemblyPath, void (*registerTestCalls)())
{
    // The lambda captures by reference, which is sound because it runs only during the first call,
    // while the arguments are alive.
    static const MonoTestRuntime runtime = [&] {
        EnsureClassesRegistered();
        MonoTestRuntime started;
        const std::string managed = std::string(TAVIK_BINARY_DIR) + "/Managed";
        if (!InitializeMonoFromMain(managed, managed, 0, nullptr))
        {
            std::fprintf(stderr, "the script runtime did not start\n");
            std::abort();
        }
        gStartedIn = getpid();
        std::atexit(&FinalizeManagedObjectsOfTheStartingProcess);
        if (registerTestCalls != nullptr)
            registerTestCalls();
        File::SetCurrentDirectory(TAVIK_SOURCE_DIR);
        started.engineImage = Load(gTavikEngineDLL);
        // The engine image is first; the second slot is left null with an empty identifier, and a
        // test assembly, when given, goes third.
        std::vector<MonoImage*> images = {started.engineImage, nullptr};
        std::vector<std::string> identifiers = {"Tavik Engine Special", ""};
        if (!testAssemblyPath.empty())
        {
            started.testImage = Load(testAssemblyPath);
            images.push_back(started.testImage);
            identifiers.push_back("Test Assembly");
        }
        started.classCache = new MonoClassCache();
        started.classCache->SetImages(images, identifiers);
        // The cache gets its images before the rebuilds that read from them.
        started.classCache->RebuildClassIDToMonoClass(started.engineImage, nullptr);
        started.classCache->RebuildCommonMonoClasses();
        return started;
    }();
    return runtime;
}

MonoClass* MonoTestRuntime::TestClass(const char* classNamespace, const char* className) const
{
    return mono_class_from_name(testImage, classNamespace, className);
}

MonoMethod* MonoTestRuntime::TestMethod(const char* classNamespace, const char* className, const char* methodName,
                                        int parameterCount) const
{
    MonoClass* klass = TestClass(classNamespace, className);
    // A parameterCount of -1 matches any count; a missing class gives null without a method
    // lookup.
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, parameterCount) : nullptr;
}

MonoObject* MonoTestRuntime::InvokeStatic(const char* classNamespace, const char* className, const char* methodName,
                                          void** arguments) const
{
    MonoMethod* method = TestMethod(classNamespace, className, methodName);
    // EXPECT_* records a failure and carries on, so a missing method returns null here instead of
    // ending the test.
    EXPECT_NE(method, nullptr) << classNamespace << "." << className << "::" << methodName;
    if (method == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    // There is no instance for a static call; a managed exception is caught into exception instead
    // of unwinding, and result is returned either way.
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << "managed exception from " << methodName;
    return result;
}
