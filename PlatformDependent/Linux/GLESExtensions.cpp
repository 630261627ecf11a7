/*
 * Resolves the OES framebuffer-object entry points through SDL into one module-wide table, which
 * GetGLESExtensions hands out read-only.
 */
#include "PlatformDependent/Linux/GLESExtensions.h"

#include <SDL.h>

namespace
{
GLESExtensions gExtensions;

template <typename Function>
bool Load(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}
} // namespace

bool LoadGLESExtensions()
{
    GLESExtensions& e = gExtensions;
    // The && chain stops at the first name SDL cannot resolve, leaving that entry and the later
    // ones null, so a false result can leave the table partly filled.
    return Load(e.glGenFramebuffersOES, "glGenFramebuffersOES") &&
           Load(e.glDeleteFramebuffersOES, "glDeleteFramebuffersOES") &&
           Load(e.glBindFramebufferOES, "glBindFramebufferOES") &&
           Load(e.glFramebufferRenderbufferOES, "glFramebufferRenderbufferOES") &&
           Load(e.glCheckFramebufferStatusOES, "glCheckFramebufferStatusOES") &&
           Load(e.glGenRenderbuffersOES, "glGenRenderbuffersOES") &&
           Load(e.glDeleteRenderbuffersOES, "glDeleteRenderbuffersOES") &&
           Load(e.glBindRenderbufferOES, "glBindRenderbufferOES") &&
           Load(e.glRenderbufferStorageOES, "glRenderbufferStorageOES");
}

const GLESExtensions& GetGLESExtensions()
{
    return gExtensions;
}
