/*
 * Checks PropertySheet, a name-keyed store of floats, vectors, matrices and texture environments,
 * and also GlobalPropertySheet and the global sheet table. Each test builds sheets, writes through
 * the setters, and reads back through the Get, Find and Has accessors and the per-kind maps. A
 * matrix is also mirrored as four row vectors named base_0 to base_3. A texture record may point
 * at a base_TexelSize vector in the same sheet, so the copy and AddSheet tests check that those
 * pointers land in the receiving sheet. Property names are interned globally and outlive every
 * sheet.
 */
#include "External/brisol/Library/PropertySheet.h"

#include "External/brisol/Library/TexEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Brisol::FastPropertyName;
using Brisol::PropertySheet;

// Builds a matrix whose sixteen storage slots hold 1 to 16 in storage order, so each element read
// back names its own slot plus one. With column-major storage, row 0 reads (1, 5, 9, 13).
Matrix4x4f CountingMatrix()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i + 1);
    return m;
}

// Reading an absent name adds nothing. Value getters return zero, pointer finders return null, and
// HasProperty is still false after those reads.
TEST(PropertySheet, AbsentPropertiesReadAsDefaults)
{
    PropertySheet sheet;
    const FastPropertyName name("_Absent");
    EXPECT_EQ(sheet.GetFloat(name), 0.0F);
    EXPECT_EQ(sheet.GetVector(name), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(sheet.FindFloat(name), nullptr);
    EXPECT_EQ(sheet.FindColor(name), nullptr);
    EXPECT_EQ(sheet.GetMatrix(name), nullptr);
    EXPECT_EQ(sheet.FindMatrix(name), nullptr);
    EXPECT_EQ(sheet.GetTexEnv(name), nullptr);
    EXPECT_FALSE(sheet.HasProperty(name));
}

// A second write to a name replaces its value, so shininess ends at 0.7. SetVector with four
// floats and SetVector with an array both write the same colour slot, which FindColor then reads.
// The float map holds one entry because both SetFloat calls use the same name.
TEST(PropertySheet, WritersInsertOrOverwrite)
{
    PropertySheet sheet;
    const FastPropertyName shininess("_Shininess"), color("_Color");
    sheet.SetFloat(shininess, 0.5F);
    sheet.SetFloat(shininess, 0.7F);
    sheet.SetVector(color, 1, 0.5F, 0.25F, 1);
    const float values[4] = {0.1F, 0.2F, 0.3F, 0.4F};
    sheet.SetVector(color, values);
    EXPECT_EQ(*sheet.FindFloat(shininess), 0.7F);
    const ColorRGBAf* found = sheet.FindColor(color);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
    EXPECT_TRUE(sheet.HasProperty(color));
    EXPECT_EQ(sheet.GetFloatsMap().size(), 1u);
}

// SetVectorIndexed starts an absent vector at zero and changes one component only. Writing index 2
// and then index 0 gives (1, 0, 5, 0).
TEST(PropertySheet, IndexedVectorSetterTouchesOneComponent)
{
    PropertySheet sheet;
    const FastPropertyName name("_Indexed");
    sheet.SetVectorIndexed(name, 2, 5.0F);
    EXPECT_EQ(sheet.GetVector(name), Vector4f(0, 0, 5, 0));
    sheet.SetVectorIndexed(name, 0, 1.0F);
    EXPECT_EQ(sheet.GetVector(name), Vector4f(1, 0, 5, 0));

    // Components outside 0..3 are ignored, and insert nothing.
    sheet.SetVectorIndexed(name, 4, 9.0F);
    sheet.SetVectorIndexed(name, -1, 9.0F);
    EXPECT_EQ(sheet.GetVector(name), Vector4f(1, 0, 5, 0));
    // An out-of-range index on an absent name must not create the property either.
    const FastPropertyName other("_IndexedOutOfRange");
    sheet.SetVectorIndexed(other, 7, 1.0F);
    EXPECT_FALSE(sheet.HasProperty(other));
}

TEST(PropertySheet, SetMatrixWritesTheRowsAsVectors)
{
    PropertySheet sheet;
    const FastPropertyName name("_SomeMatrix");
    const Matrix4x4f m = CountingMatrix();
    // SetMatrix stores the matrix and also its four row vectors, so the vector map grows from 0 to
    // 4 entries.
    sheet.SetMatrix(name, m);
    // Column-major storage: row r is elements r, r + 4, r + 8, r + 12.
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_SomeMatrix_0")), Vector4f(1, 5, 9, 13));
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_SomeMatrix_3")), Vector4f(4, 8, 12, 16));
    EXPECT_EQ(sheet.FindMatrix(name)->m_Data[6], 7.0F);
    EXPECT_EQ(sheet.GetVectorMap().size(), 4u);

    // A second sheet that sets the same matrix name reuses the row names that are already
    // interned, so the global interned count does not change. A default-built matrix reads row 1
    // as (0, 1, 0, 0).
    const int namesBefore = Brisol::GetInternedPropertyNameCount();
    PropertySheet second;
    second.SetMatrix(name, Matrix4x4f());
    EXPECT_EQ(Brisol::GetInternedPropertyNameCount(), namesBefore);
    EXPECT_EQ(second.GetVector(FastPropertyName("_SomeMatrix_1")), Vector4f(0, 1, 0, 0));
}

// A 400-character base name checks that derived row names and texel-size names keep the whole
// base. Row 2 of the counting matrix reads (3, 7, 11, 15).
TEST(PropertySheet, LongNamesGetWholeDerivedNames)
{
    const std::string base(400, 'M');
    PropertySheet sheet;
    sheet.SetMatrix(FastPropertyName(base.c_str()), CountingMatrix());
    EXPECT_EQ(sheet.GetVector(FastPropertyName((base + "_2").c_str())), Vector4f(3, 7, 11, 15));

    const FastPropertyName texture((base + "Tex").c_str());
    PropertySheet::TexEnvProperty& record = sheet.GetOrCreateTexEnvProperty(texture);
    sheet.SetupTexEnvTexelSize(texture, record);
    // GetVector returns a reference, so its address can be compared with the record's texelSize
    // pointer.
    EXPECT_EQ(record.texelSize, &sheet.GetVector(FastPropertyName((base + "Tex_TexelSize").c_str())));
}

// A texel-size vector written before the texture record exists keeps its value when
// SetupTexEnvTexelSize links the record to it. A fresh record starts with texelSize null, but its
// TexEnv is already made.
TEST(PropertySheet, TexelSizeVectorIsMadeOnceAndKeepsItsValue)
{
    PropertySheet sheet;
    const FastPropertyName name("_RectTex");
    const FastPropertyName texelSizeName("_RectTex_TexelSize");
    sheet.SetVector(texelSizeName, 0.5F, 0.25F, 2, 4);
    PropertySheet::TexEnvProperty& record = sheet.GetOrCreateTexEnvProperty(name);
    EXPECT_EQ(record.texelSize, nullptr);
    ASSERT_NE(record.texEnv, nullptr);
    sheet.SetupTexEnvTexelSize(name, record);
    ASSERT_NE(record.texelSize, nullptr);
    EXPECT_EQ(*record.texelSize, Vector4f(0.5F, 0.25F, 2, 4));

    // When no vector exists yet, setup creates one at (1, 1, 0, 0). Asking for the record again
    // returns the same object, not a new one.
    PropertySheet fresh;
    PropertySheet::TexEnvProperty& freshRecord = fresh.GetOrCreateTexEnvProperty(name);
    fresh.SetupTexEnvTexelSize(name, freshRecord);
    EXPECT_EQ(fresh.GetVector(texelSizeName), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(&fresh.GetOrCreateTexEnvProperty(name), &freshRecord);
}

// Copying a sheet gives each record a new TexEnv, with its own instance ID but the same settings.
// The copy's texelSize is repointed at the copy's own vector. A record that never had a texel size
// stays null.
TEST(PropertySheet, CopyOwnsItsTexEnvsAndTexelSizes)
{
    PropertySheet sheet;
    const FastPropertyName name("_CopiedTex");
    PropertySheet::TexEnvProperty& record = sheet.GetOrCreateTexEnvProperty(name);
    sheet.SetupTexEnvTexelSize(name, record);
    *record.texelSize = Vector4f(2, 3, 4, 5);
    sheet.SetTextureScale(name, 2, 2);
    sheet.GetOrCreateTexEnvProperty(FastPropertyName("_NoTexelSize"));

    const PropertySheet copy(sheet);
    const PropertySheet::TexEnvProperty& copied = copy.GetTexEnvsMap().at(name);
    EXPECT_NE(copied.texEnv, record.texEnv);
    EXPECT_NE(copied.texEnv->GetInstanceID(), record.texEnv->GetInstanceID());
    EXPECT_EQ(copied.texEnv->GetScaleX(), 2.0F);
    EXPECT_EQ(copied.texelSize, &copy.GetVectorMap().at(FastPropertyName("_CopiedTex_TexelSize")));
    EXPECT_EQ(*copied.texelSize, Vector4f(2, 3, 4, 5));
    EXPECT_EQ(copy.GetTexEnvsMap().at(FastPropertyName("_NoTexelSize")).texelSize, nullptr);
}

// AddSheet with overwrite false takes only the names the receiving sheet lacks. The shared float
// stays 1, and the other sheet's float, colour and matrix arrive. The existing TexEnv object keeps
// its scale of 3. The new texture arrives as a separate TexEnv that carries offset 0.5.
TEST(PropertySheet, AddSheetWithoutOverwriteKeepsOwnValues)
{
    const FastPropertyName shared("_SharedFloat"), onlyOther("_OnlyOtherFloat"), tex("_SharedTex");
    PropertySheet own, other;
    own.SetFloat(shared, 1);
    own.SetTextureScale(tex, 3, 3);
    other.SetFloat(shared, 2);
    other.SetFloat(onlyOther, 4);
    other.SetVector(FastPropertyName("_OtherColor"), 1, 1, 1, 1);
    other.SetMatrix(FastPropertyName("_OtherMatrix"), CountingMatrix());
    other.SetTextureScale(tex, 5, 5);
    other.SetTextureOffset(FastPropertyName("_OtherTex"), 0.5F, 0);

    // The pointer is kept to prove that the record object itself is not replaced, not only its
    // values.
    Brisol::TexEnv* ownTexEnv = own.GetTexEnv(tex);
    own.AddSheet(other, false);
    EXPECT_EQ(own.GetFloat(shared), 1.0F);
    EXPECT_EQ(own.GetFloat(onlyOther), 4.0F);
    EXPECT_EQ(own.GetVector(FastPropertyName("_OtherColor")), Vector4f(1, 1, 1, 1));
    EXPECT_NE(own.FindMatrix(FastPropertyName("_OtherMatrix")), nullptr);
    EXPECT_EQ(own.GetTexEnv(tex), ownTexEnv);
    EXPECT_EQ(own.GetTexEnv(tex)->GetScaleX(), 3.0F);
    Brisol::TexEnv* added = own.GetTexEnv(FastPropertyName("_OtherTex"));
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added, other.GetTexEnv(FastPropertyName("_OtherTex")));
    EXPECT_EQ(added->GetOffsetX(), 0.5F);
}

// With overwrite true, the other sheet's values win and the float becomes 2. The texture record
// gets a new TexEnv with scale 5 instead of sharing the other sheet's. Its texelSize points into
// own's vector map, which holds the copied (7, 7, 7, 7).
TEST(PropertySheet, AddSheetWithOverwriteTakesFreshCopies)
{
    const FastPropertyName shared("_OverFloat"), tex("_OverTex");
    PropertySheet own, other;
    own.SetFloat(shared, 1);
    own.SetTextureScale(tex, 3, 3);
    other.SetFloat(shared, 2);
    other.SetTextureScale(tex, 5, 5);
    PropertySheet::TexEnvProperty& otherRecord = other.GetOrCreateTexEnvProperty(tex);
    other.SetupTexEnvTexelSize(tex, otherRecord);
    *otherRecord.texelSize = Vector4f(7, 7, 7, 7);

    own.AddSheet(other, true);
    EXPECT_EQ(own.GetFloat(shared), 2.0F);
    const PropertySheet::TexEnvProperty& record = own.GetTexEnvsMap().at(tex);
    EXPECT_NE(record.texEnv, otherRecord.texEnv);
    EXPECT_EQ(record.texEnv->GetScaleX(), 5.0F);
    EXPECT_EQ(record.texelSize, &own.GetVectorMap().at(FastPropertyName("_OverTex_TexelSize")));
    EXPECT_EQ(*record.texelSize, Vector4f(7, 7, 7, 7));
}

// LerpProperties walks only the first sheet's floats and vectors, and a name missing from the
// second sheet counts as zero. At t = 0.25: 4 to 8 gives 5, 2 to 0 gives 1.5, and (0, 4, 8, 1) to
// (4, 8, 0, 1) gives (1, 5, 6, 1). Names found only in b, and matrices, are not carried into the
// result.
TEST(PropertySheet, LerpBlendsFloatsAndVectorsOfTheFirstSheet)
{
    const FastPropertyName f("_LerpFloat"), onlyB("_LerpOnlyB"), v("_LerpVector"), missing("_LerpMissingInB");
    PropertySheet a, b, result;
    a.SetFloat(f, 4);
    b.SetFloat(f, 8);
    b.SetFloat(onlyB, 1);
    a.SetVector(v, 0, 4, 8, 1);
    b.SetVector(v, 4, 8, 0, 1);
    a.SetFloat(missing, 2);
    a.SetMatrix(FastPropertyName("_LerpMatrix"), CountingMatrix());

    result.LerpProperties(a, b, 0.25F);
    EXPECT_EQ(result.GetFloat(f), 5.0F);
    EXPECT_EQ(result.FindFloat(onlyB), nullptr);
    EXPECT_EQ(result.GetFloat(missing), 1.5F);
    EXPECT_EQ(result.GetVector(v), Vector4f(1, 5, 6, 1));
    EXPECT_EQ(result.FindMatrix(FastPropertyName("_LerpMatrix")), nullptr);
}

// AddCommonMatrix adds an identity matrix under its common name. Afterwards the four common colour
// names read (1, 0, 0, 0) and the vector map holds four entries.
TEST(GlobalPropertySheet, CommonMatrixSlotsAreWrittenWithoutSearch)
{
    Brisol::GlobalPropertySheet sheet;
    sheet.AddCommonMatrix(Brisol::kObject2World);
    const Matrix4x4f* added = sheet.FindMatrix(FastPropertyName("_Object2World"));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->IsIdentity());
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(sheet.GetVector(Brisol::GetCommonColorName(row)), Vector4f(1, 0, 0, 0));
    EXPECT_EQ(sheet.GetVectorMap().size(), 4u);

    // SetCommonMatrix overwrites the slots that already exist, so neither map grows. Row 1 becomes
    // (2, 6, 10, 14) and the last element becomes 16.
    sheet.SetCommonMatrix(Brisol::kObject2World, CountingMatrix());
    EXPECT_EQ(sheet.GetVectorMap().size(), 4u);
    EXPECT_EQ(sheet.GetMatrixMap().size(), 1u);
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_Object2World_1")), Vector4f(2, 6, 10, 14));
    EXPECT_EQ(sheet.FindMatrix(FastPropertyName("_Object2World"))->m_Data[15], 16.0F);
}

