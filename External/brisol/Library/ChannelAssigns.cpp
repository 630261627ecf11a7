/*
 * Records, for each vertex input of a pass, which source channel feeds it, checking each pair
 * against fixed rules and keeping bit masks of bound inputs and of used channels beside the table;
 * refused pairs go to the parse error log.
 */
#include "External/brisol/Library/ChannelAssigns.h"

#include "External/brisol/Library/BrisolErrors.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

const char* const kShaderChannelName[kShaderChannelCount] = {"VERTEX",   "NORMAL",    "COLOR",
                                                             "TEXCOORD", "TEXCOORD1", "TANGENT"};

namespace
{
// Covers the generic texture-coordinate input and the per-stage ones from 0 to 7, values 4 to 12.
bool IsTexCoordTarget(VertexComponent target)
{
    return target >= kVertexCompTexCoord && target <= kVertexCompTexCoord7;
}

bool IsValidTarget(VertexComponent target)
{
    return target >= 0 && target < kVertexCompCount;
}
} // namespace

namespace Brisol
{
ChannelAssigns::ChannelAssigns()
{
    // -1 marks an unbound input, which GetSourceForTarget and MergeWith rely on.
    std::fill(std::begin(m_Channels), std::end(m_Channels), -1);
}

void ChannelAssigns::Bind(ShaderChannel source, VertexComponent target)
{
    if (!CheckChannelBinding(source, target))
        return;
    m_Channels[target] = source;
    // Example: binding the normal channel to kVertexCompNormal (3) stores the channel at entry 3
    // and sets bit 3 (value 8) in the target map.
    m_TargetMap |= 1u << target;
    if (source >= 0 && source < 32)
        m_SourceMap |= 1u << source;
}

void ChannelAssigns::Unbind(VertexComponent target)
{
    if (!IsValidTarget(target))
        return;
    m_Channels[target] = -1;
    m_TargetMap &= ~(1u << target);
}

void ChannelAssigns::MergeWith(const ChannelAssigns& other)
{
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if (other.m_Channels[component] != -1)
            Bind(static_cast<ShaderChannel>(other.m_Channels[component]), static_cast<VertexComponent>(component));
    }
}

bool CheckChannelBinding(ShaderChannel source, VertexComponent target)
{
    bool allowed = false;
    // Generic attributes 0-15 take any channel; the vertex, normal and colour inputs take only
    // their own channel, and the TexCoord0, TexCoord1 and Tangent channels may go to any
    // texture-coordinate input.
    if (target >= kVertexCompAttrib0 && target <= kVertexCompAttrib15)
        allowed = true;
    else if (source == kShaderChannelVertex)
        allowed = target == kVertexCompVertex;
    else if (source == kShaderChannelNormal)
        allowed = target == kVertexCompNormal;
    else if (source == kShaderChannelColor)
        allowed = target == kVertexCompColor;
    else if (source == kShaderChannelTexCoord0 || source == kShaderChannelTexCoord1 || source == kShaderChannelTangent)
        allowed = IsTexCoordTarget(target);
    if (allowed)
        return true;

    const char* name = source >= 0 && source < kShaderChannelCount ? kShaderChannelName[source] : "<none>";
    AddParseError(Format("Invalid channel binding (%s to %d)", name, static_cast<int>(target)), 0, 0);
    return false;
}

ShaderChannel GetShaderChannelFromName(const std::string& name)
{
    const std::string upper = ToUpper(name);
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (upper == kShaderChannelName[channel])
            return static_cast<ShaderChannel>(channel);
    return kShaderChannelNone;
}
} // namespace Brisol
