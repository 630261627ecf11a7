/*
 * Implements the Mesh calls that edit and read geometry. Per-vertex channels (UV, UV1, colors,
 * tangent space, skin) are either empty or as long as m_Vertices. SetVertices resizes the
 * non-empty ones, and each channel setter takes only an array of the vertex count, or nothing to
 * clear the channel. The indices of all submeshes sit back to back in one byte buffer, whose
 * element size follows m_Use16BitIndices. Each submesh records its first byte and index count, and
 * SetTrianglesComplex shifts later submeshes when one grows or shrinks. The setters report through
 * SetChannelsDirty whether vertex data, index data or both changed.
 */
#include "Runtime/Filters/Deformation/CalculateNormals.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshReport.h"

#include <algorithm>
#include <cstring>

namespace
{
// The count 16-bit indices can no longer address; the message names an older limit.
constexpr unsigned kMaxVertexCount = 65536;

// Default for tangent-space entries added by SetNormals and SetTangents: normal up, tangent along
// x, handedness 1.
const Tangent kNewTangent{Vector3f(0, 1, 0), Vector3f(1, 0, 0), 1.0F};
// Fill color for vertices added by SetVertices.
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

template <class Container>
void EmptyChannel(Container& channel)
{
    Container().swap(channel);
}

// Grows a non-empty channel with `fill` or shrinks it; empty channels stay empty.
template <class Container, class Value>
void ResizeChannel(Container& channel, size_t count, const Value& fill)
{
    if (!channel.empty())
        channel.resize(count, fill);
}

template <class Container>
void ResizeChannelWithLast(Container& channel, size_t count)
{
    if (!channel.empty())
        channel.resize(count, typename Container::value_type(channel.back()));
}

template <class Index>
uint32_t ReadIndex(const uint8_t* bytes, size_t i)
{
    Index value;
    std::memcpy(&value, bytes + i * sizeof(Index), sizeof(Index));
    return value;
}

template <class Index>
bool AllIndicesBelow(const uint8_t* bytes, size_t count, unsigned vertexCount)
{
    for (size_t i = 0; i < count; ++i)
        if (ReadIndex<Index>(bytes, i) >= vertexCount)
            return false;
    return true;
}
} // namespace

