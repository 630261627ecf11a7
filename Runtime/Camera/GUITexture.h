#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>
#include <string>

class Texture;
namespace Brisol
{
class PropertySheet;
}

// A persistent screen-space image: placed by its transform in viewport units plus a pixel inset,
// drawn as a nine-slice quad grid through the camera's GUI layer.
class GUITexture : public TransferRedirects<GUITexture, GUIElement>
{
public:
    using Super = GUIElement;

    explicit GUITexture(ObjectCreationMode mode);
    ~GUITexture() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;
    void RenderGUIElement(Shader* replacementShader, const std::string& replacementTag) override;
    Rectf GetScreenRect(Camera* camera) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Texture* GetTexture() const;
    // Stores the texture and the size and limit it is drawn at, and rebuilds the sheet.
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    // Stores the colour, rebuilds the sheet and marks the object changed.
    void SetColor(const ColorRGBAf& color);
    Brisol::PropertySheet* GetPropertySheet() const { return m_Sheet; }

    static int GetClassIDStatic() { return 131; }
    static const char* GetTypeString() { return "GUITexture"; }
    static void RegisterClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;
    Rectf m_PixelInset;

private:
    // Remembers the texture's data size and texture limit as drawn now.
    void CacheTextureSize(const Texture* texture);
    void BuildPropertySheet();

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color = ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F);
    Brisol::PropertySheet* m_Sheet = nullptr;
    int32_t m_CachedWidth = 0;
    int32_t m_CachedHeight = 0;
    int32_t m_CachedTextureLimit = 0;
};

template <class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 0x800);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

// The element's rectangle in pixels over a base rectangle of that size: the transform's position and
// scale are viewport units, the inset pixels.
Rectf GUITextureScreenRect(const Vector3f& position, const Vector3f& scale, const Rectf& inset, float width,
                           float height);

void ForceInclude_GUITexture();
