/*
 * Tests how a material builds its property sheet from layered values, sets passes, picks a render
 * queue, makes instances and copies, reads stored data through the tolerant reader, and applies
 * property blocks. Most tests start from kLayeredShader, whose declared defaults, static float,
 * transparent queue tag and two passes give each layer of values something to override.
 * MaterialTest adds MakeMaterial, which names every material Stone so instance names can be
 * checked.
 */
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

namespace
{
using Brisol::FastPropertyName;
using Tavik::Material;

// Every float is declared as 1 except _Static at 4, so reading 1 means no layer above the
// declaration applied. The single subshader has passes 0 and 1 and the Transparent queue tag,
// which the tests see as queue 3000.
const char* const kLayeredShader = R"(Shader "Test/Layered" {
  Properties {
    _Declared ("Declared", Float) = 1
    _ShaderDefault ("Shader default", Float) = 1
    _Saved ("Saved", Float) = 1
    _Static ("Static", Static Float) = 4
    _Written ("Written", Float) = 1
    _Tint ("Tint", Color) = (1, 1, 1, 1)
    _MainTex ("Base", 2D) = "white" {}
  }
  SubShader { Tags { "Queue" = "Transparent" } Pass { } Pass { } }
})";

// Reads the stream through the tolerant reader, against the stored type tree given.
void ReadObjectFromVectorWithTypeTree(Material& material, const std::vector<uint8_t>& bytes, TypeTree& tree)
{
    const int size = static_cast<int>(bytes.size());
    MemoryCacherRead source(bytes.data(), size);
    SafeBinaryRead reader;
    // The tree passed in stands for the stored layout, so changing it changes which fields are
    // read, as the older-material test relies on.
    reader.Init(&tree, 0, size, nullptr, 0);
    reader.InitRead(source, 0, size);
    reader.TransferWithTypeString(material, "Base", "Material");
    reader.End();
}

class MaterialTest : public ShaderAssetTest
{
protected:
    // The shader is optional; without one the material draws with the default shader.
    Material* MakeMaterial(Shader* shader = nullptr)
    {
        Material* material = Make<Material>();
        material->SetName("Stone");
        if (shader != nullptr)
            material->SetShader(shader);
        return material;
    }
};

TEST_F(MaterialTest, EachLayerOfValuesOverridesTheOneBelow)
{
    Shader* shader = MakeShader(kLayeredShader);
    shader->GetDefaultProperties().m_Floats[FastPropertyName("_ShaderDefault")] = 2;
    shader->GetDefaultProperties().m_Floats[FastPropertyName("_Saved")] = 2;
    shader->GetDefaultProperties().m_Floats[FastPropertyName("_Static")] = 2;
    Material* material = MakeMaterial(shader);
    material->GetSavedProperties().m_Floats[FastPropertyName("_Saved")] = 3;
    material->GetSavedProperties().m_Floats[FastPropertyName("_Static")] = 3;
    // BuildProperties merges the layers into the run-time sheet, so it has to run after the saved
    // values are edited.
    material->BuildProperties();

    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_Declared")), 1.0F);
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_ShaderDefault")), 2.0F);
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_Saved")), 3.0F);
    // _Static reads the declared 4 although the shader default and the saved value say 2 and 3, so
    // a static property ignores both.
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_Static")), 4.0F);
    material->SetFloat(FastPropertyName("_Written"), 5);
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_Written")), 5.0F);
    // A new static value on the shader shows through the material without another build.
    shader->SetStaticFloat(FastPropertyName("_Static"), 6);
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_Static")), 6.0F);
}

TEST_F(MaterialTest, AbsentPropertiesReadAsTheirFallbacks)
{
    Material* material = MakeMaterial(MakeShader(kLayeredShader));
    // For an undeclared name the getters return float 0, colour alpha 0, the identity matrix,
    // scale 1, offset 0 and no texture.
    const FastPropertyName nobody("_Nobody");
    EXPECT_FLOAT_EQ(material->GetFloat(nobody), 0.0F);
    EXPECT_FLOAT_EQ(material->GetColor(nobody).a, 0.0F);
    EXPECT_TRUE(material->GetMatrix(nobody).IsIdentity());
    EXPECT_FLOAT_EQ(material->GetTextureScale(nobody).x, 1.0F);
    EXPECT_FLOAT_EQ(material->GetTextureOffset(nobody).y, 0.0F);
    EXPECT_EQ(material->GetTexture(nobody), nullptr);
    EXPECT_FALSE(material->HasProperty(nobody));

    // A saved float of an undeclared name stays out of the sheet; saved texture placement is read as saved.
    material->GetSavedProperties().m_Floats[FastPropertyName("_Loose")] = 7;
    TavikPropertySheet::TavikTexEnv loose;
    loose.m_Scale = Vector2f(3, 3);
    material->GetSavedProperties().m_TexEnvs[FastPropertyName("_LooseTex")] = loose;
    material->BuildProperties();
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_Loose")), 0.0F);
    EXPECT_FLOAT_EQ(material->GetTextureScale(FastPropertyName("_LooseTex")).x, 3.0F);
}

