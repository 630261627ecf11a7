#pragma once

#include <GLES/gl.h>
#include <GLES/glext.h>

// The texture-filter-control environment of the level-of-detail bias extension (not in the ES headers).
const GLenum kGLTextureFilterControl = 0x8500;
const GLenum kGLTextureLodBias = 0x8501;

// Every OpenGL ES call of the engine goes through this one table, so that tests can record the exact
// calls and benchmarks can run without a context.
struct GLFunctions
{
    // Render state.
    void (*glEnable)(GLenum cap);
    void (*glDisable)(GLenum cap);
    void (*glDepthFunc)(GLenum func);
    void (*glDepthMask)(GLboolean flag);
    void (*glColorMask)(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
    void (*glAlphaFunc)(GLenum func, GLclampf ref);
    void (*glCullFace)(GLenum mode);
    void (*glFrontFace)(GLenum mode);
    void (*glBlendFunc)(GLenum sfactor, GLenum dfactor);
    void (*glHint)(GLenum target, GLenum mode);
    void (*glColor4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void (*glViewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*glScissor)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*glClearColor)(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
    void (*glClearDepthf)(GLclampf depth);
    void (*glClear)(GLbitfield mask);

    // Lighting, materials and fog.
    void (*glLightModelf)(GLenum pname, GLfloat param);
    void (*glLightModelfv)(GLenum pname, const GLfloat* params);
    void (*glMaterialf)(GLenum face, GLenum pname, GLfloat param);
    void (*glMaterialfv)(GLenum face, GLenum pname, const GLfloat* params);
    void (*glLightf)(GLenum light, GLenum pname, GLfloat param);
    void (*glLightfv)(GLenum light, GLenum pname, const GLfloat* params);
    void (*glFogf)(GLenum pname, GLfloat param);
    void (*glFogfv)(GLenum pname, const GLfloat* params);
    void (*glFogx)(GLenum pname, GLfixed param);

    // Matrices.
    void (*glMatrixMode)(GLenum mode);
    void (*glLoadMatrixf)(const GLfloat* m);
    void (*glMultMatrixf)(const GLfloat* m);
    void (*glLoadIdentity)();
    void (*glPushMatrix)();
    void (*glPopMatrix)();
    void (*glRotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);

    // Texture units and the texture environment.
    void (*glActiveTexture)(GLenum texture);
    void (*glClientActiveTexture)(GLenum texture);
    void (*glBindTexture)(GLenum target, GLuint texture);
    void (*glTexEnvi)(GLenum target, GLenum pname, GLint param);
    void (*glTexEnvf)(GLenum target, GLenum pname, GLfloat param);
    void (*glTexEnvfv)(GLenum target, GLenum pname, const GLfloat* params);

    // Textures.
    void (*glGenTextures)(GLsizei n, GLuint* textures);
    void (*glDeleteTextures)(GLsizei n, const GLuint* textures);
    void (*glTexImage2D)(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const GLvoid* pixels);
    void (*glTexSubImage2D)(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                            GLsizei height, GLenum format, GLenum type, const GLvoid* pixels);
    void (*glCompressedTexImage2D)(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                   GLsizei height, GLint border, GLsizei imageSize, const GLvoid* data);
    void (*glTexParameteri)(GLenum target, GLenum pname, GLint param);
    void (*glTexParameterf)(GLenum target, GLenum pname, GLfloat param);
    void (*glPixelStorei)(GLenum pname, GLint param);

    // Vertex arrays and drawing.
    void (*glEnableClientState)(GLenum array);
    void (*glDisableClientState)(GLenum array);
    void (*glVertexPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
    void (*glColorPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
    void (*glNormalPointer)(GLenum type, GLsizei stride, const GLvoid* pointer);
    void (*glTexCoordPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
    void (*glDrawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*glDrawElements)(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

    // Queries and read-back.
    void (*glGetFloatv)(GLenum pname, GLfloat* params);
    void (*glGetIntegerv)(GLenum pname, GLint* params);
    const GLubyte* (*glGetString)(GLenum name);
    GLenum (*glGetError)();
    void (*glReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                         GLvoid* pixels);
    void (*glFinish)();
    // Texture names.
    GLboolean (*glIsTexture)(GLuint texture);
};

// The table every engine GL call goes through; the real library's unless a test installed another.
// Read inline: every draw makes a few dozen calls through it.
extern const GLFunctions* g_CurrentGLFunctions;
inline const GLFunctions& GetGLFunctions() { return *g_CurrentGLFunctions; }
// Installs a table (the caller keeps it alive); null puts the real library back.
void SetGLFunctions(const GLFunctions* functions);

// The OpenGL ES library itself.
const GLFunctions& GetRealGLFunctions();
// Calls that do nothing: queries answer zero (identity for matrices), texture names count up.
const GLFunctions& GetNullGLFunctions();
