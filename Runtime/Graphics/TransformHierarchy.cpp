#include "Runtime/Graphics/Transform.h"

#include "Runtime/Graphics/TransformWalk.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char* const kTransformFile = "Runtime/Graphics/Transform";

// Destroying a transform destroys its children's game objects from inside its destructor. Past this
// nesting the children are detached and wait, by game-object instance ID, for the outermost
// destruction to work them off, so a deep chain cannot exhaust the stack.
constexpr int kMaxNestedDestruction = 64;
int gDestructionDepth = 0;
bool gDestroyingDeferred = false;
std::vector<int32_t> gDeferredDestruction;

void DestroyDeferredChildren()
{
    if (gDestructionDepth != 0 || gDestroyingDeferred)
        return;
    gDestroyingDeferred = true;
    while (!gDeferredDestruction.empty())
    {
        const int32_t gameObjectID = gDeferredDestruction.back();
        gDeferredDestruction.pop_back();
        DestroyObject(Object::IDToPointer(gameObjectID));
    }
    gDestroyingDeferred = false;
}

void RemoveChild(std::vector<ImmediatePtr<Transform>>& children, const Transform* child)
{
    for (auto it = children.begin(); it != children.end(); ++it)
    {
        if (it->Get() == child)
        {
            children.erase(it);
            return;
        }
    }
}

void ZeroIfNotFinite(float& value)
{
    if (!std::isfinite(value))
        value = 0;
}

// Length of the first path component.
size_t ComponentLength(const char* path)
{
    const char* slash = std::strchr(path, '/');
    return slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
}

bool NameEquals(const std::string& name, const char* component, size_t length)
{
    return name.size() == length && std::memcmp(name.data(), component, length) == 0;
}

Transform* FindActiveTransformInGameObject(Tavik::GameObject& gameObject, const char* path, bool rooted)
{
    const size_t length = ComponentLength(path);
    if (!NameEquals(gameObject.GetName(), path, length))
        return nullptr;
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr || (rooted && transform->GetParent() != nullptr))
        return nullptr;
    if (path[length] == '\0')
        return transform->IsActive() ? transform : nullptr;
    Transform* found = FindRelativeTransformWithPath(*transform, path + length + 1);
    return found != nullptr && found->IsActive() ? found : nullptr;
}

Transform* FindActiveTransformInList(List<ListNode<Tavik::GameObject>>& list, const char* path, bool rooted)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (Transform* found = FindActiveTransformInGameObject(**it, path, rooted))
            return found;
    return nullptr;
}
} // namespace

Transform::~Transform()
{
    if (IsPersistent())
    {
        // The stored hierarchy stays as it is; children already in memory forget this father, and no
        // reach mark may lead here.
        Tavik::ChangeMessageReachVersion();
        for (ImmediatePtr<Transform>& entry : m_Children)
        {
            if (entry.IsTagged() || entry.GetStoredWord() == 0)
                continue;
            Transform* child = entry;
            if (child->m_Father.GetStoredWord() == reinterpret_cast<uintptr_t>(this))
            {
                child->m_Father = nullptr;
                NoteTransformLinkChange();
                child->ForgetWorldValues();
            }
        }
        return;
    }
    // Each child leaves the list before its game object goes, so the loop ends even when a child's
    // own destruction does not take it out of this list. A child that outlives its game object's
    // destruction (a persistent one keeps its components) forgets this father. A message sent while a
    // child goes finds no mark leading to it.
    ++gDestructionDepth;
    while (!m_Children.empty())
    {
        Transform* child = m_Children.back();
        m_Children.pop_back();
        ForgetQuietSubtrees();
        if (child == nullptr)
            continue;
        const int32_t childID = child->GetInstanceID();
        if (Tavik::GameObject* childObject = child->GetGameObjectPtr())
        {
            if (gDestructionDepth > kMaxNestedDestruction)
                gDeferredDestruction.push_back(childObject->GetInstanceID());
            else
                DestroyObject(childObject);
        }
        if (Object::IDToPointer(childID) == child)
        {
            child->m_Father = nullptr;
            NoteTransformLinkChange();
            child->ForgetWorldValues();
        }
    }
    --gDestructionDepth;
    RemoveFromParent();
    DestroyDeferredChildren();
}

