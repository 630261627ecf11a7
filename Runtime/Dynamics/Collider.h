#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

#include <string>

class PhysicMaterial;
class Rigidbody;
class Transform;
struct Ray;
struct RaycastHit;

// Every collider in a hierarchy re-creates its shape (a body above it appeared or changed).
extern MessageIdentifier kForceRecreateCollider;

// Gives a game object a collision shape in the active scene: on the actor of the nearest active
// body of its game object or an ancestor, or else on a static actor of its own. The shape exists
// exactly while the component is active.
class Collider : public TransferRedirects<Collider, Tavik::Component>
{
public:
    using Super = Tavik::Component;

    explicit Collider(ObjectCreationMode mode);
    ~Collider() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SupportedMessagesDidChange(int supportedMessages) override;
    void Activate() override;
    void Deactivate(Tavik::DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds this class's shape description and hands it to FinalizeCreate.
    virtual void Create() = 0;
    // Brings the shape's dimensions in line with the Transform's world scale.
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    // The collider's pose relative to a body's Transform; false (and a report) when not finite.
    virtual bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                         Matrix4x4f& out);
    // Moves the static shape to the Transform's pose.
    virtual void FetchPoseFromTransform();

    // Completes the description and creates the shape on a body's actor or a new static actor.
    void FinalizeCreate(kit::ShapeDesc& desc, bool dontSetMaterial);
    Rigidbody* GetRigidbody() const;
    Rigidbody* FindNewAttachedRigidbody() const;
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicMaterial> material);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    void SetupLayer();
    AABB GetBounds() const;
    // The ray (unit direction) against this collider's shape alone; false without a shape. A
    // distance of +infinity reaches any range.
    bool Raycast(const Ray& ray, float distance, RaycastHit& outHit);
    void ClosestPointOnBounds(const Vector3f& position, Vector3f& outPoint, float& outSqrDistance) const;
    void WillDestroyRigidbodyActor(Rigidbody* body);
    void DidDestroyRigidbodyActor(Rigidbody* body);
    // The transform-changed reaction of the shape classes.
    void TransformChanged(int mask);

    kit::ShapeId GetShape() const { return m_Shape; }
    // The collider's own static actor, none while its shape is on a body.
    kit::ActorId GetStaticActor() const { return m_StaticActor; }
    // The scene of the shape: the active scene while there is one.
    kit::Scene* GetShapeScene() const;

    static int GetClassIDStatic() { return 56; }
    static const char* GetTypeString() { return "Collider"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    static constexpr int kSerializedSettingFlag = 2048;
    // The smallest radius or height handed to the kit.
    static constexpr float kMinSize = 0.00001f;
    // The largest half extent, radius or height a world scale may give a shape: Bullet stops
    // simulating a moving body whose bounds span 1e6 m, and its float contacts lose objects
    // resting on larger shapes.
    static constexpr float kMaxSize = 100000.0f;

protected:
    void FetchPoseFromTransformUtility(const Vector3f& center);
    static bool GetRelativeToParentPositionAndRotationUtility(Transform& transform, Transform& bodyTransform,
                                                              const Vector3f& center, Matrix4x4f& out);
    // Logs the refusal of a pose that is not finite.
    static bool CheckFinite(const Matrix4x4f& matrix);
    // The world scale the shape's size follows, for a shape whose size at scale 1 is ownSize
    // along each axis: the Transform's while it gives a finite size within kMaxSize, else the
    // last one that did (scale 1 at first). A negative scale counts by its absolute value.
    Vector3f ShapeScale(const Vector3f& ownSize) const;
    // As ShapeScale, keeping the Transform's scale as the last usable one, or refusing it with
    // one line naming the object and the scale. An own size that no scale makes usable is left to
    // TakeOwnSize.
    Vector3f TakeShapeScale(const Vector3f& ownSize);
    // The check of a size given to the shape (by a setter, or by a data file when the shape is made),
    // before it is stored: true when ownSize gives a usable size under the Transform's scale (kept as
    // the last usable one) or the last usable scale; otherwise one line naming the object and `field`
    // (the field and its value), and false: the collider keeps its last usable size.
    bool TakeOwnSize(const Vector3f& ownSize, const std::string& field);

    PPtr<PhysicMaterial> m_Material;
    kit::ShapeId m_Shape = kit::kNoId;
    bool m_IsTrigger = false;

private:
    void ReportUnusableSize(const std::string& what) const;

    kit::ActorId m_StaticActor = kit::kNoId;
    Vector3f m_UsableScale = Vector3f(1, 1, 1);
};

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", kSerializedSettingFlag);
    bool trigger = m_IsTrigger;
    transfer.Transfer(trigger, "m_IsTrigger", kSerializedSettingFlag);
    if constexpr (TransferFunction::IsReading())
        SetIsTrigger(trigger);
}

// Pose of a kit shape from a column-major matrix: its rotation part and its translation.
kit::Pose PoseFromMatrix(const Matrix4x4f& matrix);

void ForceInclude_Collider();
