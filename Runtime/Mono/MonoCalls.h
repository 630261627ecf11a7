#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;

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

// The instance method of that name (any parameter count) on the class or its nearest base.
MonoMethod* FindInstanceMethod(MonoClass* klass, const char* methodName);
