#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

class TextMeshGenerator;
namespace Tavik
{
class Material;
}

// A screen-space text placed by its transform in viewport units plus a pixel offset, laid out by the
// text mesh generator and drawn from the device's dynamic buffer through the camera's GUI layer.
// Pixel-correct texts are laid out in whole pixels; scaled ones in the viewport's unit square.
class GUIText : public TransferRedirects<GUIText, GUIElement>
{
public:
    using Super = GUIElement;

    explicit GUIText(ObjectCreationMode mode);
    ~GUIText() override;

    void Reset() override;
    int GetClassID() const override;
    void RenderGUIElement(Shader* replacementShader, const std::string& replacementTag) override;
    Rectf GetScreenRect(Camera* camera) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const std::string& GetText() const { return m_Text; }
    // Marks nothing dirty.
    void SetText(const std::string& text) { m_Text = text; }
    // m_Font, else the built-in default font.
    Font* GetFont() const;
    void SetFont(PPtr<Font> font);
    Tavik::Material* GetMaterial();
    void SetMaterial(Tavik::Material* material);
    // The font and material to draw with: m_Font's and m_Material, falling back to the font's default
    // material and to the built-in default font's; (null, null) when the default font is needed and missing.
    std::pair<Font*, Tavik::Material*> GetFontAndMaterial();
    void Configure(TextMeshGenerator& generator, Font* font) const;

    static int GetClassIDStatic() { return 132; }
    static const char* GetTypeString() { return "GUIText"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1.0F;
    float m_TabSize = 4.0F;
    bool m_PixelCorrect = true;
    Vector2f m_PixelOffset = Vector2f(0, 0);

private:
    std::string m_Text;
    PPtr<Font> m_Font;
    PPtr<Tavik::Material> m_Material;
};

template <class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", 0x800);
    transfer.Transfer(m_Anchor, "m_Anchor", 0x800);
    transfer.Transfer(m_Alignment, "m_Alignment", 0x800);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    // Through a byte so that a stored value other than 0 or 1 cannot reach a C++ bool.
    uint8_t pixelCorrect = m_PixelCorrect ? 1 : 0;
    // The object ends on this byte: no padding follows it.
    transfer.TransferWithTypeString(pixelCorrect, "m_PixelCorrect", "bool");
    if (transfer.IsReading())
        m_PixelCorrect = pixelCorrect != 0;
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        // Version 1 predates pixel-correct texts; versions 1 and 2 added the line spacing to the font's.
        if (transfer.IsOldVersion(1))
            m_PixelCorrect = false;
        if (transfer.IsOldVersion(1) || transfer.IsOldVersion(2))
            m_LineSpacing = ConvertAdditiveLineSpacing(m_LineSpacing, GetFont());
    }
}

void ForceInclude_GUIText();
