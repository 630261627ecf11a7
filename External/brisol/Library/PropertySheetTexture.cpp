/*
 * Binds textures to a sheet's texture-environment properties. Both public setters go through one
 * helper that records the texture's instance id and dimension and applies an optional scale and
 * offset. The helper keeps a texel-size vector only for rectangle textures and logs an error when
 * the texture's dimension differs from the one the property was declared with. A null texture
 * clears the binding and its texel size.
 */
#include "External/brisol/Library/PropertySheet.h"

#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Brisol
{
namespace
{
const char* DimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "2D rectangle", "any"};
    // Dimensions below 0 or above kTexDimAny print as "NONE" rather than reading outside the
    // table.
    return dimension >= 0 && dimension <= kTexDimAny ? kNames[dimension] : "NONE";
}

// Binds the texture, keeps the texel size of rectangle textures and reports a dimension the property
// was not declared with; the texture stays assigned either way.
TexEnv* AssignTexture(PropertySheet& sheet, const FastPropertyName& name, Texture* texture, const float* placement)
{
    // The record is created on first use, so even clearing a name leaves a property behind.
    PropertySheet::TexEnvProperty& record = sheet.GetOrCreateTexEnvProperty(name);
    TexEnv& texEnv = *record.texEnv;
    if (texture == nullptr)
    {
        // A null texture clears id and dimension, drops the texel size and skips the dimension
        // check, so clearing never logs an error.
        texEnv.SetTextureInfo(0, 0, kTexDimNone);
        record.texelSize = nullptr;
        return &texEnv;
    }

    const TextureDimension dimension = texture->GetDimension();
    texEnv.SetTextureInfo(texture->GetInstanceID(), texture->GetInstanceID(), dimension);
    if (placement != nullptr)
    {
        // placement is scale x, scale y, offset x, offset y, so indices 2 and 3 are the offset.
        texEnv.SetTextureOffset(placement[2], placement[3]);
        texEnv.SetTextureScale(placement[0], placement[1]);
    }
    if (dimension == kTexDimRect)
    {
        // The texel-size storage must be set up before it is written; the vector holds texel size
        // x, y, then the GL width and height.
        sheet.SetupTexEnvTexelSize(name, record);
        *record.texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                     static_cast<float>(texture->GetGLWidth()),
                                     static_cast<float>(texture->GetGLHeight()));
    }
    else
    {
        // Other dimensions carry no texel size, so one left from an earlier rectangle texture is
        // dropped.
        record.texelSize = nullptr;
    }

    // A property declared as any accepts every dimension; a mismatch only logs, and the texture
    // stays bound.
    const TextureDimension declared = texEnv.GetDeclaredDimension();
    if (declared != kTexDimAny && declared != dimension)
        DebugStringToFile(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 DimensionName(dimension), DimensionName(declared), name.GetName()),
                          0, "External/brisol/Library/properties", __LINE__, kLogModeError);
    return &texEnv;
}
} // namespace

TexEnv* PropertySheet::SetTexture(const FastPropertyName& name, Texture* texture)
{
    return AssignTexture(*this, name, texture, nullptr);
}

TexEnv* PropertySheet::SetTextureWithPlacement(const FastPropertyName& name, Texture* texture, float scaleX,
                                               float scaleY, float offsetX, float offsetY)
{
    const float placement[4] = {scaleX, scaleY, offsetX, offsetY};
    return AssignTexture(*this, name, texture, placement);
}
} // namespace Brisol
