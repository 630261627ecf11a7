/*
 * Serializes array fields of script instances, with one template each for numbers and math values,
 * object references and strings. Each template copies the field's managed array into a native
 * vector and passes the vector to transfer.Transfer. When the transfer reads, or for references
 * remaps, it then builds or reuses a managed array of the new size and stores it into the field.
 * Whether the field's current array is read first is chosen at compile time from the transfer
 * type.
 */
#pragma once

#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoPPtr.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptReferences.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Array fields of scripts: the managed array is copied into a native vector, the vector moves
// through the transfer, and readers (and the remapper, for references) store a managed array back.
// A null array counts as an empty one.

namespace script_array_fields
{
// True for both streamed binary readers, which fill the vector from the stream alone, so the
// field's current array is neither read nor reused for them.
template<class K>
constexpr bool kIsStreamRead = std::is_same_v<K, StreamedBinaryRead<false>> || std::is_same_v<K, StreamedBinaryRead<true>>;

inline MonoArray* GetArrayField(MonoObject* instance, MonoClassField* field)
{
    // A null instance gives a null array, which the copy helpers treat as empty.
    MonoArray* array = nullptr;
    if (instance != nullptr)
        mono_field_get_value(instance, field, &array);
    return array;
}

// The field's array when it can hold `count` elements as it is, else a new one stored nowhere yet.
inline MonoArray* ArrayForCount(MonoArray* current, MonoClass* elementClass, size_t count, bool reuse)
{
    // The field's array is kept only when reuse is set and its length equals the new count;
    // otherwise a fresh array is made, which the caller must store into the field.
    if (reuse && current != nullptr && mono_array_length(current) == count)
        return current;
    return mono_array_new(mono_domain_get(), elementClass, count);
}

template<class T>
void CopyFromArray(MonoArray* array, MonoClass* elementClass, std::vector<T>& values)
{
    const size_t length = array != nullptr ? mono_array_length(array) : 0;
    values.resize(length);
    // Elements are addressed at the runtime's element size while sizeof(T) bytes are copied, so T
    // must match the managed element layout.
    const int stride = mono_class_array_element_size(elementClass);
    for (size_t i = 0; i < length; ++i)
        std::memcpy(&values[i], mono_array_addr_with_size(array, stride, i), sizeof(T));
}

template<class T>
void CopyIntoArray(MonoArray* array, MonoClass* elementClass, const std::vector<T>& values)
{
    const int stride = mono_class_array_element_size(elementClass);
    for (size_t i = 0; i < values.size(); ++i)
        std::memcpy(mono_array_addr_with_size(array, stride, i), &values[i], sizeof(T));
}

inline void CopyFromArray(MonoArray* array, std::vector<MonoPPtr>& references)
{
    const size_t length = array != nullptr ? mono_array_length(array) : 0;
    // Only each element's instance ID is filled in; the other MonoPPtr members keep their
    // defaults.
    references.assign(length, MonoPPtr{});
    for (size_t i = 0; i < length; ++i)
        references[i].m_InstanceID = GetScriptReferenceInstanceID(mono_array_get(array, MonoObject*, i));
}

inline void CopyFromArray(MonoArray* array, std::vector<std::string>& strings)
{
    const size_t length = array != nullptr ? mono_array_length(array) : 0;
    strings.assign(length, std::string());
    for (size_t i = 0; i < length; ++i)
        strings[i] = MonoStringToCpp(mono_array_get(array, MonoString*, i));
}
} // namespace script_array_fields

