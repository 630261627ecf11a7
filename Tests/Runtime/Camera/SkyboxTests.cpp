/*
 * Checks how Skybox::RenderSkybox and the camera's sky clear drive GL, reading only the call log
 * that m_GL records. SetUp makes one camera object the current camera, because RenderSkybox takes
 * no camera argument and the tests rely on that one being current. MakeSkyMaterial builds a
 * material from shader text. SkyDraws replays the log to pair each glDrawElements with the depth
 * state in force at that moment and the quad it drew. FaceOf, IsMatrixCall and HasMatrixCall turn
 * those records and matrix calls into values the tests can compare.
 */
#include "Runtime/Camera/Skybox.h"

#include "External/brisol/Library/IntShader.h"
#include "External/brisol/Library/Pass.h"
#include "External/brisol/Library/SubShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Each face's pass has depth settings of its own, which the sky overrides only while it draws.
const char* const kSixSidedSky = R"(Shader "Test/SixSided" { SubShader {
    Pass { ZTest Greater ZWrite Off }
    Pass { ZTest Less ZWrite On }
    Pass { ZTest Equal ZWrite Off }
    Pass { ZTest NotEqual ZWrite On }
    Pass { ZTest GEqual ZWrite Off }
    Pass { ZTest Never ZWrite On }
} })";

// A single empty pass, unlike the six-pass sky above. The test below shows this sky takes the
// immediate-mode path, so no draw call is logged for it.
const char* const kOnePassSky = R"(Shader "Test/CubeSky" { SubShader { Pass { } } })";

// The depth state in force and the quad handed to GL at one draw call.
struct SkyDraw
{
    // Argument of the last glDepthFunc logged before this draw, or -1 if none was logged yet. It
    // is compared with GL enum values.
    double depthFunc;
    double depthMask;
    // Four corner positions in buffer order, each taken from the first three floats of a
    // five-float vertex.
    std::vector<Vector3f> corners;
};

// Fixture that makes one camera current for the whole test and offers helpers that reduce the GL
// log to per-draw records.
class SkyboxTest : public LightTest
{
protected:
    void SetUp() override
    {
        LightTest::SetUp();
        m_Camera = &MakeGameObject("Camera", {"Transform", "Camera"});
        m_Manager->SetCurrentCamera(m_Camera->QueryComponent<Camera>());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the camera stops being current before the base teardown
        // runs.
        m_Manager->SetCurrentCamera(nullptr);
        LightTest::TearDown();
    }

    Camera& TheCamera() { return *m_Camera->QueryComponent<Camera>(); }
    Tavik::Material* MakeSkyMaterial(const char* shaderText)
    {
        Shader& shader = Keep(new Shader(kCreateObjectDefault));
        shader.SetScript(shaderText);
        return &Keep(Tavik::Material::CreateMaterial(shader, 0));
    }
    Skybox& AddSkybox(Tavik::Material* material)
    {
        // Adds the component to the camera's object after Reset and SetMaterial. Passing nullptr
        // gives a skybox with no material, which the camera then passes over when it picks a sky.
        auto* skybox = new Skybox(kCreateObjectDefault);
        skybox->Reset();
        skybox->SetMaterial(material);
        m_Camera->AddComponent(*skybox);
        return *skybox;
    }

    // Follows the depth state through the log and reads each drawn quad's positions back from the
    // dynamic buffer, which stays alive until the frame is presented.
    std::vector<SkyDraw> SkyDraws() const
    {
        std::vector<SkyDraw> draws;
        // -1 marks a state that no call has set yet, so a draw before any glDepthFunc records -1.
        double depthFunc = -1;
        double depthMask = -1;
        const float* vertices = nullptr;
        for (const GLCall& call : m_GL.Calls())
        {
            // Only the last value of each state before a draw counts, because later calls
            // overwrite these locals.
            if (call.name == "glDepthFunc")
                depthFunc = call.args[0];
            else if (call.name == "glDepthMask")
                depthMask = call.args[0];
            else if (call.name == "glVertexPointer")
                vertices = static_cast<const float*>(call.pointer);
            else if (call.name == "glDrawElements" && vertices != nullptr)
            {
                SkyDraw draw{depthFunc, depthMask, {}};
                // Each quad has 4 vertices of 5 floats. For example, corner 2 reads floats 10, 11
                // and 12.
                for (int i = 0; i < 4; ++i)
                    draw.corners.emplace_back(vertices[i * 5], vertices[i * 5 + 1], vertices[i * 5 + 2]);
                draws.push_back(draw);
            }
        }
        return draws;
    }

