/*
 * Builds set-texture objects from texture bindings on the current shader's property sheet and
 * checks what applying them issues. A first application binds the textures and sets the combine
 * state, and a repeat sends only the environment colours. Fewer stages, or a null handle, switch
 * the spare units off. More stages than units yield no object.
 */
#include "Runtime/GfxDevice/opengles/SetTextures.h"

#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/TexEnv.h"
#include "External/brisol/Library/TextureBinding.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Brisol::FastPropertyName;

// Two texture properties with textures 11 and 12 in the current shader's sheet.
class SetTexturesTest : public RecordedDeviceTest
{
protected:
    Brisol::IntShader shader;
    Brisol::PropertySheet properties;
    // Remembers the shader that was current before the test; TearDown puts it back after detaching
    // the sheet.
    Brisol::IntShader* previous = Brisol::currentShader;
    std::vector<Brisol::TextureBinding> stages;

    void SetUp() override
    {
        RecordedDeviceTest::SetUp();
        shader.SetProperties(&properties);
        Brisol::currentShader = &shader;
        for (const char* name : {"_SetTexA", "_SetTexB"})
        {
            const FastPropertyName property(name);
            // Both arguments get 11 for the first property and 12 for the second, counting the
            // stages pushed so far.
            properties.GetOrCreateTexEnvProperty(property).texEnv->SetTextureInfo(11 + static_cast<int>(stages.size()),
                                                                                  11 + static_cast<int>(stages.size()),
                                                                                  kTexDim2D);
            Brisol::TextureBinding stage;
            // A binding refers to its texture by property index, and its constant colour is what
            // glTexEnvfv sends.
            stage.textureName = property.index;
            stage.constantColor.set(0.5F, 0.5F, 0.5F, 1);
            stages.push_back(stage);
        }
    }
    void TearDown() override
    {
        shader.SetProperties(nullptr);
        Brisol::currentShader = previous;
        RecordedDeviceTest::TearDown();
    }
};

TEST_F(SetTexturesTest, SecondApplicationOnlySendsTheEnvironmentColours)
{
    SetTexturesHandle handle = device->CreateSetTextures(2, stages.data(), false, false);
    ASSERT_TRUE(handle.IsValid());
    device->ApplySetTextures(handle, 0);
    EXPECT_EQ(gl.CallsNamed("glBindTexture").size(), 2u);
    EXPECT_FALSE(gl.CallsNamed("glTexEnvi").empty());
    gl.Clear();

    // A repeat application counts one redundant texture change per stage, two here, instead of
    // binding again.
    const int redundantBefore = device->GetStats().redundantStateChanges[kStateChangeTexture];
    device->ApplySetTextures(handle, 0);
    EXPECT_TRUE(gl.CallsNamed("glBindTexture").empty());
    EXPECT_TRUE(gl.CallsNamed("glTexEnvi").empty());
    EXPECT_EQ(device->GetStats().redundantStateChanges[kStateChangeTexture], redundantBefore + 2);
    const std::vector<GLCall> colours = gl.CallsNamed("glTexEnvfv");
    ASSERT_EQ(colours.size(), 2u);
    // The constant colour is sent on every application, even when the rest is filtered.
    EXPECT_EQ(colours[0], Call("glTexEnvfv", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, 0.5, 0.5, 0.5, 1}));
    device->DeleteSetTextures(handle);
    EXPECT_FALSE(handle.IsValid());
}

TEST_F(SetTexturesTest, OneStageSwitchesTheSecondUnitOff)
{
    SetTexturesHandle both = device->CreateSetTextures(2, stages.data(), false, false);
    SetTexturesHandle one = device->CreateSetTextures(1, stages.data(), false, false);
    device->ApplySetTextures(both, 0);
    gl.Clear();
    device->ApplySetTextures(one, 0);
    const std::vector<GLCall> calls = gl.Take();
    // The last three calls turn unit 1 off and make unit 0 active again.
    const std::vector<GLCall> tail(calls.end() - 3, calls.end());
    const std::vector<GLCall> expected = {Call("glActiveTexture", {GL_TEXTURE1}), Call("glDisable", {GL_TEXTURE_2D}),
                                          Call("glActiveTexture", {GL_TEXTURE0})};
    EXPECT_EQ(tail, expected);
    // Switching unit 1 off clears its identity to 0.
    EXPECT_EQ(device->GetTextureUnitSlot(1).identity, 0);
    device->DeleteSetTextures(both);
    device->DeleteSetTextures(one);
}

TEST_F(SetTexturesTest, MoreStagesThanUnitsGetNoObject)
{
    stages.push_back(stages[0]);
    // Three stages exceed the two texture units of the fixed capabilities, so CreateSetTextures
    // returns an invalid handle.
    EXPECT_FALSE(device->CreateSetTextures(3, stages.data(), false, false).IsValid());
}

TEST_F(SetTexturesTest, NullHandleSwitchesEveryUnitOff)
{
    SetTexturesHandle both = device->CreateSetTextures(2, stages.data(), false, false);
    device->ApplySetTextures(both, 0);
    gl.Clear();
    // A default handle is invalid; applying it disables texturing on each unit in turn and ends
    // with unit 0 active.
    device->ApplySetTextures(SetTexturesHandle(), 0);
    const std::vector<GLCall> expected = {
        Call("glActiveTexture", {GL_TEXTURE0}), Call("glDisable", {GL_TEXTURE_2D}),
        Call("glActiveTexture", {GL_TEXTURE1}), Call("glDisable", {GL_TEXTURE_2D}),
        Call("glActiveTexture", {GL_TEXTURE0}),
    };
    EXPECT_EQ(gl.Take(), expected);
    device->DeleteSetTextures(both);
}
} // namespace
