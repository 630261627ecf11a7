#include "Runtime/Graphics/Transform.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageReach.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Graphics/TransformCopyAnnouncements.h"

#include <cmath>
#include <limits>
#include <vector>

template class TransferRedirects<Transform, Tavik::Component>;

MessageIdentifier kTransformChanged;

namespace
{
Matrix3x3f RotationMatrix(const Quaternionf& rotation)
{
    Matrix3x3f matrix;
    QuaternionToMatrix(rotation, matrix);
    return matrix;
}

Matrix3x3f ScaleMatrix(const Vector3f& scale)
{
    Matrix3x3f matrix;
    matrix.SetScale(scale);
    return matrix;
}

bool HasScale(int transformType)
{
    return (transformType & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0;
}

// The local values as a matrix and its inverse, and as a rotation-and-scale matrix.
Matrix4x4f LocalMatrix(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale, int type)
{
    Matrix4x4f local;
    if (HasScale(type))
        local.SetTRS(position, rotation, scale);
    else
        local.SetTR(position, rotation);
    return local;
}

Matrix4x4f InverseLocalMatrix(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale, int type)
{
    Matrix4x4f inverse;
    inverse.SetTRInverse(position, rotation);
    if (HasScale(type))
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(InverseSafe(scale));
        inverse = inverseScale * inverse;
    }
    return inverse;
}

// The frames of the change messages on their way down a hierarchy on this thread (nested ones above
// the frames of the message they interrupted).
struct ChangeMessageFrame
{
    Transform* node;
    int next;
    uint64_t versionAtEntry;
    // The game object of the node has nobody to tell.
    bool ownerQuiet;
    // Where the walk below the node found somebody to tell: nowhere (null), in the subtree of one
    // transform (entry), or in more than one place or somewhere it cannot tell (spread).
    Transform* entry;
    bool spread;
    // The walk went straight from the node to this entry, by the node's entry mark of this version,
    // when the link changes (GetTransformLinkChanges) stood at jumpLinkChanges.
    Transform* jumpedTo;
    uint64_t jumpVersion;
    uint64_t jumpLinkChanges;
};
thread_local std::vector<ChangeMessageFrame> gChangeMessageFrames;

uint64_t gTransformLinkChanges = 0;
} // namespace

uint64_t GetTransformLinkChanges()
{
    return gTransformLinkChanges;
}

void NoteTransformLinkChange()
{
    ++gTransformLinkChanges;
}

Transform::Transform(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

int Transform::GetClassID() const
{
    return GetClassIDStatic();
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f(0, 0, 0);
    m_LocalScale = Vector3f(1, 1, 1);
    RecalculateTransformType();
    ForgetWorldValues();
}

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadFromDisk) != 0)
    {
        BreakFatherLoop();
        CheckLoadedLinks();
        return;
    }
    RecalculateTransformType();
    AnnounceChange();
}

void Transform::Activate()
{
    Super::Activate();
    AnnounceChange();
}

void Transform::AnnounceChange()
{
    if (!IsCopyBeingAwoken(GetInstanceID()))
    {
        SendTransformChanged(kAllTransformChanged);
        return;
    }
    ForgetWorldValues();
    SendTransformChangedToOwner(kAllTransformChanged);
}

int Transform::CalculateSupportedMessages()
{
    Tavik::GameObject* owner = GetGameObjectPtr();
    return owner != nullptr && owner->WillHandleMessage(kTransformChanged) ? kSupportsTransformChanged : 0;
}

// ---------------------------------------------------------------------------------------------
// World values

void Transform::ComputeWorldFromFather() const
{
    const Transform* father = GetParent();
    const Matrix4x4f local = LocalMatrix(m_LocalPosition, m_LocalRotation, m_LocalScale, m_TransformType);
    const Matrix4x4f inverse = InverseLocalMatrix(m_LocalPosition, m_LocalRotation, m_LocalScale, m_TransformType);
    const Matrix3x3f rotationAndScale = RotationMatrix(m_LocalRotation) * ScaleMatrix(m_LocalScale);
    WorldValues& world = m_World;
    if (father == nullptr)
    {
        world.localToWorld = local;
        world.worldToLocal = inverse;
        world.rotationAndScale = rotationAndScale;
        world.rotation = m_LocalRotation;
        world.transformBits = m_TransformType;
    }
    else
    {
        const WorldValues& above = father->m_World;
        world.localToWorld = above.localToWorld * local;
        world.worldToLocal = inverse * above.worldToLocal;
        world.rotationAndScale = above.rotationAndScale * rotationAndScale;
        world.rotation = above.rotation * m_LocalRotation;
        world.transformBits = above.transformBits | m_TransformType;
    }
    // The negative-scale bit stays only while the world scale flips an odd number of axes.
    if ((world.transformBits & kNegativeScaleTransform) != 0)
    {
        const Matrix3x3f scale = RotationMatrix(Conjugate(world.rotation)) * world.rotationAndScale;
        const bool oddNegativeAxes = (scale.Get(0, 0) < 0) ^ (scale.Get(1, 1) < 0) ^ (scale.Get(2, 2) < 0);
        if (!oddNegativeAxes)
            world.transformBits &= ~kNegativeScaleTransform;
    }
    m_WorldKnown = true;
}

