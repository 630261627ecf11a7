/*
 * Ties each layer component to the Camera on its own game object: AddToManager adds it to that
 * camera's renderables and RemoveFromManager takes it out, while the module initializer registers
 * the class at start-up.
 */
#include "Runtime/Camera/RenderLayer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Camera/Camera.h"

RenderLayer::RenderLayer(ObjectCreationMode mode) : Behaviour(mode)
{
}

RenderLayer::~RenderLayer() = default;

int RenderLayer::GetClassID() const
{
    return GetClassIDStatic();
}

void RenderLayer::AddToManager()
{
    // The camera is looked up on every call, so the one present on the game object at that moment
    // is used.
    if (Camera* camera = QueryComponent<Camera>())
        camera->AddRenderable(this);
}

void RenderLayer::RemoveFromManager()
{
    if (Camera* camera = QueryComponent<Camera>())
        camera->RemoveRenderable(this);
}

void RenderLayer::RegisterClass()
{
    RegisterClassWithBase<RenderLayer>("RenderLayer", true);
}

Object* RenderLayer::PRODUCE(ObjectCreationMode)
{
    // Returns null, so this factory never creates a RenderLayer itself.
    return nullptr;
}

void ForceInclude_RenderLayer()
{
}

namespace
{
void InitializeRenderLayerModule()
{
    RegisterInitializeClassCallback(RenderLayer::GetClassIDStatic(), &RenderLayer::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gRenderLayerModule("RenderLayer", &InitializeRenderLayerModule);
} // namespace
