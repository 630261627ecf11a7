/*
 * Guards and performs calls from native code into script methods, and holds the state that the
 * depth guard and the stack check share. Every call passes through GuardedScriptCall, which counts
 * nesting in gScriptCallDepth and at the limit records a refusal here. ThrowIfScriptCallRefused
 * later turns that record into a managed-exception request, or DropScriptCallRefusal discards it
 * once depth is back to 0. MakeScriptThunk classifies a method's signature once so CallScriptThunk
 * and CallScriptThunkWithValue can call its native entry directly. The stack floor is computed per
 * thread on its first check, from the pthread stack bounds.
 */
#include "Runtime/Mono/ScriptCalls.h"

#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <pthread.h>

std::atomic<int> gScriptCallDepth{0};
// Set together with gRefused, so the guard's exit tests a plain flag instead of the string.
bool gScriptCallRefusalPending = false;
thread_local constinit MonoMethod* tRunningScriptMethod = nullptr;

namespace
{
// The refusal waiting for the engine call it happened under; empty when there is none.
std::string gRefused;

bool IsReference(MonoType* type)
{
    // A byref parameter never counts as an object reference, even for a reference type.
    return mono_type_is_byref(type) == 0 && mono_type_is_reference(type) != 0;
}

// The parameter kinds an entry takes, by element type.
struct ParameterKind
{
    int elementType;
    ScriptThunk::Argument argument;
};
// The value kinds a native entry can take, matched by element type in ArgumentOf.
constexpr ParameterKind kValueParameters[] = {
    {MONO_TYPE_I4, ScriptThunk::Argument::kInt32},
    {MONO_TYPE_BOOLEAN, ScriptThunk::Argument::kBool},
    {MONO_TYPE_R4, ScriptThunk::Argument::kFloat},
};

// The entry's parameter kind for the type; false where the entry cannot take it.
bool ArgumentOf(MonoType* type, ScriptThunk::Argument& argument)
{
    if (IsReference(type))
    {
        argument = ScriptThunk::Argument::kObject;
        return true;
    }
    // A byref value type such as ref int has no entry form.
    if (mono_type_is_byref(type) != 0)
        return false;
    for (const ParameterKind& kind : kValueParameters)
        if (mono_type_get_type(type) == kind.elementType)
        {
            argument = kind.argument;
            return true;
        }
    return false;
}

template <class Value>
Value Read(const void* value)
{
    Value read;
    // memcpy reads the value without relying on the pointer's alignment or type.
    std::memcpy(&read, value, sizeof(read));
    return read;
}

template <class Value>
MonoObject* CallWith(const ScriptThunk& thunk, MonoObject* instance, Value value, MonoObject** exception)
{
    using namespace ScriptThunkEntries;
    // Bool results never come with an argument, since MakeScriptThunk leaves entry null for them,
    // so any non-object result here is called as void.
    if (thunk.result == ScriptThunk::Result::kObject)
        return Call<MonoObject*, Value>(thunk, instance, exception, value);
    Call<void, Value>(thunk, instance, exception, value);
    return nullptr;
}
} // namespace

void RefuseScriptCall(MonoMethod* method)
{
    // Only the first refusal is kept until it is thrown or dropped; later ones under the same
    // engine call add nothing.
    if (!gRefused.empty())
        return;
    gRefused = "Script calls nested more than " + std::to_string(kMaxScriptCallDepth) +
               " deep through the engine (endless recursion?): " + mono_method_get_name(method) + " was not called";
    gScriptCallRefusalPending = true;
}

void DropScriptCallRefusal()
{
    gRefused.clear();
    gScriptCallRefusalPending = false;
}

MonoObject* InvokeScriptMethod(MonoMethod* method, void* instance, void** arguments, MonoObject** exception)
{
    return GuardedScriptCall<MonoObject*>(method, exception, nullptr, [&] {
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
    // Static, abstract and value-type methods keep entry null, and callers use the invoke path for
    // them.
    if (signature == nullptr || !mono_signature_is_instance(signature) || mono_class_is_valuetype(owner) ||
        (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_ABSTRACT) != 0)
        return thunk;
    const uint32_t parameterCount = mono_signature_get_param_count(signature);
    if (parameterCount > 1)
        return thunk;
    if (parameterCount == 1)
    {
        void* iterator = nullptr;
        if (!ArgumentOf(mono_signature_get_params(signature, &iterator), thunk.argument))
            return thunk;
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
    if (thunk.result == ScriptThunk::Result::kBool && thunk.argument != ScriptThunk::Argument::kNone)
        return thunk;
    // Reached only for an accepted signature; every earlier return leaves entry null.
    thunk.entry = mono_method_get_unmanaged_thunk(method);
    return thunk;
}

MonoObject* CallScriptThunkWithValue(const ScriptThunk& thunk, MonoObject* instance, const void* value,
                                     MonoObject** exception)
{
    return GuardedScriptCall<MonoObject*>(thunk.method, exception, nullptr, [&]() -> MonoObject* {
        switch (thunk.argument)
        {
        case ScriptThunk::Argument::kInt32:
            return CallWith(thunk, instance, Read<int32_t>(value), exception);
        case ScriptThunk::Argument::kBool:
            return CallWith(thunk, instance, Read<uint8_t>(value), exception);
        case ScriptThunk::Argument::kFloat:
            return CallWith(thunk, instance, Read<float>(value), exception);
        // kNone and kObject thunks are not called here; the result is null, with the exception
        // slot already cleared by the guard.
        default:
            return nullptr;
        }
    });
}

thread_local constinit uintptr_t tEngineCallStackFloor = UINTPTR_MAX;

uintptr_t StackFloorOfThisThread(size_t reserve, size_t shareDivisor)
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
    // bottom is the stack's lowest address. Example: an 8 MiB stack with reserve 256 KiB and
    // divisor 4 gives bottom + min(256 KiB, 2 MiB) = bottom + 256 KiB; a 512 KiB stack gives
    // bottom + 128 KiB.
    return reinterpret_cast<uintptr_t>(bottom) + std::min(reserve, size / shareDivisor);
}

void ThrowIfStackBelowFloor(uintptr_t address)
{
    // A thread's first check always reaches here, because every address is below UINTPTR_MAX; the
    // floor is computed and the address tested once. A floor of 0, meaning the stack is unknown,
    // passes this and every later check.
    if (tEngineCallStackFloor == UINTPTR_MAX)
    {
        tEngineCallStackFloor = StackFloorOfThisThread(kEngineCallStackReserve, 4);
        if (address >= tEngineCallStackFloor)
            return;
    }
    // Reached when the floor was already known or when the freshly computed floor lies above the
    // address.
    throw ManagedExceptionRequest{ManagedExceptionRequest::Kind::StackOverflow,
                                  "Too little stack left for an engine call (endless recursion?)"};
}

int GetScriptCallDepth()
{
    // Relaxed order suffices for a reader that only needs a recent value.
    return gScriptCallDepth.load(std::memory_order_relaxed);
}

void ThrowIfScriptCallRefused()
{
    if (gRefused.empty())
        return;
    std::string message;
    // Swapping empties gRefused before the throw, so each refusal is raised once.
    message.swap(gRefused);
    gScriptCallRefusalPending = false;
    throw ManagedExceptionRequest{ManagedExceptionRequest::Kind::Engine, std::move(message)};
}
