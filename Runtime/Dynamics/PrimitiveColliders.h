/*
 * Declares the box, sphere and capsule colliders. Each is a Collider subclass that keeps a local
 * size and center, serializes them through Transfer, and exposes getters and setters whose changes
 * reach the physics kit through the matching source file. Each class derives from
 * TransferRedirects over itself and Collider but names Collider as Super, which Transfer and Reset
 * call first.
 */
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <type_traits>

// A box of full edge lengths m_Size about m_Center, in the Transform's local units.
class BoxCollider : public TransferRedirects<BoxCollider, Collider>
{
public:
    using Super = Collider;

    explicit BoxCollider(ObjectCreationMode mode);
    ~BoxCollider() override;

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
        // Version 2 writes full sizes under m_Size. SafeBinaryRead data of any other version takes
        // the m_Extents branch below.
        transfer.SetVersion(2);
        // The box aligns the stream before its vector fields.
        transfer.Align();
        // Version 1 stored half sizes.
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
            if (!transfer.IsCurrentVersion())
            {
                // An old half size comes back doubled. For example, stored extents (0.5, 1, 2)
                // become size (1, 2, 4).
                Vector3f extents = m_Size * 0.5f;
                transfer.Transfer(extents, "m_Extents");
                m_Size = extents * 2.0f;
            }
            else
                transfer.Transfer(m_Size, "m_Size", kSerializedSettingFlag);
        else
            transfer.Transfer(m_Size, "m_Size", kSerializedSettingFlag);
        // The center follows the size in every branch.
        transfer.Transfer(m_Center, "m_Center");
    }

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The kit's half extents: the size under the Transform's lossy world scale.
    Vector3f GetGlobalExtents() const;

    // GetClassID returns this same id, and module initialization uses it as the key for the class
    // callbacks.
    static int GetClassIDStatic() { return 65; }
    static const char* GetTypeString() { return "BoxCollider"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    Vector3f m_Center;
    // Full edge lengths; the kit is given half of each.
    Vector3f m_Size = Vector3f(1, 1, 1);
};

class SphereCollider : public TransferRedirects<SphereCollider, Collider>
{
public:
    using Super = Collider;

    explicit SphereCollider(ObjectCreationMode mode);
    ~SphereCollider() override;

    int GetClassID() const override;
    // Only forwards to Collider::AwakeFromLoad.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Create() override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                 Matrix4x4f& out) override;
    void FetchPoseFromTransform() override;

    // The radius follows the trigger byte with no alignment between them.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Version 2 is set, but no field is read differently for older data.
        transfer.SetVersion(2);
        transfer.Transfer(m_Radius, "m_Radius", kSerializedSettingFlag);
        transfer.Transfer(m_Center, "m_Center");
    }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The radius given to the kit: the largest scale magnitude times m_Radius, at least kMinSize.
    float GetScaledRadius() const;

    static int GetClassIDStatic() { return 135; }
    static const char* GetTypeString() { return "SphereCollider"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // This default equals the fallback Create uses when TakeOwnSize refuses the stored radius.
    float m_Radius = 0.5f;
    Vector3f m_Center;
};

class CapsuleCollider : public TransferRedirects<CapsuleCollider, Collider>
{
public:
    using Super = Collider;

    // Filled by GetGlobalExtents. For example, a capsule 2 high with radius 0.5 gives radius 0.5
    // and height 1.
    struct Extents
    {
        float radius;
        float height;
    };

    explicit CapsuleCollider(ObjectCreationMode mode);
    ~CapsuleCollider() override;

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
        // Unlike the sphere, the capsule aligns the stream before its radius.
        transfer.Align();
        transfer.Transfer(m_Radius, "m_Radius", kSerializedSettingFlag);
        transfer.Transfer(m_Height, "m_Height", kSerializedSettingFlag);
        // Stored as a plain int; any value is accepted, and CalculateTransform maps it as
        // m_Direction describes.
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center");
    }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    // Stores the axis and flags a transform change so the pose can follow.
    void SetDirection(int direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    // The kit's radius and cylinder height (the caps left out).
    Extents GetGlobalExtents() const;
    // The capsule's world pose: the Transform applied to m_Center, with the Transform's rotation
    // times the turn chosen by m_Direction.
    Matrix4x4f CalculateTransform() const;

    static int GetClassIDStatic() { return 136; }
    static const char* GetTypeString() { return "CapsuleCollider"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    float m_Radius = 0.5f;
    // Together with m_Radius, this matches Create's fallback pair of 0.5 and 1.
    float m_Height = 1.0f;
    // 0 turns the capsule 90 degrees about Z and 2 turns it 90 degrees about X. Every other value
    // turns it 180 degrees about X.
    int m_Direction = 1;
    Vector3f m_Center;
};

void ForceInclude_BoxCollider();
void ForceInclude_SphereCollider();
void ForceInclude_CapsuleCollider();
