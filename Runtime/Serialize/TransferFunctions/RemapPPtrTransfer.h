#pragma once

#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class Object;

// Decides the instance ID a visited reference gets, given its ID and the meta flags accumulated down
// the fields that hold it.
class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t oldInstanceID, int metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

// Visits every object reference an object holds, in field order, and stores back what the functor
// returns. Values that cannot hold a reference are not visited; references inside sets and maps are
// shown to the functor through a copy and keep their old value.
class RemapPPtrTransfer
{
public:
    explicit RemapPPtrTransfer(int flags);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool ConvertEndianess() { return false; }
    int GetFlags() const { return m_Flags; }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_GenerateIDFunctor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_GenerateIDFunctor; }

    void PushMetaFlag(int flags);
    void PopMetaFlag();
    int GetCurrentMetaFlags() const { return m_CachedMetaMaskStackTop; }

    template<class T>
    void Transfer(T& data, const char* name, int metaFlags = 0);
    template<class T>
    void Transfer(PPtr<T>& data, const char* name, int metaFlags = 0);
    template<class T>
    void Transfer(ImmediatePtr<T>& data, const char* name, int metaFlags = 0);

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, int metaFlags = 0)
    {
        Transfer(data, name, metaFlags);
    }

    template<class T>
    void TransferBasicData(T&)
    {
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, int metaFlags = 0);
    template<class Container>
    void TransferSTLStyleMap(Container& data, int metaFlags = 0);

    void TransferTypeless(int32_t*, int32_t*, const char*, int = 0) {}
    void TransferTypelessData(int32_t, int32_t, int32_t, void*, int = 0) {}
    void Align() {}
    void SetVersion(int) {}
    void AddMetaFlag(int) {}

private:
    template<class T>
    struct IsReference : std::false_type
    {
    };
    template<class T>
    struct IsReference<PPtr<T>> : std::true_type
    {
    };
    template<class T>
    struct IsReference<ImmediatePtr<T>> : std::true_type
    {
    };

    // Basic values, value types (their memory is their stream) and strings hold no references;
    // neither do containers of them.
    template<class T>
    static constexpr bool kHoldsNoReferences =
        !IsReference<T>::value &&
        (SerializeTraits<T>::kIsBasicType || SerializeTraits<T>::kIsPlainRun || std::is_same_v<T, std::string>);

    int32_t Generate(int32_t instanceID, int metaFlags);

    GenerateIDFunctor* m_GenerateIDFunctor = nullptr;
    std::vector<int> m_MetaMaskStack;
    int m_CachedMetaMaskStackTop = 0;
    int m_Flags;
};

template<class T>
void RemapPPtrTransfer::Transfer(T& data, const char*, int metaFlags)
{
    if constexpr (!kHoldsNoReferences<T>)
    {
        if (metaFlags != 0)
            PushMetaFlag(metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags != 0)
            PopMetaFlag();
    }
}

template<class T>
void RemapPPtrTransfer::Transfer(PPtr<T>& data, const char*, int metaFlags)
{
    data.SetInstanceID(Generate(data.GetInstanceID(), metaFlags));
}

template<class T>
void RemapPPtrTransfer::Transfer(ImmediatePtr<T>& data, const char*, int metaFlags)
{
    data.SetInstanceID(Generate(data.GetInstanceID(), metaFlags));
}

template<class Container>
void RemapPPtrTransfer::TransferSTLStyleArray(Container& data, int)
{
    using Element = typename Container::value_type;
    if constexpr (!kHoldsNoReferences<Element>)
    {
        for (Element& element : data)
            Transfer(element, "data", 0);
    }
}

template<class Container>
void RemapPPtrTransfer::TransferSTLStyleMap(Container& data, int)
{
    using Element = typename NonConstContainerValueType<Container>::type;
    if constexpr (!kHoldsNoReferences<Element>)
    {
        for (const auto& element : data)
        {
            Element copy = element;
            Transfer(copy, "data", 0);
        }
    }
}

// Rewrites references through a map of instance IDs, in this order: options 4 clears references
// flagged 0x4; references flagged 0x2 are kept; mapped IDs are replaced; references flagged 0x80 that
// the map lacks are cleared; options 1 clears references to objects that come from no data file.
class RemapFunctor : public GenerateIDFunctor
{
public:
    using InstanceIDMap = std::map<int32_t, int32_t>;

    RemapFunctor(const InstanceIDMap& map, int options) : m_Map(&map), m_Options(options) {}
    int32_t GenerateInstanceID(int32_t oldInstanceID, int metaFlags) override;

private:
    const InstanceIDMap* m_Map;
    int m_Options;
};

// Rewrites the object's references through the map (RemapFunctor's rules).
void RemapPPtrs(Object& object, const RemapFunctor::InstanceIDMap& map, int options);

// Whether the persistent manager knows a data-file path for the instance ID. The persistent manager
// installs its query when the process starts; a test may swap in its own and put the saved one back.
using InstanceIDHasDataFilePathFunction = bool (*)(int32_t instanceID);
void SetInstanceIDHasDataFilePathFunction(InstanceIDHasDataFilePathFunction function);
InstanceIDHasDataFilePathFunction GetInstanceIDHasDataFilePathFunction();