// Without recursion: the stale transforms up to the nearest known one (or the root) are listed on a
// per-thread stack that nested computations share above their own base, then computed top down.
const Transform::WorldValues& Transform::World() const
{
    if (m_WorldKnown)
        return m_World;
    thread_local std::vector<const Transform*> stale;
    struct Restore
    {
        size_t base;
        ~Restore() { stale.resize(base); }
    } restore{stale.size()};
    for (const Transform* walk = this; walk != nullptr && !walk->m_WorldKnown; walk = walk->GetParent())
        stale.push_back(walk);
    for (size_t i = stale.size(); i-- > restore.base;)
        stale[i]->ComputeWorldFromFather();
    return m_World;
}

// Goes down the children in memory without loading any: a transform still on disk has no values to
// forget.
void Transform::ForgetWorldValues()
{
    if (!m_WorldKnown)
        return;
    thread_local std::vector<Transform*> pending;
    struct Restore
    {
        size_t base;
        ~Restore() { pending.resize(base); }
    } restore{pending.size()};
    m_WorldKnown = false;
    pending.push_back(this);
    while (pending.size() > restore.base)
    {
        Transform* transform = pending.back();
        pending.pop_back();
        for (const ImmediatePtr<Transform>& entry : transform->m_Children)
        {
            Transform* child = nullptr;
            if (!entry.IsTagged())
                child = entry.Get();
            else if (Object* object = Object::IDToPointer(entry.GetInstanceID()))
                child = object->IsDerivedFrom(GetClassIDStatic()) ? static_cast<Transform*>(object) : nullptr;
            if (child != nullptr && child->m_WorldKnown)
            {
                child->m_WorldKnown = false;
                pending.push_back(child);
            }
        }
    }
}

// A root's world position and rotation are its local ones: a stale root answers them without computing
// the rest of its world values.
Vector3f Transform::GetPosition() const
{
    if (!m_WorldKnown && GetParent() == nullptr)
        return m_LocalPosition;
    return World().localToWorld.GetPosition();
}

Quaternionf Transform::GetRotation() const
{
    if (!m_WorldKnown && GetParent() == nullptr)
        return m_LocalRotation;
    return World().rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    if (!m_WorldKnown && GetParent() == nullptr)
    {
        position = m_LocalPosition;
        rotation = m_LocalRotation;
        return;
    }
    const WorldValues& world = World();
    position = world.localToWorld.GetPosition();
    rotation = world.rotation;
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    return World().localToWorld.MultiplyPoint3(point);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    return World().worldToLocal.MultiplyPoint3(point);
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return GetRotation() * direction;
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return Conjugate(GetRotation()) * direction;
}

int Transform::CalculateTransformMatrix(Matrix4x4f& matrix) const
{
    const WorldValues& world = World();
    matrix = world.localToWorld;
    return world.transformBits;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    return World().localToWorld;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    return World().worldToLocal;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTRInverse(position, rotation);
    return matrix;
}

