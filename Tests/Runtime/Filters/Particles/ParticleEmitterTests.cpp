/*
 * Tests an ellipsoid emitter's particle count, capacity and cap, the messages it prints at the
 * cap, its writing and reading of particles, and how energy is stored. The fixture builds a system
 * with an emitter and an animator. SetRates fixes the emission and energy ranges to single values,
 * so counts are exact. Age runs the animator over the emitter's own arrays, and that is what kills
 * particles between calls to TimedEmit. The last tests cover emitter positions across deactivation
 * and switching emission on, and reading data stored in the first version.
 */
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"
#include "Tests/Runtime/Camera/TolerantRead.h"
#include "Tests/Support/CaptureOutput.h"

#include <cmath>
#include <limits>

namespace
{
class ParticleEmitterTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_Object = &MakeSystem({"EllipsoidParticleEmitter", "ParticleAnimator"});
        m_Emitter = &Get<EllipsoidParticleEmitter>(*m_Object);
        m_Animator = &Get<ParticleAnimator>(*m_Object);
    }
    // Setting min and max equal removes the random spread, so each test knows exactly how many
    // particles are made and how long each lives.
    void SetRates(float emission, float energy)
    {
        m_Emitter->minEmission = m_Emitter->maxEmission = emission;
        m_Emitter->minEnergy = m_Emitter->maxEnergy = energy;
    }
    // Ages the particles by this many seconds.
    void Age(float seconds)
    {
        m_Animator->UpdateParticles(seconds, m_Emitter->GetPositions(), m_Emitter->GetParticles(),
                                    m_Emitter->GetPrivateInfo());
    }
    std::vector<SimpleParticle> Read()
    {
        std::vector<SimpleParticle> out(static_cast<size_t>(m_Emitter->GetParticleCount()));
        m_Emitter->ReadParticles(out.data(), 0, static_cast<int>(out.size()));
        return out;
    }

    Tavik::GameObject* m_Object = nullptr;
    EllipsoidParticleEmitter* m_Emitter = nullptr;
    ParticleAnimator* m_Animator = nullptr;
};

SimpleParticle MakeParticle(float x, float energy)
{
    return SimpleParticle{Vector3f(x, 0, 0), Vector3f(0, 1, 0), 0.5f, energy, ColorRGBAf(1, 0, 0, 1)};
}

// At 10 a second, each 0.05 second frame adds half a particle, so a whole particle appears every
// second frame and the count after frame n is n / 2 in integer division.
TEST_F(ParticleEmitterTest, TenASecondAtTwentiethsGivesOneEverySecondFrame)
{
    SetRates(10.0f, 100.0f);
    for (int frame = 1; frame <= 40; ++frame)
    {
        m_Emitter->TimedEmit(0.05f);
        EXPECT_EQ(m_Emitter->GetParticleCount(), frame / 2) << "frame " << frame;
    }
}

// A one-shot emitter emits its whole rate of 20 at once instead of 20 × 0.05 = 1. It fires again
// only after Age has used up the one second of life: 0.5 seconds later the particles are alive,
// and 1.5 seconds later they are all gone.
TEST_F(ParticleEmitterTest, AOneShotBurstsOnlyWhenEmpty)
{
    SetRates(20.0f, 1.0f);
    m_Emitter->m_OneShot = true;
    m_Emitter->TimedEmit(0.05f);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 20);
    m_Emitter->TimedEmit(0.05f);
    Age(0.5f);
    m_Emitter->TimedEmit(0.05f);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 20) << "none while one lives";
    Age(1.0f);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 0);
    m_Emitter->TimedEmit(0.05f);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 20);
}

