/*
 * Shared fixtures for data-file tests: four registrable object classes, one-time class
 * registration, cleanup of their live objects, and small helpers that build byte vectors by hand.
 * A test calls EnsureDataFileTestClassesRegistered before creating any of these objects. It can
 * build expected file bytes with HexBytes, CString and Append, and it ends with
 * DeleteDataFileTestObjects. TestAsset records its AwakeFromLoad and CheckConsistency calls, so
 * tests can check the order in which loading invokes them.
 */
#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// An asset with a name, a number, a text, one reference and a list of references.
class TestAsset : public TransferRedirects<TestAsset, NamedObject>
{
public:
    using Super = NamedObject;
    explicit TestAsset(ObjectCreationMode mode) : TransferRedirects(mode) {}

    int GetClassID() const override { return GetClassIDStatic(); }
    // Counts every awake and keeps the last mode, so a test can tell whether loading awoke the
    // object once and how.
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        ++awakeCount;
        lastAwakeMode = mode;
    }
    // True only if the check ran while awakeCount was still zero, that is, before any
    // AwakeFromLoad.
    void CheckConsistency() override { consistencyCheckedBeforeAwake = awakeCount == 0; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Flag, "m_Flag");
        // The Align after the one-byte m_Flag is part of the stored layout, so readers and writers
        // must align at the same point or every later field shifts.
        transfer.Align();
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Text, "m_Text");
        transfer.Transfer(m_Other, "m_Other");
        transfer.Transfer(m_List, "m_List");
    }

    // The IDs 1101 to 1104 must not collide with any other registered class, because
    // RegisterInitializeClassCallback keys on them.
    static int GetClassIDStatic() { return 1101; }
    static const char* GetTypeString() { return "TestAsset"; }
    static void RegisterClass() { RegisterClassWithBase<TestAsset>("TestAsset", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<TestAsset>(mode); }

    int32_t m_Value = 0;
    uint8_t m_Flag = 0;
    float m_Scale = 1.0f;
    std::string m_Text;
    PPtr<TestAsset> m_Other;
    std::vector<PPtr<TestAsset>> m_List;
    // These three members are not transferred, so they describe this instance only and are never
    // read from a file.
    int awakeCount = 0;
    AwakeFromLoadMode lastAwakeMode = kDefaultAwakeFromLoad;
    bool consistencyCheckedBeforeAwake = false;
};

// A different class, to check that references are typed.
class OtherTestAsset : public TransferRedirects<OtherTestAsset, NamedObject>
{
public:
    using Super = NamedObject;
    // Transfers only the NamedObject fields, so it differs from TestAsset by class and not by
    // data.
    explicit OtherTestAsset(ObjectCreationMode mode) : TransferRedirects(mode) {}

    int GetClassID() const override { return GetClassIDStatic(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 1102; }
    static const char* GetTypeString() { return "OtherTestAsset"; }
    static void RegisterClass() { RegisterClassWithBase<OtherTestAsset>("OtherTestAsset", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<OtherTestAsset>(mode); }
};

// The smallest stored class: a number and a reference (12 bytes).
class TestValue : public TransferRedirects<TestValue, EditorExtension>
{
public:
    using Super = EditorExtension;
    explicit TestValue(ObjectCreationMode mode) : TransferRedirects(mode) {}

    int GetClassID() const override { return GetClassIDStatic(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Ref, "m_Ref");
    }

    static int GetClassIDStatic() { return 1103; }
    static const char* GetTypeString() { return "TestValue"; }
    static void RegisterClass() { RegisterClassWithBase<TestValue>("TestValue", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<TestValue>(mode); }

    int32_t m_Value = 0;
    PPtr<TestValue> m_Ref;
};

// A TestValue whose objects each carry their own stored tree.
class PerObjectTestValue : public TransferRedirects<PerObjectTestValue, EditorExtension>
{
public:
    using Super = EditorExtension;
    explicit PerObjectTestValue(ObjectCreationMode mode) : TransferRedirects(mode) {}

    int GetClassID() const override { return GetClassIDStatic(); }
    // Returning true makes each stored object of this class carry its own type tree instead of
    // sharing the class entry.
    bool GetNeedsPerObjectTypeTree() const override { return true; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
    }

    static int GetClassIDStatic() { return 1104; }
    static const char* GetTypeString() { return "PerObjectTestValue"; }
    static void RegisterClass() { RegisterClassWithBase<PerObjectTestValue>("PerObjectTestValue", false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<PerObjectTestValue>(mode); }

    int32_t m_Value = 0;
};

inline void EnsureDataFileTestClassesRegistered()
{
    // The lambda runs once per process. Module initializers run first, then every callback is
    // registered before InitializeAllClasses, which registers the classes through those callbacks.
    static const bool registered = [] {
        RunModuleInitializers();
        RegisterInitializeClassCallback(TestAsset::GetClassIDStatic(), &TestAsset::RegisterClass, nullptr, nullptr);
        RegisterInitializeClassCallback(OtherTestAsset::GetClassIDStatic(), &OtherTestAsset::RegisterClass, nullptr,
                                        nullptr);
        RegisterInitializeClassCallback(TestValue::GetClassIDStatic(), &TestValue::RegisterClass, nullptr, nullptr);
        RegisterInitializeClassCallback(PerObjectTestValue::GetClassIDStatic(), &PerObjectTestValue::RegisterClass,
                                        nullptr, nullptr);
        Object::InitializeAllClasses();
        return true;
    }();
    (void)registered;
}

// Deletes every live object of the test classes.
inline void DeleteDataFileTestObjects()
{
    for (int classID : {TestAsset::GetClassIDStatic(), OtherTestAsset::GetClassIDStatic(), TestValue::GetClassIDStatic(),
                        PerObjectTestValue::GetClassIDStatic()})
    {
        // Each class's objects are gathered into a list before any is deleted, and the deleting
        // loop then walks that list.
        std::vector<Object*> objects;
        Object::FindObjectsOfType(classID, &objects);
        for (Object* object : objects)
            delete object;
    }
}

// Bytes from hex text ("0a 00 ff"), whitespace ignored.
inline std::vector<uint8_t> HexBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair)
        bytes.push_back(static_cast<uint8_t>(std::strtoul(pair.c_str(), nullptr, 16)));
    return bytes;
}

// The characters of text followed by a NUL byte.
inline std::vector<uint8_t> CString(const std::string& text)
{
    // For example, "ab" becomes {'a', 'b', 0}.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}
