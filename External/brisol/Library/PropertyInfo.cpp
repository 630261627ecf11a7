/*
 * Builds the declarations of a Properties block, merges them with another block's, and turns them
 * into a sheet of default values. Each Add*Property call goes through Add, which appends a
 * heap-held PropertyInfo, and then fills the values slots in the layout its type uses.
 * MergeProperties copies in declarations whose names are not yet present. MakeSheet walks the
 * declarations in order and writes each default into a new PropertySheet.
 */
#include "External/brisol/Library/PropertyInfo.h"

#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Brisol
{
PropertyInfo::PropertyInfo(const FastPropertyName& inName, const char* inDescription)
    : name(inName), description(inDescription)
{
}

// The texture defaults are deep-copied, so the copy owns its own TexEnvProperty; a null texEnv
// stays null. MergeProperties relies on this.
PropertyInfo::PropertyInfo(const PropertyInfo& other)
    : name(other.name), description(other.description), type(other.type),
      values{other.values[0], other.values[1], other.values[2], other.values[3]},
      texEnv(other.texEnv != nullptr ? std::make_unique<TexEnvProperty>(*other.texEnv) : nullptr)
{
}

PropertyInfo& PropertyInfoSheet::Add(const FastPropertyName& name, const char* description, PropertyInfo::Type type)
{
    // Each declaration lives on the heap, so the returned reference stays valid even when later
    // pushes reallocate the vector.
    m_Properties.push_back(std::make_unique<PropertyInfo>(name, description));
    m_Properties.back()->type = type;
    return *m_Properties.back();
}

void PropertyInfoSheet::AddColorProperty(const FastPropertyName& name, const char* description, const Vector4f& value)
{
    PropertyInfo& info = Add(name, description, PropertyInfo::kColor);
    for (int i = 0; i < 4; ++i)
        info.values[i] = value[i];
}

void PropertyInfoSheet::AddVectorProperty(const FastPropertyName& name, const char* description,
                                          const Vector4f& value)
{
    PropertyInfo& info = Add(name, description, PropertyInfo::kVector);
    for (int i = 0; i < 4; ++i)
        info.values[i] = value[i];
}

void PropertyInfoSheet::AddFloatProperty(const FastPropertyName& name, const char* description, float value)
{
    Add(name, description, PropertyInfo::kFloat).values[0] = value;
}

void PropertyInfoSheet::AddRangeProperty(const FastPropertyName& name, const char* description, float value,
                                         float min, float max)
{
    PropertyInfo& info = Add(name, description, PropertyInfo::kRange);
    // values[3] stays 0 for a range.
    info.values[0] = value;
    info.values[1] = min;
    info.values[2] = max;
}

void PropertyInfoSheet::AddTexEnvProperty(const FastPropertyName& name, const char* description,
                                          TexEnvProperty* defaults)
{
    // A null defaults leaves texEnv null, and MakeSheet then builds the TexEnv from a default
    // TexEnvProperty.
    Add(name, description, PropertyInfo::kTexture).texEnv.reset(defaults);
}

void PropertyInfoSheet::MergeProperties(const PropertyInfoSheet* other)
{
    // A null sheet, or this sheet itself, leaves the declarations unchanged.
    if (other == nullptr || other == this)
        return;
    for (const auto& declaration : other->m_Properties)
    {
        PropertyInfo* existing = nullptr;
        // This is a linear search for each incoming declaration. When a name is declared twice,
        // the first declaration is the one that matches.
        for (const auto& own : m_Properties)
            if (own->name == declaration->name)
            {
                existing = own.get();
                break;
            }
        if (existing == nullptr)
        {
            // The copy constructor gives the new declaration its own copy of any texture defaults.
            m_Properties.push_back(std::make_unique<PropertyInfo>(*declaration));
            continue;
        }
        // For example, an own kFloat against an incoming kRange prints the warning, while kColor
        // against kVector does not. Either way the existing declaration is kept unchanged.
        if (existing->type != declaration->type && existing->type != PropertyInfo::kVector &&
            declaration->type != PropertyInfo::kVector)
            printf_console("Global type mismatch on %s\n", existing->name.GetName());
    }
}

PropertySheet* PropertyInfoSheet::MakeSheet() const
{
    PropertySheet* sheet = new PropertySheet();
    for (const auto& info : m_Properties)
    {
        switch (info->type)
        {
        case PropertyInfo::kColor:
        case PropertyInfo::kVector:
            // Colours and vectors both write all four values.
            sheet->SetVector(info->name, info->values);
            break;
        case PropertyInfo::kFloat:
        // A range writes only its default; its minimum and maximum do not reach the sheet.
        case PropertyInfo::kRange:
            sheet->SetFloat(info->name, info->values[0]);
            break;
        case PropertyInfo::kTexture:
        {
            PropertySheet::TexEnvProperty record;
            // The sheet owns this TexEnv once StoreTexEnvProperty stores the record.
            record.texEnv = new TexEnv(info->texEnv != nullptr ? *info->texEnv : TexEnvProperty());
            // The null source leaves the record without a texel-size vector.
            sheet->SetupTexEnvProperty(info->name, record, nullptr);
            sheet->StoreTexEnvProperty(info->name, record);
            break;
        }
        }
    }
    return sheet;
}
} // namespace Brisol
