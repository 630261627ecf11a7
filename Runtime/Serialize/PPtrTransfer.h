#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>
#include <string>
#include <type_traits>

// How every transfer kind moves a PPtr field. Stored form: "m_FileID" then "m_PathID", two SInt32.
// With the data-file option (kReadWriteFromSerializedFile) they are the target's local file index
// and file ID relative to the file being read or written; without it the first is the instance ID
// and the second 0. Include this header wherever a class transfers a PPtr.

// "PPtr<" + the target's class name + ">", built once per target class.
template<class T>
const char* GetPPtrTypeString()
{
    static const std::string typeString = std::string("PPtr<") + T::GetTypeString() + ">";
    return typeString.c_str();
}

// Instance ID of a stored reference read from a data file: null for file ID 0, else the identity's
// instance ID (generated if new; the target is not loaded).
int32_t StoredReferenceToInstanceID(int32_t localFileIndex, int32_t fileID);

// Stored form of a reference written into a data file: (0, 0) for null and for objects without a
// stored identity.
void InstanceIDToStoredReference(int32_t instanceID, int32_t* localFileIndex, int32_t* fileID);

template<class TransferFunction>
constexpr bool kIsStreamedBinaryRead = false;
template<bool kSwap>
constexpr bool kIsStreamedBinaryRead<StreamedBinaryRead<kSwap>> = true;

template<class T>
struct SerializeTraits<PPtr<T>>
{
    static const char* GetTypeString() { return GetPPtrTypeString<T>(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = 8;

    template<class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer)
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
            if (fromDataFile)
                InstanceIDToStoredReference(data.GetInstanceID(), &fileID, &pathID);
            transfer.TransferBasicData(fileID);
            transfer.TransferBasicData(pathID);
        }
        else if constexpr (kIsStreamedBinaryRead<TransferFunction>)
        {
            // The sequential readers: two consecutive values in the stream's byte order.
            int32_t fileID = 0;
            int32_t pathID = 0;
            transfer.TransferBasicData(fileID);
            transfer.TransferBasicData(pathID);
            data.SetInstanceID(fromDataFile ? StoredReferenceToInstanceID(fileID, pathID) : fileID);
        }
        else
        {
            // Readers that look fields up by name: a missing field reads as 0.
            static_assert(TransferFunction::IsReading(), "no transfer of references for this kind");
            int32_t fileID = fromDataFile ? 0 : data.GetInstanceID();
            int32_t pathID = 0;
            transfer.TransferWithTypeString(fileID, "m_FileID", "SInt32", kMetaHideInEditor);
            transfer.TransferWithTypeString(pathID, "m_PathID", "SInt32", kMetaHideInEditor);
            data.SetInstanceID(fromDataFile ? StoredReferenceToInstanceID(fileID, pathID) : fileID);
        }
    }
};
