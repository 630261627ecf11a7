/*
 * Tests ParticleAnimator in two ways: directly, by calling UpdateParticles on particle arrays the
 * fixture fills with Put, and as part of a whole emitter and animator system advanced one player
 * frame at a time with Frame. The direct tests pin the colour key lookup, damping, ageing with a
 * carried remainder and the removal of spent particles. The frame tests cover growth, stopped
 * simulation and the autodestruct states. The last tests read stored autodestruct values with
 * ReadTolerantly and convert colour keys between floats and bytes.
 */
#include "Tests/Runtime/Camera/TolerantRead.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
class ParticleAnimatorTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_Object = &MakeSystem({"EllipsoidParticleEmitter", "ParticleAnimator"});
        // The ID is kept so Alive can ask whether the object still exists after autodestruct,
        // without touching a pointer that may no longer be valid.
        m_ObjectID = m_Object->GetInstanceID();
        m_Emitter = &Get<EllipsoidParticleEmitter>(*m_Object);
        m_Animator = &Get<ParticleAnimator>(*m_Object);
        // With a 4 s life, a full life is 4 × 1024 = 4096 energy units.
        m_Info.maxEnergy = 4.0f;
        m_Info.useWorldSpace = true;
    }
    // One particle at the origin with this life (1/1024 s), velocity and size.
    void Put(int32_t energy, const Vector3f& velocity = Vector3f::zero, float size = 1.0f)
    {
        m_Positions.push_back(Vector3f::zero);
        // Positions and particles are pushed together so the two arrays stay parallel.
        m_Particles.push_back(Particle{velocity, size, energy, ColorRGBA32(0, 0, 0, 0)});
    }
    void Step(float deltaTime) { m_Animator->UpdateParticles(deltaTime, m_Positions, m_Particles, m_Info); }
    bool Alive() { return Object::IDToPointer(m_ObjectID) != nullptr; }
    // One player frame of the system, then the delayed-call pass.
    void Frame(float deltaTime)
    {
        SetFrame(deltaTime);
        ParticleEmitter::UpdateAllParticleSystems();
        m_Calls->Update(kRunDynamicFrameRate);
    }

    Tavik::GameObject* m_Object = nullptr;
    int m_ObjectID = 0;
    EllipsoidParticleEmitter* m_Emitter = nullptr;
    ParticleAnimator* m_Animator = nullptr;
    ParticlePositions m_Positions;
    ParticleArray m_Particles;
    PrivateParticleInfo m_Info;
};

TEST_F(ParticleAnimatorTest, TheDefaultKeysFadeInAndOutOverALife)
{
    struct Case
    {
        int32_t energy;
        uint8_t alpha;
    };
    // maxEnergy 4 s: 4096 is a full life.
    const Case cases[] = {{4096, 10}, {3072, 180}, {2048, 255}, {1024, 180}, {1, 10}, {2560, 217}};
    for (const Case& c : cases)
    {
        m_Positions.clear();
        m_Particles.clear();
        Put(c.energy);
        Step(0.0f);
        EXPECT_EQ(m_Particles[0].color.a, c.alpha) << c.energy;
        EXPECT_EQ(m_Particles[0].color.r, 255);
    }
}

TEST_F(ParticleAnimatorTest, KeyPositionsStayOnTheKeysForAnyLife)
{
    for (const float maxEnergy : {-1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f})
    {
        m_Positions.clear();
        m_Particles.clear();
        m_Info.maxEnergy = maxEnergy;
        Put(2000);
        Step(0.0f);
        // Whatever the life scale, the particle with 2000 units still survives a zero step.
        ASSERT_EQ(m_Particles.size(), 1u);
        // Negative and NaN positions clamp to the last key, an infinite scale to the first.
        EXPECT_EQ(m_Particles[0].color.a, 10) << maxEnergy;
    }
}

