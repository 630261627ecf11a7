/*
 * Checks the bookkeeping TexEnv does without a device. Each construction or copy takes the next
 * instance id from a shared counter. Each setter counts changes. A TexEnvProperty supplies the
 * defaults. The identity flag tolerates tiny deviations, placement builds the matrix, a texture
 * name of zero falls back to a global default, and a copy joins the list of environments that use
 * a texture. The global lightmap and control flags are checked last.
 */
#include "External/brisol/Library/TexEnv.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/PropertySheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using Brisol::TexEnv;

// A default-constructed environment starts with a change count of 2, while a copy starts at 0 and
// takes the next instance id after the newest one.
TEST(TexEnv, ConstructionNumbersEveryEnvironment)
{
    const TexEnv first;
    const TexEnv second;
    EXPECT_EQ(second.GetInstanceID(), first.GetInstanceID() + 1);
    EXPECT_EQ(first.GetChangeCount(), 2);
    EXPECT_EQ(first.GetDimension(), kTexDimNone);
    EXPECT_EQ(first.GetDeclaredDimension(), kTexDimAny);
    EXPECT_TRUE(first.IsIdentity());
    EXPECT_EQ(first.GetMatrixName(), -1);
    EXPECT_EQ(first.GetDefaultTextureName(), -1);

    const TexEnv copy(second);
    EXPECT_EQ(copy.GetInstanceID(), second.GetInstanceID() + 1);
    EXPECT_EQ(copy.GetChangeCount(), 0);
    // The shared counter equals the newest id, so it holds the last id handed out, not the next
    // one.
    EXPECT_EQ(Brisol::s_CacheInstanceCounter, copy.GetInstanceID());
}

// Building from a property takes the matrix, both names, the declared dimension, texgen and
// lightmap mode from it, with a change count of 0. The texture instance id (0) and UV scale (1)
// keep their defaults, and hasMatrix clears the identity flag.
TEST(TexEnv, DeclaredDefaultsComeFromTheProperty)
{
    TexEnvProperty property;
    property.matrix.Get(0, 3) = 0.5F;
    property.matrixName = 3;
    property.defaultTextureName = 4;
    property.declaredDimension = kTexDimCUBE;
    property.dimension = kTexDimCUBE;
    property.texGen = kTexGenCubeReflect;
    property.hasMatrix = true;
    property.lightmapMode = true;
    const TexEnv texEnv(property);
    EXPECT_EQ(texEnv.GetChangeCount(), 0);
    EXPECT_EQ(texEnv.GetMatrix().Get(0, 3), 0.5F);
    EXPECT_EQ(texEnv.GetMatrixName(), 3);
    EXPECT_EQ(texEnv.GetDefaultTextureName(), 4);
    EXPECT_EQ(texEnv.GetDeclaredDimension(), kTexDimCUBE);
    EXPECT_EQ(texEnv.GetTexGen(), kTexGenCubeReflect);
    EXPECT_FALSE(texEnv.IsIdentity());
    EXPECT_TRUE(texEnv.GetLightmapMode());
    EXPECT_EQ(texEnv.GetTextureInstanceID(), 0);
    EXPECT_EQ(texEnv.GetUVScaleX(), 1.0F);
}

TEST(TexEnv, EverySetterCountsOneChange)
{
    const std::function<void(TexEnv&)> setters[] = {
        [](TexEnv& t) { t.SetTexGen(kTexGenSphereMap); },
        [](TexEnv& t) { t.SetTextureMatrix(Matrix4x4f()); },
        [](TexEnv& t) { t.ClearMatrix(); },
        [](TexEnv& t) { t.SetTextureScale(2, 2); },
        [](TexEnv& t) { t.SetTextureOffset(0.5F, 0); },
        [](TexEnv& t) { t.SetTextureRotation(45); },
        [](TexEnv& t) { t.SetTextureScaleAndOffsetIndexed(2, 0.5F); },
        [](TexEnv& t) { t.CalculateFullMatrix(); },
        [](TexEnv& t) { t.SetTextureInfo(5, 5, kTexDim2D); },
        [](TexEnv& t) { t.OverrideTextureInfo(9, 0.5F, 0.5F); },
        [](TexEnv& t) { t.SetUVScaleFromTexture(0.5F, 1); },
        [](TexEnv& t) { t.SetMipBiasFromTexture(-1); },
        [](TexEnv& t) { t.SetMatrixName(1); },
    };
    for (size_t i = 0; i < std::size(setters); ++i)
    {
        TexEnv texEnv;
        texEnv.SetTextureRotation(0);
        const int before = texEnv.GetChangeCount();
        setters[i](texEnv);
        // Each setter adds exactly one change, CalculateFullMatrix and ClearMatrix included.
        EXPECT_EQ(texEnv.GetChangeCount(), before + 1) << "setter " << i;
    }
    TexEnv reset;
    reset.Reset();
    // A fresh environment has a count of 2 and Reset leaves 4, so Reset counts two changes.
    EXPECT_EQ(reset.GetChangeCount(), 4);
}

