/*
 * Checks a loaded assembly against its registry table through the Mono embedding API.
 * CollectInternalCalls walks every type definition and keeps the methods flagged as internal
 * calls, keyed "Class::method". VerifyInternalCalls matches registry entries against that map in
 * both directions and compares signatures rendered by DescribeManagedSignature. It then runs
 * VerifyLayout on each listed value type, comparing the managed size, instance field count and
 * field offsets with the native record. Problems accumulate as text lines instead of stopping at
 * the first.
 */
#include "Runtime/Export/InternalCallVerifier.h"

#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <map>
#include <set>

namespace
{
std::string TypeName(MonoType* type)
{
    // mono_type_get_name returns an allocated string that the caller must release with mono_free,
    // so it is copied into a std::string first.
    char* name = mono_type_get_name(type);
    std::string result = name != nullptr ? name : "";
    mono_free(name);
    return result;
}

std::map<std::string, MonoMethod*> CollectInternalCalls(MonoImage* image)
{
    std::map<std::string, MonoMethod*> calls;
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Metadata table rows are 1-based, so row runs from 1 to rows inclusive; it is combined with
    // the TypeDef token kind to form each token.
    for (int row = 1; row <= rows; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | row);
        if (klass == nullptr)
            continue;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementationFlags = 0;
            mono_method_get_flags(method, &implementationFlags);
            if ((implementationFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) == 0)
                continue;
            // NestedClassName joins nested classes with '/'. Overloads of one internal call share
            // a key, and the method enumerated last replaces the earlier ones.
            calls[NestedClassName(klass, '/') + "::" + mono_method_get_name(method)] = method;
        }
    }
    return calls;
}

void VerifyLayout(MonoImage* image, const ValueTypeLayout& layout, std::vector<std::string>& problems)
{
    const std::string name = layout.managedName;
    // With no dot, dot is npos and dot + 1 wraps to 0, so the whole name is looked up in the empty
    // namespace. For example, "A.B.Vec" looks up Vec in namespace "A.B".
    const std::string::size_type dot = name.rfind('.');
    const std::string space = dot == std::string::npos ? "" : name.substr(0, dot);
    MonoClass* klass = mono_class_from_name(image, space.c_str(), name.substr(dot + 1).c_str());
    if (klass == nullptr)
    {
        problems.push_back("value type " + name + " is not in the assembly");
        return;
    }
    int alignment = 0;
    // mono_class_value_size gives the unboxed size of the value type; the alignment it also
    // reports is not compared.
    const int size = mono_class_value_size(klass, reinterpret_cast<uint32_t*>(&alignment));
    if (size != static_cast<int>(layout.nativeSize))
        problems.push_back("value type " + name + " has " + std::to_string(size) + " bytes, " + layout.nativeName +
                           " " + std::to_string(layout.nativeSize));
    int instanceFields = 0;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        // Static fields take no space in the value, so only instance fields are counted.
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
            ++instanceFields;
    }
    if (instanceFields != layout.fieldCount)
        problems.push_back("value type " + name + " has " + std::to_string(instanceFields) + " fields, the registry " +
                           std::to_string(layout.fieldCount));
    for (int i = 0; i < layout.fieldCount; ++i)
    {
        const ValueTypeField& expected = layout.fields[i];
        MonoClassField* field = mono_class_get_field_from_name(klass, expected.managedName);
        if (field == nullptr)
        {
            problems.push_back("value type " + name + " has no field " + expected.managedName);
            continue;
        }
        // Mono reports a value type's field offsets as in a boxed object, header included.
        // Subtracting kManagedObjectHeaderSize gives the offset within the raw value that the
        // native record is compared with.
        const size_t offset = mono_field_get_offset(field) - kManagedObjectHeaderSize;
        if (offset != expected.nativeOffset)
            problems.push_back("field " + name + "." + expected.managedName + " lies at " + std::to_string(offset) +
                               ", in " + layout.nativeName + " at " + std::to_string(expected.nativeOffset));
    }
}
} // namespace

std::string DescribeManagedSignature(MonoMethod* method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    // For example, an instance method with two parameters yields "R(P1,P2)", with no spaces, and
    // one with no parameters yields "R()".
    std::string text = mono_signature_is_instance(signature) ? "" : "static ";
    text += TypeName(mono_signature_get_return_type(signature)) + "(";
    void* iterator = nullptr;
    bool first = true;
    while (MonoType* parameter = mono_signature_get_params(signature, &iterator))
    {
        if (!first)
            text += ",";
        text += TypeName(parameter);
        first = false;
    }
    return text + ")";
}

std::vector<std::string> VerifyInternalCalls(MonoImage* image, const InternalCallRegistryTable& registry)
{
    std::vector<std::string> problems;
    const std::map<std::string, MonoMethod*> calls = CollectInternalCalls(image);

    std::set<std::string> registered;
    std::set<std::string> natives;
    for (int i = 0; i < registry.callCount; ++i)
    {
        const InternalCallDescription& call = registry.calls[i];
        // A duplicate name is reported but still checked against the assembly below.
        if (!registered.insert(call.managedName).second)
            problems.push_back(std::string(call.managedName) + " is registered twice");
        // Entries without a native function skip this check, so several declared-only calls never
        // clash with each other.
        if (call.nativeFunction != nullptr && !natives.insert(call.nativeFunction).second)
            problems.push_back(std::string(call.nativeFunction) + " is registered under two names");
        const auto found = calls.find(call.managedName);
        if (found == calls.end())
        {
            problems.push_back(std::string(call.managedName) + " (unit " + call.unit + ") is no internal call of " +
                               registry.assembly);
            continue;
        }
        const std::string actual = DescribeManagedSignature(found->second);
        if (actual != call.managedSignature)
            problems.push_back(std::string(call.managedName) + " is " + actual + " in the assembly, " +
                               call.managedSignature + " in the registry");
    }
    // The reverse pass uses every registry name, including declared-only ones. An assembly call is
    // reported here only when no entry names it at all.
    for (const auto& [name, method] : calls)
    {
        if (registered.count(name) == 0)
            problems.push_back(name + " is an internal call of " + registry.assembly + " that is not registered");
    }
    for (int i = 0; i < registry.layoutCount; ++i)
        VerifyLayout(image, registry.layouts[i], problems);
    return problems;
}
