#pragma once

#include <string>

class Object;
typedef struct _MonoClass MonoClass;
typedef struct _MonoClassField MonoClassField;
typedef struct _MonoObject MonoObject;

// Object references of script fields.

// The wrapper of the object an instance ID names, for a field of class klass: null for 0, for an
// object that cannot be loaded, and (with a log line) for one that is not of that class.
MonoObject* ScriptReferenceToMonoObject(int instanceID, MonoClass* klass, int classID, MonoClassField* field,
                                        MonoObject* holder);
// The instance ID of the engine object a field's wrapper stands for; 0 for null.
int GetScriptReferenceInstanceID(MonoObject* wrapper);
// Whether a script field of the managed class of that name (no namespace) can refer to the object:
// the script class of a script component, else the managed class of the object's native class, or
// one of their bases, has the name.
bool IsObjectOfManagedClass(Object& object, const std::string& className);
