/*
 * Changes the state of a TexEnv: construction, reset, texture binding and the placement that makes
 * up its texture matrix. Every setter increments the change count, so the device treats the next
 * apply as new state. Setters that touch the matrix, placement, matrix property or lightmap mode
 * also clear m_HasBuild, so the cached build is made again. Scale, offset and rotation are stored
 * separately and folded into m_Matrix, patched in place when there is no rotation and rebuilt by
 * CalculateFullMatrix when there is. The texture node links the environment into its texture's
 * list of users.
 */
#include "External/brisol/Library/TexEnv.h"

#include "External/brisol/Library/GlobalShaderState.h"

#include <cmath>

namespace Brisol
{
int s_CacheInstanceCounter = 0;

namespace
{
// A scale this close to 1, or an offset this close to 0, is stored as exactly 1 or 0.
constexpr float kPlacementEpsilon = 1e-6F;
} // namespace

TexEnv::TexEnv() : m_TextureNode(this), m_InstanceID(++s_CacheInstanceCounter)
{
    // Reset sets every field that the initialiser list leaves unset.
    Reset();
}

// The applied scale-offset, the change count and the build cache keep their member defaults.
TexEnv::TexEnv(const TexEnvProperty& property)
    : m_Dimension(property.dimension), m_DeclaredDimension(property.declaredDimension), m_TextureInstanceID(0),
      m_TextureName(0), m_TextureNode(this), m_UVScale{1, 1}, m_MipBias(0), m_MatrixName(property.matrixName),
      m_Matrix(property.matrix), m_Rotation(0), m_Scale{1, 1}, m_Offset{0, 0}, m_Identity(!property.hasMatrix),
      m_LightmapMode(property.lightmapMode), m_TexGen(property.texGen),
      m_DefaultTextureName(property.defaultTextureName), m_InstanceID(++s_CacheInstanceCounter)
{
}

TexEnv::TexEnv(const TexEnv& other)
    : m_Dimension(other.m_Dimension), m_DeclaredDimension(other.m_DeclaredDimension),
      m_TextureInstanceID(other.m_TextureInstanceID), m_TextureName(other.m_TextureName), m_TextureNode(this),
      m_UVScale{other.m_UVScale[0], other.m_UVScale[1]}, m_MipBias(other.m_MipBias),
      m_MatrixName(other.m_MatrixName), m_Matrix(other.m_Matrix), m_Rotation(other.m_Rotation),
      m_Scale{other.m_Scale[0], other.m_Scale[1]}, m_Offset{other.m_Offset[0], other.m_Offset[1]},
      m_AppliedScaleOffset{other.m_AppliedScaleOffset[0], other.m_AppliedScaleOffset[1],
                           other.m_AppliedScaleOffset[2], other.m_AppliedScaleOffset[3]},
      m_Identity(other.m_Identity), m_LightmapMode(other.m_LightmapMode), m_TexGen(other.m_TexGen),
      m_DefaultTextureName(other.m_DefaultTextureName), m_InstanceID(++s_CacheInstanceCounter),
      m_AttachedTexture(other.m_AttachedTexture), m_AttachedInstanceID(other.m_AttachedInstanceID),
      m_AttachedRoot(other.m_AttachedRoot)
{
    // Joining the source's list makes the copy a user of the same texture, so that texture's later
    // UV-scale and mip-bias updates reach the copy as well.
    if (other.m_TextureNode.IsInList())
        ListBase::InsertNextTo(m_TextureNode, const_cast<ListNode<TexEnv>&>(other.m_TextureNode));
}

TexEnv::~TexEnv()
{
    ListBase::RemoveNode(m_TextureNode);
}

void TexEnv::Reset()
{
    m_HasBuild = false;
    // Off the texture's user list, this environment no longer receives that texture's UV scale or
    // mip bias.
    ListBase::RemoveNode(m_TextureNode);
    m_Dimension = kTexDimNone;
    m_DeclaredDimension = kTexDimAny;
    m_TextureInstanceID = 0;
    m_TextureName = 0;
    m_UVScale[0] = m_UVScale[1] = 1;
    m_MipBias = 0;
    m_MatrixName = -1;
    m_Matrix.SetIdentity();
    m_Rotation = 0;
    m_Scale[0] = m_Scale[1] = 1;
    m_Offset[0] = m_Offset[1] = 0;
    m_Identity = true;
    m_LightmapMode = false;
    m_TexGen = kTexGenDisabled;
    m_DefaultTextureName = -1;
    m_ChangeCount += 2;
}

void TexEnv::SetTextureInfo(int textureInstanceID, int textureName, TextureDimension dimension)
{
    // A name of 0 falls back to the global texture of the declared default property; if that is 0
    // too, ApplyTexEnv later puts in the built-in default texture.
    if (textureName != 0)
        m_TextureName = static_cast<unsigned>(textureName);
    else
        m_TextureName = static_cast<unsigned>(FindGlobalTexture(PropertyNameFromIndex(m_DefaultTextureName)));
    // Reset to 1 before the attach, which overwrites it with a live texture's UV scale when one is
    // found.
    m_UVScale[0] = m_UVScale[1] = 1;
    m_TextureInstanceID = textureInstanceID;
    m_Dimension = dimension;
    AttachToTexture(textureInstanceID);
    ++m_ChangeCount;
}

void TexEnv::OverrideTextureInfo(int textureName, float uvScaleX, float uvScaleY)
{
    m_TextureName = static_cast<unsigned>(textureName);
    m_MipBias = 0;
    // Leaving the user list keeps the original texture from overwriting the overridden UV scale
    // and mip bias.
    ListBase::RemoveNode(m_TextureNode);
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    ++m_ChangeCount;
}

void TexEnv::SetTexGen(TexGenMode mode)
{
    m_TexGen = mode;
    ++m_ChangeCount;
}

void TexEnv::SetTextureMatrix(const Matrix4x4f& matrix)
{
    m_HasBuild = false;
    m_Matrix = matrix;
    m_MatrixName = -1;
    m_Identity = false;
    ++m_ChangeCount;
}

void TexEnv::ClearMatrix()
{
    m_HasBuild = false;
    m_Matrix.SetIdentity();
    m_MatrixName = -1;
    m_Identity = true;
    m_Scale[0] = m_Scale[1] = 1;
    m_Offset[0] = m_Offset[1] = 0;
    m_Rotation = 0;
    ++m_ChangeCount;
}

void TexEnv::SetTextureScale(float x, float y)
{
    m_HasBuild = false;
    // Snapping never sets m_Identity back to true. For example, (1.0000005, 1) stores (1, 1) and
    // leaves the flag as it was, while (2, 1) stores 2 and clears it.
    if (std::fabs(x - 1.0F) < kPlacementEpsilon && std::fabs(y - 1.0F) < kPlacementEpsilon)
    {
        m_Scale[0] = m_Scale[1] = 1;
    }
    else
    {
        m_Scale[0] = x;
        m_Scale[1] = y;
        m_Identity = false;
    }
    // Without rotation only the diagonal changes, so it is patched in place; with rotation the
    // whole matrix is rebuilt from the stored parts, and CalculateFullMatrix counts the change
    // itself.
    if (m_Rotation == 0)
    {
        m_Matrix.Get(0, 0) = x;
        m_Matrix.Get(1, 1) = y;
        ++m_ChangeCount;
    }
    else
    {
        CalculateFullMatrix();
    }
}

void TexEnv::SetTextureOffset(float x, float y)
{
    m_HasBuild = false;
    if (std::fabs(x) < kPlacementEpsilon && std::fabs(y) < kPlacementEpsilon)
    {
        m_Offset[0] = m_Offset[1] = 0;
    }
    else
    {
        m_Offset[0] = x;
        m_Offset[1] = y;
        m_Identity = false;
    }
    if (m_Rotation == 0)
    {
        m_Matrix.Get(0, 3) = x;
        m_Matrix.Get(1, 3) = y;
        // Clears any z translation, such as one left by a matrix given to SetTextureMatrix.
        m_Matrix.Get(2, 3) = 0;
        ++m_ChangeCount;
    }
    else
    {
        CalculateFullMatrix();
    }
}

void TexEnv::SetTextureRotation(float degrees)
{
    m_HasBuild = false;
    m_Rotation = degrees;
    m_Identity = false;
    CalculateFullMatrix();
}

void TexEnv::SetTextureScaleAndOffsetIndexed(int index, float value)
{
    m_HasBuild = false;
    if (index < 0 || index > 3)
        return;
    // Identity is cleared even for a neutral value, unlike SetTextureScale and SetTextureOffset;
    // index 3 writes m_Offset[1].
    m_Identity = false;
    if (index < 2)
        m_Scale[index] = value;
    else
        m_Offset[index - 2] = value;
    if (m_Rotation == 0)
    {
        m_Matrix.Get(0, 0) = m_Scale[0];
        m_Matrix.Get(1, 1) = m_Scale[1];
        m_Matrix.Get(0, 3) = m_Offset[0];
        m_Matrix.Get(1, 3) = m_Offset[1];
        ++m_ChangeCount;
    }
    else
    {
        CalculateFullMatrix();
    }
}

void TexEnv::CalculateFullMatrix()
{
    m_HasBuild = false;
    // Degrees to radians, so 90 gives about 1.5708, with s = 1 and c close to 0.
    const float angle = m_Rotation / 360.0F * 2.0F * 3.1415927F;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // The scale and offset are rewritten from the stored parts, and the off-diagonal terms a
    // previous rotation left are cleared.
    m_Matrix.Get(0, 0) = m_Scale[0];
    m_Matrix.Get(1, 0) = 0;
    m_Matrix.Get(0, 1) = 0;
    m_Matrix.Get(1, 1) = m_Scale[1];
    m_Matrix.Get(0, 3) = m_Offset[0];
    m_Matrix.Get(1, 3) = m_Offset[1];
    Matrix4x4f rotation;
    rotation.Get(0, 0) = c;
    rotation.Get(0, 1) = s;
    rotation.Get(1, 0) = -s;
    rotation.Get(1, 1) = c;
    // The rotation multiplies from the left, so it acts after scale and offset and also turns the
    // offset column.
    m_Matrix = rotation * m_Matrix;
    ++m_ChangeCount;
}

void TexEnv::SetUVScaleFromTexture(float x, float y)
{
    // No m_HasBuild reset is needed here, because LastBuildHolds compares the UV scale itself.
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    ++m_ChangeCount;
}

void TexEnv::SetMipBiasFromTexture(float bias)
{
    m_MipBias = bias;
    ++m_ChangeCount;
}

void TexEnv::SetMatrixName(int matrixName)
{
    m_HasBuild = false;
    m_MatrixName = matrixName;
    // A build made from a matrix property is never reused, so the property is fetched at each
    // apply.
    m_Identity = false;
    ++m_ChangeCount;
}
} // namespace Brisol
