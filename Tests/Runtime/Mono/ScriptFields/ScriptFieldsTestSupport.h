/*
 * Test helpers for script field tests. They load one script manager per process, make script
 * assets and components that are destroyed at the end of a test, read and write managed fields by
 * name, and reverse the byte order of a serialized stream by walking its type tree. A Scripts
 * object must live for the whole test, because it registers the manager in the manager context and
 * destroys every object it owns when it goes out of scope. StreamSwapper and DumpTypeTree both
 * walk TypeTree nodes recursively, with children visited in order.
 */
#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/MonoTestRuntime.h"
#include "Tests/Support/ScriptManagerLoading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Script components of a test assembly loaded the way the player loads scripts: one script manager
// for the process, holding the engine assembly and the test assembly as script assembly.
namespace script_fields_test
{
constexpr const char* kAssemblyIdentifier = "Fixture";

inline MonoManager& LoadedManager(const char* assemblyPath)
{
    // The function-local static runs once per process, so only the first caller's assemblyPath is
    // used; later calls get the same manager whatever path they pass.
    static MonoManager* manager = [assemblyPath] {
        StartMonoTestRuntime(assemblyPath);
        return &LoadScriptManager(assemblyPath, kAssemblyIdentifier);
    }();
    return *manager;
}

// Script assets and components made for one test, destroyed after it.
class Scripts
{
public:
    explicit Scripts(const char* assemblyPath) : m_Manager(LoadedManager(assemblyPath))
    {
        // Components look up the script manager through the context, so it must be set before any
        // script is bound.
        GetManagerContext().m_Managers[ManagerContext::kMonoManager] = &m_Manager;
    }
    ~Scripts()
    {
        GetManagerContext().m_Managers[ManagerContext::kMonoManager] = nullptr;
        // Objects are destroyed in reverse order of creation, so components go before the scripts
        // they were made from.
        for (auto it = m_Owned.rbegin(); it != m_Owned.rend(); ++it)
            DestroyObject(*it);
    }
    Scripts(const Scripts&) = delete;
    Scripts& operator=(const Scripts&) = delete;

    MonoScript& Script(const std::string& className)
    {
        // Taking a reference to the map entry creates it on first lookup, so each class name is
        // bound at most once per Scripts object.
        MonoScript*& script = m_Scripts[className];
        if (script == nullptr)
        {
            // The binding's console output is captured, so it does not show in the test log.
            CaptureStdout([&] { script = Own(NewBoundScript(m_Manager, className, kAssemblyIdentifier)); });
        }
        return *script;
    }

    // A component of the script without a game object, with a new instance of the script's class.
    MonoBehaviour& Component(const std::string& className)
    {
        auto* behaviour = Own(new MonoBehaviour(kCreateObjectDefault));
        // Reset runs before the script is attached, so the component starts from defaults when its
        // instance is made.
        behaviour->Reset();
        behaviour->SetScript(PPtr<MonoScript>(&Script(className)), nullptr);
        return *behaviour;
    }

