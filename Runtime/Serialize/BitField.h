#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>

// A 32-bit layer mask.
struct BitField
{
    uint32_t m_Bits = 0;

    static const char* GetTypeString() { return "BitField"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.TransferWithTypeString(m_Bits, "m_Bits", "UInt32", kMetaHideInEditor);
        // Version 1 masks had 16 bits; with bit 0x20 set they stood for every layer above as well.
        if constexpr (requires { transfer.IsOldVersion(1); })
        {
            if (transfer.IsOldVersion(1) && (m_Bits & 0x20) != 0)
                m_Bits |= 0xFFFF0000u;
        }
    }
};

// Its memory is its stream, so vectors of masks move as one run of bytes.
template<>
struct SerializeTraits<BitField>
{
    static const char* GetTypeString() { return BitField::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = true;
    static constexpr int64_t kMinStreamSize = 4;

    template<class TransferFunction>
    static void Transfer(BitField& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