    Tavik::GameObject* m_Camera = nullptr;
};

// The axis all four corners of a face share, as +z, -x, ...
std::string FaceOf(const std::vector<Vector3f>& corners)
{
    // Checks x, y, then z with exact float equality and returns the first axis all corners share,
    // signed by that value. It returns "none" when every axis varies. corners must hold at least
    // one element, because corners[0] is read.
    const char* const names[3] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis)
    {
        const float value = corners[0][axis];
        bool shared = true;
        for (const Vector3f& corner : corners)
            shared = shared && corner[axis] == value;
        if (shared)
            return std::string(value > 0 ? "+" : "-") + names[axis];
    }
    return "none";
}

bool IsMatrixCall(const GLCall& call, const Matrix4x4f& matrix)
{
    // Only the two calls that set the current matrix qualify, and only with a full 16-value
    // argument list.
    if ((call.name != "glLoadMatrixf" && call.name != "glMultMatrixf") || call.args.size() != 16)
        return false;
    for (int i = 0; i < 16; ++i)
        if (std::fabs(call.args[i] - matrix[i]) > 1e-4)
            return false;
    return true;
}

bool HasMatrixCall(const std::vector<GLCall>& calls, const Matrix4x4f& matrix)
{
    for (const GLCall& call : calls)
        if (IsMatrixCall(call, matrix))
            return true;
    return false;
}

TEST_F(SkyboxTest, FarOneThousandDrawsACubeOfHalfSize576AroundTheCamera)
{
    // Camera at (1,2,3) with far 1000: the one model-view multiply must scale each axis by 576 and
    // translate to the camera position, which keeps the cube centred on the camera.
    m_Camera->QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    TheCamera().SetFar(1000.0F);
    Skybox::RenderSkybox(MakeSkyMaterial(kSixSidedSky), true, nullptr, std::string());

    Matrix4x4f cube;
    cube.SetScale(Vector3f(576, 576, 576));
    cube.SetPosition(Vector3f(1, 2, 3));
    const std::vector<GLCall> multiplied = m_GL.CallsNamed("glMultMatrixf");
    ASSERT_EQ(multiplied.size(), 1u);
    EXPECT_TRUE(IsMatrixCall(multiplied[0], cube)) << testing::PrintToString(multiplied[0]);
    // Only the model-view matrix was pushed, and it is popped again.
    EXPECT_EQ(m_GL.CallsNamed("glPushMatrix").size(), 1u);
    EXPECT_EQ(m_GL.CallsNamed("glPopMatrix").size(), 1u);
}