// With 100 a second living 1 second, the count and capacity settle at 101, one more than emission
// × energy. Doubling the rate gives 201. Lowering the rate to 10 leaves the capacity at 201.
TEST_F(ParticleEmitterTest, TheCapacityFollowsTheSettingsUpwardOnly)
{
    SetRates(100.0f, 1.0f);
    for (int frame = 0; frame < 5; ++frame)
        m_Emitter->TimedEmit(0.5f);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 101);
    EXPECT_EQ(m_Emitter->GetCapacity(), 101);
    m_Emitter->maxEmission = m_Emitter->minEmission = 200.0f;
    m_Emitter->TimedEmit(0.5f);
    EXPECT_EQ(m_Emitter->GetCapacity(), 201);
    EXPECT_EQ(m_Emitter->GetParticleCount(), 201);
    m_Emitter->maxEmission = m_Emitter->minEmission = 10.0f;
    m_Emitter->TimedEmit(0.5f);
    EXPECT_EQ(m_Emitter->GetCapacity(), 201) << "lowering keeps the cap";
}

// Both the burst and the single-particle Emit stop at kMaxParticleCount, and the position and
// particle arrays stay the same length.
TEST_F(ParticleEmitterTest, EmittingStopsAtTheParticleCap)
{
    m_Emitter->Emit(100000u);
    EXPECT_EQ(m_Emitter->GetParticleCount(), kMaxParticleCount);
    m_Emitter->Emit(5u);
    m_Emitter->Emit(Vector3f::zero, Vector3f::zero, 1.0f, 1.0f, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(m_Emitter->GetParticleCount(), kMaxParticleCount);
    EXPECT_EQ(m_Emitter->GetPositions().size(), m_Emitter->GetParticles().size());
}

// Each way of emitting past the cap says so once per emitter, naming it, and keeps the cap.
TEST_F(ParticleEmitterTest, AnEmitterSaysOnceThatItReachedTheCap)
{
    // Each way's first call makes 10000 or 9000 particles, which is below the cap of 16250. Three
    // more calls push it past the cap.
    const std::pair<const char*, void (*)(EllipsoidParticleEmitter&)> ways[] = {
        {"a burst", [](EllipsoidParticleEmitter& emitter) { emitter.Emit(10000u); }},
        {"one at a time",
         [](EllipsoidParticleEmitter& emitter) {
             for (int i = 0; i < 9000; ++i)
                 emitter.Emit(Vector3f::zero, Vector3f::zero, 1.0f, 1.0f, ColorRGBA32(1, 2, 3, 4));
         }},
        {"the timed emission",
         [](EllipsoidParticleEmitter& emitter) {
             emitter.minEmission = emitter.maxEmission = 100000.0f;
             emitter.minEnergy = emitter.maxEnergy = 100.0f;
             emitter.TimedEmit(0.1f);
         }},
    };
    for (const auto& [name, emit] : ways)
    {
        SCOPED_TRACE(name);
        EllipsoidParticleEmitter& emitter = Get<EllipsoidParticleEmitter>(MakeSystem({"EllipsoidParticleEmitter"}));
        std::string output = CaptureStdout([&] { emit(emitter); });
        EXPECT_EQ(output, "") << "under the cap";
        output = CaptureStdout([&] {
            for (int frame = 0; frame < 3; ++frame)
                emit(emitter);
        });
        const std::string line = "Particle emitter 'Particles' reached the limit of 16250 particles";
        // find equal to rfind means the line appears exactly once across the three frames.
        EXPECT_NE(output.find(line), std::string::npos) << output;
        EXPECT_EQ(output.find(line), output.rfind(line)) << output;
        EXPECT_EQ(emitter.GetParticleCount(), kMaxParticleCount);
    }
}

// Negative, zero, huge, NaN and infinite values for both the emission and the energy, with and
// without one-shot, must leave the count within both the cap and the capacity.
TEST_F(ParticleEmitterTest, OddSettingsKeepEmissionWithinTheCap)
{
    const float values[] = {-1.0f, 0.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const bool oneShot : {false, true})
    {
        for (const float emission : values)
        {
            for (const float energy : values)
            {
                m_Emitter->ClearParticles();
                SetRates(emission, energy);
                m_Emitter->m_OneShot = oneShot;
                for (int frame = 0; frame < 3; ++frame)
                    m_Emitter->TimedEmit(0.1f);
                Age(0.1f);
                EXPECT_LE(m_Emitter->GetParticleCount(), kMaxParticleCount) << emission << " " << energy;
                EXPECT_LE(m_Emitter->GetParticleCount(), m_Emitter->GetCapacity());
            }
        }
    }
}

// The particle with zero energy is dropped. The other two keep their order: 2 seconds is stored as
// 2048, red 1.0 as 255, and the box reaches x = 3.
TEST_F(ParticleEmitterTest, WritingDropsSpentParticlesAndKeepsTheOrder)
{
    const SimpleParticle in[] = {MakeParticle(1, 1.0f), MakeParticle(2, 0.0f), MakeParticle(3, 2.0f)};
    m_Emitter->WriteParticles(in, 3);
    ASSERT_EQ(m_Emitter->GetParticleCount(), 2);
    EXPECT_EQ(m_Emitter->GetPositions().size(), 2u);
    EXPECT_EQ(m_Emitter->GetPositions()[0].x, 1.0f);
    EXPECT_EQ(m_Emitter->GetPositions()[1].x, 3.0f);
    EXPECT_EQ(m_Emitter->GetParticles()[1].energy, 2048);
    EXPECT_EQ(m_Emitter->GetParticles()[0].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(m_Emitter->GetPrivateInfo().aabb.m_Max.x, 3.0f);
}

// One particle past the cap prints the assignment message, and only kMaxParticleCount particles
// are kept.
TEST_F(ParticleEmitterTest, WritingPastTheCapLogsAndKeepsTheCap)
{
    std::vector<SimpleParticle> in(kMaxParticleCount + 1, MakeParticle(1, 1.0f));
    const std::string output = CaptureStdout([&] { m_Emitter->WriteParticles(in.data(), static_cast<int>(in.size())); });
    EXPECT_NE(output.find("You are assigning more than 16250 particles"), std::string::npos) << output;
    EXPECT_EQ(m_Emitter->GetParticleCount(), kMaxParticleCount);
}

TEST_F(ParticleEmitterTest, ReadingPastTheCountLogsAndLeavesTheOutput)
{
    const SimpleParticle in[] = {MakeParticle(1, 1.0f), MakeParticle(2, 1.0f)};
    m_Emitter->WriteParticles(in, 2);
    SimpleParticle out[3] = {MakeParticle(7, 7), MakeParticle(7, 7), MakeParticle(7, 7)};
    // With two particles stored, the pairs are a read of 3, a negative offset, and an offset at
    // the end. Each must fail, print the message, and leave out[0] at its marker value 7.
    for (const auto& [offset, count] : {std::pair{0, 3}, std::pair{-1, 1}, std::pair{2, 1}})
    {
        bool read = true;
        const std::string output = CaptureStdout([&] { read = m_Emitter->ReadParticles(out, offset, count); });
        EXPECT_FALSE(read);
        EXPECT_NE(output.find("Reading out of bounds particles"), std::string::npos) << output;
        EXPECT_EQ(out[0].position.x, 7.0f);
    }
}

TEST_F(ParticleEmitterTest, EnergyReadsBackInStepsOfTheStoredLife)
{
    // Energy is held in 1024ths of a second, rounded down: 0.3 × 1024 = 307.2 becomes 307, which
    // reads back as 307 / 1024 = 0.2998046875. 2000000 seconds does not fit, so it is held at
    // kLongestStoredEnergy, which reads back as 2097152, and NaN is held at the same value.
    const SimpleParticle in[] = {MakeParticle(1, 0.3f), MakeParticle(2, 2000000.0f),
                                 MakeParticle(3, std::numeric_limits<float>::quiet_NaN())};
    m_Emitter->WriteParticles(in, 3);
    const std::vector<SimpleParticle> out = Read();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].energy, 0.2998046875f);
    EXPECT_EQ(out[1].energy, 2097152.0f);
    EXPECT_EQ(m_Emitter->GetParticles()[1].energy, kLongestStoredEnergy);
    EXPECT_EQ(m_Emitter->GetParticles()[2].energy, kLongestStoredEnergy) << "NaN lives longest";
    EXPECT_EQ(SecondsToEnergy(-1e30f), std::numeric_limits<int32_t>::lowest());
}

