/*
 * Builds a script object reference's type name, "PPtr<$Name>", in the caller's buffer, replacing
 * what it held.
 */
#include "Runtime/Mono/MonoPPtr.h"

#include "Runtime/Mono/MonoIncludes.h"

const char* CalculateMonoPPtrTypeString(std::string& buffer, MonoClass* klass)
{
    buffer.assign("PPtr<$");
    if (klass != nullptr)
        buffer.append(mono_class_get_name(klass));
    buffer.push_back('>');
    return buffer.c_str();
}
