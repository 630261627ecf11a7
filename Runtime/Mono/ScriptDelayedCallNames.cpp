// The names of the delayed calls that scripts queue, for the queue's console lines: the invoked
// method, the waiting coroutine, the destruction.
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoInvokes.h"

#include <string>

namespace
{
std::string ScriptClassOf(const Object* behaviour)
{
    MonoClass* klass = behaviour != nullptr ? static_cast<const MonoBehaviour*>(behaviour)->GetScriptClass() : nullptr;
    return klass != nullptr ? std::string(mono_class_get_name(klass)) + "." : std::string();
}

std::string InvokeName(const Object* behaviour, void* methodName)
{
    return "Invoke of " + ScriptClassOf(behaviour) + static_cast<const char*>(methodName);
}

// A routine started from an enumerator object has no start method: the compiler names its enumerator
// class "<Routine>..." inside the class that declares the routine.
std::string RoutineName(const Coroutine& coroutine)
{
    if (coroutine.m_StartMethod != nullptr)
        return std::string(mono_class_get_name(mono_method_get_class(coroutine.m_StartMethod))) + "." +
               mono_method_get_name(coroutine.m_StartMethod);
    MonoClass* enumerator = mono_object_get_class(coroutine.m_Enumerator);
    const std::string name = mono_class_get_name(enumerator);
    const size_t close = name.find('>');
    MonoClass* declaring = mono_class_get_nesting_type(enumerator);
    if (name.rfind('<', 0) != 0 || close == std::string::npos || declaring == nullptr)
        return name;
    return std::string(mono_class_get_name(declaring)) + "." + name.substr(1, close - 1);
}

std::string CoroutineWaitName(const Object*, void* coroutine)
{
    return "WaitForSeconds in coroutine " + RoutineName(*static_cast<const Coroutine*>(coroutine));
}

std::string DestroyName(const Object*, void*)
{
    return "Destroy";
}

void InitializeScriptDelayedCallNamesModule()
{
    RegisterDelayedCallName(&ForwardInvokeDelayed, &InvokeName);
    RegisterDelayedCallName(&Coroutine::ContinueCoroutine, &CoroutineWaitName);
    RegisterDelayedCallName(&DelayedDestroyComponentCallback, &DestroyName);
}

const ModuleInitializerRegistration gScriptDelayedCallNamesModule("ScriptDelayedCallNames",
                                                                  &InitializeScriptDelayedCallNamesModule);
} // namespace
