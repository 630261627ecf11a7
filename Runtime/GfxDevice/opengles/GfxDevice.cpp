/*
 * Drives OpenGL ES 1.x fixed-function state. Each setter compares the request with the
 * DeviceStateGL cache held in m_State, calls GL only when they differ, and then records the new
 * value. Invalidate fills that cache with sentinels, mostly -1, that ordinary requests differ
 * from, so the next request reaches GL. Both construction and InvalidateState run it. Blend
 * factors and depth-write modes go through per-device tables whose application entries are
 * rewritten at run time. Release callbacks live in one function-local list and run from the
 * destructor while the dying device is current.
 */
#include "Runtime/GfxDevice/opengles/GfxDevice.h"

#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceErrors.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Input/ScreenManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Written only through SetGfxDevice. The destructor below clears it when the device being
// destroyed is current.
GfxDevice* g_CurrentGfxDevice = nullptr;

namespace
{

// Entry 0 is never used: function 0 switches the test off.
const GLenum s_GLDepthMode[kFuncCount] = {GL_NEVER, GL_NEVER, GL_LESS,     GL_EQUAL, GL_LEQUAL,
                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Same layout as the depth table, indexed by CompareFunction. ChangeAlphaTest disables the alpha
// test for kFuncDisabled instead of reading entry 0.
const GLenum s_GLAlphaMode[kFuncCount] = {GL_NEVER, GL_NEVER, GL_LESS,     GL_EQUAL, GL_LEQUAL,
                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Constant-colour factors are refused (-1); the last two entries are the application's factors.
const int kInitialBlendFactors[kBlendCount] = {
    GL_ZERO,      GL_ONE,           GL_DST_COLOR,           GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA,
    -1,           -1,               -1,                     -1,           GL_ONE,                 GL_ZERO};

// Mode 0 has an entry, but fog is switched off through DisableFog.
const GLenum s_GLFogModes[kFogModeCount] = {GL_LINEAR, GL_LINEAR, GL_EXP, GL_EXP2};

// Sent as every light's ambient colour, and as the diffuse colour of a light being disabled.
const float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// Marks a cached colour as unknown. Real colours are rarely all -1, so the next Differs check
// fails and the colour is sent.
void SetInvalid(float* values, int count)
{
    std::fill(values, values + count, -1.0f);
}

// Compares the bit patterns of exactly four floats. 0.0 and -0.0 therefore count as different and
// cost one extra GL call.
bool Differs(const float* cached, const float* value)
{
    return std::memcmp(cached, value, 4 * sizeof(float)) != 0;
}

void Store(float* cached, const float* value)
{
    std::memcpy(cached, value, 4 * sizeof(float));
}

// Turns a GL capability on or off, for callers that hold a bool rather than choosing a GL call.
void EnableOrDisable(GLenum cap, bool on)
{
    const GLFunctions& gl = GetGLFunctions();
    if (on)
        gl.glEnable(cap);
    else
        gl.glDisable(cap);
}

// GL_CW when an even number of the three flips is set.
GLenum FrontFaceFor(const DeviceStateGL& state)
{
    // Example: app flip on, user flip on, inversion off gives 2 flips, an even count, so GL_CW.
    // Turning any single flag on alone gives 1 flip, so GL_CCW.
    const int flips = int(state.appBackfaceMode) + int(state.userBackfaceMode) + int(state.invertProjectionMatrix);
    return (flips & 1) != 0 ? GL_CCW : GL_CW;
}
} // namespace

void TextureUnitStateGLES::Invalidate()
{
    // All-ones values stand for "unknown". SetTexture compares texture together with enabled, and
    // enabled is cleared below, so the next SetTexture binds.
    texture = static_cast<unsigned>(-1);
    colorCombiner = static_cast<unsigned>(-1);
    alphaCombiner = static_cast<unsigned>(-1);
    SetInvalid(envColor, 4);
    texGen = -1;
    // The matrix is reset to identity rather than to a sentinel. SetTextureTransform overwrites it
    // without comparing.
    std::fill(matrix, matrix + 16, 0.0f);
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
    // Differs from ordinary biases, so the first SetTextureBias after invalidation reaches
    // IssueTextureBias.
    bias = 1000000.0f;
    // Makes SetTexture's redundancy check fail for every unit until it binds again.
    enabled = false;
}

DeviceStateGL::DeviceStateGL() = default;
DeviceStateGL::~DeviceStateGL() = default;

void DeviceStateGL::Invalidate()
{
    // -1 lies outside every enum range the setters accept, so each inline check misses after
    // invalidation.
    depthFunc = -1;
    depthWrite = -1;
    blending = -1;
    srcBlend = -1;
    destBlend = -1;
    alphaFunc = -1;
    alphaValue = -1.0f;
    alphaToMask = -1;
    culling = -1;
    normalization = -1;
    scissor = -1;
    lighting = -1;
    SetInvalid(matDiffuse, 4);
    SetInvalid(matAmbient, 4);
    SetInvalid(matSpecular, 4);
    SetInvalid(matEmissive, 4);
    SetInvalid(ambient, 4);
    matShininess = -1.0f;
    colorMaterial = -1;
    fogMode = -1;
    SetInvalid(fogColor, 4);
    fogStart = -1.0f;
    fogEnd = -1.0f;
    fogDensity = -1.0f;
    colorWriteMask = -1;
    for (TextureUnitStateGLES& unit : textures)
        unit.Invalidate();
    for (VertexLightStateGLES& light : lights)
        light = VertexLightStateGLES{-1, -1.0f, -1000.0f};

    // Fixed defaults issued on every invalidation. Fog is switched off in GL and the cache is set
    // to match, so a following DisableFog returns early.
    const GLFunctions& gl = GetGLFunctions();
    gl.glHint(GL_FOG_HINT, GL_NICEST);
    gl.glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    gl.glFogf(GL_FOG_DENSITY, 0.0f);
    gl.glDisable(GL_FOG);
    fogMode = kFogDisabled;
    fogDensity = 0.0f;
    // The three flip flags are not reset here, so the winding re-issued is the one they currently
    // give.
    gl.glFrontFace(FrontFaceFor(*this));
}

void ScaleOffsetShaderParams::SetValue(int propertyID, const float* value)
{
    // -1 names no property, so the call is ignored.
    if (propertyID == -1)
        return;
    // Every entry with the ID is updated, not only the first. An unknown ID changes nothing.
    for (int i = 0; i < count; ++i)
        if (entries[i].propertyID == propertyID)
            entries[i].value = Vector4f(value[0], value[1], value[2], value[3]);
}

GfxDevice::GfxDevice()
{
    // A per-device copy, so that SetAppBlendModes can rewrite the application entries without
    // touching the shared table.
    std::copy(kInitialBlendFactors, kInitialBlendFactors + kBlendCount, m_BlendFactors);
    // Maps each depth-write mode to a GL mask of 0 or 1. The application entry starts on until
    // SetAppDepthWriteMode changes it.
    m_DepthWriteModes[kDepthWriteOff] = 0;
    m_DepthWriteModes[kDepthWriteOn] = 1;
    m_DepthWriteModes[kDepthWriteApp] = 1;
    // Invalidate issues GL calls, so GL must be usable when a device is constructed.
    m_State.Invalidate();
    m_Stats.ResetFrame();
}

namespace
{
std::vector<GfxDeviceReleaseCallback>& ReleaseCallbacks()
{
    // Built on first use, so registrations made from static initializers do not depend on
    // initialization order.
    static std::vector<GfxDeviceReleaseCallback> callbacks;
    return callbacks;
}
} // namespace

void RegisterGfxDeviceReleaseCallback(GfxDeviceReleaseCallback callback)
{
    std::vector<GfxDeviceReleaseCallback>& callbacks = ReleaseCallbacks();
    // A duplicate registration is ignored, so each callback runs once per device destruction, in
    // registration order.
    if (std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

GfxDevice::~GfxDevice()
{
    // The device is made current for the callbacks, so GetGfxDevice returns the dying device
    // inside them.
    GfxDevice* const current = GetGfxDevice();
    SetGfxDevice(this);
    for (const GfxDeviceReleaseCallback callback : ReleaseCallbacks())
        callback(*this);
    // The previous device is restored, unless it was this one. In that case the global becomes
    // null rather than pointing at a destroyed device.
    SetGfxDevice(current != this ? current : nullptr);
}

void GfxDevice::PresentFrame()
{
    PresentContextGLES();
    // Reset only after presenting, because GL may read this memory until then.
    m_FrameMemory.Reset();
}

void GfxDevice::InvalidateState()
{
    // DeviceSlot defaults are identity 0 and changeCount 0. The dynamic VBO in m_State survives,
    // since Invalidate does not touch it.
    m_State.Invalidate();
    std::fill(std::begin(m_TextureUnitSlots), std::end(m_TextureUnitSlots), DeviceSlot());
    std::fill(std::begin(m_LightSlots), std::end(m_LightSlots), DeviceSlot());
}

void GfxDevice::ChangeDepthParams(DepthWriteMode write, CompareFunction func)
{
    // Both indexes are checked before they select table entries. The inline SetDepthParams applies
    // the same bounds before it compares.
    if (func < 0 || func >= kFuncCount)
        return ReportGfxValueOutOfRange("Depth compare function", func, __LINE__);
    if (write < 0 || write >= kDepthWriteCount)
        return ReportGfxValueOutOfRange("Depth write mode", write, __LINE__);
    const GLFunctions& gl = GetGLFunctions();
    if (func != m_State.depthFunc)
    {
        if (func == kFuncDisabled)
            gl.glDisable(GL_DEPTH_TEST);
        else
        {
            // The compare function is set before the test is enabled, so the test never runs with
            // a stale function.
            gl.glDepthFunc(s_GLDepthMode[func]);
            gl.glEnable(GL_DEPTH_TEST);
        }
        m_State.depthFunc = func;
    }
    // kDepthWriteApp reads whatever SetAppDepthWriteMode stored. Example: after
    // SetAppDepthWriteMode(false), SetDepthParams(kDepthWriteApp, f) maps to 0 and issues
    // glDepthMask(GL_FALSE) if the cache held 1.
    const int depthWrite = m_DepthWriteModes[write];
    if (depthWrite != m_State.depthWrite)
    {
        gl.glDepthMask(depthWrite != 0 ? GL_TRUE : GL_FALSE);
        m_State.depthWrite = depthWrite;
    }
}

void GfxDevice::SetAppDepthWriteMode(bool write)
{
    // Only the table changes. GL sees the new mode at the next SetDepthParams that passes
    // kDepthWriteApp.
    m_DepthWriteModes[kDepthWriteApp] = write ? 1 : 0;
}

void GfxDevice::SetColorWriteMask(int mask)
{
    // Bits 8, 4, 2 and 1 are red, green, blue and alpha, so 15 writes all channels. The -1
    // sentinel never equals a 0..15 mask.
    if (mask == m_State.colorWriteMask)
        return;
    GetGLFunctions().glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    m_State.colorWriteMask = mask;
}

void GfxDevice::ChangeAlphaTest(CompareFunction func, float ref, bool alphaToMask)
{
    if (func < 0 || func >= kFuncCount)
        return ReportGfxValueOutOfRange("Alpha compare function", func, __LINE__);
    const GLFunctions& gl = GetGLFunctions();
    // A new reference value re-issues the state even when the function is unchanged.
    if (func != m_State.alphaFunc || ref != m_State.alphaValue)
    {
        if (func == kFuncDisabled)
            gl.glDisable(GL_ALPHA_TEST);
        else
        {
            gl.glAlphaFunc(s_GLAlphaMode[func], ref);
            gl.glEnable(GL_ALPHA_TEST);
        }
        m_State.alphaFunc = func;
        m_State.alphaValue = ref;
    }
    // Without multisampling, alpha-to-coverage is never touched and its cache stays as it was. The
    // inline SetAlphaTest skips this comparison in the same case.
    if (gGraphicsCaps.hasMultiSample && int(alphaToMask) != m_State.alphaToMask)
    {
        EnableOrDisable(GL_SAMPLE_ALPHA_TO_COVERAGE, alphaToMask);
        m_State.alphaToMask = alphaToMask;
    }
}

void GfxDevice::ChangeCulling(CullMode mode)
{
    const GLFunctions& gl = GetGLFunctions();
    if (mode == kCullOff)
        gl.glDisable(GL_CULL_FACE);
    else if (mode == kCullFront || mode == kCullBack)
    {
        gl.glCullFace(mode == kCullFront ? GL_FRONT : GL_BACK);
        gl.glEnable(GL_CULL_FACE);
    }
    // Cached after the GL calls so that SetCulling can skip a repeat of the same mode.
    m_State.culling = mode;
}

void GfxDevice::IssueFrontFace()
{
    GetGLFunctions().glFrontFace(FrontFaceFor(m_State));
}

void GfxDevice::SetAppBackfaceMode(bool flip)
{
    // Each of the three flip setters re-issues the winding only when its own flag changes. The
    // winding depends on all three, through FrontFaceFor.
    if (flip == m_State.appBackfaceMode)
        return;
    m_State.appBackfaceMode = flip;
    IssueFrontFace();
}

void GfxDevice::SetUserBackfaceMode(bool flip)
{
    if (flip == m_State.userBackfaceMode)
        return;
    m_State.userBackfaceMode = flip;
    IssueFrontFace();
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_State.invertProjectionMatrix)
        return;
    m_State.invertProjectionMatrix = invert;
    IssueFrontFace();
}

void GfxDevice::SetNormalization(NormalizationMode mode)
{
    if (mode == m_State.normalization)
        return;
    const GLFunctions& gl = GetGLFunctions();
    // Disabled turns both switches off. Scale uses only GL_RESCALE_NORMAL. Every other mode uses
    // only GL_NORMALIZE, so at most one of the two is ever on.
    if (mode == kNormalizationDisabled)
    {
        gl.glDisable(GL_NORMALIZE);
        gl.glDisable(GL_RESCALE_NORMAL);
    }
    else if (mode == kNormalizationScale)
    {
        gl.glDisable(GL_NORMALIZE);
        gl.glEnable(GL_RESCALE_NORMAL);
    }
    else
    {
        gl.glEnable(GL_NORMALIZE);
        gl.glDisable(GL_RESCALE_NORMAL);
    }
    m_State.normalization = mode;
}

void GfxDevice::SetAppBlendModes(BlendMode src, BlendMode dst)
{
    if (src < 0 || src >= kBlendCount)
        return ReportGfxValueOutOfRange("Blend factor", src, __LINE__);
    if (dst < 0 || dst >= kBlendCount)
        return ReportGfxValueOutOfRange("Blend factor", dst, __LINE__);
    // Both factors are read before either application entry is written. A src or dst naming an
    // application entry therefore copies its previous value.
    const int srcFactor = m_BlendFactors[src];
    const int dstFactor = m_BlendFactors[dst];
    m_BlendFactors[kBlendAppSrcAdd] = srcFactor;
    // The stored factor may be -1 when src or dst names a constant-colour entry. ChangeBlending
    // later refuses that pair.
    m_BlendFactors[kBlendAppDstAdd] = dstFactor;
}

void GfxDevice::ChangeBlending(BlendMode src, BlendMode dst)
{
    if (src < 0 || src >= kBlendCount)
        return ReportGfxValueOutOfRange("Blend factor", src, __LINE__);
    if (dst < 0 || dst >= kBlendCount)
        return ReportGfxValueOutOfRange("Blend factor", dst, __LINE__);
    const int srcFactor = m_BlendFactors[src];
    const int dstFactor = m_BlendFactors[dst];
    // Refused before any GL call, so the cache still matches GL.
    if (srcFactor == -1 || dstFactor == -1)
        return ReportGfxDeviceError("Blend mode with constant color/alpha are not supported by OpenGLES!", __LINE__);

    const GLFunctions& gl = GetGLFunctions();
    // ONE/ZERO leaves the destination unchanged by the source blend, so blending is switched off
    // instead. The cached factors are kept, so turning blending back on with the same pair skips
    // glBlendFunc.
    if (srcFactor == GL_ONE && dstFactor == GL_ZERO)
    {
        if (m_State.blending != 0)
            gl.glDisable(GL_BLEND);
        m_State.blending = 0;
        return;
    }
    if (srcFactor != m_State.srcBlend || dstFactor != m_State.destBlend)
    {
        gl.glBlendFunc(static_cast<GLenum>(srcFactor), static_cast<GLenum>(dstFactor));
        m_State.srcBlend = srcFactor;
        m_State.destBlend = dstFactor;
    }
    // Enabled after the factors are set. The inline SetBlending only skips when blending is 1 and
    // both factors match.
    if (m_State.blending != 1)
    {
        gl.glEnable(GL_BLEND);
        m_State.blending = 1;
    }
}

void GfxDevice::ChangeLighting(bool on)
{
    EnableOrDisable(GL_LIGHTING, on);
    // SetLighting compared already. This only records the bool as 0 or 1.
    m_State.lighting = on;
}

void GfxDevice::ChangeColorMaterial(ColorMaterialMode mode)
{
    // Only Disabled and AmbientAndDiffuse pass without an error report.
    if (mode != kColorMatDisabled && mode != kColorMatAmbientAndDiffuse)
        ReportGfxDeviceError("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!",
                             __LINE__);
    EnableOrDisable(GL_COLOR_MATERIAL, mode != kColorMatDisabled);
    m_State.colorMaterial = mode;
}

void GfxDevice::SetMaterial(const float* ambient, const float* diffuse, const float* specular, const float* emission,
                            float shininess)
{
    const GLFunctions& gl = GetGLFunctions();
    struct Colour
    {
        GLenum name;
        const float* value;
        float* cached;
    };
    // Pairs each GL material colour with its argument and cache slot, so each is compared and sent
    // independently.
    const Colour colours[] = {{GL_AMBIENT, ambient, m_State.matAmbient},
                              {GL_DIFFUSE, diffuse, m_State.matDiffuse},
                              {GL_SPECULAR, specular, m_State.matSpecular},
                              {GL_EMISSION, emission, m_State.matEmissive}};
    for (const Colour& colour : colours)
    {
        if (!Differs(colour.cached, colour.value))
            continue;
        gl.glMaterialfv(GL_FRONT_AND_BACK, colour.name, colour.value);
        Store(colour.cached, colour.value);
    }
    if (shininess != m_State.matShininess)
    {
        // Shininess is clamped to 0..1 and scaled to GL's 0..128; 0.5 gives 64. The unclamped
        // value is cached, so 1.5 then 2.0 issue two calls that both give 128.
        gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(shininess, 0.0f, 1.0f) * 128.0f);
        m_State.matShininess = shininess;
    }

    // Colours that follow the vertex colour are not known to the cache.
    switch (m_State.colorMaterial)
    {
    case kColorMatAmbient:
        SetInvalid(m_State.matAmbient, 4);
        break;
    case kColorMatDiffuse:
        SetInvalid(m_State.matDiffuse, 4);
        break;
    case kColorMatSpecular:
        SetInvalid(m_State.matSpecular, 4);
        break;
    case kColorMatEmission:
        SetInvalid(m_State.matEmissive, 4);
        break;
    // With color material off or in AmbientAndDiffuse, ambient and diffuse are both forgotten. The
    // next SetMaterial therefore re-sends them, even if they are unchanged.
    case kColorMatDisabled:
    case kColorMatAmbientAndDiffuse:
        SetInvalid(m_State.matAmbient, 4);
        SetInvalid(m_State.matDiffuse, 4);
        break;
    default:
        break;
    }
}

void GfxDevice::SetAmbient(const float* color)
{
    if (!Differs(m_State.ambient, color))
        return;
    GetGLFunctions().glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
    Store(m_State.ambient, color);
}

void GfxDevice::SetColor(const float* color)
{
    // Not cached: every call reaches GL.
    GetGLFunctions().glColor4f(color[0], color[1], color[2], color[3]);
}

void GfxDevice::SetViewport(int x, int y, int width, int height)
{
    // Stored so that GetViewport needs no GL query. The GL call is made even when nothing changed.
    m_State.viewport[0] = x;
    m_State.viewport[1] = y;
    m_State.viewport[2] = width;
    m_State.viewport[3] = height;
    GetGLFunctions().glViewport(x, y, width, height);
}

void GfxDevice::GetViewport(int* out) const
{
    std::copy(m_State.viewport, m_State.viewport + 4, out);
}

void GfxDevice::SetScissor(bool on)
{
    // The bool is compared as 0 or 1. The -1 sentinel matches neither, so the first call after
    // invalidation reaches GL.
    if (int(on) == m_State.scissor)
        return;
    EnableOrDisable(GL_SCISSOR_TEST, on);
    m_State.scissor = on;
}

void GfxDevice::SetScissorRect(int x, int y, int width, int height)
{
    // Stored for reading back, like the viewport. It is sent to GL on every call.
    m_State.scissorRect[0] = x;
    m_State.scissorRect[1] = y;
    m_State.scissorRect[2] = width;
    m_State.scissorRect[3] = height;
    GetGLFunctions().glScissor(x, y, width, height);
}

void GfxDevice::Clear(bool color, bool depth, const float* clearColor, float clearDepth)
{
    // Clearing obeys the write masks, so colour writes are opened to all channels first. The
    // cached setters keep the cache in step with GL.
    if (color)
        SetColorWriteMask(15);
    // Also leaves the depth function at LEqual with the depth test enabled.
    if (depth)
        SetDepthParams(kDepthWriteOn, kFuncLEqual);
    const GLFunctions& gl = GetGLFunctions();
    gl.glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    gl.glClearDepthf(clearDepth);
    // With both flags false this issues glClear(0), after the clear colour and depth have been
    // set.
    gl.glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
}

void GfxDevice::SetProjectionMatrix(const float* matrix, bool)
{
    const GLFunctions& gl = GetGLFunctions();
    gl.glMatrixMode(GL_PROJECTION);
    // Negating elements 5 and 13 of the column-major matrix flips the Y scale and Y translation.
    // The landscape rotation below is not applied on this path.
    if (m_State.invertProjectionMatrix)
    {
        float inverted[16];
        std::copy(matrix, matrix + 16, inverted);
        inverted[5] = -inverted[5];
        inverted[13] = -inverted[13];
        gl.glLoadMatrixf(inverted);
    }
    else if (GetScreenManager().IsVerticalOrientation())
        gl.glLoadMatrixf(matrix);
    else
    {
        // Landscape: the surface stays upright, so the picture is turned onto it.
        gl.glLoadIdentity();
        // The rotation is applied after the projection: vertices are projected by matrix, then
        // turned -90 degrees about Z.
        gl.glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
        gl.glMultMatrixf(matrix);
    }
    // Restores the modelview mode, which every matrix call below relies on.
    gl.glMatrixMode(GL_MODELVIEW);
}

void GfxDevice::SetMatrix(const float* matrix)
{
    // Acts on the current matrix mode, which is modelview outside the projection calls.
    GetGLFunctions().glLoadMatrixf(matrix);
}

void GfxDevice::MultMatrix(const float* matrix)
{
    GetGLFunctions().glMultMatrixf(matrix);
}

void GfxDevice::SetIdentityMatrix()
{
    GetGLFunctions().glLoadIdentity();
}

void GfxDevice::PushMatrix()
{
    GetGLFunctions().glPushMatrix();
}

void GfxDevice::PopMatrix()
{
    GetGLFunctions().glPopMatrix();
}

void GfxDevice::GetMatrix(float* out) const
{
    // Read back from GL, not from a cache.
    GetGLFunctions().glGetFloatv(GL_MODELVIEW_MATRIX, out);
}

bool GfxDevice::CaptureScreenshot(int x, int y, int width, int height, unsigned char* out)
{
    // An empty rectangle or a null buffer fails with no GL call. out must hold width*height*4
    // bytes, so a 2x2 read needs 16.
    if (width <= 0 || height <= 0 || out == nullptr)
        return false;
    const GLFunctions& gl = GetGLFunctions();
    // An error left by earlier calls is not the read's own.
    gl.glGetError();
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    const bool failed = gl.glGetError() != GL_NO_ERROR;
    // Restored to GL's default of 4, whether or not the read failed.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return !failed;
}

// Projection is pushed first and modelview last, leaving modelview current.
void GfxDevice::PushMVPMatrices()
{
    const GLFunctions& gl = GetGLFunctions();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
}

void GfxDevice::PopMVPMatrices()
{
    const GLFunctions& gl = GetGLFunctions();
    // Pops in the reverse order: modelview, which is current, then projection, then returns to
    // modelview. Must pair with PushMVPMatrices.
    gl.glPopMatrix();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
}

bool GfxDevice::IsValidLight(int light, const char* operation) const
{
    // Valid lights are 0..7, matching GL_LIGHT0 + index.
    if (light >= 0 && light < kMaxSupportedVertexLights)
        return true;
    ReportGfxValueOutOfRange(operation, light, __LINE__);
    return false;
}

void GfxDevice::SetLight(int light, const GfxVertexLight& data, bool)
{
    if (!IsValidLight(light, "Light index"))
        return;
    // Any change to the light resets its slot identity to 0.
    m_LightSlots[light].identity = 0;
    const GLFunctions& gl = GetGLFunctions();
    const GLenum glLight = GL_LIGHT0 + light;
    // A non-zero w gives a positional light, sent as it is. For w zero the vector is negated,
    // because GL takes a directional position as pointing toward the light.
    if (data.position.w != 0.0f)
        gl.glLightfv(glLight, GL_POSITION, &data.position.x);
    else
    {
        const float direction[4] = {-data.position.x, -data.position.y, -data.position.z, 0.0f};
        gl.glLightfv(glLight, GL_POSITION, direction);
    }
    // A spotAngle of -1 means the light is not a spot.
    if (data.spotAngle != -1.0f)
        gl.glLightfv(glLight, GL_SPOT_DIRECTION, &data.spotDirection.x);
    // Colours are not cached and are sent on every call. Diffuse and specular share the light
    // colour, and ambient is always zero.
    gl.glLightfv(glLight, GL_DIFFUSE, data.color.GetPtr());
    gl.glLightfv(glLight, GL_SPECULAR, data.color.GetPtr());
    gl.glLightfv(glLight, GL_AMBIENT, kZero);

    VertexLightStateGLES& cached = m_State.lights[light];
    if (data.quadAtten != cached.quadAtten)
    {
        // Constant attenuation is fixed at 1, so only the quadratic term varies.
        gl.glLightf(glLight, GL_CONSTANT_ATTENUATION, 1.0f);
        gl.glLightf(glLight, GL_QUADRATIC_ATTENUATION, data.quadAtten);
        cached.quadAtten = data.quadAtten;
    }
    if (data.spotAngle != cached.spotAngle)
    {
        // A cutoff of 180 switches GL's spot cone off.
        if (data.spotAngle == -1.0f)
            gl.glLightf(glLight, GL_SPOT_CUTOFF, 180.0f);
        else
        {
            // GL measures the cutoff from the axis, so the full angle is halved. Example: 60 gives
            // cutoff 30 and exponent 18 - 6 = 12.
            gl.glLightf(glLight, GL_SPOT_CUTOFF, data.spotAngle * 0.5f);
            gl.glLightf(glLight, GL_SPOT_EXPONENT, 18.0f - 0.1f * data.spotAngle);
        }
        cached.spotAngle = data.spotAngle;
    }
}

void GfxDevice::EnableLight(int light)
{
    if (!IsValidLight(light, "Light index"))
        return;
    VertexLightStateGLES& cached = m_State.lights[light];
    // A repeat enable touches no GL and is counted as redundant.
    if (cached.enabled == 1)
    {
        m_Stats.AddRedundantStateChange(kStateChangeLight);
        return;
    }
    GetGLFunctions().glEnable(GL_LIGHT0 + light);
    cached.enabled = 1;
    m_LightSlots[light].identity = 0;
    m_Stats.AddStateChange(kStateChangeLight);
}

void GfxDevice::DisableLight(int light)
{
    if (!IsValidLight(light, "Light index"))
        return;
    VertexLightStateGLES& cached = m_State.lights[light];
    if (cached.enabled == 0)
    {
        m_Stats.AddRedundantStateChange(kStateChangeLight);
        return;
    }
    const GLFunctions& gl = GetGLFunctions();
    // Diffuse is zeroed before disabling. SetLight sends diffuse again on its next call.
    gl.glLightfv(GL_LIGHT0 + light, GL_DIFFUSE, kZero);
    gl.glDisable(GL_LIGHT0 + light);
    cached.enabled = 0;
    m_LightSlots[light].identity = 0;
    m_Stats.AddStateChange(kStateChangeLight);
}

void GfxDevice::EnableFog(FogMode mode, float start, float end, float density, const float* color)
{
    // Checked before the index selects a GL fog mode.
    if (mode < 0 || mode >= kFogModeCount)
        return ReportGfxValueOutOfRange("Fog mode", mode, __LINE__);
    const GLFunctions& gl = GetGLFunctions();
    // GL_FOG is enabled only here, on a mode change. After DisableFog the cached mode is
    // kFogDisabled, so the next EnableFog re-enables it.
    if (mode != m_State.fogMode)
    {
        gl.glFogx(GL_FOG_MODE, static_cast<GLfixed>(s_GLFogModes[mode]));
        gl.glEnable(GL_FOG);
        m_State.fogMode = mode;
    }
    if (start != m_State.fogStart)
    {
        gl.glFogf(GL_FOG_START, start);
        m_State.fogStart = start;
    }
    if (end != m_State.fogEnd)
    {
        gl.glFogf(GL_FOG_END, end);
        m_State.fogEnd = end;
    }
    // DisableFog left density 0 in both GL and the cache, so any non-zero density is re-sent here.
    if (density != m_State.fogDensity)
    {
        gl.glFogf(GL_FOG_DENSITY, density);
        m_State.fogDensity = density;
    }
    if (Differs(m_State.fogColor, color))
    {
        gl.glFogfv(GL_FOG_COLOR, color);
        Store(m_State.fogColor, color);
    }
}

void GfxDevice::DisableFog()
{
    if (m_State.fogMode == kFogDisabled)
        return;
    const GLFunctions& gl = GetGLFunctions();
    // Density is zeroed and the cache records 0, so GL and the cache still agree.
    gl.glFogf(GL_FOG_DENSITY, 0.0f);
    gl.glDisable(GL_FOG);
    m_State.fogMode = kFogDisabled;
    m_State.fogDensity = 0.0f;
}

void GfxDevice::ReportShadersUnsupported()
{
    ReportGfxDeviceError("Shaders are not supported by OpenGLES!", __LINE__);
}

VBO* GfxDevice::CreateVBO()
{
    // The buffer is made for this device; the caller owns it and releases it through DeleteVBO.
    return new GLESVBO(*this);
}

void GfxDevice::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // Created on first request and owned by m_State, so it lives as long as the device.
    if (!m_State.dynamicVBO)
        m_State.dynamicVBO = std::make_unique<DynamicGLESVBO>(*this);
    return *m_State.dynamicVBO;
}

void SetGfxDevice(GfxDevice* device)
{
    // Does not take ownership. The destructor above resets the pointer when it would otherwise
    // refer to a destroyed device.
    g_CurrentGfxDevice = device;
}
