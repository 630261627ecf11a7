/*
 * Declares ConstantForce, a Behaviour holding four vectors that FixedUpdate hands to the game
 * object's Rigidbody each fixed step. The setters only store values: a change takes effect at the
 * next fixed update, and nothing is marked dirty. Transfer serializes the base fields first, then
 * the four vectors.
 */
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Math/Vector3.h"

// Pushes its game object's Rigidbody every fixed step with four fixed vectors: a world force, a
// body-space force, a world torque and a body-space torque.
class ConstantForce : public TransferRedirects<ConstantForce, Behaviour>
{
public:
    using Super = Behaviour;

    explicit ConstantForce(ObjectCreationMode mode);
    ~ConstantForce() override;

    int GetClassID() const override;
    void Reset() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The base fields come first; the order of the four vectors is the serialized layout.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Force, "m_Force");
        transfer.Transfer(m_RelativeForce, "m_RelativeForce");
        transfer.Transfer(m_Torque, "m_Torque");
        transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
    }

    const Vector3f& GetForce() const { return m_Force; }
    // Only stores the value; the next FixedUpdate applies it.
    void SetForce(const Vector3f& force) { m_Force = force; }
    const Vector3f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector3f& force) { m_RelativeForce = force; }
    const Vector3f& GetTorque() const { return m_Torque; }
    void SetTorque(const Vector3f& torque) { m_Torque = torque; }
    const Vector3f& GetRelativeTorque() const { return m_RelativeTorque; }
    void SetRelativeTorque(const Vector3f& torque) { m_RelativeTorque = torque; }

    // Fixed class ID, used by GetClassID and the module registration.
    static int GetClassIDStatic() { return 75; }
    static const char* GetTypeString() { return "ConstantForce"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;
};

void ForceInclude_ConstantForce();