Transform* Transform::FatherInMemory(bool& notLoaded) const
{
    notLoaded = false;
    if (!m_Father.IsTagged())
        return reinterpret_cast<Transform*>(m_Father.GetStoredWord());
    Object* father = Object::IDToPointer(m_Father.GetInstanceID());
    notLoaded = father == nullptr;
    return father != nullptr && father->IsDerivedFrom(GetClassIDStatic()) ? static_cast<Transform*>(father) : nullptr;
}

void Transform::MarkFatherChainEnds()
{
    bool notLoaded = false;
    for (Transform* walk = this; walk != nullptr && !walk->m_FatherChainEnds; walk = walk->FatherInMemory(notLoaded))
        walk->m_FatherChainEnds = true;
}

// Walks up through the fathers in memory. Every transform in memory did this when it loaded, so a loop
// the loaded transform closes runs through it, and a chain already known to end stops the walk: a
// file's hierarchy is checked in time linear in its size whatever order its transforms load in.
void Transform::BreakFatherLoop()
{
    m_FatherChainEnds = false;
    bool notLoaded = false;
    for (Transform* walk = FatherInMemory(notLoaded);; walk = walk->FatherInMemory(notLoaded))
    {
        if (walk == this)
        {
            CutFatherLoop();
            return;
        }
        if ((walk == nullptr && !notLoaded) || (walk != nullptr && walk->m_FatherChainEnds))
        {
            MarkFatherChainEnds();
            return;
        }
        if (walk == nullptr)
            return;
    }
}

void Transform::CutFatherLoop()
{
    bool notLoaded = false;
    Transform* father = FatherInMemory(notLoaded);
    const auto isEntryOf = [](int32_t instanceID) {
        return [instanceID](const ImmediatePtr<Transform>& entry) { return entry.GetInstanceID() == instanceID; };
    };
    std::erase_if(father->m_Children, isEntryOf(GetInstanceID()));
    m_Father = nullptr;
    NoteTransformLinkChange();
    ForgetWorldValues();
    Tavik::ChangeMessageReachVersion();
    // The rest of the loop hangs below this transform now; each member is listed by its father.
    for (Transform* member = father; member != nullptr && member != this;)
    {
        Transform* up = member->FatherInMemory(notLoaded);
        if (up != nullptr && std::none_of(up->m_Children.begin(), up->m_Children.end(), isEntryOf(member->GetInstanceID())))
            up->m_Children.push_back(member);
        member = up;
    }
    ErrorStringObject("The parent chain of '" + GetName() + "' loops back to it. Making it a root!", this);
    MarkFatherChainEnds();
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    for (float* value : {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                         &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,
                         &m_LocalScale.y, &m_LocalScale.z})
        ZeroIfNotFinite(*value);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    ForgetWorldValues();

    if (Transform* father = GetParent())
        if (father->Find(this) == father->end())
        {
            father->m_Children.push_back(this);
            NoteTransformLinkChange();
            Tavik::ChangeMessageReachVersion();
        }

    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            DebugStringToFile("CheckConsistency: Transform child cant be loaded", 0, kTransformFile, 786,
                              kLogModeError, this);
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            NoteTransformLinkChange();
            ForgetQuietSubtrees();
        }
        else if (child->GetParent() != this)
        {
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            NoteTransformLinkChange();
            ForgetQuietSubtrees();
            DebugStringToFile("CheckConsistency: Transform child has another father", 0, kTransformFile, 796,
                              kLogModeError, child);
        }
        else
            ++i;
    }
}

