#include "External/brisol/Library/GlobalShaderState.h"
#include "External/brisol/Library/PropertySheet.h"
#include "External/brisol/Library/RenderTexturePasses.h"
#include "External/brisol/Library/TexEnv.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/RecordingGL.h"
#include "Tests/Support/TargetMakingDevice.h"

#include <memory>

namespace
{
// A renderer placed by a matrix; it draws nothing.
class PlacedRenderer final : public BaseRenderer
{
public:
    explicit PlacedRenderer(const Matrix4x4f& matrix) : m_Matrix(matrix) {}
    void Render(int) override {}
    void GetRenderData(Matrix4x4f& objectToWorld, Matrix4x4f& worldToObject) override
    {
        objectToWorld = m_Matrix;
        worldToObject.SetIdentity();
    }
    void GetObjectToWorldMatrix(Matrix4x4f& matrix) const override { matrix = m_Matrix; }
    void GetWorldAABB(AABB& bounds) override { bounds = AABB(); }
    void GetLocalAABB(AABB& bounds) override { bounds = AABB(); }
    void FillSceneInfo(RendererNode*, SceneSlot*, int) override {}
    uint32_t GetLayerMask() const override { return 1; }
    int GetLayer() const override { return 0; }
    int GetRendererType() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Tavik::Material> GetMaterial(int) const override { return {}; }

private:
    Matrix4x4f m_Matrix;
};

// The renderer the queue is drawing, as the queue marks it.
struct DrawnRenderer
{
    explicit DrawnRenderer(const Vector3f& position) : renderer(Matrix4x4f().SetTranslate(position)), node(&renderer)
    {
        slot.m_Node = &node;
        renderqueue::g_CurrentSlot = &slot;
    }
    ~DrawnRenderer() { renderqueue::g_CurrentSlot = nullptr; }

    PlacedRenderer renderer;
    RendererNode node;
    SceneSlot slot;
};

// Grab passes drawn by the render queue for a camera, on a device that makes render targets.
class GrabPassTest : public CameraTest
{
protected:
    RecordingGL gl;

    void SetUp() override
    {
        CameraTest::SetUp();
        gGraphicsCaps.InitGLES();
        gGraphicsCaps.maxRenderTextureSize = 1024;
        Brisol::InitBrisol();
        m_Device = std::make_unique<TargetMakingDevice>();
        SetGfxDevice(m_Device.get());
        Brisol::s_LastFrameCount = -1;
        Brisol::s_LastCamera = nullptr;
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, -1);
        for (PPtr<RenderTexture>& slot : Brisol::s_RenderTextures)
        {
            RenderBufferManager::ReleaseTempBuffer(slot);
            slot = PPtr<RenderTexture>();
        }
        m_Manager->SetCurrentCamera(nullptr);
        DestroyFreeTempBuffers();
        SetGfxDevice(nullptr);
        gGraphicsCaps.InitGLES();
        CameraTest::TearDown();
    }

    // Clears that wipe something: the grab texture's clear before the blit.
    int GrabClears() const
    {
        int clears = 0;
        for (const GLCall& call : gl.CallsNamed("glClear"))
            clears += call.args[0] != 0 ? 1 : 0;
        return clears;
    }

    static Brisol::TexEnv* PublishedGrabTexture()
    {
        return Brisol::GetGlobalProperties(Brisol::kShaderGlobalSheet)
            ->GetTexEnv(Brisol::FastPropertyName("_GrabTexture"));
    }

    Brisol::ShaderState m_State;

private:
    std::unique_ptr<TargetMakingDevice> m_Device;
};

// The blit runs once per camera and frame: a second grab pass of the same camera only publishes, a
// second camera grabs again. The picture so far stays the target afterwards.
TEST_F(GrabPassTest, TheScreenIsGrabbedOncePerCamera)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    DrawnRenderer drawn(Vector3f(0, 0, 5));
    Brisol::GrabPass pass(m_State);
    ASSERT_TRUE(pass.IsPassSupported());

    m_Manager->SetCurrentCamera(&first);
    gl.Clear();
    EXPECT_FALSE(pass.ApplyPass());
    RenderTexture* grabbed = Brisol::s_RenderTextures[0];
    ASSERT_NE(grabbed, nullptr);
    // Half the 320 x 480 screen.
    EXPECT_EQ(grabbed->GetWidth(), 160);
    EXPECT_EQ(grabbed->GetHeight(), 240);
    EXPECT_EQ(GrabClears(), 1);
    ASSERT_FALSE(gl.CallsNamed("glClearColor").empty());
    EXPECT_EQ(gl.CallsNamed("glClearColor")[0].args, (std::vector<double>{0, 1, 0, 0}));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(Brisol::s_LastCamera, &first);

    EXPECT_FALSE(pass.ApplyPass());
    EXPECT_EQ(GrabClears(), 1);

    m_Manager->SetCurrentCamera(&second);
    EXPECT_FALSE(pass.ApplyPass());
    EXPECT_EQ(GrabClears(), 2);
    EXPECT_EQ(Brisol::s_LastCamera, &second);
    ASSERT_NE(PublishedGrabTexture(), nullptr);
    EXPECT_EQ(PublishedGrabTexture()->GetTextureInstanceID(), grabbed->GetInstanceID());
}

// "_GrabTexture" is projected onto the drawn object's screen position: an object-space point's
// texture coordinate is where the camera shows that point in its viewport.
TEST_F(GrabPassTest, TheGrabTextureIsProjectedOntoTheScreen)
{
    Camera& camera = MakeCamera();
    m_Manager->SetCurrentCamera(&camera);
    const Vector3f objectPosition(1.5F, -0.5F, 6.0F);
    DrawnRenderer drawn(objectPosition);
    Brisol::GrabPass pass(m_State);
    pass.ApplyPass();

    const Brisol::TexEnv* published = PublishedGrabTexture();
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->GetTexGen(), kTexGenObject);
    EXPECT_FLOAT_EQ(published->GetScaleX(), 160.0F);
    EXPECT_FLOAT_EQ(published->GetScaleY(), 240.0F);
    for (const Vector3f& objectPoint : {Vector3f(0, 0, 0), Vector3f(1, 0.5F, 0), Vector3f(-2, 1, 1)})
    {
        Vector3f textureCoordinate;
        ASSERT_TRUE(published->GetMatrix().PerspectiveMultiplyPoint3(objectPoint, textureCoordinate));
        const Vector3f viewport = camera.WorldToViewportPoint(objectPosition + objectPoint);
        ASSERT_GT(viewport.z, 0.0F) << "the point lies in front of the camera";
        EXPECT_NEAR(textureCoordinate.x, viewport.x, 1e-4F);
        EXPECT_NEAR(textureCoordinate.y, viewport.y, 1e-4F);
    }
}

// Outside a renderer's draw nothing is grabbed or published.
TEST_F(GrabPassTest, NothingIsGrabbedOutsideARenderersDraw)
{
    m_Manager->SetCurrentCamera(&MakeCamera());
    Brisol::GrabPass pass(m_State);
    gl.Clear();
    EXPECT_FALSE(pass.ApplyPass());
    EXPECT_EQ(GrabClears(), 0);
    EXPECT_TRUE(Brisol::s_RenderTextures.empty() || Brisol::s_RenderTextures[0].IsNull());
}
} // namespace
