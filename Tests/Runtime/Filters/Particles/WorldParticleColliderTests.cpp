/*
 * Tests the world particle collider against a real box collider: bounce position and speed,
 * particle death, layer masks, collision messages and local-space systems. A test component,
 * ParticleHitRecorder, is registered at module start and bound to the particle collision message.
 * It logs each receiver and the other object into a static log that SetUp clears. Each test fills
 * m_Positions and m_Particles with Put and runs one collider pass with Update over a 0.1 s frame;
 * the last test instead drives the emitter's own frame update.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Logs every "OnParticleCollision" it receives: the receiver's and the argument's names.
class ParticleHitRecorder : public Tavik::Component
{
public:
    using Super = Tavik::Component;
    explicit ParticleHitRecorder(ObjectCreationMode mode) : Component(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }
    static int GetClassIDStatic() { return 1998; }
    static const char* GetTypeString() { return "ParticleHitRecorder"; }
    // Registers the class under its type string, which is the name AddComponent uses.
    static void RegisterClass() { RegisterClassWithBase<ParticleHitRecorder>(GetTypeString(), false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<ParticleHitRecorder>(mode); }

    // The log is static so the message handler, which gets only the receiver, can reach it; SetUp
    // clears it and onHit before each test.
    static inline std::vector<std::pair<std::string, std::string>> log;
    // Runs after each logged message, letting a test change the particle arrays or destroy objects
    // while a pass is still running.
    static inline std::function<void()> onHit;
    static void OnHit(Object* receiver, int, MessageData& data)
    {
        // The message carries the other game object; a null one is logged with an empty name.
        const Tavik::GameObject* other = data.GetData<Tavik::GameObject*>();
        log.emplace_back(static_cast<ParticleHitRecorder*>(receiver)->GetGameObject().GetName(),
                         other != nullptr ? other->GetName() : "");
        if (onHit)
            onHit();
    }
};

// Queues the recorder's class registration with module initialization, so the registry knows the
// class before any test adds it.
const ModuleInitializerRegistration gParticleHitRecorderModule("ParticleHitRecorder", [] {
    RegisterInitializeClassCallback(ParticleHitRecorder::GetClassIDStatic(), &ParticleHitRecorder::RegisterClass,
                                    nullptr, nullptr);
});

constexpr float kFrame = 0.1f;

// A particle system with a world particle collider over a 10 × 10 floor whose top is at y = 0, in
// a physics manager of the test's own.
class WorldParticleColliderTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        // Message identifiers, the physics and collider classes, and the recorder's handler are
        // set up once per process. The handler binds OnHit to the particle collision event.
        static const bool handlers = [] {
            Tavik::GameObject::InitializeMessageIdentifiers();
            PhysicsManager::InitializeClass();
            Collider::InitializeClass();
            BoxCollider::InitializeClass();
            Tavik::GameObject::RegisterMessageHandler(ParticleHitRecorder::GetClassIDStatic(), kParticleCollisionEvent,
                                                      &ParticleHitRecorder::OnHit,
                                                      kParticleCollisionEvent.parameterClassName);
            Tavik::GameObject::InitializeMessageHandlers();
            return true;
        }();
        (void)handlers;
        ParticleHitRecorder::log.clear();
        ParticleHitRecorder::onHit = nullptr;
        ManagerContext& context = GetManagerContext();
        // Whatever physics manager was installed is saved here and put back in TearDown.
        m_PreviousPhysics = context.m_Managers[ManagerContext::kPhysicsManager];
        m_Physics =
            static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
        context.m_Managers[ManagerContext::kPhysicsManager] = m_Physics;
        m_Physics->AwakeFromLoad(kDefaultAwakeFromLoad);

        m_Floor = CreateGameObject("Floor", {"Transform"});
        Own(m_Floor);
        m_Floor->QueryComponent<Transform>()->SetPosition(Vector3f(0, -0.5f, 0));
        m_Floor->QueryComponent<Transform>()->SetLocalScale(Vector3f(10, 1, 10));
        AddComponent(*m_Floor, "BoxCollider", nullptr);
        // The floor records too, so each hit can be seen from both sides.
        AddComponent(*m_Floor, "ParticleHitRecorder", nullptr);

        m_System = &MakeSystem({"EllipsoidParticleEmitter", "WorldParticleCollider", "ParticleHitRecorder"});
        m_Collider = &Get<WorldParticleCollider>(*m_System);
        m_Info.useWorldSpace = true;
        // Every test's frame is 0.1 s long.
        SetFrame(kFrame);
    }
    void TearDown() override
    {
        // The hook is cleared before the base destroys the objects.
        ParticleHitRecorder::onHit = nullptr;
        ParticleSystemTest::TearDown();
        // The saved physics manager is restored only after the base has destroyed the colliders'
        // objects.
        GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = m_PreviousPhysics;
        DestroyObject(m_Physics);
    }
    // A particle at the end of this frame's step.
    void Put(const Vector3f& position, const Vector3f& velocity, float seconds = 10.0f, float size = 1.0f)
    {
        // The defaults give 10 s of life and size 1; SecondsToEnergy converts seconds to the
        // particle's energy units.
        m_Positions.push_back(position);
        m_Particles.push_back(Particle{velocity, size, SecondsToEnergy(seconds), ColorRGBA32(0, 0, 0, 0)});
    }
    // Returns the collider's result, which is false when the system was destroyed during the pass.
    bool Update() { return m_Collider->UpdateParticleCollider(m_Positions, m_Particles, m_Info); }

    // A per-axis tolerance for values that went through reflection and transforms.
    static void ExpectNear(const Vector3f& actual, const Vector3f& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }

    Object* m_PreviousPhysics = nullptr;
    PhysicsManager* m_Physics = nullptr;
    Tavik::GameObject* m_Floor = nullptr;
    Tavik::GameObject* m_System = nullptr;
    WorldParticleCollider* m_Collider = nullptr;
    ParticlePositions m_Positions;
    ParticleArray m_Particles;
    PrivateParticleInfo m_Info;
};

TEST_F(WorldParticleColliderTest, ResetGivesTheDefaults)
{
    m_Collider->m_BounceFactor = 3;
    m_Collider->m_CollidesWith.m_Bits = 4;
    m_Collider->m_SendCollisionMessage = true;
    m_Collider->Reset();
    EXPECT_EQ(m_Collider->m_MinKillVelocity, 0.0f);
    EXPECT_EQ(m_Collider->m_BounceFactor, 0.5f);
    EXPECT_EQ(m_Collider->m_CollisionEnergyLoss, 0.0f);
    EXPECT_EQ(m_Collider->m_CollidesWith.m_Bits, 0xFFFFFFFFu);
    EXPECT_FALSE(m_Collider->m_SendCollisionMessage);
    // ReflectVector mirrors a vector across the plane of the normal: the y part flips while x and
    // z stay.
    EXPECT_EQ(ReflectVector(Vector3f(1, -2, 3), Vector3f(0, 1, 0)), Vector3f(1, 2, 3));
}

TEST_F(WorldParticleColliderTest, AFallingParticleLeavesAtHalfSpeedMirroredAHundredthOfItsSizeUp)
{
    // This particle has size 2 and falls 10 units a second, so its 0.1 s step began at y = 0.5 and
    // crosses the floor top. It leaves at (0,5,0), at y = 0 + 2 × 0.01 = 0.02. Its energy is
    // untouched because the default energy loss is 0.
    Put(Vector3f(1, -0.5f, 2), Vector3f(0, -10, 0), 10, 2);
    // At rest, and falling short of the floor: untouched.
    Put(Vector3f(3, -0.2f, 0), Vector3f(0, 0, 0));
    // Falls from y = 3 to 2, staying above the floor.
    Put(Vector3f(-3, 2, 0), Vector3f(0, -10, 0));
    // Starts an empty box, so its top shows only what the collider adds.
    m_Info.aabb.Init();
    ASSERT_TRUE(Update());
    ASSERT_EQ(m_Particles.size(), 3u);
    ExpectNear(m_Positions[0], Vector3f(1, 0.02f, 2));
    ExpectNear(m_Particles[0].velocity, Vector3f(0, 5, 0));
    EXPECT_EQ(m_Particles[0].energy, SecondsToEnergy(10));
    EXPECT_EQ(m_Positions[1], Vector3f(3, -0.2f, 0));
    EXPECT_EQ(m_Positions[2], Vector3f(-3, 2, 0));
    EXPECT_EQ(m_Particles[2].velocity, Vector3f(0, -10, 0));
    // The box grows by the bounced particle.
    EXPECT_NEAR(m_Info.aabb.m_Max.y, 0.02f, 1e-4f);
}

TEST_F(WorldParticleColliderTest, SlowBouncesSpentLivesAndUnlistedLayersDecideWhoDies)
{
    // A bounce halves the speed, so 1.5 leaves at 0.75, under a minimum of 1, and that particle
    // dies. An energy loss of 2 s leaves 1 s of a 3 s life but ends a 1 s life. With no layer
    // bits, or with only bit 0 cleared, the floor is not tested, and even the slow, short-lived
    // particle survives unchanged.
    const struct
    {
        const char* name;
        float minKillVelocity;
        float energyLoss;
        uint32_t layers;
        float seconds;
        float speed;
        bool survives;
        int32_t energyAfter;
    } cases[] = {
        {"fast enough", 1, 0, 0xFFFFFFFFu, 10, 10, true, SecondsToEnergy(10)},
        {"bounces off slower than 1", 1, 0, 0xFFFFFFFFu, 10, 1.5f, false, 0},
        {"loses less than its life", 0, 2, 0xFFFFFFFFu, 3, 10, true, SecondsToEnergy(3) - SecondsToEnergy(2)},
        {"loses more than its life", 0, 2, 0xFFFFFFFFu, 1, 10, false, 0},
        {"no layer tested", 1, 2, 0u, 1, 1.5f, true, SecondsToEnergy(1)},
        {"only other layers tested", 1, 2, ~1u, 1, 1.5f, true, SecondsToEnergy(1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Positions.clear();
        m_Particles.clear();
        m_Collider->m_MinKillVelocity = c.minKillVelocity;
        m_Collider->m_CollisionEnergyLoss = c.energyLoss;
        m_Collider->m_CollidesWith.m_Bits = c.layers;
        // The particle is placed half a step below the floor top, so its path starts half a step
        // above it whatever the speed: at speed 10, it runs from 0.5 down to -0.5.
        Put(Vector3f(0, -c.speed * kFrame * 0.5f, 0), Vector3f(0, -c.speed, 0), c.seconds);
        ASSERT_TRUE(Update());
        ASSERT_EQ(m_Particles.size(), c.survives ? 1u : 0u);
        if (c.survives)
        {
            EXPECT_EQ(m_Particles[0].energy, c.energyAfter);
        }
    }
}

TEST_F(WorldParticleColliderTest, BothGameObjectsHearOfEachHitWithTheOtherOne)
{
    // Messages are off by default, so these two hits log nothing.
    Put(Vector3f(0, -0.5f, 0), Vector3f(0, -10, 0));
    Put(Vector3f(2, -0.5f, 0), Vector3f(0, -10, 0));
    ASSERT_TRUE(Update());
    EXPECT_TRUE(ParticleHitRecorder::log.empty());

    m_Collider->m_SendCollisionMessage = true;
    m_Positions.clear();
    m_Particles.clear();
    Put(Vector3f(0, -0.5f, 0), Vector3f(0, -10, 0));
    Put(Vector3f(2, -0.5f, 0), Vector3f(0, -10, 0));
    Put(Vector3f(4, 3, 0), Vector3f(0, -10, 0));
    ASSERT_TRUE(Update());
    using Entry = std::pair<std::string, std::string>;
    // For each hit, the system's object hears first with the floor as the other object, then the
    // floor hears with the system. The particle at y = 3 misses and adds nothing.
    EXPECT_EQ(ParticleHitRecorder::log, (std::vector<Entry>{{"Particles", "Floor"},
                                                            {"Floor", "Particles"},
                                                            {"Particles", "Floor"},
                                                            {"Floor", "Particles"}}));
}

TEST_F(WorldParticleColliderTest, HandlersMayEmptyOrDestroyTheSystemMidPass)
{
    m_Collider->m_SendCollisionMessage = true;
    // Emptied by the first message: the pass ends without reading past the arrays.
    Put(Vector3f(0, -0.5f, 0), Vector3f(0, -10, 0));
    Put(Vector3f(2, -0.5f, 0), Vector3f(0, -10, 0));
    // The hook clears the arrays after the system's message. The floor's message for that same hit
    // still arrives, giving two entries, and the second particle is never reached.
    ParticleHitRecorder::onHit = [this] {
        m_Positions.clear();
        m_Particles.clear();
    };
    ASSERT_TRUE(Update());
    EXPECT_EQ(ParticleHitRecorder::log.size(), 2u);

    // The system's game object destroyed by the first message: the emitter's arrays are gone, so the
    // collider says so at once and sends nothing more.
    ParticleHitRecorder::log.clear();
    Put(Vector3f(0, -0.5f, 0), Vector3f(0, -10, 0));
    Put(Vector3f(2, -0.5f, 0), Vector3f(0, -10, 0));
    Tavik::GameObject* system = m_System;
    // The hook removes itself before destroying the system. Update then returns false and the
    // floor hears nothing, so the log holds one entry. TearDown later skips the destroyed system's
    // ID.
    ParticleHitRecorder::onHit = [system] {
        ParticleHitRecorder::onHit = nullptr;
        DestroyObject(system);
    };
    EXPECT_FALSE(Update());
    EXPECT_EQ(ParticleHitRecorder::log.size(), 1u);
}

TEST_F(WorldParticleColliderTest, ALocalSystemTurnedOnItsSideBouncesOffWorldCollidersInLocalAxes)
{
    m_Info.useWorldSpace = false;
    // A quarter turn about z: local x points up the world's y axis.
    m_System->QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.1415927f * 0.5f));
    // Local (-0.5,0,0) moving at (-10,0,0) is world y = -0.5 falling at 10, as in the plain case.
    // The result comes back in local axes: x = 0.01 for size 1, and velocity (5,0,0).
    Put(Vector3f(-0.5f, 0, 0), Vector3f(-10, 0, 0));
    ASSERT_TRUE(Update());
    ASSERT_EQ(m_Particles.size(), 1u);
    ExpectNear(m_Positions[0], Vector3f(0.01f, 0, 0));
    ExpectNear(m_Particles[0].velocity, Vector3f(5, 0, 0));
}
TEST_F(WorldParticleColliderTest, TheEmittersFrameRunsTheCollider)
{
    EllipsoidParticleEmitter& emitter = Get<EllipsoidParticleEmitter>(*m_System);
    // Emission is off, so the only particle is the one written by hand.
    emitter.SetEmit(false);
    SimpleParticle falling{};
    falling.position = Vector3f(0, -0.5f, 0);
    falling.velocity = Vector3f(0, -10, 0);
    falling.size = 1;
    falling.energy = 5;
    emitter.WriteParticles(&falling, 1);
    // A second 0.1 s frame is set before all systems update, which moves the particle and runs the
    // collider.
    SetFrame(kFrame);
    ParticleEmitter::UpdateAllParticleSystems();
    SimpleParticle after{};
    ASSERT_TRUE(emitter.ReadParticles(&after, 0, 1));
    // The result matches a direct collider pass: half speed mirrored, and a hundredth of size 1
    // above the floor.
    ExpectNear(after.velocity, Vector3f(0, 5, 0));
    ExpectNear(after.position, Vector3f(0, 0.01f, 0));
}
} // namespace
