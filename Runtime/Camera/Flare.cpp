/*
 * Turns a lens flare asset into drawable geometry. GetUVCoords maps an element's image index to a
 * texture rectangle under the stored layout, shrunk by a half-texel inset. WriteQuads places one
 * square per element on the line from the flare's camera-space position to the view axis, then
 * sizes, rotates and colours it. It writes the four vertices into a chunk of the dynamic buffer.
 * Render takes the device's buffer, fills the chunk and draws it with the current shader's
 * channels. AwakeFromLoad resets the insets to -1, and WriteQuads measures them lazily.
 */
#include "Runtime/Camera/Flare.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/EffectVertex.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>

template class TransferRedirects<Flare, NamedObject>;

namespace
{
constexpr float kDirectionEpsilon = 0.00001F;

// Images of a square grid of (layout - 1) x (layout - 1); a layout below 2 is one image.
void GridCoords(int layout, int imageIndex, float du, float dv, Vector2f& min, Vector2f& max)
{
    // Layout 4 gives n 3 and s 1/3, so image 4 is column 1, row 1, and u and v both run from 1/3
    // to 2/3 less the insets. Layout 2 also yields a single image.
    const int n = layout > 2 ? layout - 1 : 1;
    const float s = 1.0F / static_cast<float>(n);
    const float column = static_cast<float>(imageIndex % n);
    const float row = static_cast<float>(imageIndex / n);
    min = Vector2f(du + s * column, dv + s * row);
    max = Vector2f(s * (column + 1) - du, s * (row + 1) - dv);
}

ColorRGBAf Scaled(const ColorRGBAf& c, float f)
{
    return ColorRGBAf(c.r * f, c.g * f, c.b * f, c.a * f);
}
} // namespace

