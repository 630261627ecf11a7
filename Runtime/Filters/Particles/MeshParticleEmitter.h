#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"

class Mesh;

// Starts particles on the vertices or triangles of a mesh, optionally pushed along its normals.
class MeshParticleEmitter : public TransferRedirects<MeshParticleEmitter, ParticleEmitter>
{
public:
    using Super = ParticleEmitter;

    explicit MeshParticleEmitter(ObjectCreationMode mode);
    ~MeshParticleEmitter() override;
    int GetClassID() const override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Stores the mesh and marks the emitter dirty (the mesh filter calls it when its mesh changes).
    void SetMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    int GetSystematicIndex() const { return m_SystematicIndex; }

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;

    static int GetClassIDStatic() { return 87; }
    static const char* GetTypeString() { return "MeshParticleEmitter"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

protected:
    void SetupParticles(ParticlePositions& positions, ParticleArray& particles, const Vector3f& velocityOffset,
                        const Matrix3x3f& rotation, int firstIndex) override;

private:
    struct Source;
    // The start point and normal, then the rest of one particle.
    void SetupParticle(const Source& source, const Vector3f& localPoint, const Vector3f& normal, int32_t energy,
                       Vector3f& position, Particle& particle);

    // Next vertex of the systematic walk; not stored.
    int m_SystematicIndex = 0;
    PPtr<Mesh> m_Mesh;
};

template <class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    const Stored before = Store();
    Super::Transfer(transfer);
    bool interpolateTriangles = m_InterpolateTriangles;
    bool systematic = m_Systematic;
    float minNormalVelocity = m_MinNormalVelocity;
    float maxNormalVelocity = m_MaxNormalVelocity;
    PPtr<Mesh> mesh = m_Mesh;
    transfer.Transfer(interpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(systematic, "m_Systematic");
    transfer.Transfer(minNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(maxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(mesh, "m_Mesh");
    if constexpr (TransferFunction::IsReading())
    {
        // Damaged data leaves the whole emitter as it was.
        if (transfer.IsErrorReported())
            return Restore(before);
    }
    m_InterpolateTriangles = interpolateTriangles;
    m_Systematic = systematic;
    m_MinNormalVelocity = minNormalVelocity;
    m_MaxNormalVelocity = maxNormalVelocity;
    m_Mesh = mesh;
}

void ForceInclude_MeshParticleEmitter();
