#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <cstdint>

typedef struct _MonoClass MonoClass;
typedef struct _MonoClassField MonoClassField;

// The managed wrapper of a native object: the one cached in the object, else a new object of the
// managed class of its class ID, bound and cached (no constructor runs). Null for null, for a
// script component (its managed object is its script instance) and for a class without a managed
// class.
MonoObject* ObjectToMonoObjectImpl(Object* object);
MonoObject* ObjectToMonoObjectImpl2(Object* object, int unused);
// The wrapper of the object an instance ID names (loaded on demand); null for 0.
MonoObject* TransferPPtrToMonoObject(int instanceID, MonoClass* klass, int unused, MonoClassField* field,
                                     MonoObject* instance);

