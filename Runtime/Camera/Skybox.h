#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Serialize/PPtrTransfer.h"

#include <string>

class Shader;
namespace Tavik
{
class Material;
}

// The sky cube: four (x, y, z, u, v) corners per face, faces in the order +z, -z, +x, -x, +y, -y.
extern const float kSkyboxVB[24][5];

// A camera's own sky material. It only holds the material: it never joins the camera's layer list.
class Skybox : public TransferRedirects<Skybox, RenderLayer>
{
public:
    using Super = RenderLayer;

    explicit Skybox(ObjectCreationMode mode);
    ~Skybox() override;

    int GetClassID() const override;
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void PreRender(Shader*, const std::string&) override {}
    void PostRender(Shader*, const std::string&) override {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Tavik::Material* GetMaterial() const;
    // Not marked dirty.
    void SetMaterial(Tavik::Material* material);

    // Draws the sky cube around the render manager's current camera. With depth write the passes
    // test Always and write depth (resetting the depth buffer); without, they test LEqual only.
    static void RenderSkybox(Tavik::Material* material, bool depthWrite, Shader* replacementShader,
                             const std::string& replacementTag);

    static int GetClassIDStatic() { return 45; }
    static const char* GetTypeString() { return "Skybox"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    PPtr<Tavik::Material> m_CustomSkybox;
};

template <class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", 0x800);
}

void ForceInclude_Skybox();
