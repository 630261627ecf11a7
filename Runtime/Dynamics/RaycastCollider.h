#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector3.h"

// A segment of m_Length below m_Center, along the Transform's -Y: a very thin capsule that the
// kit tests as a segment.
class RaycastCollider : public TransferRedirects<RaycastCollider, Collider>
{
public:
    using Super = Collider;

    explicit RaycastCollider(ObjectCreationMode mode);
    ~RaycastCollider() override;

    int GetClassID() const override;
    void Reset() override;
    void Create() override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                 Matrix4x4f& out) override;
    void FetchPoseFromTransform() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_Center, "m_Center", kSerializedSettingFlag);
        transfer.Transfer(m_Length, "m_Length", kSerializedSettingFlag);
    }

    float GetLength() const { return m_Length; }
    void SetLength(float length);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The segment's length under the Transform's Y scale, at least kMinSize.
    float GetGlobalLength() const;
    // The segment's world pose: its start point and the rotation turning the capsule axis to -Y.
    Matrix4x4f CalculateTransform() const;

    static int GetClassIDStatic() { return 140; }
    static const char* GetTypeString() { return "RaycastCollider"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    // The radius of a trigger segment; a colliding one is as thin as the kit allows.
    static constexpr float kTriggerRadius = 0.05f;

private:
    void ResizeShape();

    Vector3f m_Center;
    float m_Length = 1.0f;
};

void ForceInclude_RaycastCollider();
