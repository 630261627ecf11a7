#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/ScriptCalls.h"

#include <mono/utils/mono-publib.h>

#include <type_traits>

typedef struct _MonoString MonoString;
typedef struct _MonoArray MonoArray;

// A managed engine object passed where a live native object of class T is required. It holds the
// managed object as passed (one pointer, so it crosses like one).
template <class T>
class Reference
{
public:
    Reference() = default;
    // A managed object read from a field or an array rather than passed as an argument.
    explicit Reference(MonoObject* object) : m_Object(object) {}

    // The native object: the cached pointer, else the instance ID resolved (loading from a data
    // file when needed; an object of another class counts as missing). Null or missing raises a
    // null-reference exception with the empty message.
    T* GetReference() const
    {
        if (m_Object == nullptr)
            RaiseNullException(m_Object);
        const ManagedObjectFields& fields = GetManagedObjectFields(m_Object);
        if (fields.nativeObject != nullptr)
            return static_cast<T*>(fields.nativeObject);
        T* object = ResolveInstanceIDAs<T>(fields.instanceID, false);
        if (object == nullptr)
            RaiseNullException(m_Object);
        return object;
    }
    // The native object, or null for a null, destroyed or unloadable object (an optional argument).
    T* GetOptionalReference() const
    {
        if (m_Object == nullptr)
            return nullptr;
        const ManagedObjectFields& fields = GetManagedObjectFields(m_Object);
        if (fields.nativeObject != nullptr)
            return static_cast<T*>(fields.nativeObject);
        return ResolveInstanceIDAs<T>(fields.instanceID, false);
    }
    MonoObject* GetManagedObject() const { return m_Object; }
    // The instance ID the managed object names (0 for null), for arguments stored by reference
    // without looking the object up.
    int32_t GetInstanceID() const { return m_Object != nullptr ? GetManagedObjectFields(m_Object).instanceID : 0; }

private:
    MonoObject* m_Object;
};

// The managed object a creating call binds its new native object to. The call is private, but any
// script can make it by reflection: a null receiver raises before anything is made.
inline MonoObject* CreationReceiver(MonoObject* receiver)
{
    if (receiver == nullptr)
        RaiseNullException(receiver);
    return receiver;
}

// The function every internal call is registered with: it calls the binding and turns a C++ error
// thrown inside it (after the binding's destructors ran) into the managed caller's pending exception.
template <auto Function>
struct BindingThunk;

template <class Result, class... Arguments, Result (*Function)(Arguments...)>
struct BindingThunk<Function>
{
    static Result Call(Arguments... arguments)
    {
        try
        {
            ThrowIfNativeStackLow();
            if constexpr (std::is_void_v<Result>)
            {
                Function(arguments...);
                ThrowIfScriptCallRefused();
            }
            else
            {
                Result result = Function(arguments...);
                ThrowIfScriptCallRefused();
                return result;
            }
        }
        catch (...)
        {
            SetPendingManagedExceptionFromCurrent();
        }
        return Result();
    }
};

// A call whose value-type result the managed side receives through a last out-parameter: the runtime's
// reflective invoke shifts the arguments of an internal call that returns a small value type in registers.
template <auto Function>
struct OutResultCall;

template <class Result, class... Arguments, Result (*Function)(Arguments...)>
struct OutResultCall<Function>
{
    static void Call(Arguments... arguments, Result& result) { result = Function(arguments...); }
};

// A value-type property's setter, whose value the managed side passes by reference: the by-value
// signature belongs to the property, whose accessors are managed.
template <auto Function>
struct ReferencedValueCall;

template <class Value, void (*Function)(Value)>
struct ReferencedValueCall<Function>
{
    static void Call(const Value& value) { Function(value); }
};

template <class Receiver, class Value, void (*Function)(Receiver, Value)>
struct ReferencedValueCall<Function>
{
    static void Call(Receiver receiver, const Value& value) { Function(receiver, value); }
};

template <auto Function>
const void* BindingThunkAddress()
{
    return reinterpret_cast<const void*>(&BindingThunk<Function>::Call);
}

// The source name that reports of the BaseClass unit's calls carry.
inline constexpr const char* kBaseClassBindingsFile = "Runtime/Export/Generated/BaseClass";