bool Transform::SetParent(Transform* newFather, int options)
{
    if (newFather != nullptr && IsChildOrSameTransform(*newFather, *this))
    {
        ErrorStringObject("Transform '" + GetName() + "' keeps its parent: the new parent '" + newFather->GetName() +
                              "' is the transform itself or one of its descendants.",
                          this);
        return false;
    }

    if (IsDataTemplate() || (newFather != nullptr && newFather->IsDataTemplate()))
    {
        DebugStringToFile("Setting the parent of a transform which resides in a prefab is disabled to prevent data "
                          "corruption.",
                          0, kTransformFile, 154, kLogModeError);
        return false;
    }

    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    // The moved subtree reaches what it reached before: only the fathers above it, old and new, reach
    // otherwise.
    if (Transform* oldFather = GetParent())
    {
        if (oldFather->Find(this) != oldFather->end())
            RemoveChild(oldFather->m_Children, this);
        oldFather->SetDirty();
        oldFather->ForgetQuietSubtrees();
    }
    if (newFather != nullptr)
    {
        newFather->m_Children.push_back(this);
        newFather->SetDirty();
        newFather->ForgetQuietSubtrees();
    }
    m_Father = newFather;
    NoteTransformLinkChange();
    ForgetWorldValues();

    if ((options & kWorldPositionStays) != 0)
    {
        SetRotationSafe(worldRotation);
        SetPosition(worldPosition);
        SetWorldRotationAndScale(worldRotationAndScale);
    }
    else
        SendTransformChanged(kAllTransformChanged);
    SetDirty();
    return true;
}

void Transform::RemoveFromParent()
{
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    if (father->Find(this) != father->end())
        RemoveChild(father->m_Children, this);
    NoteTransformLinkChange();
    father->ForgetQuietSubtrees();
    father->SetDirty();
}

Transform::iterator Transform::Find(const Transform* child)
{
    for (auto it = m_Children.begin(); it != m_Children.end(); ++it)
        if (it->Get() == child)
            return it;
    return m_Children.end();
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* father = root->GetParent())
        root = father;
    return *root;
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    VisitTransformsDepthFirst(*this, [&](Transform& transform) {
        if (Tavik::GameObject* owner = transform.GetGameObjectPtr())
            owner->SendMessageAny(message, data);
        return true;
    });
}

int GetTransformDepth(const Transform& transform)
{
    int depth = 0;
    for (const Transform* father = transform.GetParent(); father != nullptr; father = father->GetParent())
        ++depth;
    return depth;
}

bool IsChildOrSameTransform(const Transform& transform, const Transform& candidate)
{
    // Only a transform with children can be the ancestor of another: hanging new links at the bottom of
    // a chain does not walk the chain once per link.
    if (candidate.GetChildrenCount() == 0)
        return &transform == &candidate;
    for (const Transform* walk = &transform; walk != nullptr; walk = walk->GetParent())
        if (walk == &candidate)
            return true;
    return false;
}

// One name at a time without recursion, so a path as deep as the hierarchy cannot exhaust the stack.
// The first child of a name is taken; the search does not come back to try its namesakes.
Transform* FindRelativeTransformWithPath(Transform& transform, const char* path)
{
    Transform* at = &transform;
    while (true)
    {
        if (path == nullptr || path[0] == '\0')
            return nullptr;
        if (path[0] == '/')
            return FindActiveTransformWithPath(path);
        if (path[0] == '.' && path[1] == '.')
        {
            if (path[2] == '/')
            {
                at = at->GetParent();
                if (at == nullptr)
                    return nullptr;
                path += 3;
                continue;
            }
            if (path[2] == '\0')
                return at->GetParent();
        }
        const size_t length = ComponentLength(path);
        Transform* named = nullptr;
        for (int i = 0; i < at->GetChildrenCount() && named == nullptr; ++i)
        {
            Transform* child = at->GetChild(i);
            if (child != nullptr && NameEquals(child->GetName(), path, length))
                named = child;
        }
        if (named == nullptr || path[length] == '\0')
            return named;
        at = named;
        path += length + 1;
    }
}

Transform* FindActiveTransformWithPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const bool rooted = path[0] == '/';
    if (rooted)
        ++path;
    if (path[0] == '\0')
        return nullptr;
    Tavik::GameObjectManager& manager = Tavik::GetGameObjectManager();
    if (Transform* found = FindActiveTransformInList(manager.taggedNodes, path, rooted))
        return found;
    return FindActiveTransformInList(manager.activeNodes, path, rooted);
}
