/*
 * Tests how property declaration sheets merge and how a sheet of defaults is made from them.
 * Merging keeps a name's first declaration, appends names it lacks in the other sheet's order, and
 * copies texture environments instead of sharing them. A colour meeting a vector merges silently,
 * while a colour meeting a float is reported as a clash. MakeSheet turns each declaration into its
 * default value in a PropertySheet.
 */
#include "External/brisol/Library/PropertyInfo.h"

#include "External/brisol/Library/PropertySheet.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Brisol::FastPropertyName;
using Brisol::PropertyInfo;
using Brisol::PropertyInfoSheet;

TEST(PropertyInfoSheet, ColourOverVectorMergesSilentlyAndColourOverFloatReportsTheClash)
{
    const FastPropertyName color("_Color");
    PropertyInfoSheet vectors, floats, colors;
    vectors.AddVectorProperty(color, "Main Color", Vector4f(1, 1, 1, 1));
    floats.AddFloatProperty(color, "Main Color", 0.5F);
    colors.AddColorProperty(color, "Main Color", Vector4f(0.5F, 0.5F, 0.5F, 1));

    // A colour merged onto a vector declaration prints nothing. Merged onto a float it prints a
    // mismatch, and the float declaration stays.
    EXPECT_EQ(CaptureStdout([&] { vectors.MergeProperties(&colors); }), "");
    EXPECT_EQ(CaptureStdout([&] { floats.MergeProperties(&colors); }), "Global type mismatch on _Color\n");
    ASSERT_EQ(floats.GetProperties().size(), 1u);
    EXPECT_EQ(floats.GetProperties()[0]->type, PropertyInfo::kFloat);
}

TEST(PropertyInfoSheet, MergingKeepsFirstDeclarationsAndAppendsNewNames)
{
    const FastPropertyName shininess("_Shininess"), mainTex("_MainTex"), cutoff("_Cutoff");
    PropertyInfoSheet own, other;
    own.AddRangeProperty(shininess, "Shininess", 0.7F, 0.01F, 1);
    other.AddFloatProperty(cutoff, "Cutoff", 0.5F);
    other.AddRangeProperty(shininess, "Other Shininess", 0.2F, 0, 1);
    TexEnvProperty* defaults = new TexEnvProperty();
    defaults->defaultTextureName = FastPropertyName("white").index;
    other.AddTexEnvProperty(mainTex, "Base", defaults);

    // The receiving sheet's range keeps its own values and description, and Cutoff and _MainTex
    // follow in the order the other sheet declared them.
    own.MergeProperties(&other);
    const auto& merged = own.GetProperties();
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0]->name, shininess);
    EXPECT_EQ(merged[0]->values[0], 0.7F);
    EXPECT_EQ(merged[0]->description, "Shininess");
    EXPECT_EQ(merged[1]->name, cutoff);
    EXPECT_EQ(merged[2]->name, mainTex);
    ASSERT_NE(merged[2]->texEnv, nullptr);
    // The merged texture environment is a separate copy with the same default texture.
    EXPECT_NE(merged[2]->texEnv.get(), defaults);
    EXPECT_EQ(merged[2]->texEnv->defaultTextureName, defaults->defaultTextureName);
}

TEST(PropertyInfoSheet, MergingItselfEmptyOrNullChangesNothing)
{
    PropertyInfoSheet sheet, empty;
    sheet.AddFloatProperty(FastPropertyName("_SelfMerge"), "Self", 1);
    const std::string output = CaptureStdout([&] {
        // Merging a sheet into itself, an empty sheet or null prints nothing and adds no entries.
        sheet.MergeProperties(&sheet);
        sheet.MergeProperties(&empty);
        sheet.MergeProperties(nullptr);
    });
    EXPECT_EQ(output, "");
    EXPECT_EQ(sheet.GetProperties().size(), 1u);
}

TEST(PropertyInfoSheet, MadeSheetHoldsTheDefaultValues)
{
    const FastPropertyName color("_MadeColor"), range("_MadeRange"), tex("_MadeTex"), twice("_MadeTwice");
    PropertyInfoSheet declared;
    declared.AddColorProperty(color, "Color", Vector4f(1, 0.5F, 0.25F, 1));
    declared.AddRangeProperty(range, "Range", 0.5F, 0, 1);
    declared.AddFloatProperty(twice, "Twice", 1);
    // Declaring _MadeTwice twice still gives one float in the made sheet, holding the later value
    // 2.
    declared.AddFloatProperty(twice, "Twice", 2);
    TexEnvProperty* defaults = new TexEnvProperty();
    defaults->defaultTextureName = FastPropertyName("white").index;
    defaults->declaredDimension = kTexDim2D;
    defaults->dimension = kTexDim2D;
    defaults->texGen = kTexGenSphereMap;
    declared.AddTexEnvProperty(tex, "Texture", defaults);

    const std::unique_ptr<Brisol::PropertySheet> sheet(declared.MakeSheet());
    EXPECT_EQ(sheet->GetVector(color), Vector4f(1, 0.5F, 0.25F, 1));
    // The floats map holds the range and the single _MadeTwice entry; the colour goes to the
    // vectors instead.
    EXPECT_EQ(sheet->GetFloatsMap().size(), 2u);
    EXPECT_EQ(sheet->GetFloat(range), 0.5F);
    EXPECT_EQ(sheet->GetFloat(twice), 2.0F);
    const Brisol::TexEnv* texEnv = sheet->GetTexEnv(tex);
    ASSERT_NE(texEnv, nullptr);
    EXPECT_EQ(texEnv->GetDefaultTextureName(), FastPropertyName("white").index);
    EXPECT_EQ(texEnv->GetDeclaredDimension(), kTexDim2D);
    EXPECT_EQ(texEnv->GetTexGen(), kTexGenSphereMap);
    // A newly made environment has a change count of 0 and no texel size vector.
    EXPECT_EQ(texEnv->GetChangeCount(), 0);
    EXPECT_EQ(sheet->GetTexEnvsMap().at(tex).texelSize, nullptr);
}
} // namespace
