#pragma once

#include "External/brisol/Library/FastPropertyName.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

namespace Tavik
{
class Material;
}

// The head of one property record of a block: the name's index and the record type.
struct MaterialPropertyBase
{
    enum Type : int32_t
    {
        kFloat = 0,
        kVector = 1,
        kMatrix = 2,
    };
    Brisol::FastPropertyName name;
    int32_t type;
};

struct MaterialPropertyFloat
{
    MaterialPropertyBase base;
    float value;
};

struct MaterialPropertyVector
{
    MaterialPropertyBase base;
    float value[4];
};

struct MaterialPropertyMatrix
{
    MaterialPropertyBase base;
    Matrix4x4f value;
};

static_assert(sizeof(MaterialPropertyFloat) == 12 && sizeof(MaterialPropertyVector) == 24 &&
                  sizeof(MaterialPropertyMatrix) == 72,
              "record sizes are part of the script interface");

// Float, vector and matrix values a renderer writes into a material's run-time sheet just before it
// draws. A fixed buffer: adding never allocates.
class MaterialPropertyBlock
{
public:
    static constexpr int kBufferSize = 144;

    // Appends size bytes of the record; false, with the block unchanged, when they do not fit.
    bool InternalAddProperty(const MaterialPropertyBase* record, int size);
    // Writes the records in order into the material's run-time sheet; a record of an unknown type
    // ends the walk.
    void ApplyToMaterial(Tavik::Material* material) const;
    void Clear() { m_UsedSize = 0; }
    int GetUsedSize() const { return m_UsedSize; }

private:
    alignas(alignof(Matrix4x4f)) uint8_t m_Buffer[kBufferSize];
    int32_t m_UsedSize = 0;
};
