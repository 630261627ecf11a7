/*
 * Lays out and draws a GUI text element and computes its screen rectangle. Drawing and measuring
 * both pick a font and material, falling back to the built-in default font, and configure a text
 * mesh generator from the element's fields. Both place the result by the transform's position plus
 * the pixel offset, in one of two spaces. Scaled texts use a 0..1 orthographic viewport square
 * sized by the world scale; pixel-correct texts use a whole-pixel origin sized by the font's pixel
 * scale. Drawing writes the generated quads into the device's dynamic buffer and draws one chunk
 * per pass of the chosen subshader.
 */
#include "Runtime/Camera/GUIText.h"

#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

template class TransferRedirects<GUIText, GUIElement>;

namespace
{
// Position and first texture coordinate: the generator's vertex layout.
constexpr uint32_t kTextChannels = 9;
// Viewport units per generator unit at world scale 1: a 10-unit-wide line with world scale 2 spans
// 10 × 2 × 0.05 = 1, the whole viewport width.
constexpr float kScaledTextScale = 0.05F;

Font* gDefaultFont = nullptr;

Font* DefaultFont()
{
    // Loaded once and kept. A failed load returns null and is retried on the next call.
    if (gDefaultFont == nullptr)
        gDefaultFont = LoadBuiltinDefaultFont();
    return gDefaultFont;
}

// The screen point of the text's origin in pixel-correct mode, in whole pixels.
Vector2f PixelOrigin(const Vector2f& offset, const Vector3f& position, float width, float height)
{
    // Offset (3, 0), width 800 and position.x 0.2513 give 3 + 201.04, which rounds to 204.
    return Vector2f(std::round(offset.x + width * position.x), std::round(offset.y + height * position.y));
}
} // namespace

GUIText::GUIText(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

GUIText::~GUIText() = default;

int GUIText::GetClassID() const
{
    return GetClassIDStatic();
}

void GUIText::Reset()
{
    // Resets the layout fields only; the text, font and material are kept.
    Super::Reset();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0F;
    m_TabSize = 4.0F;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0, 0);
}

Font* GUIText::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return DefaultFont();
}

void GUIText::SetFont(PPtr<Font> font)
{
    m_Font = font;
    SetDirty();
}

Tavik::Material* GUIText::GetMaterial()
{
    return GetFontAndMaterial().second;
}

void GUIText::SetMaterial(Tavik::Material* material)
{
    m_Material = PPtr<Tavik::Material>(material);
    SetDirty();
}

std::pair<Font*, Tavik::Material*> GUIText::GetFontAndMaterial()
{
    // Font and material both set: use both. Font only: use its default material. No font: use the
    // default font, plus its material if m_Material is unset. A font whose default material is
    // null keeps that font but takes the default font's material.
    Font* font = m_Font;
    Tavik::Material* material = m_Material;
    if (font != nullptr && material == nullptr)
        material = font->m_DefaultMaterial;
    if (font == nullptr || material == nullptr)
    {
        Font* fallback = DefaultFont();
        if (fallback == nullptr)
        {
            // Either failure yields (null, null), which makes drawing and measuring do nothing.
            LogString("Couldn't load default font!");
            return {nullptr, nullptr};
        }
        Tavik::Material* fallbackMaterial = fallback->m_DefaultMaterial;
        if (fallbackMaterial == nullptr)
        {
            LogString("Couldn't load default font material!");
            return {nullptr, nullptr};
        }
        if (font == nullptr)
            font = fallback;
        if (material == nullptr)
            material = fallbackMaterial;
    }
    return {font, material};
}

void GUIText::Configure(TextMeshGenerator& generator, Font* font) const
{
    generator.SetFont(font);
    generator.SetText(m_Text);
    generator.m_OffsetZ = 0;
    generator.m_Alignment = m_Alignment;
    generator.m_Anchor = m_Anchor;
    generator.m_LineSpacing = m_LineSpacing;
    generator.m_PixelCorrect = m_PixelCorrect;
    const Font* used = generator.GetFont();
    // Scaled texts lay rectangle fonts out at a tenth of their size.
    generator.m_CharacterSize = !m_PixelCorrect && used != nullptr && !used->m_GridFont ? 0.1F : 1.0F;
    // Tab size is counted in the font's tab widths: 4 with a tab width of 10 gives 40, and no font
    // gives 0.
    generator.m_TabSize = used != nullptr ? m_TabSize * used->GetTabWidth() : 0.0F;
}