TEST_F(ParticleAnimatorTest, DampingHalvesTheSpeedEachSecondAtAnyFrameRate)
{
    m_Animator->damping = 0.5f;
    for (const float dt : {0.01f, 0.1f})
    {
        m_Positions.clear();
        m_Particles.clear();
        // A life of 1000000 units keeps the particle alive through the second.
        Put(1000000, Vector3f(4, 0, 0));
        for (int frame = 0; frame < static_cast<int>(std::lround(1.0f / dt)); ++frame)
            Step(dt);
        // Either 100 steps of 0.01 s or 10 of 0.1 s take the speed from 4 to 2.
        EXPECT_NEAR(m_Particles[0].velocity.x, 2.0f, 1e-3f) << dt;
    }
}

TEST_F(ParticleAnimatorTest, SizeGrowOneDoublesTheSizeEachSecond)
{
    m_Emitter->maxSize = 0.5f;
    m_Emitter->maxEnergy = m_Emitter->minEnergy = 10.0f;
    m_Animator->sizeGrow = 1.0f;
    // With emission off, the Emit call makes the only particle.
    m_Emitter->SetEmit(false);
    m_Emitter->Emit(Vector3f::zero, Vector3f::zero, 1.0f, 5.0f, ColorRGBA32(255, 255, 255, 255));
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.1f);
    EXPECT_NEAR(m_Emitter->GetParticles()[0].size, 2.0f, 1e-3f);
    // 10.5 matches maxSize 0.5 plus maxEnergy 10 × sizeGrow 1.
    EXPECT_EQ(m_Emitter->GetPrivateInfo().maxParticleSize, 10.5f);
}

TEST_F(ParticleAnimatorTest, ShortFramesAgeNothingUntilTheRemainderAddsUp)
{
    Put(100);
    // 0.0004 s is 0.4096 energy units, so two steps add up to 0.82, below a whole unit.
    Step(0.0004f);
    Step(0.0004f);
    EXPECT_EQ(m_Particles[0].energy, 100);
    Step(0.0004f);
    // The third step brings the total to 1.23: one unit is taken and 0.23 is carried.
    EXPECT_EQ(m_Particles[0].energy, 99);
    EXPECT_GT(m_Animator->GetAgeRemainder(), 0.0f);
    ParticlePositions none;
    ParticleArray empty;
    m_Animator->UpdateAnimator(none, empty, m_Info);
    EXPECT_EQ(m_Animator->GetAgeRemainder(), 0.0f) << "reset when the system is empty";
}

TEST_F(ParticleAnimatorTest, ASpentParticleIsReplacedByTheLastInTheSamePass)
{
    m_Animator->m_DoesAnimateColor = false;
    Put(5);
    Put(100000, Vector3f(1, 0, 0));
    // 0.01 s is 10.24 units, enough to end the 5-unit particle; the other loses 10 units and keeps
    // the rest as remainder.
    Step(0.01f);
    ASSERT_EQ(m_Particles.size(), 1u);
    ASSERT_EQ(m_Positions.size(), 1u);
    EXPECT_EQ(m_Particles[0].energy, 100000 - 10);
    // The last particle moved into the spent one's slot is also moved, 1 × 0.01, in this same
    // pass.
    EXPECT_FLOAT_EQ(m_Positions[0].x, 0.01f) << "moved in the same pass";
    EXPECT_EQ(m_Info.aabb.m_Max.x, m_Positions[0].x);
}

TEST_F(ParticleAnimatorTest, StoppedSimulationFreezesTheParticles)
{
    m_Animator->stopSimulation = true;
    // With emission off, a count of 1 after five frames shows the emitted particle was neither
    // removed nor replaced.
    m_Emitter->SetEmit(false);
    m_Emitter->Emit(Vector3f::zero, Vector3f(1, 0, 0), 1.0f, 0.05f, ColorRGBA32(255, 255, 255, 255));
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1f);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 1);
    EXPECT_EQ(m_Emitter->GetPositions()[0], Vector3f::zero);
}

