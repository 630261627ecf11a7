/*
 * Checks which renderer parts an orthographic projector draws, and under which pass. ProjectorTest
 * builds a current camera, a projector with a two-pass material and a scene of PartLoggingRenderer
 * boxes. Every Render call on a box appends "label:part:pN" to the fixture's log, where N is the
 * pass that was current when the part was drawn. Project clears that log, asks the projector to
 * render and returns what was logged. The tests use this to cover the projection volume and its
 * matrices, layer masks, the IgnoreProjector tag, a missing material, the legacy culling rule,
 * camera-renderable registration and loading older stored forms.
 */
#include "Runtime/Camera/Projector.h"

#include "External/brisol/Library/PropertySheet.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Runtime/Camera/TolerantRead.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A box renderer that logs each part it draws with the pass that is current.
class PartLoggingRenderer final : public BoxRenderer
{
public:
    explicit PartLoggingRenderer(std::vector<std::string>& log) : BoxRenderer(kCreateObjectDefault), m_Log(log) {}
    void Render(int index) override
    {
        Tavik::Material* material = nullptr;
        Shader* shader = nullptr;
        int subShader = 0;
        int pass = 0;
        // Only the pass is logged; the material, shader and subshader are filled but unused. For
        // example "in-corner:0:p1" means part 0 was drawn while the projector's pass 1 was set.
        Tavik::Material::GetCurrentState(material, shader, subShader, pass);
        m_Log.push_back(label + ":" + std::to_string(index) + ":p" + std::to_string(pass));
    }

private:
    // This is the fixture's own log, so the fixture must outlive every renderer; TearDown destroys
    // them before it goes away.
    std::vector<std::string>& m_Log;
};

// Two empty passes make every projected part appear twice in the log, once under p0 and once under
// p1.
const char* const kTwoPassProjection = R"(Shader "Test/Projected" { SubShader { Pass { } Pass { } } })";
const char* const kPlain = R"(Shader "Test/Plain" { SubShader { Pass { } } })";
// A part whose material uses this tagged shader gets no projection on any pass.
const char* const kOptedOut = R"(Shader "Test/OptedOut" { SubShader { Tags { "IgnoreProjector" = "True" } Pass { } } })";

// A camera at the origin looking down +z and an orthographic projector beside it looking the same
// way, over a scene of part-logging renderers.
class ProjectorTest : public LightTest
{
protected:
    void SetUp() override
    {
        LightTest::SetUp();
        // The static initializer runs InitializeClass only once per process, even though SetUp
        // runs for every test; the comma expression yields true so there is something to store.
        static const bool initialized = (Projector::InitializeClass(), true);
        (void)initialized;
        m_Camera = &MakeCamera();
        // The projection is culled against the current camera, whose culling mask the layer tests
        // change.
        m_Manager->SetCurrentCamera(m_Camera);
        Tavik::GameObject& gameObject = MakeGameObject("Projector", {"Transform", "Projector"});
        m_Projector = gameObject.QueryComponent<Projector>();
        m_Projector->SetOrthographic(true);
        // Size 5 is the half height and aspect 2 doubles it for the half width, so the volume
        // spans x -10..10 and y -5..5.
        m_Projector->SetOrthographicSize(5);
        m_Projector->SetAspect(2);
        m_Projector->SetMaterial(MakeMaterial(kTwoPassProjection));
    }
    void TearDown() override
    {
        // Renderers leave the scene before the base teardown and are destroyed only after it.
        m_Manager->SetCurrentCamera(nullptr);
        for (PartLoggingRenderer* renderer : m_Renderers)
            renderer->RemoveFromScene();
        LightTest::TearDown();
        for (PartLoggingRenderer* renderer : m_Renderers)
            DestroyObject(renderer);
    }

    Tavik::Material* MakeMaterial(const char* shaderText)
    {
        Shader& shader = Keep(new Shader(kCreateObjectDefault));
        shader.SetScript(shaderText);
        return &Keep(Tavik::Material::CreateMaterial(shader, 0));
    }
    PartLoggingRenderer& AddRenderer(const std::string& label, const Vector3f& center, int layer = 0)
    {
        auto* renderer = new PartLoggingRenderer(log);
        renderer->label = label;
        renderer->box = AABB(center, Vector3f(0.2F, 0.2F, 0.2F));
        renderer->layer = layer;
        // Each renderer starts with one plain part, index 0; tests add parts by pushing more
        // materials.
        renderer->materials.push_back(MakeMaterial(kPlain));
        renderer->Add();
        m_Renderers.push_back(renderer);
        return *renderer;
    }
    std::vector<std::string> Project()
    {
        log.clear();
        // Key 2501 is the key under which the projector registers as a camera renderable; no
        // replacement shader and an empty tag are passed.
        m_Projector->RenderRenderable(2501, nullptr, std::string());
        return log;
    }

