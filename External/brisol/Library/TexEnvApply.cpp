/*
 * Puts a TexEnv on a device texture unit. ApplyTexEnv binds the texture, using the built-in
 * default when none is set or the current lightmap in lightmap mode. It then compares the unit's
 * recorded instance ID and change count: on a match only the scale-offset parameter is sent again.
 * Otherwise it records the pair, rebuilds or reuses the texture matrix, and sends the transform
 * and the mip bias. BuildTextureMatrix combines the own matrix or a matrix property with the UV
 * scale and, in lightmap mode, with the lightmap's scale-offset.
 */
#include "External/brisol/Library/TexEnv.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"

namespace Brisol
{
void TexEnv::BuildTextureMatrix(Matrix4x4f& matrix, float scaleOffset[4], bool& identity, MatrixLookup* matrixLookup)
{
    scaleOffset[0] = m_Scale[0];
    scaleOffset[1] = m_Scale[1];
    scaleOffset[2] = m_Offset[0];
    scaleOffset[3] = m_Offset[1];
    identity = m_Identity;
    if (m_MatrixName == -1)
    {
        matrix = m_Matrix;
    }
    else
    {
        const FastPropertyName name = PropertyNameFromIndex(m_MatrixName);
        // With a lookup, the stage's remembered location of the property is used instead of a
        // plain search by name.
        matrix = matrixLookup != nullptr ? IntShader::GetMatrixOf(currentShader, name, *matrixLookup)
                                         : IntShader::GetMatrixOf(currentShader, name);
        identity = false;
        // Fetched again at the next apply: the property may change without this TexEnv knowing.
        ++m_ChangeCount;
    }
    // The UV scale multiplies rows 0 and 1 including their translation, but only the scale part of
    // scaleOffset. For example, UV scale (0.5, 1) turns scale-offset (2, 1, 0.3, 0) into (1, 1,
    // 0.3, 0).
    if (m_UVScale[0] != 1.0F || m_UVScale[1] != 1.0F)
    {
        for (int column = 0; column < 4; ++column)
        {
            matrix.Get(0, column) *= m_UVScale[0];
            matrix.Get(1, column) *= m_UVScale[1];
        }
        scaleOffset[0] *= m_UVScale[0];
        scaleOffset[1] *= m_UVScale[1];
        identity = false;
    }
    if (m_LightmapMode)
    {
        const float* st = GetCurrentLightmapST();
        if (st[0] != 1.0F || st[1] != 1.0F || st[2] != 0.0F || st[3] != 0.0F)
        {
            for (int column = 0; column < 3; ++column)
            {
                matrix.Get(0, column) *= st[0];
                matrix.Get(1, column) *= st[1];
            }
            // Gives u' = st0 * u + st2 on top of the earlier terms. For example, st (0.5, 0.5,
            // 0.25, 0) on an identity matrix gives u scale 0.5 and u translation 0.25.
            matrix.Get(0, 3) = st[2] + st[0] * matrix.Get(0, 3);
            matrix.Get(1, 3) = st[3] + st[1] * matrix.Get(1, 3);
            scaleOffset[0] *= st[0];
            scaleOffset[1] *= st[1];
            scaleOffset[2] += st[2];
            scaleOffset[3] += st[3];
            identity = false;
        }
        // The lightmap changes per object.
        ++m_ChangeCount;
    }
}

void TexEnv::ApplyTexEnv(unsigned unit, int scaleOffsetKey)
{
    ApplyTexEnv(unit, scaleOffsetKey, nullptr);
}

void TexEnv::ApplyTexEnv(unsigned unit, int scaleOffsetKey, MatrixLookup* matrixLookup)
{
    GfxDevice& device = *GetGfxDevice();
    const int unitIndex = static_cast<int>(unit);
    // The default texture is stored, so later applies skip this step; an unset or "any" dimension
    // becomes 2D.
    if (m_TextureName == 0)
    {
        m_TextureName = builtintex::GetDefaultTexture(m_DeclaredDimension);
        if (m_Dimension == kTexDimNone || m_Dimension == kTexDimAny)
            m_Dimension = kTexDim2D;
        ++m_ChangeCount;
    }

    unsigned texture = m_TextureName;
    if (GetCurrentLightmapTexture() != 0 && m_LightmapMode)
        texture = static_cast<unsigned>(GetCurrentLightmapTexture());
    device.SetTexture(unitIndex, texture, m_Dimension, false);

    DeviceSlot& slot = device.GetTextureUnitSlot(unitIndex);
    // The same environment with no change since it was last put on this unit means the unit's
    // transform still holds, so only the scale-offset for this key is sent.
    if (slot.identity == m_InstanceID && slot.changeCount == m_ChangeCount)
    {
        device.ActivateTextureUnit(unitIndex);
        device.GetScaleOffsetParams().SetValue(scaleOffsetKey, m_AppliedScaleOffset);
        return;
    }

    // Recorded before the build, whose own increments force the next apply to build again.
    slot.identity = m_InstanceID;
    slot.changeCount = m_ChangeCount;
    // An environment whose inputs are unchanged since its last build takes that build again: the
    // matrix, identity flag and applied scale-offset it left are what a new build would give.
    if (!LastBuildHolds())
    {
        BuildTextureMatrix(m_BuiltMatrix, m_AppliedScaleOffset, m_BuiltIdentity, matrixLookup);
        // Only builds from the own matrix outside lightmap mode are kept, because the others
        // depend on state that can change between draws.
        m_HasBuild = m_MatrixName == -1 && !m_LightmapMode;
        m_BuiltUVScale[0] = m_UVScale[0];
        m_BuiltUVScale[1] = m_UVScale[1];
    }

    device.ActivateTextureUnit(unitIndex);
    device.SetTextureTransform(unitIndex, m_Dimension, m_TexGen, m_BuiltIdentity, m_BuiltMatrix.GetPtr(),
                               scaleOffsetKey, m_AppliedScaleOffset);
    device.SetTextureBias(unitIndex, m_MipBias);
}
} // namespace Brisol