TEST_F(SkyboxTest, SixPassesDrawTheFacesInOrderAndKeepTheirOwnDepthSettings)
{
    Tavik::Material* sky = MakeSkyMaterial(kSixSidedSky);
    // Snapshot of each pass's own depth settings, used later to check that rendering put them
    // back.
    Brisol::SubShader& subShader = sky->GetShader()->GetIntShader()->GetActiveSubShader();
    std::vector<std::pair<int, int>> before;
    for (const Brisol::Pass* pass : subShader.GetPasses())
        before.emplace_back(pass->depthFunc, pass->depthWrite);

    struct Case
    {
        bool depthWrite;
        double func;
        double mask;
    };
    // depthWrite true must force GL_ALWAYS with writes on, and false must force GL_LEQUAL with
    // writes off, whatever each pass asks for.
    for (const Case c : {Case{true, GL_ALWAYS, 1}, Case{false, GL_LEQUAL, 0}})
    {
        // The log is cleared so each case sees only its own six draws.
        m_GL.Clear();
        Skybox::RenderSkybox(sky, c.depthWrite, nullptr, std::string());
        const std::vector<SkyDraw> draws = SkyDraws();
        std::vector<std::string> faces;
        for (const SkyDraw& draw : draws)
        {
            faces.push_back(FaceOf(draw.corners));
            EXPECT_EQ(draw.depthFunc, c.func) << faces.back() << " depth write " << c.depthWrite;
            EXPECT_EQ(draw.depthMask, c.mask) << faces.back() << " depth write " << c.depthWrite;
        }
        EXPECT_EQ(faces, (std::vector<std::string>{"+z", "-z", "+x", "-x", "+y", "-y"}));

        std::vector<std::pair<int, int>> after;
        for (const Brisol::Pass* pass : subShader.GetPasses())
            after.emplace_back(pass->depthFunc, pass->depthWrite);
        EXPECT_EQ(after, before);
    }
}

TEST_F(SkyboxTest, ACubeMapSkyGoesThroughImmediateModeWhichThisDeviceIgnores)
{
    // With a single pass the sky goes through immediate mode, which the test device drops, so no
    // draw is logged. The matrix stack must still end balanced.
    Skybox::RenderSkybox(MakeSkyMaterial(kOnePassSky), true, nullptr, std::string());
    EXPECT_TRUE(m_GL.CallsNamed("glDrawElements").empty());
    EXPECT_TRUE(m_GL.CallsNamed("glDrawArrays").empty());
    EXPECT_EQ(m_GL.CallsNamed("glPushMatrix").size(), m_GL.CallsNamed("glPopMatrix").size());
}

TEST_F(SkyboxTest, NoMaterialOrARejectedShaderLeavesTheMatricesAlone)
{
    // A null material must draw nothing. Both renders in this test must leave no push and no draw
    // behind.
    Skybox::RenderSkybox(nullptr, true, nullptr, std::string());
    // A replacement tag the sky's shader does not carry: the sky is not drawn.
    Shader& replacement = Keep(new Shader(kCreateObjectDefault));
    replacement.SetScript(R"(Shader "Test/Replace" { SubShader { Tags { "RenderType" = "Sky" } Pass { } } })");
    Skybox::RenderSkybox(MakeSkyMaterial(kSixSidedSky), true, &replacement, "RenderType");
    EXPECT_TRUE(m_GL.CallsNamed("glPushMatrix").empty());
    EXPECT_TRUE(m_GL.CallsNamed("glDrawElements").empty());
}

TEST_F(SkyboxTest, AnObliqueUserProjectionDrawsTheSkyWithTheFieldOfViewProjection)
{
    Tavik::Material* sky = MakeSkyMaterial(kSixSidedSky);
    Camera& camera = TheCamera();
    Matrix4x4f implicit;
    camera.GetImplicitProjectionMatrix(implicit);

    // A straight user projection (a narrower field of view) is kept: only the model-view is pushed.
    Matrix4x4f narrow;
    // A 30 degree field of view, aspect 1.5, near 0.3, far 1000: a projection with no tilt of the
    // far plane.
    narrow.SetPerspective(30.0F, 1.5F, 0.3F, 1000.0F);
    camera.SetProjectionMatrix(narrow);
    Skybox::RenderSkybox(sky, true, nullptr, std::string());
    // The implicit projection is never loaded, so the user's projection stays in force.
    EXPECT_FALSE(HasMatrixCall(m_GL.Calls(), implicit));
    EXPECT_EQ(m_GL.CallsNamed("glPushMatrix").size(), 1u);

    // Depth that depends on x tilts the far plane.
    Matrix4x4f oblique = implicit;
    // A non-zero value at row 2, column 0 makes clip depth depend on x.
    oblique.Get(2, 0) = 0.4F;
    camera.SetProjectionMatrix(oblique);
    m_GL.Clear();
    Skybox::RenderSkybox(sky, true, nullptr, std::string());
    // The sky now loads the camera's implicit field-of-view projection. That pushes the projection
    // stack as well as the model-view, hence two pushes and two pops.
    EXPECT_TRUE(HasMatrixCall(m_GL.Calls(), implicit));
    EXPECT_EQ(m_GL.CallsNamed("glPushMatrix").size(), 2u);
    EXPECT_EQ(m_GL.CallsNamed("glPopMatrix").size(), 2u);
}

