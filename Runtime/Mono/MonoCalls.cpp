/*
 * Invokes managed methods from native code so that a thrown managed exception or a failed look-up
 * becomes a logged message and a null result. Every successful call ends in InvokeLogged, which
 * runs the method through the script invoker and logs any exception against the context object.
 * CallMethodChecked chooses between an instance and a static call from the method's signature. It
 * then either passes its single argument straight through, when DirectMonoArgument accepts its
 * type, or routes the call through the managed InvokeMember/InvokeStatic converters held in the
 * common class cache. The by-name overloads resolve the class or method first and then feed it
 * into these paths.
 */
#include "Runtime/Mono/MonoCalls.h"

#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptionLog.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptCalls.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <string>

namespace
{
// Source name given to the logger for every message raised in this file.
const char* const kManagerFile = "Runtime/Mono/MonoManager";

// Runs the method and turns a thrown managed exception into a log entry tied to context; when an
// exception is thrown, any result is dropped and null is returned.
MonoObject* InvokeLogged(MonoMethod* method, void* instance, void** arguments, Object* context)
{
    MonoObject* exception = nullptr;
    MonoObject* result = InvokeScriptMethod(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        LogException(reinterpret_cast<MonoException*>(exception), context, std::string());
        return nullptr;
    }
    return result;
}

MonoClass* ClassOf(MonoType* type)
{
    return mono_class_from_mono_type(type);
}
} // namespace

// The parameter's element type decides the check: primitives and value types must match exactly,
// classes also accept subclasses, strings accept only the string class, and object accepts
// anything.
void* DirectMonoArgument(MonoType* parameter, MonoObject* argument)
{
    const int elementType = mono_type_get_type(parameter);
    MonoClass* argumentClass = mono_object_get_class(argument);
    const int argumentType = mono_type_get_type(mono_class_get_type(argumentClass));
    // Primitive range, bool through double, in the element-type enumeration: the boxed argument
    // must be of exactly that type, so a boxed Int16 for an Int32 parameter gives null and the
    // caller falls back to the converter.
    if (elementType >= MONO_TYPE_BOOLEAN && elementType <= MONO_TYPE_R8)
        return argumentType == elementType ? GetManagedFieldArea(argument) : nullptr;
    switch (elementType)
    {
    case MONO_TYPE_VALUETYPE:
        // A struct passes as its unboxed fields only when the boxed class is the parameter's own
        // class.
        return argumentClass == ClassOf(parameter) ? GetManagedFieldArea(argument) : nullptr;
    case MONO_TYPE_CLASS:
    {
        MonoClass* parameterClass = ClassOf(parameter);
        return argumentClass == parameterClass || mono_class_is_subclass_of(argumentClass, parameterClass, false)
                   ? argument
                   : nullptr;
    }
    case MONO_TYPE_STRING:
        return argumentClass == mono_get_string_class() ? argument : nullptr;
    case MONO_TYPE_OBJECT:
        return argument;
    // Arrays, generics, pointers and other element types never pass directly.
    default:
        return nullptr;
    }
}

std::string CallCountMismatchMessage(MonoMethod* method, const char* className, bool argumentGiven,
                                     int parameterCount)
{
    const char* name = mono_method_get_name(method);
    std::string message = Format("Failed to call function %s of class %s\n", name, className);
    if (argumentGiven)
        message += Format("Calling function %s with 1 parameter but the function requires %d.", name, parameterCount);
    else
        message += Format("Calling function %s with no parameters but the function requires %d.", name,
                          parameterCount);
    return message;
}

MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments)
{
    // A null method is reported at log level, not as an error, and gives null.
    if (method == nullptr)
    {
        DebugStringToFile("Couldn't call method  because it wasn't found.", 0, kManagerFile, 2386, kLogModeLog);
        return nullptr;
    }
    return InvokeLogged(method, nullptr, arguments, nullptr);
}

MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments)
{
    MonoClassCache* cache = GetMonoClassCachePtr();
    MonoClass* klass = nullptr;
    if (cache != nullptr)
    {
        // The engine namespace is searched across all loaded images before the editor one; without
        // a current cache the class counts as missing.
        klass = cache->GetMonoClass(className, "TavikEngine");
        if (klass == nullptr)
            klass = cache->GetMonoClass(className, "TavikEditor");
    }
    if (klass == nullptr)
    {
        DebugStringToFile(Format("Couldn't call method %s because the class %s couldn't be found.", methodName,
                                 className),
                          0, kManagerFile, 2367, kLogModeLog);
        return nullptr;
    }
    // -1 matches any parameter count, so the first method of that name in the class is taken.
    MonoMethod* method = mono_class_get_method_from_name(klass, methodName, -1);
    if (method == nullptr)
    {
        DebugStringToFile(Format("Couldn't call method %s in class %s because it wasn't found.", methodName,
                                 className),
                          0, kManagerFile, 2363, kLogModeLog);
        return nullptr;
    }
    return InvokeLogged(method, nullptr, arguments, nullptr);
}

