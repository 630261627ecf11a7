#pragma once

#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <cstdint>
#include <type_traits>

// Registers the stored type names that may be read as newer ones and the converters between every two
// basic integer types and between float and double. Called once before any data file is read.
void InitializeStdConverters();

// The value a stored basic value of type From gives in a field of type To: integers are widened to 32
// bits (sign-extended when From is signed) and wrap to To's width; any integer to bool is 1 when not
// 0; bool is its stored byte; double to float rounds to the nearest float.
template<class From, class To>
To ConvertBasicValue(From value)
{
    if constexpr (std::is_floating_point_v<From>)
        return static_cast<To>(value);
    else if constexpr (std::is_same_v<To, bool>)
        return value != 0;
    else
    {
        using Wide = std::conditional_t<std::is_signed_v<From>, int32_t, uint32_t>;
        return static_cast<To>(static_cast<Wide>(value));
    }
}

// The standard converter from the stored basic value of type From that the reader stands on into the
// field of type To at `data`. The value is read with its stored width and byte order by a second reader
// over the stored field; a stored bool is read as its raw byte.
template<class From, class To>
bool StdTemplateConversionFunction(void* data, SafeBinaryRead& transfer)
{
    using Stored = std::conditional_t<std::is_same_v<From, bool>, uint8_t, From>;
    const TypeTree& field = *transfer.GetActiveOldTypeTree();
    SafeBinaryRead reader;
    reader.Init(transfer);
    Stored value{};
    reader.TransferWithTypeString(value, field.m_Name.c_str(), field.m_Type.c_str());
    reader.End();
    *static_cast<To*>(data) = ConvertBasicValue<Stored, To>(value);
    return true;
}
