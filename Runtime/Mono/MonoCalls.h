#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <string>

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoType MonoType;

// Guarded calls from native code into managed code. A managed exception is logged with the script's
// file and line and never propagates; every failure is reported and gives null.

// Invokes a static method.
MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments);
// Finds the class in namespace TavikEngine, else TavikEditor, then the method by name.
MonoObject* CallStaticMonoMethod(const char* className, const char* methodName, void** arguments);

// Calls a method with at most one argument. An argument whose type does not pass directly goes
// through the managed SetupCoroutine, which converts it.
MonoObject* CallMethodChecked(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                              Object* context);
// The same for the instance method of that name on the instance's class or a base.
MonoObject* CallMethodChecked(MonoObject* instance, const char* methodName, MonoObject* argument, Object* context);

// The argument as an invoke takes it for a parameter of that type without conversion: the unboxed
// value or the object itself; null when it does not pass directly.
void* DirectMonoArgument(MonoType* parameter, MonoObject* argument);

// The report of a call by name whose argument count does not fit the method's parameters.
std::string CallCountMismatchMessage(MonoMethod* method, const char* className, bool argumentGiven,
                                     int parameterCount);

// The instance method of that name (any parameter count) on the class or its nearest base.
MonoMethod* FindInstanceMethod(MonoClass* klass, const char* methodName);
