/*
 * Lets an emitter's particles hit physics colliders: once per call, each particle's last step
 * (velocity × delta time, ending at its position) is cast as a world-space ray against the chosen
 * layers. A particle that hits is put just off the surface, its velocity is scaled by the bounce
 * factor and reflected, its life is cut, and it dies when life runs out or its new speed falls
 * below the kill speed. Optional OnParticleCollision messages run handler code in the middle of
 * the loop, so after each one the loop checks again that this component, the emitter and the array
 * slots still exist.
 */
#include "Runtime/Filters/Particles/WorldParticleCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cstdint>

template class TransferRedirects<WorldParticleCollider, Tavik::Component>;

// Filled by DeclareMessage when the module initializes.
MessageIdentifier kParticleCollisionEvent;

namespace
{
bool IsAlive(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

// Tells both game objects of a hit, each the other one. The handlers may destroy either side or
// the hit collider: each step looks its objects up again. False when this component is gone.
bool SendCollisionMessages(int32_t selfID, int32_t colliderID)
{
    // Objects are held by instance ID, not pointer, because a handler can destroy them between
    // messages.
    auto* self = dynamic_cast<WorldParticleCollider*>(Object::IDToPointer(selfID));
    auto* collider = dynamic_cast<Collider*>(Object::IDToPointer(colliderID));
    if (self == nullptr)
        return false;
    // If the hit collider is already gone, this side hears of a null game object.
    MessageData toSelf = MessageData::With<Tavik::GameObject*>(collider != nullptr ? collider->GetGameObjectPtr() : nullptr);
    self->SendMessageAny(kParticleCollisionEvent, toSelf);
    // Looked up again: the first handler may have destroyed either object.
    self = dynamic_cast<WorldParticleCollider*>(Object::IDToPointer(selfID));
    collider = dynamic_cast<Collider*>(Object::IDToPointer(colliderID));
    if (self == nullptr)
        return false;
    if (collider != nullptr)
    {
        MessageData toCollider = MessageData::With<Tavik::GameObject*>(self->GetGameObjectPtr());
        collider->SendMessageAny(kParticleCollisionEvent, toCollider);
    }
    // The second handler may have destroyed this component, so its ID is checked once more.
    return IsAlive(selfID);
}
} // namespace

// Example: v = (1, −2, 0), n = (0, 1, 0): v·n = −2, so the result is v + 4n = (1, 2, 0).
Vector3f ReflectVector(const Vector3f& v, const Vector3f& n)
{
    return v - 2.0f * Dot(v, n) * n;
}

WorldParticleCollider::WorldParticleCollider(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

WorldParticleCollider::~WorldParticleCollider() = default;

int WorldParticleCollider::GetClassID() const
{
    return GetClassIDStatic();
}

void WorldParticleCollider::Reset()
{
    Super::Reset();
    m_MinKillVelocity = 0.0f;
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    // All 32 layer bits set, so every layer is hit.
    m_CollidesWith.m_Bits = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
}

bool WorldParticleCollider::UpdateParticleCollider(ParticlePositions& positions, ParticleArray& particles,
                                                   PrivateParticleInfo& info)
{
    // Without physics or a transform the particles are left as they are and the caller carries on.
    PhysicsManager* physics = GetPhysicsManagerPtr();
    const Transform* transform = QueryComponent<Transform>();
    if (physics == nullptr || transform == nullptr)
        return true;
    // Life taken per hit in stored 1/1024 s steps; 0.5 s gives 512.
    const int32_t loss = SecondsToEnergy(m_CollisionEnergyLoss);
    // Compared against squared speed below, which avoids a square root.
    const float killSqr = m_MinKillVelocity * m_MinKillVelocity;
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager dt is 0, so every step falls under epsilon and no particle is tested.
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const bool local = !info.useWorldSpace;
    Matrix4x4f toWorld;
    toWorld.SetIdentity();
    // Local-space particles are cast in world space through this matrix and mapped back through
    // its inverse after a hit.
    if (local)
        toWorld = transform->GetLocalToWorldMatrixNoScale();
    const float bounce = m_BounceFactor;
    const int layers = static_cast<int>(m_CollidesWith.m_Bits);
    const bool sendMessages = m_SendCollisionMessage;
    const int32_t selfID = GetInstanceID();
    const ParticleEmitter* emitter = QueryComponent<ParticleEmitter>();
    // 0 when the game object has no emitter; the emitter-alive check below is then skipped.
    const int32_t emitterID = emitter != nullptr ? emitter->GetInstanceID() : 0;

    // Counts and arrays are read afresh on every turn: a message handler may clear or fill them.
    for (size_t i = 0; i < particles.size() && i < positions.size();)
    {
        Particle& particle = particles[i];
        Vector3f step = particle.velocity * dt;
        // The ray starts one step behind the current position, so it covers exactly the movement
        // just made.
        Vector3f end = positions[i];
        if (local)
        {
            step = toWorld.MultiplyVector3(step);
            end = toWorld.MultiplyPoint3(end);
        }
        const float length = Magnitude(step);
        // A particle that barely moved has no usable direction; dividing by its length would blow
        // up.
        if (length < Vector3f::epsilon)
        {
            ++i;
            continue;
        }
        RaycastHit hit;
        // step / length is the unit direction and the cast distance is the step length.
        if (!physics->Raycast(Ray(end - step, step / length), length, hit, layers))
        {
            ++i;
            continue;
        }
        const Vector3f velocity = local ? toWorld.MultiplyVector3(particle.velocity) : particle.velocity;
        // Scaled before reflecting; velocity (0, −4, 0), bounce 0.5 and normal (0, 1, 0) give (0,
        // 2, 0).
        Vector3f bounced = ReflectVector(velocity * bounce, hit.normal);
        // Pushed out along the normal by 1% of the particle's size: a size of 2 sits 0.02 off the
        // surface.
        Vector3f position = hit.point + hit.normal * (particle.size * 0.01f);
        if (local)
        {
            position = toWorld.InverseMultiplyPoint3Affine(position);
            bounced = toWorld.InverseMultiplyVector3Affine(bounced);
        }
        positions[i] = position;
        particle.velocity = bounced;
        if (sendMessages)
        {
            const int32_t colliderID = hit.collider != nullptr ? hit.collider->GetInstanceID() : 0;
            const bool selfAlive = SendCollisionMessages(selfID, colliderID);
            // The arrays belong to the emitter: gone with it.
            if (emitterID != 0 && !IsAlive(emitterID))
                return false;
            // If a handler shrank the arrays, i may now be past the end, so the loop stops and
            // later particles go untested this frame.
            if (!selfAlive || i >= particles.size() || i >= positions.size())
                break;
        }
        // Fetched again because a handler may have resized the arrays, which leaves the earlier
        // reference dangling.
        Particle& after = particles[i];
        // Done in 64 bits so that subtracting the loss from a very negative life clamps at the int
        // range instead of overflowing.
        after.energy = static_cast<int32_t>(std::clamp<int64_t>(int64_t{after.energy} - loss, INT32_MIN, INT32_MAX));
        // The speed test uses the bounced velocity in particle space, after the inverse mapping.
        if (after.energy <= 0 || SqrMagnitude(bounced) < killSqr)
        {
            // i is not advanced: the last particle has just been moved into this slot and is
            // examined next.
            KillParticle(positions, particles, static_cast<int>(i));
            continue;
        }
        // Only particles that hit and survive grow the box here; particles that miss leave it
        // unchanged.
        info.aabb.Encapsulate(positions[i]);
        ++i;
    }
    return true;
}

void WorldParticleCollider::RegisterClass()
{
    RegisterClassWithBase<WorldParticleCollider>("WorldParticleCollider", false);
}

Object* WorldParticleCollider::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<WorldParticleCollider>(mode);
}

void ForceInclude_WorldParticleCollider()
{
}

namespace
{
void InitializeWorldParticleColliderModule()
{
    RegisterInitializeClassCallback(WorldParticleCollider::GetClassIDStatic(), &WorldParticleCollider::RegisterClass,
                                    nullptr, nullptr);
    // The message carries a game object, which matches what SendCollisionMessages sends to both
    // sides.
    DeclareMessage(kParticleCollisionEvent, "OnParticleCollision", MessageIdentifier::kSendToScripts,
                   MessageParameterTypeName<Tavik::GameObject*>());
}

const ModuleInitializerRegistration gWorldParticleColliderModule("WorldParticleCollider",
                                                                  &InitializeWorldParticleColliderModule);
} // namespace
