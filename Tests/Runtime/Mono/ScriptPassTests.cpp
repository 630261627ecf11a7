/*
 * Covers a shader pass that runs a script by class name. The fixture binds the loaded script
 * manager into its context slot and registers three fixture script classes, so a pass can find
 * them by name. Tests either build a ScriptPass on shared state or parse a shader source into one.
 * They then check support, apply, the global clean-up hook and the pending pass pointer, and read
 * the script's fields back through Mono's field API. TearDown clears the render-slot and clean-up
 * globals, because both would otherwise point into a finished test.
 */
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/ScriptPass.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Tests/Runtime/Mono/ScriptManagerTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/DrawNothingRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Script passes over the fixture's scriptable-object scripts, with materials and shaders on a
// recording device.
class ScriptPassTest : public ShaderAssetTest
{
protected:
    // Bound at member initialization, before SetUp runs, so the slot and the script registrations
    // below work on an already loaded manager.
    MonoManager& manager = LoadedScriptManager();

    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        PutInSlot(ManagerContext::kMonoManager, &manager);
        // Only these three names are registered; the unsupported-script test relies on names
        // outside this list.
        for (const char* name : {"RecordingPass", "PassWithoutMethods", "PassWithOtherFields"})
            manager.AddRuntimeScript(PPtr<MonoScript>(Track(MakeBoundScript(manager, name))));
    }
    void TearDown() override
    {
        // Tests point this at a stack SceneSlot, and ApplyPass sets the clean-up function; leaving
        // either set would let the next test reach freed objects.
        renderqueue::g_CurrentSlot = nullptr;
        Brisol::g_CleanupFunction = nullptr;
        ShaderAssetTest::TearDown();
    }

    static MonoObject* Instance(const Brisol::ScriptPass& pass)
    {
        // The script object is a plain Object; only a MonoBehaviour carries a managed instance, so
        // any other object, or none, yields null.
        auto* behaviour = dynamic_cast<MonoBehaviour*>(pass.GetScriptObject());
        return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    }
    template <class T>
    static T Field(MonoObject* instance, const char* name)
    {
        // Copies the raw field bytes into T, so T must match the managed field's layout: int32_t
        // for int, MonoBoolean for bool, MonoObject* for references.
        T value{};
        mono_field_get_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), name), &value);
        return value;
    }
    // The script pass of a shader of one script pass naming that class.
    Brisol::ScriptPass* ScriptPassOf(Shader& shader)
    {
        Brisol::IntShader* parsed = shader.GetIntShader();
        // Null when the source failed to parse or produced no subshader.
        if (parsed == nullptr || parsed->GetSubShaders().empty())
            return nullptr;
        // Only the first pass of the first subshader is looked at; the cast yields null if that
        // pass is not a ScriptPass.
        return dynamic_cast<Brisol::ScriptPass*>(parsed->GetSubShaders()[0]->GetPass(0));
    }

    // Shared state that every directly built ScriptPass is constructed with.
    Brisol::ShaderState m_State;
};

TEST_F(ScriptPassTest, AScriptWithoutMethodsIsSupportedAndAppliesAsFalse)
{
    Brisol::ScriptPass pass(m_State);
    pass.SetScriptName("PassWithoutMethods");
    EXPECT_TRUE(pass.IsPassSupported());
    Object* script = pass.GetScriptObject();
    ASSERT_NE(dynamic_cast<MonoBehaviour*>(script), nullptr);
    EXPECT_EQ(script->GetHideFlags(), 13);

    // A script with no methods applies as false, yet the pass is still recorded as the pending
    // post-apply script, with DoCleanup as the global clean-up.
    EXPECT_FALSE(pass.ApplyPass());
    EXPECT_EQ(Brisol::g_CleanupFunction, &Brisol::ScriptPass::DoCleanup);
    EXPECT_EQ(Brisol::s_PostApplyScript, &pass);
    // Calling the clean-up directly, as setting the next pass would, clears the pending pass.
    Brisol::ScriptPass::DoCleanup();
    EXPECT_EQ(Brisol::s_PostApplyScript, nullptr);
    // One script object for the pass's whole life, destroyed with it.
    EXPECT_EQ(pass.GetScriptObject(), script);
}

