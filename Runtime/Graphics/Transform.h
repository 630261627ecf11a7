#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Sent to a game object and all its descendants when a transform's local values change; the
// argument is an int mask of TransformChangeMask bits.
extern MessageIdentifier kTransformChanged;

enum TransformChangeMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kAllTransformChanged = kPositionChanged | kRotationChanged | kScaleChanged,
};

// Supported-messages bit of a game object some component of which handles kTransformChanged.
constexpr int kSupportsTransformChanged = 8;

// Local position, rotation and scale relative to a parent transform, and the links of the scene
// hierarchy. World values are computed on demand from the father's, which are kept until a change
// above makes them stale (see World), so a chain costs one step per link however deep it is.
class Transform : public TransferRedirects<Transform, Tavik::Component>
{
public:
    using Super = Tavik::Component;
    using TransformComList = std::vector<ImmediatePtr<Transform>>;
    using iterator = TransformComList::iterator;

    // SetParent option: keep the world position, rotation and scale.
    enum SetParentOption
    {
        kWorldPositionStays = 1,
    };

    explicit Transform(ObjectCreationMode mode);
    ~Transform() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassID() const override;
    int CalculateSupportedMessages() override;
    void Activate() override;
    // The new owner may listen where the old one did not.
    void SetGameObject(Tavik::GameObject* gameObject) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    int GetTransformType() const { return m_TransformType; }

    // World values.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    // The local-to-world matrix; returns the TransformType bits of the whole chain.
    int CalculateTransformMatrix(Matrix4x4f& matrix) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;

    // Setters; each marks the object dirty and sends kTransformChanged unless its name says not.
    void SetLocalPosition(const Vector3f& position);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalRotationSafe(const Quaternionf& rotation);
    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    // Angles in radians; the axis is taken in the parent's space.
    void RotateAroundLocal(const Vector3f& axis, float angle);
    void RotateAroundLocalSafe(const Vector3f& axis, float angle);
    // The axis is in world space.
    void RotateAroundSafe(const Vector3f& worldAxis, float angle);

    // Sends kTransformChanged to this game object, then to every descendant's (with kPositionChanged).
    void SendTransformChanged(int mask);
    // A change of what a message sent down this hierarchy reaches, here: a listener that came or went,
    // a child that came or left. The reach marks of this transform and its fathers go (quiet subtrees
    // and entries, see m_QuietSubtreeVersion). A mark covers only transforms that are marked
    // themselves, so the walk stops at the first one not marked. While a change message is on its
    // way, every mark goes instead.
    void ForgetQuietSubtrees();
    // Inline: animation sampling calls it for every scale it writes.
    void RecalculateTransformType()
    {
        constexpr float kScaleTolerance = 1e-6F;
        const Vector3f& s = m_LocalScale;
        if (std::abs(s.x - s.y) < kScaleTolerance && std::abs(s.y - s.z) < kScaleTolerance)
        {
            if (std::abs(s.x - 1.0F) < kScaleTolerance)
                m_TransformType = kNoScaleTransform;
            else if (s.x < 0)
                m_TransformType = kUniformScaleTransform | kNegativeScaleTransform;
            else
                m_TransformType = kUniformScaleTransform;
        }
        else if (s.x < 0 || s.y < 0 || s.z < 0)
            m_TransformType = kNonUniformScaleTransform | kNegativeScaleTransform;
        else
            m_TransformType = kNonUniformScaleTransform;
    }

