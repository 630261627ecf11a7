/*
 * Tests TavikPropertySheet, the stored property sheet of a material, against the run-time Brisol
 * sheet that a parsed shader's declarations make. The covered steps are assigning into a run-time
 * sheet, checking texture dimensions, adding missing entries, dropping unused textures and reading
 * and writing the stored form. Declared builds a throwaway shader and returns its run-time sheet,
 * owned by the caller through unique_ptr. The fixture member saved starts empty in each test.
 */
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/TavikPropertySheet.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <cstring>
#include <memory>

namespace
{
using Brisol::FastPropertyName;

class TavikPropertySheetTest : public ShaderAssetTest
{
protected:
    Texture* MakeTexture(TextureDimension dimension)
    {
        // Cubemaps are left as Make resets them; 2D textures get a 4 by 4 ARGB32 image, and
        // InitTexture must succeed.
        if (dimension == kTexDimCUBE)
            return Make<Cubemap>();
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatARGB32, false, 1));
        return texture;
    }

    // The run-time sheet a shader's declarations make.
    std::unique_ptr<Brisol::PropertySheet> Declared(const std::string& properties)
    {
        Shader* shader = MakeShader("Shader \"Test/Declared\" { Properties { " + properties + " } SubShader { Pass { } } }");
        EXPECT_TRUE(shader->IsSupported());
        // The sheet from MakeProperties is handed to unique_ptr, which deletes it when the test
        // ends.
        return std::unique_ptr<Brisol::PropertySheet>(shader->MakeProperties());
    }

    TavikPropertySheet saved;
};

TEST_F(TavikPropertySheetTest, OnlyPropertiesTheRunTimeSheetDefinesAreAssigned)
{
    auto runtime = Declared(R"(_Gloss ("Gloss", Float) = 1 _Tint ("Tint", Color) = (1, 1, 1, 1))");
    saved.m_Floats[FastPropertyName("_Gloss")] = 0.25F;
    saved.m_Floats[FastPropertyName("_Undeclared")] = 9;
    saved.m_Colors[FastPropertyName("_Tint")] = ColorRGBAf(0.5F, 0, 0, 1);
    // Only names the run-time sheet declares are written. _Undeclared is skipped rather than
    // created.
    saved.AssignDefinedPropertiesTo(*runtime);
    EXPECT_FLOAT_EQ(runtime->GetFloat(FastPropertyName("_Gloss")), 0.25F);
    EXPECT_FLOAT_EQ(runtime->FindColor(FastPropertyName("_Tint"))->r, 0.5F);
    EXPECT_EQ(runtime->FindFloat(FastPropertyName("_Undeclared")), nullptr);
}

TEST_F(TavikPropertySheetTest, StoredTexturesArePlacedAndMissingOnesClearTheBinding)
{
    auto runtime = Declared(R"(_MainTex ("Base", 2D) = "white" {} _Detail ("Detail", 2D) = "white" {})");
    Texture* texture = MakeTexture(kTexDim2D);
    TavikPropertySheet::TavikTexEnv entry;
    entry.m_Texture = PPtr<Texture>(texture);
    entry.m_Scale = Vector2f(2, 2);
    entry.m_Offset = Vector2f(0.5F, 0);
    // Texture, scale and offset are stored together and all copied into the run-time entry.
    saved.m_TexEnvs[FastPropertyName("_MainTex")] = entry;
    saved.AssignDefinedPropertiesTo(*runtime);
    const Brisol::TexEnv& main = *runtime->GetTexEnv(FastPropertyName("_MainTex"));
    EXPECT_EQ(main.GetTextureInstanceID(), texture->GetInstanceID());
    EXPECT_FLOAT_EQ(main.GetScaleX(), 2.0F);
    EXPECT_FLOAT_EQ(main.GetScaleY(), 2.0F);
    EXPECT_FLOAT_EQ(main.GetOffsetX(), 0.5F);

    // A reference that no longer resolves clears the texture, the placement stays.
    runtime->GetTexEnv(FastPropertyName("_Detail"))->SetTextureScale(3, 3);
    TavikPropertySheet::TavikTexEnv gone;
    // The instance ID is moved 1000 past a live texture so it resolves to no object.
    gone.m_Texture = PPtr<Texture>::FromInstanceID(texture->GetInstanceID() + 1000);
    gone.m_Scale = Vector2f(5, 5);
    saved.m_TexEnvs[FastPropertyName("_Detail")] = gone;
    saved.AssignDefinedPropertiesTo(*runtime);
    const Brisol::TexEnv& detail = *runtime->GetTexEnv(FastPropertyName("_Detail"));
    EXPECT_EQ(detail.GetTextureInstanceID(), 0);
    EXPECT_FLOAT_EQ(detail.GetScaleX(), 3.0F);
}