// AddCommonColor keeps a value the sheet already holds. A colour with no value yet starts at (1,
// 0, 0, 0).
TEST(GlobalPropertySheet, CommonColorsKeepExistingValuesWhenAdded)
{
    Brisol::GlobalPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_SceneAmbient"), 0.2F, 0.2F, 0.2F, 1);
    sheet.AddCommonColor(Brisol::kSceneAmbient);
    sheet.AddCommonColor(Brisol::kAddFog);
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_SceneAmbient")), Vector4f(0.2F, 0.2F, 0.2F, 1));
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_AddFog")), Vector4f(1, 0, 0, 0));
    // The Vector3f overload leaves alpha at 1, while the four-float form writes all four
    // components.
    sheet.SetCommonColor(Brisol::kSceneAmbient, Vector3f(0.5F, 0.25F, 0.125F));
    sheet.SetCommonColor(Brisol::kAddFog, 1, 2, 3, 4);
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_SceneAmbient")), Vector4f(0.5F, 0.25F, 0.125F, 1));
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_AddFog")), Vector4f(1, 2, 3, 4));
}

// The global table is process-wide. The sheet held at kLightGlobalSheet is saved and restored at
// the end, and the stack sheet is unhooked before it goes out of scope.
TEST(GlobalPropertySheet, InstalledSheetsAreFoundByIndex)
{
    Brisol::GlobalPropertySheet* previous = Brisol::GetGlobalProperties(Brisol::kLightGlobalSheet);
    Brisol::GlobalPropertySheet light;
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, &light);
    EXPECT_EQ(Brisol::GetGlobalProperties(Brisol::kLightGlobalSheet), &light);
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, nullptr);
    EXPECT_EQ(Brisol::GetGlobalProperties(Brisol::kLightGlobalSheet), nullptr);
    Brisol::SetGlobalProperties(Brisol::kLightGlobalSheet, previous);
}
} // namespace
