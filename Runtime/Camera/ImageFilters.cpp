/*
 * Runs a camera's post-process chain over two pooled temporary textures. Before the camera draws,
 * Prepare decides whether the engine's copy filter is needed, takes the textures and sets
 * m_Running. CalcSourceTexture maps each step to slot 0, slot 1 or the camera's target, so the
 * picture passes back and forth between them, and DoRender calls the filters in order. Cleanup or
 * the next Prepare gives the textures back. A process-wide flag asks for the picture in a texture
 * even for cameras without filters.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "External/brisol/Library/FastPropertyName.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>

namespace
{
bool gRenderTextureRequired = false;

const char* const kBlitCopyShader = "Shader \"Hidden/BlitCopy\" {\n\tSubShader { Pass {\n \t\tZTest Always Cull Off "
                                    "ZWrite Off\n\t\tSetTexture [_CopyTex] { combine texture }\t}}\n}";
const int kCopyMaterialHideFlags = 13;

// Temporary textures are the camera's viewport size in the default colour format.
RenderTexture* GetViewportSizedTexture(DepthBufferFormat depth)
{
    return RenderBufferManager::GetTempBuffer(-1, -1, depth, 0, false, false);
}

bool IsRectangleTexture(const RenderTexture* texture)
{
    return texture != nullptr && texture->GetDimension() == kTexDimRect;
}
} // namespace

ImageFilters::~ImageFilters()
{
    ReleaseTemporaryTextures();
}

void ImageFilters::AddImageFilter(ImageFilter* filter)
{
    const int index = filter->GetImageFilterSortIndex();
    const auto after = std::find_if(m_Filters.begin(), m_Filters.end(), [index](ImageFilter* existing) {
        // Inserts before the first larger index, so filters with equal indices keep the order they
        // were added in: adding 5 to [0, 5, 10] places it after the existing 5.
        return existing->GetImageFilterSortIndex() > index;
    });
    m_Filters.insert(after, filter);
}

void ImageFilters::RemoveImageFilter(ImageFilter* filter)
{
    const auto found = std::find(m_Filters.begin(), m_Filters.end(), filter);
    if (found != m_Filters.end())
        m_Filters.erase(found);
}

void ImageFilters::ReleaseTemporaryTextures()
{
    for (RenderTexture*& texture : m_TemporaryTextures)
    {
        if (texture != nullptr)
            RenderBufferManager::ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    // Every release also stops the chain until the next successful Prepare.
    m_Running = false;
}

void ImageFilters::Prepare(RenderTexture* target)
{
    // Textures from the previous render go back to the pool before new ones are taken.
    ReleaseTemporaryTextures();
    if (!RenderTexture::IsEnabled())
        return;
    ImageFilter* copy = &CameraCopyFilter::Get();
    // The copy filter is added only for a camera drawing to the screen with no filters while the
    // flag is set. In other cases it is removed only when it is the sole filter.
    if (gRenderTextureRequired && target == nullptr)
    {
        if (m_Filters.empty())
            AddImageFilter(copy);
    }
    else if (m_Filters.size() == 1 && m_Filters[0] == copy)
        m_Filters.clear();
    if (m_Filters.empty())
        return;

    // The scene always goes into the texture with the depth buffer.
    const int count = static_cast<int>(m_Filters.size());
    if (count == 1 || IsRectangleTexture(target))
        m_TemporaryTextures[0] = GetViewportSizedTexture(2);
    else
    {
        // With an even count the scene lands in slot 1 and with an odd count in slot 0 (see
        // CalcSourceTexture), so that slot gets the depth texture. For example, count 2 puts depth
        // 0 in slot 0 and depth 2 in slot 1.
        m_TemporaryTextures[count % 2] = GetViewportSizedTexture(0);
        m_TemporaryTextures[1 - count % 2] = GetViewportSizedTexture(2);
    }
    // Slot 1 is needed only when two or more filters draw into a target that is not a rectangle
    // texture.
    const bool allTaken = m_TemporaryTextures[0] != nullptr &&
                          (m_TemporaryTextures[1] != nullptr || count == 1 || IsRectangleTexture(target));
    // Without its textures the chain sits this render out and the camera draws into its target.
    if (!allTaken)
    {
        ReleaseTemporaryTextures();
        return;
    }
    m_Running = true;
}

RenderTexture* ImageFilters::CalcSourceTexture(int index, RenderTexture* target) const
{
    const int count = static_cast<int>(m_Filters.size());
    if (!m_Running || index >= count)
        return target;
    RenderTexture* const candidates[2] = {m_TemporaryTextures[0],
                                          IsRectangleTexture(target) ? target : m_TemporaryTextures[1]};
    // Steps count back from the target: index == count is the target, count - 1 is slot 0 and
    // count - 2 is slot 1. With three filters the picture goes slot 0, slot 1, slot 0, target.
    // With a rectangle target, the target itself stands in for slot 1.
    return (count - index) % 2 == 0 ? candidates[1] : candidates[0];
}

void ImageFilters::DoRender(RenderTexture* target)
{
    if (!m_Running)
        return;
    for (size_t i = 0; i < m_Filters.size(); ++i)
    {
        const int step = static_cast<int>(i);
        // Each filter reads step i and writes step i + 1, so the last filter writes into target.
        m_Filters[i]->RenderImageFilter(CalcSourceTexture(step, target), CalcSourceTexture(step + 1, target));
    }
}

void ImageFilters::Cleanup()
{
    ReleaseTemporaryTextures();
}

void ImageFilters::SetRender2TextureRequired(bool required)
{
    gRenderTextureRequired = required;
}

bool ImageFilters::GetRender2TextureRequired()
{
    return gRenderTextureRequired;
}

CameraCopyFilter& CameraCopyFilter::Get()
{
    // A single instance is made on the first call and shared by every chain.
    static CameraCopyFilter filter;
    return filter;
}

void CameraCopyFilter::RenderImageFilter(RenderTexture* source, RenderTexture* destination)
{
    // Made on first need and made again should something have destroyed it.
    static PPtr<Tavik::Material> copyMaterial;
    Tavik::Material* material = copyMaterial;
    if (material == nullptr)
    {
        material = Tavik::Material::CreateMaterial(kBlitCopyShader, kCopyMaterialHideFlags);
        copyMaterial = PPtr<Tavik::Material>(material);
    }
    static const Brisol::FastPropertyName copyTexture("_CopyTex");
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // The destination is bound before the source is published as _CopyTex.
    RenderTexture::SetActive(destination, -1);
    if (source != nullptr)
        source->SetGlobalProperty(copyTexture);
    // The matrices are saved and restored around the full-screen ortho, so the camera's matrices
    // come back unchanged.
    device->PushMVPMatrices();
    LoadFullScreenOrthoMatrix();
    if (material != nullptr)
        material->SetPass(0);
    // Immediate mode only: this device ignores it, so the copy leaves the destination as it was.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device->ImmediateBegin(kPrimitiveQuads);
    for (const float* corner : corners)
    {
        device->ImmediateTexCoordAll(corner[0], corner[1], 0);
        device->ImmediateVertex(corner[0], corner[1], 0);
    }
    device->ImmediateEnd();
    device->PopMVPMatrices();
}
