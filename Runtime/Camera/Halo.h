#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeValueTypes.h"

// A soft glow around its game object: owns one entry of the level's halo manager and keeps it in
// step with the transform, colour and size.
class Halo : public TransferRedirects<Halo, Behaviour>
{
public:
    using Super = Behaviour;

    explicit Halo(ObjectCreationMode mode);
    ~Halo() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Read into copies: damaged data leaves the halo as it was.
        ColorRGBA32 color = m_Color;
        float size = m_Size;
        transfer.Transfer(color, "m_Color", 0x800);
        transfer.Transfer(size, "m_Size", 0x800);
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.IsErrorReported())
                return;
            m_Color = color;
            m_Size = size;
        }
    }

    // Pushes position, colour, size and layer to the manager entry; nothing when not registered.
    void UpdateEntry();
    int GetHandle() const { return m_Handle; }
    const ColorRGBA32& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA32& color) { m_Color = color; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }

    static int GetClassIDStatic() { return 122; }
    static const char* GetTypeString() { return "Halo"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    ColorRGBA32 m_Color = ColorRGBA32(128, 128, 128, 255);
    float m_Size = 5.0F;
    int m_Handle = 0;
};

// The camera layer that marks a camera as showing halos; halos are drawn whether it is there or not.
class HaloLayer : public TransferRedirects<HaloLayer, RenderLayer>
{
public:
    using Super = RenderLayer;

    explicit HaloLayer(ObjectCreationMode mode);
    ~HaloLayer() override;

    int GetClassID() const override;
    void PreRender(Shader*, const std::string&) override {}
    void PostRender(Shader*, const std::string&) override {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static int GetClassIDStatic() { return 125; }
    static const char* GetTypeString() { return "HaloLayer"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

void ForceInclude_Halo();
void ForceInclude_HaloLayer();
