#pragma once

#include "Runtime/GfxDevice/opengles/GfxDevice.h"

#include <GLES/gl.h>

#include <memory>
#include <vector>

// A device whose render targets are GL framebuffers on the current context: a colour texture under
// the render texture's own texture name (so that materials can sample it) and a depth renderbuffer.
// What a camera draws into a render texture can then be read back. Activating no target binds the
// shell surface's framebuffer again. Cube and depth-only targets are refused.
class FramebufferTargetDevice final : public GfxDevice
{
public:
    ~FramebufferTargetDevice() override;

    RenderTextureHandle CreateRenderTexture(int textureName, int width, int height, DepthBufferFormat depthFormat,
                                            bool powerOfTwo, bool cubemap, bool mipMap, RenderTextureFormat format,
                                            int& deviceValue) override;
    void DestroyRenderTexture(RenderTextureHandle& handle, int deviceValue) override;
    void SetActiveRenderTexture(RenderTextureHandle handle, CubemapFace face) override;
    RenderTextureHandle GetActiveRenderTexture() const override { return m_Active; }

    // One pixel of the target as RGBA32, (0, 0) at the bottom left; false for a target this device
    // did not make or a pixel outside it.
    bool ReadPixel(RenderTextureHandle handle, int x, int y, unsigned char* rgba) const;

private:
    struct Target
    {
        GLuint framebuffer = 0;
        GLuint depth = 0;
        GLuint texture = 0;
        int width = 0;
        int height = 0;
    };
    const Target* Find(RenderTextureHandle handle) const;
    static void Release(const Target& target);

    std::vector<std::unique_ptr<Target>> m_Targets;
    RenderTextureHandle m_Active;
};
