#include "Runtime/Graphics/Transform.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"

#include <cmath>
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

// Calls visit on each transform from the root down to leaf, without recursion. The chain lives on a
// per-thread stack that nested walks share above their own base, so a warm walk allocates nothing.
template <class Visit>
void ForEachFromRoot(const Transform& leaf, Visit visit)
{
    thread_local std::vector<const Transform*> chain;
    struct Restore
    {
        size_t base;
        ~Restore() { chain.resize(base); }
    } restore{chain.size()};
    for (const Transform* walk = &leaf; walk != nullptr; walk = walk->GetParent())
        chain.push_back(walk);
    for (size_t i = chain.size(); i-- > restore.base;)
        visit(*chain[i]);
}
} // namespace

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
}

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadFromDisk) != 0)
    {
        BreakFatherLoop();
        return;
    }
    SendTransformChanged(kAllTransformChanged);
    RecalculateTransformType();
}

void Transform::Activate()
{
    Super::Activate();
    SendTransformChanged(kAllTransformChanged);
}

int Transform::CalculateSupportedMessages()
{
    Tavik::GameObject* owner = GetGameObjectPtr();
    return owner != nullptr && owner->WillHandleMessage(kTransformChanged) ? kSupportsTransformChanged : 0;
}

// ---------------------------------------------------------------------------------------------
// World values

Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        position = Scale(ancestor->m_LocalScale, position);
        position = ancestor->m_LocalRotation * position;
        position += ancestor->m_LocalPosition;
    }
    return position;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
        rotation = ancestor->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        position = Scale(ancestor->m_LocalScale, position);
        position = ancestor->m_LocalRotation * position;
        position += ancestor->m_LocalPosition;
        rotation = ancestor->m_LocalRotation * rotation;
    }
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    for (const Transform* walk = this; walk != nullptr; walk = walk->GetParent())
    {
        result = Scale(walk->m_LocalScale, result);
        result = walk->m_LocalRotation * result;
        result += walk->m_LocalPosition;
    }
    return result;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    ForEachFromRoot(*this, [&](const Transform& level) {
        result -= level.m_LocalPosition;
        result = Conjugate(level.m_LocalRotation) * result;
        if (level.m_TransformType != kNoScaleTransform)
            result = Scale(result, InverseSafe(level.m_LocalScale));
    });
    return result;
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
    int bits = 0;
    bool isRoot = true;
    ForEachFromRoot(*this, [&](const Transform& level) {
        Matrix4x4f local;
        if (HasScale(level.m_TransformType))
            local.SetTRS(level.m_LocalPosition, level.m_LocalRotation, level.m_LocalScale);
        else
            local.SetTR(level.m_LocalPosition, level.m_LocalRotation);
        matrix = isRoot ? local : matrix * local;
        isRoot = false;
        bits |= level.m_TransformType;
        // Each level keeps the negative-scale bit only while its world scale flips an odd number of axes.
        if ((bits & kNegativeScaleTransform) != 0)
        {
            const Vector3f scale = level.GetWorldScaleLossy();
            const bool oddNegativeAxes = (scale.x < 0) ^ (scale.y < 0) ^ (scale.z < 0);
            if (!oddNegativeAxes)
                bits &= ~kNegativeScaleTransform;
        }
    });
    return bits;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    CalculateTransformMatrix(matrix);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f result;
    bool isRoot = true;
    ForEachFromRoot(*this, [&](const Transform& level) {
        Matrix4x4f inverse;
        inverse.SetTRInverse(level.m_LocalPosition, level.m_LocalRotation);
        if (HasScale(level.m_TransformType))
        {
            Matrix4x4f inverseScale;
            inverseScale.SetScale(InverseSafe(level.m_LocalScale));
            inverse = inverseScale * inverse;
        }
        result = isRoot ? inverse : inverse * result;
        isRoot = false;
    });
    return result;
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
    Matrix3x3f result;
    bool isRoot = true;
    ForEachFromRoot(*this, [&](const Transform& level) {
        const Matrix3x3f local = RotationMatrix(level.m_LocalRotation) * ScaleMatrix(level.m_LocalScale);
        result = isRoot ? local : result * local;
        isRoot = false;
    });
    return result;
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

// Depth first, each transform before its children, as a recursive walk would, without recursion (see
// VisitTransformsDepthFirst). A subtree in which the last message found nobody to tell, with nothing
// changed since that could give it a listener (the message-reach version is the same), is passed over:
// sending there again would do nothing. A chain switched on bottom first sends from every link down
// to the bottom, so without this the links below would be asked again for each link above them.
void Transform::SendTransformChanged(int mask)
{
    struct Frame
    {
        Transform* node;
        int next;
        uint64_t versionAtEntry;
        bool quiet;
    };
    thread_local std::vector<Frame> stack;
    struct Restore
    {
        size_t base;
        ~Restore() { stack.resize(base); }
    } restore{stack.size()};

    uint64_t version = Tavik::GetMessageReachVersion();
    stack.push_back({this, 0, version, SendTransformChangedToOwner(mask)});
    while (stack.size() > restore.base)
    {
        Frame& top = stack.back();
        Transform* node = top.node;
        const int index = top.next++;
        if (index >= node->GetChildrenCount())
        {
            const bool quiet = top.quiet && top.versionAtEntry == Tavik::GetMessageReachVersion();
            if (quiet)
                node->m_QuietSubtreeVersion = top.versionAtEntry;
            stack.pop_back();
            if (!quiet && stack.size() > restore.base)
                stack.back().quiet = false;
            continue;
        }
        Transform* child = node->GetChild(index);
        if (child == nullptr)
        {
            // A child that cannot be reached now might be later.
            top.quiet = false;
            continue;
        }
        version = Tavik::GetMessageReachVersion();
        if (child->m_QuietSubtreeVersion == version)
            continue;
        const bool childQuiet = child->SendTransformChangedToOwner(mask | kPositionChanged);
        stack.push_back({child, 0, version, childQuiet});
    }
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
}

const ModuleInitializerRegistration gTransformModule("Transform", &InitializeTransformModule);
} // namespace
