#pragma once

#include "Runtime/GfxDevice/opengles/FrameMemory.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceStats.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/SetTextures.h"
#include "Runtime/Math/Vector4.h"

#include <cstring>
#include <memory>
#include <vector>

class VBO;
class DynamicVBO;
class DynamicGLESVBO;
class ImageReference;

const int kMaxSupportedTextureUnits = 16;
const int kMaxSupportedVertexLights = 8;
// The texture matrix of a stage whose transform is the identity, column-major.
inline constexpr float kIdentityTextureMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// What the device last set on one texture unit.
struct TextureUnitStateGLES
{
    unsigned texture;
    unsigned colorCombiner;
    unsigned alphaCombiner;
    float envColor[4]; // stored at each application, never compared
    int texGen;        // TexGenMode
    float matrix[16];  // column-major, loaded before each draw
    float bias;
    bool enabled; // GL_TEXTURE_2D enabled on the unit by the device

    void Invalidate();
};

struct VertexLightStateGLES
{
    int enabled;
    float quadAtten;
    float spotAngle;
};

// The cache of GL state: a setter calls GL only when the requested value differs from it.
struct DeviceStateGL
{
    int depthFunc;
    int depthWrite;
    int blending;
    int srcBlend;
    int destBlend;
    int alphaFunc;
    float alphaValue;
    int alphaToMask;
    int culling;
    bool appBackfaceMode = false;
    bool userBackfaceMode = false;
    bool invertProjectionMatrix = false;
    int normalization;
    int scissor;
    int lighting;
    float matDiffuse[4];
    float matAmbient[4];
    float matSpecular[4];
    float matEmissive[4];
    float ambient[4];
    float matShininess;
    int colorMaterial;
    int fogMode;
    float fogColor[4];
    float fogStart;
    float fogEnd;
    float fogDensity;
    int colorWriteMask;
    TextureUnitStateGLES textures[kMaxSupportedTextureUnits];
    VertexLightStateGLES lights[kMaxSupportedVertexLights];
    std::unique_ptr<DynamicGLESVBO> dynamicVBO;
    int viewport[4] = {};
    int scissorRect[4] = {};

    DeviceStateGL();
    ~DeviceStateGL();
    // Forgets every cached value and issues the fixed defaults.
    void Invalidate();
};

// Which stage or light was last applied to a texture unit or fixed-function light.
struct DeviceSlot
{
    int identity = 0;
    int changeCount = 0;
};

// Texture scale-and-offset values for GPU program parameters; this device has none.
struct ScaleOffsetShaderParams
{
    struct Entry
    {
        int propertyID;
        Vector4f value;
    };
    Entry entries[16] = {};
    int count = 0;

    void SetValue(int propertyID, const float* value);
};

