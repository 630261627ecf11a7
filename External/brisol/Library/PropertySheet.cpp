/*
 * Holds one owner's shader property values in four tables keyed by interned names, and keeps the
 * side data of matrices and textures in the vector table. SetMatrix also writes each matrix row as
 * a vector, whose names are built once per matrix and cached for the run. Texture records own
 * their TexEnv and may point at a "_TexelSize" vector in the same sheet, so copies and merges
 * rebuild that pointer rather than copying it. m_TexEnvStamp is renewed from a process-wide
 * counter whenever a texture record is added or replaced. GlobalPropertySheet keeps pointers into
 * its own tables for the fixed common slots.
 */
#include "External/brisol/Library/PropertySheet.h"

#include "External/brisol/Library/TexEnv.h"

#include <atomic>
#include <string>
#include <unordered_map>

namespace Brisol
{
namespace
{
// The four row names of a matrix property, made on its first SetMatrix and kept for the run.
struct MatrixPropertys
{
    FastPropertyName rows[4];
};

// The map is made on the first call, so it exists however early the first SetMatrix runs.
std::unordered_map<int, MatrixPropertys>& GetMatrixRowNames()
{
    static std::unordered_map<int, MatrixPropertys> s_MatrixProps;
    return s_MatrixProps;
}

// The first call for a name interns four row names: "_M" gives "_M_0" through "_M_3". Later calls
// return the cached set. The returned reference survives later insertions, since unordered_map
// does not move its elements on rehash.
const MatrixPropertys& GetRowNames(const FastPropertyName& name)
{
    auto& rowNames = GetMatrixRowNames();
    const auto found = rowNames.find(name.index);
    if (found != rowNames.end())
        return found->second;
    MatrixPropertys names;
    const std::string base = name.GetName();
    for (int row = 0; row < 4; ++row)
        names.rows[row].SetName((base + "_" + std::to_string(row)).c_str());
    return rowNames.emplace(name.index, names).first->second;
}

// GetVector returns a reference to this for absent names, so the reference is valid whether or not
// the name exists.
const Vector4f kZeroVector(0, 0, 0, 0);

} // namespace

GlobalPropertySheet* g_GlobalPropertySheets[2] = {nullptr, nullptr};

// Floats, vectors and matrices are copied wholesale first. Texture records are then rebuilt, so
// this sheet owns its own TexEnv copies and its texelSize pointers aim into its own m_Vectors,
// where the copied "_TexelSize" entries are already present.
PropertySheet::PropertySheet(const PropertySheet& other)
    : m_Floats(other.m_Floats), m_Vectors(other.m_Vectors), m_Matrices(other.m_Matrices)
{
    for (const auto& [name, source] : other.m_TexEnvs)
    {
        TexEnvProperty record;
        if (source.texEnv != nullptr)
            record.texEnv = new TexEnv(*source.texEnv);
        SetupTexEnvProperty(name, record, &source);
        m_TexEnvs.emplace(name, record);
    }
}

// The counter is atomic, so every stamp is unique across threads and sheets; the first stamp
// returned is 1.
uint64_t NextPropertyTableStamp()
{
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Only the TexEnvs are owned; texelSize points into m_Vectors.
PropertySheet::~PropertySheet()
{
    for (auto& entry : m_TexEnvs)
        delete entry.second.texEnv;
}

float PropertySheet::GetFloat(const FastPropertyName& name) const
{
    const auto found = m_Floats.find(name);
    return found != m_Floats.end() ? found->second : 0.0F;
}

// Returns null when the name is absent, so a caller can tell a missing property from a zero value,
// which GetFloat cannot.
const float* PropertySheet::FindFloat(const FastPropertyName& name) const
{
    const auto found = m_Floats.find(name);
    return found != m_Floats.end() ? &found->second : nullptr;
}

const Vector4f& PropertySheet::GetVector(const FastPropertyName& name) const
{
    const auto found = m_Vectors.find(name);
    return found != m_Vectors.end() ? found->second : kZeroVector;
}

// Colours share the vector table, so this returns that vector's four floats viewed as a
// ColorRGBAf.
const ColorRGBAf* PropertySheet::FindColor(const FastPropertyName& name) const
{
    const auto found = m_Vectors.find(name);
    return found != m_Vectors.end() ? reinterpret_cast<const ColorRGBAf*>(&found->second) : nullptr;
}

// The non-const pointer lets a caller change the stored matrix in place.
Matrix4x4f* PropertySheet::GetMatrix(const FastPropertyName& name)
{
    const auto found = m_Matrices.find(name);
    return found != m_Matrices.end() ? &found->second : nullptr;
}

const Matrix4x4f* PropertySheet::FindMatrix(const FastPropertyName& name) const
{
    const auto found = m_Matrices.find(name);
    return found != m_Matrices.end() ? &found->second : nullptr;
}

TexEnv* PropertySheet::GetTexEnv(const FastPropertyName& name) const
{
    const auto found = m_TexEnvs.find(name);
    return found != m_TexEnvs.end() ? found->second.texEnv : nullptr;
}

bool PropertySheet::HasProperty(const FastPropertyName& name) const
{
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_Matrices.count(name) != 0 ||
           m_TexEnvs.count(name) != 0;
}

void PropertySheet::SetFloat(const FastPropertyName& name, float value)
{
    m_Floats[name] = value;
}

void PropertySheet::SetVector(const FastPropertyName& name, float x, float y, float z, float w)
{
    add_or_update(m_Vectors, name, Vector4f(x, y, z, w));
}

void PropertySheet::SetVector(const FastPropertyName& name, const float* values)
{
    add_or_update(m_Vectors, name, Vector4f(values[0], values[1], values[2], values[3]));
}

void PropertySheet::SetVectorIndexed(const FastPropertyName& name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    m_Vectors[name][component] = value;
}

// The row names come from GetRowNames, so the first SetMatrix for a name interns them. For
// example, row 1 of M becomes (M(1,0), M(1,1), M(1,2), M(1,3)) under "<name>_1".
void PropertySheet::SetMatrix(const FastPropertyName& name, const Matrix4x4f& matrix)
{
    const MatrixPropertys& rows = GetRowNames(name);
    for (int row = 0; row < 4; ++row)
        add_or_update(m_Vectors, rows.rows[row], MatrixRow(matrix, row));
    add_or_update(m_Matrices, name, matrix);
}

// lower_bound serves both as the lookup and as the insertion hint, so one search covers both
// finding and inserting. The stamp changes only when a record is created; a new record gets a
// fresh TexEnv and no texel size.
PropertySheet::TexEnvProperty& PropertySheet::GetOrCreateTexEnvProperty(const FastPropertyName& name)
{
    auto found = m_TexEnvs.lower_bound(name);
    if (found != m_TexEnvs.end() && found->first == name)
        return found->second;
    TexEnvProperty record;
    record.texEnv = new TexEnv();
    m_TexEnvStamp = NextPropertyTableStamp();
    return m_TexEnvs.emplace_hint(found, name, record)->second;
}

// The stamp is renewed on every call.
void PropertySheet::StoreTexEnvProperty(const FastPropertyName& name, const TexEnvProperty& record)
{
    m_TexEnvStamp = NextPropertyTableStamp();
    const auto [entry, inserted] = m_TexEnvs.try_emplace(name, record);
    if (inserted)
        return;
    // Storing the same TexEnv pointer again must not free it, so the old TexEnv is deleted only
    // when it differs.
    if (entry->second.texEnv != record.texEnv)
        delete entry->second.texEnv;
    entry->second = record;
}

void PropertySheet::SetTextureScale(const FastPropertyName& name, float x, float y)
{
    GetOrCreateTexEnvProperty(name).texEnv->SetTextureScale(x, y);
}

void PropertySheet::SetTextureOffset(const FastPropertyName& name, float x, float y)
{
    GetOrCreateTexEnvProperty(name).texEnv->SetTextureOffset(x, y);
}

void PropertySheet::SetTextureRotation(const FastPropertyName& name, float degrees)
{
    GetOrCreateTexEnvProperty(name).texEnv->SetTextureRotation(degrees);
}

void PropertySheet::SetTextureScaleAndOffsetIndexed(const FastPropertyName& name, int index, float value)
{
    // An index outside 0..3 returns before any record is created.
    if (index < 0 || index > 3)
        return;
    GetOrCreateTexEnvProperty(name).texEnv->SetTextureScaleAndOffsetIndexed(index, value);
}

void PropertySheet::SetupTexEnvTexelSize(const FastPropertyName& name, TexEnvProperty& property)
{
    if (property.texelSize != nullptr)
        return;
    FastPropertyName texelSizeName;
    texelSizeName.SetName((std::string(name.GetName()) + "_TexelSize").c_str());
    // try_emplace keeps the value of an existing "_TexelSize" vector and creates a missing one as
    // (1, 1, 0, 0).
    property.texelSize = &m_Vectors.try_emplace(texelSizeName, 1.0F, 1.0F, 0.0F, 0.0F).first->second;
}

void PropertySheet::SetupTexEnvProperty(const FastPropertyName& name, TexEnvProperty& target,
                                        const TexEnvProperty* source)
{
    if (source != nullptr && source->texelSize != nullptr)
    {
        // The target's own vector must exist before the source's value is copied into it, so the
        // pointer is never shared between sheets.
        SetupTexEnvTexelSize(name, target);
        *target.texelSize = *source->texelSize;
    }
    else
    {
        target.texelSize = nullptr;
    }
}

void PropertySheet::AddSheet(const PropertySheet& other, bool overwrite)
{
    if (overwrite)
    {
        for (const auto& [name, value] : other.m_Floats)
            m_Floats[name] = value;
        for (const auto& [name, value] : other.m_Vectors)
            add_or_update(m_Vectors, name, value);
        for (const auto& [name, value] : other.m_Matrices)
            add_or_update(m_Matrices, name, value);
    }
    else
    {
        // insert skips names that are already present, which keeps this sheet's values.
        m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
        m_Vectors.insert(other.m_Vectors.begin(), other.m_Vectors.end());
        m_Matrices.insert(other.m_Matrices.begin(), other.m_Matrices.end());
    }

    for (const auto& [name, source] : other.m_TexEnvs)
    {
        // Creates an empty record for a new name; an existing record is left alone unless
        // overwrite is set.
        const auto [entry, inserted] = m_TexEnvs.try_emplace(name);
        if (!inserted && !overwrite)
            continue;
        m_TexEnvStamp = NextPropertyTableStamp();
        TexEnvProperty& record = entry->second;
        // For a new record texEnv is null, so this delete does nothing; on overwrite it frees the
        // replaced TexEnv.
        delete record.texEnv;
        record.texEnv = source.texEnv != nullptr ? new TexEnv(*source.texEnv) : nullptr;
        SetupTexEnvProperty(name, record, &source);
    }
}

// Example with t = 0.25, a = 2 and b = 6: 2 × 0.75 + 6 × 0.25 = 3. A name missing from b blends
// towards 0, since GetFloat and GetVector return zeros for it. Matrices and textures are not
// blended.
void PropertySheet::LerpProperties(const PropertySheet& a, const PropertySheet& b, float t)
{
    for (const auto& [name, value] : a.m_Floats)
        m_Floats[name] = value * (1.0F - t) + b.GetFloat(name) * t;
    for (const auto& [name, value] : a.m_Vectors)
    {
        const Vector4f& other = b.GetVector(name);
        Vector4f blended;
        for (int i = 0; i < 4; ++i)
            blended[i] = value[i] * (1.0F - t) + other[i] * t;
        add_or_update(m_Vectors, name, blended);
    }
}

GlobalPropertySheet::~GlobalPropertySheet() = default;

void GlobalPropertySheet::AddCommonColor(CommonColorProperty color)
{
    // The slot points at the vector entry. try_emplace keeps any existing value and creates a new
    // entry as (1, 0, 0, 0).
    m_CommonColors[color] = &m_Vectors.try_emplace(GetCommonColorName(color), 1.0F, 0.0F, 0.0F, 0.0F).first->second;
}

void GlobalPropertySheet::AddCommonMatrix(CommonMatrixProperty matrix)
{
    m_CommonMatrices[matrix] = &m_Matrices.try_emplace(GetCommonMatrixName(matrix)).first->second;
    // Matrix m uses colour slots 4m to 4m+3, which SetCommonMatrix fills with its rows; for
    // example, matrix 2 uses slots 8 to 11.
    for (int row = 0; row < 4; ++row)
        AddCommonColor(static_cast<CommonColorProperty>(matrix * 4 + row));
}

void SetGlobalProperties(GlobalSheetIndex index, GlobalPropertySheet* sheet)
{
    // The previous sheet is neither freed nor owned.
    g_GlobalPropertySheets[index] = sheet;
}
} // namespace Brisol
