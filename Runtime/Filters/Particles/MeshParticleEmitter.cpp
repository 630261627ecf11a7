/*
 * Sets up newly emitted particles at points of a mesh's first submesh. SetupParticles gathers the
 * mesh arrays and the emitter's scale, rotation and normal matrix into a Source. For each new
 * particle it then takes one of three picks. With m_Systematic it uses the next vertex in turn,
 * with m_InterpolateTriangles a random point on a random list or strip triangle, and otherwise a
 * random vertex. SetupParticle places the particle, gives it a speed along the surface normal plus
 * a random velocity, and grows m_PrivateInfo.aabb. A mesh that cannot serve has the new particles
 * dropped through DropParticlesFrom, and m_SystematicIndex carries the walk between calls.
 */
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LogAssert.h"

template class TransferRedirects<MeshParticleEmitter, ParticleEmitter>;

namespace
{
const char* const kMeshParticleEmitterFile = "Runtime/Filters/Particles/MeshParticleEmitter";
// Re-picks of a strip triangle before the first usable one is taken instead.
constexpr int kStripPickLimit = 64;
} // namespace

// What one call's particles start from: the mesh's arrays and the emitter's frame.
struct MeshParticleEmitter::Source
{
    const Vector3f* vertices = nullptr;
    // Null without normals.
    const Tangent* tangents = nullptr;
    const uint16_t* indices = nullptr;
    int vertexCount = 0;
    int indexCount = 0;
    Matrix4x4f scale;
    Matrix3x3f rotation;
    Matrix3x3f normalMatrix;
    Vector3f velocityOffset;
    float deltaTime = 0.0f;

    // Without tangents the normal is zero, so normal speed adds nothing.
    Vector3f Normal(int vertex) const { return tangents != nullptr ? tangents[vertex].normal : Vector3f::zero; }
    // True when the triangle ending at index k repeats a vertex; k must be at least 2.
    bool Degenerate(int k) const
    {
        return indices[k - 2] == indices[k - 1] || indices[k - 1] == indices[k] || indices[k - 2] == indices[k];
    }
};

MeshParticleEmitter::MeshParticleEmitter(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

MeshParticleEmitter::~MeshParticleEmitter() = default;

int MeshParticleEmitter::GetClassID() const
{
    return GetClassIDStatic();
}

void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

void MeshParticleEmitter::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    SetDirty();
}