TEST_F(ParticleEmitterTest, OneParticleKeepsItsValuesWithOneStepMoreLife)
{
    m_Emitter->Emit(Vector3f(1, 2, 3), Vector3f(4, 5, 6), 0.25f, 1.0f, ColorRGBA32(10, 20, 30, 40));
    ASSERT_EQ(m_Emitter->GetParticleCount(), 1);
    // One second would be 1024 steps; a particle made by Emit is stored with 1025.
    EXPECT_EQ(m_Emitter->GetParticles()[0].energy, 1025);
    EXPECT_EQ(m_Emitter->GetPositions()[0], Vector3f(1, 2, 3));
    EXPECT_EQ(m_Emitter->GetParticles()[0].velocity, Vector3f(4, 5, 6));
}

// While the object is inactive, neither the global update nor a direct UpdateParticleSystem
// changes its particles. When it is activated after moving, the current and previous emitter
// positions both restart at the new place.
TEST_F(ParticleEmitterTest, AnInactiveSystemKeepsItsParticlesAndReactivationResetsThePositions)
{
    SetRates(10.0f, 10.0f);
    EXPECT_TRUE(m_Emitter->IsInActiveList());
    SetFrame(0.5f);
    ParticleEmitter::UpdateAllParticleSystems();
    ParticleEmitter::UpdateAllParticleSystems();
    const int count = m_Emitter->GetParticleCount();
    ASSERT_GT(count, 0);
    const std::vector<SimpleParticle> before = Read();

    m_Object->Deactivate(Tavik::kNormalDeactivate);
    EXPECT_FALSE(m_Emitter->IsInActiveList());
    ParticleEmitter::UpdateAllParticleSystems();
    m_Emitter->UpdateParticleSystem();
    EXPECT_EQ(m_Emitter->GetParticleCount(), count);
    EXPECT_EQ(Read()[0].position, before[0].position);

    m_Object->QueryComponent<Transform>()->SetPosition(Vector3f(50, 0, 0));
    m_Object->Activate();
    EXPECT_TRUE(m_Emitter->IsInActiveList());
    EXPECT_EQ(m_Emitter->GetEmitterPos(), Vector3f(50, 0, 0));
    EXPECT_EQ(m_Emitter->GetPrevEmitterPos(), Vector3f(50, 0, 0));
}

TEST_F(ParticleEmitterTest, SwitchingEmissionOnResetsTheEmitterPositions)
{
    m_Emitter->SetEmit(false);
    m_Object->QueryComponent<Transform>()->SetPosition(Vector3f(0, 9, 0));
    m_Emitter->SetEmit(true);
    EXPECT_EQ(m_Emitter->GetPrevEmitterPos(), Vector3f(0, 9, 0));
}

// The first stored form, with the emitter's velocity share 40 times larger.
struct FirstVersionEmitter
{
    float emitterVelocityScale = 2.0f;
    float maxEnergy = 7.0f;
    static const char* GetTypeString() { return "EllipsoidParticleEmitter"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
        transfer.Transfer(maxEnergy, "maxEnergy");
    }
};

TEST_F(ParticleEmitterTest, TheFirstVersionsVelocityShareIsDividedByForty)
{
    FirstVersionEmitter older;
    ReadTolerantly(older, *m_Emitter);
    // The stored 2.0 reads back as 2 ÷ 40 = 0.05, while maxEnergy comes through unchanged.
    EXPECT_FLOAT_EQ(m_Emitter->emitterVelocityScale, 0.05f);
    EXPECT_EQ(m_Emitter->maxEnergy, 7.0f);
}
} // namespace
