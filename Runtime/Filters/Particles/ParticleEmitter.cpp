/*
 * Implements the emitter. A global intrusive list holds the active emitters, and
 * UpdateAllParticleSystems walks it once a frame. Each emitter emits by rate or by one-shot burst,
 * then hands its arrays to the animator, collider and renderer in that order. The positions and
 * particles arrays are resized together here. m_Capacity only grows and bounds how many particles
 * timed emission keeps alive. The Emit paths stay under kMaxParticleCount through FitUnderCap, and
 * WriteParticles caps its own count.
 */
#include "Runtime/Filters/Particles/ParticleEmitter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/SaturatingCast.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdio>
#include <string>

template class TransferRedirects<ParticleEmitter, Tavik::Component>;

namespace
{
const char* const kParticleEmitterFile = "Runtime/Filters/Particles/ParticleEmitter";

// Membership follows Activate, Deactivate, SyncActiveList and the destructor, which removes the
// node.
List<ListNode<ParticleEmitter>> gActiveEmitters;

float FrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

float FrameInvDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the factor is 1, so the emitter's movement counts as distance per
    // second.
    return time != nullptr ? time->GetInvDeltaTime() : 1.0f;
}

// Half away from zero, saturating (NaN gives 0).
int RoundHalfAwayFromZero(float x)
{
    // E.g. 2.5 gives 3, -2.5 gives -3 and 0.4 gives 0. The double keeps the +0.5 exact near the
    // float limits.
    if (x > 0.0f)
        return SaturatingCast<int>(static_cast<double>(x) + 0.5);
    return -SaturatingCast<int>(0.5 - static_cast<double>(x));
}

// A count from the settings, compared as unsigned: negative counts and counts past the cap give the cap.
int CappedCount(int64_t count)
{
    // Callers pass an int64, so a saturated int plus one still arrives here without overflow and
    // is capped.
    if (count < 0 || count > kMaxParticleCount)
        return kMaxParticleCount;
    return static_cast<int>(count);
}
} // namespace

ParticleEmitter::ParticleEmitter(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

ParticleEmitter::~ParticleEmitter()
{
    ListBase::RemoveNode(m_ActiveNode);
}

int ParticleEmitter::GetClassID() const
{
    return GetClassIDStatic();
}

void ParticleEmitter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ResetEmitterPos();
    // A fresh load counts as never having emitted, so a requested autodestruct waits for emission
    // again.
    if ((mode & kDidLoadFromDisk) != 0)
        m_PrivateInfo.hadEverEmitted = false;
    // One-shot systems start empty after load, so their burst, which fires only when empty,
    // happens again.
    if (m_OneShot)
    {
        m_ParticlePositions.clear();
        m_Particles.clear();
    }
    SyncActiveList();
}

void ParticleEmitter::Activate()
{
    Super::Activate();
    ResetEmitterPos();
    m_PrivateInfo.hadEverEmitted = false;
    // Guarded so a second activation does not insert the node twice.
    if (!m_ActiveNode.IsInList())
        gActiveEmitters.push_back(m_ActiveNode);
}

void ParticleEmitter::Deactivate(Tavik::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ListBase::RemoveNode(m_ActiveNode);
}

void ParticleEmitter::SyncActiveList()
{
    const bool active = IsActive();
    // Already in the state IsActive asks for.
    if (active == m_ActiveNode.IsInList())
        return;
    if (active)
        gActiveEmitters.push_back(m_ActiveNode);
    else
        ListBase::RemoveNode(m_ActiveNode);
}

void ParticleEmitter::RaiseCapacity(size_t wanted)
{
    // Only grows, never past the cap, and reserves both arrays to the same length.
    const int capped = static_cast<int>(std::min<size_t>(wanted, kMaxParticleCount));
    if (capped <= m_Capacity)
        return;
    m_Capacity = capped;
    m_ParticlePositions.reserve(static_cast<size_t>(capped));
    m_Particles.reserve(static_cast<size_t>(capped));
}

