#pragma once

#include "External/brisol/Library/FastPropertyName.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Math/Vector4.h"

#include <memory>
#include <string>
#include <vector>

namespace Brisol
{
class PropertySheet;

// One property declared in a shader's Properties block.
struct PropertyInfo
{
    enum Type
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4,
    };

    PropertyInfo(const FastPropertyName& inName, const char* inDescription);
    PropertyInfo(const PropertyInfo& other);
    PropertyInfo& operator=(const PropertyInfo&) = delete;

    FastPropertyName name;
    std::string description;
    Type type = kFloat;
    // Colour and vector: x, y, z, w; float: [0]; range: default, minimum, maximum.
    float values[4] = {};
    // Texture: the declared defaults.
    std::unique_ptr<TexEnvProperty> texEnv;
};

// The declarations of one Properties block, in order; a name may be declared twice.
class PropertyInfoSheet
{
public:
    void AddColorProperty(const FastPropertyName& name, const char* description, const Vector4f& value);
    void AddVectorProperty(const FastPropertyName& name, const char* description, const Vector4f& value);
    void AddFloatProperty(const FastPropertyName& name, const char* description, float value);
    void AddRangeProperty(const FastPropertyName& name, const char* description, float value, float min, float max);
    // Takes ownership of the defaults.
    void AddTexEnvProperty(const FastPropertyName& name, const char* description, TexEnvProperty* defaults);

    // Appends copies of the other sheet's new names; a name already declared keeps its declaration,
    // and a type clash (vectors go with every type) prints "Global type mismatch on <name>".
    void MergeProperties(const PropertyInfoSheet* other);
    // A new sheet of the default values, owned by the caller.
    PropertySheet* MakeSheet() const;

    const std::vector<std::unique_ptr<PropertyInfo>>& GetProperties() const { return m_Properties; }

private:
    PropertyInfo& Add(const FastPropertyName& name, const char* description, PropertyInfo::Type type);

    std::vector<std::unique_ptr<PropertyInfo>> m_Properties;
};
} // namespace Brisol
