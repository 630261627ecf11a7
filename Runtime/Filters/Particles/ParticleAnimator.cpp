/*
 * Runs one frame of a particle system after emission. UpdateAnimator is the entry point and
 * receives the emitter's two parallel arrays and shared info. UpdateParticles ages each particle
 * in whole energy steps, drops spent ones, samples the five-key colour ramp and integrates
 * velocity, position and size. Age too small to fill a step is carried between frames in
 * m_AgeRemainder. Autodestruct moves from requested to armed once particles exist, and an empty
 * system then has its game object destroyed by a delayed call. Store and Restore copy the
 * serialized settings so that Transfer can read into a copy first.
 */
#include "Runtime/Filters/Particles/ParticleAnimator.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/Player.h"

#include <cmath>

template class TransferRedirects<ParticleAnimator, Tavik::Component>;

namespace
{
// Delay given to the destruction of a spent system's game object: due at the next delayed-call pass.
constexpr float kAutodestructDelay = -100.0f;
// The last key position: key 4 - 3 and key 4 - 4 would read past the keys.
constexpr float kUpperKeyPosition = 4.0f - Vector3f::epsilon;
} // namespace

ParticleAnimator::ParticleAnimator(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

ParticleAnimator::~ParticleAnimator() = default;

int ParticleAnimator::GetClassID() const
{
    return GetClassIDStatic();
}

// Only while the world plays. Armed always destroys. Requested destroys only once the emitter has
// emitted at some point and has now stopped.
bool ParticleAnimator::WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const
{
    if (autodestruct == kAutodestructOff || !IsWorldPlaying())
        return false;
    return autodestruct == kAutodestructArmed || (info.hadEverEmitted && !info.isEmitting);
}

void ParticleAnimator::UpdateAnimator(ParticlePositions& positions, ParticleArray& particles,
                                      PrivateParticleInfo& info)
{
    if (particles.empty())
    {
        // The remainder restarts, so the next particles age from a clean step.
        m_AgeRemainder = 0.0f;
        // This runs before the requested-to-armed step below, so a requested animator with no
        // particles yet needs a stopped emitter that has emitted before.
        if (WillAutoDestructIfNoParticles(info) && GetGameObjectPtr() != nullptr)
            DestroyObjectDelayed(GetGameObjectPtr(), kAutodestructDelay);
        return;
    }
    // Seeing particles arms a requested autodestruct, so the first empty frame after this destroys
    // the object even while the emitter still emits.
    if (autodestruct == kAutodestructRequested)
        autodestruct = kAutodestructArmed;
    // A frozen system still arms autodestruct. The box and size bound keep last frame's values.
    if (stopSimulation)
        return;
    info.aabb.Init();
    const TimeManager* time = GetTimeManagerPtr();
    UpdateParticles(time != nullptr ? time->GetDeltaTime() : 0.0f, positions, particles, info);
    // Size bound handed on: the emitter's largest start size plus sizeGrow per second of the
    // longest life, e.g. 0.1 + 0.5 * 3 = 1.6.
    info.maxParticleSize = info.maxEmitterParticleSize + sizeGrow * info.maxEnergy;
}

void ParticleAnimator::UpdateParticles(float deltaTime, ParticlePositions& positions, ParticleArray& particles,
                                       PrivateParticleInfo& info)
{
    const Vector3f forceStep = force * deltaTime;
    Vector3f rotationStep;
    const Transform* transform = QueryComponent<Transform>();
    // The rotation axis is built in the particles' own space. World-space particles take the local
    // axis turned into world; local ones take the world axis turned into local. Without a
    // Transform the axes are added unchanged.
    if (info.useWorldSpace)
        rotationStep = worldRotationAxis +
                       (transform != nullptr ? transform->TransformDirection(localRotationAxis) : localRotationAxis);
    else
        rotationStep =
            (transform != nullptr ? transform->InverseTransformDirection(worldRotationAxis) : worldRotationAxis) +
            localRotationAxis;
    rotationStep = rotationStep * deltaTime;
    // Damping and growth are per second and compound over deltaTime. Damping 0.5 at deltaTime 0.5
    // gives about 0.707, and sizeGrow 1 doubles a size each second.
    const float dampingFactor = std::pow(damping, deltaTime);
    const float growthFactor = std::pow(1.0f + sizeGrow, deltaTime);
    const Vector3f randomForce = rndForce * deltaTime;

    const float age = deltaTime + m_AgeRemainder;
    // Age advances in whole energy steps. The seconds left over below one step are kept for the
    // next frame, so short frames still add up.
    const int32_t ageStep = SecondsToEnergy(age);
    m_AgeRemainder = age - static_cast<float>(ageStep) * kEnergyToSeconds;
    // Turns stored energy into a ramp position: seconds left times 4 / maxEnergy. It runs from 4
    // at full life down to 0 at death; e.g. maxEnergy 3 with 1.5 s left gives 2.
    const float colorScale = (4.0f / info.maxEnergy) * kEnergyToSeconds;

    Rand& rand = ParticleAnimatorRand();
    int count = static_cast<int>(particles.size());
    for (int i = 0; i < count;)
    {
        Particle& particle = particles[static_cast<size_t>(i)];
        // Wrapping subtraction: a negative age step on the longest life must not overflow.
        particle.energy = static_cast<int32_t>(static_cast<uint32_t>(particle.energy) - static_cast<uint32_t>(ageStep));
        if (particle.energy <= 0)
        {
            // The loop stays on index i and shortens its count, so whatever particle KillParticle
            // leaves at i is visited next.
            KillParticle(positions, particles, i);
            --count;
            continue;
        }
        if (m_DoesAnimateColor)
        {
            float x = static_cast<float>(particle.energy) * colorScale;
            // Written so that NaN (no maxEnergy) gives the first key position.
            x = x > 0.0f ? (x < kUpperKeyPosition ? x : kUpperKeyPosition) : 0.0f;
            const int key = static_cast<int>(x);
            const float fraction = x - static_cast<float>(key);
            // Blends keys 4 - key and 3 - key with the fraction as 0..255. A fresh particle reads
            // near key 0 and a dying one key 4.
            particle.color = Lerp(colorAnimation[4 - key], colorAnimation[3 - key],
                                  static_cast<int>(fraction * 255.0f + 0.5f));
        }
        // Order matters: damping, then the constant force, a random kick inside the randomForce
        // cube, then the turn about rotationStep. Only then does the position move with the new
        // velocity.
        particle.velocity = particle.velocity * dampingFactor + forceStep;
        particle.velocity = particle.velocity + RandomPointInsideCube(rand, randomForce);
        particle.velocity = particle.velocity + Cross(rotationStep, particle.velocity);
        Vector3f& position = positions[static_cast<size_t>(i)];
        position = position + particle.velocity * deltaTime;
        particle.size *= growthFactor;
        // The box is rebuilt only from surviving, moved positions.
        info.aabb.Encapsulate(position);
        ++i;
    }
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf* colors)
{
    // colors must hold kColorKeyCount entries; each is set into an 8-bit key.
    for (int i = 0; i < kColorKeyCount; ++i)
        colorAnimation[i].Set(colors[i]);
}

void ParticleAnimator::GetColorAnimation(ColorRGBAf* colors) const
{
    for (int i = 0; i < kColorKeyCount; ++i)
        colors[i] = colorAnimation[i];
}

ParticleAnimator::Stored ParticleAnimator::Store() const
{
    // Autodestruct is kept only as on or off; the colour keys are copied in after the brace list.
    Stored stored{m_DoesAnimateColor, {},    worldRotationAxis, localRotationAxis,
                  sizeGrow,           rndForce, force,          damping,
                  stopSimulation,     autodestruct != kAutodestructOff};
    for (int i = 0; i < kColorKeyCount; ++i)
        stored.colorAnimation[i] = colorAnimation[i];
    return stored;
}

void ParticleAnimator::Restore(const Stored& stored)
{
    m_DoesAnimateColor = stored.doesAnimateColor;
    for (int i = 0; i < kColorKeyCount; ++i)
        colorAnimation[i] = stored.colorAnimation[i];
    worldRotationAxis = stored.worldRotationAxis;
    localRotationAxis = stored.localRotationAxis;
    sizeGrow = stored.sizeGrow;
    rndForce = stored.rndForce;
    force = stored.force;
    damping = stored.damping;
    stopSimulation = stored.stopSimulation;
    // An armed animator stays armed.
    if (!stored.autodestruct)
        autodestruct = kAutodestructOff;
    else if (autodestruct == kAutodestructOff)
        autodestruct = kAutodestructRequested;
}

void ParticleAnimator::RegisterClass()
{
    RegisterClassWithBase<ParticleAnimator>("ParticleAnimator", false);
}

Object* ParticleAnimator::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<ParticleAnimator>(mode);
}

void ForceInclude_ParticleAnimator()
{
}
