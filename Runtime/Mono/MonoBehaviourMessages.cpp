// Engine messages and calls by name that reach a script component's methods with one argument.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Mono/ScriptCalls.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <climits>
#include <cstring>

ContactMessageConverter gContactMessageConverter = nullptr;

namespace
{
const char* const kBehaviourFile = "Runtime/Mono/MonoBehaviour";

// Message tags are the senders' type-name pointers; equal texts count as the same tag too.
bool SameTag(const char* tag, const char* expected)
{
    return tag == expected || (tag != nullptr && std::strcmp(tag, expected) == 0);
}

bool IsPrimitive(int elementType)
{
    return elementType >= MONO_TYPE_BOOLEAN && elementType <= MONO_TYPE_R8;
}

MonoType* FirstParameter(MonoMethodSignature* signature)
{
    void* iterator = nullptr;
    return mono_signature_get_params(signature, &iterator);
}

bool IsClassOrSubclass(MonoClass* klass, MonoClass* base)
{
    return klass == base || mono_class_is_subclass_of(klass, base, false);
}

// What a truncating conversion gives on the processors the runtime targets: values outside the
// 32-bit range and NaN become the lowest integer instead of undefined behaviour.
int32_t TruncateToInt32(double value)
{
    if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0))
        return INT_MIN;
    return static_cast<int32_t>(std::trunc(value));
}

// An int, float or double argument converted to another of the three; false for any other pair.
union ConvertedValue
{
    int32_t i4;
    float r4;
    double r8;
};

bool ConvertPrimitive(int targetType, MonoObject* argument, ConvertedValue& converted)
{
    const int sourceType = mono_type_get_type(mono_class_get_type(mono_object_get_class(argument)));
    if (sourceType == targetType)
        return false;
    const void* value = GetManagedFieldArea(argument);
    double source = 0.0;
    if (sourceType == MONO_TYPE_I4)
        source = *static_cast<const int32_t*>(value);
    else if (sourceType == MONO_TYPE_R4)
        source = *static_cast<const float*>(value);
    else if (sourceType == MONO_TYPE_R8)
        source = *static_cast<const double*>(value);
    else
        return false;
    if (targetType == MONO_TYPE_I4)
        converted.i4 = TruncateToInt32(source);
    else if (targetType == MONO_TYPE_R4)
        converted.r4 = static_cast<float>(source);
    else if (targetType == MONO_TYPE_R8)
        converted.r8 = source;
    else
        return false;
    return true;
}

// A message's argument in the form the method's one parameter takes.
struct MessageArgument
{
    void* value = nullptr;
    // An object reference (or null) that a native entry can take as it is.
    bool isObject = false;
};

// Converts the message's argument for the method; false (logged) when a managed object does not fit
// the parameter. A method without parameters gets no argument.
bool ConvertMessageArgument(const MonoBehaviour& behaviour, MonoMethod* method, MessageData& data,
                            MessageArgument& argument)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    if (mono_signature_get_param_count(signature) == 0)
        return true;
    MonoType* parameter = FirstParameter(signature);
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    if (SameTag(data.type, kMonoObjectPtrType))
    {
        // A managed object passes only as an object of the parameter's class, unboxed for a value type.
        MonoObject* object = data.GetData<MonoObject*>();
        const bool byValue = mono_class_is_valuetype(parameterClass) != 0;
        MonoClass* objectClass = object != nullptr ? mono_object_get_class(object) : nullptr;
        if ((object != nullptr && !IsClassOrSubclass(objectClass, parameterClass)) || (object == nullptr && byValue))
        {
            DebugStringToFile(Format("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                     mono_method_get_name(method),
                                     objectClass != nullptr ? mono_class_get_name(objectClass) : "null",
                                     mono_class_get_name(parameterClass)),
                              0, kBehaviourFile, 1046, kLogModeError, &behaviour);
            return false;
        }
        argument.value = object != nullptr && byValue ? GetManagedFieldArea(object) : object;
        argument.isObject = !byValue;
    }
    else if (IsPrimitive(mono_type_get_type(parameter)) || SameTag(data.type, MessageParameterTypeName<int>()))
        argument.value = &data.data;
    else if (SameTag(data.type, MessageParameterTypeName<Collision*>()))
    {
        argument.value =
            gContactMessageConverter != nullptr ? gContactMessageConverter(data.GetData<Collision*>()) : nullptr;
        argument.isObject = true;
    }
    else
    {
        argument.value = ObjectToMonoObjectImpl(data.GetData<Object*>());
        argument.isObject = true;
    }
    return true;
}
} // namespace

bool MonoBehaviour::CanHandleNotifications(Object* receiver, int messageID, MessageData&)
{
    const MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(receiver);
    return behaviour->m_ManagedInstance != nullptr &&
           behaviour->GetMethod(MonoScript::kMethodNameCount + messageID) != nullptr;
}