// Scale and offset snap to exact 1 and 0 when they lie very close: 1.0000005 reads back as 1 and
// identity holds, while the matrix keeps the exact value. A real offset of 0.25 and 0.5 clears the
// flag.
TEST(TexEnv, ScaleCloseToOneKeepsTheIdentityFlag)
{
    TexEnv texEnv;
    texEnv.SetTextureScale(1.0000005F, 1);
    EXPECT_TRUE(texEnv.IsIdentity());
    EXPECT_EQ(texEnv.GetScaleX(), 1.0F);
    EXPECT_EQ(texEnv.GetMatrix().Get(0, 0), 1.0000005F);

    texEnv.SetTextureOffset(0.0000001F, 0);
    EXPECT_TRUE(texEnv.IsIdentity());
    EXPECT_EQ(texEnv.GetOffsetX(), 0.0F);
    EXPECT_EQ(texEnv.GetMatrix().Get(0, 3), 0.0000001F);

    texEnv.SetTextureOffset(0.25F, 0.5F);
    EXPECT_FALSE(texEnv.IsIdentity());
    EXPECT_EQ(texEnv.GetMatrix().Get(1, 3), 0.5F);
}

TEST(TexEnv, RotationMultipliesPlacementByTheRotation)
{
    TexEnv texEnv;
    texEnv.SetTextureScale(2, 1);
    texEnv.SetTextureOffset(0.5F, 0);
    texEnv.SetTextureRotation(90);
    // R (c = 0, s = 1: R[0,1] = 1, R[1,0] = -1) times the placement m with m[0,0] = 2, m[1,1] = 1,
    // m[0,3] = 0.5: row 0 of R m is row 1 of m, row 1 is minus row 0 of m.
    const Matrix4x4f& m = texEnv.GetMatrix();
    EXPECT_NEAR(m.Get(0, 0), 0, 1e-6);
    EXPECT_NEAR(m.Get(0, 1), 1, 1e-6);
    EXPECT_NEAR(m.Get(0, 3), 0, 1e-6);
    EXPECT_NEAR(m.Get(1, 0), -2, 1e-6);
    EXPECT_NEAR(m.Get(1, 1), 0, 1e-6);
    EXPECT_NEAR(m.Get(1, 3), -0.5F, 1e-6);
    // The rotation only mixes rows 0 and 1, so the z and w diagonal entries stay 1.
    EXPECT_EQ(m.Get(2, 2), 1.0F);
    EXPECT_EQ(m.Get(3, 3), 1.0F);
}

// Index 3 sets the Y offset. Indices 4 and -1 fall outside the four and are ignored without
// counting a change.
TEST(TexEnv, IndexedPlacementIgnoresIndicesOutsideTheFour)
{
    TexEnv texEnv;
    texEnv.SetTextureScaleAndOffsetIndexed(3, 0.25F);
    EXPECT_FALSE(texEnv.IsIdentity());
    EXPECT_EQ(texEnv.GetOffsetY(), 0.25F);
    EXPECT_EQ(texEnv.GetMatrix().Get(1, 3), 0.25F);

    TexEnv untouched;
    const int before = untouched.GetChangeCount();
    untouched.SetTextureScaleAndOffsetIndexed(4, 3);
    untouched.SetTextureScaleAndOffsetIndexed(-1, 3);
    EXPECT_EQ(untouched.GetChangeCount(), before);
    EXPECT_TRUE(untouched.IsIdentity());
    EXPECT_TRUE(untouched.GetMatrix().IsIdentity());
}