void GUIText::RenderGUIElement(Shader* replacementShader, const std::string& replacementTag)
{
    // Empty text draws nothing and never touches the buffer.
    if (m_Text.empty())
        return;
    const auto [font, material] = GetFontAndMaterial();
    GfxDevice* device = GetGfxDevice();
    RenderManager* manager = GetRenderManagerPtr();
    const Transform* transform = QueryComponent<Transform>();
    if (font == nullptr || material == nullptr || device == nullptr || manager == nullptr ||
        manager->GetCurrentCamera() == nullptr || transform == nullptr)
        return;
    int subShaderIndex = 0;
    // Replacement and LOD can swap or drop the shader and change the subshader index, so both are
    // checked before use.
    Shader* shader = HandleShaderReplacementAndLOD(material->GetShader(), replacementShader, replacementTag,
                                                   subShaderIndex);
    if (shader == nullptr || shader->GetIntShader() == nullptr)
        return;
    const Brisol::IntShader& intShader = *shader->GetIntShader();
    if (subShaderIndex < 0 || subShaderIndex >= static_cast<int>(intShader.GetSubShaders().size()))
        return;

    TextMeshGenerator generator;
    Configure(generator, font);
    // Sized for one quad per code unit as an upper bound: "abc" reserves 12 vertices and 18
    // indices. ReleaseChunk then keeps only the counts that Generate wrote.
    const uint32_t codeUnits = static_cast<uint32_t>(generator.m_Text.size());
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kTextChannels, codeUnits * 4, codeUnits * 6, DynamicVBO::kDrawIndexedTriangles, &vertices,
                      &indices))
        return;
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;
    generator.Generate(static_cast<TextMeshGenerator::Vertex*>(vertices), static_cast<uint16_t*>(indices),
                       vertexCount, indexCount, bounds);
    vbo.ReleaseChunk(static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(indexCount));

    device->PushMVPMatrices();
    const Rectf viewport = manager->GetCurrentCamera()->GetScreenViewportRect();
    const Vector3f position = transform->GetPosition();
    Matrix4x4f modelView;
    if (!m_PixelCorrect)
    {
        Matrix4x4f projection;
        // Scaled texts live in a unit square, so the pixel offset is divided by the viewport size:
        // 8 pixels in an 800-wide viewport move the origin by 0.01.
        projection.SetOrtho(0, 1, 0, 1, -1, 100);
        device->SetProjectionMatrix(projection.GetPtr(), true);
        const Vector3f origin(position.x + m_PixelOffset.x / viewport.width,
                              position.y + m_PixelOffset.y / viewport.height, 0);
        const Vector3f worldScale = transform->GetWorldScaleLossy();
        modelView.SetTranslate(origin);
        modelView.Scale(Vector3f(worldScale.x * kScaledTextScale, worldScale.y * kScaledTextScale, 1));
    }
    else
    {
        LoadPixelMatrix(Rectf(0, 0, viewport.width, viewport.height), *device, true, false);
        const Vector2f origin = PixelOrigin(m_PixelOffset, position, viewport.width, viewport.height);
        // Generator units are divided by the font's pixel scale: with scale 2, a 40-unit glyph
        // covers 20 pixels.
        const float scale = 1.0F / GetFont()->GetPixelScale();
        modelView.SetTranslate(Vector3f(origin.x, origin.y, 0));
        modelView.Scale(Vector3f(scale, scale, 1));
    }
    device->SetMatrix(modelView.GetPtr());
    const int passes = intShader.GetSubShaders()[subShaderIndex]->GetPassCount();
    // Each pass of the chosen subshader redraws the same chunk with its own state.
    for (int pass = 0; pass < passes; ++pass)
    {
        material->SetPassWithShader(pass, shader, subShaderIndex);
        vbo.DrawChunk(shader->GetChannels());
    }
    device->PopMVPMatrices();
}

Rectf GUIText::GetScreenRect(Camera* camera)
{
    // Empty text, or a missing font, transform or manager, gives an empty rectangle at the origin.
    if (m_Text.empty())
        return Rectf();
    Font* font = GetFontAndMaterial().first;
    const Transform* transform = QueryComponent<Transform>();
    RenderManager* manager = GetRenderManagerPtr();
    if (font == nullptr || transform == nullptr || manager == nullptr)
        return Rectf();
    TextMeshGenerator generator;
    Configure(generator, font);
    AABB bounds;
    generator.CalculateBoundingBox(bounds);
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    const Rectf window = manager->GetWindowRect();
    const Vector3f position = transform->GetPosition();
    if (!m_PixelCorrect)
    {
        // Repeats the scaled placement used in drawing, then turns the unit square into window
        // pixels. Position (0.5, 0.5), world scale 1, centre (2, 0) and extent (2, 1) in an 800 by
        // 600 window give x 400, y 270, width 160 and height 60.
        const Rectf viewport = camera != nullptr ? camera->GetScreenViewportRect() : window;
        const Vector3f worldScale = transform->GetWorldScaleLossy();
        const float sx = worldScale.x * kScaledTextScale;
        const float sy = worldScale.y * kScaledTextScale;
        const float centreX = position.x + m_PixelOffset.x / viewport.width + sx * c.x;
        const float centreY = position.y + m_PixelOffset.y / viewport.height + sy * c.y;
        const float halfWidth = sx * e.x;
        const float halfHeight = sy * e.y;
        return Rectf((centreX - halfWidth) * window.width, (centreY - halfHeight) * window.height,
                     2 * halfWidth * window.width, 2 * halfHeight * window.height);
    }
    // Pixel-correct rectangles place the origin against the window's size and divide the box by
    // the font's pixel scale, as drawing does.
    const Vector2f origin = PixelOrigin(m_PixelOffset, position, window.width, window.height);
    const float k = GetFont()->GetPixelScale();
    const float centreX = origin.x + c.x / k;
    const float centreY = origin.y + c.y / k;
    const float halfWidth = e.x / k;
    const float halfHeight = e.y / k;
    return Rectf(centreX - halfWidth, centreY - halfHeight, 2 * halfWidth, 2 * halfHeight);
}

void GUIText::RegisterClass()
{
    RegisterClassWithBase<GUIText>("GUIText", false);
}

Object* GUIText::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<GUIText>(mode);
}

void ForceInclude_GUIText()
{
}

namespace
{
void InitializeGUITextModule()
{
    RegisterInitializeClassCallback(GUIText::GetClassIDStatic(), &GUIText::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gGUITextModule("GUIText", &InitializeGUITextModule);
} // namespace
