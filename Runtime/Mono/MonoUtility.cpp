#include "Runtime/Mono/MonoUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptCalls.h"
#include "Runtime/Utilities/RefCounted.h"
#include "Runtime/Utilities/UTF8.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int kFastStringLength = 256;
}

MonoString* MonoStringNew(const char* utf8)
{
    MonoString* string = mono_string_new_wrapper(utf8 != nullptr ? utf8 : "");
    // The runtime gives null for text that is not valid UTF-8.
    return string != nullptr ? string : mono_string_new_wrapper("");
}

MonoString* MonoStringNew(const std::string& utf8)
{
    return MonoStringNew(utf8.c_str());
}

MonoString* MonoStringNewLength(const char* bytes, int length)
{
    std::vector<char> terminated(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (bytes != nullptr && length > 0)
        std::memcpy(terminated.data(), bytes, static_cast<size_t>(length));
    return MonoStringNew(terminated.data());
}

MonoString* MonoStringNewLengthReplacingInvalid(const char* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return MonoStringNew("");
    const UTF8* source = reinterpret_cast<const UTF8*>(bytes);
    const UTF8* const sourceEnd = reinterpret_cast<const UTF8*>(std::find(bytes, bytes + length, '\0'));
    if (source == sourceEnd)
        return MonoStringNew("");
    // Never more UTF-16 units than bytes: a replacement takes at least one byte.
    std::vector<UTF16> units(static_cast<size_t>(sourceEnd - source));
    UTF16* target = units.data();
    UTF16* const targetEnd = target + units.size();
    while (source < sourceEnd)
    {
        if (ConvertUTF8toUTF16(&source, sourceEnd, &target, targetEnd, lenientConversion) == conversionOK)
            break;
        *target++ = 0xFFFD;
        ++source;
    }
    return mono_string_new_utf16(mono_domain_get(), units.data(), static_cast<int32_t>(target - units.data()));
}

bool FastTestAndConvertUtf16ToAscii(char* target, const unsigned short* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (source[i] >= 128)
            return false;
        target[i] = static_cast<char>(source[i]);
    }
    return true;
}

std::string MonoStringToCpp(MonoString* string)
{
    if (string == nullptr)
        return std::string();
    const int length = mono_string_length(string);
    if (length <= kFastStringLength)
    {
        char buffer[kFastStringLength];
        const mono_unichar2* units = mono_string_chars(string);
        if (FastTestAndConvertUtf16ToAscii(buffer, reinterpret_cast<const unsigned short*>(units), length))
            return std::string(buffer, static_cast<size_t>(length));
    }
    char* utf8 = mono_string_to_utf8(string);
    std::string result = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return result;
}

void MonoFreeDeleter::operator()(char* text) const
{
    mono_free(text);
}

MonoUtf8 MonoStringToUtf8(MonoString* string)
{
    return MonoUtf8(string != nullptr ? mono_string_to_utf8(string) : nullptr);
}

MonoArray* CreateStructArray(const void* elements, int count, MonoClass* elementClass)
{
    if (elements == nullptr || count < 0)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
    if (count > 0)
    {
        const int size = mono_class_array_element_size(elementClass);
        std::memcpy(mono_array_addr_with_size(array, size, 0), elements,
                    static_cast<size_t>(count) * static_cast<size_t>(size));
    }
    return array;
}

MonoArray* CreateStructArrayStride(const void* elements, int count, MonoClass* elementClass, int stride)
{
    if (elements == nullptr || count < 0)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
    const int size = mono_class_array_element_size(elementClass);
    const char* source = static_cast<const char*>(elements);
    for (int i = 0; i < count; ++i, source += stride)
        std::memcpy(mono_array_addr_with_size(array, size, i), source, static_cast<size_t>(size));
    return array;
}

int mono_array_length_safe(MonoArray* array)
{
    return array != nullptr ? static_cast<int>(mono_array_length(array)) : 0;
}

bool MonoObjectToBool(MonoObject* object)
{
    if (object == nullptr)
        return false;
    if (mono_type_get_type(mono_class_get_type(mono_object_get_class(object))) != MONO_TYPE_BOOLEAN)
        return false;
    return *static_cast<const MonoBoolean*>(GetManagedFieldArea(object)) != 0;
}

MonoClass* mono_reflection_type_get_class(MonoObject* type)
{
    if (type == nullptr)
        return nullptr;
    return mono_type_get_class(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(type)));
}

int GetClassIDFromMonoClass(MonoClass* klass)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "TavikEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        const int classID = Object::StringToClassID(name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

MonoObject* SetWrappedPtr(MonoObject* wrapper, Object* object)
{
    LockObjectCreation();
    ManagedObjectFields& fields = GetManagedObjectFields(wrapper);
    fields.nativeObject = object;
    fields.instanceID = object->GetInstanceID();
    object->SetCachedMonoObject(wrapper);
    UnlockObjectCreation();
    return wrapper;
}

MonoObject* RefCountedToMonoObjectImpl(RefCounted* object, MonoClass* klass)
{
    if (object == nullptr)
        return nullptr;
    MonoObject* handle = mono_object_new(mono_domain_get(), klass);
    *static_cast<RefCounted**>(GetManagedFieldArea(handle)) = object;
    object->AddScriptReference();
    return handle;
}

void mono_runtime_object_init_exception(MonoObject* object, MonoException** exception)
{
    MonoClass* klass = mono_object_get_class(object);
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (std::strcmp(mono_method_get_name(method), ".ctor") != 0 ||
            mono_signature_get_param_count(mono_method_signature(method)) != 0)
            continue;
        InvokeScriptMethod(method, object, nullptr, reinterpret_cast<MonoObject**>(exception));
        return;
    }
    *exception = nullptr;
}