// ClearMatrix resets the scale, rotation and matrix name as well as the matrix.
TEST(TexEnv, ClearMatrixForgetsPlacement)
{
    TexEnv texEnv;
    texEnv.SetTextureScale(3, 3);
    texEnv.SetTextureRotation(30);
    texEnv.SetMatrixName(7);
    texEnv.ClearMatrix();
    EXPECT_TRUE(texEnv.IsIdentity());
    EXPECT_TRUE(texEnv.GetMatrix().IsIdentity());
    EXPECT_EQ(texEnv.GetMatrixName(), -1);
    EXPECT_EQ(texEnv.GetRotation(), 0.0F);
    EXPECT_EQ(texEnv.GetScaleX(), 1.0F);
}

// The test installs its own global sheet and restores the previous one at the end. A texture name
// of 0 takes the global texture named by the property's defaultTextureName, 77 here.
// FindGlobalTexture gives 0 for a name missing from the sheet, and a nonzero name is kept as
// given.
TEST(TexEnv, TextureNameZeroTakesTheGlobalDefaultTexture)
{
    Brisol::GlobalPropertySheet* previous = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
    Brisol::GlobalPropertySheet globals;
    Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &globals);
    const Brisol::FastPropertyName white("_TexEnvTestWhite");
    globals.GetOrCreateTexEnvProperty(white).texEnv->SetTextureInfo(0, 77, kTexDim2D);
    EXPECT_EQ(Brisol::FindGlobalTexture(white), 77);
    EXPECT_EQ(Brisol::FindGlobalTexture(Brisol::FastPropertyName("_TexEnvTestNoSuch")), 0);

    TexEnvProperty property;
    property.defaultTextureName = white.index;
    TexEnv texEnv(property);
    texEnv.SetTextureInfo(0, 0, kTexDimNone);
    EXPECT_EQ(texEnv.GetTextureName(), 77u);
    texEnv.SetTextureInfo(12, 12, kTexDim2D);
    EXPECT_EQ(texEnv.GetTextureName(), 12u);
    EXPECT_EQ(texEnv.GetTextureInstanceID(), 12);
    EXPECT_EQ(texEnv.GetDimension(), kTexDim2D);

    Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, previous);
}

// A copy is linked beside its source in the source's list and unlinks when it is destroyed. A copy
// of an unlinked environment stays unlinked. OverrideTextureInfo takes the source out of the list
// and sets its UV scale, leaving mip bias at 0.
TEST(TexEnv, CopyJoinsTheSourceInItsTexturesList)
{
    List<ListNode<TexEnv>> users;
    TexEnv source;
    users.push_back(source.GetTextureNode());
    {
        const TexEnv copy(source);
        EXPECT_TRUE(copy.GetTextureNode().IsInList());
        EXPECT_EQ(users.size(), 2u);
        TexEnv unlinked;
        const TexEnv unlinkedCopy(unlinked);
        EXPECT_FALSE(unlinkedCopy.GetTextureNode().IsInList());
    }
    EXPECT_EQ(users.size(), 1u);
    source.OverrideTextureInfo(3, 0.5F, 0.25F);
    EXPECT_TRUE(users.empty());
    EXPECT_EQ(source.GetUVScaleY(), 0.25F);
    EXPECT_EQ(source.GetMipBias(), 0.0F);
}

// Clearing returns the lightmap to texture 0 with scale 1 and offset 0. The control flags read
// back with every bit set.
TEST(GlobalShaderState, LightmapAndControlFlags)
{
    const float scaleOffset[4] = {2, 3, 0.5F, 0.25F};
    Brisol::SetCurrentLightmap(scaleOffset, 42);
    EXPECT_EQ(Brisol::GetCurrentLightmapTexture(), 42);
    EXPECT_EQ(Brisol::GetCurrentLightmapST()[3], 0.25F);
    Brisol::ClearCurrentLightmap();
    EXPECT_EQ(Brisol::GetCurrentLightmapTexture(), 0);
    EXPECT_EQ(Brisol::GetCurrentLightmapST()[0], 1.0F);
    EXPECT_EQ(Brisol::GetCurrentLightmapST()[2], 0.0F);
    EXPECT_EQ(static_cast<unsigned>(Brisol::GetControlFlags()), 0xFFFFFFFFu);
}
} // namespace
