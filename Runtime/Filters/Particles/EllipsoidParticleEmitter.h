#pragma once

#include "Runtime/Filters/Particles/ParticleEmitter.h"

// Starts particles inside, or on a shell of, an ellipsoid around the emitter.
class EllipsoidParticleEmitter : public TransferRedirects<EllipsoidParticleEmitter, ParticleEmitter>
{
public:
    using Super = ParticleEmitter;

    explicit EllipsoidParticleEmitter(ObjectCreationMode mode);
    ~EllipsoidParticleEmitter() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Half-axes in the owning transform's axes.
    Vector3f m_Ellipsoid = Vector3f::one;
    // 0 fills the ellipsoid, 1 starts every particle on its surface; below 0 counts as 0.
    float m_MinEmitterRange = 0.0f;

    static int GetClassIDStatic() { return 15; }
    static const char* GetTypeString() { return "EllipsoidParticleEmitter"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

protected:
    void SetupParticles(ParticlePositions& positions, ParticleArray& particles, const Vector3f& velocityOffset,
                        const Matrix3x3f& rotation, int firstIndex) override;

private:
    void SetupParticle(Vector3f& position, Particle& particle, const Vector3f& velocityOffset,
                       const Matrix3x3f& rotation, float deltaTime);
};

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    const Stored before = Store();
    Super::Transfer(transfer);
    transfer.Align();
    Vector3f ellipsoid = m_Ellipsoid;
    float minEmitterRange = m_MinEmitterRange;
    transfer.Transfer(ellipsoid, "m_Ellipsoid", 2048);
    transfer.Transfer(minEmitterRange, "m_MinEmitterRange");
    if constexpr (TransferFunction::IsReading())
    {
        // Damaged data leaves the whole emitter as it was.
        if (transfer.IsErrorReported())
            return Restore(before);
    }
    m_Ellipsoid = ellipsoid;
    m_MinEmitterRange = minEmitterRange;
}

void ForceInclude_EllipsoidParticleEmitter();
