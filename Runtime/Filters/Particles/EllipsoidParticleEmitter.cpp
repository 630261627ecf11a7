/*
 * Sets up newly emitted particles for an ellipsoid emitter. SetupParticles walks the particles
 * from firstIndex to the end and hands each to SetupParticle, passing the frame's delta time,
 * which is 0 without a time manager. It grows m_PrivateInfo.aabb around each start position. A
 * start offset lies between an inner shell scaled by m_MinEmitterRange and the m_Ellipsoid
 * surface, rotated into the emitter's frame.
 */
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>

template class TransferRedirects<EllipsoidParticleEmitter, ParticleEmitter>;

EllipsoidParticleEmitter::EllipsoidParticleEmitter(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

EllipsoidParticleEmitter::~EllipsoidParticleEmitter() = default;

int EllipsoidParticleEmitter::GetClassID() const
{
    return GetClassIDStatic();
}

void EllipsoidParticleEmitter::SetupParticles(ParticlePositions& positions, ParticleArray& particles,
                                              const Vector3f& velocityOffset, const Matrix3x3f& rotation,
                                              int firstIndex)
{
    const TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Particles before firstIndex are already live and are left untouched.
    for (size_t i = static_cast<size_t>(firstIndex); i < particles.size(); ++i)
    {
        SetupParticle(positions[i], particles[i], velocityOffset, rotation, deltaTime);
        m_PrivateInfo.aabb.Encapsulate(positions[i]);
    }
}

void EllipsoidParticleEmitter::SetupParticle(Vector3f& position, Particle& particle, const Vector3f& velocityOffset,
                                             const Matrix3x3f& rotation, float deltaTime)
{
    Rand& rand = EllipsoidEmitterRand();
    // All draws come from one generator in a fixed order, so reordering them changes every
    // particle after.
    particle.energy = DrawEnergy(rand, deltaTime);
    position = DrawStartPosition(rand, velocityOffset, deltaTime);

    // A negative inner range would take the cube root of a negative number.
    const Vector3f p = RandomPointBetweenEllipsoid(rand, m_Ellipsoid, std::max(m_MinEmitterRange, 0.0f));
    position = position + rotation.MultiplyVector3(p);

    particle.velocity = velocityOffset + rotation.MultiplyVector3(RandomPointInsideEllipsoid(rand, rndVelocity));
    // Tangent directions from the offset p. a is p's XZ part turned a quarter turn about Y, b is
    // built from x and y, and c points outward. For p = (1, 0, 0) this gives a = (0, 0, -1), b =
    // (1, 0, 0) and c = (1, 0, 0).
    const Vector3f a = NormalizeSafe(Vector3f(p.z, 0.0f, -p.x));
    const Vector3f b = NormalizeSafe(Vector3f(p.x, 0.0f, -p.y));
    const Vector3f c = NormalizeSafe(p);
    // Each tangentVelocity component scales one direction, rotated into the emitter's frame like
    // the position.
    particle.velocity = particle.velocity + rotation.MultiplyVector3(tangentVelocity.x * a);
    particle.velocity = particle.velocity + rotation.MultiplyVector3(tangentVelocity.y * b);
    particle.velocity = particle.velocity + rotation.MultiplyVector3(tangentVelocity.z * c);

    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = ParticleLerp(maxSize, minSize, rand.GetFloat());
}

void EllipsoidParticleEmitter::RegisterClass()
{
    RegisterClassWithBase<EllipsoidParticleEmitter>("EllipsoidParticleEmitter", false);
}

Object* EllipsoidParticleEmitter::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<EllipsoidParticleEmitter>(mode);
}

void ForceInclude_EllipsoidParticleEmitter()
{
}
