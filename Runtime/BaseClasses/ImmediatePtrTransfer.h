#pragma once

#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>
#include <string>
#include <type_traits>

// How every transfer kind moves an ImmediatePtr field: exactly like a persistent reference, as
// "m_FileID" then "m_PathID" (two SInt32) under the type name "PPtr<" + class name + ">". With the
// data-file option they are the target's local file index and file ID; without it the first is the
// instance ID and the second 0. A read leaves the instance ID, resolved on first use.

template <class T>
const char* GetImmediatePtrTypeString()
{
    static const std::string typeString = std::string("PPtr<") + T::GetTypeString() + ">";
    return typeString.c_str();
}

template <class TransferFunction>
constexpr bool kIsSequentialRead = false;
template <bool kSwap>
constexpr bool kIsSequentialRead<StreamedBinaryRead<kSwap>> = true;

template <class T>
struct SerializeTraits<ImmediatePtr<T>>
{
    static const char* GetTypeString() { return GetImmediatePtrTypeString<T>(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = 8;

    template <class TransferFunction>
    static void Transfer(ImmediatePtr<T>& data, TransferFunction& transfer)
    {
        const bool fromDataFile = (transfer.GetFlags() & kReadWriteFromSerializedFile) != 0;
        if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
        {
            int32_t fileID = 0;
            int32_t pathID = 0;
            transfer.TransferWithTypeString(fileID, "m_FileID", "SInt32", kMetaHideInEditor);
            transfer.TransferWithTypeString(pathID, "m_PathID", "SInt32", kMetaHideInEditor);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            int32_t fileID = data.GetInstanceID();
            int32_t pathID = 0;
            if (fromDataFile && !MemoryIDToFileIDWrapper(data.GetInstanceID(), &fileID, &pathID))
            {
                fileID = 0;
                pathID = 0;
            }
            transfer.TransferBasicData(fileID);
            transfer.TransferBasicData(pathID);
        }
        else
        {
            static_assert(TransferFunction::IsReading(), "no transfer of references for this kind");
            int32_t fileID = 0;
            int32_t pathID = 0;
            if constexpr (kIsSequentialRead<TransferFunction>)
            {
                transfer.TransferBasicData(fileID);
                transfer.TransferBasicData(pathID);
            }
            else
            {
                // Readers that look fields up by name: a missing field reads as 0.
                if (!fromDataFile)
                    fileID = data.GetInstanceID();
                transfer.TransferWithTypeString(fileID, "m_FileID", "SInt32", kMetaHideInEditor);
                transfer.TransferWithTypeString(pathID, "m_PathID", "SInt32", kMetaHideInEditor);
            }
            int32_t instanceID = fileID;
            if (fromDataFile)
                FileIDToMemoryIDWrapper(fileID, pathID, &instanceID);
            data.SetInstanceID(instanceID);
        }
    }
};