    template<class T>
    T* Own(T* object)
    {
        // Everything passed through Own is destroyed by the destructor, in reverse order.
        m_Owned.push_back(object);
        return object;
    }

private:
    MonoManager& m_Manager;
    std::map<std::string, MonoScript*> m_Scripts;
    std::vector<Object*> m_Owned;
};

inline MonoClassField* FieldNamed(MonoObject* object, const char* name)
{
    // Searches from the object's class up through its parents, so a field declared in a derived
    // class hides a base field with the same name; returns nullptr if no class in the chain has
    // the field.
    for (MonoClass* klass = mono_object_get_class(object); klass != nullptr; klass = mono_class_get_parent(klass))
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
            return field;
    return nullptr;
}

template<class T>
T Get(MonoObject* object, const char* name)
{
    // Zero-initialised, so T comes back as zero if the field read leaves it untouched.
    T value{};
    mono_field_get_value(object, FieldNamed(object, name), &value);
    return value;
}

template<class T>
void Set(MonoObject* object, const char* name, T value)
{
    // Reference-type values such as MonoString* or MonoObject* are passed as the pointer itself.
    // Value types are passed by address, which is the form mono_field_set_value expects for each
    // kind.
    if constexpr (std::is_pointer_v<T>)
        mono_field_set_value(object, FieldNamed(object, name), value);
    else
        mono_field_set_value(object, FieldNamed(object, name), &value);
}

inline std::string GetString(MonoObject* object, const char* name)
{
    MonoString* text = Get<MonoString*>(object, name);
    // A null managed string is returned as the text "(null)", so callers can compare it like any
    // other string.
    if (text == nullptr)
        return "(null)";
    char* utf8 = mono_string_to_utf8(text);
    std::string result(utf8);
    // The UTF-8 copy is allocated by the runtime, so it is freed with mono_free once it has been
    // copied into the std::string.
    mono_free(utf8);
    return result;
}

template<class T>
std::vector<T> GetArray(MonoObject* object, const char* name)
{
    MonoArray* array = Get<MonoArray*>(object, name);
    std::vector<T> values;
    if (array == nullptr)
        return values;
    // The element size comes from the array's class, and each element is copied as sizeof(T) bytes
    // from its own slot.
    const int stride = mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    for (uintptr_t i = 0; i < mono_array_length(array); ++i)
    {
        T value{};
        std::memcpy(&value, mono_array_addr_with_size(array, stride, i), sizeof(T));
        values.push_back(value);
    }
    return values;
}

// Reverses every value of a native-order stream as its type tree lays it out, making the stream a
// machine of the other byte order would have written.
class StreamSwapper
{
public:
    explicit StreamSwapper(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    // Returns false if the tree does not match the bytes: an array node without exactly two
    // children, a leaf with no positive size, or any read past the end of the buffer.
    bool Swap(const TypeTree& node)
    {
        if (node.m_IsArray != 0)
        {
            if (node.m_Children.size() != 2 || !Fits(4))
                return false;
            // The count is read before it is reversed, because it is still in native order at that
            // point. A count of zero or less swaps no elements.
            int32_t count = 0;
            std::memcpy(&count, &m_Bytes[m_Position], 4);
            Reverse(4);
            // Every element is laid out by the last child, the array's data node.
            for (int32_t i = 0; i < count; ++i)
                if (!Swap(node.m_Children.back()))
                    return false;
        }
        else if (node.m_Children.empty())
        {
            if (node.m_ByteSize <= 0 || !Fits(node.m_ByteSize))
                return false;
            Reverse(node.m_ByteSize);
        }
        else
        {
            for (const TypeTree& child : node.m_Children)
                if (!Swap(child))
                    return false;
        }
        // Padding is skipped, not reversed. The position rounds up to a multiple of 4, so 5
        // becomes 8 and 8 stays 8.
        if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
            m_Position = (m_Position + 3) & ~size_t(3);
        return true;
    }
    // After Swap returns, this tells the caller how many bytes the tree accounted for, so it can
    // check the whole stream was covered.
    size_t Position() const { return m_Position; }

private:
    bool Fits(size_t size) const { return m_Position + size <= m_Bytes.size(); }
    void Reverse(size_t size)
    {
        std::reverse(m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Position),
                     m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Position + size));
        m_Position += size;
    }

    std::vector<uint8_t>& m_Bytes;
    size_t m_Position = 0;
};

// One line a node: indentation, name, type, byte size, meta flags in hex, and "array" for array nodes.
inline void DumpTypeTree(const TypeTree& node, int depth, std::string& out)
{
    char line[512];
    // The %*s with an empty string indents by two spaces per depth; depth 2 gives four spaces.
    // Lines longer than the buffer are truncated by snprintf.
    std::snprintf(line, sizeof(line), "%*s%s %s %d 0x%x%s\n", depth * 2, "", node.m_Name.c_str(), node.m_Type.c_str(),
                  node.m_ByteSize, static_cast<unsigned>(node.m_MetaFlag), node.m_IsArray != 0 ? " array" : "");
    out += line;
    for (const TypeTree& child : node.m_Children)
        DumpTypeTree(child, depth + 1, out);
}
} // namespace script_fields_test
