#pragma once

#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"

#include <random>
#include <string>
#include <vector>

// The physics test world with a seeded random source, the game objects a fuzz run made, and the
// operations every physics fuzz run takes at random.
class PhysicsFuzzWorld : public PhysicsTestWorld
{
protected:
    std::mt19937 random;
    std::vector<int32_t> made;

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    float Value() { return std::uniform_real_distribution<float>(-5.0f, 5.0f)(random); }

    // A live game object of those made, or null.
    Tavik::GameObject* AnyObject()
    {
        std::vector<Tavik::GameObject*> live;
        for (const int32_t id : made)
            if (auto* object = dynamic_cast<Tavik::GameObject*>(Object::IDToPointer(id)))
                live.push_back(object);
        return live.empty() ? nullptr : live[static_cast<size_t>(Pick(static_cast<int>(live.size())))];
    }
    // Removes and destroys a component other than the Transform, unless another needs it.
    void RemoveAnyComponent(Tavik::GameObject& object)
    {
        if (object.GetComponentCount() <= 1)
            return;
        Tavik::Component& component = *object.GetComponentAtIndex(1 + Pick(object.GetComponentCount() - 1));
        std::string error;
        if (RemoveComponent(component, &error))
            DestroyObject(&component);
    }
    static void ToggleActive(Tavik::GameObject& object)
    {
        if (object.IsActive())
            object.Deactivate(Tavik::kNormalDeactivate);
        else
            object.Activate();
    }
};