// The one rendering device: OpenGL ES 1.x fixed-function calls, with redundant state filtered out.
class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Frames.
    bool BeginFrame() { return true; }
    void EndFrame() {}
    void PresentFrame();
    void InvalidateState();

    // Render state. Every applied pass sets it whole, mostly to what the device already holds: the
    // setters answer that inline and leave the rest to their out-of-line halves.
    void SetDepthParams(DepthWriteMode write, CompareFunction func)
    {
        if (func >= 0 && func < kFuncCount && write >= 0 && write < kDepthWriteCount && func == m_State.depthFunc &&
            m_DepthWriteModes[write] == m_State.depthWrite)
            return;
        ChangeDepthParams(write, func);
    }
    void SetAppDepthWriteMode(bool write);
    void SetPolygonOffset(float factor, float units) {}
    void SetColorWriteMask(int mask);
    void SetAlphaTest(CompareFunction func, float ref, bool alphaToMask)
    {
        if (func >= 0 && func < kFuncCount && func == m_State.alphaFunc && ref == m_State.alphaValue &&
            (!gGraphicsCaps.hasMultiSample || int(alphaToMask) == m_State.alphaToMask))
            return;
        ChangeAlphaTest(func, ref, alphaToMask);
    }
    void SetCulling(CullMode mode)
    {
        if (mode != m_State.culling)
            ChangeCulling(mode);
    }
    void SetAppBackfaceMode(bool flip);
    void SetUserBackfaceMode(bool flip);
    void SetInvertProjectionMatrix(bool invert);
    bool GetInvertProjectionMatrix() const { return m_State.invertProjectionMatrix; }
    void SetNormalization(NormalizationMode mode);
    void SetAppBlendModes(BlendMode src, BlendMode dst);
    void SetBlending(BlendMode src, BlendMode dst)
    {
        // Blending on with these factors already. The cached factors are never the pair that switches
        // blending off, nor the -1 of an unknown or unsupported factor.
        if (src >= 0 && src < kBlendCount && dst >= 0 && dst < kBlendCount && m_State.blending == 1 &&
            m_BlendFactors[src] == m_State.srcBlend && m_BlendFactors[dst] == m_State.destBlend &&
            m_State.srcBlend != -1)
            return;
        ChangeBlending(src, dst);
    }
    void SetLighting(bool on, bool)
    {
        if (int(on) != m_State.lighting)
            ChangeLighting(on);
    }
    void SetColorMaterial(ColorMaterialMode mode)
    {
        if (mode != m_State.colorMaterial)
            ChangeColorMaterial(mode);
    }
    void SetMaterial(const float* ambient, const float* diffuse, const float* specular, const float* emission,
                     float shininess);
    void SetAmbient(const float* color);
    void SetColor(const float* color);
    void SetBlendColor(const float* color) {}
    void SetViewport(int x, int y, int width, int height);
    void GetViewport(int* out) const;
    void SetScissor(bool on);
    void SetScissorRect(int x, int y, int width, int height);
    void Clear(bool color, bool depth, const float* clearColor, float clearDepth);

    // Matrices; the modelview matrix is current outside these calls.
    void SetProjectionMatrix(const float* matrix, bool cameraProjection);
    void SetMatrix(const float* matrix);
    void MultMatrix(const float* matrix);
    void SetIdentityMatrix();
    void PushMatrix();
    void PopMatrix();
    void GetMatrix(float* out) const;
    void PushMVPMatrices();
    void PopMVPMatrices();

    // Fixed-function lights 0..7.
    void SetLight(int light, const GfxVertexLight& data, bool);
    void EnableLight(int light);
    void DisableLight(int light);

    // Fog.
    void EnableFog(FogMode mode, float start, float end, float density, const float* color);
    void DisableFog();

    // Texture units. Every applied texture stage sets its texture, transform and bias: their checks
    // are inline, their GL calls out of line.
    void SetTexture(int unit, unsigned texture, TextureDimension, bool)
    {
        if (!IsValidTextureUnit(unit, "Texture unit"))
            return;
        const TextureUnitStateGLES& state = m_State.textures[unit];
        if (state.enabled && state.texture == texture)
            return m_Stats.AddRedundantStateChange(kStateChangeTexture);
        BindTexture(unit, texture);
    }
    void ClearTexture(int unit);
    void ActivateTextureUnit(int unit);
    void SetTextureTransform(int unit, TextureDimension, TexGenMode texGen, bool identity, const float* matrix, int,
                             const float*)
    {
        if (!IsValidTextureUnit(unit, "Texture unit"))
            return;
        TextureUnitStateGLES& state = m_State.textures[unit];
        state.texGen = texGen;
        std::memcpy(state.matrix, identity ? kIdentityTextureMatrix : matrix, sizeof(state.matrix));
    }
    void SetTextureBias(int unit, float bias)
    {
        if (!IsValidTextureUnit(unit, "Texture unit"))
            return;
        if (bias != m_State.textures[unit].bias)
            IssueTextureBias(unit, bias);
    }
    void SetTextureBorder(unsigned texture, TextureDimension dim, const float* color);
    // Asked for every unit at every draw: inline.
    bool IsPositionRequiredForTexGen(int unit) const
    {
        if (unit < 0 || unit >= kMaxSupportedTextureUnits)
            return false;
        const int texGen = m_State.textures[unit].texGen;
        return texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    }
    bool IsNormalRequiredForTexGen(int unit) const
    {
        if (unit < 0 || unit >= kMaxSupportedTextureUnits)
            return false;
        return m_State.textures[unit].texGen == kTexGenSphereMap;
    }
    // Loads the texture matrices of the enabled units; every draw calls it after binding its arrays.
    void BeforeDrawCall();
    const TextureUnitStateGLES& GetTextureUnitState(int unit) const { return m_State.textures[unit]; }
    TextureUnitStateGLES& GetTextureUnitState(int unit) { return m_State.textures[unit]; }

    // Set-textures objects: a pass's texture stages as the device applies them. Applying a null
    // handle switches every unit off. Making and deleting them needs no device (shaders are parsed
    // in processes that have none).
    static SetTexturesHandle CreateSetTextures(int count, const Brisol::TextureBinding* bindings, bool vertexColor,
                                               bool separateSpecular);
    void ApplySetTextures(SetTexturesHandle handle, int firstUnit);
    static void DeleteSetTextures(SetTexturesHandle& handle);

    // Vertex buffers.
    VBO* CreateVBO();
    void DeleteVBO(VBO* vbo);
    DynamicVBO& GetDynamicVBO();
    // Client memory that GL may still read until the frame is presented, reused after it.
    FrameMemory& GetFrameMemory() { return m_FrameMemory; }

    // Operations this device does not have.
    // Every pass calls it, with no programs (-1): inline.
    void SetShaders(ShaderImplType, unsigned vertexProgram, ShaderImplType, unsigned fragmentProgram)
    {
        if (vertexProgram != static_cast<unsigned>(-1) || fragmentProgram != static_cast<unsigned>(-1))
            ReportShadersUnsupported();
    }
    bool IsShaderActive(ShaderType) const { return false; }
    // Render targets: this device makes none. Virtual so that a device that makes targets can stand
    // in for it in tests.
    virtual RenderTextureHandle CreateRenderTexture(int textureName, int width, int height,
                                                    DepthBufferFormat depthFormat, bool powerOfTwo, bool cubemap,
                                                    bool mipMap, RenderTextureFormat format, int& deviceValue)
    {
        return {};
    }
    virtual void DestroyRenderTexture(RenderTextureHandle& handle, int) {}
    virtual void SetActiveRenderTexture(RenderTextureHandle handle, CubemapFace face) {}
    virtual RenderTextureHandle GetActiveRenderTexture() const { return {}; }
    virtual CubemapFace GetActiveRenderFace() const { return -1; }
    void ImmediateBegin(GfxPrimitiveType) {}
    void ImmediateVertex(float, float, float) {}
    void ImmediateColor(float, float, float, float) {}
    void ImmediateTexCoord(int, float, float, float) {}
    void ImmediateTexCoordAll(float, float, float) {}
    void ImmediateEnd() {}
    // Reads the rectangle of the current framebuffer as RGBA32, bottom row first; false when GL
    // refuses.
    bool CaptureScreenshot(int x, int y, int width, int height, unsigned char* out);
    bool ReadbackImage(ImageReference& image, int, int, int, int, int, int) { return false; }

    GfxDeviceStats& GetStats() { return m_Stats; }
    const GfxDeviceStats& GetStats() const { return m_Stats; }
    ScaleOffsetShaderParams& GetScaleOffsetParams() { return m_ScaleOffsetParams; }
    DeviceSlot& GetTextureUnitSlot(int unit) { return m_TextureUnitSlots[unit]; }
    DeviceSlot& GetLightSlot(int light) { return m_LightSlots[light]; }

    int GetRenderer() const { return m_Renderer; }
    bool UsesRenderTexturesUpright() const { return m_RenderTexturesUpright; }
    bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    bool UsesNPOTRenderTexturePixelCoordinates() const { return m_NPOTRenderTexturePixelCoords; }

