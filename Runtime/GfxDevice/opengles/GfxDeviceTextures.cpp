#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceErrors.h"

#include <algorithm>

namespace
{
// Scales x and y by a half and adds a half: eye-space normals become coordinates in [0, 1].
const float kSphereMapMatrix[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1.0f};
const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Kept out of the texture operations, which every applied stage calls.
[[gnu::cold, gnu::noinline]] void ReportTextureUnitOutOfRange(const char* operation, int unit, int line)
{
    ReportGfxValueOutOfRange(operation, unit, line);
}
} // namespace

// Only this file's operations check units: defined inline here.
inline bool GfxDevice::IsValidTextureUnit(int unit, const char* operation) const
{
    if (unit >= 0 && unit < kMaxSupportedTextureUnits)
        return true;
    ReportTextureUnitOutOfRange(operation, unit, __LINE__);
    return false;
}

void GfxDevice::SetTexture(int unit, unsigned texture, TextureDimension, bool)
{
    if (!IsValidTextureUnit(unit, "Texture unit"))
        return;
    TextureUnitStateGLES& state = m_State.textures[unit];
    if (state.enabled && state.texture == texture)
    {
        m_Stats.AddRedundantStateChange(kStateChangeTexture);
        return;
    }
    const GLFunctions& gl = GetGLFunctions();
    gl.glActiveTexture(GL_TEXTURE0 + unit);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    m_Stats.AddStateChange(kStateChangeTexture);
    state.enabled = true;
    state.texture = texture;
    m_TextureUnitsEverEnabled = std::max(m_TextureUnitsEverEnabled, unit + 1);
}

void GfxDevice::ClearTexture(int unit)
{
    if (!IsValidTextureUnit(unit, "Texture unit"))
        return;
    TextureUnitStateGLES& state = m_State.textures[unit];
    if (!state.enabled)
    {
        m_Stats.AddRedundantStateChange(kStateChangeTexture);
        return;
    }
    const GLFunctions& gl = GetGLFunctions();
    gl.glActiveTexture(GL_TEXTURE0 + unit);
    gl.glDisable(GL_TEXTURE_2D);
    m_TextureUnitSlots[unit].identity = 0;
    m_Stats.AddStateChange(kStateChangeTexture);
    state.enabled = false;
}

void GfxDevice::ActivateTextureUnit(int unit)
{
    if (!IsValidTextureUnit(unit, "Texture unit"))
        return;
    GetGLFunctions().glActiveTexture(GL_TEXTURE0 + unit);
}

void GfxDevice::SetTextureTransform(int unit, TextureDimension, TexGenMode texGen, bool identity, const float* matrix,
                                    int, const float*)
{
    if (!IsValidTextureUnit(unit, "Texture unit"))
        return;
    TextureUnitStateGLES& state = m_State.textures[unit];
    state.texGen = texGen;
    const float* source = identity ? kIdentityMatrix : matrix;
    std::copy(source, source + 16, state.matrix);
}

void GfxDevice::SetTextureBias(int unit, float bias)
{
    if (!IsValidTextureUnit(unit, "Texture unit"))
        return;
    TextureUnitStateGLES& state = m_State.textures[unit];
    if (bias == state.bias)
        return;
    GetGLFunctions().glTexEnvf(kGLTextureFilterControl, kGLTextureLodBias, bias);
    state.bias = bias;
}

void GfxDevice::SetTextureBorder(unsigned, TextureDimension, const float*)
{
    ReportGfxDeviceError("Texture borders are not supported by OpenGLES!", __LINE__);
}

void GfxDevice::BeforeDrawCall()
{
    const GLFunctions& gl = GetGLFunctions();
    for (int unit = 0; unit < m_TextureUnitsEverEnabled; ++unit)
    {
        const TextureUnitStateGLES& state = m_State.textures[unit];
        if (!state.enabled)
            continue;
        float modelView[16];
        gl.glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        gl.glMatrixMode(GL_TEXTURE);
        switch (state.texGen)
        {
        case kTexGenDisabled:
        case kTexGenObject:
            gl.glLoadMatrixf(state.matrix);
            break;
        case kTexGenSphereMap:
            modelView[12] = modelView[13] = modelView[14] = 0.0f;
            gl.glLoadMatrixf(kSphereMapMatrix);
            gl.glMultMatrixf(modelView);
            break;
        case kTexGenEyeLinear:
        {
            float eye[16];
            gl.glGetFloatv(GL_MODELVIEW_MATRIX, eye);
            gl.glLoadMatrixf(state.matrix);
            gl.glMultMatrixf(eye);
            break;
        }
        case kTexGenCubeReflect:
        case kTexGenCubeNormal:
            gl.glLoadIdentity();
            ReportGfxDeviceError("TexGen cube modes are not supported by OpenGLES!", __LINE__);
            break;
        default:
            break;
        }
    }
    gl.glMatrixMode(GL_MODELVIEW);
}
