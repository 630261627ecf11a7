/*
 * Provides the two built-in GL function tables and the switch between them. kRealGL points every
 * entry at the OpenGL ES library. kNullGL replaces every call with one that does nothing apart
 * from filling query outputs and handing out texture names. Both are aggregate-initialised, so
 * their entries must stay in the exact order of the GLFunctions fields. g_CurrentGLFunctions
 * starts at the real table and is what GetGLFunctions reads on every call.
 */
#include "Runtime/GfxDevice/opengles/GLFunctions.h"

#include <algorithm>

namespace
{
const GLFunctions kRealGL = {
    ::glEnable,
    ::glDisable,
    ::glDepthFunc,
    ::glDepthMask,
    ::glColorMask,
    ::glAlphaFunc,
    ::glCullFace,
    ::glFrontFace,
    ::glBlendFunc,
    ::glHint,
    ::glColor4f,
    ::glViewport,
    ::glScissor,
    ::glClearColor,
    ::glClearDepthf,
    ::glClear,
    ::glLightModelf,
    ::glLightModelfv,
    ::glMaterialf,
    ::glMaterialfv,
    ::glLightf,
    ::glLightfv,
    ::glFogf,
    ::glFogfv,
    ::glFogx,
    ::glMatrixMode,
    ::glLoadMatrixf,
    ::glMultMatrixf,
    ::glLoadIdentity,
    ::glPushMatrix,
    ::glPopMatrix,
    ::glRotatef,
    ::glActiveTexture,
    ::glClientActiveTexture,
    ::glBindTexture,
    ::glTexEnvi,
    ::glTexEnvf,
    ::glTexEnvfv,
    ::glGenTextures,
    ::glDeleteTextures,
    ::glTexImage2D,
    ::glTexSubImage2D,
    ::glCompressedTexImage2D,
    ::glTexParameteri,
    ::glTexParameterf,
    ::glPixelStorei,
    ::glEnableClientState,
    ::glDisableClientState,
    ::glVertexPointer,
    ::glColorPointer,
    ::glNormalPointer,
    ::glTexCoordPointer,
    ::glDrawArrays,
    ::glDrawElements,
    ::glGetFloatv,
    ::glGetIntegerv,
    ::glGetString,
    ::glGetError,
    ::glReadPixels,
    ::glFinish,
    ::glIsTexture,
};

// The last name handed out by the null glGenTextures; it starts at 0, so the first name is 1 and
// later names count up from there.
GLuint gNullTextureName = 0;

// How many values a query writes; matrices answer the identity, everything else zero.
void NullGetFloatv(GLenum pname, GLfloat* params)
{
    const bool matrix = pname == GL_MODELVIEW_MATRIX || pname == GL_PROJECTION_MATRIX || pname == GL_TEXTURE_MATRIX;
    if (!matrix)
    {
        params[0] = 0.0f;
        return;
    }
    // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
    std::fill(params, params + 16, 0.0f);
    params[0] = params[5] = params[10] = params[15] = 1.0f;
}

// Capture-less lambdas convert to the plain function pointers of the fields, so each lambda's
// parameters must match its field's signature.
const GLFunctions kNullGL = {
    [](GLenum) {},
    [](GLenum) {},
    [](GLenum) {},
    [](GLboolean) {},
    [](GLboolean, GLboolean, GLboolean, GLboolean) {},
    [](GLenum, GLclampf) {},
    [](GLenum) {},
    [](GLenum) {},
    [](GLenum, GLenum) {},
    [](GLenum, GLenum) {},
    [](GLfloat, GLfloat, GLfloat, GLfloat) {},
    [](GLint, GLint, GLsizei, GLsizei) {},
    [](GLint, GLint, GLsizei, GLsizei) {},
    [](GLclampf, GLclampf, GLclampf, GLclampf) {},
    [](GLclampf) {},
    [](GLbitfield) {},
    [](GLenum, GLfloat) {},
    [](GLenum, const GLfloat*) {},
    [](GLenum, GLenum, GLfloat) {},
    [](GLenum, GLenum, const GLfloat*) {},
    [](GLenum, GLenum, GLfloat) {},
    [](GLenum, GLenum, const GLfloat*) {},
    [](GLenum, GLfloat) {},
    [](GLenum, const GLfloat*) {},
    [](GLenum, GLfixed) {},
    [](GLenum) {},
    [](const GLfloat*) {},
    [](const GLfloat*) {},
    []() {},
    []() {},
    []() {},
    [](GLfloat, GLfloat, GLfloat, GLfloat) {},
    [](GLenum) {},
    [](GLenum) {},
    [](GLenum, GLuint) {},
    [](GLenum, GLenum, GLint) {},
    [](GLenum, GLenum, GLfloat) {},
    [](GLenum, GLenum, const GLfloat*) {},
    [](GLsizei n, GLuint* textures) {
        // Fills all n names with successive values, continuing from the previous call.
        for (GLsizei i = 0; i < n; ++i)
            textures[i] = ++gNullTextureName;
    },
    [](GLsizei, const GLuint*) {},
    [](GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*) {},
    [](GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const GLvoid*) {},
    [](GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const GLvoid*) {},
    [](GLenum, GLenum, GLint) {},
    [](GLenum, GLenum, GLfloat) {},
    [](GLenum, GLint) {},
    [](GLenum) {},
    [](GLenum) {},
    [](GLint, GLenum, GLsizei, const GLvoid*) {},
    [](GLint, GLenum, GLsizei, const GLvoid*) {},
    [](GLenum, GLsizei, const GLvoid*) {},
    [](GLint, GLenum, GLsizei, const GLvoid*) {},
    [](GLenum, GLint, GLsizei) {},
    [](GLenum, GLsizei, GLenum, const GLvoid*) {},
    NullGetFloatv,
    [](GLenum, GLint* params) { params[0] = 0; },
    [](GLenum) -> const GLubyte* { return reinterpret_cast<const GLubyte*>(""); },
    []() -> GLenum { return GL_NO_ERROR; },
    [](GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*) {},
    []() {},
    [](GLuint) -> GLboolean { return GL_FALSE; },
};

} // namespace

// Starts at the real library, so no setup is needed before the first GL call.
const GLFunctions* g_CurrentGLFunctions = &kRealGL;

void SetGLFunctions(const GLFunctions* functions)
{
    // A null argument restores the real table rather than leaving a null pointer for
    // GetGLFunctions to dereference.
    g_CurrentGLFunctions = functions != nullptr ? functions : &kRealGL;
}

const GLFunctions& GetRealGLFunctions()
{
    return kRealGL;
}

const GLFunctions& GetNullGLFunctions()
{
    return kNullGL;
}