TEST_F(ParticleAnimatorTest, AutodestructRemovesASwitchedOffSystemAfterItsLastParticle)
{
    m_Emitter->minEnergy = m_Emitter->maxEnergy = 0.3f;
    // A 0.3 s life at 20 particles a second keeps particles alive during the five frames, so
    // autodestruct has seen the system emit.
    m_Emitter->minEmission = m_Emitter->maxEmission = 20.0f;
    m_Animator->SetAutodestruct(true);
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1f);
    ASSERT_GT(m_Emitter->GetParticleCount(), 0);
    EXPECT_EQ(m_Animator->autodestruct, ParticleAnimator::kAutodestructArmed);
    m_Emitter->SetEmit(false);
    int frames = 0;
    // The frame count guards the loop against running without end.
    while (Alive() && m_Emitter->GetParticleCount() > 0 && frames++ < 10)
        Frame(0.1f);
    ASSERT_TRUE(Alive()) << "alive until the frame after the last particle";
    Frame(0.1f);
    EXPECT_FALSE(Alive());
}

TEST_F(ParticleAnimatorTest, AutodestructDoesNothingForASystemThatNeverEmitted)
{
    m_Emitter->SetEmit(false);
    m_Animator->SetAutodestruct(true);
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1f);
    EXPECT_TRUE(Alive());
    // Autodestruct stays at requested, never armed, because no particle was emitted.
    EXPECT_EQ(m_Animator->autodestruct, ParticleAnimator::kAutodestructRequested);
}

TEST_F(ParticleAnimatorTest, AOneShotWithAutodestructBurstsOnceAndGoes)
{
    m_Emitter->m_OneShot = true;
    m_Emitter->minEmission = m_Emitter->maxEmission = 5.0f;
    m_Emitter->minEnergy = m_Emitter->maxEnergy = 0.25f;
    m_Animator->SetAutodestruct(true);
    Frame(0.1f);
    // The one-shot burst gives all five particles in the first frame.
    EXPECT_EQ(m_Emitter->GetParticleCount(), 5);
    int frames = 0;
    while (Alive() && frames++ < 20)
    {
        Frame(0.1f);
        if (Alive())
        {
            // No later burst: the count never rises above the first five.
            EXPECT_LE(m_Emitter->GetParticleCount(), 5);
        }
    }
    EXPECT_FALSE(Alive());
}

// Stored animator fields as a data file holds them.
struct StoredAnimator
{
    // The stored form keeps autodestruct as a bool, while the animator keeps it as a state.
    bool autodestruct = true;
    float damping = 0.25f;
    static const char* GetTypeString() { return "ParticleAnimator"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(damping, "damping");
        transfer.Transfer(autodestruct, "autodestruct");
    }
};

TEST_F(ParticleAnimatorTest, ReadingAutodestructKeepsAnArmedAnimatorArmed)
{
    StoredAnimator stored;
    ReadTolerantly(stored, *m_Animator);
    // Stored true on an animator that is not armed gives the requested state.
    EXPECT_EQ(m_Animator->autodestruct, ParticleAnimator::kAutodestructRequested);
    EXPECT_EQ(m_Animator->damping, 0.25f);
    m_Animator->autodestruct = ParticleAnimator::kAutodestructArmed;
    ReadTolerantly(stored, *m_Animator);
    EXPECT_EQ(m_Animator->autodestruct, ParticleAnimator::kAutodestructArmed);
    stored.autodestruct = false;
    ReadTolerantly(stored, *m_Animator);
    // Stored false turns autodestruct off whatever the state before.
    EXPECT_EQ(m_Animator->autodestruct, ParticleAnimator::kAutodestructOff);
}

TEST_F(ParticleAnimatorTest, ColourKeysConvertBothWays)
{
    const ColorRGBAf in[5] = {ColorRGBAf(1.5f, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                              ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), ColorRGBAf(-1, 0, 0, 0)};
    m_Animator->SetColorAnimation(in);
    ColorRGBAf out[5];
    m_Animator->GetColorAnimation(out);
    // 1.5 is clamped to 255 in the byte key, and reads back as 1.0.
    EXPECT_EQ(m_Animator->colorAnimation[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(out[0].r, 1.0f);
    // 0.5 × 255 = 127.5 is stored as 128.
    EXPECT_EQ(m_Animator->colorAnimation[3], ColorRGBA32(128, 128, 128, 128));
    // -1 is clamped to 0.
    EXPECT_EQ(out[4].r, 0.0f);
}
} // namespace
