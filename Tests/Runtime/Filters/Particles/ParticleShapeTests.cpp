/*
 * Checks how the ellipsoid and mesh emitters place and launch new particles. Each fixture builds a
 * particle system through ParticleSystemTest and caches the emitter and related objects. The tests
 * set the emitter's public fields, call Emit or TimedEmit, then read back GetPositions and
 * GetParticles. Timed emission depends on SetFrame having advanced the shared clock first. The
 * hand-traced test depends on SetUp having reseeded the random generators.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>

namespace
{
// Caches the object, its ellipsoid emitter and its transform. MakeSystem puts a Transform first
// among the components, so m_Transform is set before each test body runs.
class EllipsoidEmitterTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_Object = &MakeSystem({"EllipsoidParticleEmitter"});
        m_Emitter = &Get<EllipsoidParticleEmitter>(*m_Object);
        m_Transform = m_Object->QueryComponent<Transform>();
    }

    Tavik::GameObject* m_Object = nullptr;
    EllipsoidParticleEmitter* m_Emitter = nullptr;
    Transform* m_Transform = nullptr;
};

// SetUp reseeds the generators, so these first three draws are fixed. The animator's generator
// gives the same first value, which shows it was reseeded on its own rather than sharing the
// emitter's sequence.
TEST_F(EllipsoidEmitterTest, TheGeneratorsStartFromOne)
{
    Rand& rand = EllipsoidEmitterRand();
    EXPECT_EQ(rand.Get(), 41u);
    EXPECT_EQ(rand.Get(), 18467u);
    EXPECT_EQ(rand.Get(), 6334u);
    EXPECT_EQ(ParticleAnimatorRand().Get(), 41u) << "each generator has a sequence of its own";
}

TEST_F(EllipsoidEmitterTest, AFlatEllipsoidStartsAtTheEmitter)
{
    m_Transform->SetPosition(Vector3f(3, 4, 5));
    // A zero ellipsoid makes every shape offset zero, so all ten particles are expected exactly at
    // the transform's position.
    m_Emitter->m_Ellipsoid = Vector3f::zero;
    m_Emitter->Emit(10u);
    for (const Vector3f& position : m_Emitter->GetPositions())
        EXPECT_EQ(position, Vector3f(3, 4, 5));
}

TEST_F(EllipsoidEmitterTest, AMinimumRangeOfOneStartsOnTheSurface)
{
    // A minimum range of 1 pins the radial factor to the surface. On a 2,2,2 ellipsoid centred at
    // the untouched origin, every position therefore has length 2.
    m_Emitter->m_MinEmitterRange = 1.0f;
    m_Emitter->m_Ellipsoid = Vector3f(2, 2, 2);
    m_Emitter->Emit(50u);
    for (const Vector3f& position : m_Emitter->GetPositions())
        EXPECT_NEAR(Magnitude(position), 2.0f, 1e-4f);
    m_Emitter->ClearParticles();
    // Only finiteness is checked here; the message states the expectation that a negative range
    // counts as 0.
    m_Emitter->m_MinEmitterRange = -3.0f;
    m_Emitter->Emit(50u);
    for (const Vector3f& position : m_Emitter->GetPositions())
        EXPECT_TRUE(IsFinite(position)) << "a negative range counts as 0";
}

TEST_F(EllipsoidEmitterTest, WithoutRandomnessTheStartVelocityIsTheSettings)
{
    // A quarter turn about y rotates the local velocity (1,0,0) to (0,0,-1), and the world
    // velocity (0,2,0) is added unrotated, giving (0,2,-1). This relies on the default random and
    // tangent velocities adding nothing.
    m_Transform->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707963f));
    m_Emitter->worldVelocity = Vector3f(0, 2, 0);
    m_Emitter->localVelocity = Vector3f(1, 0, 0);
    m_Emitter->Emit(20u);
    for (const Particle& particle : m_Emitter->GetParticles())
    {
        EXPECT_NEAR(particle.velocity.x, 0.0f, 1e-6f);
        // y is compared exactly because the rotation puts nothing on that axis.
        EXPECT_EQ(particle.velocity.y, 2.0f);
        EXPECT_NEAR(particle.velocity.z, -1.0f, 1e-6f);
    }
}

TEST_F(EllipsoidEmitterTest, ALocalSpaceEmitterGivesNoShareOfItsMotion)
{
    m_Emitter->m_SimulateInWorldspace = false;
    m_Emitter->emitterVelocityScale = 1.0f;
    m_Emitter->localVelocity = Vector3f(0, 0, 1);
    // The first frame records the emitter's position. The move to x = 100 then happens before the
    // second frame, which is the frame a world-space emitter would turn into inherited velocity.
    SetFrame(0.1f);
    m_Emitter->TimedEmit(0.1f);
    m_Transform->SetPosition(Vector3f(100, 0, 0));
    // A fixed rate of 100 a second over a 0.1 s frame gives the second frame particles to inspect,
    // which the ASSERT_GT checks.
    m_Emitter->minEmission = m_Emitter->maxEmission = 100.0f;
    SetFrame(0.1f);
    m_Emitter->TimedEmit(0.1f);
    ASSERT_GT(m_Emitter->GetParticleCount(), 0);
    for (const Particle& particle : m_Emitter->GetParticles())
        EXPECT_EQ(particle.velocity, Vector3f(0, 0, 1));
    // In local space the emitter's tracked position stays at the origin whatever the transform
    // does.
    EXPECT_EQ(m_Emitter->GetEmitterPos(), Vector3f::zero);
}

TEST_F(EllipsoidEmitterTest, AWorldSpaceEmitterGivesItsMotionScaled)
{
    // Half the emitter's velocity is passed on. The zero ellipsoid and default velocities leave
    // inherited motion as the only velocity.
    m_Emitter->emitterVelocityScale = 0.5f;
    m_Emitter->minEmission = m_Emitter->maxEmission = 100.0f;
    m_Emitter->m_Ellipsoid = Vector3f::zero;
    SetFrame(0.1f);
    m_Emitter->TimedEmit(0.1f);
    // The first frame only records the starting position. Its particles are dropped so that
    // particle 0 comes from the frame after the move.
    m_Emitter->ClearParticles();
    m_Transform->SetPosition(Vector3f(1, 0, 0));
    SetFrame(0.1f);
    m_Emitter->TimedEmit(0.1f);
    ASSERT_GT(m_Emitter->GetParticleCount(), 0);
    // 1 unit in 0.1 s, half of it.
    EXPECT_NEAR(m_Emitter->GetParticles()[0].velocity.x, 5.0f, 1e-3f);
}

// One particle followed draw by draw through the ellipsoid emitter's generator.
TEST_F(EllipsoidEmitterTest, OneParticleMatchesTheDrawsByHand)
{
    m_Emitter->m_Ellipsoid = Vector3f(1, 2, 3);
    m_Emitter->rndVelocity = Vector3f(1, 1, 1);
    m_Emitter->tangentVelocity = Vector3f(0, 0, 2);
    m_Emitter->minEnergy = 1.0f;
    m_Emitter->maxEnergy = 2.0f;
    m_Emitter->minSize = 0.5f;
    m_Emitter->maxSize = 1.5f;
    m_Emitter->worldVelocity = Vector3f(0, 0, 1);
    SetFrame(0.25f);
    // The delta is read back rather than assumed, because the emitter adds it to the life and uses
    // it for the start offset.
    const float dt = m_Time->GetDeltaTime();
    m_Emitter->Emit(1u);

    // A generator seeded with 1 reproduces the emitter's draws after SetUp's reset. Each GetFloat
    // below stands for one draw in the emitter's order, so adding, dropping or reordering one
    // shifts every later value.
    Rand rand(1);
    auto lerp = [](float a, float b, float t) { return a * (1 - t) + b * t; };
    // The energy range is drawn from max to min. For a draw of 0.5 and a dt of 0.25: 1.5 + 0.25 =
    // 1.75 s, so the energy below is 1792 + 1 = 1793.
    const float life = lerp(2.0f, 1.0f, rand.GetFloat()) + dt;
    const int32_t energy = static_cast<int32_t>(life * 1024.0f) + 1;
    // The start is moved along the (0,0,1) world velocity by between dt and 0 of travel.
    Vector3f position = Vector3f(0, 0, 1) * lerp(dt, 0.0f, rand.GetFloat());
    rand.GetFloat(); // along the emitter's path, which has no length
    // A z uniform in [-1, 1], with an angle around the z axis, gives a uniformly spread unit
    // direction; r is the ring radius at that height.
    float z = lerp(1, -1, rand.GetFloat());
    float angle = lerp(6.28318548f, 0, rand.GetFloat());
    float r = std::sqrt(1 - z * z);
    Vector3f p(r * std::cos(angle), r * std::sin(angle), z);
    // The unit direction is stretched by the ellipsoid's 1, 2, 3 axes. It is then scaled by the
    // cube root of a uniform draw, which fills the volume evenly: a draw of 0.875 gives a lerp of
    // 0.125 and a factor of 0.5.
    p = Vector3f(p.x * 1, p.y * 2, p.z * 3) * std::pow(lerp(1, 0, rand.GetFloat()), 0.333333343f);
    position = position + p;
    z = lerp(1, -1, rand.GetFloat());
    angle = lerp(6.28318548f, 0, rand.GetFloat());
    r = std::sqrt(1 - z * z);
    // The random velocity uses the same direction scheme inside a unit sphere, scaled by
    // rndVelocity (1,1,1), and its radial draw is not reversed.
    const Vector3f random =
        Vector3f(r * std::cos(angle), r * std::sin(angle), z) * std::pow(rand.GetFloat(), 0.333333343f);
    // The tangent setting's z value of 2 becomes a speed along the outward direction p / |p|,
    // added to the world and random velocities.
    const Vector3f velocity = Vector3f(0, 0, 1) + random + p / Magnitude(p) * 2.0f;
    const float size = lerp(1.5f, 0.5f, rand.GetFloat());

    ASSERT_EQ(m_Emitter->GetParticleCount(), 1);
    const Particle& particle = m_Emitter->GetParticles()[0];
    EXPECT_EQ(particle.energy, energy);
    // Positions and velocities pass through sin, cos and pow, so they get a tolerance; size and
    // energy are compared exactly.
    EXPECT_NEAR(Magnitude(m_Emitter->GetPositions()[0] - position), 0.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(particle.velocity - velocity), 0.0f, 1e-5f);
    EXPECT_EQ(particle.size, size);
    EXPECT_EQ(particle.color, ColorRGBA32(255, 255, 255, 255));
}

// Gives the emitter a unit quad in the xy plane: four vertices and the triangles 0,1,2 and 2,1,3
// in submesh 0, as a plain triangle list.
class MeshEmitterTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_Object = &MakeSystem({"MeshParticleEmitter"});
        m_Emitter = &Get<MeshParticleEmitter>(*m_Object);
        m_Mesh = new Mesh(kCreateObjectDefault);
        // Own hands the mesh to TearDown for destruction.
        Own(m_Mesh);
        const Vector3f vertices[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
        m_Mesh->SetVertices(vertices, 4);
        const uint16_t triangles[] = {0, 1, 2, 2, 1, 3};
        m_Mesh->SetTriangles(triangles, 6, 0, false);
        m_Emitter->SetMesh(m_Mesh);
    }
    // Returns what the emission printed, so tests can check warnings.
    std::string Emit(unsigned count)
    {
        return CaptureStdout([&] { m_Emitter->Emit(count); });
    }

    Tavik::GameObject* m_Object = nullptr;
    MeshParticleEmitter* m_Emitter = nullptr;
    Mesh* m_Mesh = nullptr;
};

TEST_F(MeshEmitterTest, ASystematicEmitterWalksTheVerticesAcrossFrames)
{
    // A systematic emitter takes vertices in order and keeps its place between calls, wrapping
    // after the fourth: 3 + 3 emits give 0,1,2,3,0,1.
    m_Emitter->m_Systematic = true;
    Emit(3);
    Emit(3);
    const Vector3f expected[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                 Vector3f(1, 1, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0)};
    ASSERT_EQ(m_Emitter->GetParticleCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_Emitter->GetPositions()[static_cast<size_t>(i)], expected[i]) << i;
}

TEST_F(MeshEmitterTest, NormalsGiveTheNormalSpeedAndNoNormalsNone)
{
    m_Emitter->m_MinNormalVelocity = m_Emitter->m_MaxNormalVelocity = 3.0f;
    // The mesh has no normals yet, so the normal speed of 3 has no direction to act along.
    Emit(4);
    for (const Particle& particle : m_Emitter->GetParticles())
        EXPECT_EQ(particle.velocity, Vector3f::zero);
    m_Emitter->ClearParticles();
    const Vector3f normals[] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    ASSERT_TRUE(m_Mesh->SetNormals(normals, 4));
    // All four normals point along +z, so each particle's z speed should come out as 3.
    m_Emitter->m_InterpolateTriangles = true;
    Emit(4);
    for (const Particle& particle : m_Emitter->GetParticles())
        EXPECT_NEAR(particle.velocity.z, 3.0f, 1e-2f);
}

TEST_F(MeshEmitterTest, MeshesThatCannotStartParticlesSetUpNone)
{
    // A null mesh is skipped silently: nothing is printed and nothing is emitted.
    m_Emitter->SetMesh(PPtr<Mesh>());
    EXPECT_EQ(Emit(3), "") << "no mesh reports nothing";
    EXPECT_EQ(m_Emitter->GetParticleCount(), 0);

    m_Emitter->SetMesh(m_Mesh);
    // With 32-bit indices the emitter prints its warning and emits nothing. The flag is restored
    // afterwards so that the next case reaches the index check.
    m_Mesh->m_Use16BitIndices = 0;
    EXPECT_NE(Emit(3).find("Mesh particle emitter requires 16 bit index buffers. Please use a mesh with fewer "
                           "vertices."),
              std::string::npos);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 0);
    m_Mesh->m_Use16BitIndices = 1;

    m_Emitter->m_InterpolateTriangles = true;
    // Turns the second triangle into 2,9,3, naming a vertex the mesh does not have. The whole
    // emission is refused, not just that triangle's share.
    m_Mesh->GetSubMeshBuffer16(0)[4] = 9;
    Emit(3);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 0) << "an index past the vertices";
}

TEST_F(MeshEmitterTest, AStripStartsOnlyOnWholeTriangles)
{
    m_Emitter->m_InterpolateTriangles = true;
    // As a strip, 0,0,1,2,3 yields triangles 0,0,1, then 0,1,2, then 1,2,3. The first repeats a
    // vertex and lies on y = 0, so 300 particles all landing above it shows that it is never
    // chosen.
    const uint16_t strip[] = {0, 0, 1, 2, 3};
    ASSERT_TRUE(m_Mesh->SetTriangles(strip, 5, 0, true));
    ASSERT_NE(m_Mesh->m_SubMeshes[0].isTriStrip, 0u);
    Emit(300);
    ASSERT_EQ(m_Emitter->GetParticleCount(), 300);
    for (const Vector3f& position : m_Emitter->GetPositions())
        EXPECT_GT(position.y, 0.0f) << "never on the flat first triangle";

    m_Emitter->ClearParticles();
    // Every triangle of this strip repeats a vertex, so there is nothing to emit on.
    const uint16_t flat[] = {0, 0, 1, 1, 2, 2};
    ASSERT_TRUE(m_Mesh->SetTriangles(flat, 6, 0, true));
    Emit(5);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 0) << "no whole triangle";
}
} // namespace
