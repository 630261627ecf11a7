/*
 * Replays recorded fixed-function OpenGL calls for benchmarks. DecodeReplayStream turns each
 * recorded call into a ReplayCall holding a function pointer from kReplayers and its arguments
 * already converted, so replaying is a run of direct calls. ReadViewportPicture reads back the
 * viewport's pixels, and ThreadCPUMicroseconds times work in thread CPU time. An unknown call name
 * aborts the process while decoding, before anything is replayed.
 */
#include "Tests/Support/GLReplay.h"
#include "Tests/Support/BenchClock.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Pairs a call name with a lambda that unpacks a decoded ReplayCall into the real GL function.
struct Replayer
{
    const char* name;
    void (*replay)(const ReplayCall& call);
};

// The calls a lit frame of the player sends, straight into the library.
const Replayer kReplayers[] = {
    {"glEnable", [](const ReplayCall& c) { glEnable(GLenum(c.i[0])); }},
    {"glDisable", [](const ReplayCall& c) { glDisable(GLenum(c.i[0])); }},
    {"glDepthFunc", [](const ReplayCall& c) { glDepthFunc(GLenum(c.i[0])); }},
    {"glDepthMask", [](const ReplayCall& c) { glDepthMask(GLboolean(c.i[0])); }},
    {"glColorMask",
     [](const ReplayCall& c) { glColorMask(GLboolean(c.i[0]), GLboolean(c.i[1]), GLboolean(c.i[2]), GLboolean(c.i[3])); }},
    {"glAlphaFunc", [](const ReplayCall& c) { glAlphaFunc(GLenum(c.i[0]), c.f[1]); }},
    {"glCullFace", [](const ReplayCall& c) { glCullFace(GLenum(c.i[0])); }},
    {"glFrontFace", [](const ReplayCall& c) { glFrontFace(GLenum(c.i[0])); }},
    {"glBlendFunc", [](const ReplayCall& c) { glBlendFunc(GLenum(c.i[0]), GLenum(c.i[1])); }},
    {"glColor4f", [](const ReplayCall& c) { glColor4f(c.f[0], c.f[1], c.f[2], c.f[3]); }},
    {"glLightModelf", [](const ReplayCall& c) { glLightModelf(GLenum(c.i[0]), c.f[1]); }},
    {"glLightModelfv", [](const ReplayCall& c) { glLightModelfv(GLenum(c.i[0]), &c.f[1]); }},
    {"glMaterialf", [](const ReplayCall& c) { glMaterialf(GLenum(c.i[0]), GLenum(c.i[1]), c.f[2]); }},
    {"glMaterialfv", [](const ReplayCall& c) { glMaterialfv(GLenum(c.i[0]), GLenum(c.i[1]), &c.f[2]); }},
    {"glLightf", [](const ReplayCall& c) { glLightf(GLenum(c.i[0]), GLenum(c.i[1]), c.f[2]); }},
    {"glLightfv", [](const ReplayCall& c) { glLightfv(GLenum(c.i[0]), GLenum(c.i[1]), &c.f[2]); }},
    {"glFogf", [](const ReplayCall& c) { glFogf(GLenum(c.i[0]), c.f[1]); }},
    {"glFogfv", [](const ReplayCall& c) { glFogfv(GLenum(c.i[0]), &c.f[1]); }},
    {"glMatrixMode", [](const ReplayCall& c) { glMatrixMode(GLenum(c.i[0])); }},
    {"glLoadMatrixf", [](const ReplayCall& c) { glLoadMatrixf(c.f); }},
    {"glMultMatrixf", [](const ReplayCall& c) { glMultMatrixf(c.f); }},
    {"glLoadIdentity", [](const ReplayCall&) { glLoadIdentity(); }},
    {"glPushMatrix", [](const ReplayCall&) { glPushMatrix(); }},
    {"glPopMatrix", [](const ReplayCall&) { glPopMatrix(); }},
    {"glActiveTexture", [](const ReplayCall& c) { glActiveTexture(GLenum(c.i[0])); }},
    {"glClientActiveTexture", [](const ReplayCall& c) { glClientActiveTexture(GLenum(c.i[0])); }},
    {"glBindTexture", [](const ReplayCall& c) { glBindTexture(GLenum(c.i[0]), GLuint(c.i[1])); }},
    {"glTexEnvi", [](const ReplayCall& c) { glTexEnvi(GLenum(c.i[0]), GLenum(c.i[1]), c.i[2]); }},
    {"glTexEnvf", [](const ReplayCall& c) { glTexEnvf(GLenum(c.i[0]), GLenum(c.i[1]), c.f[2]); }},
    {"glTexEnvfv", [](const ReplayCall& c) { glTexEnvfv(GLenum(c.i[0]), GLenum(c.i[1]), &c.f[2]); }},
    {"glEnableClientState", [](const ReplayCall& c) { glEnableClientState(GLenum(c.i[0])); }},
    {"glDisableClientState", [](const ReplayCall& c) { glDisableClientState(GLenum(c.i[0])); }},
    {"glVertexPointer", [](const ReplayCall& c) { glVertexPointer(c.i[0], GLenum(c.i[1]), c.i[2], c.pointer); }},
    {"glColorPointer", [](const ReplayCall& c) { glColorPointer(c.i[0], GLenum(c.i[1]), c.i[2], c.pointer); }},
    {"glNormalPointer", [](const ReplayCall& c) { glNormalPointer(GLenum(c.i[0]), c.i[1], c.pointer); }},
    {"glTexCoordPointer", [](const ReplayCall& c) { glTexCoordPointer(c.i[0], GLenum(c.i[1]), c.i[2], c.pointer); }},
    {"glDrawArrays", [](const ReplayCall& c) { glDrawArrays(GLenum(c.i[0]), c.i[1], c.i[2]); }},
    {"glDrawElements", [](const ReplayCall& c) { glDrawElements(GLenum(c.i[0]), c.i[1], GLenum(c.i[2]), c.pointer); }},
    {"glViewport", [](const ReplayCall& c) { glViewport(c.i[0], c.i[1], c.i[2], c.i[3]); }},
    {"glScissor", [](const ReplayCall& c) { glScissor(c.i[0], c.i[1], c.i[2], c.i[3]); }},
    {"glClearColor", [](const ReplayCall& c) { glClearColor(c.f[0], c.f[1], c.f[2], c.f[3]); }},
    {"glClearDepthf", [](const ReplayCall& c) { glClearDepthf(c.f[0]); }},
    {"glClear", [](const ReplayCall& c) { glClear(GLbitfield(c.i[0])); }},
    {"glHint", [](const ReplayCall& c) { glHint(GLenum(c.i[0]), GLenum(c.i[1])); }},
    {"glPixelStorei", [](const ReplayCall& c) { glPixelStorei(GLenum(c.i[0]), c.i[1]); }},
    {"glGetError", [](const ReplayCall&) { (void)glGetError(); }},
    {"glGetIntegerv",
     [](const ReplayCall& c) {
         GLint values[16];
         // Reads into a local buffer of up to 16 values and throws them away, so only the call
         // itself is replayed.
         glGetIntegerv(GLenum(c.i[0]), values);
     }},
    {"glGetFloatv",
     [](const ReplayCall& c) {
         GLfloat values[16];
         glGetFloatv(GLenum(c.i[0]), values);
     }},
    {"glFinish", [](const ReplayCall&) { glFinish(); }},
};

} // namespace