Flare::Flare(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Flare::~Flare() = default;

void Flare::AwakeFromLoad(AwakeFromLoadMode)
{
    // A changed texture is measured again on the next draw.
    m_InsetU = -1.0F;
    m_InsetV = -1.0F;
}

void Flare::Reset()
{
    Super::Reset();
    // Reset leaves exactly one default element.
    m_Elements.assign(1, FlareElement{});
    m_UseFog = true;
}

int Flare::GetClassID() const
{
    return GetClassIDStatic();
}

void Flare::GetUVCoords(int i, Vector2f& min, Vector2f& max) const
{
    // The -1 marker for an unmeasured inset clamps to no inset.
    const float du = m_InsetU > 0.0F ? m_InsetU : 0.0F;
    const float dv = m_InsetV > 0.0F ? m_InsetV : 0.0F;
    switch (m_TextureLayout)
    {
    // Layout 0: image 0 is the full-width top half (v 0 to 0.5), and later images fill a
    // two-column grid of quarter-height cells below it. For example, image 3 gives k 2, column 0,
    // row 1: u 0 to 0.5 and v 0.75 to 1, less the insets.
    case 0:
        if (i == 0)
        {
            min = Vector2f(du, dv);
            max = Vector2f(1 - du, 0.5F - dv);
            return;
        }
        {
            // Unsigned, so that any stored index steps on without overflowing.
            const unsigned k = static_cast<unsigned>(i) - 1u;
            const float column = static_cast<float>(k & 1);
            const float row = static_cast<float>(k >> 1);
            min = Vector2f(du + 0.5F * column, 0.5F + 0.25F * row + dv);
            max = Vector2f(0.5F * (column + 1) - du, 0.5F + 0.25F * (row + 1) - dv);
        }
        return;
    // Layout 1: image 0 is the top half, and images 1 and 2 are quarter-height cells in the left
    // half. Images from 3 on fill two columns of quarter width and eighth height in the right
    // half. For example, image 6 gives k 3: u 0.75 to 1 and v 0.625 to 0.75, less the insets.
    case 1:
        if (i == 0)
        {
            min = Vector2f(0, 0);
            max = Vector2f(1 - du, 0.5F - dv);
            return;
        }
        if (i == 1 || i == 2)
        {
            min = Vector2f(0, i == 1 ? 0.5F : 0.75F);
            max = Vector2f(0.5F - du, (i == 1 ? 0.75F : 1.0F) - dv);
            return;
        }
        {
            const unsigned k = static_cast<unsigned>(i) - 3u;
            const float column = static_cast<float>(k & 1);
            const float row = static_cast<float>(k >> 1);
            min = Vector2f(0.5F + 0.25F * column + du, 0.5F + 0.125F * row + dv);
            max = Vector2f(0.5F + 0.25F * (column + 1) - du, 0.5F + 0.125F * (row + 1) - dv);
        }
        return;
    default:
        GridCoords(m_TextureLayout, i, du, dv, min, max);
        return;
    }
}

bool Flare::WriteQuads(DynamicVBO& buffer, const Vector3f& p, float brightness, const ColorRGBAf& lightColor)
{
    // Measured once after each awake. A missing texture stores 0, which is no longer -1, so it is
    // not measured again until the next awake.
    if (m_InsetU == -1.0F)
    {
        const Texture* texture = m_FlareTexture;
        m_InsetU = texture != nullptr ? 0.5F * texture->GetTexelSizeX() : 0.0F;
        m_InsetV = texture != nullptr ? 0.5F * texture->GetTexelSizeY() : 0.0F;
    }
    // Squared length is compared with the epsilon; a flare on the view axis gets direction (1, 0)
    // instead of dividing by almost zero.
    const float lengthSquared = p.x * p.x + p.y * p.y;
    const Vector2f direction =
        lengthSquared > kDirectionEpsilon ? Vector2f(p.x, p.y) / std::sqrt(lengthSquared) : Vector2f(1, 0);
    float b = brightness;
    // Fog dims the brightness by the fog factor at the flare's depth.
    if (m_UseFog)
        if (const RenderSettings* settings = GetRenderSettings())
            b *= 1.0F - settings->CalcFogFactor(p.z);

    // Four vertices per element and no indices, because the chunk is drawn as quads.
    const uint32_t vertexCount = 4 * static_cast<uint32_t>(m_Elements.size());
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!buffer.GetChunk(kEffectChannelMask, vertexCount, 0, DynamicVBO::kDrawQuads, &vertices, &indices))
        return false;
    EffectVertex* out = static_cast<EffectVertex*>(vertices);
    for (const FlareElement& e : m_Elements)
    {
        Vector2f min, max;
        GetUVCoords(static_cast<int>(e.m_ImageIndex), min, max);
        // v is flipped, so the layout's rows count down from the top of the texture.
        const float umin = min.x, umax = max.x, vmin = 1 - min.y, vmax = 1 - max.y;
        // p.z is negative in front of the camera, so h is too: the corners use it as it comes.
        const float h = (e.m_Zoom ? b * 0.01F : 0.01F) * p.z * e.m_Size;
        // With rotate, the corner offset is scaled by 1.4 and turned towards the flare's
        // direction; otherwise the square stays axis aligned. For example, zoom with b 1, depth
        // -10 and size 0.5 gives h -0.05.
        const float ex = e.m_Rotate ? 1.4F * h * direction.x : h;
        const float ey = e.m_Rotate ? 1.4F * h * direction.y : h;
        // Position 0 puts the square on the flare, 1 on the view axis at the same depth, and 2
        // mirrored across it. For example, p (2, 1, -10) at 1 gives (0, 0, -10).
        const Vector3f c = p + (Vector3f(0, 0, p.z) - p) * e.m_Position;
        // The light colour tints the element colour, and brightness is applied to it only with
        // fade. Without the light colour, brightness always scales the element colour.
        ColorRGBAf color = e.m_UseLightColor ? ColorRGBAf(e.m_Color.r * lightColor.r, e.m_Color.g * lightColor.g,
                                                          e.m_Color.b * lightColor.b, e.m_Color.a * lightColor.a)
                                             : Scaled(e.m_Color, b);
        if (e.m_UseLightColor && e.m_Fade)
            color = Scaled(color, b);
        const ColorRGBA32 byteColor(color);
        *out++ = EffectVertex{Vector3f(c.x - ex, c.y - ey, c.z), byteColor, Vector2f(umax, vmin)};
        *out++ = EffectVertex{Vector3f(c.x + ey, c.y - ex, c.z), byteColor, Vector2f(umin, vmin)};
        *out++ = EffectVertex{Vector3f(c.x + ex, c.y + ey, c.z), byteColor, Vector2f(umin, vmax)};
        *out++ = EffectVertex{Vector3f(c.x - ey, c.y + ex, c.z), byteColor, Vector2f(umax, vmax)};
    }
    // Releases exactly the vertices written and no index data.
    buffer.ReleaseChunk(vertexCount, 0);
    return true;
}

void Flare::Render(const Vector3f& position, float brightness, const ColorRGBAf& lightColor)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    DynamicVBO& buffer = device->GetDynamicVBO();
    if (!WriteQuads(buffer, position, brightness, lightColor))
        return;
    // The chunk is drawn only while a shader is current.
    if (const Shader* shader = Shader::s_CurrentShader)
        buffer.DrawChunk(shader->GetChannels());
}

void Flare::RegisterClass()
{
    RegisterClassWithBase<Flare>("Flare", false);
}

Object* Flare::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Flare>(mode);
}

void ForceInclude_Flare()
{
}

namespace
{
void InitializeFlareModule()
{
    // Registers only the class callback, with no init or cleanup hooks.
    RegisterInitializeClassCallback(Flare::GetClassIDStatic(), &Flare::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gFlareModule("Flare", &InitializeFlareModule);
} // namespace
