#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Support/EngineSetup.h"

#include <functional>
#include <string>
#include <vector>

// A component class of the tests that listens for kTransformChanged and logs (game object, mask).
class TransformChangeListener : public Tavik::Component
{
public:
    using Super = Tavik::Component;
    explicit TransformChangeListener(ObjectCreationMode mode) : Component(mode) {}
    ~TransformChangeListener() override
    {
        if (onDestroy)
            onDestroy();
    }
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
    // Run after each logged change, when set: a test's listener that acts on what it hears.
    static inline std::function<void(Tavik::GameObject*)> onChange;
    // Run as a listener is destroyed, when set.
    static inline std::function<void()> onDestroy;

    static void OnTransformChanged(Object* receiver, int, MessageData& data)
    {
        Tavik::GameObject* gameObject = static_cast<TransformChangeListener*>(receiver)->GetGameObjectPtr();
        changes.push_back(Change{gameObject, data.GetData<int>()});
        if (onChange)
            onChange(gameObject);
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