TEST_F(SkyboxTest, TheCameraTakesAnEnabledSkyboxWithAMaterialElseTheRenderSettingsSky)
{
    // Order of choice: an enabled Skybox with a material, else the render settings' sky, else
    // null.
    Tavik::Material* settingsSky = MakeSkyMaterial(kSixSidedSky);
    Tavik::Material* ownSky = MakeSkyMaterial(kSixSidedSky);
    Camera& camera = TheCamera();
    EXPECT_EQ(camera.GetSkyboxMaterial(), nullptr);
    m_Settings->SetSkyboxMaterial(settingsSky);
    EXPECT_EQ(camera.GetSkyboxMaterial(), settingsSky);

    Skybox& skybox = AddSkybox(nullptr);
    EXPECT_EQ(camera.GetSkyboxMaterial(), settingsSky) << "a skybox without a material";
    skybox.SetMaterial(ownSky);
    EXPECT_EQ(camera.GetSkyboxMaterial(), ownSky);
    skybox.SetEnabled(false);
    EXPECT_EQ(camera.GetSkyboxMaterial(), settingsSky) << "a disabled skybox";
    // The component never joins the camera's layers.
    skybox.SetEnabled(true);
    EXPECT_TRUE(camera.GetRenderables().empty());
}

TEST_F(SkyboxTest, OnThisDeviceASkyCameraClearsDepthInItsViewportThenDrawsTheSkyWithoutDepthWrites)
{
    m_Settings->SetSkyboxMaterial(MakeSkyMaterial(kSixSidedSky));
    Camera& camera = TheCamera();
    // The asserts below show the path: only depth is cleared, inside a scissor covering the right
    // half of the target (x 0.5, width 0.5 gives 240, 0, 240, 320 here). Then six faces are drawn
    // with GL_LEQUAL and no depth writes, the same state RenderSkybox uses when depthWrite is
    // false.
    camera.SetClearFlags(kCameraClearSkybox);
    camera.SetNormalizedViewportRect(Rectf(0.5F, 0, 0.5F, 1));
    camera.DoClear();

    const std::vector<GLCall> clears = m_GL.CallsNamed("glClear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].args[0], GL_DEPTH_BUFFER_BIT);
    const std::vector<GLCall> scissors = m_GL.CallsNamed("glScissor");
    ASSERT_FALSE(scissors.empty());
    EXPECT_EQ(scissors[0].args, (std::vector<double>{240, 0, 240, 320}));
    const std::vector<SkyDraw> draws = SkyDraws();
    ASSERT_EQ(draws.size(), 6u);
    for (const SkyDraw& draw : draws)
    {
        EXPECT_EQ(draw.depthFunc, GL_LEQUAL);
        EXPECT_EQ(draw.depthMask, 0);
    }
}

TEST_F(SkyboxTest, WithoutAnySkyASkyCameraClearsColourAndDepth)
{
    Camera& camera = TheCamera();
    camera.SetClearFlags(kCameraClearSkybox);
    camera.DoClear();
    const std::vector<GLCall> clears = m_GL.CallsNamed("glClear");
    ASSERT_EQ(clears.size(), 1u);
    // Without any sky material, the sky clear falls back to clearing colour and depth and draws no
    // face.
    EXPECT_EQ(clears[0].args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_TRUE(SkyDraws().empty());
}
} // namespace
