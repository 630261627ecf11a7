#pragma once

// Replays a recorded GL call stream straight into the library, for benchmarks that set the engine's
// frame against the bare cost of the calls it sends.

#include "Tests/Support/RecordingGL.h"

#include <GLES/gl.h>

#include <cstdint>
#include <vector>

// One recorded call, decoded once: its arguments as integers and as floats, and its client pointer.
struct ReplayCall
{
    void (*replay)(const ReplayCall& call);
    GLint i[4];
    GLfloat f[20];
    const void* pointer;
};

// Aborts on a call the replay does not know: a stream replayed in part would measure nothing.
ReplayCall DecodeReplayCall(const GLCall& call);
std::vector<ReplayCall> DecodeReplayStream(const std::vector<GLCall>& calls);

inline void ReplayStream(const std::vector<ReplayCall>& stream)
{
    for (const ReplayCall& call : stream)
        call.replay(call);
}

// The current viewport's pixels as RGBA bytes.
std::vector<uint8_t> ReadViewportPicture();

// The calling thread's CPU time.
double ThreadCPUMicroseconds();