bool Mesh::SetVertices(const Vector3f* positions, unsigned count)
{
    if (positions == nullptr && count > 0)
        return false;
    bool indicesChanged = false;
    bool wasEmpty = false;
    // With the same count, positions are overwritten in place and the indices stay valid, so only
    // vertex data is marked dirty.
    if (count == m_Vertices.size())
    {
        if (count > 0)
            std::copy(positions, positions + count, m_Vertices.begin());
    }
    else
    {
        if (count >= kMaxVertexCount)
        {
            ReportMeshError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
            return false;
        }
        // With no array given, ValidateVertexCount checks the stored indices, so the vertex count
        // can not shrink below an index the triangles still use.
        if (!ValidateVertexCount(count, nullptr, 0, 0))
        {
            ReportMeshError("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                            "referenced by the triangles array.");
            return false;
        }
        // Only channels the mesh already has are resized. UVs grow with zeros, colors with opaque
        // white, and skin and tangents with a copy of their last entry.
        ResizeChannel(m_UV, count, Vector2f(0, 0));
        ResizeChannel(m_UV1, count, Vector2f(0, 0));
        ResizeChannel(m_Colors, count, kOpaqueWhite);
        ResizeChannelWithLast(m_Skin, count);
        ResizeChannelWithLast(m_TangentSpace, count);
        // This is read before the assign. Bounds are recomputed only when a mesh with no vertices
        // gets some; otherwise the stored bounds stay.
        wasEmpty = m_Vertices.empty();
        m_Vertices.assign(positions, positions + count);
        indicesChanged = true;
    }
    if (wasEmpty)
        RecalculateBounds();
    SetChannelsDirty(true, indicesChanged);
    return true;
}

namespace
{
template <class Container, class Source>
bool SetVertexChannel(Mesh& mesh, Container& channel, const Source* data, int count, const char* outOfBounds)
{
    // A null array or a zero count removes the channel and counts as success.
    if (data == nullptr || count == 0)
    {
        EmptyChannel(channel);
        return true;
    }
    if (count != mesh.GetVertexCount())
    {
        ReportMeshError(outOfBounds);
        return false;
    }
    // Each element goes through the channel type's constructor, which converts ColorRGBAf to
    // ColorRGBA32 for colors. The finished copy then replaces the channel in one swap.
    Container copy;
    copy.reserve(count);
    for (int i = 0; i < count; ++i)
        copy.push_back(typename Container::value_type(data[i]));
    channel.swap(copy);
    mesh.SetChannelsDirty(true, false);
    return true;
}
} // namespace

bool Mesh::SetUV(const Vector2f* uv, int count)
{
    return SetVertexChannel(*this, m_UV, uv, count,
                            "Mesh.uv is out of bounds. The supplied array needs to be the same size as the "
                            "Mesh.vertices array.");
}

bool Mesh::SetUV1(const Vector2f* uv, int count)
{
    return SetVertexChannel(*this, m_UV1, uv, count,
                            "Mesh.uv1 is out of bounds. The supplied array needs to be the same size as the "
                            "Mesh.vertices array.");
}

bool Mesh::SetColors(const ColorRGBAf* colors, int count)
{
    // ColorRGBA32's constructor from ColorRGBAf clamps, scales by 255 and rounds.
    return SetVertexChannel(*this, m_Colors, colors, count,
                            "Mesh.colors is out of bounds. The supplied array needs to be the same size as the "
                            "Mesh.vertices array.");
}

bool Mesh::SetNormals(const Vector3f* normals, int count)
{
    if (normals == nullptr || count == 0)
    {
        // Removing the normals removes the whole tangent space, tangents included.
        EmptyChannel(m_TangentSpace);
        return true;
    }
    if (count != GetVertexCount())
    {
        ReportMeshError("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                        "Mesh.vertices array.");
        return false;
    }
    // Existing tangents and handedness are kept; only entries added here take kNewTangent. Every
    // normal is then overwritten.
    m_TangentSpace.resize(count, kNewTangent);
    for (int i = 0; i < count; ++i)
        m_TangentSpace[i].normal = normals[i];
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetTangents(const float* tangents, int count)
{
    if (tangents == nullptr || count == 0)
    {
        // Clearing the tangents likewise clears the normals stored beside them.
        EmptyChannel(m_TangentSpace);
        return true;
    }
    if (count != GetVertexCount())
    {
        ReportMeshError("Mesh.tangents is out of bounds. The supplied array needs to be the same size as the "
                        "Mesh.vertices array.");
        return false;
    }
    m_TangentSpace.resize(count, kNewTangent);
    for (int i = 0; i < count; ++i)
    {
        // Each vertex takes four floats, the last being handedness, so the array must hold count *
        // 4 floats.
        const float* quadruple = tangents + i * 4;
        m_TangentSpace[i].tangent = Vector3f(quadruple[0], quadruple[1], quadruple[2]);
        m_TangentSpace[i].handedness = quadruple[3];
    }
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetBoneWeights(const BoneInfluence* weights, int count)
{
    if (weights == nullptr || count == 0)
    {
        EmptyChannel(m_Skin);
        return true;
    }
    if (count != GetVertexCount())
    {
        ReportMeshError("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                        "Mesh.vertices array.");
        return false;
    }
    m_Skin.assign(weights, weights + count);
    // The cached two-bone and one-bone copies are cleared so GetSkinInfluence rebuilds them from
    // the new weights.
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    // The skin is not part of the vertex buffer: nothing to upload.
    SetChannelsDirty(false, false);
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* poses, int count)
{
    // A null array or a count of zero or less empties the bind poses. They are marked through
    // SetDirty rather than SetChannelsDirty.
    if (poses == nullptr || count <= 0)
        m_BindPose.clear();
    else
        m_BindPose.assign(poses, poses + count);
    SetDirty();
}

void Mesh::Clear()
{
    // Leaves one empty submesh and two-byte indices rather than no submeshes. Bind poses and
    // bounds are not touched.
    m_SubMeshes.assign(1, SubMesh());
    m_IndexBuffer.clear();
    m_Use16BitIndices = 1;
    m_Vertices.clear();
    m_UV.clear();
    m_UV1.clear();
    m_Colors.clear();
    m_TangentSpace.clear();
    m_Skin.clear();
    m_CollisionTriangles.clear();
    m_CollisionVertexCount = 0;
    SetChannelsDirty(true, true);
}

unsigned Mesh::GetTotalndexCount() const
{
    // Bytes divided by bytes per index: 18 bytes of two-byte indices give 9.
    return static_cast<unsigned>(m_IndexBuffer.size() / GetIndexSize());
}

uint16_t* Mesh::GetSubMeshBuffer16(int submesh)
{
    // Returns the submesh's start in the buffer as 16-bit indices. submesh must be a valid index.
    return reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[submesh].firstByte);
}

bool Mesh::ValidateVertexCount(unsigned vertexCount, const void* indices, unsigned count, int flags) const
{
    // Without an index array, the stored buffer is checked, read at the width given by
    // m_Use16BitIndices. With an array, its element width comes from kIndices16Bit in flags.
    if (indices == nullptr)
    {
        if (m_Use16BitIndices != 0)
            return AllIndicesBelow<uint16_t>(m_IndexBuffer.data(), m_IndexBuffer.size() / 2, vertexCount);
        return AllIndicesBelow<uint32_t>(m_IndexBuffer.data(), m_IndexBuffer.size() / 4, vertexCount);
    }
    const auto* bytes = static_cast<const uint8_t*>(indices);
    if ((flags & kIndices16Bit) != 0)
        return AllIndicesBelow<uint16_t>(bytes, count, vertexCount);
    return AllIndicesBelow<uint32_t>(bytes, count, vertexCount);
}

bool Mesh::SetTrianglesComplex(const void* indices, unsigned count, unsigned submesh, int flags)
{
    if (submesh >= m_SubMeshes.size())
    {
        ReportMeshError("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    const bool strip = (flags & kTriangleStrip) != 0;
    if (!strip && count % 3 != 0)
    {
        ReportMeshError("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    // All checks run before the buffer changes, so a rejected call leaves the mesh untouched.
    if (count > 0 && (indices == nullptr || !ValidateVertexCount(GetVertexCount(), indices, count, flags)))
    {
        ReportMeshError("Failed setting triangles. Some indices are referencing out of bounds vertices.");
        return false;
    }

    const size_t indexSize = GetIndexSize();
    SubMesh& target = m_SubMeshes[submesh];
    // The size change is counted in bytes of the stored index size. With two-byte indices,
    // replacing 6 indices by 9 inserts 6 zero bytes at the submesh's start, and replacing them by
    // 3 erases 6.
    const int64_t difference =
        static_cast<int64_t>(count) * indexSize - static_cast<int64_t>(target.indexCount) * indexSize;
    // The start is clamped to the buffer's end so the insert or erase stays inside the buffer.
    const size_t start = std::min<size_t>(target.firstByte, m_IndexBuffer.size());
    if (difference > 0)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + start, static_cast<size_t>(difference), 0);
    else if (difference < 0)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + start,
                            m_IndexBuffer.begin() + std::min(m_IndexBuffer.size(), start + static_cast<size_t>(-difference)));

    target.indexCount = count;
    target.isTriStrip = strip ? 1 : 0;
    // Each later submesh is re-chained from its predecessor, which keeps all submeshes back to
    // back after the size change.
    for (size_t j = submesh + 1; j < m_SubMeshes.size(); ++j)
        m_SubMeshes[j].firstByte =
            m_SubMeshes[j - 1].firstByte + static_cast<uint32_t>(indexSize) * m_SubMeshes[j - 1].indexCount;

    uint8_t* destination = m_IndexBuffer.data() + target.firstByte;
    const bool source16 = (flags & kIndices16Bit) != 0;
    for (unsigned i = 0; i < count; ++i)
    {
        // The source width comes from kIndices16Bit. Values are written at the buffer's own index
        // size, not the source's.
        const uint32_t index = source16 ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
        if (indexSize == 2)
        {
            const uint16_t narrow = static_cast<uint16_t>(index);
            std::memcpy(destination + i * 2, &narrow, 2);
        }
        else
        {
            std::memcpy(destination + i * 4, &index, 4);
        }
    }

    // Strip triangle counts come from CountTrianglesInStrip run on the stored indices; a list has
    // one triangle per three indices.
    if (strip)
        target.triangleCount = indexSize == 2 ? CountTrianglesInStrip(reinterpret_cast<const uint16_t*>(destination), count)
                                              : CountTrianglesInStrip(reinterpret_cast<const uint32_t*>(destination), count);
    else
        target.triangleCount = count / 3;

    // Collision triangles are rebuilt only when the flag asks for it.
    if ((flags & kRebuildCollisionTriangles) != 0)
        RebuildCollisionTriangles();
    SetChannelsDirty(false, true);
    return true;
}

bool Mesh::SetTriangles(const uint16_t* indices, unsigned count, unsigned submesh, bool strip)
{
    return SetTrianglesComplex(indices, count, submesh, strip ? 7 : 5);
}

bool Mesh::SetTriangles(const uint32_t* indices, unsigned count, unsigned submesh, bool strip)
{
    return SetTrianglesComplex(indices, count, submesh, strip ? 6 : 4);
}

void Mesh::SetSubMeshCount(int count)
{
    // A negative count acts like zero, which clears all submeshes and indices.
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    if (wanted == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (wanted < m_SubMeshes.size())
    {
        // Shrinking cuts the buffer at the first removed submesh, dropping its indices and all
        // that follow. The clamp keeps resize from growing the buffer.
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[wanted].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(wanted);
    }
    else if (wanted > m_SubMeshes.size())
    {
        SubMesh appended;
        // New submeshes start at the buffer's end with no indices.
        appended.firstByte = static_cast<uint32_t>(m_IndexBuffer.size());
        m_SubMeshes.resize(wanted, appended);
    }
}

void Mesh::AppendTriangles(TemporaryIndexContainer& triangles, unsigned submesh) const
{
    // Adds to triangles without clearing it, so GetTriangles can gather every submesh into one
    // list. Strip submeshes are expanded into triangle lists by Destripify.
    if (submesh >= m_SubMeshes.size())
    {
        ReportMeshError("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& part = m_SubMeshes[submesh];
    const size_t indexSize = GetIndexSize();
    // Stored ranges are checked on load; a range past the buffer still reads nothing.
    if (static_cast<uint64_t>(part.firstByte) + static_cast<uint64_t>(part.indexCount) * indexSize > m_IndexBuffer.size())
        return;
    const uint8_t* bytes = m_IndexBuffer.data() + part.firstByte;
    if (part.isTriStrip != 0)
    {
        if (indexSize == 2)
            Destripify(reinterpret_cast<const uint16_t*>(bytes), static_cast<int>(part.indexCount), &triangles);
        else
            Destripify(reinterpret_cast<const uint32_t*>(bytes), static_cast<int>(part.indexCount), &triangles);
        return;
    }
    triangles.reserve(triangles.size() + part.indexCount);
    for (uint32_t i = 0; i < part.indexCount; ++i)
        triangles.push_back(indexSize == 2 ? ReadIndex<uint16_t>(bytes, i) : ReadIndex<uint32_t>(bytes, i));
}

void Mesh::GetTriangles(TemporaryIndexContainer& triangles, unsigned submesh) const
{
    triangles.clear();
    AppendTriangles(triangles, submesh);
}

void Mesh::GetTriangles(TemporaryIndexContainer& triangles) const
{
    triangles.clear();
    // Submeshes are appended in order, so submesh 1's triangles follow submesh 0's.
    for (unsigned i = 0; i < m_SubMeshes.size(); ++i)
        AppendTriangles(triangles, i);
}

bool Mesh::ExtractTriangle(unsigned long n, unsigned long* out) const
{
    // Gathers every submesh's triangles on each call, then takes the n-th triple: n = 2 reads
    // entries 6, 7 and 8.
    TemporaryIndexContainer triangles;
    GetTriangles(triangles);
    if (n >= triangles.size() / 3)
        return false;
    out[0] = triangles[n * 3];
    out[1] = triangles[n * 3 + 1];
    out[2] = triangles[n * 3 + 2];
    return true;
}

void Mesh::GetStrips(TemporaryIndexContainer& strips, unsigned submesh) const
{
    strips.clear();
    if (submesh >= m_SubMeshes.size())
    {
        ReportMeshError("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& part = m_SubMeshes[submesh];
    // Only strip submeshes have strips to return. A list submesh is reported and leaves strips
    // empty.
    if (part.isTriStrip == 0)
    {
        ReportMeshError("Failed getting triangle strip, triangle indices are not stripified. use Optimize to "
                        "stripify them.");
        return;
    }
    const size_t indexSize = GetIndexSize();
    // A stored range past the buffer gives an empty result instead of a read beyond it.
    if (static_cast<uint64_t>(part.firstByte) + static_cast<uint64_t>(part.indexCount) * indexSize > m_IndexBuffer.size())
        return;
    const uint8_t* bytes = m_IndexBuffer.data() + part.firstByte;
    strips.reserve(part.indexCount);
    for (uint32_t i = 0; i < part.indexCount; ++i)
        strips.push_back(indexSize == 2 ? ReadIndex<uint16_t>(bytes, i) : ReadIndex<uint32_t>(bytes, i));
}

void Mesh::Optimize()
{
    RecalculateBounds();
    for (unsigned i = 0; i < m_SubMeshes.size(); ++i)
    {
        // Submeshes that are already strips, or that have no indices, are skipped.
        if (m_SubMeshes[i].isTriStrip != 0 || m_SubMeshes[i].indexCount == 0)
            continue;
        TemporaryIndexContainer triangles;
        AppendTriangles(triangles, i);
        TemporaryIndexContainer strip;
        // When Stripify fails, the submesh stays a list. The flags omit kIndices16Bit, so the
        // strip is read as 32-bit values. Collision triangles are rebuilt for each submesh that is
        // stripped.
        if (Stripify(triangles.data(), static_cast<int>(triangles.size()), &strip))
            SetTrianglesComplex(strip.data(), static_cast<unsigned>(strip.size()), i,
                                kTriangleStrip | kRebuildCollisionTriangles);
    }
    // Index data is marked dirty even when no submesh changed.
    SetChannelsDirty(false, true);
}

void Mesh::RebuildCollisionTriangles()
{
    TemporaryIndexContainer triangles;
    GetTriangles(triangles);
    m_CollisionTriangles.assign(triangles.begin(), triangles.end());
    uint32_t largest = 0;
    for (uint32_t index : triangles)
        largest = std::max(largest, index);
    // The collision vertex count is one past the largest index: indices {0, 2, 5} give 6, and no
    // triangles give 0.
    m_CollisionVertexCount = triangles.empty() ? 0 : static_cast<int32_t>(largest) + 1;
}

void Mesh::RecalculateBounds()
{
    if (m_Vertices.empty())
    {
        // A mesh without vertices gets a zero-sized box at the origin.
        SetBounds(AABB(Vector3f::zero, Vector3f::zero));
        return;
    }
    MinMaxAABB box;
    for (const Vector3f& vertex : m_Vertices)
        box.Encapsulate(vertex);
    SetBounds(AABB(box));
}

void Mesh::RecalculateNormals()
{
    // Tangent space is grown or shrunk to the vertex count before CalculateNormals fills it.
    m_TangentSpace.resize(m_Vertices.size());
    if (!m_Vertices.empty())
    {
        TemporaryIndexContainer triangles;
        GetTriangles(triangles);
        CalculateNormals(m_Vertices.data(), triangles.data(), GetVertexCount(), static_cast<int>(triangles.size() / 3),
                         m_TangentSpace.data());
    }
    SetChannelsDirty(true, false);
}

const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    // Four bones per vertex is the stored layout and needs no conversion.
    if (bonesPerVertex == 4)
        return m_Skin.data();
    if (bonesPerVertex == 2)
    {
        // Converted once, then cached until SetBoneWeights clears it.
        if (m_CachedSkin2.empty())
        {
            m_CachedSkin2.resize(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i)
            {
                const BoneInfluence& source = m_Skin[i];
                BoneInfluence2& target = m_CachedSkin2[i];
                target.boneIndex[0] = source.boneIndex[0];
                target.boneIndex[1] = source.boneIndex[1];
                // Only the first two weights are kept, rescaled to sum to one: 0.3 and 0.1 become
                // 0.75 and 0.25.
                const float sum = source.weight[0] + source.weight[1];
                if (sum == 0.0F)
                {
                    // Both weights zero: the first bone takes the vertex.
                    target.weight[0] = 1.0F;
                    target.weight[1] = 0.0F;
                    continue;
                }
                const float inverse = 1.0F / sum;
                target.weight[0] = source.weight[0] * inverse;
                target.weight[1] = inverse * source.weight[1];
            }
        }
        return m_CachedSkin2.data();
    }
    // Any other bone count gets one bone per vertex, with the first bone index alone and no
    // weights.
    if (m_CachedSkin1.empty())
    {
        m_CachedSkin1.resize(m_Skin.size());
        for (size_t i = 0; i < m_Skin.size(); ++i)
            m_CachedSkin1[i] = m_Skin[i].boneIndex[0];
    }
    return m_CachedSkin1.data();
}