// Arrays of numbers and math values; T is the native element (int, float, UInt8, BitField and the
// math value types), copied as raw bytes at the managed array's element stride.
template<class T, class K>
void TransferArrayBuiltins(MonoObject* instance, MonoClassField* field, const char* name, MonoClass* elementClass,
                           K& transfer, int metaFlags)
{
    // Number and string arrays hold no object references, so remapping has nothing to do.
    if constexpr (std::is_same_v<K, RemapPPtrTransfer>)
        return;
    else
    {
        using namespace script_array_fields;
        std::vector<T> values;
        MonoArray* current = nullptr;
        // Only these two transfers start from the field's current contents, and for the rest the
        // vector starts empty. A SafeBinaryRead that leaves the vector untouched therefore writes
        // the same elements back into the same array.
        if constexpr (std::is_same_v<K, SafeBinaryRead> || std::is_same_v<K, StreamedBinaryWrite<false>>)
        {
            current = GetArrayField(instance, field);
            CopyFromArray(current, elementClass, values);
        }
        // Byte vectors align after themselves (the vector's own transfer).
        transfer.Transfer(values, name, metaFlags);
        if constexpr (K::IsReading())
        {
            // Stream reads always get a new array; other readers reuse the field's array when the
            // count is unchanged and overwrite its elements in place.
            MonoArray* array = ArrayForCount(current, elementClass, values.size(), !kIsStreamRead<K>);
            CopyIntoArray(array, elementClass, values);
            mono_field_set_value(instance, field, array);
        }
    }
}

template<class K>
void TransferArrayPPtr(MonoObject* instance, MonoClassField* field, const char* name, MonoClass* elementClass,
                       int classID, K& transfer, int metaFlags)
{
    using namespace script_array_fields;
    std::vector<MonoPPtr> references;
    if constexpr (std::is_same_v<K, ProxyTransfer>)
    {
        std::string typeName;
        typeName.reserve(MonoPPtr::kTypeStringCapacity);
        // The prototype gives the proxy the element class and a type-name buffer reserved to
        // MonoPPtr::kTypeStringCapacity; the instance and field are not touched on this path.
        MonoPPtr prototype{0, &typeName, elementClass};
        TransferWithProxyElement(transfer, references, prototype, name, metaFlags);
    }
    else
    {
        MonoArray* current = nullptr;
        // Every transfer except the stream reads starts from the field's current references,
        // writers and the remapper included.
        if constexpr (!kIsStreamRead<K>)
        {
            current = GetArrayField(instance, field);
            CopyFromArray(current, references);
        }
        transfer.Transfer(references, name, metaFlags);
        // The remapper also writes back: after Transfer has replaced the instance IDs, each is
        // turned into a managed object and stored with mono_array_setref, the runtime's setter for
        // reference elements.
        if constexpr (K::IsReading() || std::is_same_v<K, RemapPPtrTransfer>)
        {
            MonoArray* array = ArrayForCount(current, elementClass, references.size(), !kIsStreamRead<K>);
            for (size_t i = 0; i < references.size(); ++i)
                mono_array_setref(array, i, ScriptReferenceToMonoObject(references[i].m_InstanceID, elementClass,
                                                                        classID, field, instance));
            mono_field_set_value(instance, field, array);
        }
    }
}

template<class K>
void TransferArrayString(MonoObject* instance, MonoClassField* field, const char* name, MonoClass* elementClass,
                         K& transfer, int metaFlags)
{
    if constexpr (std::is_same_v<K, RemapPPtrTransfer>)
        return;
    else
    {
        using namespace script_array_fields;
        std::vector<std::string> strings;
        MonoArray* current = nullptr;
        if constexpr (std::is_same_v<K, SafeBinaryRead> || std::is_same_v<K, StreamedBinaryWrite<false>>)
        {
            current = GetArrayField(instance, field);
            CopyFromArray(current, strings);
        }
        transfer.Transfer(strings, name, metaFlags);
        if constexpr (K::IsReading())
        {
            // A reused array's old strings are replaced one by one; text that is not valid UTF-8
            // becomes an empty string through MonoStringNew.
            MonoArray* array = ArrayForCount(current, elementClass, strings.size(), !kIsStreamRead<K>);
            for (size_t i = 0; i < strings.size(); ++i)
                mono_array_setref(array, i, MonoStringNew(strings[i]));
            mono_field_set_value(instance, field, array);
        }
    }
}