TEST_F(MaterialTest, WritersUpdateSavedValuesOnlyWhereTheyExist)
{
    Material* material = MakeMaterial(MakeShader(kLayeredShader));
    // _OnlyRunTime is not declared, so SetFloat writes only the run-time sheet.
    material->SetFloat(FastPropertyName("_OnlyRunTime"), 2);
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_OnlyRunTime")), 2.0F);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(FastPropertyName("_OnlyRunTime")), 0u);
    // Index 2 of a colour is its blue channel; a declared colour is updated both in the saved
    // values and in the run-time sheet.
    material->SetColorIndexed(FastPropertyName("_Tint"), 2, 0.25F);
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Colors[FastPropertyName("_Tint")].b, 0.25F);
    EXPECT_FLOAT_EQ(material->GetColor(FastPropertyName("_Tint")).b, 0.25F);

    // Index 2 writes the offset's x and index 1 the scale's y, and the run-time texture
    // environment sees the same offset.
    material->SetTextureScaleAndOffsetIndexed(FastPropertyName("_MainTex"), 2, 0.5F);
    material->SetTextureScaleAndOffsetIndexed(FastPropertyName("_MainTex"), 1, 4.0F);
    EXPECT_FLOAT_EQ(material->GetTextureOffset(FastPropertyName("_MainTex")).x, 0.5F);
    EXPECT_FLOAT_EQ(material->GetTextureScale(FastPropertyName("_MainTex")).y, 4.0F);
    EXPECT_FLOAT_EQ(material->GetRuntimeProperties()->GetTexEnv(FastPropertyName("_MainTex"))->GetOffsetX(), 0.5F);

    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));
    material->SetMatrix(FastPropertyName("_Placement"), matrix);
    EXPECT_FLOAT_EQ(material->GetMatrix(FastPropertyName("_Placement")).GetPosition().y, 2.0F);

    // A run-time value lasts until the sheet is built again.
    material->SetShader(material->GetShaderReference());
    // Setting the same shader again rebuilds the sheet: the run-time-only float falls back to 0
    // while the saved tint survives.
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_OnlyRunTime")), 0.0F);
    EXPECT_FLOAT_EQ(material->GetColor(FastPropertyName("_Tint")).b, 0.25F);
}

TEST_F(MaterialTest, AMaterialWithoutAShaderDrawsWithTheDefaultShader)
{
    Material* material = MakeMaterial();
    EXPECT_EQ(material->GetShader(), Shader::GetDefault());
    // The default shader has two passes and no Queue tag, so GetTag returns the caller's fallback.
    EXPECT_EQ(material->GetPassCount(), 2);
    EXPECT_EQ(material->GetTag("Queue", false, "caller's"), "caller's");
    EXPECT_FALSE(material->GetRequiresRenderToTexture());
    EXPECT_TRUE(material->SetPass(0));
    EXPECT_EQ(Tavik::s_CurrentShader, Shader::GetDefault());
    EXPECT_EQ(Tavik::s_CurrentMaterial, material);
    // SetPass records the material and the default shader, but the default inner shader keeps
    // properties of its own rather than the material's sheet.
    EXPECT_EQ(Brisol::currentShader, Shader::GetDefaultIntShader());
    EXPECT_NE(Brisol::currentShader->GetProperties(), material->GetRuntimeProperties());
}

TEST_F(MaterialTest, SetPassInstallsTheSheetAndReportsAPassThatDoesNotExist)
{
    Shader* shader = MakeShader(kLayeredShader);
    Material* material = MakeMaterial(shader);
    EXPECT_TRUE(material->SetPass(1));
    // With a shader of its own, SetPass points the inner shader at the material's run-time sheet.
    EXPECT_EQ(shader->GetIntShader()->GetProperties(), material->GetRuntimeProperties());
    Material* current = nullptr;
    Shader* currentShader = nullptr;
    int subShader = -1;
    int pass = -1;
    Material::GetCurrentState(current, currentShader, subShader, pass);
    EXPECT_EQ(current, material);
    EXPECT_EQ(currentShader, shader);
    EXPECT_EQ(subShader, 0);
    EXPECT_EQ(pass, 1);

    bool applied = true;
    const std::string output = CaptureStdout([&] { applied = material->SetPass(2); });
    EXPECT_FALSE(applied);
    // An out-of-range pass returns false and prints the shader name, the pass and the subshader.
    EXPECT_NE(output.find("Shader 'Test/Layered' has no pass 2 in subshader 0"), std::string::npos) << output;
    // SetPassWithShader draws the material with a shader other than its own.
    EXPECT_TRUE(material->SetPassWithShader(0, Shader::GetDefault(), 0));
    EXPECT_EQ(Tavik::s_CurrentShader, Shader::GetDefault());
}