void MonoBehaviour::HandleNotifications(Object* receiver, int messageID, MessageData& data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    if (behaviour.m_ManagedInstance == nullptr)
        return;
    const int slot = MonoScript::kMethodNameCount + messageID;
    MonoMethod* method = behaviour.GetMethod(slot);
    if (method == nullptr)
        return;

    const InstanceWatch watch(behaviour.GetInstanceID());
    MonoObject* exception = nullptr;
    const ScriptThunk& thunk = behaviour.GetThunk(slot);
    const bool byEntry = thunk.entry != nullptr && thunk.result != ScriptThunk::Result::kBool;
    MonoObject* returned = nullptr;
    // The entry's parameter says what the message's argument needs: nothing, or (not passed as a
    // managed object) the value as the message holds it.
    if (byEntry && thunk.argument == ScriptThunk::Argument::kNone)
        returned = CallScriptThunk(thunk, behaviour.m_ManagedInstance, nullptr, &exception);
    else if (byEntry && thunk.TakesValue() && !SameTag(data.type, kMonoObjectPtrType))
        returned = CallScriptThunkWithValue(thunk, behaviour.m_ManagedInstance, &data.data, &exception);
    else
    {
        MessageArgument argument;
        if (!ConvertMessageArgument(behaviour, method, data, argument))
            return;
        if (byEntry && thunk.TakesValue() && argument.value != nullptr)
            returned = CallScriptThunkWithValue(thunk, behaviour.m_ManagedInstance, argument.value, &exception);
        else if (byEntry && thunk.argument == ScriptThunk::Argument::kObject && argument.isObject)
            returned = CallScriptThunk(thunk, behaviour.m_ManagedInstance, static_cast<MonoObject*>(argument.value),
                                       &exception);
        else
        {
            void* arguments[] = {argument.value};
            returned = InvokeScriptMethod(method, behaviour.m_ManagedInstance, arguments, &exception);
        }
    }
    // The receiver may have destroyed itself: then it starts no coroutine and is no log context.
    const bool alive = watch.IsAlive();
    if (exception != nullptr)
        LogException(reinterpret_cast<MonoException*>(exception), alive ? &behaviour : nullptr, std::string());
    else if (returned != nullptr && alive)
        behaviour.HandleCoroutineReturnValue(method, returned);
}

MonoMethod* MonoBehaviour::FindMethod(const char* name) const
{
    if (m_ManagedInstance == nullptr || m_MethodsByName == nullptr)
        return nullptr;
    const auto found = m_MethodsByName->find(name);
    return found != m_MethodsByName->end() ? found->second : nullptr;
}

Coroutine* MonoBehaviour::InvokeMethodOrCoroutineChecked(MonoMethod* method, MonoObject* argument)
{
    if (m_ManagedInstance == nullptr || method == nullptr)
        return nullptr;
    MonoMethodSignature* signature = mono_method_signature(method);
    const int parameterCount = static_cast<int>(mono_signature_get_param_count(signature));
    const int32_t self = GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* returned = nullptr;
    if (parameterCount == 0)
        returned = InvokeScriptMethod(method, m_ManagedInstance, nullptr, &exception);
    else if (parameterCount == 1 && argument != nullptr)
    {
        MonoType* parameter = FirstParameter(signature);
        ConvertedValue converted{};
        void* direct = DirectMonoArgument(parameter, argument);
        if (direct == nullptr && ConvertPrimitive(mono_type_get_type(parameter), argument, converted))
            direct = &converted;
        if (direct != nullptr)
        {
            void* arguments[] = {direct};
            returned = InvokeScriptMethod(method, m_ManagedInstance, arguments, &exception);
        }
        else
        {
            // The managed late-bound invoker decides what the argument can become.
            const CommonMonoClasses* common = GetCommonMonoClasses();
            MonoMethod* invokeMember = common != nullptr ? common->invokeMember : nullptr;
            if (invokeMember == nullptr)
            {
                CallStaticMonoMethod(invokeMember, nullptr);
                return nullptr;
            }
            void* arguments[] = {m_ManagedInstance, mono_string_new_wrapper(mono_method_get_name(method)), argument};
            returned = InvokeScriptMethod(invokeMember, nullptr, arguments, &exception);
        }
    }
    else
    {
        MonoScript* script = m_Script;
        const std::string className = script != nullptr ? script->GetScriptClassName() : std::string();
        DebugStringToFile(CallCountMismatchMessage(method, className.c_str(), argument != nullptr, parameterCount), 0,
                          kBehaviourFile, argument != nullptr ? 1130 : 1126, kLogModeError, this);
        return nullptr;
    }

    // The script may have destroyed this component: then it starts no coroutine and is no log context.
    const bool alive = IsInstanceAlive(self);
    if (exception != nullptr)
    {
        LogException(reinterpret_cast<MonoException*>(exception), alive ? this : nullptr, std::string());
        return nullptr;
    }
    return returned != nullptr && alive ? HandleCoroutineReturnValue(method, returned) : nullptr;
}
