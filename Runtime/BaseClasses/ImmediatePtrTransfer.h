#pragma once

#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/Serialize/PPtrTransfer.h"

#include <cstdint>

// An ImmediatePtr field is stored exactly like a persistent reference ("PPtr<" + class name + ">"
// with "m_FileID" and "m_PathID"); a read leaves the instance ID, resolved on first use.
template <class T>
struct SerializeTraits<ImmediatePtr<T>>
{
    static const char* GetTypeString() { return SerializeTraits<PPtr<T>>::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = SerializeTraits<PPtr<T>>::kMinStreamSize;

    template <class TransferFunction>
    static void Transfer(ImmediatePtr<T>& data, TransferFunction& transfer)
    {
        PPtr<T> reference = PPtr<T>::FromInstanceID(data.GetInstanceID());
        SerializeTraits<PPtr<T>>::Transfer(reference, transfer);
        if constexpr (TransferFunction::IsReading())
            data.SetInstanceID(reference.GetInstanceID());
    }
};