TEST_F(TavikPropertySheetTest, ValidateClearsTexturesOfAnotherDimensionUnlessAnyIsDeclared)
{
    auto runtime = Declared(R"(_Flat ("Flat", 2D) = "white" {} _Free ("Free", Any) = "white" {})");
    Texture* cube = MakeTexture(kTexDimCUBE);
    TavikPropertySheet::TavikTexEnv entry;
    entry.m_Texture = PPtr<Texture>(cube);
    entry.m_Scale = Vector2f(4, 4);
    saved.m_TexEnvs[FastPropertyName("_Flat")] = entry;
    saved.m_TexEnvs[FastPropertyName("_Free")] = entry;
    // Validate returns true when it changed something. _Flat, declared 2D, loses the cubemap but
    // keeps scale 4, while _Free, declared Any, keeps it. The second call finds nothing left to
    // change.
    EXPECT_TRUE(saved.Validate(*runtime));
    EXPECT_TRUE(saved.m_TexEnvs[FastPropertyName("_Flat")].m_Texture.IsNull());
    EXPECT_FLOAT_EQ(saved.m_TexEnvs[FastPropertyName("_Flat")].m_Scale.x, 4.0F);
    EXPECT_EQ(saved.m_TexEnvs[FastPropertyName("_Free")].m_Texture, PPtr<Texture>(cube));
    EXPECT_FALSE(saved.Validate(*runtime));
}

TEST_F(TavikPropertySheetTest, AddingFromARunTimeSheetTakesPlacementFromTheTextureMatrix)
{
    auto runtime = Declared(R"(_MainTex ("Base", 2D) = "white" {} _Gloss ("Gloss", Float) = 0.5 _Tint ("Tint", Color) = (0, 1, 0, 1))");
    saved.m_Floats[FastPropertyName("_Gloss")] = 3;
    // AddProperties only adds names the saved sheet lacks, so _Gloss stays 3. The new texture's
    // placement comes from the run-time texture matrix, which here gives scale 1 and offset 0.
    saved.AddProperties(*runtime);
    EXPECT_FLOAT_EQ(saved.m_Floats[FastPropertyName("_Gloss")], 3.0F);
    EXPECT_FLOAT_EQ(saved.m_Colors[FastPropertyName("_Tint")].g, 1.0F);
    const TavikPropertySheet::TavikTexEnv& main = saved.m_TexEnvs[FastPropertyName("_MainTex")];
    EXPECT_FLOAT_EQ(main.m_Scale.x, 1.0F);
    EXPECT_FLOAT_EQ(main.m_Scale.y, 1.0F);
    EXPECT_FLOAT_EQ(main.m_Offset.x, 0.0F);
    EXPECT_FLOAT_EQ(main.m_Offset.y, 0.0F);

    TavikPropertySheet other;
    other.m_Floats[FastPropertyName("_Gloss")] = 8;
    other.m_Floats[FastPropertyName("_New")] = 1;
    // Adding from another saved sheet follows the same rule: _Gloss keeps 3 and only _New is
    // added.
    saved.AddProperties(other);
    EXPECT_FLOAT_EQ(saved.m_Floats[FastPropertyName("_Gloss")], 3.0F);
    EXPECT_FLOAT_EQ(saved.m_Floats[FastPropertyName("_New")], 1.0F);
}