int CalculateScaleOnlyTransform(const Transform& transform, Matrix4x4f& matrix)
{
    Matrix4x4f world;
    const int bits = transform.CalculateTransformMatrix(world);
    if ((bits & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
    {
        matrix.SetIdentity();
        return bits;
    }
    matrix = transform.GetWorldToLocalMatrixNoScale() * world;
    matrix.SetPosition(Vector3f(0, 0, 0));
    return bits;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    return World().rotationAndScale;
}

Matrix3x3f Transform::GetWorldScale() const
{
    return RotationMatrix(Conjugate(GetRotation())) * GetWorldRotationAndScale();
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f scale = GetWorldScale();
    return Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
}

// ---------------------------------------------------------------------------------------------
// Setters

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SetDirty();
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    RecalculateTransformType();
    SetDirty();
    SendTransformChanged(kAllTransformChanged);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    const Transform* father = GetParent();
    m_LocalPosition = father != nullptr ? father->InverseTransformPoint(position) : position;
    ForgetWorldValues();
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    SetDirty();
    SendTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    const Transform* father = GetParent();
    m_LocalRotation = father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation;
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    const Transform* father = GetParent();
    m_LocalRotation = NormalizeSafe(father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation);
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

void Transform::SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    const Transform* father = GetParent();
    if (father != nullptr)
    {
        m_LocalPosition = father->InverseTransformPoint(position);
        m_LocalRotation = NormalizeSafe(Conjugate(father->GetRotation()) * rotation);
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeSafe(rotation);
    }
    ForgetWorldValues();
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSafeWithoutNotification(position, rotation);
    SetDirty();
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f(1, 1, 1);
    RecalculateTransformType();
    ForgetWorldValues();
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    const Matrix3x3f local = inverse * worldRotationAndScale;
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    RecalculateTransformType();
    SetDirty();
    SendTransformChanged(kAllTransformChanged);
}

void Transform::RotateAroundLocal(const Vector3f& axis, float angle)
{
    m_LocalRotation = Normalize(AxisAngleToQuaternion(axis, angle) * m_LocalRotation);
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocalSafe(const Vector3f& axis, float angle)
{
    if (SqrMagnitude(axis) > Vector3f::epsilon)
        RotateAroundLocal(Normalize(axis), angle);
}

void Transform::RotateAroundSafe(const Vector3f& worldAxis, float angle)
{
    const Vector3f axis = InverseTransformDirection(worldAxis);
    if (SqrMagnitude(axis) <= Vector3f::epsilon)
        return;
    m_LocalRotation = Normalize(m_LocalRotation * AxisAngleToQuaternion(Normalize(axis), angle));
    SetDirty();
    SendTransformChanged(kRotationChanged);
}

bool Transform::SendTransformChangedToOwner(int mask)
{
    Tavik::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return false;
    if ((owner->GetSupportedMessages() & kSupportsTransformChanged) == 0)
        return true;
    MessageData data = MessageData::With<int>(mask);
    owner->SendMessageAny(kTransformChanged, data);
    return false;
}

namespace
{
// What a finished frame tells its father's frame: null when the walk found nobody to tell there, its
// node included; else the transform through which the next walk must go to reach them.
Transform* ReachOf(const ChangeMessageFrame& frame)
{
    return !frame.ownerQuiet || frame.spread ? frame.node : frame.entry;
}

void AddReach(ChangeMessageFrame& frame, Transform* reach)
{
    if (reach == nullptr)
        return;
    if (frame.entry == nullptr && !frame.spread)
        frame.entry = reach;
    else
        frame.spread = true;
}
} // namespace

// Depth first, each transform before its children, as a recursive walk would, without recursion (see
// VisitTransformsDepthFirst). Where the last message found nobody to tell, with nothing changed since
// that could give it a listener (the message-reach version is the same and no change below cleared
// the mark, see ForgetQuietSubtrees), the walk passes over: a quiet subtree is skipped, and the links
// above an entry are gone past straight to it. Sending there again would do nothing. A chain switched
// on bottom first, or parented under a new link again and again, sends from every link down to the
// bottom, so without this the links below would be asked again for each link above them.
void Transform::SendTransformChanged(int mask)
{
    std::vector<ChangeMessageFrame>& stack = gChangeMessageFrames;
    struct Restore
    {
        size_t base;
        ~Restore() { gChangeMessageFrames.resize(base); }
    } restore{stack.size()};

    // Tells the node's game object and pushes its frame; from a node with an entry mark, goes on to
    // the entry the same way.
    const auto enter = [&stack](Transform* node, int nodeMask) {
        for (;;)
        {
            // The frame goes first, so that a change the owner makes meanwhile is seen as made during
            // the walk.
            stack.push_back({node, 0, Tavik::GetMessageReachVersion(), false, nullptr, false, nullptr, 0, 0});
            const bool ownerQuiet = node->SendTransformChangedToOwner(nodeMask);
            ChangeMessageFrame& frame = stack.back();
            frame.ownerQuiet = ownerQuiet;
            if (node->m_ReachEntryVersion != Tavik::GetMessageReachVersion())
                return;
            frame.next = std::numeric_limits<int>::max();
            frame.jumpedTo = node->m_ReachEntry;
            frame.jumpVersion = node->m_ReachEntryVersion;
            frame.jumpLinkChanges = gTransformLinkChanges;
            node = node->m_ReachEntry;
            nodeMask |= kPositionChanged;
        }
    };
    // A change made while the walk was below an entry it went straight to. While no link changed, the
    // way up from the entry is the one passed over, and while its links still carry the mark that led
    // there, they get their frames after all, each after its child on the way, so that the children
    // that follow are walked as a link-by-link walk would. A way that may have changed meanwhile (any
    // link changed: the entry or a link on the way may have moved, onto the way or under its start;
    // or a walk within marked a link anew) is walked again from the start, as it is now: better told
    // twice than not at all.
    const auto resumePassedOver = [&stack] {
        ChangeMessageFrame& jumped = stack.back();
        Transform* const from = jumped.node;
        Transform* const entry = jumped.jumpedTo;
        const uint64_t markVersion = jumped.jumpVersion;
        jumped.jumpedTo = nullptr;
        jumped.next = 0;
        if (jumped.jumpLinkChanges != gTransformLinkChanges)
            return;
        // The entry, then the links above it up to the one below from.
        thread_local std::vector<Transform*> way;
        way.assign(1, entry);
        Transform* up = entry->GetParent();
        for (; up != nullptr && up != from; up = up->GetParent())
        {
            if (up->m_ReachEntryVersion != markVersion || up->m_ReachEntry != entry)
                return;
            way.push_back(up);
        }
        if (up == nullptr)
            return;
        // The index after the child on the way.
        const auto after = [](Transform* link, const Transform* child) {
            return static_cast<int>(link->Find(child) - link->begin()) + 1;
        };
        jumped.next = after(from, way.back());
        for (size_t i = way.size() - 1; i > 0; --i)
            stack.push_back({way[i], after(way[i], way[i - 1]), markVersion, true, nullptr, false, nullptr, 0, 0});
    };

    ForgetWorldValues();
    enter(this, mask);
    while (stack.size() > restore.base)
    {
        ChangeMessageFrame& top = stack.back();
        Transform* node = top.node;
        if (top.next < node->GetChildrenCount())
        {
            Transform* child = node->GetChild(top.next++);
            if (child == nullptr)
                // A child that cannot be reached now might be later.
                top.spread = true;
            else if (child->m_QuietSubtreeVersion != Tavik::GetMessageReachVersion())
                enter(child, mask | kPositionChanged);
            continue;
        }
        const ChangeMessageFrame done = top;
        stack.pop_back();
        const uint64_t version = Tavik::GetMessageReachVersion();
        if (done.versionAtEntry == version)
        {
            if (done.ownerQuiet && done.entry == nullptr && !done.spread)
                node->m_QuietSubtreeVersion = version;
            else if (done.entry != nullptr && !done.spread)
            {
                node->m_ReachEntryVersion = version;
                node->m_ReachEntry = done.entry;
            }
        }
        if (stack.size() == restore.base)
            break;
        if (stack.back().jumpedTo == node && stack.back().jumpVersion != version)
            resumePassedOver();
        AddReach(stack.back(), ReachOf(done));
    }
}

// A walk on its way has read marks it may set on its way back: it must see the change, which only a new
// version shows it.
void Transform::ForgetQuietSubtrees()
{
    if (!gChangeMessageFrames.empty())
    {
        Tavik::ChangeMessageReachVersion();
        return;
    }
    // A father still on disk holds no mark.
    const uint64_t version = Tavik::GetMessageReachVersion();
    bool notLoaded = false;
    for (Transform* walk = this;
         walk != nullptr && (walk->m_QuietSubtreeVersion == version || walk->m_ReachEntryVersion == version);
         walk = walk->FatherInMemory(notLoaded))
    {
        walk->m_QuietSubtreeVersion = 0;
        walk->m_ReachEntryVersion = 0;
    }
}

void Transform::SetGameObject(Tavik::GameObject* gameObject)
{
    Super::SetGameObject(gameObject);
    ForgetQuietSubtrees();
}

// ---------------------------------------------------------------------------------------------
// Serialization and registration

void Transform::RegisterClass()
{
    RegisterClassWithBase<Transform>("Transform", false);
}

Object* Transform::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Transform>(mode);
}

void ForceInclude_Transform()
{
}

namespace
{
void InitializeTransformModule()
{
    RegisterInitializeClassCallback(Transform::GetClassIDStatic(), &Transform::RegisterClass, nullptr, nullptr);
    DeclareMessage(kTransformChanged, "OnTransformChanged", MessageIdentifier::kDontSendToScripts,
                   MessageParameterTypeName<int>());
    // Only the game object's own transform and those above it can reach more after a change there.
    Tavik::SetMessageReachChangeHandler([](Tavik::GameObject& gameObject) {
        if (Transform* transform = gameObject.QueryComponent<Transform>())
            transform->ForgetQuietSubtrees();
    });
}

const ModuleInitializerRegistration gTransformModule("Transform", &InitializeTransformModule);
} // namespace