    // Hierarchy.
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const { return m_Children[index]; }
    // Re-parents under newFather (null for a root); false for a father inside the own subtree.
    bool SetParent(Transform* newFather, int options);
    // Takes this transform out of its father's children; m_Father stays.
    void RemoveFromParent();
    // The child's position in the children, or end() when it is not a child.
    iterator Find(const Transform* child);
    iterator begin() { return m_Children.begin(); }
    iterator end() { return m_Children.end(); }
    Transform& GetRoot();
    // Sends to this game object, then depth first to every descendant's game object.
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);

    static int GetClassIDStatic() { return 4; }
    static const char* GetTypeString() { return "Transform"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Sends to the game object when it listens; true when it neither listens nor has its
    // supported-messages mask to recompute, so that sending to it again does nothing.
    bool SendTransformChangedToOwner(int mask);
    // The change message of activation and awake: to the game object and every descendant's, or to the
    // game object alone for a copy being awoken with its descendants (see CopiesBeingAwoken).
    void AnnounceChange();
    // The father when it is in memory, without loading it; notLoaded tells a father still on disk from none.
    Transform* FatherInMemory(bool& notLoaded) const;
    // Clears the father link of a transform whose loaded father chain leads back to it, with an error.
    void BreakFatherLoop();
    void CutFatherLoop();
    void MarkFatherChainEnds();
    // Keeps the loaded links of both directions in agreement: drops child entries that name a transform
    // with another father (or name it again), and has the father list this transform.
    void CheckLoadedLinks();

    // The world values of a transform: the local values composed with the father's world values.
    struct WorldValues
    {
        Matrix4x4f localToWorld;
        Matrix4x4f worldToLocal;
        Matrix3x3f rotationAndScale;
        Quaternionf rotation;
        int transformBits = 0;
    };
    // This transform's world values, computed from the fathers' down from the nearest one whose
    // values are known.
    const WorldValues& World() const;
    void ComputeWorldFromFather() const;
    // Marks the world values of this transform and of every descendant stale. Called wherever local
    // values or a father link change, and by SendTransformChanged, which every notified change goes
    // through. Animation writes the local values of the transforms it binds directly, then notifies
    // its transform roots (the highest bound ones); it finds them again after any father link changed
    // (GetTransformLinkChanges), so that a bound transform moved out from under them is still told.
    void ForgetWorldValues();

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    uint8_t m_TransformType = kNoScaleTransform;
    TransformComList m_Children;
    ImmediatePtr<Transform> m_Father;
    // The father chain is in memory and ends at a root; set on load, and kept true by SetParent.
    bool m_FatherChainEnds = false;
    // The reach marks, valid while the message-reach version (Tavik::GetMessageReachVersion) is the
    // one they hold, and cleared by a change in this subtree (ForgetQuietSubtrees). The quiet mark: a
    // change message sent here found no game object in this subtree to tell, so the next one passes it
    // over. The entry mark: it found every game object below this transform that it told in the
    // subtree of m_ReachEntry, a descendant, with nobody to tell on the links between nor off them, so
    // the next one goes straight there. Only a walk marks, and a transform it passes over (quiet or on
    // the way to an entry) keeps the mark that a walk gave it.
    uint64_t m_QuietSubtreeVersion = 0;
    uint64_t m_ReachEntryVersion = 0;
    Transform* m_ReachEntry = nullptr;
    // A cache, not state: the world values are known only while m_WorldKnown is set. A transform
    // whose values are stale has no descendant whose values are known (values are computed from the
    // father's, and forgetting goes down the children), so forgetting stops at a stale one and the
    // cost of every forgetting walk is paid for by the computations it undoes.
    mutable WorldValues m_World;
    mutable bool m_WorldKnown = false;
};

// A count of the changes of father links and children lists anywhere: whoever keeps transforms found by
// walking a hierarchy knows from it that the walk may be out of date.
uint64_t GetTransformLinkChanges();
void NoteTransformLinkChange();

// Meta flags of the local values, and of the father link: 0x10000 hierarchy link, 0x80 local
// reference, 0x1.
constexpr int kTransformValueMetaFlags = 0x800;
constexpr int kTransformFatherMetaFlags = 0x10081;

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    // Reading and remapping may give this transform other children or another owner, other values or
    // another father.
    Tavik::ChangeMessageReachVersion();
    NoteTransformLinkChange();
    ForgetWorldValues();
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kTransformValueMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kTransformValueMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kTransformValueMetaFlags);
    if (Tavik::TransfersHierarchyLinks(transfer))
    {
        transfer.Transfer(m_Children, "m_Children", Tavik::kHierarchyLinkMetaFlags);
        transfer.Transfer(m_Father, "m_Father", kTransformFatherMetaFlags);
    }
    if (transfer.IsReading())
        RecalculateTransformType();
    ForgetWorldValues();
}

// 1/f, or 0 when |f| is at most Vector3f::epsilon; the vector form works per component.
inline float InverseSafe(float f)
{
    return std::abs(f) > Vector3f::epsilon ? 1.0F / f : 0.0F;
}
inline Vector3f InverseSafe(const Vector3f& v)
{
    return Vector3f(InverseSafe(v.x), InverseSafe(v.y), InverseSafe(v.z));
}

// The world matrix with rotation and translation taken out (identity without scale); returns the
// TransformType bits of the chain.
int CalculateScaleOnlyTransform(const Transform& transform, Matrix4x4f& matrix);

// The number of ancestors (0 for a root).
int GetTransformDepth(const Transform& transform);
// Whether candidate is the transform itself or one of its ancestors.
bool IsChildOrSameTransform(const Transform& transform, const Transform& candidate);
// Follows a '/'-separated path of game-object names from transform; ".." is the father and a
// leading '/' searches the active roots instead.
Transform* FindRelativeTransformWithPath(Transform& transform, const char* path);
// Searches the active game objects; a leading '/' only matches roots. Only active results count.
Transform* FindActiveTransformWithPath(const char* path);

void ForceInclude_Transform();
