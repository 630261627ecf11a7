/*
 * Renderer component that draws its sibling emitter's particles as quads. Each Render fills a
 * ParticleQuadSetup from the current camera, the transform and the stored settings, optionally
 * depth-sorts the emitter's arrays, and writes the quads straight into a dynamic vertex buffer
 * chunk. GenerateUVFrames rebuilds the tile grid on load and activation, and SetUVFrames can
 * replace it. Bounds start from the emitter's box, are stretched along velocities in stretched
 * mode and expanded by half the largest particle size, then mapped between world and local space
 * according to the emitter's world-space flag. Store and Restore copy the settings out and back.
 */
#include "Runtime/Filters/Particles/ParticleRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <new>
#include <string>

template class TransferRedirects<ParticleRenderer, Renderer>;

namespace
{
const char* const kParticleRendererFile = "Runtime/Filters/Particles/ParticleRenderer";

// Sort keys of the sorted mode, kept across frames.
std::vector<float>& SortKeys()
{
    static std::vector<float> keys;
    return keys;
}
} // namespace

ParticleRenderer::ParticleRenderer(ObjectCreationMode mode) : TransferRedirects(mode)
{
    // The renderer starts hidden, and UpdateRenderer shows it once the emitter has particles.
    SetVisible(false);
}

ParticleRenderer::~ParticleRenderer() = default;

int ParticleRenderer::GetClassID() const
{
    return GetClassIDStatic();
}

void ParticleRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The frames are derived from xTile and yTile, so they are rebuilt once the loaded values are
    // in place.
    GenerateUVFrames();
}

void ParticleRenderer::Activate()
{
    // Skips the renderer's own queueing: the emitter queues this renderer every frame it updates.
    Renderer::Super::Activate();
    GenerateUVFrames();
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_StretchParticles = kParticleBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = UVAnimation();
    m_CameraVelocityScale = 0.0f;
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxParticleSize = std::max(m_MaxParticleSize, 0.0f);
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    m_UVAnimation.cycles = std::max(m_UVAnimation.cycles, 0.0f);
}

ParticleRenderer::Stored ParticleRenderer::Store() const
{
    return {m_CameraVelocityScale, m_StretchParticles, m_LengthScale,  m_VelocityScale, m_MaxParticleSize,
            m_HeightCurve,         m_WidthCurve,       m_RotationCurve, m_UVAnimation};
}

void ParticleRenderer::Restore(Stored& stored)
{
    m_CameraVelocityScale = stored.cameraVelocityScale;
    m_StretchParticles = stored.stretchParticles;
    m_LengthScale = stored.lengthScale;
    m_VelocityScale = stored.velocityScale;
    m_MaxParticleSize = stored.maxParticleSize;
    // The curves are moved out, so stored's curves should not be read after this call.
    m_HeightCurve = std::move(stored.heightCurve);
    m_WidthCurve = std::move(stored.widthCurve);
    m_RotationCurve = std::move(stored.rotationCurve);
    m_UVAnimation = stored.uvAnimation;
}

void ParticleRenderer::GenerateUVFrames()
{
    // The tile counts are clamped here too, so this works even before CheckConsistency has run.
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    const int64_t columns = m_UVAnimation.xTile;
    const int64_t rows = m_UVAnimation.yTile;
    // The product is done in 64 bits so that two large int tile counts cannot overflow.
    int64_t count = columns * rows;
    // A 1×1 grid yields no frames, so the quads use the whole texture without animation.
    if (count == 1)
        count = 0;
    // Swapping with an empty vector releases the capacity, which clear would keep.
    std::vector<Rectf>().swap(m_UVFrames);
    // Render stores the frame count as an int, so larger tables are refused.
    if (count > INT32_MAX)
    {
        DebugStringToFile("ParticleRenderer: " + std::to_string(count) +
                              " texture frames are too many; the whole texture is drawn",
                          0, kParticleRendererFile, __LINE__, kLogModeError);
        return;
    }
    try
    {
        m_UVFrames.resize(static_cast<size_t>(count));
    }
    catch (const std::bad_alloc&)
    {
        DebugStringToFile("ParticleRenderer could not allocate " + std::to_string(count) +
                              " texture frames; the whole texture is drawn",
                          0, kParticleRendererFile, __LINE__, kLogModeError);
        return;
    }
    const float width = 1.0f / static_cast<float>(columns);
    const float height = 1.0f / static_cast<float>(rows);
    for (int64_t i = 0; i < count; ++i)
    {
        const int64_t row = i / columns;
        const int64_t column = i - row * columns;
        // Row 0 is at the top of the texture. For a 2×2 grid, frame 0 is (0, 0.5, 0.5, 0.5) and
        // frame 3 is (0.5, 0, 0.5, 0.5).
        m_UVFrames[static_cast<size_t>(i)] = Rectf(static_cast<float>(column) * width,
                                                   (1.0f - height) - static_cast<float>(row) * height, width, height);
    }
}

