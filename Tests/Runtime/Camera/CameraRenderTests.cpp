/*
 * Checks what a camera sends to shaders and when it refuses to render. The fixture installs its
 * own global property sheet only if none is set yet and removes it again afterwards, so the
 * camera's shader values can be read back. Rendering is detected by whether the camera becomes the
 * render manager's current camera.
 */
#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/PropertySheet.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// A camera test with a shader-global property sheet installed for the camera's values.
class CameraRenderTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        m_Previous = Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet);
        // An existing sheet is left in place and read instead of this one.
        if (m_Previous == nullptr)
            Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, &m_Sheet);
    }
    void TearDown() override
    {
        // Only the sheet this fixture installed is removed; one found in place stays.
        if (m_Previous == nullptr)
            Brisol::SetGlobalProperties(Brisol::kShaderGlobalSheet, nullptr);
        CameraTest::TearDown();
    }
    // Reads whichever sheet is installed, whether this fixture's or the one found.
    Brisol::GlobalPropertySheet& Globals() { return *Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet); }

private:
    Brisol::GlobalPropertySheet m_Sheet;
    Brisol::GlobalPropertySheet* m_Previous = nullptr;
};

TEST_F(CameraRenderTest, DepthBufferValuesFollowTheClipPlanes)
{
    Camera& camera = MakeCamera();
    camera.SetNear(0.3F);
    camera.SetFar(1000.0F);
    camera.SetCameraShaderProps();
    const Vector4f& z = Globals().GetVector(Brisol::FastPropertyName("_ZBufferParams"));
    // a = far / near = 3333.33: (1 - a, a, (1 - a) / far, a / far).
    EXPECT_NEAR(z.x, -3332.33F, 0.01F);
    EXPECT_NEAR(z.y, 3333.33F, 0.01F);
    EXPECT_NEAR(z.z, -3.33233F, 1e-5F);
    EXPECT_NEAR(z.w, 3.33333F, 1e-5F);
    const Vector4f& projection = Globals().GetVector(Brisol::FastPropertyName("_ProjectionParams"));
    // The y component is the near plane and w is 1 / far: 1 / 1000 = 0.001.
    EXPECT_FLOAT_EQ(projection.y, 0.3F);
    EXPECT_FLOAT_EQ(projection.w, 0.001F);
}

TEST_F(CameraRenderTest, ViewportsNarrowerThanTheThresholdAreSkipped)
{
    struct Case
    {
        float width;
        bool rendered;
    };
    // The cutoff lies between these two widths; at 480 pixels they are about 0.005 and 0.01 of a
    // pixel.
    for (const Case c : {Case{0.00001F, false}, Case{0.00002F, true}})
    {
        Camera& camera = MakeCamera();
        camera.SetNormalizedViewportRect(Rectf(0, 0, c.width, 1));
        // Cleared first so becoming current again proves this render actually ran.
        m_Manager->SetCurrentCamera(nullptr);
        camera.RenderCamera(2, nullptr, std::string());
        EXPECT_EQ(m_Manager->GetCurrentCamera() == &camera, c.rendered) << "width " << c.width;
    }
}

TEST_F(CameraRenderTest, ImpossibleClipRangesNeitherRender)
{
    Camera& reversed = MakeCamera();
    reversed.SetNear(1.0F);
    reversed.SetFar(0.5F);
    Camera& nearZero = MakeCamera();
    nearZero.SetNear(0.0F);
    for (Camera* camera : {&reversed, &nearZero})
    {
        m_Manager->SetCurrentCamera(nullptr);
        camera->RenderCamera(2, nullptr, std::string());
        // Both cameras return before making themselves current.
        EXPECT_EQ(m_Manager->GetCurrentCamera(), nullptr);
    }
}
} // namespace
