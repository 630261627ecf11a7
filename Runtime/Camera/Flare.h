#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeValueTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

class DynamicVBO;

// Reads or writes a bool through a byte of its own, so that a stored value other than 0 or 1 cannot
// reach a C++ bool.
template <class TransferFunction>
void TransferFlareBool(TransferFunction& transfer, bool& value, const char* name)
{
    uint8_t byte = value ? 1 : 0;
    transfer.TransferWithTypeString(byte, name, "bool");
    if (transfer.IsReading())
        value = byte != 0;
}

// One lens flare: a texture holding several images in a fixed layout, and the textured squares
// placed on the line from the flare's screen position through the screen centre.
class Flare : public TransferRedirects<Flare, NamedObject>
{
public:
    using Super = NamedObject;

    struct FlareElement
    {
        unsigned int m_ImageIndex = 0;
        float m_Position = 0.0F;
        float m_Size = 0.5F;
        ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
        bool m_UseLightColor = true;
        bool m_Rotate = false;
        bool m_Zoom = true;
        bool m_Fade = true;

        static const char* GetTypeString() { return "FlareElement"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_ImageIndex, "m_ImageIndex", 0x800);
            transfer.Transfer(m_Position, "m_Position", 0x800);
            transfer.Transfer(m_Size, "m_Size", 0x800);
            transfer.Transfer(m_Color, "m_Color", 0x800);
            TransferFlareBool(transfer, m_UseLightColor, "m_UseLightColor");
            TransferFlareBool(transfer, m_Rotate, "m_Rotate");
            TransferFlareBool(transfer, m_Zoom, "m_Zoom");
            TransferFlareBool(transfer, m_Fade, "m_Fade");
        }
    };

    explicit Flare(ObjectCreationMode mode);
    ~Flare() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void Reset() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Read into copies: damaged data leaves the asset as it was.
        PPtr<Texture> texture = m_FlareTexture;
        int layout = m_TextureLayout;
        std::vector<FlareElement> elements = m_Elements;
        bool useFog = m_UseFog;
        transfer.Transfer(texture, "m_FlareTexture", 0x800);
        transfer.Transfer(layout, "m_TextureLayout", 0x800);
        transfer.Transfer(elements, "m_Elements", 0x800);
        TransferFlareBool(transfer, useFog, "m_UseFog");
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.IsErrorReported())
                return;
            m_FlareTexture = texture;
            m_TextureLayout = layout;
            m_Elements = std::move(elements);
            m_UseFog = useFog;
        }
    }

    // The texture rectangle of an image under the texture layout, insets applied.
    void GetUVCoords(int imageIndex, Vector2f& min, Vector2f& max) const;
    // Writes one quad an element for a flare at the camera-space position into a chunk of the
    // buffer and releases it; false when the buffer refused the chunk.
    bool WriteQuads(DynamicVBO& buffer, const Vector3f& position, float brightness, const ColorRGBAf& lightColor);
    // Draws the elements; the caller has set the material pass and bound the texture.
    void Render(const Vector3f& position, float brightness, const ColorRGBAf& lightColor);

    Texture* GetTexture() const { return m_FlareTexture; }
    void SetTexture(Texture* texture) { m_FlareTexture = PPtr<Texture>(texture); }
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }

    static int GetClassIDStatic() { return 121; }
    static const char* GetTypeString() { return "Flare"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout = 0;
    bool m_UseFog = true;
    // Half a texel of the texture, measured on the first draw after each awake; -1 until then.
    float m_InsetU = -1.0F;
    float m_InsetV = -1.0F;
};

void ForceInclude_Flare();
