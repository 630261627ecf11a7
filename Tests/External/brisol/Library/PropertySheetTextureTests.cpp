/*
 * Checks how PropertySheet binds real textures into its TexEnv records on a recorded GL ES device.
 * Each texture keeps a list of the TexEnvs that use it. The tests follow that list through
 * reassignment, sheet copies, GL-name overrides and destruction. Other tests cover the texel-size
 * vector of rectangle textures, the check against a record's declared dimension, clearing with
 * null, and placement set together with the texture.
 */
#include "External/brisol/Library/PropertySheet.h"

#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Brisol::FastPropertyName;
using Brisol::PropertySheet;

// A 4x4 texture that reports another dimension and texel size, as cube and rectangle textures do.
class ShapedTexture : public Texture2D
{
public:
    // Reset and InitTexture make a real 4x4 texture. SetTexelSize then sets the texel size it
    // reports, so tests can use values that do not follow from the 4x4 size.
    ShapedTexture(TextureDimension dimension, float texelX, float texelY)
        : Texture2D(kCreateObjectDefault), m_Shape(dimension)
    {
        Reset();
        InitTexture(4, 4, kTexFormatARGB32, false, 1);
        SetTexelSize(texelX, texelY);
    }
    // Only the reported dimension changes; the storage is still that of a Texture2D.
    TextureDimension GetDimension() const override { return m_Shape; }

private:
    TextureDimension m_Shape;
};

class PropertySheetTextureTest : public RecordedDeviceTest
{
protected:
    void SetUp() override
    {
        // Classes are registered before the base device setup runs.
        EnsureClassesRegistered();
        RecordedDeviceTest::SetUp();
    }
    void TearDown() override
    {
        // Textures are destroyed before the base tear-down, so they go while the recorded device
        // is still in place.
        for (Texture* texture : m_Textures)
            DestroyObject(texture);
        RecordedDeviceTest::TearDown();
    }
    // The fixture owns each texture it makes until TearDown, so the returned reference stays valid
    // for the whole test. Texel sizes default to 0.25.
    Texture& Make(TextureDimension dimension, float texelX = 0.25F, float texelY = 0.25F)
    {
        m_Textures.push_back(new ShapedTexture(dimension, texelX, texelY));
        return *m_Textures.back();
    }

    PropertySheet sheet;

private:
    std::vector<Texture*> m_Textures;
};

// Binding stores the texture's instance ID, which this device also reports as the GL texture name,
// together with its dimension. A 2D texture gets no texel-size vector.
TEST_F(PropertySheetTextureTest, TextureIsBoundAndFollowedForItsMipBias)
{
    Texture& texture = Make(kTexDim2D);
    const FastPropertyName name("_SheetMainTex");
    Brisol::TexEnv* texEnv = sheet.SetTexture(name, &texture);
    ASSERT_EQ(texEnv, sheet.GetTexEnv(name));
    EXPECT_EQ(texEnv->GetTextureInstanceID(), texture.GetInstanceID());
    EXPECT_EQ(texEnv->GetTextureName(), static_cast<unsigned>(texture.GetInstanceID()));
    EXPECT_EQ(texEnv->GetDimension(), kTexDim2D);
    EXPECT_EQ(sheet.GetTexEnvsMap().at(name).texelSize, nullptr);
    EXPECT_EQ(texture.GetTexEnvUsers().size(), 1u);

    // A change on the texture reaches its users: the TexEnv takes the new mip bias, and its change
    // count rises.
    const int before = texEnv->GetChangeCount();
    texture.SetMipMapBias(-0.5F);
    EXPECT_EQ(texEnv->GetMipBias(), -0.5F);
    EXPECT_GT(texEnv->GetChangeCount(), before);

    // A copy of the sheet is another user of the texture.
    const PropertySheet copy(sheet);
    EXPECT_EQ(texture.GetTexEnvUsers().size(), 2u);
}

// Assigned again, a texture is taken from the texture its ID names at that moment: its values are
// read anew and the environment is, or becomes again, the last of its users.
TEST_F(PropertySheetTextureTest, AssigningAgainRejoinsTheLiveTexturesUsers)
{
    Texture& texture = Make(kTexDim2D);
    const FastPropertyName name("_SheetAgainTex");
    Brisol::TexEnv* texEnv = sheet.SetTexture(name, &texture);
    texture.SetMipMapBias(-0.5F);
    const int before = texEnv->GetChangeCount();
    sheet.SetTexture(name, &texture);
    // Assigning the same texture again counts as exactly one change and adds no second list entry.
    EXPECT_EQ(texEnv->GetChangeCount(), before + 1);
    EXPECT_EQ(texEnv->GetMipBias(), -0.5F);
    EXPECT_EQ(texture.GetTexEnvUsers().size(), 1u);

    // Shown through another GL name it leaves the list; assigned again it rejoins it.
    texEnv->OverrideTextureInfo(7, 0.5F, 0.5F);
    EXPECT_TRUE(texture.GetTexEnvUsers().empty());
    sheet.SetTexture(name, &texture);
    EXPECT_EQ(texture.GetTexEnvUsers().size(), 1u);
    EXPECT_EQ(texEnv->GetUVScaleX(), texture.GetUVScaleX());
    EXPECT_EQ(texEnv->GetMipBias(), -0.5F);

    // Behind a later user, assigning again moves it back to the end.
    PropertySheet other;
    other.SetTexture(name, &texture);
    sheet.SetTexture(name, &texture);
    // The list's last node is the record's own node, so the move to the end is checked by address.
    EXPECT_EQ(&texture.GetTexEnvUsers().back(), &texEnv->GetTextureNode());

    // A destroyed texture leaves it in no list, and its ID no longer attaches it.
    auto* destroyed = new ShapedTexture(kTexDim2D, 0.25F, 0.25F);
    const int destroyedID = destroyed->GetInstanceID();
    sheet.SetTexture(name, destroyed);
    DestroyObject(destroyed);
    EXPECT_FALSE(texEnv->GetTextureNode().IsInList());
    // Setting the info from the dead texture's ID does not put the node back into any list.
    texEnv->SetTextureInfo(destroyedID, destroyedID, kTexDim2D);
    EXPECT_FALSE(texEnv->GetTextureNode().IsInList());
}

