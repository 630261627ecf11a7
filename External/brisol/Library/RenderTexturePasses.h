#pragma once

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/Pass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"

#include <vector>

class Camera;
class RenderTexture;

struct Matrix4x4f;

namespace Brisol
{
class IntShader;

// True while the render queue draws a renderer; fills objectToWorld, when given, with that
// renderer's object-to-world matrix.
using DrawnRendererQuery = bool (*)(Matrix4x4f* objectToWorld);
// The render queue registers its query; without one no renderer is ever being drawn.
void SetDrawnRendererQuery(DrawnRendererQuery query);

// A pass that renders into a temporary render texture of its slot: its size is fixed or a scale of
// the current target's.
class R2TPass : public Pass
{
public:
    explicit R2TPass(const ShaderState& state);

    Pass* Clone() const override;

    // The slot's temporary render texture at the size this use needs; null when none can be had.
    RenderTexture* GetSizedTexture();
    // "_BorderSize" of global sheet 0: border scale x the texture's width x 0.1.
    void CalcBorderSize(RenderTexture* texture);
    // Publishes the texture as a global texture projected onto the screen position of the renderer
    // being drawn; does nothing while no renderer is drawn.
    static void SetScreenTexture(RenderTexture* texture, const FastPropertyName& name);

    void SetBorderScale(const FloatVal& scale) { m_BorderScale = scale; }
    void SetTextureSize(int size) { m_TextureSize = size; }
    // Size 0: the size follows the scale.
    void SetTextureScale(float scale)
    {
        m_TextureSize = 0;
        m_TextureScale = scale;
    }
    void SetTextureName(const FastPropertyName& name) { m_TextureName = name; }

    const FloatVal& GetBorderScale() const { return m_BorderScale; }
    int GetTextureSize() const { return m_TextureSize; }
    float GetTextureScale() const { return m_TextureScale; }
    const FastPropertyName& GetTextureName() const { return m_TextureName; }
    int GetRenderTextureSlot() const { return m_RenderTextureSlot; }

protected:
    FloatVal m_BorderScale;
    int m_TextureSize = 0;
    float m_TextureScale = 0.5F;
    FastPropertyName m_TextureName;
    int m_RenderTextureSlot = 0;
};

// Copies what has been rendered so far into "_GrabTexture", once per camera and frame, and publishes
// it projected onto the screen; draws nothing itself.
class GrabPass : public R2TPass
{
public:
    explicit GrabPass(const ShaderState& state);

    void CollectChannels(ChannelAssigns& out, bool& requiresRenderTexture) override;
    bool ApplyPass() override;
    bool IsPassSupported() override;
    Pass* Clone() const override;
};

// Draws the object into its texture instead of the current target and publishes the texture as
// "_OffScreenTexture" when the next pass is set.
class OffScreenPass : public R2TPass
{
public:
    explicit OffScreenPass(const ShaderState& state);

    bool ApplyPass() override;
    bool IsPassSupported() override;
    Pass* Clone() const override;

    void SetClearColor(const vec4& color);
    void SetClearDepth(bool clear) { m_ClearDepth = clear; }
    bool GetClearColorFlag() const { return m_ClearColor; }
    bool GetClearDepth() const { return m_ClearDepth; }

    // Back to the previous target, then the texture is published.
    static void PostApply();

private:
    vec4 m_ClearColorValue;
    bool m_ClearColor = false;
    bool m_ClearDepth = false;
};

// The temporary render textures of the passes, by slot (0 grab, 1 off-screen); kept across frames.
extern std::vector<PPtr<RenderTexture>> s_RenderTextures;
// The grab shader, made on first use, and the frame and camera of the last grab.
extern IntShader* s_GrabShader;
extern int s_LastFrameCount;
extern const Camera* s_LastCamera;
extern const char* const kGrabBlitter;
} // namespace Brisol