TEST_F(MaterialTest, ARefusedPassLeavesTheCurrentPassAsItWas)
{
    Shader* shader = MakeShader(kLayeredShader);
    Material* material = MakeMaterial(shader);
    Material* other = MakeMaterial(shader);
    struct Refused
    {
        int pass;
        int subShader; // -1: through SetPass
    };
    // Through SetPass the refusals are a negative pass and pass 2. Through SetPassWithShader they
    // are a negative pass, subshader 1 of a shader that has only subshader 0, and subshader -2.
    // Pass 1 of material is set first on every round, so any refusal that touched the current
    // state would show in the checks below.
    for (const Refused refused : {Refused{-1, -1}, Refused{2, -1}, Refused{-1, 0}, Refused{0, 1}, Refused{0, -2}})
    {
        ASSERT_TRUE(material->SetPass(1));
        bool applied = true;
        const std::string output = CaptureStdout([&] {
            applied = refused.subShader == -1 ? other->SetPass(refused.pass)
                                              : other->SetPassWithShader(refused.pass, shader, refused.subShader);
        });
        EXPECT_FALSE(applied) << refused.pass << " " << refused.subShader;
        EXPECT_NE(output.find("has no pass"), std::string::npos) << output;
        Material* current = nullptr;
        Shader* currentShader = nullptr;
        int subShader = -1;
        int pass = -1;
        Material::GetCurrentState(current, currentShader, subShader, pass);
        EXPECT_EQ(current, material) << refused.pass << " " << refused.subShader;
        EXPECT_EQ(currentShader, shader);
        EXPECT_EQ(subShader, 0);
        EXPECT_EQ(pass, 1);
        EXPECT_EQ(Shader::s_CurrentSubshaderIndex, 0);
    }
}

TEST_F(MaterialTest, AQueueAScriptChoseSurvivesNewShaders)
{
    Shader* transparent = MakeShader(kLayeredShader);
    Shader* plain = MakeShader("Shader \"Test/Plain\" { SubShader { Pass { } } }");
    Material* material = MakeMaterial(transparent);
    // The Transparent tag gives 3000, and a shader without a Queue tag gives 2000.
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    material->SetShader(plain);
    EXPECT_EQ(material->GetRenderQueue(), 2000);
    // A custom queue survives shader changes, a rebuild and a load, and kScriptQueueBit marks it
    // in the raw value.
    material->SetCustomRenderQueue(2500);
    material->SetShader(transparent);
    material->BuildProperties();
    material->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(material->GetRenderQueue(), 2500);
    EXPECT_NE(material->GetRawRenderQueue() & Material::kScriptQueueBit, 0);
}

TEST_F(MaterialTest, InstancesAreNamedAfterTheirSourceAndKeepItsQueue)
{
    Material* shared = MakeMaterial(MakeShader(kLayeredShader));
    shared->SetFloat(FastPropertyName("_Written"), 8);
    Material* owner = Make<Material>();
    Material* other = Make<Material>();

    // The instance is named after its source with " (Instance)" added, belongs to owner, keeps the
    // source's queue and values, and has its own run-time sheet.
    Material* instance = Track(Material::GetInstantiatedMaterial(shared, *owner));
    EXPECT_EQ(instance->GetName(), "Stone (Instance)");
    EXPECT_EQ(instance->GetOwnerInstanceID(), owner->GetInstanceID());
    EXPECT_EQ(instance->GetRenderQueue(), 3000);
    EXPECT_FLOAT_EQ(instance->GetFloat(FastPropertyName("_Written")), 8.0F);
    EXPECT_NE(instance->GetRuntimeProperties(), shared->GetRuntimeProperties());
    // Asking again with an instance and its own owner returns that instance; with another owner it
    // is copied and the suffix repeats.
    EXPECT_EQ(Material::GetInstantiatedMaterial(instance, *owner), instance);

    Material* again = Track(Material::GetInstantiatedMaterial(instance, *other));
    EXPECT_EQ(again->GetName(), "Stone (Instance) (Instance)");

    // A custom queue set on the source is copied to later instances and survives their rebuild.
    shared->SetCustomRenderQueue(1000);
    Material* custom = Track(Material::GetInstantiatedMaterial(shared, *other));
    EXPECT_EQ(custom->GetRenderQueue(), 1000);
    custom->BuildProperties();
    EXPECT_EQ(custom->GetRenderQueue(), 1000);
}

