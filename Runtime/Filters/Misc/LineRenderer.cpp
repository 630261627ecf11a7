/*
 * Implements the line renderer component. Setters edit the positions, widths, colours and space,
 * marking the bounds changed and the object dirty. UpdateRenderer re-announces the bounds once,
 * the AABB methods measure the positions in the requested space, and Render copies the positions
 * into world space and hands them to DrawLineStrip. Visibility tracks whether there are at least
 * two positions, and a module registration adds the class's callbacks at startup.
 */
#include "Runtime/Filters/Misc/LineRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/LineDrawing.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"

#include <new>

template class TransferRedirects<LineRenderer, Renderer>;

namespace
{
const char* const kLineRendererFile = "Runtime/Filters/Misc/LineRenderer";

// World-space copies of the positions, reused by every draw.
std::vector<Vector3f>& DrawPoints()
{
    // A function-local static, so the buffer keeps its capacity across draws.
    static std::vector<Vector3f> points;
    return points;
}
} // namespace

LineRenderer::LineRenderer(ObjectCreationMode mode) : TransferRedirects(mode)
{
    SetVisible(false);
}

LineRenderer::~LineRenderer() = default;

int LineRenderer::GetClassID() const
{
    return GetClassIDStatic();
}

void LineRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Fewer than two positions make no segment, so such a line is hidden.
    SetVisible(m_Positions.size() >= 2);
    // Any awake other than a load from disk has the bounds re-announced at the next update.
    if ((mode & kDidLoadFromDisk) == 0)
        m_GeometryChanged = true;
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    m_Parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::PositionsChanged()
{
    m_GeometryChanged = true;
    UpdateManagerState(true);
}

void LineRenderer::SetVertexCount(int count)
{
    if (count > kMaxVertexCount)
    {
        DebugStringToFile("LineRenderer.SetVertexCount: " + std::to_string(count) + " positions are more than the " +
                              std::to_string(kMaxVertexCount) + " a line may have",
                          0, kLineRendererFile, __LINE__, kLogModeError);
        return;
    }
    // This runs even when the resize below fails, so the bounds are re-announced either way.
    PositionsChanged();
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    try
    {
        // std::vector::resize leaves the positions as they were when it throws.
        m_Positions.resize(wanted, Vector3f(0, 0, 0));
    }
    catch (const std::bad_alloc&)
    {
        DebugStringToFile("LineRenderer.SetVertexCount could not allocate " + std::to_string(wanted) + " positions",
                          0, kLineRendererFile, __LINE__, kLogModeError);
    }
    SetVisible(m_Positions.size() >= 2);
    SetDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    // The object is marked dirty and the bounds changed before the index is checked, even when
    // nothing is stored.
    SetDirty();
    PositionsChanged();
    if (index >= 0 && static_cast<size_t>(index) < m_Positions.size())
        m_Positions[static_cast<size_t>(index)] = position;
    else
        DebugStringToFile("LineRenderer.SetPosition index out of bounds!", 0, kLineRendererFile, 55, kLogModeError);
}

void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    SetDirty();
    PositionsChanged();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_GeometryChanged = true;
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    SetDirty();
}

void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    m_Parameters.startColor.Set(start);
    m_Parameters.endColor.Set(end);
    // Colours do not move the ribbon, so the bounds stay as they are.
    SetDirty();
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (m_GeometryChanged)
    {
        // BoundsChanged runs after the base update, and the flag is cleared so that it runs once
        // per change.
        BoundsChanged();
        m_GeometryChanged = false;
    }
}

void LineRenderer::GetWorldAABB(AABB& bounds)
{
    MinMaxAABB box;
    const Transform* transform = QueryComponent<Transform>();
    // Local positions go through the transform; without a transform they are taken as world
    // points.
    const bool local = !m_UseWorldSpace && transform != nullptr;
    const Matrix4x4f toWorld = local ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
    for (const Vector3f& position : m_Positions)
        box.Encapsulate(local ? toWorld.MultiplyPoint3(position) : position);
    bounds.FromMinMaxAABB(box);
}

void LineRenderer::GetLocalAABB(AABB& bounds)
{
    MinMaxAABB box;
    const Transform* transform = QueryComponent<Transform>();
    // The converse: world positions are brought into the object's space, or used as they are when
    // there is no transform.
    const bool world = m_UseWorldSpace && transform != nullptr;
    const Matrix4x4f toLocal = world ? transform->GetWorldToLocalMatrix() : Matrix4x4f();
    for (const Vector3f& position : m_Positions)
        box.Encapsulate(world ? toLocal.MultiplyPoint3(position) : position);
    bounds.FromMinMaxAABB(box);
}

void LineRenderer::Render(int)
{
    if (m_Positions.size() < 2)
        return;
    std::vector<Vector3f>& points = DrawPoints();
    // clear keeps the capacity, so reserve allocates only when the line has grown past earlier
    // draws.
    points.clear();
    points.reserve(m_Positions.size());
    const Transform* transform = QueryComponent<Transform>();
    if (m_UseWorldSpace || transform == nullptr)
        points.assign(m_Positions.begin(), m_Positions.end());
    else
        for (const Vector3f& position : m_Positions)
            points.push_back(transform->TransformPoint(position));
    // The draw's bounds are discarded; GetWorldAABB supplies the renderer's bounds.
    MinMaxAABB unused;
    DrawLineStrip(m_Parameters, unused, points);
}

void LineRenderer::RegisterClass()
{
    RegisterClassWithBase<LineRenderer>("LineRenderer", false);
}

void LineRenderer::InitializeClass()
{
    // Data that names the field m_WorldSpace is read into m_UseWorldSpace.
    SafeBinaryRead::RegisterAllowNameConversion(GetTypeString(), "m_WorldSpace", "m_UseWorldSpace");
}

Object* LineRenderer::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<LineRenderer>(mode);
}

void ForceInclude_LineRenderer()
{
}

namespace
{
void InitializeLineRendererModule()
{
    RegisterInitializeClassCallback(LineRenderer::GetClassIDStatic(), &LineRenderer::RegisterClass,
                                    &LineRenderer::InitializeClass, &Renderer::CleanupClass);
}

// A namespace-scope object, so its constructor runs during static initialisation.
const ModuleInitializerRegistration gLineRendererModule("LineRenderer", &InitializeLineRendererModule);
} // namespace
