#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Runtime/Math/Vector3.h"

#include <limits>

class Transform;

namespace Tavik
{
// Binds its game object's Rigidbody to a connected Rigidbody, or to the world without one, through
// one kit joint in the active scene; the joint exists while the component is active. Subclasses
// fill the kit descriptor of their kind and transfer through the shared pieces below.
class Joint : public Component
{
public:
    using Super = Component;

    static constexpr int kSerializedSettingFlag = 2048;
    // SetupAxes flags: the axes and normals, the anchors.
    static constexpr int kSetupAxes = 1;
    static constexpr int kSetupAnchors = 2;

    explicit Joint(ObjectCreationMode mode);
    ~Joint() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Activate() override;
    void Deactivate(DeactivateOperation operation) override;

    virtual void SetAxis(const Vector3f& axis) = 0;
    virtual void SetAnchor(const Vector3f& anchor) = 0;
    // The world anchor, the world axis and a unit normal perpendicular to it.
    virtual void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    // Makes the kit joint, or brings the existing one in line with the fields.
    virtual void Create() = 0;

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    // A different body is stored; the joint is rebound whenever the component is active.
    void SetConnectedBody(PPtr<Rigidbody> body);
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);

    // Fills the local frames of a descriptor: kSetupAxes, kSetupAnchors or both. Slot 0 is the
    // own body's, slot 1 the connected body's, or the world's while that body is not active.
    void SetupAxes(kit::JointDesc& desc, int flags) const;
    // Fills the common fields and the actors; releases the kit joint when an actor changed.
    // False (with an error) when no joint can be made: no Rigidbody, or one connected to itself.
    bool FinalizeCreateImpl(kit::JointDesc& desc, bool swapBodies);

    kit::JointId GetKitJoint() const { return m_Joint; }
    // The kit reported the joint broken: it is released, and the component holds none.
    void JointBroke();

    static int GetClassIDStatic() { return 57; }
    static const char* GetTypeString() { return "Joint"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

protected:
    template <class TransferFunction>
    void JointTransferPre(TransferFunction& transfer)
    {
        JointTransferPreNoAxis(transfer);
        transfer.Transfer(m_Axis, "m_Axis", kSerializedSettingFlag);
    }
    template <class TransferFunction>
    void JointTransferPreNoAxis(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kSerializedSettingFlag);
        transfer.Transfer(m_Anchor, "m_Anchor", kSerializedSettingFlag);
    }
    template <class TransferFunction>
    void JointTransferPost(TransferFunction& transfer)
    {
        transfer.Transfer(m_BreakForce, "m_BreakForce");
        transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    }

    // A descriptor of the type with the kit's defaults, or the joint's own while it simulates.
    kit::JointDesc BeginCreate(kit::JointType type) const;
    // Finalizes the descriptor and loads it into the joint, or makes the joint.
    void EndCreate(kit::JointDesc& desc, bool swapBodies = false);
    // The frames of the live joint follow the axis (kSetupAxes) or the anchor (kSetupAnchors).
    void UpdateFrames(int flags);
    // Stores the axis or anchor and updates the frames when active.
    void StoreAxis(const Vector3f& axis);
    void StoreAnchor(const Vector3f& anchor);
    // The simulating joint's descriptor changed by `change` and loaded back; without a joint, or
    // with one that lost an actor or broke, nothing.
    template <class Change>
    void ChangeKitJoint(Change change)
    {
        if (kit::Scene* scene = SimulatingJointScene())
        {
            kit::JointDesc desc = kit::SaveJoint(*scene, m_Joint);
            change(desc);
            kit::LoadJoint(*scene, m_Joint, desc);
        }
    }
    // The active scene while the joint exists and simulates there.
    kit::Scene* SimulatingJointScene() const;
    void ReleaseKitJoint();

    kit::JointId m_Joint = kit::kNoId;
    Vector3f m_Anchor;
    Vector3f m_Axis = Vector3f(1, 0, 0);
    bool m_AxesSetUp = false;
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();
    PPtr<Rigidbody> m_ConnectedBody;
};

// The point relative to the Transform's position, turned into its rotation's frame; scale plays
// no part.
Vector3f GlobalToLocalUnscaledSpace(const Transform& transform, const Vector3f& point);
} // namespace Tavik

void ForceInclude_Joint();
