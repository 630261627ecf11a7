#include "Tools/Pack/PackChecks.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>

namespace
{
bool IsLevelFile(const std::string& name)
{
    if (name == kMainDataName)
        return true;
    if (name.size() <= 5 || name.compare(0, 5, "level") != 0)
        return false;
    for (size_t i = 5; i < name.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

int SlotOfClass(int classID, int firstSlot, int endSlot)
{
    for (int slot = firstSlot; slot < endSlot; ++slot)
    {
        if (Object::StringToClassID(GetManagerContextSlotClassName(slot)) == classID)
            return slot;
    }
    return -1;
}

bool Refuse(std::string* error, const std::string& what)
{
    *error = what;
    return false;
}

const DescribedFile& MainData(const Description& description)
{
    for (const DescribedFile& file : description.files)
    {
        if (file.name == kMainDataName)
            return file;
    }
    return description.files.front();
}

bool CheckGlobalManagers(const Description& description, std::string* error)
{
    const DescribedFile& mainData = MainData(description);
    std::map<int32_t, const DescribedObject*> byFileID;
    for (const DescribedObject& object : mainData.objects)
        byFileID[object.fileID] = &object;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const char* slotClass = GetManagerContextSlotClassName(slot);
        const int32_t fileID = slot + 1;
        const auto found = byFileID.find(fileID);
        const bool registered = Object::StringToClassID(slotClass) >= 0;
        if (found == byFileID.end())
        {
            if (registered)
                return Refuse(error, "file \"mainData\": global manager " + std::string(slotClass) + " (slot " +
                                         std::to_string(slot) + ") is missing; it belongs at file ID " +
                                         std::to_string(fileID));
            continue;
        }
        if (found->second->className != slotClass)
            return Refuse(error, ObjectLabel(mainData, *found->second) + ": file ID " + std::to_string(fileID) +
                                     " of mainData holds global manager slot " + std::to_string(slot) + ", class " +
                                     slotClass);
    }
    for (const DescribedFile& file : description.files)
    {
        for (const DescribedObject& object : file.objects)
        {
            const int slot = SlotOfClass(object.classID, 0, ManagerContext::kGlobalManagerCount);
            if (slot >= 0 && (&file != &mainData || object.fileID != slot + 1))
                return Refuse(error, ObjectLabel(file, object) + ": global manager " + object.className +
                                         " belongs in mainData at file ID " + std::to_string(slot + 1));
        }
    }
    return true;
}

bool CheckLevelManagers(const Description& description, std::string* error)
{
    for (const DescribedFile& file : description.files)
    {
        std::set<int> seen;
        const DescribedObject* firstOther = nullptr;
        for (const DescribedObject& object : file.objects) // in file ID order
        {
            if (SlotOfClass(object.classID, 0, ManagerContext::kGlobalManagerCount) >= 0)
                continue;
            const int slot = SlotOfClass(object.classID, ManagerContext::kGlobalManagerCount, ManagerContext::kManagerCount);
            if (slot < 0)
            {
                if (firstOther == nullptr)
                    firstOther = &object;
                continue;
            }
            if (!IsLevelFile(file.name))
                return Refuse(error, ObjectLabel(file, object) + ": level manager " + object.className +
                                         " outside a level file (\"mainData\" or \"levelN\")");
            if (!seen.insert(slot).second)
                return Refuse(error, ObjectLabel(file, object) + ": second " + object.className + " in the level");
            if (firstOther != nullptr)
                return Refuse(error, ObjectLabel(file, object) + ": level manager after " +
                                         ObjectLabel(file, *firstOther) + "; a level's managers lead its objects");
        }
    }
    return true;
}

// Content checks over the read-back streams, indexed by instance ID.
class ContentChecker
{
public:
    explicit ContentChecker(const std::vector<BuiltObject>& objects) : m_Objects(objects)
    {
        for (const BuiltObject& built : objects)
            m_ByInstanceID[built.object->GetInstanceID()] = &built;
    }

    bool Run(std::string* error)
    {
        const int gameObject = Object::StringToClassID("GameObject");
        const int component = Object::StringToClassID("Component");
        const int transform = Object::StringToClassID("Transform");
        const int resourceManager = Object::StringToClassID("ResourceManager");
        for (const BuiltObject& built : m_Objects)
        {
            const bool ok = (!Is(built, gameObject) || CheckGameObject(built, error)) &&
                            (!Is(built, component) || CheckComponent(built, error)) &&
                            (!Is(built, transform) || CheckTransform(built, error)) &&
                            (!Is(built, resourceManager) || CheckContainerKeys(built, error));
            if (!ok)
                return false;
        }
        return true;
    }

private:
    static bool Is(const BuiltObject& built, int classID) { return classID >= 0 && built.object->IsDerivedFrom(classID); }

    static bool Refuse(const BuiltObject& built, const std::string& what, std::string* error)
    {
        *error = ObjectLabel(*built.file, *built.described) + ": " + what;
        return false;
    }

    const BuiltObject* Target(int32_t instanceID) const
    {
        const auto found = m_ByInstanceID.find(instanceID);
        return found != m_ByInstanceID.end() ? found->second : nullptr;
    }

    static int32_t Reference(const BuiltObject& built, const char* field)
    {
        const StoredValue* value = built.stored.Field(field);
        return value != nullptr && value->kind == StoredValue::Kind::Reference ? value->instanceID : 0;
    }

    static std::vector<const StoredValue*> Items(const BuiltObject& built, const char* field)
    {
        std::vector<const StoredValue*> items;
        const StoredValue* value = built.stored.Field(field);
        if (value != nullptr && value->kind == StoredValue::Kind::List)
        {
            for (const StoredValue& item : value->items)
                items.push_back(&item);
        }
        return items;
    }

    static std::string Name(const BuiltObject& built)
    {
        return built.described->id.empty() ? built.described->className + " at file ID " +
                                                 std::to_string(built.described->fileID)
                                           : "@" + built.described->id;
    }

    // Instance IDs of the components a game object lists.
    static std::vector<int32_t> ListedComponents(const BuiltObject& gameObject)
    {
        std::vector<int32_t> listed;
        for (const StoredValue* pair : Items(gameObject, "m_Component"))
        {
            const StoredValue* second = pair->Field("second");
            listed.push_back(second != nullptr ? second->instanceID : 0);
        }
        return listed;
    }

    bool CheckGameObject(const BuiltObject& built, std::string* error) const
    {
        std::set<int32_t> seen;
        for (const StoredValue* pair : Items(built, "m_Component"))
        {
            const StoredValue* first = pair->Field("first");
            const StoredValue* second = pair->Field("second");
            const BuiltObject* component = second != nullptr ? Target(second->instanceID) : nullptr;
            if (component == nullptr)
                return Refuse(built, "an entry of m_Component names no component", error);
            if (!seen.insert(second->instanceID).second)
                return Refuse(built, "m_Component lists " + Name(*component) + " twice", error);
            if (first == nullptr || !Object::IsDerivedFromClassID(component->described->classID,
                                                                  static_cast<int>(first->integer)))
                return Refuse(built, "m_Component gives class ID " + std::to_string(first ? first->integer : 0) +
                                         " for " + Name(*component) + ", a " + component->described->className +
                                         " (class ID " + std::to_string(component->described->classID) + ")",
                              error);
            if (Reference(*component, "m_GameObject") != built.object->GetInstanceID())
                return Refuse(built, "lists " + Name(*component) + ", whose m_GameObject names another game object",
                              error);
        }
        return true;
    }

    bool CheckComponent(const BuiltObject& built, std::string* error) const
    {
        if (built.stored.Field("m_GameObject") == nullptr)
            return true;
        const BuiltObject* owner = Target(Reference(built, "m_GameObject"));
        if (owner == nullptr)
            return Refuse(built, "m_GameObject names no game object", error);
        for (int32_t listed : ListedComponents(*owner))
        {
            if (listed == built.object->GetInstanceID())
                return true;
        }
        return Refuse(built, "m_GameObject names " + Name(*owner) + ", whose m_Component does not list it", error);
    }

    bool CheckTransform(const BuiltObject& built, std::string* error) const
    {
        if (built.stored.Field("m_Father") == nullptr)
            return true;
        const int32_t self = built.object->GetInstanceID();
        const int32_t fatherID = Reference(built, "m_Father");
        if (fatherID != 0)
        {
            const BuiltObject* father = Target(fatherID);
            if (father == nullptr)
                return Refuse(built, "m_Father names no transform", error);
            bool listed = false;
            for (const StoredValue* child : Items(*father, "m_Children"))
                listed = listed || child->instanceID == self;
            if (!listed)
                return Refuse(built, "m_Father names " + Name(*father) + ", whose m_Children does not list it", error);
        }
        std::set<int32_t> seen;
        for (const StoredValue* childValue : Items(built, "m_Children"))
        {
            const BuiltObject* child = Target(childValue->instanceID);
            if (child == nullptr)
                return Refuse(built, "an entry of m_Children names no transform", error);
            if (!seen.insert(childValue->instanceID).second)
                return Refuse(built, "m_Children lists " + Name(*child) + " twice", error);
            if (Reference(*child, "m_Father") != self)
                return Refuse(built, "m_Children lists " + Name(*child) + ", whose m_Father is another transform", error);
        }
        // The father chain must end.
        std::set<int32_t> chain{self};
        for (int32_t up = fatherID; up != 0; up = Reference(*Target(up), "m_Father"))
        {
            if (Target(up) == nullptr)
                break;
            if (!chain.insert(up).second)
                return Refuse(built, "m_Father chain loops back on itself", error);
        }
        return true;
    }

    static bool CheckContainerKeys(const BuiltObject& built, std::string* error)
    {
        for (const StoredValue* pair : Items(built, "m_Container"))
        {
            const StoredValue* key = pair->Field("first");
            if (key == nullptr)
                continue;
            for (char c : key->text)
            {
                if (std::isupper(static_cast<unsigned char>(c)))
                    return Refuse(built, "m_Container key \"" + key->text + "\" is not lower case", error);
            }
        }
        return true;
    }

    const std::vector<BuiltObject>& m_Objects;
    std::map<int32_t, const BuiltObject*> m_ByInstanceID;
};
} // namespace

bool CheckManagerPlacement(const Description& description, std::string* error)
{
    return CheckGlobalManagers(description, error) && CheckLevelManagers(description, error);
}

void KeepFieldsTheChecksRead(StoredValue* stored)
{
    static const char* const kReadFields[] = {"m_Component", "m_GameObject", "m_Father", "m_Children", "m_Container"};
    auto& fields = stored->fields;
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const std::pair<std::string, StoredValue>& field) {
                                    return std::none_of(std::begin(kReadFields), std::end(kReadFields),
                                                        [&](const char* name) { return field.first == name; });
                                }),
                 fields.end());
    fields.shrink_to_fit();
    stored->items.clear();
    stored->items.shrink_to_fit();
}

bool CheckContent(const std::vector<BuiltObject>& objects, std::string* error)
{
    return ContentChecker(objects).Run(error);
}
