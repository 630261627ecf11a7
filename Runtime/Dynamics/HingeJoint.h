#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointValues.h"

namespace Tavik
{
// Lets its body turn about the axis relative to the connected body (or the world), with an
// optional spring towards a target angle, a motor towards a target velocity and angle limits.
// The records are kept in degrees; the setters reach the kit joint whenever one simulates.
class HingeJoint : public TransferRedirects<HingeJoint, Joint>
{
public:
    using Super = Joint;

    explicit HingeJoint(ObjectCreationMode mode);
    ~HingeJoint() override;

    int GetClassID() const override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        JointTransferPre(transfer);
        transfer.Transfer(m_UseSpring, "m_UseSpring");
        transfer.Align();
        transfer.Transfer(m_Spring, "m_Spring");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_Limits, "m_Limits");
        JointTransferPost(transfer);
    }

    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    const JointLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool use);
    // Degrees and degrees per second; 0 without a simulating joint.
    float GetAngle() const;
    float GetVelocity() const;

    static int GetClassIDStatic() { return 59; }
    static const char* GetTypeString() { return "HingeJoint"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    void SetFlag(uint32_t flag, bool on);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};
} // namespace Tavik

void ForceInclude_HingeJoint();
