#pragma once

#include <cstdint>

// A time stamp kept by the script host's manager; serialized as "DateTime".
struct DateTime
{
    uint16_t highSeconds = 0;
    uint16_t fraction = 0;
    uint32_t lowSeconds = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(highSeconds, "highSeconds");
        transfer.Transfer(fraction, "fraction");
        transfer.TransferWithTypeString(lowSeconds, "lowSeconds", "UInt32");
    }
    static const char* GetTypeString() { return "DateTime"; }
};