// A rectangle texture gets a texel-size vector of (texel x, texel y, width, height). Texel size
// 0.5 by 0.125 on the 4x4 texture gives (0.5, 0.125, 4, 4).
TEST_F(PropertySheetTextureTest, RectangleTexturesKeepTheirTexelSize)
{
    Texture& rectangle = Make(kTexDimRect, 0.5F, 0.125F);
    Texture& flat = Make(kTexDim2D);
    const FastPropertyName name("_SheetRectTex");
    const FastPropertyName texelSizeName("_SheetRectTex_TexelSize");
    sheet.SetTexture(name, &rectangle);
    const Vector4f* texelSize = sheet.GetTexEnvsMap().at(name).texelSize;
    ASSERT_EQ(texelSize, &sheet.GetVector(texelSizeName));
    EXPECT_EQ(*texelSize, Vector4f(0.5F, 0.125F, 4, 4));

    // Switching to a 2D texture drops the record's pointer but leaves the vector's last value in
    // the sheet.
    sheet.SetTexture(name, &flat);
    EXPECT_EQ(sheet.GetTexEnvsMap().at(name).texelSize, nullptr);
    EXPECT_EQ(sheet.GetVector(texelSizeName), Vector4f(0.5F, 0.125F, 4, 4));
}

// A record stored with declaredDimension 2D prints an error naming the property when a cube
// texture is assigned to it. The cube is still bound.
TEST_F(PropertySheetTextureTest, DimensionOtherThanDeclaredIsReportedAndKept)
{
    Texture& cube = Make(kTexDimCUBE);
    const FastPropertyName declared2D("_SheetDeclared2D");
    TexEnvProperty defaults;
    defaults.declaredDimension = kTexDim2D;
    PropertySheet::TexEnvProperty record;
    record.texEnv = new Brisol::TexEnv(defaults);
    sheet.StoreTexEnvProperty(declared2D, record);

    const std::string output = CaptureStdout([&] { sheet.SetTexture(declared2D, &cube); });
    EXPECT_NE(output.find("Error assigning cubemap texture to 2D texture property '_SheetDeclared2D': Dimensions "
                          "must match (Filename: External/brisol/Library/properties"),
              std::string::npos);
    EXPECT_EQ(sheet.GetTexEnv(declared2D)->GetTextureInstanceID(), cube.GetInstanceID());

    // A property that SetTexture creates fresh accepts the cube without any message.
    EXPECT_EQ(CaptureStdout([&] { sheet.SetTexture(FastPropertyName("_SheetAnyTex"), &cube); }), "");
}

// Null unbinds the texture, leaving ID 0 and kTexDimNone. No message is printed, even though the
// property held a texture before.
TEST_F(PropertySheetTextureTest, NullTextureClearsSilently)
{
    Texture& texture = Make(kTexDim2D);
    const FastPropertyName name("_SheetNullTex");
    sheet.SetTexture(name, &texture);
    const std::string output = CaptureStdout([&] {
        Brisol::TexEnv* texEnv = sheet.SetTexture(name, nullptr);
        EXPECT_EQ(texEnv->GetTextureInstanceID(), 0);
        EXPECT_EQ(texEnv->GetDimension(), kTexDimNone);
    });
    EXPECT_EQ(output, "");
}

TEST_F(PropertySheetTextureTest, PlacementIsSetWithTheTexture)
{
    Texture& texture = Make(kTexDim2D);
    const FastPropertyName name("_SheetPlacedTex");
    Brisol::TexEnv* texEnv = sheet.SetTextureWithPlacement(name, &texture, 2, 3, 0.5F, 0.25F);
    EXPECT_EQ(texEnv->GetScaleX(), 2.0F);
    EXPECT_EQ(texEnv->GetScaleY(), 3.0F);
    EXPECT_EQ(texEnv->GetOffsetX(), 0.5F);
    // Offset y is read back from the texture matrix at row 1, column 3.
    EXPECT_EQ(texEnv->GetMatrix().Get(1, 3), 0.25F);

    // With a null texture the placement is not applied, so the scale stays 2.
    sheet.SetTextureWithPlacement(name, nullptr, 5, 5, 1, 1);
    EXPECT_EQ(texEnv->GetScaleX(), 2.0F);
}
} // namespace