TEST_F(TavikPropertySheetTest, CullingAgainstAnEmptySheetDropsOnlyTextures)
{
    saved.m_TexEnvs[FastPropertyName("_MainTex")] = TavikPropertySheet::TavikTexEnv();
    saved.m_Floats[FastPropertyName("_Gloss")] = 1;
    saved.m_Colors[FastPropertyName("_Tint")] = ColorRGBAf(1, 1, 1, 1);
    // An empty run-time sheet removes every texture entry, while floats and colours are kept.
    saved.CullUnusedProperties(Brisol::PropertySheet());
    EXPECT_TRUE(saved.m_TexEnvs.empty());
    EXPECT_EQ(saved.m_Floats.size(), 1u);
    EXPECT_EQ(saved.m_Colors.size(), 1u);
}

void AppendInt(std::vector<uint8_t>& bytes, int32_t value)
{
    uint8_t raw[4];
    // memcpy keeps the host byte order of the value.
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

void AppendFloat(std::vector<uint8_t>& bytes, float value)
{
    int32_t raw;
    // The float's bits are copied into an int so they are written unchanged.
    std::memcpy(&raw, &value, 4);
    AppendInt(bytes, raw);
}

void AppendName(std::vector<uint8_t>& bytes, const std::string& name)
{
    AppendInt(bytes, static_cast<int32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    // Pads the whole vector to a multiple of 4, which works because it is aligned before the name.
    // Example: "_Twice" takes 4 + 6 bytes plus 2 zero bytes.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// Stored inside a material: its name, no shader, then the sheet. The sheet's form is derived by
// hand: three maps, each a count and entries of name then value.
TEST_F(TavikPropertySheetTest, TheStoredFormKeepsTheFirstEntryOfANameAndInternsNames)
{
    std::vector<uint8_t> bytes;
    AppendName(bytes, "Stored");
    AppendInt(bytes, 0); // m_Shader
    AppendInt(bytes, 0);
    AppendInt(bytes, 1); // m_TexEnvs
    AppendName(bytes, "_ReadTex");
    // The texture reference is two zero words, followed by scale x, scale y, offset x and offset
    // y.
    AppendInt(bytes, 0);
    AppendInt(bytes, 0);
    for (const float value : {2.0F, 3.0F, 0.25F, 0.5F})
        AppendFloat(bytes, value);
    AppendInt(bytes, 2); // m_Floats
    AppendName(bytes, "_Twice");
    AppendFloat(bytes, 1.0F);
    // A second entry with the same name; reading keeps the first one's 1.0.
    AppendName(bytes, "_Twice");
    AppendFloat(bytes, 2.0F);
    AppendInt(bytes, 1); // m_Colors
    AppendName(bytes, "_ReadColor");
    for (const float value : {0.1F, 0.2F, 0.3F, 0.4F})
        AppendFloat(bytes, value);

    Tavik::Material* material = Make<Tavik::Material>();
    ReadObjectFromVector(*material, bytes);
    const TavikPropertySheet& read = material->GetSavedProperties();
    EXPECT_EQ(material->GetName(), "Stored");
    ASSERT_EQ(read.m_Floats.size(), 1u);
    EXPECT_FLOAT_EQ(read.m_Floats.begin()->second, 1.0F);
    // The key read from the stream still gives back its text through GetName.
    EXPECT_STREQ(read.m_Floats.begin()->first.GetName(), "_Twice");
    const TavikPropertySheet::TavikTexEnv& texture = read.m_TexEnvs.at(FastPropertyName("_ReadTex"));
    EXPECT_FLOAT_EQ(texture.m_Scale.y, 3.0F);
    EXPECT_FLOAT_EQ(texture.m_Offset.x, 0.25F);
    EXPECT_FLOAT_EQ(read.m_Colors.at(FastPropertyName("_ReadColor")).a, 0.4F);

    std::vector<uint8_t> written;
    WriteObjectToVector(*material, written);
    // Writing drops the duplicate _Twice entry, 16 bytes long: a 4-byte length, 6 name bytes, 2
    // padding bytes and a 4-byte float.
    EXPECT_EQ(written.size(), bytes.size() - 16);
}
} // namespace
