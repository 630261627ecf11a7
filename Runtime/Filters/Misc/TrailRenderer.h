#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Geometry/AABB.h"

#include <deque>
#include <vector>

// Leaves a fading ribbon behind a moving game object: its world position recorded at most once a
// frame, each point living m_Time seconds, drawn newest first from the start width and the first
// colour key at the object to the end width and the last key at the tail. It can destroy its game
// object once the trail has died away.
class TrailRenderer : public TransferRedirects<TrailRenderer, Renderer>
{
public:
    using Super = Renderer;

    // Autodestruct states: off, requested, armed (the trail has been visible since the request).
    enum AutodestructState
    {
        kAutodestructOff = 0,
        kAutodestructRequested = 1,
        kAutodestructArmed = 2,
    };

    struct Point
    {
        Vector3f position;
        float time;
    };

    explicit TrailRenderer(ObjectCreationMode mode);
    ~TrailRenderer() override;

    void Reset() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // BaseRenderer
    void Render(int subsetIndex) override;
    void GetWorldAABB(AABB& bounds) override;
    void GetLocalAABB(AABB& bounds) override;
    // Expires old points, records the object's position when it moved, and keeps itself queued.
    void UpdateRenderer() override;

    void OnTransformChanged() { m_Moved = true; }

    float GetTime() const { return m_Time; }
    void SetTime(float time);
    float GetStartWidth() const { return m_Parameters.startWidth; }
    void SetStartWidth(float width);
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetEndWidth(float width);
    int GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct);
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    const Gradient& GetColors() const { return m_Colors; }
    // Newest first.
    const std::deque<Point>& GetPoints() const { return m_Points; }
    // The polyline a draw uses: the points newest first, the newest replaced by where the object is
    // now, so the ribbon always starts at the object.
    void GetDrawPoints(std::vector<Vector3f>& points) const;

    static int GetClassIDStatic() { return 96; }
    static const char* GetTypeString() { return "TrailRenderer"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Starts true: a trail read from a data file records its first point at its first update.
    bool m_Moved = true;
    LineParameters m_Parameters;
    std::deque<Point> m_Points;
    float m_Time = 5.0f;
    float m_MinVertexDistance = 0.1f;
    Gradient m_Colors;
    AABB m_WorldBounds;
    int32_t m_Autodestruct = kAutodestructOff;
};

template <class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", LineParameters::kFieldMetaFlags);
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", LineParameters::kFieldMetaFlags);
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", LineParameters::kFieldMetaFlags);
    transfer.Transfer(m_Colors, "m_Colors", LineParameters::kFieldMetaFlags);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    bool autodestruct = m_Autodestruct != kAutodestructOff;
    transfer.Transfer(autodestruct, "m_Autodestruct");
    if constexpr (TransferFunction::IsReading())
    {
        // An armed trail stays armed.
        if (!autodestruct)
            m_Autodestruct = kAutodestructOff;
        else if (m_Autodestruct == kAutodestructOff)
            m_Autodestruct = kAutodestructRequested;
    }
}

void ForceInclude_TrailRenderer();