TEST_F(ScriptPassTest, TheScriptObjectGoesWithThePass)
{
    // Kept as an ID because the pointer is gone once the scope ends; IDToPointer returning null
    // then shows the script object was destroyed.
    int scriptID = 0;
    {
        Brisol::ScriptPass pass(m_State);
        pass.SetScriptName("PassWithoutMethods");
        ASSERT_TRUE(pass.IsPassSupported());
        scriptID = pass.GetScriptObject()->GetInstanceID();
        ASSERT_FALSE(pass.ApplyPass());
    }
    EXPECT_EQ(Object::IDToPointer(scriptID), nullptr);
    // The pending clean-up of a destroyed pass reaches nothing.
    EXPECT_EQ(Brisol::s_PostApplyScript, nullptr);
    // Running the clean-up after the pass is gone must find nothing to act on.
    Brisol::ScriptPass::DoCleanup();
}

TEST_F(ScriptPassTest, AScriptThatCannotBeMadeLeavesThePassUnsupported)
{
    for (const char* name : {"Nowhere", "UpdateOnly"})
    {
        Brisol::ScriptPass pass(m_State);
        pass.SetScriptName(name);
        // Captured because the creation failure is reported on stdout.
        const std::string output = CaptureStdout([&] {
            EXPECT_FALSE(pass.IsPassSupported()) << name;
            EXPECT_FALSE(pass.ApplyPass()) << name;
        });
        EXPECT_EQ(pass.GetScriptObject(), nullptr);
        EXPECT_NE(output.find(std::string("Instance of ") + name + " couldn't be created"), std::string::npos)
            << output;
    }
}

// Drawn through its material, the script gets the material and the renderer the queue is drawing,
// and its clean-up runs when the next pass is set.
TEST_F(ScriptPassTest, TheScriptSeesTheMaterialAndTheRendererBeingDrawn)
{
    // Making the shader already asks the script whether it is supported, so supportAsks is 1
    // before anything is drawn.
    Shader* shader = MakeShader("Shader \"Test/Script\" { SubShader { ScriptPass { ScriptName \"RecordingPass\" } } }");
    Brisol::ScriptPass* pass = ScriptPassOf(*shader);
    ASSERT_NE(pass, nullptr);
    MonoObject* instance = Instance(*pass);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Field<int32_t>(instance, "supportAsks"), 1);

    auto* material = Make<Tavik::Material>();
    material->SetShader(shader);
    auto* renderer = Track(new DrawNothingRenderer(kCreateObjectDefault));
    RendererNode node(renderer);
    SceneSlot slot;
    slot.m_Node = &node;
    // The node and slot live on this stack frame; TearDown resets the global before they go away.
    renderqueue::g_CurrentSlot = &slot;

    EXPECT_TRUE(material->SetPassWithShader(0, shader, 0));
    EXPECT_EQ(Field<int32_t>(instance, "applies"), 1);
    EXPECT_TRUE(Field<MonoBoolean>(instance, "sawMaterial"));
    EXPECT_TRUE(Field<MonoBoolean>(instance, "sawRenderer"));
    // Compared with the managed wrapper of the same native object, not just checked for non-null.
    EXPECT_EQ(Field<MonoObject*>(instance, "material"), ObjectToMonoObjectImpl(material));
    EXPECT_EQ(Field<MonoObject*>(instance, "renderer"), ObjectToMonoObjectImpl(renderer));
    EXPECT_EQ(Field<int32_t>(instance, "cleanups"), 0);

    // Outside a renderer's draw the renderer field is cleared; the first apply's clean-up runs first.
    renderqueue::g_CurrentSlot = nullptr;
    EXPECT_TRUE(material->SetPassWithShader(0, shader, 0));
    // A count of 1 shows that the first apply's clean-up ran when the second pass was set.
    EXPECT_EQ(Field<int32_t>(instance, "cleanups"), 1);
    EXPECT_FALSE(Field<MonoBoolean>(instance, "sawRenderer"));
    EXPECT_EQ(Field<MonoObject*>(instance, "renderer"), nullptr);
}

// The first two fields are an int and a scriptable object: neither takes a material or a renderer.
TEST_F(ScriptPassTest, FieldsOfOtherTypesKeepTheirValues)
{
    Brisol::ScriptPass pass(m_State);
    pass.SetScriptName("PassWithOtherFields");
    auto* renderer = Track(new DrawNothingRenderer(kCreateObjectDefault));
    RendererNode node(renderer);
    SceneSlot slot;
    slot.m_Node = &node;
    renderqueue::g_CurrentSlot = &slot;
    // Unlike the method-less script, this one's apply returns true.
    EXPECT_TRUE(pass.ApplyPass());
    MonoObject* instance = Instance(pass);
    ASSERT_NE(instance, nullptr);
    // count stays 7 and other stays null, so neither field received the renderer or a material.
    EXPECT_EQ(Field<int32_t>(instance, "count"), 7);
    EXPECT_EQ(Field<MonoObject*>(instance, "other"), nullptr);
}
} // namespace
