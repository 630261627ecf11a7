#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"

#include <vector>

// A level of one game object named NAME with a transform and a component of class BEHAVIOUR: the objects
// to store, for TestBundleSpec's level functions.
template <class Behaviour>
std::vector<Object*> OneObjectLevel(const char* name)
{
    auto* gameObject = new Tavik::GameObject(kCreateObjectDefault);
    gameObject->Reset();
    gameObject->SetName(name);
    auto* transform = new Transform(kCreateObjectDefault);
    transform->Reset();
    gameObject->AddComponent(*transform);
    auto* behaviour = new Behaviour(kCreateObjectDefault);
    gameObject->AddComponent(*behaviour);
    return std::vector<Object*>{gameObject, transform, behaviour};
}
