#include "Runtime/Mono/ScriptCalls.h"

#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <algorithm>
#include <atomic>
#include <pthread.h>

namespace
{
std::atomic<int> gDepth{0};
// The refusal waiting for the engine call it happened under; empty when there is none.
std::string gRefused;

// Counts the nesting for the length of one call. Only the main thread writes the depth, so plain
// loads and stores do (no locked read-modify-write on every script call).
struct DepthScope
{
    DepthScope() { gDepth.store(gDepth.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    ~DepthScope()
    {
        const int depth = gDepth.load(std::memory_order_relaxed) - 1;
        gDepth.store(depth, std::memory_order_relaxed);
        // Back at the outermost level nothing is left to raise the refusal in.
        if (depth == 0 && !gRefused.empty())
            gRefused.clear();
    }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

// The call unless the nesting is already at the limit; then the refusal is noted and refusedResult
// returned.
template <class Result, class Call>
Result GuardedCall(MonoMethod* method, MonoObject** exception, Result refusedResult, Call call)
{
    *exception = nullptr;
    if (gDepth.load(std::memory_order_relaxed) >= kMaxScriptCallDepth)
    {
        if (gRefused.empty())
            gRefused = "Script calls nested more than " + std::to_string(kMaxScriptCallDepth) +
                       " deep through the engine (endless recursion?): " + mono_method_get_name(method) +
                       " was not called";
        return refusedResult;
    }
    const DepthScope scope;
    return call();
}

bool IsReference(MonoType* type)
{
    return mono_type_is_byref(type) == 0 && mono_type_is_reference(type) != 0;
}

// The entry's C signatures: the instance first, the exception slot last.
using VoidEntry = void (*)(MonoObject*, MonoException**);
using VoidEntry1 = void (*)(MonoObject*, MonoObject*, MonoException**);
using ObjectEntry = MonoObject* (*)(MonoObject*, MonoException**);
using ObjectEntry1 = MonoObject* (*)(MonoObject*, MonoObject*, MonoException**);
using BoolEntry = MonoBoolean (*)(MonoObject*, MonoException**);
} // namespace

MonoObject* InvokeScriptMethod(MonoMethod* method, void* instance, void** arguments, MonoObject** exception)
{
    return GuardedCall<MonoObject*>(method, exception, nullptr, [&] {
        return mono_runtime_invoke(method, instance, arguments, exception);
    });
}

ScriptThunk MakeScriptThunk(MonoMethod* method)
{
    ScriptThunk thunk;
    thunk.method = method;
    if (method == nullptr)
        return thunk;
    MonoMethodSignature* signature = mono_method_signature(method);
    MonoClass* owner = mono_method_get_class(method);
    if (signature == nullptr || !mono_signature_is_instance(signature) || mono_class_is_valuetype(owner) ||
        (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_ABSTRACT) != 0)
        return thunk;
    const uint32_t parameterCount = mono_signature_get_param_count(signature);
    if (parameterCount > 1)
        return thunk;
    if (parameterCount == 1)
    {
        void* iterator = nullptr;
        if (!IsReference(mono_signature_get_params(signature, &iterator)))
            return thunk;
        thunk.takesObject = true;
    }
    MonoType* returned = mono_signature_get_return_type(signature);
    const int returnedType = mono_type_get_type(returned);
    if (returnedType == MONO_TYPE_VOID)
        thunk.result = ScriptThunk::Result::kVoid;
    else if (returnedType == MONO_TYPE_BOOLEAN && mono_type_is_byref(returned) == 0)
        thunk.result = ScriptThunk::Result::kBool;
    else if (IsReference(returned))
        thunk.result = ScriptThunk::Result::kObject;
    else
        return thunk;
    // A bool result with an argument has no caller and no entry type here.
    if (thunk.result == ScriptThunk::Result::kBool && thunk.takesObject)
        return thunk;
    thunk.entry = mono_method_get_unmanaged_thunk(method);
    return thunk;
}

MonoObject* CallScriptThunk(const ScriptThunk& thunk, MonoObject* instance, MonoObject* argument,
                            MonoObject** exception)
{
    return GuardedCall<MonoObject*>(thunk.method, exception, nullptr, [&]() -> MonoObject* {
        auto* thrown = reinterpret_cast<MonoException**>(exception);
        const bool returnsObject = thunk.result == ScriptThunk::Result::kObject;
        if (thunk.takesObject)
        {
            if (returnsObject)
                return reinterpret_cast<ObjectEntry1>(thunk.entry)(instance, argument, thrown);
            reinterpret_cast<VoidEntry1>(thunk.entry)(instance, argument, thrown);
            return nullptr;
        }
        if (returnsObject)
            return reinterpret_cast<ObjectEntry>(thunk.entry)(instance, thrown);
        reinterpret_cast<VoidEntry>(thunk.entry)(instance, thrown);
        return nullptr;
    });
}

bool CallScriptThunkBool(const ScriptThunk& thunk, MonoObject* instance, MonoObject** exception)
{
    return GuardedCall<bool>(thunk.method, exception, false, [&] {
        return reinterpret_cast<BoolEntry>(thunk.entry)(instance, reinterpret_cast<MonoException**>(exception)) != 0;
    });
}

thread_local constinit uintptr_t tEngineCallStackFloor = UINTPTR_MAX;

namespace
{
// The calling thread's stack bottom plus the reserve; 0 (never refuse) when the stack is not known.
uintptr_t StackFloorOfThisThread()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* bottom = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &bottom, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known || bottom == nullptr)
        return 0;
    return reinterpret_cast<uintptr_t>(bottom) + std::min(kEngineCallStackReserve, size / 4);
}
} // namespace

void ThrowIfStackBelowFloor(uintptr_t address)
{
    if (tEngineCallStackFloor == UINTPTR_MAX)
    {
        tEngineCallStackFloor = StackFloorOfThisThread();
        if (address >= tEngineCallStackFloor)
            return;
    }
    throw ManagedExceptionRequest{ManagedExceptionRequest::Kind::StackOverflow,
                                  "Too little stack left for an engine call (endless recursion?)"};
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
