#include "Runtime/Mono/ScriptCalls.h"

#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <atomic>

namespace
{
std::atomic<int> gDepth{0};
// The refusal waiting for the engine call it happened under; empty when there is none.
std::string gRefused;

// Counts the nesting for the length of one call.
struct DepthScope
{
    DepthScope() { gDepth.fetch_add(1, std::memory_order_relaxed); }
    ~DepthScope()
    {
        // Back at the outermost level nothing is left to raise the refusal in.
        if (gDepth.fetch_sub(1, std::memory_order_relaxed) == 1)
            gRefused.clear();
    }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};
} // namespace

MonoObject* InvokeScriptMethod(MonoMethod* method, void* instance, void** arguments, MonoObject** exception)
{
    *exception = nullptr;
    if (gDepth.load(std::memory_order_relaxed) >= kMaxScriptCallDepth)
    {
        if (gRefused.empty())
            gRefused = "Script calls nested more than " + std::to_string(kMaxScriptCallDepth) +
                       " deep through the engine (endless recursion?): " + mono_method_get_name(method) +
                       " was not called";
        return nullptr;
    }
    const DepthScope scope;
    return mono_runtime_invoke(method, instance, arguments, exception);
}

int GetScriptCallDepth()
{
    return gDepth.load(std::memory_order_relaxed);
}

void ThrowIfScriptCallRefused()
{
    if (gRefused.empty())
        return;
    std::string message;
    message.swap(gRefused);
    throw ManagedExceptionRequest{ManagedExceptionRequest::Kind::Engine, std::move(message)};
}
