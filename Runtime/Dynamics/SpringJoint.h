/*
 * Declares the spring joint component: its four serialized settings, getters paired with setters
 * that also update a live kit joint, and the static hooks the class registry uses to name,
 * register and produce it.
 */
#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Dynamics/Joint.h"

namespace Tavik
{
// Keeps the distance between the two anchors within a range and pulls back with a spring beyond
// it. The range reaches the kit in ascending order, whichever way round it is stored.
class SpringJoint : public TransferRedirects<SpringJoint, Joint>
{
public:
    using Super = Joint;

    explicit SpringJoint(ObjectCreationMode mode);
    ~SpringJoint() override;

    int GetClassID() const override;
    void Reset() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    // Serializes the joint's common leading data without an axis, then the four settings in a
    // fixed order, then the joint's common trailing data; reordering these calls changes the
    // serialized layout.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        JointTransferPreNoAxis(transfer);
        transfer.Transfer(m_Spring, "m_Spring", kSerializedSettingFlag);
        transfer.Transfer(m_Damper, "m_Damper", kSerializedSettingFlag);
        transfer.Transfer(m_MinDistance, "m_MinDistance", kSerializedSettingFlag);
        transfer.Transfer(m_MaxDistance, "m_MaxDistance", kSerializedSettingFlag);
        JointTransferPost(transfer);
    }

    float GetSpring() const { return m_Spring; }
    void SetSpring(float spring);
    float GetDamper() const { return m_Damper; }
    void SetDamper(float damper);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);

    static int GetClassIDStatic() { return 145; }
    static const char* GetTypeString() { return "SpringJoint"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Writes the stored range into a descriptor with the lower value as its minimum.
    void ApplyRange(kit::JointDesc& desc) const;

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.5f;
    float m_Spring = 2.0f;
    float m_Damper = 0.2f;
};
} // namespace Tavik

void ForceInclude_SpringJoint();
