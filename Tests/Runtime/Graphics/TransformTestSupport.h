#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A component class of the tests that listens for kTransformChanged and logs (game object, mask).
class TransformChangeListener : public Tavik::Component
{
public:
    using Super = Tavik::Component;
    explicit TransformChangeListener(ObjectCreationMode mode) : Component(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }

    static int GetClassIDStatic() { return 990; }
    static const char* GetTypeString() { return "TransformChangeListener"; }
    static void RegisterClass() { RegisterClassWithBase<TransformChangeListener>(GetTypeString(), false); }
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<TransformChangeListener>(mode); }

    struct Change
    {
        Tavik::GameObject* gameObject;
        int mask;
        bool operator==(const Change&) const = default;
    };
    static inline std::vector<Change> changes;

    static void OnTransformChanged(Object* receiver, int, MessageData& data)
    {
        changes.push_back(Change{static_cast<TransformChangeListener*>(receiver)->GetGameObjectPtr(),
                                 data.GetData<int>()});
    }
};

inline const ModuleInitializerRegistration gTransformChangeListenerModule("TransformChangeListener", [] {
    RegisterInitializeClassCallback(TransformChangeListener::GetClassIDStatic(), &TransformChangeListener::RegisterClass,
                                    nullptr, nullptr);
});

// Registers the listener's handler and builds the message tables, once per process.
inline void EnsureTransformTestEngine()
{
    static const bool ready = [] {
        EnsureClassesRegistered();
        Tavik::GameObject::InitializeMessageIdentifiers();
        Tavik::GameObject::RegisterMessageHandler(TransformChangeListener::GetClassIDStatic(), kTransformChanged,
                                                  &TransformChangeListener::OnTransformChanged,
                                                  MessageParameterTypeName<int>());
        Tavik::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)ready;
}

// A game object with a reset transform, optionally a listener, under a parent (local values kept).
inline Tavik::GameObject* MakeGameObject(const std::string& name, Transform* parent = nullptr, bool listens = false)
{
    Tavik::GameObject* gameObject = new Tavik::GameObject(kCreateObjectDefault);
    gameObject->Reset();
    gameObject->SetName(name);
    Transform* transform = new Transform(kCreateObjectDefault);
    transform->Reset();
    gameObject->AddComponent(*transform);
    if (listens)
        gameObject->AddComponent(*new TransformChangeListener(kCreateObjectDefault));
    if (parent != nullptr)
        transform->SetParent(parent, 0);
    return gameObject;
}

inline Transform& TransformOf(Tavik::GameObject* gameObject)
{
    return *gameObject->QueryComponent<Transform>();
}

inline void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4F)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Rotations that are equal up to sign.
inline void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance = 1e-4F)
{
    EXPECT_NEAR(std::abs(Dot(actual, expected)), 1.0F, tolerance);
}

class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTransformTestEngine();
        TransformChangeListener::changes.clear();
    }
    void TearDown() override
    {
        // Destroying a parent takes its children, so the objects are found again by instance ID.
        for (const int32_t id : m_MadeIDs)
            if (Object* gameObject = Object::IDToPointer(id))
                DestroyObject(gameObject);
    }

    Tavik::GameObject* Make(const std::string& name, Transform* parent = nullptr, bool listens = false)
    {
        Tavik::GameObject* gameObject = MakeGameObject(name, parent, listens);
        m_Made.push_back(gameObject);
        m_MadeIDs.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    std::vector<Tavik::GameObject*> m_Made;
    std::vector<int32_t> m_MadeIDs;
};
