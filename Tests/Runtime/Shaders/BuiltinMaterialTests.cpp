/*
 * Checks material instancing against the sample bundle's built-in resource file. SetUp opens that
 * file and fills the shader lookup with two built-in shaders, mapping each file ID to its name and
 * rebuilding the lookup after the edits. TearDown destroys the objects loaded from the file, then
 * runs the base teardown, then destroys the path-name persistent manager.
 */
#include "External/brisol/Library/IntShader.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/BuiltinResourceFile.h"

namespace
{
// The sample bundle's built-in resource file, as the player opens it.
class BuiltinMaterialTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        OpenSampleBuiltinResources();

        // The sample's shader lookup lists the built-in shaders by name, as mainData does.
        ScriptMapper* mapper = Make<ScriptMapper>();
        PutInSlot(ManagerContext::kScriptMapper, mapper);
        for (const auto& [fileID, name] : kBuiltinShaders)
            mapper->GetShaders().GetObjectToNameForEditing()[PPtr<Shader>::FromInstanceID(ResourceID(fileID))] = name;
        mapper->GetShaders().Rebuild();
    }
    void TearDown() override
    {
        // Each of these IDs is destroyed only if an object was loaded for it.
        for (const int32_t fileID : {10302, 7, 6})
            if (Object* object = Object::IDToPointer(ResourceID(fileID)))
                DestroyObject(object);
        ShaderAssetTest::TearDown();
        DestroyPathNamePersistentManager();
    }

    // Converts a file ID in the built-in file through BuiltinResourceID; the tests compare
    // instance IDs with the result.
    static int32_t ResourceID(int32_t fileID) { return BuiltinResourceID(fileID); }

    static constexpr std::pair<int32_t, const char*> kBuiltinShaders[] = {{6, "VertexLit"}, {7, "Diffuse"}};
};

TEST_F(BuiltinMaterialTest, AnInstanceOfNoMaterialIsACopyOfTheBuiltInDiffuseMaterial)
{
    Tavik::Material* owner = Make<Tavik::Material>();
    // With no source material, instancing falls back to the built-in Default-Diffuse material,
    // which is found only because SetUp opened the built-in file.
    Tavik::Material* instance = Tavik::Material::GetInstantiatedMaterial(nullptr, *owner);
    ASSERT_NE(instance, nullptr);
    Track(instance);
    EXPECT_EQ(instance->GetName(), "Default-Diffuse (Instance)");
    EXPECT_EQ(instance->GetOwnerInstanceID(), owner->GetInstanceID());

    Shader* shader = instance->GetShader();
    EXPECT_EQ(shader->GetInstanceID(), ResourceID(7));
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_EQ(shader->GetName(), "Diffuse");
    // Its own subshader, then the one of its fallback, found by name.
    EXPECT_EQ(shader->GetIntShader()->GetSubShaders().size(), 2u);
    EXPECT_EQ(instance->GetColor(Brisol::FastPropertyName("_Color")).g, 1.0F);
    EXPECT_TRUE(instance->SetPass(0));
}
} // namespace
