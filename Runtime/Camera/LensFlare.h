#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeValueTypes.h"

// A lens flare on its game object: owns one entry of the flare manager and keeps it in step with
// the transform, the asset, the brightness and (at the next update) the colour.
class LensFlare : public TransferRedirects<LensFlare, Behaviour>
{
public:
    using Super = Behaviour;

    explicit LensFlare(ObjectCreationMode mode);
    ~LensFlare() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Read into copies: damaged data leaves the component as it was.
        PPtr<Flare> flare = m_Flare;
        ColorRGBAf color = m_Color;
        float brightness = m_Brightness;
        bool directional = m_Directional;
        transfer.Transfer(flare, "m_Flare", 0x800);
        transfer.Transfer(color, "m_Color", 0x800);
        transfer.Transfer(brightness, "m_Brightness");
        TransferFlareBool(transfer, directional, "m_Directional");
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.IsErrorReported())
                return;
            m_Flare = flare;
            m_Color = color;
            m_Brightness = brightness;
            m_Directional = directional;
        }
    }

    // Pushes the current values to the manager entry; nothing when not registered.
    void UpdateFlare();
    Flare* GetFlare() const { return m_Flare; }
    void SetFlare(Flare* flare);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    const ColorRGBAf& GetColor() const { return m_Color; }
    // The entry receives the colour at its next update.
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional) { m_Directional = directional; }
    int GetHandle() const { return m_Handle; }

    static int GetClassIDStatic() { return 123; }
    static const char* GetTypeString() { return "LensFlare"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    PPtr<Flare> m_Flare;
    float m_Brightness = 1.0F;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
    bool m_Directional = false;
    int m_Handle = 0;
};

// Registers its camera with the flare manager and draws the flares after the camera's scene.
class FlareLayer : public TransferRedirects<FlareLayer, RenderLayer>
{
public:
    using Super = RenderLayer;

    explicit FlareLayer(ObjectCreationMode mode);
    ~FlareLayer() override;

    int GetClassID() const override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void PreRender(Shader*, const std::string&) override {}
    void PostRender(Shader* replacementShader, const std::string& replacementTag) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 124; }
    static const char* GetTypeString() { return "FlareLayer"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

void ForceInclude_LensFlare();
void ForceInclude_FlareLayer();
