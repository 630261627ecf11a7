#include "Runtime/Mono/ScriptThreadExceptions.h"

#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <mono/metadata/mono-config.h>
#include <mono/metadata/profiler.h>

#include <cstring>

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
// that nothing caught. A null class stands for any class (every finalizer).
struct WorkRoot
{
    const char* classNamespace;
    const char* className;
    const char* methodName;
};
const WorkRoot kWorkRoots[] = {
    {"System.Threading", "ThreadHelper", "ThreadStart"},
    {"System.Threading", "_ThreadPoolWaitCallback", "PerformWaitCallback"},
    {nullptr, nullptr, "Finalize"},
};

bool IsWorkRoot(MonoMethod* method)
{
    MonoClass* owner = mono_method_get_class(method);
    for (const WorkRoot& root : kWorkRoots)
    {
        if (std::strcmp(mono_method_get_name(method), root.methodName) != 0)
            continue;
        if (root.className == nullptr)
            return true;
        if (mono_class_get_image(owner) == mono_get_corlib() &&
            std::strcmp(mono_class_get_namespace(owner), root.classNamespace) == 0 &&
            std::strcmp(mono_class_get_name(owner), root.className) == 0)
            return true;
    }
    return false;
}

// Only the exception path of these frames is watched: their ordinary calls cost nothing.
MonoProfilerCallInstrumentationFlags WatchWorkRoots(MonoProfiler*, MonoMethod* method)
{
    return IsWorkRoot(method) ? MONO_PROFILER_CALL_INSTRUMENTATION_EXCEPTION_LEAVE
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

void OnExceptionLeftWorkRoot(MonoProfiler*, MonoMethod*, MonoObject* exception)
{
    if (exception == nullptr || IsThreadAbort(exception) || IsLoggedAlready(exception))
        return;
    LogException(reinterpret_cast<MonoException*>(exception), nullptr, "");
}
} // namespace

void InstallScriptThreadExceptionLog()
{
    mono_config_parse_memory(kKeepRunningPolicy);
    MonoProfilerHandle handle = mono_profiler_create(&gThreadExceptionProfiler);
    mono_profiler_set_call_instrumentation_filter_callback(handle, &WatchWorkRoots);
    mono_profiler_set_method_exception_leave_callback(handle, &OnExceptionLeftWorkRoot);
}
