/*
 * Draws a GUI texture element as a bordered quad grid and computes its screen rectangle. A
 * property sheet binds the texture to the 2-D or rect GUI shader. It is rebuilt on load, on
 * texture or colour changes, and whenever drawing sees the texture's size or mip limit differ from
 * the cached values. Drawing swaps that sheet into the shader for its passes and then puts the
 * previous one back. The rectangle is the transform's position and world scale in viewport units
 * plus a pixel inset.
 */
#include "Runtime/Camera/GUITexture.h"

#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/GUIShaders.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RetainedRenderQueue.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Shader.h"

template class TransferRedirects<GUITexture, GUIElement>;

namespace
{
int TextureLimit(const Texture* texture)
{
    // Textures without mipmaps ignore the master limit, so they cache 0; a null texture caches the
    // master limit.
    return texture != nullptr && !texture->HasMipMap() ? 0 : Texture::GetMasterTextureLimit();
}

bool IsPowerOfTwo(int value)
{
    // 0 also counts as a power of two, because 0 & -1 is 0.
    return (value & (value - 1)) == 0;
}
} // namespace

Rectf GUITextureScreenRect(const Vector3f& position, const Vector3f& scale, const Rectf& inset, float width,
                           float height)
{
    // Scale spans viewport fractions and the inset adds pixels: position 0.5, scale 0, inset x -32
    // and inset width 64 in an 800-wide viewport give x 368 and width 64.
    const float x = inset.x + (position.x - 0.5F * scale.x) * width;
    const float right = inset.x + inset.width + (position.x + 0.5F * scale.x) * width;
    const float y = inset.y + (position.y - 0.5F * scale.y) * height;
    const float top = inset.y + inset.height + (position.y + 0.5F * scale.y) * height;
    return Rectf(x, y, right - x, top - y);
}

GUITexture::GUITexture(ObjectCreationMode mode) : TransferRedirects(mode)
{
    m_CachedTextureLimit = Texture::GetMasterTextureLimit();
}

GUITexture::~GUITexture()
{
    // The element owns its sheet. Drawing restores the shader's previous sheet, so the shader
    // keeps no pointer to this one.
    delete m_Sheet;
}

int GUITexture::GetClassID() const
{
    return GetClassIDStatic();
}

void GUITexture::Reset()
{
    Super::Reset();
    // Grey 0.5 with the doubling GUI shaders shows the texture at its own colour and alpha.
    m_Color = ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F);
    m_LeftBorder = 0;
    m_RightBorder = 0;
    m_TopBorder = 0;
    m_BottomBorder = 0;
    m_PixelInset = Rectf();
}

void GUITexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading builds the sheet without refreshing the size cache.
    BuildPropertySheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::CacheTextureSize(const Texture* texture)
{
    m_CachedWidth = texture != nullptr ? texture->GetDataWidth() : 0;
    m_CachedHeight = texture != nullptr ? texture->GetDataHeight() : 0;
    m_CachedTextureLimit = TextureLimit(texture);
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
    CacheTextureSize(texture);
    BuildPropertySheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildPropertySheet();
    SetDirty();
}

void GUITexture::BuildPropertySheet()
{
    InitializeGuiShaders();
    Texture* texture = m_Texture;
    // Without a texture or shader, the previous sheet, if any, stays.
    if (texture == nullptr)
        return;
    Shader* shader = texture->GetDimension() == kTexDim2D ? GetGUI2DShader() : GetGUIRectShader();
    if (shader == nullptr)
        return;
    delete m_Sheet;
    m_Sheet = shader->MakeProperties();
    // A failed MakeProperties leaves m_Sheet null, and drawing then uses the shader's default
    // properties.
    if (m_Sheet == nullptr)
        return;
    static const Brisol::FastPropertyName kMainTex("_MainTex");
    m_Sheet->SetTexture(kMainTex, texture);
    // When the cached size of a 2-D texture is not a power of two, the texture is also passed to
    // HandleTexture with the new sheet.
    if (texture->GetDimension() == kTexDim2D && (!IsPowerOfTwo(m_CachedWidth) || !IsPowerOfTwo(m_CachedHeight)))
        HandleTexture(*m_Sheet, texture);
}

