#pragma once

#include "Runtime/GfxDevice/opengles/VBO.h"

#include <cstdint>
#include <string>

// The vertex inputs a channel can be bound to.
enum VertexComponent
{
    kVertexCompNone = 0,
    kVertexCompVertex = 1,
    kVertexCompColor = 2,
    kVertexCompNormal = 3,
    kVertexCompTexCoord = 4, // every stage's texture coordinate
    kVertexCompTexCoord0 = 5,
    kVertexCompTexCoord1 = 6,
    kVertexCompTexCoord7 = 12,
    kVertexCompAttrib0 = 13,
    kVertexCompAttrib15 = 28,
    kVertexCompCount = 29
};

// The channel names of the shader text, indexed by ShaderChannel.
extern const char* const kShaderChannelName[kShaderChannelCount];

namespace Brisol
{
// Which source channel feeds which vertex input of a pass.
class ChannelAssigns
{
public:
    ChannelAssigns();

    // Refused pairs are reported as parse errors and change nothing.
    void Bind(ShaderChannel source, VertexComponent target);
    void Unbind(VertexComponent target);
    void MergeWith(const ChannelAssigns& other);

    // -1 when the component is not bound.
    int GetSourceForTarget(VertexComponent target) const
    {
        return target >= 0 && target < kVertexCompCount ? m_Channels[target] : -1;
    }
    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    bool IsEmpty() const { return m_TargetMap == 0; }

private:
    int m_Channels[kVertexCompCount];
    uint32_t m_TargetMap = 0; // bit c: component c bound
    uint32_t m_SourceMap = 0; // bit s: channel s bound to some component
};

bool CheckChannelBinding(ShaderChannel source, VertexComponent target);
// The channel of an upper-cased name; -1 when it names none.
ShaderChannel GetShaderChannelFromName(const std::string& name);
} // namespace Brisol
