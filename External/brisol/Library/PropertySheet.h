#pragma once

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/PropertyTable.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class Texture;

namespace Brisol
{
class TexEnv;

// The current values of one owner's shader properties: floats, vectors (colours, matrix rows and
// texel sizes among them), matrices and texture environments, each keyed by interned name.
// Entries are never removed, so references to values stay valid for the sheet's life.
class PropertySheet
{
public:
    // The value of a texture property: its environment (owned) and its texel-size vector in the
    // same sheet's vector map, null when the property has none.
    struct TexEnvProperty
    {
        TexEnv* texEnv = nullptr;
        Vector4f* texelSize = nullptr;
    };

    using Floats = PropertyTable<float>;
    using Vectors = PropertyTable<Vector4f>;
    using Matrices = PropertyTable<Matrix4x4f>;
    using TexEnvs = PropertyTable<TexEnvProperty>;

    PropertySheet() = default;
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet();

    float GetFloat(const FastPropertyName& name) const;
    const float* FindFloat(const FastPropertyName& name) const;
    const Vector4f& GetVector(const FastPropertyName& name) const;
    const ColorRGBAf* FindColor(const FastPropertyName& name) const;
    Matrix4x4f* GetMatrix(const FastPropertyName& name);
    const Matrix4x4f* FindMatrix(const FastPropertyName& name) const;
    TexEnv* GetTexEnv(const FastPropertyName& name) const;
    bool HasProperty(const FastPropertyName& name) const;

    void SetFloat(const FastPropertyName& name, float value);
    void SetVector(const FastPropertyName& name, float x, float y, float z, float w);
    void SetVector(const FastPropertyName& name, const float* values);
    // Component 0..3 of the vector, inserting (0, 0, 0, 0) first when absent; other components are ignored.
    void SetVectorIndexed(const FastPropertyName& name, int component, float value);
    // The matrix and its four rows, as the vectors named like it with "_0" to "_3" appended.
    void SetMatrix(const FastPropertyName& name, const Matrix4x4f& matrix);

    // Binds the texture (null for none) and returns the property's TexEnv. A rectangle texture keeps its
    // texel size in the vector named like the property with "_TexelSize" appended. A dimension other
    // than the declared one is reported; the texture stays assigned.
    TexEnv* SetTexture(const FastPropertyName& name, Texture* texture);
    // The same, placing a texture with the given scale and offset.
    TexEnv* SetTextureWithPlacement(const FastPropertyName& name, Texture* texture, float scaleX, float scaleY,
                                    float offsetX, float offsetY);

    void SetTextureScale(const FastPropertyName& name, float x, float y);
    void SetTextureOffset(const FastPropertyName& name, float x, float y);
    void SetTextureRotation(const FastPropertyName& name, float degrees);
    void SetTextureScaleAndOffsetIndexed(const FastPropertyName& name, int index, float value);

    TexEnvProperty& GetOrCreateTexEnvProperty(const FastPropertyName& name);
    // Stores the record under the name, destroying the TexEnv of an earlier one.
    void StoreTexEnvProperty(const FastPropertyName& name, const TexEnvProperty& record);
    // Gives the record the vector named like the property with "_TexelSize" appended, made as (1, 1, 0, 0).
    void SetupTexEnvTexelSize(const FastPropertyName& name, TexEnvProperty& property);
    // Copies the source's texel size into this sheet's own vector, or clears the target's.
    void SetupTexEnvProperty(const FastPropertyName& name, TexEnvProperty& target, const TexEnvProperty* source);

    // Takes the other sheet's values: over equal names when overwrite is set, else only new names.
    void AddSheet(const PropertySheet& other, bool overwrite);
    // Floats and vectors of a blended towards b by t; names only in b are ignored.
    void LerpProperties(const PropertySheet& a, const PropertySheet& b, float t);

    const Floats& GetFloatsMap() const { return m_Floats; }
    const Vectors& GetVectorMap() const { return m_Vectors; }
    const Matrices& GetMatrixMap() const { return m_Matrices; }
    const TexEnvs& GetTexEnvsMap() const { return m_TexEnvs; }
    // Unique among all sheets and renewed whenever a texture entry or its TexEnv is added or replaced:
    // a TexEnv found under an unchanged stamp is still this sheet's answer.
    uint64_t GetTexEnvStamp() const { return m_TexEnvStamp; }
    // Unique among all sheets and renewed whenever a matrix entry is added: a matrix found, or not
    // found, under an unchanged stamp is still where this sheet's answer lies (values change in place).
    uint64_t GetMatrixStamp() const { return m_Matrices.GetStamp(); }
    // The same for the vector entries, colours among them.
    uint64_t GetVectorStamp() const { return m_Vectors.GetStamp(); }

protected:
    Floats m_Floats;
    Vectors m_Vectors;
    Matrices m_Matrices;
    TexEnvs m_TexEnvs;
    uint64_t m_TexEnvStamp = NextPropertyTableStamp();
};

// Overwrites an existing entry (false) or inserts one (true), with one search.
template <class Table>
bool add_or_update(Table& table, const typename Table::key_type& key, const typename Table::mapped_type& value)
{
    const auto [entry, inserted] = table.try_emplace(key, value);
    if (!inserted)
        entry->second = value;
    return inserted;
}

// Row 0..3 of the matrix as the vector a matrix property's row names hold.
inline Vector4f MatrixRow(const Matrix4x4f& m, int row)
{
    return Vector4f(m.Get(row, 0), m.Get(row, 1), m.Get(row, 2), m.Get(row, 3));
}

// A sheet with fixed common slots that the renderer writes without a search.
class GlobalPropertySheet : public PropertySheet
{
public:
    GlobalPropertySheet() = default;
    GlobalPropertySheet(const GlobalPropertySheet&) = delete;
    ~GlobalPropertySheet();

    void AddCommonColor(CommonColorProperty color);
    void AddCommonMatrix(CommonMatrixProperty matrix);
    // Written for every drawn object: inline. (v.x, v.y, v.z, 1).
    void SetCommonColor(CommonColorProperty color, const Vector3f& v)
    {
        *m_CommonColors[color] = Vector4f(v.x, v.y, v.z, 1.0F);
    }
    void SetCommonColor(CommonColorProperty color, float x, float y, float z, float w)
    {
        *m_CommonColors[color] = Vector4f(x, y, z, w);
    }
    // The matrix and its rows.
    void SetCommonMatrix(CommonMatrixProperty matrix, const Matrix4x4f& m)
    {
        for (int row = 0; row < 4; ++row)
            *m_CommonColors[matrix * 4 + row] = MatrixRow(m, row);
        *m_CommonMatrices[matrix] = m;
    }

private:
    // The values of the common slots, null for a slot not added.
    Vector4f* m_CommonColors[kCommonColorCount] = {};
    Matrix4x4f* m_CommonMatrices[kCommonMatrixCount] = {};
};

enum GlobalSheetIndex
{
    kShaderGlobalSheet = 0,
    kLightGlobalSheet = 1,
};

// The installed global sheets, indexed by GlobalSheetIndex; set through SetGlobalProperties.
extern GlobalPropertySheet* g_GlobalPropertySheets[2];

// The installed global sheet, or null; the table does not own the sheets. Read for every texture
// stage applied: inline.
inline GlobalPropertySheet* GetGlobalProperties(GlobalSheetIndex index)
{
    return g_GlobalPropertySheets[index];
}
void SetGlobalProperties(GlobalSheetIndex index, GlobalPropertySheet* sheet);
} // namespace Brisol
