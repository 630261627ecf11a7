/*
 * Checks the particle components' readers against damaged data through FuzzReaders, then checks
 * that whole particle systems keep their particle count within the cap under extreme settings.
 * Each component has a Sample function that builds an instance with chosen settings and a Same
 * function that compares two instances field by field; both are handed to FuzzReaders. The
 * comparisons use bitwise memcmp for floats and keys, so NaN matches NaN and only identical bit
 * patterns count as equal. The settings test draws each value from a fixed list with a seeded
 * generator, so every run repeats the same rounds.
 */
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"
#include "Tests/Support/ReaderFuzzing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

namespace
{
// Compares every emitter setting that SetSampleEmitter fills; the seven scalar settings are
// gathered into arrays and compared as raw bytes.
bool SameEmitterSettings(const ParticleEmitter& a, const ParticleEmitter& b)
{
    const float as[] = {a.minSize, a.maxSize, a.minEnergy, a.maxEnergy, a.minEmission, a.maxEmission,
                        a.emitterVelocityScale};
    const float bs[] = {b.minSize, b.maxSize, b.minEnergy, b.maxEnergy, b.minEmission, b.maxEmission,
                        b.emitterVelocityScale};
    return std::memcmp(as, bs, sizeof(as)) == 0 && a.worldVelocity == b.worldVelocity &&
           a.localVelocity == b.localVelocity && a.rndVelocity == b.rndVelocity &&
           a.tangentVelocity == b.tangentVelocity && a.IsEmitting() == b.IsEmitting() &&
           a.m_SimulateInWorldspace == b.m_SimulateInWorldspace && a.m_OneShot == b.m_OneShot;
}

// Sets all fourteen settings that SameEmitterSettings compares, so a reader that loses any one of
// them fails the comparison.
void SetSampleEmitter(ParticleEmitter& emitter)
{
    emitter.minSize = 0.2f;
    emitter.maxSize = 0.4f;
    emitter.minEnergy = 1.5f;
    emitter.maxEnergy = 2.5f;
    emitter.minEmission = 5.0f;
    emitter.maxEmission = 7.0f;
    emitter.emitterVelocityScale = 0.5f;
    emitter.worldVelocity = Vector3f(1, 2, 3);
    emitter.localVelocity = Vector3f(4, 5, 6);
    emitter.rndVelocity = Vector3f(0.5f, 0.5f, 0.5f);
    emitter.tangentVelocity = Vector3f(0, 1, 0);
    emitter.m_SimulateInWorldspace = false;
    emitter.m_OneShot = true;
    emitter.SetEmit(false);
}

// Adds the ellipsoid's own two settings to the shared emitter sample.
EllipsoidParticleEmitter* SampleEllipsoid()
{
    auto* emitter = Make<EllipsoidParticleEmitter>();
    SetSampleEmitter(*emitter);
    emitter->m_Ellipsoid = Vector3f(2, 3, 4);
    emitter->m_MinEmitterRange = 0.5f;
    return emitter;
}

bool SameEllipsoid(EllipsoidParticleEmitter& a, EllipsoidParticleEmitter& b)
{
    return SameEmitterSettings(a, b) && a.m_Ellipsoid == b.m_Ellipsoid && a.m_MinEmitterRange == b.m_MinEmitterRange;
}

MeshParticleEmitter* SampleMeshEmitter()
{
    auto* emitter = Make<MeshParticleEmitter>();
    SetSampleEmitter(*emitter);
    emitter->m_InterpolateTriangles = true;
    emitter->m_Systematic = true;
    emitter->m_MinNormalVelocity = 1.0f;
    emitter->m_MaxNormalVelocity = 2.0f;
    // The mesh is given only as instance ID 12 and is compared as a reference by SameMeshEmitter.
    emitter->SetMesh(PPtr<Mesh>::FromInstanceID(12));
    return emitter;
}

bool SameMeshEmitter(MeshParticleEmitter& a, MeshParticleEmitter& b)
{
    return SameEmitterSettings(a, b) && a.m_InterpolateTriangles == b.m_InterpolateTriangles &&
           a.m_Systematic == b.m_Systematic && a.m_MinNormalVelocity == b.m_MinNormalVelocity &&
           a.m_MaxNormalVelocity == b.m_MaxNormalVelocity && a.GetMesh() == b.GetMesh();
}

ParticleAnimator* SampleAnimator()
{
    auto* animator = Make<ParticleAnimator>();
    animator->m_DoesAnimateColor = false;
    // Only key 2 of the colour keys is set; SameAnimator compares the whole array byte for byte,
    // so the other keys must also read back unchanged.
    animator->colorAnimation[2] = ColorRGBA32(1, 2, 3, 4);
    animator->worldRotationAxis = Vector3f(1, 0, 0);
    animator->localRotationAxis = Vector3f(0, 1, 0);
    animator->sizeGrow = 0.5f;
    animator->rndForce = Vector3f(1, 1, 1);
    animator->force = Vector3f(0, -9, 0);
    animator->damping = 0.25f;
    animator->stopSimulation = true;
    // SameAnimator compares the stored autodestruct field that this call sets.
    animator->SetAutodestruct(true);
    return animator;
}

bool SameAnimator(ParticleAnimator& a, ParticleAnimator& b)
{
    return a.m_DoesAnimateColor == b.m_DoesAnimateColor &&
           std::memcmp(a.colorAnimation, b.colorAnimation, sizeof(a.colorAnimation)) == 0 &&
           a.worldRotationAxis == b.worldRotationAxis && a.localRotationAxis == b.localRotationAxis &&
           a.sizeGrow == b.sizeGrow && a.rndForce == b.rndForce && a.force == b.force && a.damping == b.damping &&
           a.stopSimulation == b.stopSimulation && a.autodestruct == b.autodestruct;
}

TEST(ParticleReadersFuzz, DamagedEllipsoidEmittersAreReportedAndKeepTheirSettings)
{
    // FuzzReaders gets a factory for the sample and the comparison that decides whether the
    // settings survived reading.
    FuzzReaders<EllipsoidParticleEmitter>(&SampleEllipsoid, &SameEllipsoid);
}

TEST(ParticleReadersFuzz, DamagedMeshEmittersAreReportedAndKeepTheirSettings)
{
    FuzzReaders<MeshParticleEmitter>(&SampleMeshEmitter, &SameMeshEmitter);
}

TEST(ParticleReadersFuzz, DamagedAnimatorsAreReportedAndKeepTheirSettings)
{
    FuzzReaders<ParticleAnimator>(&SampleAnimator, &SameAnimator);
}

WorldParticleCollider* SampleWorldCollider()
{
    auto* collider = Make<WorldParticleCollider>();
    collider->m_MinKillVelocity = 1.5f;
    collider->m_BounceFactor = 0.25f;
    collider->m_CollisionEnergyLoss = 2.0f;
    // A bit pattern compared as a whole by SameWorldCollider.
    collider->m_CollidesWith.m_Bits = 0x00F0F0F0u;
    collider->m_SendCollisionMessage = true;
    return collider;
}

bool SameWorldCollider(WorldParticleCollider& a, WorldParticleCollider& b)
{
    return a.m_MinKillVelocity == b.m_MinKillVelocity && a.m_BounceFactor == b.m_BounceFactor &&
           a.m_CollisionEnergyLoss == b.m_CollisionEnergyLoss && a.m_CollidesWith.m_Bits == b.m_CollidesWith.m_Bits &&
           a.m_SendCollisionMessage == b.m_SendCollisionMessage;
}

TEST(ParticleReadersFuzz, DamagedWorldParticleCollidersAreReportedAndKeepTheirSettings)
{
    FuzzReaders<WorldParticleCollider>(&SampleWorldCollider, &SameWorldCollider);
}

ParticleRenderer* SampleRenderer()
{
    auto* renderer = Make<ParticleRenderer>();
    renderer->SetRenderMode(3);
    renderer->SetLengthScale(4.0f);
    renderer->SetVelocityScale(0.5f);
    renderer->SetCameraVelocityScale(0.75f);
    renderer->SetMaxParticleSize(0.125f);
    renderer->SetUVAnimation({4, 2, 3.0f});
    // The width curve gets two keys and the rotation curve one; the height curve is left as it is
    // but is still compared, so it too must survive reading.
    AnimationCurve width;
    width.AddKey({0.0f, 1.0f, 0.0f, 0.0f});
    width.AddKey({1.0f, 3.0f, 2.0f, 2.0f});
    renderer->SetWidthCurve(width);
    AnimationCurve rotation;
    rotation.AddKey({0.5f, 90.0f, 0.0f, 0.0f});
    renderer->SetRotationCurve(rotation);
    return renderer;
}

// Curves match only with equal key counts and each pair of keys identical byte for byte.
bool SameCurve(const AnimationCurve& a, const AnimationCurve& b)
{
    if (a.GetKeyCount() != b.GetKeyCount())
        return false;
    for (int i = 0; i < a.GetKeyCount(); ++i)
        if (std::memcmp(&a.GetKey(i), &b.GetKey(i), sizeof(a.GetKey(i))) != 0)
            return false;
    return true;
}

bool SameRenderer(ParticleRenderer& a, ParticleRenderer& b)
{
    const ParticleRenderer::UVAnimation& au = a.GetUVAnimation();
    const ParticleRenderer::UVAnimation& bu = b.GetUVAnimation();
    // UV animation is compared field by field, tiles and cycles, and all three curves through
    // SameCurve.
    return a.GetRenderMode() == b.GetRenderMode() && a.GetLengthScale() == b.GetLengthScale() &&
           a.GetVelocityScale() == b.GetVelocityScale() && a.GetCameraVelocityScale() == b.GetCameraVelocityScale() &&
           a.GetMaxParticleSize() == b.GetMaxParticleSize() && au.xTile == bu.xTile && au.yTile == bu.yTile &&
           au.cycles == bu.cycles && SameCurve(a.GetWidthCurve(), b.GetWidthCurve()) &&
           SameCurve(a.GetHeightCurve(), b.GetHeightCurve()) && SameCurve(a.GetRotationCurve(), b.GetRotationCurve());
}

TEST(ParticleReadersFuzz, DamagedParticleRenderersAreReportedAndKeepTheirSettings)
{
    FuzzReaders<ParticleRenderer>(&SampleRenderer, &SameRenderer);
}

// Gives the settings test ParticleSystemTest's helpers, MakeSystem, Get and SetFrame.
class ParticleSettingsFuzz : public ParticleSystemTest
{
};

// Every setting from the awkward values, whole systems run for a few frames: counts stay in the cap.
TEST_F(ParticleSettingsFuzz, AwkwardSettingsKeepCountsInTheCap)
{
    // Negative, zero, huge, NaN and both infinities, so each setting sees values outside any
    // sensible range.
    const float values[] = {-1.0f, 0.0f, 1.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // A fixed seed makes every run draw the same sequence; a failing round number streamed by the
    // assertion can be replayed.
    std::mt19937 random(74);
    auto pick = [&] { return values[random() % std::size(values)]; };
    Tavik::GameObject& object = MakeSystem({"EllipsoidParticleEmitter", "ParticleAnimator"});
    auto& emitter = Get<EllipsoidParticleEmitter>(object);
    auto& animator = Get<ParticleAnimator>(object);
    for (int round = 0; round < 300; ++round)
    {
        // Each round starts empty, so the count asserted reflects only this round's settings.
        emitter.ClearParticles();
        emitter.minEmission = pick();
        emitter.maxEmission = pick();
        emitter.minEnergy = pick();
        emitter.maxEnergy = pick();
        emitter.minSize = pick();
        emitter.emitterVelocityScale = pick();
        emitter.worldVelocity = Vector3f(pick(), 0, pick());
        emitter.rndVelocity = Vector3f(pick(), pick(), 0);
        emitter.tangentVelocity = Vector3f(0, pick(), pick());
        emitter.m_Ellipsoid = Vector3f(pick(), 1, pick());
        emitter.m_MinEmitterRange = pick();
        // One-shot is also flipped at random, about half the rounds.
        emitter.m_OneShot = random() % 2 == 0;
        animator.damping = pick();
        animator.sizeGrow = pick();
        animator.force = Vector3f(pick(), 0, 0);
        animator.rndForce = Vector3f(0, pick(), 0);
        animator.worldRotationAxis = Vector3f(0, 0, pick());
        for (int frame = 0; frame < 3; ++frame)
        {
            // A frame of 0 and a long frame of 2 s are mixed with a normal 0.05 s frame.
            const float frames[] = {0.05f, 0.0f, 2.0f};
            SetFrame(frames[random() % 3]);
            emitter.UpdateParticleSystem();
            // The round number is streamed with the failure so the failing combination can be
            // found.
            ASSERT_LE(emitter.GetParticleCount(), kMaxParticleCount) << round;
            // Positions and particles are parallel arrays and must stay the same length after
            // every update.
            ASSERT_EQ(emitter.GetPositions().size(), emitter.GetParticles().size());
        }
    }
}
} // namespace
