/*
 * Gives render textures real GL framebuffer objects through the OES framebuffer extension.
 * CreateRenderTexture allocates RGBA storage under the engine's texture name, a framebuffer and an
 * optional depth renderbuffer, restoring every binding it touched. m_Targets owns each Target, and
 * a handle carries the Target's address. SetActiveRenderTexture binds a target's framebuffer, or
 * the shell surface's for anything unknown, and records the choice in m_Active. Destruction
 * deactivates a target before deleting its GL objects, and ReadPixel binds a target only briefly.
 */
#include "Tests/Support/ManagedHost/FramebufferTargetDevice.h"

#include "Classes/WindowSurface.h"
#include "PlatformDependent/Linux/GLESExtensions.h"
#include "Runtime/Graphics/RenderTexture.h"

#include <GLES/glext.h>
#include <SDL.h>

#include <algorithm>

namespace
{
// The surface loads only what it needs of the framebuffer extension; texture attachments are ours.
PFNGLFRAMEBUFFERTEXTURE2DOESPROC FramebufferTexture2D()
{
    // The function-local static looks the entry point up once and caches the result, a null one
    // included.
    static const auto function =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2DOES"));
    return function;
}

GLint CurrentBinding(GLenum binding)
{
    // The name stays 0 if the query writes nothing.
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return name;
}
} // namespace

FramebufferTargetDevice::~FramebufferTargetDevice()
{
    // Deactivating first rebinds the shell surface's framebuffer before the target's framebuffer
    // is deleted.
    if (m_Active.IsValid())
        SetActiveRenderTexture({}, -1);
    for (const std::unique_ptr<Target>& target : m_Targets)
        Release(*target);
}

RenderTextureHandle FramebufferTargetDevice::CreateRenderTexture(int textureName, int width, int height,
                                                                 DepthBufferFormat depthFormat, bool, bool cubemap,
                                                                 bool, RenderTextureFormat format, int& deviceValue)
{
    const GLESExtensions& gl = GetGLESExtensions();
    // Refused requests return an empty handle. The power-of-two and mip-map flags are ignored.
    if (cubemap || format == kRTFormatDepth || FramebufferTexture2D() == nullptr || gl.glGenFramebuffersOES == nullptr)
        return {};
    auto target = std::make_unique<Target>();
    target->width = width;
    target->height = height;
    target->texture = static_cast<GLuint>(textureName);

    // The engine's device caches its bindings: every binding changed here is put back.
    const GLint previousTexture = CurrentBinding(GL_TEXTURE_BINDING_2D);
    const GLint previousFramebuffer = CurrentBinding(GL_FRAMEBUFFER_BINDING_OES);
    const GLint previousRenderbuffer = CurrentBinding(GL_RENDERBUFFER_BINDING_OES);
    glBindTexture(GL_TEXTURE_2D, target->texture);
    // Null data allocates uninitialised RGBA8 storage under the engine's texture name, whatever
    // colour format was asked for.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenFramebuffersOES(1, &target->framebuffer);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, target->framebuffer);
    FramebufferTexture2D()(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, target->texture, 0);
    if (depthFormat != kDepthFormatNone)
    {
        gl.glGenRenderbuffersOES(1, &target->depth);
        gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, target->depth);
        // Every depth format other than 16-bit gets a 24-bit renderbuffer.
        gl.glRenderbufferStorageOES(GL_RENDERBUFFER_OES,
                                    depthFormat == kDepthFormat16 ? GL_DEPTH_COMPONENT16_OES : GL_DEPTH_COMPONENT24_OES,
                                    width, height);
        gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                        target->depth);
    }
    // Completeness is checked while the new framebuffer is still bound. The bindings are restored
    // before the incomplete case returns.
    const bool complete = gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(previousRenderbuffer));
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previousFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (!complete)
    {
        // Release also deletes the texture under the engine's texture name.
        Release(*target);
        return {};
    }
    deviceValue = 0;
    m_Targets.push_back(std::move(target));
    // The handle holds the Target's address, which stays fixed as the vector grows because each
    // Target lives in its own unique_ptr.
    return RenderTextureHandle{m_Targets.back().get()};
}

void FramebufferTargetDevice::DestroyRenderTexture(RenderTextureHandle& handle, int)
{
    if (handle.object == m_Active.object)
        SetActiveRenderTexture({}, -1);
    const auto found = std::find_if(m_Targets.begin(), m_Targets.end(),
                                    [&](const std::unique_ptr<Target>& target) { return target.get() == handle.object; });
    // A handle this device did not make, or one already destroyed, is a no-op and is left
    // unchanged.
    if (found == m_Targets.end())
        return;
    Release(**found);
    m_Targets.erase(found);
    handle = {};
}

void FramebufferTargetDevice::SetActiveRenderTexture(RenderTextureHandle handle, CubemapFace)
{
    const Target* target = Find(handle);
    // An empty or unknown handle falls back to the shell surface, and m_Active then becomes empty.
    const GLuint framebuffer = target != nullptr ? target->framebuffer : GetShellSurface().framebuffer;
    GetGLESExtensions().glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    m_Active = target != nullptr ? handle : RenderTextureHandle{};
}

bool FramebufferTargetDevice::ReadPixel(RenderTextureHandle handle, int x, int y, unsigned char* rgba) const
{
    const Target* target = Find(handle);
    if (target == nullptr || x < 0 || y < 0 || x >= target->width || y >= target->height)
        return false;
    const GLESExtensions& gl = GetGLESExtensions();
    // The framebuffer binding and the pack alignment are saved and restored, so the engine's
    // cached GL state stays true.
    const GLint previousFramebuffer = CurrentBinding(GL_FRAMEBUFFER_BINDING_OES);
    const GLint previousAlignment = CurrentBinding(GL_PACK_ALIGNMENT);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, target->framebuffer);
    // Pending errors are drained, so the check after glReadPixels reflects only this read.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Coordinates follow GL: (0, 0) is the bottom-left pixel.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const bool read = glGetError() == GL_NO_ERROR;
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previousFramebuffer));
    return read;
}

const FramebufferTargetDevice::Target* FramebufferTargetDevice::Find(RenderTextureHandle handle) const
{
    // Handles are matched by address only, by a linear search.
    for (const std::unique_ptr<Target>& target : m_Targets)
        if (target.get() == handle.object)
            return target.get();
    return nullptr;
}

void FramebufferTargetDevice::Release(const Target& target)
{
    const GLESExtensions& gl = GetGLESExtensions();
    // A depth name of 0 means no renderbuffer was made.
    if (target.depth != 0)
        gl.glDeleteRenderbuffersOES(1, &target.depth);
    gl.glDeleteFramebuffersOES(1, &target.framebuffer);
    glDeleteTextures(1, &target.texture);
}
