#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/World/KitController.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

// Delivered to scripts with a managed hit record for every shape a controller runs into.
extern MessageIdentifier kControllerColliderHit;
extern MessageIdentifier kControllerControllerHit;

// An upright capsule moved by explicit displacements (Move, SimpleMove): it slides along what it
// meets, climbs steps and walkable slopes and reports every shape it touches to its scripts. Its
// shape is the capsule of a kit controller, made while the component is active.
class CharacterController : public TransferRedirects<CharacterController, Collider>
{
public:
    using Super = Collider;

    explicit CharacterController(ObjectCreationMode mode);
    ~CharacterController() override;

    int GetClassID() const override;
    void Reset() override;
    void Create() override;
    void Cleanup() override;
    void ScaleChanged() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Only the component's fields: the collider's material and trigger flag are not stored.
        Tavik::Component::Transfer(transfer);
        transfer.Align();
        transfer.Transfer(m_Height, "m_Height", kSerializedSettingFlag);
        transfer.Transfer(m_Radius, "m_Radius", kSerializedSettingFlag);
        transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kSerializedSettingFlag);
        transfer.Transfer(m_StepOffset, "m_StepOffset", kSerializedSettingFlag);
        transfer.Transfer(m_SkinWidth, "m_SkinWidth", kSerializedSettingFlag);
        transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
        transfer.Transfer(m_Center, "m_Center");
    }

    // Moves by the displacement; the collision flags of the move (kit::ControllerCollision), 0
    // without a controller.
    uint32_t Move(const Vector3f& motion);
    // Walks at the horizontal speed while gravity pulls; true when grounded afterwards.
    bool SimpleMove(const Vector3f& speed);
    bool IsGrounded() const { return (m_CollisionFlags & kit::kControllerBelow) != 0; }
    Vector3f GetVelocity() const { return m_Velocity; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }

    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);

    // The kit's radius and cylinder height under the Transform's lossy world scale.
    void GetGlobalExtents(float& radius, float& capsuleHeight) const;
    Vector3f GetWorldCenterPosition() const;
    kit::ControllerId GetController() const { return m_Controller; }
    // Reaction to the Transform's changes (mask of position, rotation and scale bits).
    void TransformChanged(int mask);

    // Once per frame: the kit settles every controller and the Transforms follow.
    static void UpdateControllers();

    static int GetClassIDStatic() { return 143; }
    static const char* GetTypeString() { return "CharacterController"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    void Resize();
    Vector3f ScaledCenter() const;

    kit::ControllerId m_Controller = kit::kNoId;
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 90.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center;
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_LastGroundedSpeed;
    uint32_t m_CollisionFlags = 0;
    bool m_Moving = false;
    ListNode<CharacterController> m_Node;
};

void ForceInclude_CharacterController();