TEST_F(MaterialTest, WithoutTheBuiltInDiffuseMaterialAnInstanceOfNothingIsNull)
{
    Material* owner = Make<Material>();
    // A non-null start value, so the check proves the call wrote nullptr.
    Material* instance = reinterpret_cast<Material*>(1);
    const std::string output = CaptureStdout([&] { instance = Material::GetInstantiatedMaterial(nullptr, *owner); });
    EXPECT_EQ(instance, nullptr);
    // Without the built-in resource file the fallback material cannot be found, and the report
    // names its file.
    EXPECT_NE(output.find("Default-Diffuse.mat"), std::string::npos) << output;
}

TEST_F(MaterialTest, TexturesOfTheWrongDimensionAreClearedWithAReport)
{
    Material* material = MakeMaterial(MakeShader(kLayeredShader));
    Texture* cube = Make<Cubemap>();
    // A cubemap in the saved slot of a 2D property is refused when the sheet is built, and the
    // slot then reads as empty.
    material->GetSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = PPtr<Texture>(cube);
    const std::string output = CaptureStdout([&] { material->BuildProperties(); });
    EXPECT_NE(output.find("The material had textures of the wrong type assigned. Texture bindings cleared"),
              std::string::npos)
        << output;
    EXPECT_EQ(material->GetTexture(FastPropertyName("_MainTex")), nullptr);
}

TEST_F(MaterialTest, DestroyingTheCurrentMaterialClearsIt)
{
    Shader* shader = MakeShader(kLayeredShader);
    Material* material = MakeMaterial(shader);
    ASSERT_TRUE(material->SetPass(0));
    ASSERT_EQ(shader->GetIntShader()->GetProperties(), material->GetRuntimeProperties());
    DestroyObject(material);
    // The shader no longer reads the sheet that went with the material.
    EXPECT_EQ(shader->GetIntShader()->GetProperties(), shader->GetIntShader()->GetDefaultProperties());
    // The shader still sets a pass after the material is gone.
    EXPECT_TRUE(shader->SetPass(0, 0));
    // Preset to the destroyed pointer, so the null check proves GetCurrentState reports no current
    // material.
    Material* current = material;
    Shader* currentShader = nullptr;
    int subShader = 0;
    int pass = 0;
    Material::GetCurrentState(current, currentShader, subShader, pass);
    EXPECT_EQ(current, nullptr);
}

TEST_F(MaterialTest, MaterialsMadeFromShaderTextAndFromOtherMaterials)
{
    // Creating a material from text also creates its shader, which is tracked so it is destroyed
    // too. The material takes the shader's name and saved entries for declared properties such as
    // _Declared.
    Material* fromText = Track(Material::CreateMaterial(kLayeredShader, 0));
    Track(fromText->GetShader());
    EXPECT_EQ(fromText->GetName(), "Test/Layered");
    EXPECT_TRUE(fromText->GetShader()->IsSupported());
    EXPECT_EQ(fromText->GetSavedProperties().m_Floats.count(FastPropertyName("_Declared")), 1u);

    fromText->SetCustomRenderQueue(1234);
    // A copy made from a material keeps its name and shader but not the custom queue 1234; it uses
    // the shader's 3000, unlike an instance, which keeps the queue.
    Material* copy = Track(Material::CreateMaterial(*fromText, 0));
    EXPECT_EQ(copy->GetName(), "Test/Layered");
    EXPECT_EQ(copy->GetShader(), fromText->GetShader());
    EXPECT_EQ(copy->GetRenderQueue(), 3000);

    Material* byDefault = Material::GetDefault();
    // GetDefault returns the same material on every call, and that material uses the default
    // shader.
    EXPECT_EQ(Material::GetDefault(), byDefault);
    EXPECT_EQ(byDefault->GetHideFlags(), 13);
    EXPECT_EQ(byDefault->GetShader(), Shader::GetDefault());
}

