#pragma once

#include "Runtime/GfxDevice/opengles/GLFunctions.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

// One recorded GL call: its name, its values (arrays a call reads are spelled out, enums and
// integers as numbers) and the client pointer it was handed, if any.
struct GLCall
{
    std::string name;
    std::vector<double> args;
    const void* pointer = nullptr;

    bool operator==(const GLCall& other) const = default;
};
void PrintTo(const GLCall& call, std::ostream* out);

GLCall Call(const char* name, std::initializer_list<double> args = {}, const void* pointer = nullptr);

// Installs a GL table that records every call instead of drawing, for as long as it lives.
// Queries answer from the recorder: the modelview matrix below, zero otherwise.
class RecordingGL
{
public:
    RecordingGL();
    ~RecordingGL();
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    const std::vector<GLCall>& Calls() const { return m_Calls; }
    // The calls recorded so far, forgetting them.
    std::vector<GLCall> Take();
    void Clear() { m_Calls.clear(); }
    // The calls of one name, in order.
    std::vector<GLCall> CallsNamed(const std::string& name) const;

    float modelViewMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Used by the recording functions.
    static RecordingGL& Active();
    void Record(GLCall call) { m_Calls.push_back(std::move(call)); }

private:
    std::vector<GLCall> m_Calls;
    const GLFunctions* m_Previous;
};