    TestScene m_Scene;
    Camera* m_Camera = nullptr;
    Projector* m_Projector = nullptr;
    std::vector<std::string> log;
    std::vector<PartLoggingRenderer*> m_Renderers;
};

TEST_F(ProjectorTest, SizeFiveAndAspectTwoCoverXFromMinus10To10AndYFromMinus5To5)
{
    // Boxes have half extent 0.2: in-corner spans 9.5..9.9 by 4.5..4.9 and lies inside, while
    // out-right (10.3..10.7) and out-top (5.3..5.7) lie wholly outside.
    AddRenderer("in-corner", Vector3f(9.7F, 4.7F, 20));
    AddRenderer("out-right", Vector3f(10.5F, 0, 20));
    AddRenderer("out-top", Vector3f(0, 5.5F, 20));
    AddRenderer("in-low", Vector3f(-9.7F, -4.7F, 20));
    std::vector<std::string> drawn = Project();
    // Sorted because only the set of drawn entries is asserted here, not the order of renderers.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"in-corner:0:p0", "in-corner:0:p1", "in-low:0:p0", "in-low:0:p1"}));

    // The texture-space matrix maps the volume's corners to (0, 0) and (1, 1).
    Brisol::PropertySheet& properties = m_Projector->GetMaterial()->GetOrBuildProperties();
    const Matrix4x4f* projected = properties.GetMatrix(Brisol::FastPropertyName("_Projector"));
    const Matrix4x4f* distance = properties.GetMatrix(Brisol::FastPropertyName("_ProjectorDistance"));
    const Matrix4x4f* clipped = properties.GetMatrix(Brisol::FastPropertyName("_ProjectorClip"));
    ASSERT_TRUE(projected != nullptr && distance != nullptr && clipped != nullptr);
    const Vector3f high = projected->MultiplyPoint3(Vector3f(10, 5, 50));
    const Vector3f low = projected->MultiplyPoint3(Vector3f(-10, -5, 50));
    EXPECT_NEAR(high.x, 1, 1e-5);
    EXPECT_NEAR(high.y, 1, 1e-5);
    EXPECT_NEAR(low.x, 0, 1e-5);
    EXPECT_NEAR(low.y, 0, 1e-5);
    // Distance along the axis: 50 of far 100; clip range 0.1..100.
    EXPECT_NEAR(distance->MultiplyPoint3(Vector3f(3, 2, 50)).x, 0.5F, 1e-5);
    const Vector3f clip = clipped->MultiplyPoint3(Vector3f(3, 2, 50));
    // The clip matrix maps near 0.1 to 0 and far 100 to 1, so z 50 gives 49.9 / 99.9.
    EXPECT_NEAR(clip.x, (50 - 0.1F) / (100 - 0.1F), 1e-5);
}

TEST_F(ProjectorTest, IgnoredLayersAndLayersTheCameraDoesNotRenderGetNoProjection)
{
    AddRenderer("layer0", Vector3f(0, 0, 20), 0);
    AddRenderer("layer8", Vector3f(1, 0, 20), 8);
    AddRenderer("layer3", Vector3f(-1, 0, 20), 3);
    // Layer 8 is ignored by the projector and layer 3 is culled by the camera, so only layer 0 is
    // drawn, once per pass.
    m_Projector->SetIgnoreLayers(1u << 8);
    m_Camera->SetCullingMask(~(1u << 3));
    std::vector<std::string> drawn = Project();
    EXPECT_EQ(drawn, (std::vector<std::string>{"layer0:0:p0", "layer0:0:p1"}));
}

TEST_F(ProjectorTest, ACameraThatDoesNotSeeTheProjectorsLayerGetsNothing)
{
    AddRenderer("visible", Vector3f(0, 0, 20));
    m_Projector->GetGameObjectPtr()->SetLayer(4);
    // With the projector on layer 4 and the camera blind to it, nothing is drawn; once the mask is
    // all ones, the single part appears twice, one entry per pass.
    m_Camera->SetCullingMask(~(1u << 4));
    EXPECT_TRUE(Project().empty());
    m_Camera->SetCullingMask(0xFFFFFFFFu);
    EXPECT_EQ(Project().size(), 2u);
}

TEST_F(ProjectorTest, APartWhoseShaderIgnoresProjectorsIsSkippedOnEveryPass)
{
    PartLoggingRenderer& renderer = AddRenderer("two", Vector3f(0, 0, 20));
    renderer.materials.push_back(MakeMaterial(kOptedOut));
    renderer.materials.push_back(MakeMaterial(kPlain));
    // Parts 0 and 2 are plain and part 1 opts out; each pass covers every part before the next
    // pass starts.
    EXPECT_EQ(Project(), (std::vector<std::string>{"two:0:p0", "two:2:p0", "two:0:p1", "two:2:p1"}));
}

