/*
 * Keeps a trail's point list and bounds current each frame and draws it as a line strip.
 * UpdateRenderer drops points older than m_Time from the back. When a transform-changed message
 * has set m_Moved, it adds the object's position at the front, as long as the object has gone
 * farther than m_MinVertexDistance. It then shows or hides the trail and steps the autodestruct
 * state by the point count. Render draws the points with the first one moved to the live position,
 * then widens the drawn box into m_WorldBounds, which GetWorldAABB and GetLocalAABB report.
 */
#include "Runtime/Filters/Misc/TrailRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Filters/Misc/LineDrawing.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/Player.h"

#include <algorithm>
#include <vector>

template class TransferRedirects<TrailRenderer, Renderer>;

namespace
{
// Delay given to the destruction of a trail's game object: due at the next delayed-call pass.
constexpr float kAutodestructDelay = -100.0f;

// The points in array form, reused by every draw.
std::vector<Vector3f>& DrawPoints()
{
    // Static so its capacity is kept between draws; every trail shares it, so its contents hold
    // only until the next GetDrawPoints.
    static std::vector<Vector3f> points;
    return points;
}

void HandleTransformChanged(Object* receiver, int, MessageData&)
{
    // Registered only for the TrailRenderer class ID, so the receiver is cast without a check.
    static_cast<TrailRenderer*>(receiver)->OnTransformChanged();
}

void SetDefaultColors(Gradient& colors)
{
    for (int i = 0; i < Gradient::kKeyCount - 1; ++i)
        colors.m_Keys[i] = ColorRGBA32(255, 255, 255, 255);
    // Every key but the last is opaque white and the last is transparent white, so the ribbon
    // fades out toward its tail.
    colors.m_Keys[Gradient::kKeyCount - 1] = ColorRGBA32(255, 255, 255, 0);
}
} // namespace

TrailRenderer::TrailRenderer(ObjectCreationMode mode) : TransferRedirects(mode)
{
    SetDefaultColors(m_Colors);
    // Starts hidden; UpdateRenderer shows it once it holds more than two points.
    SetVisible(false);
}

TrailRenderer::~TrailRenderer() = default;

int TrailRenderer::GetClassID() const
{
    return GetClassIDStatic();
}

void TrailRenderer::Reset()
{
    Super::Reset();
    // Set so the next update records a point even if no transform message arrives.
    m_Moved = true;
    m_Points.clear();
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    SetDefaultColors(m_Colors);
}

void TrailRenderer::SetTime(float time)
{
    m_Time = time;
    SetDirty();
}

void TrailRenderer::SetStartWidth(float width)
{
    m_Parameters.startWidth = width;
    SetDirty();
}

void TrailRenderer::SetEndWidth(float width)
{
    m_Parameters.endWidth = width;
    SetDirty();
}

void TrailRenderer::SetAutodestruct(bool autodestruct)
{
    // Turning it on again while armed goes back to requested, so the trail must show once more
    // before its object is destroyed.
    m_Autodestruct = autodestruct ? kAutodestructRequested : kAutodestructOff;
    SetDirty();
}

void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    const float now = static_cast<float>(GetTimeManager().GetCurTime());
    // Points are newest first, so expired ones sit at the back. With m_Time 5 at time 12, a point
    // from 6.5 ends at 11.5 and is dropped, and the loop stops at one from 7.5.
    while (!m_Points.empty() && m_Points.back().time + m_Time < now)
        m_Points.pop_back();

    const Transform* transform = QueryComponent<Transform>();
    if (m_Moved && transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        // Squared distances avoid a square root: 0.1 becomes 0.01.
        const float minimum = m_MinVertexDistance * m_MinVertexDistance;
        // An empty list always takes the point. A move shorter than the minimum adds nothing, but
        // the bounds below still take in the front point.
        if (m_Points.empty() || SqrMagnitude(position - m_Points.front().position) > minimum)
            m_Points.push_front(Point{position, now});
        MinMaxAABB box;
        box.FromAABB(m_WorldBounds);
        box.Encapsulate(m_Points.front().position);
        m_WorldBounds.FromMinMaxAABB(box);
    }
    BoundsChanged();

    // Three or more points show the trail and arm a requested autodestruct. With two or fewer it
    // hides, and an armed trail in a playing world has its game object destroyed.
    if (m_Points.size() > 2)
    {
        SetVisible(true);
        if (m_Autodestruct != kAutodestructOff)
            m_Autodestruct = kAutodestructArmed;
    }
    else
    {
        if (m_Autodestruct == kAutodestructArmed && IsWorldPlaying())
            DestroyObjectDelayed(GetGameObjectPtr(), kAutodestructDelay);
        SetVisible(false);
    }
    UpdateManagerState(true);
    // Cleared so later updates only expire points until another transform-changed message arrives.
    m_Moved = false;
}

void TrailRenderer::Render(int)
{
    // A strip needs at least two points to make a segment.
    if (m_Points.size() < 2)
        return;
    std::vector<Vector3f>& points = DrawPoints();
    GetDrawPoints(points);

    // m_Parameters holds the gradient by pointer, so it is pointed at this trail's colours right
    // before drawing.
    m_Parameters.gradient = &m_Colors;
    MinMaxAABB drawn;
    // A failed draw leaves the previous bounds in place.
    if (!DrawLineStrip(m_Parameters, drawn, points))
        return;
    AABB bounds(drawn);
    // Each half-extent grows by the larger width: start 1 and end 0.2 add 1 on every axis.
    const float widest = std::max(m_Parameters.startWidth, m_Parameters.endWidth);
    bounds.m_Extent += Vector3f(widest, widest, widest);
    m_WorldBounds = bounds;
}

void TrailRenderer::GetDrawPoints(std::vector<Vector3f>& points) const
{
    points.clear();
    points.reserve(m_Points.size());
    for (const Point& point : m_Points)
        points.push_back(point.position);
    const Transform* transform = QueryComponent<Transform>();
    if (!points.empty() && transform != nullptr)
        points.front() = transform->GetPosition();
}

void TrailRenderer::GetWorldAABB(AABB& bounds)
{
    bounds = m_WorldBounds;
}

void TrailRenderer::GetLocalAABB(AABB& bounds)
{
    const Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
    {
        bounds = m_WorldBounds;
        return;
    }
    // Only rotation and position are undone; scale is not.
    InverseTransformAABB(m_WorldBounds, transform->GetRotation(), transform->GetPosition(), bounds);
}

void TrailRenderer::RegisterClass()
{
    RegisterClassWithBase<TrailRenderer>("TrailRenderer", false);
}

void TrailRenderer::InitializeClass()
{
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &HandleTransformChanged,
                                              kTransformChanged.parameterClassName);
}

Object* TrailRenderer::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TrailRenderer>(mode);
}

void ForceInclude_TrailRenderer()
{
}

namespace
{
void InitializeTrailRendererModule()
{
    RegisterInitializeClassCallback(TrailRenderer::GetClassIDStatic(), &TrailRenderer::RegisterClass,
                                    &TrailRenderer::InitializeClass, &Renderer::CleanupClass);
}

const ModuleInitializerRegistration gTrailRendererModule("TrailRenderer", &InitializeTrailRendererModule);
} // namespace
