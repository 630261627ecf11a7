#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"
#include "Runtime/Serialize/BitField.h"

// "OnParticleCollision": the other game object of a particle's hit, sent to both sides.
extern MessageIdentifier kParticleCollisionEvent;

// Lets the particles of its game object's emitter hit the colliders of the physics scene: once a
// frame each particle's last step is cast as a ray; a particle that hits sits on the surface,
// bounces, loses life and may die, and both game objects may hear of it.
class WorldParticleCollider : public TransferRedirects<WorldParticleCollider, Tavik::Component>
{
public:
    using Super = Tavik::Component;

    explicit WorldParticleCollider(ObjectCreationMode mode);
    ~WorldParticleCollider() override;
    int GetClassID() const override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // One frame of the emitter's particles, after the animator has moved them. Returns false when a
    // message handler destroyed the emitter, whose arrays these are: the caller stops at once.
    bool UpdateParticleCollider(ParticlePositions& positions, ParticleArray& particles, PrivateParticleInfo& info);

    float m_MinKillVelocity = 0.0f;
    float m_BounceFactor = 0.5f;
    float m_CollisionEnergyLoss = 0.0f;
    BitField m_CollidesWith{0xFFFFFFFFu};
    bool m_SendCollisionMessage = false;

    static int GetClassIDStatic() { return 76; }
    static const char* GetTypeString() { return "WorldParticleCollider"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// v − 2 (v·n) n, for a normal of unit length.
Vector3f ReflectVector(const Vector3f& v, const Vector3f& n);

template <class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read into copies: damaged data leaves the component as it was.
    float bounceFactor = m_BounceFactor;
    float energyLoss = m_CollisionEnergyLoss;
    BitField collidesWith = m_CollidesWith;
    uint8_t sendMessage = m_SendCollisionMessage ? 1 : 0;
    float minKillVelocity = m_MinKillVelocity;
    transfer.Transfer(bounceFactor, "m_BounceFactor");
    transfer.Transfer(energyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(collidesWith, "m_CollidesWith");
    transfer.TransferWithTypeString(sendMessage, "m_SendCollisionMessage", "bool");
    transfer.Align();
    transfer.Transfer(minKillVelocity, "m_MinKillVelocity");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsErrorReported())
            return;
        m_BounceFactor = bounceFactor;
        m_CollisionEnergyLoss = energyLoss;
        m_CollidesWith = collidesWith;
        m_SendCollisionMessage = sendMessage != 0;
        m_MinKillVelocity = minKillVelocity;
    }
}

void ForceInclude_WorldParticleCollider();