MonoObject* CallMethodChecked(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                              Object* context)
{
    if (method == nullptr)
    {
        DebugStringToFile("Failed to call function because it was null", 0, kManagerFile, 2398, kLogModeError);
        return nullptr;
    }
    MonoMethodSignature* signature = mono_method_signature(method);
    // Instance calls take the instance's run-time class, which is then used only for the mismatch
    // message; static calls drop any instance passed in, so the invoke never receives one.
    if (mono_signature_is_instance(signature))
    {
        if (instance == nullptr)
        {
            DebugStringToFile(Format("Failed to call function %s because the instance was null",
                                     mono_method_get_name(method)),
                              0, kManagerFile, 2407, kLogModeError, context);
            return nullptr;
        }
        klass = mono_object_get_class(instance);
    }
    else
    {
        if (klass == nullptr)
        {
            DebugStringToFile(Format("Failed to call function %s because the class was null",
                                     mono_method_get_name(method)),
                              0, kManagerFile, 2417, kLogModeError, context);
            return nullptr;
        }
        instance = nullptr;
    }

    const uint32_t parameterCount = mono_signature_get_param_count(signature);
    // With no parameters, any argument is ignored.
    if (parameterCount == 0)
        return InvokeLogged(method, instance, nullptr, context);
    // Only one parameter with a non-null argument can be served; one parameter with a null
    // argument, or two or more parameters, falls to the mismatch report, e.g. 2 parameters with an
    // argument reads "with 1 parameter but the function requires 2".
    if (parameterCount == 1 && argument != nullptr)
    {
        void* iterator = nullptr;
        MonoType* parameter = mono_signature_get_params(signature, &iterator);
        if (void* direct = DirectMonoArgument(parameter, argument))
        {
            void* arguments[] = {direct};
            return InvokeLogged(method, instance, arguments, context);
        }
        const CommonMonoClasses* common = GetCommonMonoClasses();
        // The converter follows the call kind: InvokeMember for an instance call, InvokeStatic for
        // a static one; it is null without a current cache or before its common classes are built.
        MonoMethod* converter = common == nullptr ? nullptr
                                : instance != nullptr ? common->invokeMember
                                                      : common->invokeStatic;
        // A missing converter goes through the null-method branch of CallStaticMonoMethod, which
        // logs that the method wasn't found and gives null.
        if (converter == nullptr)
            return CallStaticMonoMethod(converter, nullptr);
        MonoString* name = mono_string_new_wrapper(mono_method_get_name(method));
        // The converter receives the instance, or for a static call the reflection type object of
        // the class, together with the method name and the unconverted argument, and is itself
        // invoked statically.
        void* target = instance != nullptr
                           ? static_cast<void*>(instance)
                           : static_cast<void*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)));
        void* arguments[] = {target, name, argument};
        return InvokeLogged(converter, nullptr, arguments, context);
    }

    DebugStringToFile(CallCountMismatchMessage(method, mono_class_get_name(klass), argument != nullptr,
                                               static_cast<int>(parameterCount)),
                      0, kManagerFile, argument == nullptr ? 2510 : 2514, kLogModeError, context);
    return nullptr;
}

MonoMethod* FindInstanceMethod(MonoClass* klass, const char* methodName)
{
    // Walks from the class up through its parents, so an override on a derived class is found
    // before the base's method; static methods with the same name are skipped.
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (std::string(mono_method_get_name(method)) == methodName &&
                mono_signature_is_instance(mono_method_signature(method)))
                return method;
        }
    }
    return nullptr;
}

MonoObject* CallMethodChecked(MonoObject* instance, const char* methodName, MonoObject* argument, Object* context)
{
    if (instance == nullptr)
    {
        DebugStringToFile(Format("Failed to call function %s because the instance was null", methodName), 0,
                          kManagerFile, 2551, kLogModeError, context);
        return nullptr;
    }
    // Passing a null class is fine because an instance method replaces it with the instance's
    // class; when no method is found, the overload reports the null method as a failed call.
    return CallMethodChecked(nullptr, instance, FindInstanceMethod(mono_object_get_class(instance), methodName),
                             argument, context);
}
