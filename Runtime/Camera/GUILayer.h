#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/RenderLayer.h"

#include <string>
#include <vector>

// The camera layer that draws the registered GUI elements after the camera's scene, back to front
// by the z of their local positions, and finds the element under a screen point. The camera finds
// it on its game object: it never joins the camera's renderable list.
class GUILayer : public TransferRedirects<GUILayer, RenderLayer>
{
public:
    using Super = RenderLayer;

    explicit GUILayer(ObjectCreationMode mode);
    ~GUILayer() override;

    int GetClassID() const override;
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void PreRender(Shader*, const std::string&) override {}
    // Applies the element set's pending changes and draws the elements the camera's mask shows.
    void PostRender(Shader* replacementShader, const std::string& replacementTag) override;
    // The topmost element under the screen point that is not on layer 2; null outside the camera's
    // viewport, without a camera, or with nothing there.
    GUIElement* HitTest(const Vector2f& screenPosition);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 92; }
    static const char* GetTypeString() { return "GUILayer"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Kept between draws so that drawing allocates nothing once warm.
    std::vector<GUIElement*> m_Sorted;
};

void ForceInclude_GUILayer();
