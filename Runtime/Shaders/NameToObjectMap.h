#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PPtrTransfer.h"

#include <map>
#include <string>
#include <vector>

// Objects by name in both directions: the stored map from object to name(s), and the name-to-object
// multimap rebuilt from it after every read.
template<class T, class ObjectToName>
class NameToObjectMap
{
public:
    using NameToObject = std::multimap<std::string, PPtr<T>>;

    explicit NameToObjectMap(Object* owner = nullptr) : m_Owner(owner) {}
    void SetOwner(Object* owner) { m_Owner = owner; }

    // The last object of the name that is not hidden as an engine-made object (hide flags 13), else
    // the first hidden one; objects that cannot be loaded are skipped.
    T* Find(const std::string& name) const
    {
        T* result = nullptr;
        const auto [first, last] = m_NameToObject.equal_range(name);
        for (auto entry = first; entry != last; ++entry)
        {
            T* object = entry->second;
            if (object == nullptr)
                continue;
            const bool hidden = (object->GetHideFlags() & kEngineMadeHideFlags) == kEngineMadeHideFlags;
            if (!hidden || result == nullptr)
                result = object;
        }
        return result;
    }

    void FindAll(PPtr<T> object, std::vector<std::string>& names) const
    {
        const auto [first, last] = m_ObjectToName.equal_range(object);
        for (auto entry = first; entry != last; ++entry)
            names.push_back(entry->second);
    }

    // Removes the object from both directions and marks the owner dirty; true when an entry went.
    bool Remove(PPtr<T> object)
    {
        const size_t before = m_NameToObject.size();
        for (auto entry = m_NameToObject.begin(); entry != m_NameToObject.end();)
            entry = entry->second == object ? m_NameToObject.erase(entry) : std::next(entry);
        m_ObjectToName.erase(object);
        if (m_Owner != nullptr)
            m_Owner->SetDirty();
        return m_NameToObject.size() < before;
    }

    void Rebuild()
    {
        m_NameToObject.clear();
        for (const auto& [object, name] : m_ObjectToName)
            m_NameToObject.emplace(name, object);
    }

    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }
    ObjectToName& GetObjectToNameForEditing() { return m_ObjectToName; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        if constexpr (TransferFunction::IsReading())
            Rebuild();
    }
    static const char* GetTypeString() { return "NameToObjectMap"; }

private:
    static constexpr int kEngineMadeHideFlags = 13;

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
    Object* m_Owner;
};
