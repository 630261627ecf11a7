/*
 * Gives each physics test a fresh physics manager and time manager in the manager context's slots,
 * on top of physics class set-up done once per process. SetUp records the live object IDs before
 * it makes the managers. That way TearDown's DestroyObjectsMadeSince removes the managers along
 * with every object the test made, and then puts back whatever the slots held before. Tests build
 * objects with Make or MakePlaced, reach components with Get and TransformOf, and advance the
 * world with Steps, which drives the manager's FixedUpdate.
 */
#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Tests/Runtime/Dynamics/ContactRecorder.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/LiveObjects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// A physics manager and a time manager in their slots, the engine's message handlers, and game
// objects made by the test, destroyed afterwards.
class PhysicsTestWorld : public testing::Test
{
protected:
    PhysicsManager* manager = nullptr;
    TimeManager* time = nullptr;
    // Slot contents found at SetUp, restored by TearDown so later tests see the context as it was.
    Object* previousPhysics = nullptr;
    Object* previousTime = nullptr;
    std::set<int32_t> before;

    void SetUp() override
    {
        EnsureClassesRegistered();
        // The physics classes' own start-up and message tables, without the rest of the engine's.
        static const bool handlers = [] {
            Tavik::GameObject::InitializeMessageIdentifiers();
            PhysicsManager::InitializeClass();
            Rigidbody::InitializeClass();
            Collider::InitializeClass();
            RaycastCollider::InitializeClass();
            MeshCollider::InitializeClass();
            CharacterController::InitializeClass();
            BoxCollider::InitializeClass();
            SphereCollider::InitializeClass();
            CapsuleCollider::InitializeClass();
            WheelCollider::InitializeClass();
            RegisterContactRecorderHandlers();
            Tavik::GameObject::InitializeMessageHandlers();
            return true;
        }();
        (void)handlers;
        // Taken before the managers are produced, so they count as made by the test and are
        // destroyed with its objects.
        before = LiveObjectIDs();
        ManagerContext& context = GetManagerContext();
        previousPhysics = context.m_Managers[ManagerContext::kPhysicsManager];
        previousTime = context.m_Managers[ManagerContext::kTimeManager];
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
        time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassIDStatic(), 0, kCreateObjectDefault));
        context.m_Managers[ManagerContext::kPhysicsManager] = manager;
        context.m_Managers[ManagerContext::kTimeManager] = time;
        // Awoken only once both slots hold the new managers.
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        // Destroys the test's objects and the two managers together, before the old slot contents
        // return.
        DestroyObjectsMadeSince(before);
        ManagerContext& context = GetManagerContext();
        context.m_Managers[ManagerContext::kPhysicsManager] = previousPhysics;
        context.m_Managers[ManagerContext::kTimeManager] = previousTime;
    }

    Tavik::GameObject& Make(const std::string& name, const std::vector<std::string>& components,
                            const Vector3f& position = Vector3f())
    {
        Tavik::GameObject* object = CreateGameObject(name, components);
        object->QueryComponent<Transform>()->SetPosition(position);
        return *object;
    }
    // Like Make, with the components added once the object stands at the position: a joint binds
    // where its body stands when it is made.
    Tavik::GameObject& MakePlaced(const std::string& name, const std::vector<std::string>& components,
                                  const Vector3f& position)
    {
        // The object starts with only a Transform and is moved; then each component is added in
        // the given order through AddComponent.
        Tavik::GameObject& object = Make(name, {"Transform"}, position);
        for (const std::string& component : components)
            AddComponent(object, component, nullptr);
        return object;
    }
    template <class T>
    static T& Get(Tavik::GameObject& object)
    {
        return *object.QueryComponent<T>();
    }
    static Transform& TransformOf(Tavik::GameObject& object) { return *object.QueryComponent<Transform>(); }
    static void Parent(Tavik::GameObject& child, Tavik::GameObject& parent)
    {
        TransformOf(child).SetParent(&TransformOf(parent), Transform::kWorldPositionStays);
    }
    void Steps(int count)
    {
        // One FixedUpdate per count; the tests' expectations take each as one fixed step of the
        // time manager's length, 0.02 s unless a test changes it.
        for (int i = 0; i < count; ++i)
            manager->FixedUpdate();
    }
    // Dereferences GetDynamicsScene without a check, so a scene must exist when it is called.
    kit::Scene& Scene() { return *GetDynamicsScene(); }
    // How many times part occurs in text (the lines of a refusal in captured output, say).
    static int Occurrences(const std::string& text, const std::string& part)
    {
        int count = 0;
        // The next search starts one past the last hit, so overlapping hits count: "aa" in "aaa"
        // gives 2.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};
