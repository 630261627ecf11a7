#pragma once

#include "External/brisol/Library/TexEnvLookup.h"
#include "External/brisol/Library/TextureStageTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LinkedList.h"

class Texture;

// Declared defaults of one texture property, from which a sheet makes the TexEnv of a new owner.
struct TexEnvProperty
{
    Matrix4x4f matrix;
    int matrixName = -1;
    int defaultTextureName = -1;
    TextureDimension declaredDimension = kTexDimAny;
    TextureDimension dimension = kTexDimAny;
    TexGenMode texGen = kTexGenDisabled;
    bool hasMatrix = false;
    bool lightmapMode = false;
};

namespace Brisol
{
// The run-time texture environment of one texture property: bound texture, tex-gen, texture matrix
// and placement. Every change increments the change count, which together with the instance ID tells
// the device whether a texture unit already holds this state.
class TexEnv
{
public:
    TexEnv();
    explicit TexEnv(const TexEnvProperty& property);
    // A new instance ID and change count 0; linked next to the source in its texture's list.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv();

    void Reset();
    // Binds a texture; a texture name of 0 takes the global default texture of the declared default name.
    // A live texture of that instance ID gives its UV scale and mip bias and lists this TexEnv as a user.
    void SetTextureInfo(int textureInstanceID, int textureName, TextureDimension dimension);
    // Shows a texture through another GL name at the given UV scale (the texture link is dropped).
    void OverrideTextureInfo(int textureName, float uvScaleX, float uvScaleY);
    void SetTexGen(TexGenMode mode);
    // In lightmap mode the environment shows the current lightmap instead of its texture.
    void SetLightmapMode(bool lightmapMode)
    {
        m_LightmapMode = lightmapMode;
        m_HasBuild = false;
        ++m_ChangeCount;
    }
    void SetTextureMatrix(const Matrix4x4f& matrix);
    void ClearMatrix();

    void SetTextureScale(float x, float y);
    void SetTextureOffset(float x, float y);
    void SetTextureRotation(float degrees);
    // Element 0..3 of (scale x, scale y, offset x, offset y); other indices are ignored.
    void SetTextureScaleAndOffsetIndexed(int index, float value);
    void CalculateFullMatrix();

    // Called by the bound texture when its UV scale or mip bias changes.
    void SetUVScaleFromTexture(float x, float y);
    void SetMipBiasFromTexture(float bias);
    ListNode<TexEnv>& GetTextureNode() { return m_TextureNode; }
    const ListNode<TexEnv>& GetTextureNode() const { return m_TextureNode; }

    // Makes the texture matrix follow a matrix property, as a stage that names one does.
    void SetMatrixName(int matrixName);

    TextureDimension GetDimension() const { return m_Dimension; }
    TextureDimension GetDeclaredDimension() const { return m_DeclaredDimension; }
    int GetTextureInstanceID() const { return m_TextureInstanceID; }
    unsigned GetTextureName() const { return m_TextureName; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    int GetMatrixName() const { return m_MatrixName; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    float GetRotation() const { return m_Rotation; }
    float GetScaleX() const { return m_Scale[0]; }
    float GetScaleY() const { return m_Scale[1]; }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetOffsetY() const { return m_Offset[1]; }
    const float* GetAppliedScaleOffset() const { return m_AppliedScaleOffset; }
    bool IsIdentity() const { return m_Identity; }
    bool GetLightmapMode() const { return m_LightmapMode; }
    TexGenMode GetTexGen() const { return m_TexGen; }
    int GetDefaultTextureName() const { return m_DefaultTextureName; }
    int GetInstanceID() const { return m_InstanceID; }
    int GetChangeCount() const { return m_ChangeCount; }

    // Puts the environment on a texture unit of the device; key names the scale-offset parameter.
    void ApplyTexEnv(unsigned unit, int scaleOffsetKey);
    // The same, for a texture stage that remembers where it found the matrix property.
    void ApplyTexEnv(unsigned unit, int scaleOffsetKey, MatrixLookup* matrixLookup);

private:
    // Takes the UV scale and mip bias of a live texture of that instance ID and joins its users.
    void AttachToTexture(int textureInstanceID);
    // The texture of the last attach while this TexEnv is still the last of its users (a destroyed
    // texture empties its list, so the texture is alive and still the one its ID names); else null.
    Texture* StillAttachedTexture(int textureInstanceID) const
    {
        return textureInstanceID == m_AttachedInstanceID && m_TextureNode.GetNext() == m_AttachedRoot
                   ? m_AttachedTexture
                   : nullptr;
    }
    // The matrix and scale-offset of this apply; false identity when anything was folded in.
    void BuildTextureMatrix(Matrix4x4f& matrix, float scaleOffset[4], bool& identity, MatrixLookup* matrixLookup);
    // Whether the last build still holds: built from the own matrix outside lightmap mode, with no
    // change of the placement since and the same UV scale.
    bool LastBuildHolds() const
    {
        return m_HasBuild && m_BuiltUVScale[0] == m_UVScale[0] && m_BuiltUVScale[1] == m_UVScale[1];
    }

    TextureDimension m_Dimension;
    TextureDimension m_DeclaredDimension;
    int m_TextureInstanceID;
    unsigned m_TextureName;
    ListNode<TexEnv> m_TextureNode;
    float m_UVScale[2];
    float m_MipBias;
    int m_MatrixName;
    Matrix4x4f m_Matrix;
    float m_Rotation;
    float m_Scale[2];
    float m_Offset[2];
    float m_AppliedScaleOffset[4] = {1, 1, 0, 0};
    bool m_Identity;
    bool m_LightmapMode;
    TexGenMode m_TexGen;
    int m_DefaultTextureName;
    int m_InstanceID;
    int m_ChangeCount = 0;
    // The texture matrix and identity flag of the last build (its scale-offset is the applied one).
    // It is reused while LastBuildHolds: every change of the own matrix, placement, matrix property or
    // lightmap mode drops it; a build from a matrix property or in lightmap mode is never reused.
    Matrix4x4f m_BuiltMatrix;
    float m_BuiltUVScale[2] = {1, 1};
    bool m_BuiltIdentity = true;
    bool m_HasBuild = false;
    // What the last attach found: the texture, its instance ID and the root of its list of users.
    Texture* m_AttachedTexture = nullptr;
    int m_AttachedInstanceID = 0;
    const ListNode_* m_AttachedRoot = nullptr;
};

// Counter behind every TexEnv's instance ID: 1, 2, 3, ... in construction order.
extern int s_CacheInstanceCounter;
} // namespace Brisol