size_t ParticleEmitter::FitUnderCap(uint64_t wanted)
{
    // Room left under the cap, zero if already over. E.g. with 10 places left and 25 wanted,
    // returns 10.
    const size_t room = kMaxParticleCount - std::min<size_t>(m_Particles.size(), kMaxParticleCount);
    if (wanted <= room)
        return static_cast<size_t>(wanted);
    if (!m_CapReported)
    {
        // Logged once per emitter.
        m_CapReported = true;
        ErrorStringObject(Format("Particle emitter '%s' reached the limit of %d particles; further particles are "
                                 "not emitted",
                                 GetName().c_str(), kMaxParticleCount),
                          this);
    }
    return room;
}

void ParticleEmitter::UpdateAllParticleSystems()
{
    // Instance IDs, not nodes: an update may destroy or deactivate any emitter of the walk.
    static std::vector<int32_t> emitters;
    emitters.clear();
    for (ListNode<ParticleEmitter>& node : gActiveEmitters)
        emitters.push_back(node->GetInstanceID());
    for (const int32_t instanceID : emitters)
    {
        auto* emitter = dynamic_cast<ParticleEmitter*>(Object::IDToPointer(instanceID));
        // Skips IDs that no longer give an emitter, and emitters removed from the list earlier in
        // the same walk.
        if (emitter != nullptr && emitter->IsInActiveList())
            emitter->UpdateParticleSystem();
    }
}

void ParticleEmitter::UpdateParticleSystem()
{
    if (!IsActive())
        return;
    // Info is refreshed from the settings each frame; the animator then raises maxParticleSize for
    // growth.
    m_PrivateInfo.maxEmitterParticleSize = maxSize;
    m_PrivateInfo.maxParticleSize = maxSize;
    m_PrivateInfo.maxEnergy = maxEnergy;
    m_PrivateInfo.useWorldSpace = m_SimulateInWorldspace;
    if (m_Emit)
        m_PrivateInfo.hadEverEmitted = true;
    m_PrivateInfo.isEmitting = m_Emit;

    ParticleAnimator* animator = QueryComponent<ParticleAnimator>();
    // A spent one-shot system that its animator is about to destroy bursts no more.
    const bool spent = animator != nullptr && m_OneShot && m_Particles.empty() &&
                       animator->WillAutoDestructIfNoParticles(m_PrivateInfo);
    if (m_Emit && !spent)
        TimedEmit(FrameDeltaTime());
    if (animator != nullptr)
        animator->UpdateAnimator(m_ParticlePositions, m_Particles, m_PrivateInfo);
    if (WorldParticleCollider* collider = QueryComponent<WorldParticleCollider>())
    {
        // A false result from the collider skips the renderer this frame.
        if (!collider->UpdateParticleCollider(m_ParticlePositions, m_Particles, m_PrivateInfo))
            return;
    }
    if (ParticleRenderer* renderer = QueryComponent<ParticleRenderer>())
        renderer->UpdateParticleRenderer();
}

void ParticleEmitter::TimedEmit(float deltaTime)
{
    Rand& rand = ParticleEmissionRand();
    int64_t count = 0;
    if (!m_OneShot)
    {
        // Room for a steady stream: rate times longest life, plus one, e.g. 50 * 3 + 1 = 151.
        RaiseCapacity(static_cast<size_t>(CappedCount(int64_t{SaturatingCast<int>(maxEmission * maxEnergy)} + 1)));
        // The rate is drawn anew each frame. Fractions build up across frames, e.g. 50 per second
        // at 0.016 s gives 0.8, then 1.6 the next frame: one particle, 0.6 kept.
        const float rate = ParticleLerp(maxEmission, minEmission, rand.GetFloat());
        const float accumulated = m_EmitAccumulator + rate * deltaTime;
        count = SaturatingCast<int>(accumulated);
        m_EmitAccumulator = accumulated - static_cast<float>(count);
    }
    else
    {
        // One-shot capacity is the rounded maximum burst; a burst is drawn only when no particles
        // are left.
        RaiseCapacity(static_cast<size_t>(CappedCount(RoundHalfAwayFromZero(maxEmission))));
        if (m_Particles.empty())
            count = RoundHalfAwayFromZero(ParticleLerp(maxEmission, minEmission, rand.GetFloat()));
    }
    // The cap check runs only once capacity has reached the cap, since below it the capacity limit
    // on the next line is tighter.
    if (count > 0 && m_Capacity == kMaxParticleCount)
        count = static_cast<int64_t>(FitUnderCap(static_cast<uint64_t>(count)));
    // Can go zero or negative when the system is full, and then nothing is emitted.
    count = std::min<int64_t>(count, m_Capacity - GetParticleCount());

    if (m_SimulateInWorldspace)
    {
        // World space tracks this frame's and last frame's emitter positions for the start
        // positions; local space keeps both at the origin.
        m_PrevEmitterPos = m_EmitterPos;
        const Transform* transform = QueryComponent<Transform>();
        m_EmitterPos = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    }
    else
    {
        m_PrevEmitterPos = Vector3f::zero;
        m_EmitterPos = Vector3f::zero;
    }
    if (count > 0)
        Emit(static_cast<unsigned>(count));
}

