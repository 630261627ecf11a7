#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Misc/LineBuilder.h"

#include <vector>

// Draws a polyline as a ribbon facing the camera, its width and colour running from the first
// position to the last. Positions are world points, or points in the game object's space.
class LineRenderer : public TransferRedirects<LineRenderer, Renderer>
{
public:
    using Super = Renderer;

    explicit LineRenderer(ObjectCreationMode mode);
    ~LineRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // BaseRenderer
    void Render(int subsetIndex) override;
    void GetWorldAABB(AABB& bounds) override;
    void GetLocalAABB(AABB& bounds) override;
    // Re-announces the bounds once they changed.
    void UpdateRenderer() override;

    // At most this many positions: 12 MiB of them, drawn as a strip of twice as many vertices, far
    // below the 2^31 vertices a draw can count.
    static constexpr int kMaxVertexCount = 1 << 20;
    // A negative count counts as 0; added positions are zero vectors. A count above kMaxVertexCount,
    // or whose storage cannot be had, is reported and changes nothing.
    void SetVertexCount(int count);
    // An index outside the positions is reported and stores nothing.
    void SetPosition(int index, const Vector3f& position);
    void SetUseWorldSpace(bool useWorldSpace);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidth(float start, float end);
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end);

    const LineParameters& GetParameters() const { return m_Parameters; }
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    // The bounds changed since the last update of the renderer.
    bool IsGeometryChanged() const { return m_GeometryChanged; }

    static int GetClassIDStatic() { return 120; }
    static const char* GetTypeString() { return "LineRenderer"; }
    static void RegisterClass();
    static void InitializeClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    template <class TransferFunction>
    static void TransferFields(TransferFunction& transfer, std::vector<Vector3f>& positions,
                               LineParameters& parameters, bool& useWorldSpace);

    void PositionsChanged();

    // Starts true: a line read from a data file announces its bounds at its first update.
    bool m_GeometryChanged = true;
    bool m_UseWorldSpace = true;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        // Damaged data leaves the line as it was instead of half read.
        std::vector<Vector3f> positions = m_Positions;
        LineParameters parameters = m_Parameters;
        bool useWorldSpace = m_UseWorldSpace;
        TransferFields(transfer, positions, parameters, useWorldSpace);
        if (!transfer.IsErrorReported())
        {
            m_Positions.swap(positions);
            m_Parameters = parameters;
            m_UseWorldSpace = useWorldSpace;
        }
    }
    else
        TransferFields(transfer, m_Positions, m_Parameters, m_UseWorldSpace);
}

template <class TransferFunction>
void LineRenderer::TransferFields(TransferFunction& transfer, std::vector<Vector3f>& positions,
                                  LineParameters& parameters, bool& useWorldSpace)
{
    transfer.Transfer(positions, "m_Positions", LineParameters::kFieldMetaFlags);
    transfer.Transfer(parameters, "m_Parameters", LineParameters::kFieldMetaFlags);
    transfer.Transfer(useWorldSpace, "m_UseWorldSpace");
}

void ForceInclude_LineRenderer();