void MeshParticleEmitter::SetupParticles(ParticlePositions& positions, ParticleArray& particles,
                                         const Vector3f& velocityOffset, const Matrix3x3f& rotation, int firstIndex)
{
    // Particles that cannot be set up are dropped again rather than left undefined.
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->m_SubMeshes[0].indexCount == 0)
        return DropParticlesFrom(firstIndex);
    // The indices are read as 16-bit values below.
    if (mesh->m_Use16BitIndices == 0)
    {
        DebugStringToFile("Mesh particle emitter requires 16 bit index buffers. Please use a mesh with fewer vertices.",
                          0, kMeshParticleEmitterFile, 42, kLogModeError);
        return DropParticlesFrom(firstIndex);
    }

    const SubMesh& submesh = mesh->m_SubMeshes[0];
    Source source;
    source.vertices = mesh->m_Vertices.data();
    source.vertexCount = mesh->GetVertexCount();
    // Normals are used only when the tangent array covers every vertex.
    if (static_cast<int>(mesh->m_TangentSpace.size()) >= source.vertexCount && !mesh->m_TangentSpace.empty())
        source.tangents = mesh->m_TangentSpace.data();
    // Summed in 64 bits so a large offset cannot overflow. For example, firstByte 100 with 30
    // indices needs 160 bytes. A range outside the buffer counts as no indices, which makes
    // triangle mode drop the particles.
    const bool indicesInBuffer =
        uint64_t{submesh.firstByte} + uint64_t{submesh.indexCount} * 2 <= mesh->m_IndexBuffer.size();
    source.indices = indicesInBuffer ? mesh->GetSubMeshBuffer16(0) : nullptr;
    source.indexCount = indicesInBuffer ? static_cast<int>(submesh.indexCount) : 0;
    source.velocityOffset = velocityOffset;
    source.rotation = rotation;
    const TimeManager* time = GetTimeManagerPtr();
    source.deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const Transform* transform = QueryComponent<Transform>();
    if (transform != nullptr)
        CalculateScaleOnlyTransform(*transform, source.scale);
    // The inverse transpose keeps normals perpendicular to the surface under non-uniform scale.
    source.normalMatrix = rotation * Matrix3x3f(source.scale);
    source.normalMatrix.InvertTranspose();

    Rand& rand = MeshEmitterRand();
    const int count = static_cast<int>(particles.size());
    auto vertexParticle = [&](int i, int vertex, int32_t energy) {
        SetupParticle(source, source.vertices[vertex], source.Normal(vertex), energy, positions[i], particles[i]);
    };

    if (m_Systematic)
    {
        if (source.vertexCount == 0)
            return DropParticlesFrom(firstIndex);
        // An index saved from an earlier, larger mesh, or a negative one, restarts the walk at
        // vertex 0.
        if (m_SystematicIndex >= source.vertexCount || m_SystematicIndex < 0)
            m_SystematicIndex = 0;
        for (int i = firstIndex; i < count; ++i)
        {
            vertexParticle(i, m_SystematicIndex, DrawEnergy(rand, source.deltaTime));
            // Wraps around: with 4 vertices, index 3 is followed by 0.
            if (++m_SystematicIndex >= source.vertexCount)
                m_SystematicIndex = 0;
        }
        return;
    }
    if (!m_InterpolateTriangles)
    {
        if (source.vertexCount == 0)
            return DropParticlesFrom(firstIndex);
        for (int i = firstIndex; i < count; ++i)
        {
            const int vertex = RangedRandom(rand, 0, source.vertexCount);
            vertexParticle(i, vertex, DrawEnergy(rand, source.deltaTime));
        }
        return;
    }

    // Triangles: every index must name a vertex, and there must be a triangle to start on.
    if (source.indexCount < 3)
        return DropParticlesFrom(firstIndex);
    // Any index past the vertex array drops the whole batch instead of reading outside it.
    for (int k = 0; k < source.indexCount; ++k)
    {
        if (source.indices[k] >= source.vertexCount)
            return DropParticlesFrom(firstIndex);
    }
    const bool strip = submesh.isTriStrip != 0;
    int firstUsable = -1;
    if (strip)
    {
        // The first non-degenerate strip triangle is kept as the fallback for the re-picks below;
        // a strip with none drops the particles.
        for (int k = 2; k < source.indexCount && firstUsable < 0; ++k)
        {
            if (!source.Degenerate(k))
                firstUsable = k;
        }
        if (firstUsable < 0)
            return DropParticlesFrom(firstIndex);
    }
    // Indices left over in a list are ignored: 10 indices give 3 triangles.
    const int triangleCount = source.indexCount / 3;

    for (int i = firstIndex; i < count; ++i)
    {
        const int32_t energy = DrawEnergy(rand, source.deltaTime);
        int a, b, c;
        if (!strip)
        {
            const int triangle = RangedRandom(rand, 0, triangleCount);
            a = source.indices[3 * triangle];
            b = source.indices[3 * triangle + 1];
            c = source.indices[3 * triangle + 2];
        }
        else
        {
            // In a strip, index k ends the triangle k-2, k-1, k.
            int k = RangedRandom(rand, 2, source.indexCount);
            if (source.Degenerate(k))
            {
                int picks = 0;
                // Each re-pick draws a new k and walks forward to the next usable triangle. A walk
                // that runs off the end draws again, and after kStripPickLimit re-picks the first
                // usable triangle is taken, so the loop always ends.
                do
                {
                    if (picks++ == kStripPickLimit)
                    {
                        k = firstUsable;
                        break;
                    }
                    k = RangedRandom(rand, 2, source.indexCount);
                    while (k < source.indexCount && source.Degenerate(k))
                        ++k;
                } while (k == source.indexCount);
            }
            a = source.indices[k - 2];
            b = source.indices[k - 1];
            c = source.indices[k];
        }
        // The barycentric weights mix both position and normal. The mixed normal is not unit
        // length here; SetupParticle normalizes it after the normal matrix.
        const Vector3f weights = RandomBarycentricCoord(rand);
        const Vector3f point =
            source.vertices[a] * weights.x + source.vertices[b] * weights.y + source.vertices[c] * weights.z;
        const Vector3f normal =
            source.Normal(a) * weights.x + source.Normal(b) * weights.y + source.Normal(c) * weights.z;
        SetupParticle(source, point, normal, energy, positions[i], particles[i]);
    }
}

void MeshParticleEmitter::SetupParticle(const Source& source, const Vector3f& localPoint, const Vector3f& normal,
                                        int32_t energy, Vector3f& position, Particle& particle)
{
    Rand& rand = MeshEmitterRand();
    particle.energy = energy;
    position = DrawStartPosition(rand, source.velocityOffset, source.deltaTime);
    // The mesh point is scaled, then rotated like the emitter, so the transform's scale reaches
    // positions without its rotation being applied twice.
    const Vector3f scaledPoint = source.scale.MultiplyPoint3(localPoint);
    const Vector3f worldNormal =
        source.tangents != nullptr ? NormalizeFast(source.normalMatrix.MultiplyVector3(normal)) : Vector3f::zero;
    position = position + source.rotation.MultiplyVector3(scaledPoint);

    // The normal speed is drawn between the two normal velocities independently for each particle.
    const float speed = ParticleLerp(m_MaxNormalVelocity, m_MinNormalVelocity, rand.GetFloat());
    particle.velocity = source.velocityOffset + worldNormal * speed;
    particle.velocity =
        particle.velocity + source.rotation.MultiplyVector3(RandomPointInsideEllipsoid(rand, rndVelocity));
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = ParticleLerp(maxSize, minSize, rand.GetFloat());
    // The box takes the final start position, including the random start offset.
    m_PrivateInfo.aabb.Encapsulate(position);
}

void MeshParticleEmitter::RegisterClass()
{
    RegisterClassWithBase<MeshParticleEmitter>("MeshParticleEmitter", false);
}

Object* MeshParticleEmitter::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<MeshParticleEmitter>(mode);
}

void ForceInclude_MeshParticleEmitter()
{
}