void ParticleEmitter::Emit(unsigned count)
{
    if (count == 0)
        return;
    // The first emission resets the positions first, so the first starts do not sweep from the
    // origin.
    if (m_ResetEmitterPosPending)
    {
        ResetEmitterPos();
        m_ResetEmitterPosPending = false;
    }
    const size_t oldCount = m_Particles.size();
    const size_t newCount = oldCount + FitUnderCap(count);
    if (newCount <= oldCount)
        return;
    m_ParticlePositions.resize(newCount);
    m_Particles.resize(newCount);
    // Capacity follows the new length, so explicit emission can raise the limit that timed
    // emission uses.
    RaiseCapacity(newCount);

    Vector3f velocityOffset;
    Matrix3x3f rotation;
    CalcOffsets(velocityOffset, rotation);
    // SetupParticles fills only the new slots from oldCount on.
    SetupParticles(m_ParticlePositions, m_Particles, velocityOffset, rotation, static_cast<int>(oldCount));
}

void ParticleEmitter::Emit(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                           const ColorRGBA32& color)
{
    // Also logs the cap message the first time it is hit.
    if (FitUnderCap(1) == 0)
        return;
    const int32_t stored = SecondsToEnergy(energy);
    // One step more than the stored life, without passing the int range.
    const int32_t life = stored < std::numeric_limits<int32_t>::max() ? stored + 1 : stored;
    m_Particles.push_back(Particle{velocity, size, life, color});
    m_ParticlePositions.push_back(position);
    RaiseCapacity(m_Particles.size());
    // Keeps the node in step with IsActive.
    SyncActiveList();
}

void ParticleEmitter::ClearParticles()
{
    m_ParticlePositions.clear();
    m_Particles.clear();
    SyncActiveList();
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    SyncActiveList();
    if (emit)
        ResetEmitterPos();
}

bool ParticleEmitter::ReadParticles(SimpleParticle* out, int offset, int count) const
{
    // Summed as int64 so offset + count cannot overflow.
    if (offset < 0 || int64_t{offset} + count > GetParticleCount())
    {
        DebugStringToFile("Reading out of bounds particles", 0, kParticleEmitterFile, 337, kLogModeError);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        const Particle& particle = m_Particles[static_cast<size_t>(offset + i)];
        out[i] = SimpleParticle{m_ParticlePositions[static_cast<size_t>(offset + i)], particle.velocity,
                                particle.size, EnergyToSeconds(particle.energy), particle.color};
    }
    return true;
}

void ParticleEmitter::WriteParticles(const SimpleParticle* in, int count)
{
    if (count > kMaxParticleCount)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "You are assigning more than %d particles", kMaxParticleCount);
        DebugStringToFile(message, 0, kParticleEmitterFile, 358, kLogModeError);
        count = kMaxParticleCount;
    }
    // A negative count becomes zero, which clears every particle.
    count = std::max(count, 0);
    m_PrivateInfo.aabb.Init();
    m_ParticlePositions.resize(static_cast<size_t>(count));
    m_Particles.resize(static_cast<size_t>(count));
    size_t kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const SimpleParticle& source = in[i];
        m_ParticlePositions[kept] = source.position;
        m_PrivateInfo.aabb.Encapsulate(source.position);
        m_Particles[kept] = Particle{source.velocity, source.size, SecondsToEnergy(source.energy),
                                    ColorRGBA32(source.color)};
        // Only particles whose energy converts above zero are kept; later ones are packed down
        // over the rest.
        if (m_Particles[kept].energy > 0)
            ++kept;
    }
    m_ParticlePositions.resize(kept);
    m_Particles.resize(kept);
    RaiseCapacity(kept);
}

