#include "Runtime/Graphics/Transform.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A loaded file's two links must agree: a transform is listed once by its father and by nobody else.
// Walks down the children lists trust that (a list that loops would never end), so each link is checked
// when the second of its two transforms loads. Whichever loads first leaves a note under the other's
// instance ID; the notes make the check linear in the size of the file whatever order it loads in.
namespace
{
const char* const kTransformFile = "Runtime/Graphics/Transform";

// Loaded transforms whose children lists name a transform not yet in memory, by that transform's ID.
std::unordered_map<int32_t, std::vector<int32_t>> gListersAwaitingChild;
// Loaded transforms whose father is not yet in memory, by the father's ID.
std::unordered_map<int32_t, std::vector<int32_t>> gChildrenAwaitingFather;

Transform* TransformInMemory(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(Transform::GetClassIDStatic()) ? static_cast<Transform*>(object)
                                                                                      : nullptr;
}

void ReportChildWithAnotherFather(const Object* child)
{
    DebugStringToFile("CheckConsistency: Transform child has another father", 0, kTransformFile, 796, kLogModeError,
                      child);
}

void ReportChildListedTwice(const Object* father)
{
    DebugStringToFile("CheckConsistency: Transform child is listed twice", 0, kTransformFile, 796, kLogModeError,
                      father);
}

std::vector<int32_t> TakeNotes(std::unordered_map<int32_t, std::vector<int32_t>>& notes, int32_t instanceID)
{
    auto found = notes.find(instanceID);
    if (found == notes.end())
        return {};
    std::vector<int32_t> taken = std::move(found->second);
    notes.erase(found);
    return taken;
}
} // namespace

void Transform::CheckLoadedLinks()
{
    const int32_t selfID = GetInstanceID();
    bool changed = false;

    // This transform's own entries: a second entry for the same child, or one for a child in memory
    // that names another father, is dropped.
    std::unordered_set<int32_t> listed;
    listed.reserve(m_Children.size());
    for (size_t i = 0; i < m_Children.size();)
    {
        const int32_t childID = m_Children[i].GetInstanceID();
        Transform* child = TransformInMemory(childID);
        const bool again = childID != 0 && !listed.insert(childID).second;
        if (again || (child != nullptr && child->m_Father.GetInstanceID() != selfID))
        {
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            if (again)
                ReportChildListedTwice(this);
            else
                ReportChildWithAnotherFather(child);
            changed = true;
            continue;
        }
        if (child == nullptr && childID != 0 && Object::IDToPointer(childID) == nullptr)
            gListersAwaitingChild[childID].push_back(selfID);
        ++i;
    }

    // Entries for this transform in lists that loaded before it: only its father's stays.
    const int32_t fatherID = m_Father.GetInstanceID();
    bool listedByFather = false;
    for (const int32_t listerID : TakeNotes(gListersAwaitingChild, selfID))
    {
        if (listerID == fatherID && !listedByFather)
        {
            listedByFather = true;
            continue;
        }
        Transform* lister = TransformInMemory(listerID);
        if (lister == nullptr)
            continue;
        if (std::erase_if(lister->m_Children, [selfID](const ImmediatePtr<Transform>& entry) {
                return entry.GetInstanceID() == selfID;
            }) != 0)
        {
            ReportChildWithAnotherFather(this);
            changed = true;
        }
    }

    // A father that loaded before this transform without listing it lists it now; one still on disk is
    // told when it loads.
    if (fatherID != 0 && !listedByFather)
    {
        // A father that was in memory before it loaded (a consistency check loading its children, say)
        // may list this transform without a note: its list is searched then.
        const auto isThis = [selfID](const ImmediatePtr<Transform>& entry) { return entry.GetInstanceID() == selfID; };
        Transform* father = TransformInMemory(fatherID);
        if (father != nullptr && std::none_of(father->m_Children.begin(), father->m_Children.end(), isThis))
        {
            father->m_Children.push_back(this);
            changed = true;
        }
        else if (father == nullptr && Object::IDToPointer(fatherID) == nullptr)
            gChildrenAwaitingFather[fatherID].push_back(selfID);
    }
    for (const int32_t childID : TakeNotes(gChildrenAwaitingFather, selfID))
    {
        Transform* child = TransformInMemory(childID);
        if (child != nullptr && child->m_Father.GetInstanceID() == selfID && listed.insert(childID).second)
        {
            m_Children.push_back(child);
            changed = true;
        }
    }
    if (changed)
    {
        NoteTransformLinkChange();
        Tavik::ChangeMessageReachVersion();
    }
}
