/*
 * Reconciles the saved property maps with a run-time sheet in both directions: saved values go out
 * only for names the run-time sheet declares, run-time values come in only where no saved entry
 * exists, and saved textures are cleared or dropped when the run-time declaration no longer fits
 * them.
 */
#include "Runtime/Shaders/TavikPropertySheet.h"

#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"

bool TavikPropertySheet::Validate(const Brisol::PropertySheet& runtime)
{
    bool cleared = false;
    for (const auto& [name, property] : runtime.GetTexEnvsMap())
    {
        const TextureDimension wanted = property.texEnv->GetDeclaredDimension();
        if (wanted == kTexDimAny)
            continue;
        const auto saved = m_TexEnvs.find(name);
        if (saved == m_TexEnvs.end())
            continue;
        const Texture* texture = saved->second.m_Texture;
        if (texture != nullptr && texture->GetDimension() != wanted)
        {
            // Only the texture reference is reset; the entry keeps its scale and offset.
            saved->second.m_Texture = PPtr<Texture>();
            cleared = true;
        }
    }
    return cleared;
}

void TavikPropertySheet::AssignDefinedPropertiesTo(Brisol::PropertySheet& runtime) const
{
    for (const auto& [name, value] : runtime.GetFloatsMap())
        if (const auto saved = m_Floats.find(name); saved != m_Floats.end())
            runtime.SetFloat(name, saved->second);
    // Saved colours are written as vectors, with r, g, b, a becoming x, y, z, w.
    for (const auto& [name, value] : runtime.GetVectorMap())
        if (const auto saved = m_Colors.find(name); saved != m_Colors.end())
            runtime.SetVector(name, saved->second.r, saved->second.g, saved->second.b, saved->second.a);
    for (const auto& [name, property] : runtime.GetTexEnvsMap())
    {
        const auto saved = m_TexEnvs.find(name);
        if (saved == m_TexEnvs.end())
            continue;
        const TavikTexEnv& entry = saved->second;
        runtime.SetTextureWithPlacement(name, entry.m_Texture, entry.m_Scale.x, entry.m_Scale.y, entry.m_Offset.x,
                                        entry.m_Offset.y);
    }
}

void TavikPropertySheet::AddProperties(const TavikPropertySheet& other)
{
    // std::map::insert skips keys that are already present, so this sheet's values win over those
    // of other.
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
}

void TavikPropertySheet::AddProperties(const Brisol::PropertySheet& runtime)
{
    m_Floats.insert(runtime.GetFloatsMap().begin(), runtime.GetFloatsMap().end());
    // emplace also leaves an existing colour untouched; each vector's x, y, z, w become r, g, b,
    // a.
    for (const auto& [name, vector] : runtime.GetVectorMap())
        m_Colors.emplace(name, ColorRGBAf(vector.x, vector.y, vector.z, vector.w));
    for (const auto& [name, property] : runtime.GetTexEnvsMap())
    {
        // Checked first so the matrix is read only for names this sheet lacks.
        if (m_TexEnvs.count(name) != 0)
            continue;
        const Brisol::TexEnv& texEnv = *property.texEnv;
        const Matrix4x4f& matrix = texEnv.GetMatrix();
        TavikTexEnv entry;
        entry.m_Texture = PPtr<Texture>::FromInstanceID(texEnv.GetTextureInstanceID());
        // Scale comes from the matrix diagonal and offset from its translation, so a diagonal of 2
        // and 3 with position (0.5, 0.25) gives scale (2, 3) and offset (0.5, 0.25); other matrix
        // terms are not kept.
        entry.m_Scale = Vector2f(matrix.Get(0, 0), matrix.Get(1, 1));
        entry.m_Offset = Vector2f(matrix.GetPosition().x, matrix.GetPosition().y);
        m_TexEnvs.emplace(name, entry);
    }
}

void TavikPropertySheet::CullUnusedProperties(const Brisol::PropertySheet& runtime)
{
    // erase returns the next iterator, so the loop advances only past entries it keeps; floats and
    // colours are never culled.
    for (auto entry = m_TexEnvs.begin(); entry != m_TexEnvs.end();)
    {
        if (runtime.GetTexEnv(entry->first) == nullptr)
            entry = m_TexEnvs.erase(entry);
        else
            ++entry;
    }
}
