/*
 * Implements passes that render into shared temporary render textures kept in global slots.
 * GetSizedTexture fetches, creates or resizes a slot's texture. Grab passes copy the current
 * target into slot 0 with a full-screen quad drawn by a blitter shader parsed on first use.
 * Off-screen passes redirect drawing into slot 1 until the registered clean-up, PostApply,
 * restores the saved target. Both publish their texture as a global property projected onto the
 * drawn renderer, which needs a query registered through SetDrawnRendererQuery. The statics saved
 * in OffScreenPass::ApplyPass are read by PostApply, so the two must run in that order.
 */
#include "External/brisol/Library/RenderTexturePasses.h"

#include "External/brisol/Library/BrisolParseShader.h"
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/SubShader.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"

namespace Brisol
{
// Grown on demand by GetSizedTexture to reach the highest slot asked for.
std::vector<PPtr<RenderTexture>> s_RenderTextures;
IntShader* s_GrabShader = nullptr;
// Starts at -1 so the first grab differs from any frame count, including the 0 used when there is
// no time manager.
int s_LastFrameCount = -1;
const Camera* s_LastCamera = nullptr;

const char* const kGrabBlitter = "Shader \"_GrabTexture\" {\n"
                                 "  SubShader {\n"
                                 "    Pass {\n"
                                 "\t   ZWrite Off Cull Off ZTest Always\n"
                                 "      SetTexture [_GrabTexture] { combine texture }\n"
                                 "    }\n"
                                 "  }\n"
                                 "}\n";

namespace
{
RenderTexture* s_LastRenderTex = nullptr;
CubemapFace s_LastRenderFace = -1;
RenderTexture* s_CurrentRenderTex = nullptr;

const int kGrabSlot = 0;
const int kOffScreenSlot = 1;

DrawnRendererQuery s_DrawnRendererQuery = nullptr;

bool IsRendererBeingDrawn()
{
    // Called with null to ask only whether a renderer is being drawn, without its matrix.
    return s_DrawnRendererQuery != nullptr && s_DrawnRendererQuery(nullptr);
}

bool GetDrawnRendererMatrix(Matrix4x4f& objectToWorld)
{
    return s_DrawnRendererQuery != nullptr && s_DrawnRendererQuery(&objectToWorld);
}

const FastPropertyName& GrabTextureName()
{
    static const FastPropertyName kSLPropGrabTexture("_GrabTexture");
    return kSLPropGrabTexture;
}

const FastPropertyName& OffScreenTextureName()
{
    static const FastPropertyName kSLPropOffScreenTexture("_OffScreenTexture");
    return kSLPropOffScreenTexture;
}

int RoundToInt(float value)
{
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(value >= 0.0F ? value + 0.5F : value - 0.5F);
}

const Camera* CurrentCamera()
{
    const RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

// Grab and off-screen passes need render textures of the screen's size.
bool CanRenderToScreenSizeTextures()
{
    return RenderTexture::IsEnabled() && gGraphicsCaps.hasScreenSizeRenderTextures;
}

// A pass whose texture did not become the target would clear the picture drawn so far.
bool IsActiveTarget(const RenderTexture* texture)
{
    return texture != nullptr && RenderTexture::GetActive() == texture;
}
} // namespace

void SetDrawnRendererQuery(DrawnRendererQuery query)
{
    s_DrawnRendererQuery = query;
}

R2TPass::R2TPass(const ShaderState& state) : Pass(state)
{
}

Pass* R2TPass::Clone() const
{
    return new R2TPass(static_cast<const ShaderState&>(*this));
}

RenderTexture* R2TPass::GetSizedTexture()
{
    // A slot past the end grows the vector with null entries; for example, slot 1 on an empty
    // vector makes its size 2.
    if (static_cast<int>(s_RenderTextures.size()) <= m_RenderTextureSlot)
        s_RenderTextures.resize(static_cast<size_t>(m_RenderTextureSlot) + 1);

    int width = m_TextureSize;
    int height = m_TextureSize;
    // Size 0 means scaled, and the active render texture takes precedence over the screen: a
    // 1024x768 target at scale 0.5 gives 512x384.
    if (m_TextureSize == 0)
    {
        if (const RenderTexture* active = RenderTexture::GetActive())
        {
            width = RoundToInt(static_cast<float>(active->GetWidth()) * m_TextureScale);
            height = RoundToInt(static_cast<float>(active->GetHeight()) * m_TextureScale);
        }
        else
        {
            const ScreenManager& screen = GetScreenManager();
            width = RoundToInt(static_cast<float>(screen.GetWidth()) * m_TextureScale);
            height = RoundToInt(static_cast<float>(screen.GetHeight()) * m_TextureScale);
        }
    }

    PPtr<RenderTexture>& slot = s_RenderTextures[static_cast<size_t>(m_RenderTextureSlot)];
    RenderTexture* texture = slot;
    // An empty slot takes a new temporary buffer, and a held one of the wrong size is released and
    // replaced, so each slot keeps one texture across frames. A failed allocation leaves the slot
    // null and returns null.
    if (texture == nullptr)
        texture = RenderBufferManager::GetTempBuffer(width, height, kDepthFormat24, kRTFormatDefault, false, false);
    if (texture != nullptr && (texture->GetWidth() != width || texture->GetHeight() != height))
    {
        RenderBufferManager::ReleaseTempBuffer(texture);
        texture = RenderBufferManager::GetTempBuffer(width, height, kDepthFormat24, kRTFormatDefault, false, false);
    }
    slot = texture;
    return texture;
}

void R2TPass::CalcBorderSize(RenderTexture* texture)
{
    static const FastPropertyName kSLPropBorderSize("_BorderSize");
    GlobalPropertySheet* globals = GetGlobalProperties(kShaderGlobalSheet);
    if (texture == nullptr || globals == nullptr)
        return;
    // For example, a border scale of 1 on a 512-wide texture gives 51.2.
    globals->SetFloat(kSLPropBorderSize, m_BorderScale.ToFloat() * static_cast<float>(texture->GetWidth()) * 0.1F);
}

void R2TPass::SetScreenTexture(RenderTexture* texture, const FastPropertyName& name)
{
    // The global texture is set before the camera and matrix checks, so it is published even when
    // no projection can be built.
    if (!IsRendererBeingDrawn() || texture == nullptr)
        return;
    TexEnv* texEnv = texture->SetGlobalProperty(name);
    const Camera* camera = CurrentCamera();
    Matrix4x4f objectToWorld;
    if (texEnv == nullptr || camera == nullptr || !GetDrawnRendererMatrix(objectToWorld))
        return;
    Matrix4x4f bias;
    bias.SetIdentity();
    // Bias scales by 0.5 and translates by 0.5 on x, y and z, mapping clip-space -1..1 to 0..1, so
    // the full product takes the renderer's object positions to screen texture coordinates.
    for (int axis = 0; axis < 3; ++axis)
    {
        bias.Get(axis, axis) = 0.5F;
        bias.Get(axis, 3) = 0.5F;
    }
    const Matrix4x4f projection =
        bias * camera->GetProjectionMatrix() * camera->GetWorldToCameraMatrix() * objectToWorld;
    texEnv->SetTextureScale(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    texEnv->SetTextureMatrix(projection);
    texEnv->SetTexGen(kTexGenObject);
}

GrabPass::GrabPass(const ShaderState& state) : R2TPass(state)
{
    m_TextureName = GrabTextureName();
}

void GrabPass::CollectChannels(ChannelAssigns& out, bool& requiresRenderTexture)
{
    Pass::CollectChannels(out, requiresRenderTexture);
    // A render texture is required whatever the base pass collected.
    requiresRenderTexture = true;
}

bool GrabPass::IsPassSupported()
{
    return CanRenderToScreenSizeTextures() && Pass::IsPassSupported();
}

Pass* GrabPass::Clone() const
{
    return new GrabPass(static_cast<const ShaderState&>(*this));
}

bool GrabPass::ApplyPass()
{
    // Outside a renderer draw nothing is grabbed or published.
    if (!IsRendererBeingDrawn())
        return false;
    if (s_GrabShader == nullptr)
        s_GrabShader = ParseShader(kGrabBlitter);

    RenderTexture* texture = GetSizedTexture();
    const Camera* camera = CurrentCamera();
    const TimeManager* time = GetTimeManagerPtr();
    const int frame = time != nullptr ? time->GetRenderFrameCount() : 0;
    // The copy runs only when the frame or the camera changed since the last grab, so several grab
    // passes for one camera in one frame share a single copy.
    if (frame != s_LastFrameCount || camera != s_LastCamera)
    {
        GfxDevice& device = *GetGfxDevice();
        device.PushMVPMatrices();
        // The previous target and face are saved so drawing resumes there after the copy; the MVP
        // matrices are pushed around the ortho matrix loaded below.
        RenderTexture* previous = RenderTexture::GetActive();
        const CubemapFace previousFace = RenderTexture::GetActiveFace();
        RenderTexture::SetActive(texture, -1);
        if (IsActiveTarget(texture))
            ClearBuffers(true, false, ColorRGBAf(0, 1, 0, 0), 1.0F);
        // The picture so far is the texture the blitter shader draws.
        if (previous != nullptr)
            previous->SetGlobalProperty(GrabTextureName());
        // The quad corners below run from 0 to 1, so under this matrix they cover the whole
        // target.
        LoadFullScreenOrthoMatrix();
        // If parsing failed or the shader has no subshaders, no blitter pass is applied and the
        // quad draws with the current state.
        if (s_GrabShader != nullptr && !s_GrabShader->GetSubShaders().empty())
            s_GrabShader->GetSubShaders()[0]->GetPass(0)->ApplyPass();
        device.ImmediateBegin(kPrimitiveQuads);
        // Texture coordinates equal the positions, so the grabbed picture maps one-to-one onto the
        // target.
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& corner : corners)
        {
            device.ImmediateTexCoordAll(corner[0], corner[1], 0);
            device.ImmediateVertex(corner[0], corner[1], 0);
        }
        device.ImmediateEnd();
        RenderTexture::SetActive(previous, previousFace);
        device.PopMVPMatrices();
        s_LastFrameCount = frame;
        s_LastCamera = camera;
    }
    // Border size and the projected texture are published on every call, even when the copy was
    // skipped.
    CalcBorderSize(texture);
    SetScreenTexture(texture, GrabTextureName());
    return false;
}

OffScreenPass::OffScreenPass(const ShaderState& state) : R2TPass(state)
{
    // Off-screen passes use their own slot, so they never share a texture with grab passes.
    m_RenderTextureSlot = kOffScreenSlot;
}

bool OffScreenPass::IsPassSupported()
{
    return CanRenderToScreenSizeTextures() && Pass::IsPassSupported();
}

Pass* OffScreenPass::Clone() const
{
    return new OffScreenPass(static_cast<const ShaderState&>(*this));
}

void OffScreenPass::SetClearColor(const vec4& color)
{
    m_ClearColorValue = color;
    m_ClearColor = true;
}

bool OffScreenPass::ApplyPass()
{
    // Saved for PostApply, which returns drawing to this target after the draw.
    s_LastRenderTex = RenderTexture::GetActive();
    s_LastRenderFace = RenderTexture::GetActiveFace();
    RenderTexture* texture = GetSizedTexture();
    s_CurrentRenderTex = texture;
    RenderTexture::SetActive(texture, -1);
    // The first clear of colour and depth happens only if the switch succeeded; the camera
    // matrices then make the object draw as it would on screen, and the pass's own optional clear
    // follows.
    const bool drawsIntoTexture = IsActiveTarget(texture);
    if (drawsIntoTexture)
        ClearBuffers(true, true, ColorRGBAf(1, 1, 0, 0), 1.0F);

    GfxDevice& device = *GetGfxDevice();
    if (const Camera* camera = CurrentCamera())
    {
        device.SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr(), camera->IsImplicitProjectionMatrix());
        device.SetMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    }
    if (drawsIntoTexture)
    {
        const float* clearColor = m_ClearColorValue;
        ClearBuffers(m_ClearColor, m_ClearDepth, ColorRGBAf(clearColor[0], clearColor[1], clearColor[2], clearColor[3]),
                     1.0F);
    }
    // PostApply is registered as the clean-up, which restores the target and publishes the
    // texture.
    g_CleanupFunction = &OffScreenPass::PostApply;
    return Pass::ApplyPass();
}

void OffScreenPass::PostApply()
{
    // Clearing s_CurrentRenderTex afterwards makes a repeated call publish nothing, because
    // SetScreenTexture ignores a null texture.
    RenderTexture::SetActive(s_LastRenderTex, s_LastRenderFace);
    SetScreenTexture(s_CurrentRenderTex, OffScreenTextureName());
    s_CurrentRenderTex = nullptr;
    s_LastRenderTex = nullptr;
}
} // namespace Brisol