TEST_F(MaterialTest, TheTolerantReaderSkipsSavedPropertiesOfOlderMaterials)
{
    Shader* shader = MakeShader(kLayeredShader);
    Material* authored = MakeMaterial(shader);
    authored->GetSavedProperties().m_Floats[FastPropertyName("_Saved")] = 42;
    TypeTree tree;
    // The tree matches the layout the authored material writes, so reading back with the same tree
    // restores the saved float.
    GenerateTypeTree(*authored, tree, 0);
    std::vector<uint8_t> stored;
    WriteObjectToVector(*authored, stored);

    Material* current = Make<Material>();
    ReadObjectFromVectorWithTypeTree(*current, stored, tree);
    EXPECT_FLOAT_EQ(current->GetSavedProperties().m_Floats[FastPropertyName("_Saved")], 42.0F);

    // Only the root's version changes, to 2. Against that tree the reader still fills the shader
    // reference but leaves the saved property maps as they were: _Saved is not added and the
    // earlier _Before stays.
    tree.m_Version = 2;
    Material* older = Make<Material>();
    older->GetSavedProperties().m_Floats[FastPropertyName("_Before")] = 1;
    ReadObjectFromVectorWithTypeTree(*older, stored, tree);
    EXPECT_EQ(older->GetShaderReference(), PPtr<Shader>(shader));
    EXPECT_EQ(older->GetSavedProperties().m_Floats.count(FastPropertyName("_Saved")), 0u);
    EXPECT_EQ(older->GetSavedProperties().m_Floats.count(FastPropertyName("_Before")), 1u);
}

// Property blocks: records of 12, 24 and 72 bytes in a 144-byte buffer.
MaterialPropertyFloat FloatRecord(const char* name, float value)
{
    // A float record is the name and type header followed by the value.
    return {{FastPropertyName(name), MaterialPropertyBase::kFloat}, value};
}

TEST_F(MaterialTest, APropertyBlockHoldsAtMostTwoMatrices)
{
    MaterialPropertyBlock block;
    MaterialPropertyMatrix matrix = {{FastPropertyName("_M"), MaterialPropertyBase::kMatrix}, Matrix4x4f()};
    // Two 72-byte matrix records fill all 144 bytes; a 12-byte float then no longer fits, and the
    // used size stays unchanged.
    EXPECT_TRUE(block.InternalAddProperty(&matrix.base, sizeof(matrix)));
    EXPECT_TRUE(block.InternalAddProperty(&matrix.base, sizeof(matrix)));
    EXPECT_EQ(block.GetUsedSize(), 144);
    MaterialPropertyFloat single = FloatRecord("_F", 1);
    EXPECT_FALSE(block.InternalAddProperty(&single.base, sizeof(single)));
    EXPECT_EQ(block.GetUsedSize(), 144);
    // After Clear, twelve 12-byte floats fill the buffer exactly and a thirteenth is refused; a
    // negative size is refused too.
    block.Clear();
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(block.InternalAddProperty(&single.base, sizeof(single)));
    EXPECT_FALSE(block.InternalAddProperty(&single.base, sizeof(single)));
    EXPECT_FALSE(block.InternalAddProperty(&single.base, -12));
}

TEST_F(MaterialTest, APropertyBlockAppliesItsRecordsInOrderUntilAnUnknownType)
{
    Material* material = MakeMaterial(MakeShader(kLayeredShader));
    MaterialPropertyBlock block;
    MaterialPropertyFloat first = FloatRecord("_Written", 1);
    MaterialPropertyVector vector = {{FastPropertyName("_Written"), MaterialPropertyBase::kVector}, {1, 2, 3, 4}};
    MaterialPropertyFloat last = FloatRecord("_Written", 3);
    MaterialPropertyFloat unknown = FloatRecord("_AfterUnknown", 9);
    unknown.base.type = 7;
    MaterialPropertyFloat skipped = FloatRecord("_Skipped", 9);
    // The first three records are added with their own sizes: 12 for a float, 24 for the vector.
    for (const MaterialPropertyBase* record : {&first.base, &vector.base, &last.base})
        ASSERT_TRUE(block.InternalAddProperty(record, record->type == MaterialPropertyBase::kVector ? 24 : 12));
    ASSERT_TRUE(block.InternalAddProperty(&unknown.base, sizeof(unknown)));
    ASSERT_TRUE(block.InternalAddProperty(&skipped.base, sizeof(skipped)));
    // Records apply in order, so the float 3 added last wins, and the vector lands in the colour
    // of the same name, apart from the float. Applying stops at the record of type 7, so neither
    // it nor the record after it reaches the material.
    block.ApplyToMaterial(material);
    EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName("_Written")), 3.0F);
    EXPECT_FLOAT_EQ(material->GetColor(FastPropertyName("_Written")).g, 2.0F);
    EXPECT_FALSE(material->HasProperty(FastPropertyName("_Skipped")));
    EXPECT_FALSE(material->HasProperty(FastPropertyName("_AfterUnknown")));
}
} // namespace