void ParticleRenderer::SetUVFrames(const Rectf* frames, int count)
{
    // A null table or a non-positive count clears the frames, which falls back to the whole
    // texture.
    if (count <= 0 || frames == nullptr)
    {
        std::vector<Rectf>().swap(m_UVFrames);
        return;
    }
    m_UVFrames.assign(frames, frames + count);
}

void ParticleRenderer::SetWidthCurve(const AnimationCurve& curve)
{
    m_WidthCurve = curve;
    SetDirty();
}

void ParticleRenderer::SetHeightCurve(const AnimationCurve& curve)
{
    m_HeightCurve = curve;
    SetDirty();
}

void ParticleRenderer::SetRotationCurve(const AnimationCurve& curve)
{
    m_RotationCurve = curve;
    SetDirty();
}

ParticleEmitter* ParticleRenderer::GetEmitter() const
{
    return QueryComponent<ParticleEmitter>();
}

void ParticleRenderer::UpdateParticleRenderer()
{
    UpdateManagerState(true);
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = GetEmitter())
    {
        // Visibility follows the particle count, and the bounds are marked changed on every update
        // that has particles.
        const bool hasParticles = emitter->GetParticleCount() > 0;
        SetVisible(hasParticles);
        if (hasParticles)
            BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

void ParticleRenderer::AdjustBoundsForStretch(const ParticleEmitter& emitter, MinMaxAABB& bounds) const
{
    const ParticlePositions& positions = emitter.GetPositions();
    const ParticleArray& particles = emitter.GetParticles();
    const size_t count = std::min(positions.size(), particles.size());
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& velocity = particles[i].velocity;
        const float sqr = SqrMagnitude(velocity);
        // This uses the same length formula as the stretched corners but without the camera
        // velocity, and near-still particles add nothing.
        if (!(sqr > Vector3f::epsilon))
            continue;
        const float length = m_VelocityScale + m_LengthScale * particles[i].size / std::sqrt(sqr);
        // The box takes in the tail point behind each particle, where the stretched quad ends.
        bounds.Encapsulate(positions[i] - velocity * length);
    }
}

bool ParticleRenderer::ParticleBounds(MinMaxAABB& box) const
{
    const ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr)
        return false;
    const PrivateParticleInfo& info = emitter->GetPrivateInfo();
    box = info.aabb;
    if (m_StretchParticles == kParticleStretched)
        AdjustBoundsForStretch(*emitter, box);
    // Expanding by half the largest size covers quads centred on the box edge.
    box.Expand(info.maxParticleSize * 0.5f);
    return true;
}

