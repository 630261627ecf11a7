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
    // The stored fields, read apart from the live ones (the autodestruct state as a switch).
    struct Stored
    {
        float time;
        float startWidth;
        float endWidth;
        Gradient colors;
        float minVertexDistance;
        bool autodestruct;
    };
    template <class TransferFunction>
    static void TransferFields(TransferFunction& transfer, Stored& stored);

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
    if constexpr (TransferFunction::IsReading())
    {
        // Damaged data leaves the trail as it was instead of half read.
        Stored stored{m_Time, m_Parameters.startWidth, m_Parameters.endWidth, m_Colors, m_MinVertexDistance,
                      m_Autodestruct != kAutodestructOff};
        TransferFields(transfer, stored);
        if (transfer.IsErrorReported())
            return;
        m_Time = stored.time;
        m_Parameters.startWidth = stored.startWidth;
        m_Parameters.endWidth = stored.endWidth;
        m_Colors = stored.colors;
        m_MinVertexDistance = stored.minVertexDistance;
        // An armed trail stays armed.
        if (!stored.autodestruct)
            m_Autodestruct = kAutodestructOff;
        else if (m_Autodestruct == kAutodestructOff)
            m_Autodestruct = kAutodestructRequested;
    }
    else
    {
        Stored stored{m_Time, m_Parameters.startWidth, m_Parameters.endWidth, m_Colors, m_MinVertexDistance,
                      m_Autodestruct != kAutodestructOff};
        TransferFields(transfer, stored);
    }
}

template <class TransferFunction>
void TrailRenderer::TransferFields(TransferFunction& transfer, Stored& stored)
{
    transfer.Transfer(stored.time, "m_Time", LineParameters::kFieldMetaFlags);
    transfer.Transfer(stored.startWidth, "m_StartWidth", LineParameters::kFieldMetaFlags);
    transfer.Transfer(stored.endWidth, "m_EndWidth", LineParameters::kFieldMetaFlags);
    transfer.Transfer(stored.colors, "m_Colors", LineParameters::kFieldMetaFlags);
    transfer.Transfer(stored.minVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(stored.autodestruct, "m_Autodestruct");
}

void ForceInclude_TrailRenderer();
