#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/Renderable.h"

// Base of the per-camera layer components (skybox, GUI, flare and halo layers): each joins the
// renderable list of the camera on its own game object.
class RenderLayer : public Behaviour, public CameraRenderable
{
public:
    using Super = Behaviour;

    explicit RenderLayer(ObjectCreationMode mode);
    ~RenderLayer() override;

    int GetClassID() const override;
    // With no camera on the game object both do nothing.
    void AddToManager() override;
    void RemoveFromManager() override;

    static int GetClassIDStatic() { return 67; }
    static const char* GetTypeString() { return "RenderLayer"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

void ForceInclude_RenderLayer();
