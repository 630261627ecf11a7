#include "Runtime/Mono/ScriptThreadExceptions.h"

#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <mono/metadata/mono-config.h>
#include <mono/metadata/profiler.h>
#include <mono/utils/mono-logger.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

struct _MonoProfiler
{
    int unused;
};

namespace
{
MonoProfiler gThreadExceptionProfiler;

// With this policy the runtime drops an exception that ends a thread, a work item or a finalizer
// (the thread ends, the pool and the finalizer thread go on) instead of ending the process. The
// runtime takes it only from a configuration text.
const char* const kKeepRunningPolicy =
    "<configuration><runtime><legacyUnhandledExceptionPolicy enabled=\"true\"/></runtime></configuration>";

// The outermost managed frames of the three kinds of work: an exception leaving one of them is one
// that nothing caught. A null class stands for any class (every finalizer). The runtime raises
// AppDomain.UnhandledException itself only for a thread of its own, before the exception leaves it.
struct WorkRoot
{
    const char* classNamespace;
    const char* className;
    const char* methodName;
    bool runtimeRaisesEvent;
};
const WorkRoot kWorkRoots[] = {
    {"System.Threading", "ThreadHelper", "ThreadStart", true},
    {"System.Threading", "_ThreadPoolWaitCallback", "PerformWaitCallback", false},
    {nullptr, nullptr, "Finalize", false},
};

const WorkRoot* FindWorkRoot(MonoMethod* method)
{
    MonoClass* owner = mono_method_get_class(method);
    for (const WorkRoot& root : kWorkRoots)
    {
        if (std::strcmp(mono_method_get_name(method), root.methodName) != 0)
            continue;
        if (root.className == nullptr)
            return &root;
        if (mono_class_get_image(owner) == mono_get_corlib() &&
            std::strcmp(mono_class_get_namespace(owner), root.classNamespace) == 0 &&
            std::strcmp(mono_class_get_name(owner), root.className) == 0)
            return &root;
    }
    return nullptr;
}

// Only the exception path of these frames is watched: their ordinary calls cost nothing.
MonoProfilerCallInstrumentationFlags WatchWorkRoots(MonoProfiler*, MonoMethod* method)
{
    return FindWorkRoot(method) != nullptr ? MONO_PROFILER_CALL_INSTRUMENTATION_EXCEPTION_LEAVE
                                           : MONO_PROFILER_CALL_INSTRUMENTATION_NONE;
}

// A finalizer that calls its base class's one sees the exception leave both: it is logged once.
thread_local uint32_t tLastLoggedException = 0;

bool IsLoggedAlready(MonoObject* exception)
{
    if (tLastLoggedException != 0 && mono_gchandle_get_target(tLastLoggedException) == exception)
        return true;
    if (tLastLoggedException != 0)
        mono_gchandle_free(tLastLoggedException);
    tLastLoggedException = mono_gchandle_new_weakref(exception, false);
    return false;
}

// An abort ends a thread on purpose: no report, as before.
bool IsThreadAbort(MonoObject* exception)
{
    MonoClass* abort = mono_class_from_name(mono_get_corlib(), "System.Threading", "ThreadAbortException");
    return abort != nullptr && mono_object_isinst(exception, abort) != nullptr;
}

// The exit's static destructors tear down what the log reads (the engine's current directory among
// it) while these threads still run. Once exit has begun no report starts; those under way may finish
// while nothing is torn down yet, for a while if script code in them (the event's handlers, the
// exception's own getters) takes long; then the log closes and exit waits for the lines being logged.
// A line takes microseconds unless its write to the console blocks, and that write reads nothing exit
// tears down: exit does not wait for it for long.
constexpr std::chrono::seconds kReportsWait{1};
constexpr std::chrono::seconds kLinesWait{1};
std::atomic<bool> gExitBegun{false};
std::atomic<bool> gLogClosed{false};
std::atomic<int> gReportsUnderWay{0};
std::atomic<int> gLinesUnderWay{0};

void WaitWhileAny(const std::atomic<int>& count, std::chrono::steady_clock::time_point deadline)
{
    while (count != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CloseTheLogForExit()
{
    gExitBegun = true;
    WaitWhileAny(gReportsUnderWay, std::chrono::steady_clock::now() + kReportsWait);
    gLogClosed = true;
    WaitWhileAny(gLinesUnderWay, std::chrono::steady_clock::now() + kLinesWait);
}

void Log(MonoObject* exception)
{
    const ExceptionText text = ReadExceptionText(reinterpret_cast<MonoException*>(exception));
    ++gLinesUnderWay;
    if (!gLogClosed)
        LogExceptionText(text, nullptr, "");
    --gLinesUnderWay;
}

void Report(MonoMethod* root, MonoObject* exception)
{
    // One rule for every kind of work: the runtime's own raise, as for a thread of its own.
    if (!FindWorkRoot(root)->runtimeRaisesEvent)
        mono_unhandled_exception(exception);
    Log(exception);
}

void OnExceptionLeftWorkRoot(MonoProfiler*, MonoMethod* method, MonoObject* exception)
{
    if (exception == nullptr || IsThreadAbort(exception) || IsLoggedAlready(exception))
        return;
    ++gReportsUnderWay;
    if (!gExitBegun)
        Report(method, exception);
    --gReportsUnderWay;
}

// The runtime prints its own report of such an exception when no handler takes the event: the
// engine's log line is the one report.
constexpr std::string_view kRuntimeUnhandledReport = "\nUnhandled Exception:\n";

void PrintRuntimeError(const char* text, mono_bool)
{
    if (text == nullptr || std::string_view(text).starts_with(kRuntimeUnhandledReport))
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
} // namespace

void InstallScriptThreadExceptionLog()
{
    mono_config_parse_memory(kKeepRunningPolicy);
    mono_trace_set_printerr_handler(&PrintRuntimeError);
    MonoProfilerHandle handle = mono_profiler_create(&gThreadExceptionProfiler);
    mono_profiler_set_call_instrumentation_filter_callback(handle, &WatchWorkRoots);
    mono_profiler_set_method_exception_leave_callback(handle, &OnExceptionLeftWorkRoot);
    // Registered after the engine's globals are made, so it runs before their destructors.
    std::atexit(&CloseTheLogForExit);
}

void LogExceptionThatEndedWork(MonoObject* exception)
{
    ++gReportsUnderWay;
    if (!gExitBegun)
        Log(exception);
    --gReportsUnderWay;
}
