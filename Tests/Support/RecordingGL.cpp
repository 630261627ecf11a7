/*
 * Supplies a GL function table whose entries record each call as a GLCall on the live RecordingGL
 * instead of drawing, plus printing and building of GLCall values for test assertions.
 * Constructing a RecordingGL saves the current table, installs this one and makes itself the
 * target the lambdas reach through Active(); destruction restores the saved table. Array arguments
 * are copied into args after the scalar ones, and queries fill their outputs from the recorder or
 * with zero. Only one recorder should live at a time, since gActive holds one instance and any
 * destruction clears it.
 */
#include "Tests/Support/RecordingGL.h"

#include <cstdio>

namespace
{
// Active() dereferences this unchecked, so table entries must run only while a recorder lives.
RecordingGL* gActive = nullptr;
// File-wide and not reset per recorder, so texture names keep rising across tests, starting at 1.
GLuint gNextTextureName = 0;

// Every argument is widened to double, which holds any 32-bit GL integer exactly, so recorded
// values compare exactly.
void Rec(const char* name, std::initializer_list<double> args, const void* pointer = nullptr)
{
    RecordingGL::Active().Record(GLCall{name, std::vector<double>(args), pointer});
}

// Appends count floats after the head arguments; e.g. glLightfv with GL_SPOT_DIRECTION records
// light, pname and three values, five args in all.
void RecArray(const char* name, std::initializer_list<double> head, const GLfloat* values, int count)
{
    GLCall call{name, std::vector<double>(head), nullptr};
    for (int i = 0; i < count; ++i)
        call.args.push_back(values[i]);
    RecordingGL::Active().Record(std::move(call));
}

// Spot direction carries three floats; every other light parameter is read as four.
int LightValueCount(GLenum pname)
{
    return pname == GL_SPOT_DIRECTION ? 3 : 4;
}

// Aggregate initialization is positional, so each lambda must sit at the same place as its member
// in GLFunctions, or calls land in the wrong entry.
const GLFunctions kRecordingGL = {
    [](GLenum cap) { Rec("glEnable", {double(cap)}); },
    [](GLenum cap) { Rec("glDisable", {double(cap)}); },
    [](GLenum func) { Rec("glDepthFunc", {double(func)}); },
    [](GLboolean flag) { Rec("glDepthMask", {double(flag)}); },
    [](GLboolean r, GLboolean g, GLboolean b, GLboolean a) { Rec("glColorMask", {double(r), double(g), double(b), double(a)}); },
    [](GLenum func, GLclampf ref) { Rec("glAlphaFunc", {double(func), ref}); },
    [](GLenum mode) { Rec("glCullFace", {double(mode)}); },
    [](GLenum mode) { Rec("glFrontFace", {double(mode)}); },
    [](GLenum s, GLenum d) { Rec("glBlendFunc", {double(s), double(d)}); },
    [](GLenum target, GLenum mode) { Rec("glHint", {double(target), double(mode)}); },
    [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) { Rec("glColor4f", {r, g, b, a}); },
    [](GLint x, GLint y, GLsizei w, GLsizei h) { Rec("glViewport", {double(x), double(y), double(w), double(h)}); },
    [](GLint x, GLint y, GLsizei w, GLsizei h) { Rec("glScissor", {double(x), double(y), double(w), double(h)}); },
    [](GLclampf r, GLclampf g, GLclampf b, GLclampf a) { Rec("glClearColor", {r, g, b, a}); },
    [](GLclampf depth) { Rec("glClearDepthf", {depth}); },
    [](GLbitfield mask) { Rec("glClear", {double(mask)}); },
    [](GLenum pname, GLfloat param) { Rec("glLightModelf", {double(pname), param}); },
    [](GLenum pname, const GLfloat* params) { RecArray("glLightModelfv", {double(pname)}, params, 4); },
    [](GLenum face, GLenum pname, GLfloat param) { Rec("glMaterialf", {double(face), double(pname), param}); },
    [](GLenum face, GLenum pname, const GLfloat* params) {
        // Reads four floats for any pname.
        RecArray("glMaterialfv", {double(face), double(pname)}, params, 4);
    },
    [](GLenum light, GLenum pname, GLfloat param) { Rec("glLightf", {double(light), double(pname), param}); },
    [](GLenum light, GLenum pname, const GLfloat* params) {
        RecArray("glLightfv", {double(light), double(pname)}, params, LightValueCount(pname));
    },
    [](GLenum pname, GLfloat param) { Rec("glFogf", {double(pname), param}); },
    [](GLenum pname, const GLfloat* params) { RecArray("glFogfv", {double(pname)}, params, 4); },
    [](GLenum pname, GLfixed param) { Rec("glFogx", {double(pname), double(param)}); },
    [](GLenum mode) { Rec("glMatrixMode", {double(mode)}); },
    [](const GLfloat* m) { RecArray("glLoadMatrixf", {}, m, 16); },
    [](const GLfloat* m) { RecArray("glMultMatrixf", {}, m, 16); },
    []() { Rec("glLoadIdentity", {}); },
    []() { Rec("glPushMatrix", {}); },
    []() { Rec("glPopMatrix", {}); },
    [](GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { Rec("glRotatef", {angle, x, y, z}); },
    [](GLenum texture) { Rec("glActiveTexture", {double(texture)}); },
    [](GLenum texture) { Rec("glClientActiveTexture", {double(texture)}); },
    [](GLenum target, GLuint texture) { Rec("glBindTexture", {double(target), double(texture)}); },
    [](GLenum target, GLenum pname, GLint param) { Rec("glTexEnvi", {double(target), double(pname), double(param)}); },
    [](GLenum target, GLenum pname, GLfloat param) { Rec("glTexEnvf", {double(target), double(pname), param}); },
    [](GLenum target, GLenum pname, const GLfloat* params) {
        RecArray("glTexEnvfv", {double(target), double(pname)}, params, 4);
    },
    [](GLsizei n, GLuint* textures) {
        // Hands out fresh names before recording; e.g. two calls with n = 2 in a fresh process
        // yield 1, 2 then 3, 4.
        for (GLsizei i = 0; i < n; ++i)
            textures[i] = ++gNextTextureName;
        Rec("glGenTextures", {double(n)});
    },
    [](GLsizei n, const GLuint* textures) {
        // Records n followed by each deleted name, so a test can match them against the names
        // glGenTextures gave.
        GLCall call{"glDeleteTextures", {double(n)}, nullptr};
        for (GLsizei i = 0; i < n; ++i)
            call.args.push_back(textures[i]);
        RecordingGL::Active().Record(std::move(call));
    },
    [](GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format,
       GLenum type, const GLvoid* pixels) {
        // The pixel pointer is recorded, not the pixel data, so comparisons check which buffer was
        // passed.
        Rec("glTexImage2D",
            {double(target), double(level), double(internalFormat), double(width), double(height), double(border),
             double(format), double(type)},
            pixels);
    },
    [](GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
       const GLvoid* pixels) {
        Rec("glTexSubImage2D",
            {double(target), double(level), double(x), double(y), double(width), double(height), double(format),
             double(type)},
            pixels);
    },
    [](GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLint border,
       GLsizei imageSize, const GLvoid* data) {
        Rec("glCompressedTexImage2D",
            {double(target), double(level), double(internalFormat), double(width), double(height), double(border),
             double(imageSize)},
            data);
    },
    [](GLenum target, GLenum pname, GLint param) {
        Rec("glTexParameteri", {double(target), double(pname), double(param)});
    },
    [](GLenum target, GLenum pname, GLfloat param) { Rec("glTexParameterf", {double(target), double(pname), param}); },
    [](GLenum pname, GLint param) { Rec("glPixelStorei", {double(pname), double(param)}); },
    [](GLenum array) { Rec("glEnableClientState", {double(array)}); },
    [](GLenum array) { Rec("glDisableClientState", {double(array)}); },
    [](GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
        Rec("glVertexPointer", {double(size), double(type), double(stride)}, pointer);
    },
    [](GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
        Rec("glColorPointer", {double(size), double(type), double(stride)}, pointer);
    },
    [](GLenum type, GLsizei stride, const GLvoid* pointer) {
        Rec("glNormalPointer", {double(type), double(stride)}, pointer);
    },
    [](GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
        Rec("glTexCoordPointer", {double(size), double(type), double(stride)}, pointer);
    },
    [](GLenum mode, GLint first, GLsizei count) { Rec("glDrawArrays", {double(mode), double(first), double(count)}); },
    [](GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
        Rec("glDrawElements", {double(mode), double(count), double(type)}, indices);
    },
    [](GLenum pname, GLfloat* params) {
        // Only GL_MODELVIEW_MATRIX answers with data, copying the recorder's 16 floats; any other
        // pname gets a single 0.
        Rec("glGetFloatv", {double(pname)});
        const bool modelView = pname == GL_MODELVIEW_MATRIX;
        for (int i = 0; i < (modelView ? 16 : 1); ++i)
            params[i] = modelView ? RecordingGL::Active().modelViewMatrix[i] : 0.0f;
    },
    [](GLenum pname, GLint* params) {
        Rec("glGetIntegerv", {double(pname)});
        // Writes only the first element.
        params[0] = 0;
    },
    [](GLenum name) -> const GLubyte* {
        Rec("glGetString", {double(name)});
        return reinterpret_cast<const GLubyte*>("");
    },
    []() -> GLenum {
        Rec("glGetError", {});
        // Error checks always see GL_NO_ERROR, yet each check still appears in the record.
        return GL_NO_ERROR;
    },
    [](GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels) {
        // Nothing is written to pixels, so the destination buffer keeps its prior contents.
        Rec("glReadPixels", {double(x), double(y), double(width), double(height), double(format), double(type)},
            pixels);
    },
    []() { Rec("glFinish", {}); },
    [](GLuint texture) -> GLboolean {
        Rec("glIsTexture", {double(texture)});
        // Reports every name as not a texture, including names glGenTextures produced.
        return GL_FALSE;
    },
};
} // namespace

// Prints as name(arg, ...) with the pointer last; gtest uses this overload in failure messages.
void PrintTo(const GLCall& call, std::ostream* out)
{
    *out << call.name << "(";
    for (size_t i = 0; i < call.args.size(); ++i)
    {
        // 32 bytes fit any %g double and any 0x-prefixed 64-bit hex value.
        char text[32];
        // Integral values of 256 and above print in hex, the rest with %g: 4096 gives 0x1000, 255
        // gives 255, 0.5 gives 0.5 and -1 gives -1.
        const double value = call.args[i];
        // Enumerations read better in hexadecimal.
        if (value >= 0x100 && value == static_cast<double>(static_cast<long long>(value)))
            std::snprintf(text, sizeof(text), "0x%llX", static_cast<long long>(value));
        else
            std::snprintf(text, sizeof(text), "%g", value);
        *out << (i != 0 ? ", " : "") << text;
    }
    // A separating comma appears only when arguments came first.
    if (call.pointer != nullptr)
        *out << (call.args.empty() ? "" : ", ") << call.pointer;
    *out << ")";
}

// Builds an expected call to compare with recorded ones through the defaulted ==, which checks
// name, args and pointer.
GLCall Call(const char* name, std::initializer_list<double> args, const void* pointer)
{
    return GLCall{name, std::vector<double>(args), pointer};
}

// Captures the table in force before installing the recording one, so the destructor can put it
// back.
RecordingGL::RecordingGL() : m_Previous(&GetGLFunctions())
{
    gActive = this;
    SetGLFunctions(&kRecordingGL);
}

RecordingGL::~RecordingGL()
{
    // The saved table goes back before gActive is cleared, so later GL calls no longer reach the
    // recording lambdas.
    SetGLFunctions(m_Previous);
    gActive = nullptr;
}

RecordingGL& RecordingGL::Active()
{
    return *gActive;
}

std::vector<GLCall> RecordingGL::Take()
{
    // Swapping leaves m_Calls empty and hands back the recorded calls without copying them.
    std::vector<GLCall> calls;
    calls.swap(m_Calls);
    return calls;
}

// Returns copies in recording order; the record itself is unchanged.
std::vector<GLCall> RecordingGL::CallsNamed(const std::string& name) const
{
    std::vector<GLCall> calls;
    for (const GLCall& call : m_Calls)
        if (call.name == name)
            calls.push_back(call);
    return calls;
}
