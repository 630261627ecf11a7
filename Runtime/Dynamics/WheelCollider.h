#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointValues.h"
#include "Runtime/Math/Vector3.h"

// A tire's force over slip: rising to the extremum, easing to the asymptote, flat beyond, all of
// it times the stiffness factor.
struct WheelFrictionCurve
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip", 2048);
        transfer.Transfer(extremumValue, "extremumValue", 2048);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", 2048);
        transfer.Transfer(asymptoteValue, "asymptoteValue", 2048);
        transfer.Transfer(stiffnessFactor, "stiffnessFactor", 2048);
    }
};

// Where a grounded wheel touches the ground.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

// A vehicle wheel: a ray-cast wheel of a radius at the end of a spring suspension, with tire
// friction along and across its rolling direction, driven by motor and brake torque and steered.
// Motor torque, brake torque and steering live in the kit's wheel only: they are neither stored
// nor kept when the wheel is made anew.
class WheelCollider : public TransferRedirects<WheelCollider, Collider>
{
public:
    using Super = Collider;

    static constexpr float kMinMass = 0.00001f;

    explicit WheelCollider(ObjectCreationMode mode);
    ~WheelCollider() override;

    int GetClassID() const override;
    void Reset() override;
    void Create() override;
    void ScaleChanged() override;
    bool GetRelativeToParentPositionAndRotation(Transform& transform, Transform& bodyTransform,
                                                 Matrix4x4f& out) override;
    void FetchPoseFromTransform() override;

    // The collider base's material and trigger flag are not part of a wheel's data.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Tavik::Component::Transfer(transfer);
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Radius, "m_Radius", kSerializedSettingFlag);
        transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kSerializedSettingFlag);
        transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", kSerializedSettingFlag);
        transfer.Transfer(m_Mass, "m_Mass", kSerializedSettingFlag);
        transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
        transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    }

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    float GetMass() const { return m_Mass; }
    // At least kMinMass.
    void SetMass(float mass);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    // Without a wheel in the kit the setters do nothing and the getters give 0 or false.
    void SetMotorTorque(float torque);
    float GetMotorTorque() const;
    void SetBrakeTorque(float torque);
    float GetBrakeTorque() const;
    // Degrees.
    void SetSteerAngle(float degrees);
    float GetSteerAngle() const;
    float GetRpm() const;
    bool IsGrounded() const;
    // False, with the hit left as it was, while the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // The radius and the suspension travel under the Transform's y scale, at least kMinSize.
    float GetGlobalRadius() const;
    float GetGlobalSuspensionDistance() const;
    void WheelTransformChanged(int mask);

    static int GetClassIDStatic() { return 146; }
    static const char* GetTypeString() { return "WheelCollider"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // The kit's wheel changed by `change`, and its actor woken; nothing without a shape.
    template <class Change>
    void ChangeWheel(Change change);
    void WakeActor();

    Vector3f m_Center;
    JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 1.0f;
    float m_SuspensionDistance = 0.1f;
    float m_Mass = 1.0f;
};

// An axle speed in radians per second as revolutions per minute, worked out in double precision.
float AxleSpeedToRpm(float radiansPerSecond);

void ForceInclude_WheelCollider();
