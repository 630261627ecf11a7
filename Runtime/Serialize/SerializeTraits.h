#pragma once

#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Per type: its type name in type trees and how the transfer kinds move it.
//
// kIsBasicType: a leaf of fixed byte size that the kinds read and write themselves (TransferBasicData).
// kIsPlainRun: its memory is exactly its native stream, so containers of it move as one run of bytes.
// kMinStreamSize: the fewest bytes one value takes in a stream, used to refuse stored counts that
// cannot fit in what is left to read.
//
// Any other class type names its fields in a member template Transfer and its type name in a static
// GetTypeString. Where one C++ type stands for several type names ("int" and "SInt32" are both
// int32_t here), a Transfer passes the name explicitly with TransferWithTypeString.
template<class T>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = 0;

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template<class T>
struct BasicSerializeTraits
{
    static constexpr bool kIsBasicType = true;
    static constexpr bool kIsPlainRun = !std::is_same_v<T, bool>;
    static constexpr int64_t kMinStreamSize = sizeof(T);

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

template<> struct SerializeTraits<bool> : BasicSerializeTraits<bool> { static const char* GetTypeString() { return "bool"; } };
template<> struct SerializeTraits<char> : BasicSerializeTraits<char> { static const char* GetTypeString() { return "char"; } };
template<> struct SerializeTraits<int8_t> : BasicSerializeTraits<int8_t> { static const char* GetTypeString() { return "SInt8"; } };
template<> struct SerializeTraits<uint8_t> : BasicSerializeTraits<uint8_t> { static const char* GetTypeString() { return "UInt8"; } };
template<> struct SerializeTraits<int16_t> : BasicSerializeTraits<int16_t> { static const char* GetTypeString() { return "SInt16"; } };
template<> struct SerializeTraits<uint16_t> : BasicSerializeTraits<uint16_t> { static const char* GetTypeString() { return "UInt16"; } };
template<> struct SerializeTraits<int32_t> : BasicSerializeTraits<int32_t> { static const char* GetTypeString() { return "int"; } };
template<> struct SerializeTraits<uint32_t> : BasicSerializeTraits<uint32_t> { static const char* GetTypeString() { return "unsigned int"; } };
template<> struct SerializeTraits<float> : BasicSerializeTraits<float> { static const char* GetTypeString() { return "float"; } };
template<> struct SerializeTraits<double> : BasicSerializeTraits<double> { static const char* GetTypeString() { return "double"; } };

template<>
struct SerializeTraits<std::string>
{
    static const char* GetTypeString() { return "string"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = 4;

    template<class TransferFunction>
    static void Transfer(std::string& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kMetaHideInEditor);
        transfer.Align();
    }
};

template<class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>>
{
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = 4;

    template<class TransferFunction>
    static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, 0);
        if constexpr (std::is_same_v<T, uint8_t>)
            transfer.Align();
    }
};

template<class Container>
struct MapSerializeTraits
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = 4;

    template<class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data, 0);
    }
};

template<class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>> : MapSerializeTraits<std::set<T, Compare, Allocator>>
{
    static const char* GetTypeString() { return "set"; }
};

template<class K, class V, class Compare, class Allocator>
struct SerializeTraits<std::map<K, V, Compare, Allocator>> : MapSerializeTraits<std::map<K, V, Compare, Allocator>>
{
    static const char* GetTypeString() { return "map"; }
};

template<class K, class V, class Compare, class Allocator>
struct SerializeTraits<std::multimap<K, V, Compare, Allocator>>
    : MapSerializeTraits<std::multimap<K, V, Compare, Allocator>>
{
    static const char* GetTypeString() { return "map"; }
};

template<class A, class B>
struct SerializeTraits<std::pair<A, B>>
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = false;
    static constexpr int64_t kMinStreamSize = SerializeTraits<A>::kMinStreamSize + SerializeTraits<B>::kMinStreamSize;

    template<class TransferFunction>
    static void Transfer(std::pair<A, B>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// The element of a set or map as a reader builds it before inserting (a map's key not const).
template<class Container>
struct NonConstContainerValueType
{
    using type = typename Container::value_type;
};

template<class Container>
    requires requires { typename Container::mapped_type; }
struct NonConstContainerValueType<Container>
{
    using type = std::pair<typename Container::key_type, typename Container::mapped_type>;
};

// The type name of one value: its own when its type names each value apart (a script's reference
// carries its class in its name), else the type's.
template<class T>
const char* GetValueTypeString(const T& data)
{
    if constexpr (requires { SerializeTraits<T>::GetValueTypeString(data); })
        return SerializeTraits<T>::GetValueTypeString(data);
    else
        return SerializeTraits<T>::GetTypeString();
}

// The fewest bytes an element of the container takes in a stream (at least 1, so no stored count can
// outgrow the bytes left).
template<class T>
constexpr int64_t MinElementStreamSize()
{
    return SerializeTraits<T>::kMinStreamSize > 0 ? SerializeTraits<T>::kMinStreamSize : 1;
}

// The math value types.
#include "Runtime/Serialize/SerializeValueTypes.h"
