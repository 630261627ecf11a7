/*
 * Checks how material curves bound on a renderer are written. The first write makes a copy of the
 * slot's shared material, puts it in the slot and caches it in the bound material entry, and later
 * writes go to that copy. The fixture builds one renderer whose slot 0 holds a named material with
 * a colour, a float and a texture property.
 */
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

namespace
{
using Brisol::FastPropertyName;
using Tavik::Material;

const char* const kTintShader = R"(Shader "Test/Tint" {
  Properties {
    _Color ("Main", Color) = (1, 1, 1, 1)
    _Shininess ("Shininess", Float) = 0.5
    _MainTex ("Base", 2D) = "white" {}
  }
  SubShader { Pass { } }
})";

// Material curves write into the renderer's own copy of the slot's material, made once.
class AnimationBinderMaterialTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        gameObject = CreateGameObject("Body", {"Transform", "MeshRenderer"});
        // The ID is kept rather than the pointer, so TearDown can look the object up and destroy
        // it only if it still exists.
        m_GameObjectID = gameObject->GetInstanceID();
        renderer = gameObject->QueryComponent<Renderer>();
        shared = Make<Material>();
        shared->SetName("Paint");
        shared->SetShader(MakeShader(kTintShader));
        renderer->SetMaterial(PPtr<Material>(shared), 0);
    }
    void TearDown() override
    {
        if (Object* object = Object::IDToPointer(m_GameObjectID))
            DestroyObject(object);
        ShaderAssetTest::TearDown();
    }

    Tavik::GameObject* gameObject = nullptr;
    Renderer* renderer = nullptr;
    Material* shared = nullptr;
    int32_t m_GameObjectID = 0;
};

TEST_F(AnimationBinderMaterialTest, CurvesWriteIntoOneInstanceThatReplacesTheSharedMaterial)
{
    CurveIDLookup lookup;
    int counter = 0;
    for (const char* attribute : {"_Color.g", "_Shininess", "_MainTex.offset.y", "_MainTex.rotation"})
        InsertCurveIDIntoLookup(CurveID("", 21, attribute, nullptr), lookup, counter);
    BoundCurves bound;
    BoundMaterials materials;
    TransformRoots roots;
    int mask = 0;
    GetAnimationBinder().BindCurves(lookup, *gameObject->QueryComponent<Transform>(), bound, materials, roots, mask);
    ASSERT_EQ(bound.size(), 4u);
    // One entry serves all four curves because they share renderer and slot.
    ASSERT_EQ(materials.size(), 1u);

    const float values[] = {0.25F, 3.0F, 0.75F, 45.0F};
    // Each curve gets the value at its lookup index, so the checks below hold only while binding
    // keeps the insertion numbering.
    for (const auto& [id, index] : lookup)
        WriteBoundFloat(bound[static_cast<size_t>(index)], values[index], materials);

    Material* instance = renderer->GetMaterial(0);
    ASSERT_NE(instance, nullptr);
    Track(instance);
    EXPECT_NE(instance, shared);
    EXPECT_EQ(instance->GetName(), "Paint (Instance)");
    EXPECT_EQ(materials[0].material, instance) << "kept for the rest of the update";
    EXPECT_FLOAT_EQ(instance->GetColor(FastPropertyName("_Color")).g, 0.25F);
    // Only the green channel was animated; red keeps the value the material started with.
    EXPECT_FLOAT_EQ(instance->GetColor(FastPropertyName("_Color")).r, 1.0F);
    EXPECT_FLOAT_EQ(instance->GetFloat(FastPropertyName("_Shininess")), 3.0F);
    EXPECT_FLOAT_EQ(instance->GetTextureOffset(FastPropertyName("_MainTex")).y, 0.75F);
    EXPECT_FLOAT_EQ(shared->GetColor(FastPropertyName("_Color")).g, 1.0F) << "the shared material is untouched";

    // The next update finds the renderer's own copy and writes it in place.
    materials[0].material = nullptr;
    WriteBoundFloat(bound[static_cast<size_t>(lookup.at(CurveID("", 21, "_Shininess", nullptr)))], 5.0F, materials);
    EXPECT_EQ(renderer->GetMaterial(0), PPtr<Material>(instance));
    EXPECT_FLOAT_EQ(instance->GetFloat(FastPropertyName("_Shininess")), 5.0F);
}
} // namespace
