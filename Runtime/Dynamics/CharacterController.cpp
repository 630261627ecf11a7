/*
 * Binds the CharacterController component to a kit controller. Create builds the kit capsule from
 * the stored sizes and the Transform. Move and SimpleMove drive it through the kit and copy the
 * result back to the Transform, and the once-per-frame UpdateControllers makes every listed
 * controller's Transform follow the kit's filtered position. Shape hits reach scripts through one
 * shared hit report, which finds the owning component from the kit's user data. A module
 * initializer declares the hit messages and registers the class, whose InitializeClass routes
 * Transform change messages to TransformChanged.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/ColliderHelpers.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

template class TransferRedirects<CharacterController, Collider>;

MessageIdentifier kControllerColliderHit;
MessageIdentifier kControllerControllerHit;

namespace
{
// Every controller of the game, in the order the frame update visits them (last appended first).
List<ListNode<CharacterController>> gControllers;

void CopyVector(const Vector3f& v, float out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Hits reach the scripts of the controller's game object; a handler's push answer is the kit's.
struct ControllerHitReport final : kit::ControllerHitReport
{
    kit::ControllerAction OnShapeHit(const kit::ControllerShapeHit& hit) override
    {
        // Create sets desc.userData to the component, so the kit hands it back here. Without an
        // owner or a game object, there is no script to tell.
        auto* owner = static_cast<CharacterController*>(hit.controllerUserData);
        if (owner == nullptr || owner->GetGameObjectPtr() == nullptr)
            return kit::kControllerActionNone;
        ControllerColliderHitRecord record;
        record.controller = owner;
        record.collider = static_cast<Collider*>(hit.shapeUserData);
        CopyVector(hit.worldPosition, record.point);
        CopyVector(hit.worldNormal, record.normal);
        CopyVector(hit.direction, record.moveDirection);
        record.moveLength = hit.length;
        // The script host's answer decides whether the kit pushes the shape that was hit.
        const bool push = GetEngineServices().scriptHost->SendControllerColliderHit(*owner, kControllerColliderHit, record);
        return push ? kit::kControllerActionPush : kit::kControllerActionNone;
    }
    // Controllers meeting each other tell no one.
    kit::ControllerAction OnControllerHit(kit::ControllerId, kit::ControllerId) override
    {
        return kit::kControllerActionNone;
    }
};
ControllerHitReport gControllerHitReport;

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    // The message carries the Transform's change mask as an int.
    static_cast<CharacterController*>(receiver)->TransformChanged(data.GetData<int>());
}

void SetTransformMessagesEnabled(bool enabled)
{
    // This switches delivery for every CharacterController at once, not for one component.
    Tavik::GameObject::GetMessageHandler().SetMessageEnabled(CharacterController::GetClassIDStatic(),
                                                             kTransformChanged.messageID, enabled);
}
} // namespace

CharacterController::CharacterController(ObjectCreationMode mode) : TransferRedirects(mode), m_Node(this)
{
}

CharacterController::~CharacterController()
{
    // Releases the kit controller and unlinks the node, so the frame update never visits a
    // destroyed component.
    CharacterController::Cleanup();
}

int CharacterController::GetClassID() const
{
    return GetClassIDStatic();
}

// The controller's capsule is a kinematic body in the world: sizes past what the physics takes are
// refused as the primitive colliders refuse them.
void CharacterController::GetGlobalExtents(float& radius, float& capsuleHeight) const
{
    // For example, radius 0.3 and height 2 under a shape scale of (1, 1, 1) give a radius of 0.3
    // and a capsuleHeight of 2 − 0.6 = 1.4. A scale of (2, 1, 1) gives a radius of 0.6 and a
    // capsuleHeight of 0.8, because the larger horizontal axis wins.
    const Vector3f scale = ShapeScale(Vector3f(m_Radius, m_Height, m_Radius));
    const float height = std::max(std::fabs(m_Height * scale.y), kMinSize);
    const float scaledRadius = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    // The height includes both caps, but the kit takes only the cylinder between them; the result
    // is floored at kMinSize when the caps alone reach the height.
    capsuleHeight = std::max(height - 2.0f * scaledRadius, kMinSize);
    radius = std::max(scaledRadius, kMinSize);
}

Vector3f CharacterController::ScaledCenter() const
{
    // The center offset follows the world scale but is not rotated, since it is added to the
    // Transform's position along world axes.
    return Scale(WorldScale(*this), m_Center);
}

Vector3f CharacterController::GetWorldCenterPosition() const
{
    const Transform* transform = QueryComponent<Transform>();
    return (transform != nullptr ? transform->GetPosition() : Vector3f()) + ScaledCenter();
}

void CharacterController::Create()
{
    kit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || GetGameObjectPtr() == nullptr || QueryComponent<Transform>() == nullptr)
        return;
    kit::ControllerDesc desc;
    // Converts degrees to the cosine the kit takes: 90 gives cos(π/2) ≈ 0, and 45 gives about
    // 0.707.
    desc.slopeLimit = std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.1415927f);
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &gControllerHitReport;
    desc.userData = this;
    TakeShapeScale(Vector3f(m_Radius, m_Height, m_Radius));
    // A stored size the physics cannot take gives way to the default one.
    if (!TakeOwnSize(Vector3f(m_Radius, m_Height, m_Radius), Format("radius %g and height %g", m_Radius, m_Height)))
    {
        m_Radius = 0.3f;
        m_Height = 2.0f;
    }
    GetGlobalExtents(desc.radius, desc.height);
    desc.position = GetWorldCenterPosition();
    // Create doubles as a re-create: an existing controller is released first, which also unlinks
    // the node before it is appended again below.
    if (m_Controller != kit::kNoId)
        Cleanup();
    // A refused controller is reported by the kit; the component stays without one.
    m_Controller = kit::CreateController(*scene, desc);
    if (m_Controller == kit::kNoId)
        return;
    m_Shape = kit::GetControllerShape(*scene, m_Controller);
    SetupLayer();
    kit::SetControllerCollision(*scene, m_Controller, m_DetectCollisions);
    gControllers.push_back(m_Node);
}

void CharacterController::Cleanup()
{
    ListBase::RemoveNode(m_Node);
    if (m_Controller == kit::kNoId)
        return;
    // Without a scene, the kit controller is not released, but the ids are still cleared.
    if (kit::Scene* scene = GetDynamicsScene())
        kit::ReleaseController(*scene, m_Controller);
    m_Controller = kit::kNoId;
    m_Shape = kit::kNoId;
}

void CharacterController::Resize()
{
    kit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || m_Controller == kit::kNoId)
        return;
    TakeShapeScale(Vector3f(m_Radius, m_Height, m_Radius));
    float radius;
    float capsuleHeight;
    GetGlobalExtents(radius, capsuleHeight);
    // Radius and cylinder height are set on the live controller; the slope limit and the center
    // instead go through Create.
    kit::SetControllerRadius(*scene, m_Controller, radius);
    kit::SetControllerHeight(*scene, m_Controller, capsuleHeight);
}

void CharacterController::ScaleChanged()
{
    Resize();
}

uint32_t CharacterController::Move(const Vector3f& motion)
{
    kit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || m_Controller == kit::kNoId)
        return 0;
    // Read before the move so the velocity can be derived below.
    const Vector3f before = kit::GetControllerPosition(*scene, m_Controller);
    // The hit report runs the scripts, which may deactivate or destroy this component: only the
    // flags are taken from the kit afterwards, and the rest only while the controller lives.
    const kit::ControllerId controller = m_Controller;
    const float dt = GetTimeManager().GetDeltaTime();
    // A move from inside this controller's own hit handler is refused (and reported) by the kit
    // and changes nothing here.
    const bool nested = m_Moving;
    // Set before the kit call so that a Move made from a hit handler is seen as nested.
    m_Moving = true;
    const int32_t self = GetInstanceID();
    const uint32_t flags = kit::MoveController(*scene, controller, motion, 0xFFFFFFFFu, m_MinMoveDistance, dt);
    // The inner call leaves m_Moving set; the outer call clears it below.
    if (nested)
        return 0;
    // A handler may have destroyed this component.
    if (Object::IDToPointer(self) != this)
        return flags;
    m_Moving = false;
    // A handler may have released the controller or re-created it through Create (for example via
    // SetCenter). In either case, the old id's result is not applied.
    if (!kit::IsControllerLive(*scene, controller) || controller != m_Controller)
        return flags;
    m_CollisionFlags = flags;
    // Landing stops the fall, so the next SimpleMove builds gravity from zero instead of from a
    // growing downward speed.
    if ((flags & kit::kControllerBelow) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    const Vector3f after = kit::GetControllerPosition(*scene, controller);
    // A frame without time has no velocity rather than an infinite one.
    m_Velocity = dt > 0.0f ? (after - before) * (1.0f / dt) : Vector3f();
    // The Transform's origin is the kit's capsule center minus the scaled center offset.
    QueryComponent<Transform>()->SetPositionWithoutNotification(after - ScaledCenter());
    return flags;
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const float dt = GetTimeManager().GetDeltaTime();
    // Gravity accumulates on every call, grounded or not. For example, a gravity y of −9.81 with a
    // dt of 0.02 lowers the vertical speed by about 0.196 per call, until a landing in Move zeroes
    // it.
    m_VerticalSpeed += dt * GetPhysicsManager().GetGravity().y;
    Vector3f velocity;
    // Grounded here means the previous move touched ground.
    if (IsGrounded())
    {
        velocity = Vector3f(speed.x, m_VerticalSpeed, speed.z);
        m_LastGroundedSpeed = velocity;
    }
    else
        velocity = Vector3f(m_LastGroundedSpeed.x, m_VerticalSpeed, m_LastGroundedSpeed.z);
    Move(velocity * dt);
    return IsGrounded();
}

void CharacterController::SetHeight(float height)
{
    // When TakeOwnSize refuses a size, both the stored height and the kit capsule stay unchanged.
    if (!TakeOwnSize(Vector3f(m_Radius, height, m_Radius), Format("height %g", height)))
        return;
    m_Height = height;
    SetDirty();
    Resize();
}

void CharacterController::SetRadius(float radius)
{
    if (!TakeOwnSize(Vector3f(radius, m_Height, radius), Format("radius %g", radius)))
        return;
    m_Radius = radius;
    SetDirty();
    Resize();
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The center enters the kit only through the position given at creation, so a live controller
    // is re-created.
    if (m_Controller != kit::kNoId)
        Create();
    SetDirty();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    SetDirty();
    // The kit takes the slope limit only when it makes a controller.
    if (m_Controller != kit::kNoId)
        Create();
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    SetDirty();
    // Applied to the live controller; without one, the stored value is used at the next Create.
    if (kit::Scene* scene = GetDynamicsScene(); scene != nullptr && m_Controller != kit::kNoId)
        kit::SetControllerStepOffset(*scene, m_Controller, offset);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (kit::Scene* scene = GetDynamicsScene(); scene != nullptr && m_Controller != kit::kNoId)
        kit::SetControllerCollision(*scene, m_Controller, detect);
}

void CharacterController::TransformChanged(int mask)
{
    kit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || m_Controller == kit::kNoId)
        return;
    if ((mask & kScaleChanged) != 0)
        Resize();
    // A moved Transform teleports the kit controller to the new center and drops any fall speed.
    if ((mask & kPositionChanged) != 0)
    {
        kit::SetControllerPosition(*scene, m_Controller, GetWorldCenterPosition());
        m_VerticalSpeed = 0.0f;
    }
}

void CharacterController::UpdateControllers()
{
    kit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // Transform change messages to controllers are switched off during the copy-back, so these
    // SetPosition calls do not come back through TransformChanged and teleport the kit
    // controllers.
    SetTransformMessagesEnabled(false);
    kit::UpdateControllers(*scene);
    for (ListNode_* node = gControllers.last(); node != &gControllers.root(); node = node->GetPrev())
    {
        CharacterController& controller = **static_cast<ListNode<CharacterController>*>(node);
        // Create appends a component only after it has found a Transform and made a controller.
        const Vector3f position = kit::GetControllerFilteredPosition(*scene, controller.m_Controller);
        controller.QueryComponent<Transform>()->SetPosition(position - controller.ScaledCenter());
    }
    SetTransformMessagesEnabled(true);
}

void CharacterController::Reset()
{
    Super::Reset();
    AABB bounds;
    // The bounds' reach on x or z sets the skin width. For example, center 0 with extent 0.5 gives
    // 0.08, and a bounds-less object falls back to 0.5 and also gets 0.08. Any reach under 0.0625
    // is floored at 0.01.
    const float fitted = FitBounds(*this, bounds)
                             ? std::max(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z)
                             : 0.5f;
    m_SkinWidth = std::max(0.16f * fitted, 0.01f);
    m_MinMoveDistance = 0.0f;
    m_StepOffset = 0.3f;
    m_Radius = 0.3f;
    m_Height = 2.0f;
    m_SlopeLimit = 90.0f;
    m_Center = Vector3f();
    SetDirty();
}

void CharacterController::RegisterClass()
{
    RegisterClassWithBase<CharacterController>("CharacterController", false);
}

void CharacterController::InitializeClass()
{
    // Routes the Transform's change message to OnTransformChanged for every CharacterController.
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &OnTransformChanged,
                                              kTransformChanged.parameterClassName);
}

Object* CharacterController::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<CharacterController>(mode);
}

void ForceInclude_CharacterController()
{
}

namespace
{
void InitializeCharacterControllerModule()
{
    DeclareMessage(kControllerColliderHit, "OnControllerColliderHit", MessageIdentifier::kSendToScripts,
                   kMonoObjectPtrType);
    DeclareMessage(kControllerControllerHit, "OnControllerControllerHit", MessageIdentifier::kSendToScripts,
                   kMonoObjectPtrType);
    // Registers the class together with InitializeClass, which installs the Transform message
    // handler.
    RegisterInitializeClassCallback(CharacterController::GetClassIDStatic(), &CharacterController::RegisterClass,
                                    &CharacterController::InitializeClass, nullptr);
}

const ModuleInitializerRegistration gCharacterControllerModule("CharacterController",
                                                               &InitializeCharacterControllerModule);
} // namespace
