/*
 * Fills SafeBinaryRead's tables at startup. It registers the pairs of stored type names that may
 * be read under newer names and converters both ways between float and double. It also registers a
 * converter for every ordered pair of the ten integer-like names, including each name to itself
 * and those involving char and bool.
 */
#include "Runtime/Serialize/BasicTypeConversion.h"

#include <tuple>

namespace
{
// Ties a stored type name to the C++ type its converter reads or writes.
template<class T>
struct BasicType
{
    using Type = T;
    const char* name;
};

// The integer type names in registration order; "SInt32" and "int" are the same C++ type here, as are
// "UInt32" and "unsigned int".
const auto kIntegerTypes = std::make_tuple(
    BasicType<int32_t>{"SInt32"}, BasicType<uint32_t>{"UInt32"}, BasicType<int32_t>{"int"},
    BasicType<uint32_t>{"unsigned int"}, BasicType<uint16_t>{"UInt16"}, BasicType<int16_t>{"SInt16"},
    BasicType<uint8_t>{"UInt8"}, BasicType<int8_t>{"SInt8"}, BasicType<char>{"char"}, BasicType<bool>{"bool"});

// Each row holds the stored name, then the name it may be read as.
const char* const kAllowedTypeNameConversions[][2] = {
    {"PPtr<TransformComponent>", "PPtr<Transform>"},
    {"PPtr<FileTexture>", "PPtr<Texture2D>"},
    {"PPtr<FileTexture>", "PPtr<Texture>"},
    {"PPtr<Animation>", "PPtr<AnimationClip>"},
    {"PPtr<GOComponent>", "PPtr<Component>"},
    {"PPtr<Script>", "PPtr<TextAsset>"},
    {"UniqueIdentifier", "GUID"},
    {"Vector3f", "Vector2f"},
    {"vector_set", "set"},
    {"vector_map", "map"},
    {"set", "vector"},
    {"list", "vector"},
    {"deque", "vector"},
};

template<class From, class To>
void Register(const BasicType<From>& from, const BasicType<To>& to)
{
    SafeBinaryRead::RegisterConverter(from.name, to.name, &StdTemplateConversionFunction<From, To>);
}
} // namespace

void InitializeStdConverters()
{
    for (const auto& conversion : kAllowedTypeNameConversions)
        SafeBinaryRead::RegisterAllowTypeNameConversion(conversion[0], conversion[1]);

    Register(BasicType<float>{"float"}, BasicType<double>{"double"});
    Register(BasicType<double>{"double"}, BasicType<float>{"float"});

    // The outer expansion runs over each source entry and the inner one over each target, giving
    // 10 × 10 = 100 registrations. For example, "int" to "UInt16" registers
    // StdTemplateConversionFunction<int32_t, uint16_t>.
    std::apply(
        [](const auto&... from) {
            (std::apply([&from](const auto&... to) { (Register(from, to), ...); }, kIntegerTypes), ...);
        },
        kIntegerTypes);
}
