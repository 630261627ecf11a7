#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

typedef struct _MonoClass MonoClass;

// One object reference of a script field while it is transferred. It is stored as a PPtr<Object>;
// its type name carries the managed class of the field ("PPtr<$Name>"), built into the caller's
// buffer, or is "PPtr<$>" without a buffer.
struct MonoPPtr
{
    int32_t m_InstanceID = 0;
    std::string* m_TypeString = nullptr;
    MonoClass* m_Class = nullptr;

    // Callers reserve this much; a longer class name still fits, the string grows.
    static constexpr size_t kTypeStringCapacity = 128;
};

// Writes "PPtr<$" + the class's name + ">" into the buffer and returns it; "PPtr<$>" without a class.
const char* CalculateMonoPPtrTypeString(std::string& buffer, MonoClass* klass);

template<>
struct SerializeTraits<MonoPPtr>
{
    static const char* GetTypeString() { return "PPtr<$>"; }
    static const char* GetValueTypeString(const MonoPPtr& data)
    {
        if (data.m_TypeString == nullptr)
            return GetTypeString();
        return CalculateMonoPPtrTypeString(*data.m_TypeString, data.m_Class);
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = 8;

    template<class TransferFunction>
    static void Transfer(MonoPPtr& data, TransferFunction& transfer)
    {
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(data.m_InstanceID);
        if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
            transfer.Transfer(reference, "data", 0);
        else
            SerializeTraits<PPtr<Object>>::Transfer(reference, transfer);
        data.m_InstanceID = reference.GetInstanceID();
    }
};

// Describes a vector of references whose "data" node is typed after the prototype's class.
inline void TransferWithProxyElement(ProxyTransfer& transfer, std::vector<MonoPPtr>& data, MonoPPtr& prototype,
                                     const char* name, int metaFlags)
{
    transfer.BeginTransfer(name, "vector", &data, metaFlags);
    transfer.TransferSTLStyleArrayWithElement(prototype, 0);
    transfer.EndTransfer();
}
