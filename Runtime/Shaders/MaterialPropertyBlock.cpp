/*
 * Packs typed property records back to back into a fixed buffer and replays them into a material's
 * run-time sheet. InternalAddProperty copies whole records in. ApplyToMaterial reads each record's
 * head to learn its type, and so its size, then copies the value out and hands it to the sheet.
 */
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/Shaders/Material.h"

#include <cstring>

bool MaterialPropertyBlock::InternalAddProperty(const MaterialPropertyBase* record, int size)
{
    // Rejects a size smaller than a head or larger than the free space. With 144 bytes and 72
    // used, a matrix record of 72 still fits, but a 12-byte float after it does not.
    if (record == nullptr || size < static_cast<int>(sizeof(MaterialPropertyBase)) || size > kBufferSize - m_UsedSize)
        return false;
    std::memcpy(m_Buffer + m_UsedSize, record, static_cast<size_t>(size));
    m_UsedSize += size;
    return true;
}

void MaterialPropertyBlock::ApplyToMaterial(Tavik::Material* material) const
{
    Brisol::PropertySheet& sheet = material->GetOrBuildProperties();
    int offset = 0;
    while (offset < m_UsedSize)
    {
        MaterialPropertyBase head;
        if (m_UsedSize - offset < static_cast<int>(sizeof(head)))
            return;
        // The head and value are copied out rather than read in place, so a record's offset need
        // not suit the type's alignment.
        std::memcpy(&head, m_Buffer + offset, sizeof(head));
        const uint8_t* value = m_Buffer + offset + sizeof(head);
        const int left = m_UsedSize - offset;
        // Each branch also checks that the whole record is left, so a cut-off record ends the walk
        // like an unknown type.
        if (head.type == MaterialPropertyBase::kVector && left >= static_cast<int>(sizeof(MaterialPropertyVector)))
        {
            float vector[4];
            std::memcpy(vector, value, sizeof(vector));
            sheet.SetVector(head.name, vector);
            offset += sizeof(MaterialPropertyVector);
        }
        else if (head.type == MaterialPropertyBase::kMatrix && left >= static_cast<int>(sizeof(MaterialPropertyMatrix)))
        {
            Matrix4x4f matrix;
            std::memcpy(matrix.m_Data, value, sizeof(matrix.m_Data));
            sheet.SetMatrix(head.name, matrix);
            offset += sizeof(MaterialPropertyMatrix);
        }
        else if (head.type == MaterialPropertyBase::kFloat && left >= static_cast<int>(sizeof(MaterialPropertyFloat)))
        {
            float single = 0;
            std::memcpy(&single, value, sizeof(single));
            sheet.SetFloat(head.name, single);
            offset += sizeof(MaterialPropertyFloat);
        }
        else
        {
            return;
        }
    }
}
