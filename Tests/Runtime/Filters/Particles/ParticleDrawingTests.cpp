/*
 * Checks what a particle system sends to the recording GL device when it is drawn for a camera.
 * The fixture makes a camera current, binds a one-pass particle material and clears the recorded
 * calls, so each TakeDraws sees only what the following Render issued. The test renders with no
 * particles, then with three particles in each render mode from 0 to 5, then from a renderer whose
 * object has no emitter.
 */
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

#include <GLES/gl.h>

namespace
{
// A single pass that binds the vertex, colour and texture coordinate channels, which is all
// SetPass needs to succeed.
const char* const kParticleShader = R"(Shader "Test/Particles" { SubShader { Pass {
  BindChannels { Bind "Vertex", vertex Bind "Color", color Bind "TexCoord", texcoord } } } })";

// Particle systems drawn for a camera onto the recording device.
class ParticleDrawingTest : public LightTest
{
protected:
    void SetUp() override
    {
        LightTest::SetUp();
        m_Manager->SetCurrentCamera(&MakeCamera());
        Tavik::Material* material = Tavik::Material::CreateMaterial(kParticleShader, 0);
        Keep(material);
        Keep(material->GetShader());
        ASSERT_TRUE(material->SetPass(0));
        // Drops the calls made while setting up, so the first TakeDraws counts only what rendering
        // drew.
        m_GL.Clear();
    }
    void TearDown() override
    {
        // The current camera is cleared before the base teardown, so the manager does not point at
        // the camera past the test.
        m_Manager->SetCurrentCamera(nullptr);
        LightTest::TearDown();
    }
    // The index counts of the triangle lists drawn since the last call, and whether the identity was loaded.
    std::vector<int> TakeDraws(bool& identity)
    {
        std::vector<int> draws;
        identity = false;
        for (const GLCall& call : m_GL.Take())
        {
            // For glDrawElements, args[1] is the index count; draws of any primitive other than
            // triangles are not counted.
            if (call.name == "glDrawElements" && !call.args.empty() && call.args[0] == GL_TRIANGLES)
                draws.push_back(static_cast<int>(call.args[1]));
            identity = identity || call.name == "glLoadIdentity";
        }
        return draws;
    }
};

TEST_F(ParticleDrawingTest, OneDrawOfTwoTrianglesPerParticleAndNothingWithoutParticlesOrEmitter)
{
    Tavik::GameObject& system = MakeGameObject("Particles", {"Transform", "EllipsoidParticleEmitter", "ParticleRenderer"});
    auto& emitter = *system.QueryComponent<EllipsoidParticleEmitter>();
    auto& renderer = *system.QueryComponent<ParticleRenderer>();
    bool identity = false;
    renderer.Render(0);
    EXPECT_TRUE(TakeDraws(identity).empty());

    for (int i = 0; i < 3; ++i)
        emitter.Emit(Vector3f(0, 0, 5.0f + static_cast<float>(i)), Vector3f::zero, 1.0f, 1.0f,
                     ColorRGBA32(255, 0, 0, 255));
    for (int mode = 0; mode <= 5; ++mode)
    {
        renderer.SetRenderMode(mode);
        renderer.Render(0);
        // Three particles are drawn as one draw of 3 × 6 = 18 indices, two triangles of three
        // indices each, in every mode.
        EXPECT_EQ(TakeDraws(identity), std::vector<int>{18}) << mode;
        EXPECT_TRUE(identity) << mode;
    }

    Tavik::GameObject& lone = MakeGameObject("Lone", {"Transform", "ParticleRenderer"});
    lone.QueryComponent<ParticleRenderer>()->Render(0);
    EXPECT_TRUE(TakeDraws(identity).empty());
}
} // namespace