Rectf GUITexture::GetScreenRect(Camera* camera)
{
    Rectf base;
    // The base is the camera viewport, else the window with origin 0; with neither, it is the
    // default rectangle.
    if (camera != nullptr)
        base = camera->GetScreenViewportRect();
    else if (RenderManager* manager = GetRenderManagerPtr())
        base = manager->GetZeroBaseWindowRect();
    const Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return Rectf();
    return GUITextureScreenRect(transform->GetPosition(), transform->GetWorldScaleLossy(), m_PixelInset, base.width,
                                base.height);
}

void GUITexture::RenderGUIElement(Shader* replacementShader, const std::string& replacementTag)
{
    Texture* texture = m_Texture;
    GfxDevice* device = GetGfxDevice();
    RenderManager* manager = GetRenderManagerPtr();
    if (texture == nullptr || device == nullptr || manager == nullptr || manager->GetCurrentCamera() == nullptr)
        return;
    // If the size or mip limit changed since the last cache, the sheet is rebuilt before drawing.
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight ||
        TextureLimit(texture) != m_CachedTextureLimit)
    {
        CacheTextureSize(texture);
        BuildPropertySheet();
    }

    Camera& camera = *manager->GetCurrentCamera();
    const Rectf viewport = camera.GetScreenViewportRect();
    int subShaderIndex = 0;
    Shader* shader = HandleShaderReplacementAndLOD(
        texture->GetDimension() == kTexDim2D ? GetGUI2DShader() : GetGUIRectShader(), replacementShader,
        replacementTag, subShaderIndex);
    if (shader == nullptr || shader->GetIntShader() == nullptr)
        return;
    Brisol::IntShader& intShader = *shader->GetIntShader();
    if (subShaderIndex < 0 || subShaderIndex >= static_cast<int>(intShader.GetSubShaders().size()))
        return;

    device->PushMVPMatrices();
    LoadPixelMatrix(Rectf(0, 0, viewport.width, viewport.height), *device, true, false);
    // Measured against the same camera viewport that the pixel matrix just loaded.
    const Rectf rect = GetScreenRect(&camera);
    // The shader draws with this element's sheet; the one it had is put back so that no sheet of an
    // element destroyed later stays in the shader.
    Brisol::PropertySheet* previous = intShader.GetProperties();
    intShader.SetProperties(m_Sheet != nullptr ? m_Sheet : intShader.GetDefaultProperties());
    DynamicVBO& vbo = device->GetDynamicVBO();
    const GUIBorders borders{m_LeftBorder, m_RightBorder, m_TopBorder, m_BottomBorder};
    // When the grid can't be filled nothing is drawn, but the sheet and matrices are still
    // restored.
    if (FillGUIQuadGrid(vbo, rect, *texture, Rectf(0, 0, 1, 1), borders, ColorRGBA32(m_Color), false))
    {
        const int passes = intShader.GetSubShaders()[subShaderIndex]->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
        {
            // No material is involved here; the swapped-in sheet supplies the texture.
            shader->SetPass(subShaderIndex, pass);
            vbo.DrawChunk(shader->GetChannels());
        }
    }
    intShader.SetProperties(previous);
    device->PopMVPMatrices();
}

void GUITexture::RegisterClass()
{
    RegisterClassWithBase<GUITexture>("GUITexture", false);
}

void GUITexture::CleanupClass()
{
    // Forgets the shared GUI shaders when the class is torn down, so a later use remakes them.
    CleanupGuiShaders();
}

Object* GUITexture::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<GUITexture>(mode);
}

void ForceInclude_GUITexture()
{
}

namespace
{
void InitializeGUITextureModule()
{
    RegisterInitializeClassCallback(GUITexture::GetClassIDStatic(), &GUITexture::RegisterClass, nullptr,
                                    &GUITexture::CleanupClass);
}

const ModuleInitializerRegistration gGUITextureModule("GUITexture", &InitializeGUITextureModule);
} // namespace
