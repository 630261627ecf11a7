#pragma once

#include <string>

typedef struct _MonoClass MonoClass;
typedef struct _MonoImage MonoImage;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;
class MonoClassCache;

// The one script runtime of a test process (a second start crashes), started on first use the way
// the player starts it, with the engine assemblies of the build and, when given, a test assembly.
// The engine's current directory is the source tree, so script paths in logs are relative to it.
struct MonoTestRuntime
{
    MonoImage* engineImage = nullptr;
    MonoImage* testImage = nullptr;
    MonoClassCache* classCache = nullptr;

    MonoClass* TestClass(const char* classNamespace, const char* className) const;
    MonoMethod* TestMethod(const char* classNamespace, const char* className, const char* methodName,
                           int parameterCount = -1) const;
    // Invokes a static method of the test assembly; a managed exception fails the test.
    MonoObject* InvokeStatic(const char* classNamespace, const char* className, const char* methodName,
                             void** arguments = nullptr) const;
};

// testAssemblyPath may be empty; registerTestCalls, when given, registers the test assembly's internal
// calls once the runtime runs and before the assembly loads. The first call decides both.
const MonoTestRuntime& StartMonoTestRuntime(const std::string& testAssemblyPath,
                                            void (*registerTestCalls)() = nullptr);