void ParticleRenderer::GetWorldAABB(AABB& bounds)
{
    MinMaxAABB box;
    if (!ParticleBounds(box))
    {
        bounds = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    AABB particleSpace;
    particleSpace.FromMinMaxAABB(box);
    const Transform* transform = QueryComponent<Transform>();
    // The box is in world space when the emitter uses world space; otherwise it is moved by
    // rotation and position only, with no scale, matching the matrix Render uses.
    if (GetEmitter()->GetPrivateInfo().useWorldSpace || transform == nullptr)
        bounds = particleSpace;
    else
        TransformAABB(particleSpace, transform->GetRotation(), transform->GetPosition(), bounds);
}

void ParticleRenderer::GetLocalAABB(AABB& bounds)
{
    MinMaxAABB box;
    if (!ParticleBounds(box))
    {
        bounds = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    AABB particleSpace;
    particleSpace.FromMinMaxAABB(box);
    const Transform* transform = QueryComponent<Transform>();
    // This is the reverse case: world-space particles are brought back into the transform's local
    // space.
    if (!GetEmitter()->GetPrivateInfo().useWorldSpace || transform == nullptr)
        bounds = particleSpace;
    else
        InverseTransformAABB(particleSpace, transform->GetRotation(), transform->GetPosition(), bounds);
}

void ParticleRenderer::Render(int)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter->GetParticleCount() == 0)
        return;
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevice();
    if (camera == nullptr || device == nullptr)
        return;

    ParticleQuadSetup setup;
    setup.mode = m_StretchParticles;
    if (m_StretchParticles == kParticleHorizontalBillboard)
    {
        // Horizontal quads lie in the particle-space x-z plane.
        setup.up = Vector3f(0, 0, 1);
        setup.across = Vector3f(1, 0, 0);
    }
    else if (m_StretchParticles == kParticleVerticalBillboard)
    {
        const Transform* cameraTransform = camera->QueryComponent<Transform>();
        const Vector3f forward =
            cameraTransform != nullptr ? cameraTransform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
        setup.up = Vector3f(0, 1, 0);
        // across is perpendicular to world up and the camera's forward, so the quad stays upright
        // and turns about y toward the camera.
        setup.across = NormalizeSafe(Cross(setup.up, forward));
    }
    const PrivateParticleInfo& info = emitter->GetPrivateInfo();
    const Transform* transform = QueryComponent<Transform>();
    if (info.useWorldSpace || transform == nullptr)
    {
        setup.toCamera = camera->GetWorldToCameraMatrix();
        setup.cameraVelocity = camera->GetVelocity();
    }
    else
    {
        // For local-space particles the camera matrix includes the transform without scale, and
        // the camera velocity is brought into local directions.
        setup.toCamera = camera->GetWorldToCameraMatrix() * transform->GetLocalToWorldMatrixNoScale();
        setup.cameraVelocity = transform->InverseTransformDirection(camera->GetVelocity());
    }
    // sizeFactor·z is the size limit used per quad. Example: a far-plane length of 200, a max size
    // of 0.25 and far 100 give −0.5 in perspective, so the limit at z = −10 is 5.
    setup.sizeFactor = -(camera->CalculateFarPlaneWorldSpaceLength() * m_MaxParticleSize);
    if (!camera->GetOrthographic())
        setup.sizeFactor /= camera->GetFar();
    setup.lengthScale = m_LengthScale;
    setup.velocityScale = m_VelocityScale;
    setup.cameraVelocityScale = m_CameraVelocityScale;
    setup.maxEnergy = info.maxEnergy;
    setup.cycles = m_UVAnimation.cycles;
    // frames points into m_UVFrames and is used only within this call.
    setup.frames = m_UVFrames.data();
    setup.frameCount = static_cast<int>(m_UVFrames.size());
    setup.widthCurve = &m_WidthCurve;
    setup.heightCurve = &m_HeightCurve;
    setup.rotationCurve = &m_RotationCurve;
    setup.swapRedBlue = gGraphicsCaps.needsBGRAVertexColors;

    // The sort reorders the emitter's own arrays in place, before they are read for writing.
    if (m_StretchParticles == kParticleSortedBillboard)
        SortParticlesByDepth(setup.toCamera, SortKeys(), emitter->GetPositions(), emitter->GetParticles());

    const uint32_t vertexCount = 4u * static_cast<uint32_t>(emitter->GetParticleCount());
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // If no chunk is available, the frame draws nothing for this renderer.
    if (!vbo.GetChunk(kParticleChannelMask, vertexCount, 0, DynamicVBO::kDrawQuads, &vertices, &indices))
        return;
    WriteParticleQuads(setup, emitter->GetPositions(), emitter->GetParticles(), static_cast<ParticleVertex*>(vertices));
    vbo.ReleaseChunk(vertexCount, 0);
    // The vertices already have toCamera applied, so the device matrix is set to identity before
    // drawing.
    device->SetIdentityMatrix();
    if (Shader* shader = Shader::s_CurrentShader)
        vbo.DrawChunk(shader->GetChannels());
}

void ParticleRenderer::RegisterClass()
{
    RegisterClassWithBase<ParticleRenderer>("ParticleRenderer", false);
}

Object* ParticleRenderer::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<ParticleRenderer>(mode);
}

void ForceInclude_ParticleRenderer()
{
}