ReplayCall DecodeReplayCall(const GLCall& call)
{
    ReplayCall decoded{};
    // Every entry is compared and a match sets replay; the names in the table are distinct, so
    // there is at most one match.
    for (const Replayer& replayer : kReplayers)
        if (call.name == replayer.name)
            decoded.replay = replayer.replay;
    // Unknown names abort rather than being skipped, so a stream is never replayed with a call
    // missing.
    if (decoded.replay == nullptr)
    {
        std::fprintf(stderr, "the replay does not know %s\n", call.name.c_str());
        std::abort();
    }
    // Each of the first 20 arguments goes to f as a float, and the first 4 also go to i as GLint,
    // so each lambda reads an argument from whichever array fits. For glMaterialfv(face, pname, r,
    // g, b, a), i[0] and i[1] hold face and pname, and f[2] onward hold the colour, whose address
    // &c.f[2] is passed.
    for (size_t k = 0; k < call.args.size() && k < 20; ++k)
    {
        if (k < 4)
            decoded.i[k] = static_cast<GLint>(call.args[k]);
        decoded.f[k] = static_cast<GLfloat>(call.args[k]);
    }
    // A matrix has no leading arguments.
    decoded.pointer = call.pointer;
    return decoded;
}

std::vector<uint8_t> ReadViewportPicture()
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Width and height are viewport[2] and viewport[3] at 4 bytes per pixel, so a 320 x 240
    // viewport needs 307200 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(viewport[2]) * static_cast<size_t>(viewport[3]) * 4);
    // Reads the viewport's size from the window origin (0, 0), not from its x and y, in OpenGL's
    // row order with the bottom row first.
    glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<ReplayCall> DecodeReplayStream(const std::vector<GLCall>& calls)
{
    std::vector<ReplayCall> stream;
    // Decoding the whole stream up front keeps name lookups and argument conversion out of the
    // replay loop.
    stream.reserve(calls.size());
    for (const GLCall& call : calls)
        stream.push_back(DecodeReplayCall(call));
    return stream;
}

double ThreadCPUMicroseconds()
{
    // Thread CPU time, so time spent by other threads and processes is not counted; 0.0025 s gives
    // 2500.
    return CpuSeconds() * 1e6;
}