TEST_F(ProjectorTest, WithoutAMaterialNothingIsProjected)
{
    AddRenderer("visible", Vector3f(0, 0, 20));
    m_Projector->SetMaterial(nullptr);
    EXPECT_TRUE(Project().empty());
}

TEST_F(ProjectorTest, ContentOlderThan21a1SkipsIntermediateRenderers)
{
    PartLoggingRenderer& renderer = AddRenderer("mesh", Vector3f(0, 0, 20));
    // The culler is filled by hand so that BoundVisible can be called directly: every layer's far
    // distance is taken from plane 5, and one pass means each visible part logs once.
    ProjectorCuller culler;
    ExtractProjectionPlanes(m_Camera->GetWorldToClipMatrix(), culler.cameraPlanes);
    for (float& distance : culler.cameraLayerFarDistances)
        distance = culler.cameraPlanes[5].distance;
    culler.projector = m_Projector;
    culler.material = m_Projector->GetMaterial();
    culler.shader = culler.material->GetShader();
    culler.passCount = 1;
    struct Case
    {
        bool legacy;
        bool intermediate;
        size_t parts;
    };
    // Legacy culling drops an intermediate renderer; a non-intermediate one, or any renderer under
    // non-legacy culling, is drawn.
    for (const Case c : {Case{true, true, 0}, Case{true, false, 1}, Case{false, true, 1}})
    {
        log.clear();
        culler.legacy = c.legacy;
        culler.BoundVisible(renderer.GetSceneNode(), c.intermediate);
        EXPECT_EQ(log.size(), c.parts) << "legacy " << c.legacy << " intermediate " << c.intermediate;
    }
}

TEST_F(ProjectorTest, JoinsTheCameraRenderablesUnderKey2501WhileEnabled)
{
    // Counts only the entries that pair this projector with key 2501, so a duplicate registration
    // would show as 2.
    auto listed = [&] {
        int count = 0;
        for (const auto& [key, renderable] : m_Manager->GetCameraRenderables())
            count += renderable == m_Projector && key == 2501 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(listed(), 1);
    m_Projector->SetEnabled(false);
    EXPECT_EQ(listed(), 0);
    m_Projector->SetEnabled(true);
    EXPECT_EQ(listed(), 1);
}

// The stored form of version 1: the six projection values in one viewport record.
struct VersionOneProjector
{
    uint8_t enabled = 1;
    Viewport viewport;
    PPtr<Tavik::Material> material;
    BitField ignoreLayers{0x100};

    static const char* GetTypeString() { return "Projector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(enabled, "m_Enabled", "bool");
        transfer.Align();
        transfer.Transfer(viewport, "m_Viewport");
        transfer.Transfer(material, "m_Material");
        transfer.Transfer(ignoreLayers, "m_IgnoreLayers");
    }
};

// Version 2 with the old names of the orthographic fields.
struct OldNamedProjector
{
    uint8_t orthographic = 1;
    float orthographicSize = 7;

    static const char* GetTypeString() { return "Projector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the data as version 2, written under the older m_IsOrthoGraphic and
        // m_OrthoGraphicSize names.
        transfer.SetVersion(2);
        transfer.TransferWithTypeString(orthographic, "m_IsOrthoGraphic", "bool");
        transfer.Align();
        transfer.Transfer(orthographicSize, "m_OrthoGraphicSize");
    }
};

TEST_F(ProjectorTest, OldStoredFormsLoadThroughTheTolerantReader)
{
    Projector& projector = *m_Projector;
    VersionOneProjector old;
    old.viewport.nearClip = 2;
    old.viewport.farClip = 300;
    old.viewport.fieldOfView = 33;
    old.viewport.aspect = 1.5F;
    old.viewport.orthographic = true;
    old.viewport.orthographicSize = 12;
    // The six viewport values are spread into the projector's own near, far, fov, aspect and
    // orthographic fields, as the checks that follow show.
    ReadTolerantly(old, projector);
    EXPECT_EQ(projector.GetNear(), 2.0F);
    EXPECT_EQ(projector.GetFar(), 300.0F);
    EXPECT_EQ(projector.GetFov(), 33.0F);
    EXPECT_EQ(projector.GetAspect(), 1.5F);
    EXPECT_TRUE(projector.GetOrthographic());
    EXPECT_EQ(projector.GetOrthographicSize(), 12.0F);
    EXPECT_EQ(projector.GetIgnoreLayers(), 0x100u);

    // Cleared first, so reading the old-named form has to set orthographic back to true.
    projector.SetOrthographic(false);
    OldNamedProjector named;
    ReadTolerantly(named, projector);
    EXPECT_TRUE(projector.GetOrthographic());
    EXPECT_EQ(projector.GetOrthographicSize(), 7.0F);
}
} // namespace
