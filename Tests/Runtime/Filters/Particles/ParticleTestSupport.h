/*
 * Provides a shared gtest base for the particle tests. SetUp registers engine classes, installs a
 * fresh time manager and delayed-call manager in the global manager context, and reseeds the
 * particle random generators. TearDown destroys every object the test registered through
 * MakeSystem or Own, then unhooks and destroys the managers. Derived fixtures call this SetUp
 * before creating objects and this TearDown at their end.
 */
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A particle system on a fresh game object, with its own time and delayed-call managers so that
// frames have a chosen length and autodestruction can run.
class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        m_Time = new TimeManager(kCreateObjectDefault);
        m_Calls = new DelayedCallManager(kCreateObjectDefault);
        // Engine code reaches these managers through the context slots, which these lines fill.
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = m_Time;
        GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = m_Calls;
        // Reseeding in every test makes the random draws repeat from test to test.
        ResetParticleRandomGenerators();
    }
    void TearDown() override
    {
        // Objects are kept as instance IDs and looked up again because a test may already have
        // destroyed one; IDs that no longer resolve are skipped.
        for (int id : m_Objects)
        {
            if (Object* object = Object::IDToPointer(id))
                DestroyObject(object);
        }
        // The context slots are cleared before the managers are destroyed, so the context is never
        // left holding a destroyed manager.
        GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = nullptr;
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
        DestroyObject(m_Calls);
        DestroyObject(m_Time);
    }

    Tavik::GameObject& MakeSystem(const std::vector<std::string>& components)
    {
        // Transform always comes first, ahead of the requested components.
        std::vector<std::string> names{"Transform"};
        names.insert(names.end(), components.begin(), components.end());
        Tavik::GameObject* object = CreateGameObject("Particles", names);
        m_Objects.push_back(object->GetInstanceID());
        return *object;
    }
    template <class T>
    T& Get(Tavik::GameObject& object)
    {
        T* component = object.QueryComponent<T>();
        // A missing component fails the test here.
        EXPECT_NE(component, nullptr);
        return *component;
    }
    // Advances the clock by one frame of this length.
    void SetFrame(float deltaTime)
    {
        // m_Now accumulates, and the time manager receives the absolute time rather than the step.
        m_Now += deltaTime;
        m_Time->SetTime(m_Now);
    }
    void Own(Object* object) { m_Objects.push_back(object->GetInstanceID()); }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    double m_Now = 0.0;
    std::vector<int> m_Objects;
};
