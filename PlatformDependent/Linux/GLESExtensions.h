#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

// OpenGL ES 1.1 extension entry points, loaded once a context is current.
struct GLESExtensions
{
    PFNGLGENFRAMEBUFFERSOESPROC glGenFramebuffersOES = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC glDeleteFramebuffersOES = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC glBindFramebufferOES = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC glFramebufferRenderbufferOES = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC glCheckFramebufferStatusOES = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC glGenRenderbuffersOES = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC glDeleteRenderbuffersOES = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC glBindRenderbufferOES = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC glRenderbufferStorageOES = nullptr;
};

// Loads the entry points; false when the context lacks the framebuffer-object extension.
bool LoadGLESExtensions();
const GLESExtensions& GetGLESExtensions();