void ParticleEmitter::ResetEmitterPos()
{
    const Transform* transform = QueryComponent<Transform>();
    // Both positions match, so the next emission's path term is zero.
    const Vector3f position =
        m_SimulateInWorldspace && transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    m_EmitterPos = position;
    m_PrevEmitterPos = position;
}

void ParticleEmitter::CalcOffsets(Vector3f& velocityOffset, Matrix3x3f& rotation)
{
    const Transform* transform = QueryComponent<Transform>();
    if (m_SimulateInWorldspace)
    {
        rotation.SetIdentity();
        if (transform != nullptr)
        {
            m_EmitterPos = transform->GetPosition();
            QuaternionToMatrix(transform->GetRotation(), rotation);
        }
        // Rotated local velocity, world velocity and a share of the emitter's own speed. E.g.
        // moving 0.5 in a 0.02 s frame is 25 per second, times 0.05 gives 1.25.
        velocityOffset = rotation.MultiplyVector3(localVelocity) + worldVelocity +
                         (m_EmitterPos - m_PrevEmitterPos) * FrameInvDeltaTime() * emitterVelocityScale;
    }
    else
    {
        // Local space: no rotation, and world velocity is turned into the emitter's frame.
        rotation.SetIdentity();
        velocityOffset = localVelocity;
        if (transform != nullptr)
            velocityOffset = velocityOffset + transform->InverseTransformDirection(worldVelocity);
        else
            velocityOffset = velocityOffset + worldVelocity;
    }
}

int32_t ParticleEmitter::DrawEnergy(Rand& rand, float deltaTime) const
{
    // Life is drawn between the energy limits plus the frame time, and stored one step longer
    // unless at the int limit.
    const float seconds = ParticleLerp(maxEnergy, minEnergy, rand.GetFloat()) + deltaTime;
    const int32_t stored = SecondsToEnergy(seconds);
    return stored < std::numeric_limits<int32_t>::max() ? stored + 1 : stored;
}

Vector3f ParticleEmitter::DrawStartPosition(Rand& rand, const Vector3f& velocityOffset, float deltaTime) const
{
    Vector3f position = m_PrevEmitterPos;
    // A random share of the frame's travel along velocityOffset, then a random point on the
    // emitter's path this frame.
    position = position + velocityOffset * ParticleLerp(deltaTime, 0.0f, rand.GetFloat());
    position = position + (m_EmitterPos - m_PrevEmitterPos) * rand.GetFloat();
    return position;
}

void ParticleEmitter::DropParticlesFrom(int index)
{
    // Shrinks both arrays to index; index must not be past their length.
    m_ParticlePositions.resize(static_cast<size_t>(index));
    m_Particles.resize(static_cast<size_t>(index));
}

ParticleEmitter::Stored ParticleEmitter::Store() const
{
    return Stored{m_Emit,        minSize,       maxSize,     minEnergy, maxEnergy, minEmission, maxEmission,
                  worldVelocity, localVelocity, rndVelocity, emitterVelocityScale, tangentVelocity,
                  m_SimulateInWorldspace, m_OneShot};
}

void ParticleEmitter::Restore(const Stored& stored)
{
    m_Emit = stored.emit;
    minSize = stored.minSize;
    maxSize = stored.maxSize;
    minEnergy = stored.minEnergy;
    maxEnergy = stored.maxEnergy;
    minEmission = stored.minEmission;
    maxEmission = stored.maxEmission;
    worldVelocity = stored.worldVelocity;
    localVelocity = stored.localVelocity;
    rndVelocity = stored.rndVelocity;
    emitterVelocityScale = stored.emitterVelocityScale;
    tangentVelocity = stored.tangentVelocity;
    m_SimulateInWorldspace = stored.simulateInWorldspace;
    m_OneShot = stored.oneShot;
}

void ParticleEmitter::RegisterClass()
{
    RegisterClassWithBase<ParticleEmitter>("ParticleEmitter", true);
}

void ParticleEmitter::CleanupClass()
{
    // Empties the list without touching the emitters.
    gActiveEmitters.clear();
}

Object* ParticleEmitter::PRODUCE(ObjectCreationMode)
{
    // SetupParticles is pure virtual, so there is nothing to produce here; subclasses make the
    // objects.
    return nullptr;
}

void ForceInclude_ParticleEmitter()
{
}
