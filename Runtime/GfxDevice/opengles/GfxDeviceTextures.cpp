/*
 * Manages the texture units of the fixed-function GLES device: binding and disabling textures,
 * activating units and setting LOD bias, while mirroring each unit's state in the device's shadow
 * copy and counting changes in the stats. Before each draw it walks the units enabled so far and
 * loads each enabled unit's texture matrix according to its tex-gen mode. Texture borders and cube
 * tex-gen modes are reported as unsupported.
 */
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceErrors.h"

#include <algorithm>

namespace
{
// Scales x and y by a half and adds a half: eye-space normals become coordinates in [0, 1].
const float kSphereMapMatrix[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1.0f};
} // namespace

void GfxDevice::ReportInvalidTextureUnit(int unit, const char* operation) const
{
    ReportGfxValueOutOfRange(operation, unit, __LINE__);
}

// The unit indexes the state table directly here, so callers pass a unit already in range.
void GfxDevice::BindTexture(int unit, unsigned texture)
{
    TextureUnitStateGLES& state = m_State.textures[unit];
    const GLFunctions& gl = GetGLFunctions();
    gl.glActiveTexture(GL_TEXTURE0 + unit);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    m_Stats.AddStateChange(kStateChangeTexture);
    state.enabled = true;
    state.texture = texture;
    // The high-water mark bounds BeforeDrawCall's walk; binding unit 1 when only unit 0 was ever
    // enabled raises it from 1 to 2.
    m_TextureUnitsEverEnabled = std::max(m_TextureUnitsEverEnabled, unit + 1);
}

void GfxDevice::ClearTexture(int unit)
{
    if (!IsValidTextureUnit(unit, "Texture unit"))
        return;
    TextureUnitStateGLES& state = m_State.textures[unit];
    // An already disabled unit issues no GL calls and only counts as a redundant change.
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

void GfxDevice::IssueTextureBias(int unit, float bias)
{
    // glTexEnvf acts on the unit currently active in GL, so the caller must activate this unit
    // first for the bias to land on it.
    GetGLFunctions().glTexEnvf(kGLTextureFilterControl, kGLTextureLodBias, bias);
    m_State.textures[unit].bias = bias;
}

void GfxDevice::SetTextureBorder(unsigned, TextureDimension, const float*)
{
    ReportGfxDeviceError("Texture borders are not supported by OpenGLES!", __LINE__);
}

// Leaves the matrix mode on modelview afterwards, because the drawing that follows expects it.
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
            // Zeroing the translation keeps only rotation and scale, so the sphere-map coordinates
            // follow normal directions, not the camera's position.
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
            // Identity leaves the coordinates untransformed for these modes before the refusal is
            // reported.
            gl.glLoadIdentity();
            ReportGfxDeviceError("TexGen cube modes are not supported by OpenGLES!", __LINE__);
            break;
        default:
            break;
        }
    }
    gl.glMatrixMode(GL_MODELVIEW);
}
