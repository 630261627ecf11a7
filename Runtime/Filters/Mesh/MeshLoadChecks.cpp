/*
 * Checks a mesh right after loading and cuts away whatever would make later reads go out of
 * bounds. Each cut is reported through ReportMeshError with the mesh's name. Mesh::MendLoadedData
 * runs the steps in order: per-vertex channels of the wrong length are emptied and a trailing
 * partial index is cut. Four-byte indices are then narrowed to two bytes when every value fits.
 * Bad submeshes are emptied and the index buffer repacked. Finally, invalid collision triangles
 * are dropped.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshReport.h"

#include <cstring>
#include <string>

// Stored data is taken as it is read; before anything draws or edits it, the parts that would be
// read out of bounds are reported and dropped, so no later operation has to distrust the layout.

namespace
{
void ReportDropped(const Mesh& mesh, const std::string& what)
{
    const std::string message = "Mesh '" + mesh.GetName() + "': " + what;
    ReportMeshError(message.c_str(), &mesh);
}

template <class Container>
void DropChannelOfWrongLength(Mesh& mesh, Container& channel, const char* name)
{
    // An empty channel means the mesh has none, so only a non-empty channel of a different length
    // is dropped, for example 3 colors for 4 vertices.
    if (channel.empty() || channel.size() == mesh.m_Vertices.size())
        return;
    ReportDropped(mesh, std::string(name) + " has " + std::to_string(channel.size()) + " entries for " +
                            std::to_string(mesh.m_Vertices.size()) + " vertices and is dropped.");
    // Swapping with a fresh container also frees the memory, which clear() would keep.
    Container().swap(channel);
}

// Reads through memcpy so an index need not be aligned in the byte buffer. Any size other than 2
// reads four bytes.
uint32_t ReadIndex(const uint8_t* bytes, size_t i, size_t indexSize)
{
    if (indexSize == 2)
    {
        uint16_t value;
        std::memcpy(&value, bytes + i * 2, 2);
        return value;
    }
    uint32_t value;
    std::memcpy(&value, bytes + i * 4, 4);
    return value;
}

// Four-byte indices become two-byte ones when every index fits; the device draws no others.
bool NarrowIndices(Mesh& mesh)
{
    // Every index is checked before anything changes, so a mesh that fails is left exactly as it
    // was.
    const size_t count = mesh.m_IndexBuffer.size() / 4;
    for (size_t i = 0; i < count; ++i)
        if (ReadIndex(mesh.m_IndexBuffer.data(), i, 4) > 0xFFFF)
            return false;
    Mesh::IndexContainer narrow(count * 2);
    for (size_t i = 0; i < count; ++i)
    {
        const uint16_t index = static_cast<uint16_t>(ReadIndex(mesh.m_IndexBuffer.data(), i, 4));
        std::memcpy(narrow.data() + i * 2, &index, 2);
    }
    mesh.m_IndexBuffer.swap(narrow);
    for (SubMesh& part : mesh.m_SubMeshes)
        part.firstByte /= 2;
    mesh.m_Use16BitIndices = 1;
    return true;
}
} // namespace

void Mesh::MendLoadedData()
{
    DropChannelOfWrongLength(*this, m_UV, "m_UV");
    DropChannelOfWrongLength(*this, m_UV1, "m_UV1");
    DropChannelOfWrongLength(*this, m_Colors, "m_Colors");
    DropChannelOfWrongLength(*this, m_TangentSpace, "m_TangentSpace");
    DropChannelOfWrongLength(*this, m_Skin, "m_Skin");

    const size_t vertexCount = m_Vertices.size();
    size_t indexSize = GetIndexSize();
    if (m_IndexBuffer.size() % indexSize != 0)
    {
        ReportDropped(*this, "the index buffer ends inside an index; the partial index is dropped.");
        // For example, 11 bytes of two-byte indices shrink to 10.
        m_IndexBuffer.resize(m_IndexBuffer.size() - m_IndexBuffer.size() % indexSize);
    }
    // Submesh offsets of a four-byte buffer must be whole indices before they are halved.
    bool offsetsAligned = true;
    for (const SubMesh& part : m_SubMeshes)
        offsetsAligned = offsetsAligned && part.firstByte % indexSize == 0;
    // Narrowing runs before the range checks, so those checks use the final index size.
    if (indexSize == 4 && offsetsAligned && NarrowIndices(*this))
        indexSize = 2;

    // Every submesh must lie inside the buffer, start on an index and reference existing vertices.
    bool backToBack = true;
    uint64_t expectedFirstByte = 0;
    for (size_t i = 0; i < m_SubMeshes.size(); ++i)
    {
        SubMesh& part = m_SubMeshes[i];
        // The end is computed in 64 bits, so a huge indexCount can not wrap around and slip past
        // the check.
        const uint64_t end = static_cast<uint64_t>(part.firstByte) + static_cast<uint64_t>(part.indexCount) * indexSize;
        const char* fault = nullptr;
        if (part.firstByte % indexSize != 0 || end > m_IndexBuffer.size())
            fault = " reaches past the index buffer and is dropped.";
        else
            for (uint32_t k = 0; k < part.indexCount && fault == nullptr; ++k)
                if (ReadIndex(m_IndexBuffer.data() + part.firstByte, k, indexSize) >= vertexCount)
                    fault = " references vertices the mesh does not have and is dropped.";
        if (fault != nullptr)
        {
            ReportDropped(*this, "submesh " + std::to_string(i) + fault);
            // The submesh keeps its place but has no indices. Its firstByte is left as it was and
            // is reset by the repack below.
            part.indexCount = 0;
            part.triangleCount = 0;
        }
        // Example with two-byte indices: submeshes of 6 and 3 indices at bytes 0 and 12 end at 18.
        // A buffer of 18 bytes needs no repack, but a buffer of 24 bytes, or a dropped second
        // submesh, does.
        backToBack = backToBack && part.firstByte == expectedFirstByte;
        expectedFirstByte = part.firstByte + static_cast<uint64_t>(part.indexCount) * indexSize;
    }
    if (!backToBack || expectedFirstByte != m_IndexBuffer.size())
    {
        // The editing operations keep the submeshes back to back; repack what remains.
        IndexContainer packed;
        for (SubMesh& part : m_SubMeshes)
        {
            const size_t first = part.firstByte;
            // Offsets are reassigned in submesh order, so gaps and the bytes of dropped submeshes
            // disappear.
            part.firstByte = static_cast<uint32_t>(packed.size());
            if (part.indexCount > 0)
                packed.insert(packed.end(), m_IndexBuffer.begin() + first,
                              m_IndexBuffer.begin() + first + part.indexCount * indexSize);
        }
        m_IndexBuffer.swap(packed);
    }

    // A four-byte size here means narrowing was skipped for unaligned offsets or failed on a large
    // index. The indices are kept; only the report is made.
    if (indexSize == 4)
        ReportDropped(*this, "indices above 65535 can not be drawn; the mesh is not drawn.");

    // Collision triangles come in threes and may use only the first m_CollisionVertexCount
    // vertices. That count must itself lie between zero and the mesh's vertex count.
    bool collisionValid = m_CollisionTriangles.size() % 3 == 0 && m_CollisionVertexCount >= 0 &&
                          static_cast<size_t>(m_CollisionVertexCount) <= vertexCount;
    for (size_t i = 0; i < m_CollisionTriangles.size() && collisionValid; ++i)
        collisionValid = m_CollisionTriangles[i] < static_cast<uint32_t>(m_CollisionVertexCount);
    if (!collisionValid)
    {
        ReportDropped(*this, "the collision triangles reference vertices the mesh does not have and are dropped.");
        CollisionTriangleContainer().swap(m_CollisionTriangles);
        m_CollisionVertexCount = 0;
    }
}
