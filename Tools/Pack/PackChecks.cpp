/*
 * Checks a packed description and its read-back objects, reporting the first problem as text
 * through an error out-parameter and returning false. CheckManagerPlacement works on the
 * description alone. Global managers must sit in mainData at file ID slot+1, and level managers
 * may appear only in level files, once each, ahead of every other object. FieldsTheChecksRead
 * reduces each stored object to the few links and lists the content checks need. CheckContent
 * indexes the built objects by instance ID and then cross-checks game object and component links,
 * transform parent and child links, and resource container keys.
 */
#include "Tools/Pack/PackChecks.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <unordered_set>

namespace
{
// Script components and script objects (MonoBehaviour).
constexpr int kScriptObjectClassID = 114;

// True for mainData or for "level" followed by one or more digits only: "level3" and "level12"
// pass, while "level" (no digits) and "level3a" fail.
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

// Linear scan of slots [firstSlot, endSlot), returning the first slot whose class name resolves to
// classID, or -1 when none does.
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

// Falls back to the first file when none is named mainData, so description.files must not be
// empty.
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
    // Keyed by file ID so each slot can be looked up directly; if two objects share a file ID, the
    // later one wins here.
    std::map<int32_t, const DescribedObject*> byFileID;
    for (const DescribedObject& object : mainData.objects)
        byFileID[object.fileID] = &object;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const char* slotClass = GetManagerContextSlotClassName(slot);
        // File IDs are one-based against slots: slot 0 belongs at file ID 1, slot 3 at file ID 4.
        const int32_t fileID = slot + 1;
        const auto found = byFileID.find(fileID);
        // A missing slot is an error only when its class name is known to the runtime; slots whose
        // class does not resolve may be left empty.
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
    // A second pass over every file refuses any global manager found anywhere other than its own
    // slot's file ID in mainData, which catches copies in other files and copies at a wrong ID.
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
        // State is per file: each file is its own level, with its own set of seen level-manager
        // slots and its own first non-manager object.
        std::set<int> seen;
        const DescribedObject* firstOther = nullptr;
        for (const DescribedObject& object : file.objects) // in file ID order
        {
            // Global managers were placed by CheckGlobalManagers and are ignored here, so they
            // neither count as level managers nor as the objects that must follow them.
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
            // Example: a level file holding manager A, then a GameObject, then manager B is
            // refused at B, because the GameObject was recorded as firstOther.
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
    // Holds a reference to objects, so the vector must outlive the checker; a repeated instance ID
    // keeps the later object in the index.
    explicit ContentChecker(const std::vector<BuiltObject>& objects) : m_Objects(objects)
    {
        for (const BuiltObject& built : objects)
            m_ByInstanceID[built.object->GetInstanceID()] = &built;
    }

    bool Run(std::string* error)
    {
        // Class IDs are resolved by name; a name the runtime does not know yields a negative ID,
        // and Is then turns that check off.
        const int gameObject = Object::StringToClassID("GameObject");
        const int component = Object::StringToClassID("Component");
        const int transform = Object::StringToClassID("Transform");
        const int resourceManager = Object::StringToClassID("ResourceManager");
        for (const BuiltObject& built : m_Objects)
        {
            // Each test applies by inheritance, so a Transform also gets the Component check. The
            // && chain stops at the first failure, leaving that failure's text in error.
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

    static std::string Name(const BuiltObject& built)
    {
        // Example: an object with id "cam" is named "@cam"; one without an id reads like "Light at
        // file ID 12".
        return built.described->id.empty() ? built.described->className + " at file ID " +
                                                 std::to_string(built.described->fileID)
                                           : "@" + built.described->id;
    }

    // Instance IDs of the components a game object lists.
    static std::vector<int32_t> ListedComponents(const BuiltObject& gameObject)
    {
        std::vector<int32_t> listed;
        for (const CheckedFields::ComponentEntry& entry : gameObject.checked.components)
            listed.push_back(entry.hasSecond ? entry.instanceID : 0);
        return listed;
    }

    bool CheckGameObject(const BuiltObject& built, std::string* error) const
    {
        std::set<int32_t> seen;
        for (const CheckedFields::ComponentEntry& entry : built.checked.components)
        {
            // A missing second field and a reference to no built object are refused alike.
            const BuiltObject* component = entry.hasSecond ? Target(entry.instanceID) : nullptr;
            if (component == nullptr)
                return Refuse(built, "an entry of m_Component names no component", error);
            if (!seen.insert(entry.instanceID).second)
                return Refuse(built, "m_Component lists " + Name(*component) + " twice", error);
            // The listed class ID must be the component's own class or one of its bases; a missing
            // first field is reported as class ID 0.
            if (!entry.hasFirst || !Object::IsDerivedFromClassID(component->described->classID,
                                                                 static_cast<int>(entry.classID)))
                return Refuse(built, "m_Component gives class ID " + std::to_string(entry.hasFirst ? entry.classID : 0) +
                                         " for " + Name(*component) + ", a " + component->described->className +
                                         " (class ID " + std::to_string(component->described->classID) + ")",
                              error);
            // The component must point back at this game object, making the link two-way.
            if (component->checked.gameObject.instanceID != built.object->GetInstanceID())
                return Refuse(built, "lists " + Name(*component) + ", whose m_GameObject names another game object",
                              error);
        }
        return true;
    }

    bool CheckComponent(const BuiltObject& built, std::string* error) const
    {
        // Objects stored without an m_GameObject field are not checked.
        if (!built.checked.gameObject.present)
            return true;
        // A script object (a skin, say) lives without a game object.
        if (built.checked.gameObject.instanceID == 0 && built.described->classID == kScriptObjectClassID)
            return true;
        // Any other zero or unresolved reference is refused here, since no built object answers to
        // it.
        const BuiltObject* owner = Target(built.checked.gameObject.instanceID);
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
        // Without an m_Father field, neither the parent nor the children of this transform are
        // checked.
        if (!built.checked.father.present)
            return true;
        const int32_t self = built.object->GetInstanceID();
        const int32_t fatherID = built.checked.father.instanceID;
        // A father of 0 marks a root, which needs no back-link.
        if (fatherID != 0)
        {
            const BuiltObject* father = Target(fatherID);
            if (father == nullptr)
                return Refuse(built, "m_Father names no transform", error);
            const std::vector<int32_t>& siblings = father->checked.children;
            if (std::find(siblings.begin(), siblings.end(), self) == siblings.end())
                return Refuse(built, "m_Father names " + Name(*father) + ", whose m_Children does not list it", error);
        }
        std::set<int32_t> seen;
        for (const int32_t childID : built.checked.children)
        {
            const BuiltObject* child = Target(childID);
            if (child == nullptr)
                return Refuse(built, "an entry of m_Children names no transform", error);
            if (!seen.insert(childID).second)
                return Refuse(built, "m_Children lists " + Name(*child) + " twice", error);
            // Each child must name this transform as its father, so parent and child links agree
            // both ways.
            if (child->checked.father.instanceID != self)
                return Refuse(built, "m_Children lists " + Name(*child) + ", whose m_Father is another transform", error);
        }
        // The father chain must end. A walk stops at a transform whose chain is already known to end,
        // so the whole check stays linear in the number of transforms however deep the hierarchy.
        std::unordered_set<int32_t> chain{self};
        // Example: transform 5 with father 7, whose father is 9, whose father is 0, records {5, 7,
        // 9} as ending. A later check of 7 stops at once, because 9 is already known. For 5 → 7 →
        // 5 the walk fails, since 5 was placed in chain first.
        for (int32_t up = fatherID; up != 0 && !m_EndingChains.contains(up); up = Target(up)->checked.father.instanceID)
        {
            // An unresolved ancestor stops the walk without an error, and the chain so far is
            // still recorded as ending.
            if (Target(up) == nullptr)
                break;
            if (!chain.insert(up).second)
                return Refuse(built, "m_Father chain loops back on itself", error);
        }
        m_EndingChains.insert(chain.begin(), chain.end());
        return true;
    }

    // Runs only for ResourceManager-derived objects. Entries without a first field are skipped,
    // and any character std::isupper accepts refuses the key.
    static bool CheckContainerKeys(const BuiltObject& built, std::string* error)
    {
        for (const CheckedFields::ContainerKey& key : built.checked.containerKeys)
        {
            if (!key.present)
                continue;
            for (char c : key.text)
            {
                if (std::isupper(static_cast<unsigned char>(c)))
                    return Refuse(built, "m_Container key \"" + key.text + "\" is not lower case", error);
            }
        }
        return true;
    }

    const std::vector<BuiltObject>& m_Objects;
    std::map<int32_t, const BuiltObject*> m_ByInstanceID;
    // Transforms whose father chain is known to end.
    mutable std::unordered_set<int32_t> m_EndingChains;
};
} // namespace

bool CheckManagerPlacement(const Description& description, std::string* error)
{
    // Global placement is checked first, and && returns its error without running the level check.
    return CheckGlobalManagers(description, error) && CheckLevelManagers(description, error);
}

CheckedFields FieldsTheChecksRead(const StoredValue& stored)
{
    // present records only that the field exists. The instance ID is kept only for a Reference
    // value, so a field of another kind reads as present with ID 0, which the content checks then
    // refuse.
    const auto link = [&](const char* name) {
        const StoredValue* value = stored.Field(name);
        CheckedFields::Link result;
        result.present = value != nullptr;
        result.instanceID = value != nullptr && value->kind == StoredValue::Kind::Reference ? value->instanceID : 0;
        return result;
    };
    // A missing field or one that is not a List gives nullptr, leaving the matching vector empty.
    const auto list = [&](const char* name) -> const std::vector<StoredValue>* {
        const StoredValue* value = stored.Field(name);
        return value != nullptr && value->kind == StoredValue::Kind::List ? &value->items : nullptr;
    };
    CheckedFields checked;
    checked.gameObject = link("m_GameObject");
    checked.father = link("m_Father");
    if (const std::vector<StoredValue>* children = list("m_Children"))
    {
        checked.children.reserve(children->size());
        for (const StoredValue& child : *children)
            checked.children.push_back(child.instanceID);
    }
    if (const std::vector<StoredValue>* components = list("m_Component"))
    {
        checked.components.reserve(components->size());
        for (const StoredValue& pair : *components)
        {
            // Every pair gets an entry, even one lacking first or second, so the has flags tell
            // the checks which halves were stored.
            CheckedFields::ComponentEntry& entry = checked.components.emplace_back();
            if (const StoredValue* first = pair.Field("first"))
            {
                entry.hasFirst = true;
                entry.classID = first->integer;
            }
            if (const StoredValue* second = pair.Field("second"))
            {
                entry.hasSecond = true;
                entry.instanceID = second->instanceID;
            }
        }
    }
    if (const std::vector<StoredValue>* container = list("m_Container"))
    {
        checked.containerKeys.reserve(container->size());
        for (const StoredValue& pair : *container)
        {
            // Entries without a first field still take a slot, with present left false, and
            // CheckContainerKeys skips them.
            CheckedFields::ContainerKey& key = checked.containerKeys.emplace_back();
            if (const StoredValue* first = pair.Field("first"))
            {
                key.present = true;
                key.text = first->text;
            }
        }
    }
    return checked;
}

bool CheckContent(const std::vector<BuiltObject>& objects, std::string* error)
{
    // A fresh checker per call, so the index and the chain cache never carry over between object
    // sets.
    return ContentChecker(objects).Run(error);
}