private:
    void IssueFrontFace();
    [[gnu::cold]] void ReportShadersUnsupported();
    // The setters past their inline checks.
    void ChangeDepthParams(DepthWriteMode write, CompareFunction func);
    void ChangeAlphaTest(CompareFunction func, float ref, bool alphaToMask);
    void ChangeCulling(CullMode mode);
    void ChangeBlending(BlendMode src, BlendMode dst);
    void ChangeLighting(bool on);
    void ChangeColorMaterial(ColorMaterialMode mode);
    bool IsValidTextureUnit(int unit, const char* operation) const
    {
        if (unit >= 0 && unit < kMaxSupportedTextureUnits)
            return true;
        ReportInvalidTextureUnit(unit, operation);
        return false;
    }
    [[gnu::cold]] void ReportInvalidTextureUnit(int unit, const char* operation) const;
    // Enables and binds the texture on the unit, which does not hold it.
    void BindTexture(int unit, unsigned texture);
    // Sets and stores the unit's level-of-detail bias, which differs from the stored one.
    void IssueTextureBias(int unit, float bias);
    bool IsValidLight(int light, const char* operation) const;

    DeviceStateGL m_State;
    FrameMemory m_FrameMemory;
    ScaleOffsetShaderParams m_ScaleOffsetParams;
    DeviceSlot m_TextureUnitSlots[kMaxSupportedTextureUnits];
    // One past the highest texture unit SetTexture ever enabled: the units above were never enabled,
    // so BeforeDrawCall need not look at them.
    int m_TextureUnitsEverEnabled = 0;
    DeviceSlot m_LightSlots[kMaxSupportedVertexLights];
    GfxDeviceStats m_Stats;
    int m_Renderer = 3;
    bool m_RenderTexturesUpright = true;
    bool m_UsesHalfTexelOffset = false;
    bool m_NPOTRenderTexturePixelCoords = true;
    // The blend-factor and depth-write tables; their application entries are set at run time.
    int m_BlendFactors[kBlendCount];
    int m_DepthWriteModes[kDepthWriteCount];
};

// The device, null before InitializeGfxDevice made it. Read inline: every draw asks for it many times.
extern GfxDevice* g_CurrentGfxDevice;
inline GfxDevice* GetGfxDevice() { return g_CurrentGfxDevice; }
void SetGfxDevice(GfxDevice* device);
// Called from a device's destructor, with that device current and its context still open, so that
// what a module made on it (textures, passes) goes with it.
using GfxDeviceReleaseCallback = void (*)(GfxDevice& device);
void RegisterGfxDeviceReleaseCallback(GfxDeviceReleaseCallback callback);
