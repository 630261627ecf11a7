#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <memory>
#include <string>

typedef struct _MonoArray MonoArray;
typedef struct _MonoClass MonoClass;
typedef struct _MonoException MonoException;
typedef struct _MonoString MonoString;
class RefCounted;

// Strings. A null native string is the empty managed string and a null managed string the empty
// native one; text that is not valid UTF-8 becomes the empty managed string.
MonoString* MonoStringNew(const char* utf8);
MonoString* MonoStringNew(const std::string& utf8);
// The first length bytes (ending at a NUL among them).
MonoString* MonoStringNewLength(const char* bytes, int length);
// The same, but each byte that starts no valid UTF-8 sequence becomes U+FFFD instead of the whole
// text becoming empty: for received or stored bodies, whose text must not vanish over one bad byte.
MonoString* MonoStringNewLengthReplacingInvalid(const char* bytes, int length);
// UTF-8 of a managed string; short ASCII strings are copied unit by unit, keeping NUL units.
std::string MonoStringToCpp(MonoString* string);
// Text a script stores and must get back as it was: every UTF-16 unit survives both ways, NUL units
// and unpaired surrogates included (an unpaired surrogate takes the three-byte form of its value).
// Bytes that form no such sequence read back as one U+FFFD each. Null is the empty text.
std::string MonoStringToBytes(MonoString* string);
MonoString* MonoStringFromBytes(const std::string& bytes);
// A runtime-allocated UTF-8 copy of a managed string, freed with the runtime's allocator; null for null.
struct MonoFreeDeleter
{
    void operator()(char* text) const;
};
using MonoUtf8 = std::unique_ptr<char, MonoFreeDeleter>;
MonoUtf8 MonoStringToUtf8(MonoString* string);
// Copies count UTF-16 units one byte each while they are below 128; false at the first that is not.
bool FastTestAndConvertUtf16ToAscii(char* target, const unsigned short* source, int count);

// A new managed array of count elements of the class, filled by one copy of the native elements
// (empty when elements is null); the stride form copies element by element, stride bytes apart.
MonoArray* CreateStructArray(const void* elements, int count, MonoClass* elementClass);
MonoArray* CreateStructArrayStride(const void* elements, int count, MonoClass* elementClass, int stride);
// The element count; 0 for null.
int mono_array_length_safe(MonoArray* array);

// True only for a boxed boolean that is not 0.
bool MonoObjectToBool(MonoObject* object);
// "Namespace.Outer<separator>Inner" of a class, its nesting types outward from it.
std::string NestedClassName(MonoClass* klass, char separator);
// The class a System.Type object stands for; null for null.
MonoClass* mono_reflection_type_get_class(MonoObject* type);
// The native class ID of a managed class or its nearest engine base (ScriptableObject counts as
// MonoBehaviour); -1 when none.
int GetClassIDFromMonoClass(MonoClass* klass);
// Binds a wrapper to its native object: instance ID and address into the wrapper, the wrapper cached
// (pinned) in the object. Returns the wrapper.
MonoObject* SetWrappedPtr(MonoObject* wrapper, Object* object);
// A new managed handle of a reference-counted native object (one more script reference); null for
// null.
MonoObject* RefCountedToMonoObjectImpl(RefCounted* object, MonoClass* klass);
// Runs the parameterless constructor declared by the object's own class; none: exception null.
void mono_runtime_object_init_exception(MonoObject* object, MonoException** exception);
