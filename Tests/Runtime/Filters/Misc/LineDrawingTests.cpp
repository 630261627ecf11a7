/*
 * Checks what a line renderer and a trail renderer draw onto the recording GL device for a camera
 * made current in SetUp, and the world bounds of a trail. SetUp builds a ribbon material from a
 * shader string, keeps the material and its shader alive and sets pass 0, then clears the record
 * so that each test sees only its own draws. TakeStrips reduces the recorded calls to the vertex
 * counts of triangle-strip draws. The trail test installs a TimeManager in the manager context and
 * takes it out again at its end.
 */
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

#include <GLES/gl.h>

namespace
{
const char* const kRibbonShader = R"(Shader "Test/Ribbon" { SubShader { Pass {
  BindChannels { Bind "Vertex", vertex Bind "Color", color } } } })";

// Lines and trails drawn for a camera at the origin looking down +z, onto the recording device.
class LineDrawingTest : public LightTest
{
protected:
    void SetUp() override
    {
        LightTest::SetUp();
        // The static initializer runs only once per process, so message identifiers and engine
        // handlers are built by the first SetUp and never rebuilt.
        static const bool messages = (Tavik::GameObject::InitializeMessageIdentifiers(), RebuildEngineMessageHandlers(), true);
        (void)messages;
        m_Camera = &MakeCamera();
        m_Manager->SetCurrentCamera(m_Camera);
        Tavik::Material* material = Tavik::Material::CreateMaterial(kRibbonShader, 0);
        Keep(material);
        Keep(material->GetShader());
        // Asserting here stops the test before it draws if the ribbon pass cannot be set.
        ASSERT_TRUE(material->SetPass(0));
        // Drops anything recorded while the camera and material were being set up.
        m_GL.Clear();
    }
    void TearDown() override
    {
        m_Manager->SetCurrentCamera(nullptr);
        LightTest::TearDown();
    }

    // The vertex counts of the strips drawn since the last call.
    std::vector<int> TakeStrips()
    {
        std::vector<int> strips;
        // Only three-argument glDrawArrays calls in strip mode count; the third argument is the
        // vertex count.
        for (const GLCall& call : m_GL.Take())
            if (call.name == "glDrawArrays" && call.args.size() == 3 && call.args[0] == GL_TRIANGLE_STRIP)
                strips.push_back(static_cast<int>(call.args[2]));
        return strips;
    }

    Camera* m_Camera = nullptr;
};

TEST_F(LineDrawingTest, LinesOfTwoPositionsOrMoreDrawOneStripWithTheIdentityModelView)
{
    LineRenderer& line = *MakeGameObject("Line", {"Transform", "LineRenderer"}).QueryComponent<LineRenderer>();
    // Zero or one position makes no segment, so nothing may be drawn.
    for (int count : {0, 1})
    {
        line.SetVertexCount(count);
        line.Render(0);
        EXPECT_TRUE(TakeStrips().empty()) << count;
    }
    // Position 0 keeps its default and position 1 is moved to (1, 0, 5); one segment gives one
    // quad of four strip vertices.
    line.SetVertexCount(2);
    line.SetPosition(1, Vector3f(1, 0, 5));
    line.Render(0);
    // The record is copied first because TakeStrips takes the calls out of it.
    const std::vector<GLCall> calls = m_GL.Calls();
    EXPECT_EQ(TakeStrips(), std::vector<int>{4}) << "one quad";
    bool identity = false;
    for (const GLCall& call : calls)
        identity = identity || call.name == "glLoadIdentity";
    EXPECT_TRUE(identity);
}

TEST_F(LineDrawingTest, ADrawnTrailsBoundsAreItsPointsWidenedByTheLargerWidth)
{
    auto* time = new TimeManager(kCreateObjectDefault);
    Keep(time);
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = time;
    Tavik::GameObject& gameObject = MakeGameObject("Trail", {"Transform", "TrailRenderer"});
    TrailRenderer& trail = *gameObject.QueryComponent<TrailRenderer>();
    trail.SetStartWidth(0.5f);
    trail.SetEndWidth(2.0f);
    Transform& transform = *gameObject.QueryComponent<Transform>();
    const Vector3f path[] = {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(1, 2, 6)};
    for (int i = 0; i < 3; ++i)
    {
        // Times 0, 0.1 and 0.2 go with the three points; three points give a strip of six
        // vertices, two per point.
        time->SetTime(0.1 * i);
        transform.SetPosition(path[i]);
        trail.UpdateRenderer();
    }
    trail.Render(0);
    EXPECT_EQ(TakeStrips(), std::vector<int>{6});
    AABB bounds;
    trail.GetWorldAABB(bounds);
    // The points span x 0 to 1, y 0 to 2 and z 5 to 6, so the centre is (0.5, 1, 5.5) and each
    // half-size is widened by 2.0, the larger of the two widths.
    EXPECT_EQ(bounds.m_Center, Vector3f(0.5f, 1.0f, 5.5f));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f + 2.0f, 1.0f + 2.0f, 0.5f + 2.0f));
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
}
} // namespace
