/*
 * Integration tests for SkinnedMeshRenderer, run on real engine objects and drawn through the
 * OpenGL ES device into an offscreen surface. The fixture builds the device, scene and quality
 * settings, a game object with an Animation and the renderer, and two bone objects, and destroys
 * all of them in TearDown. Each test loads a two-bone strip mesh, moves or turns bones, and then
 * drives UpdateAllRenderers, UpdateAllSkinnedMeshes, Cull and Render before reading back the
 * vertex buffer, the channel mask or the cached bounds. They cover when deformation runs, layout
 * rebuilds, where bind poses come from, quality, bad influences, meshes without weights, late
 * devices, scene bounds, replacing a MeshRenderer and loading old field names.
 */
#include "Classes/WindowSurface.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/SceneNodes.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/TolerantRead.h"
#include "Tests/Runtime/Serialize/SafeReadTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The static initialiser runs the class registration once per process, although SetUp calls this
// for every test.
void EnsureSkinTestClasses()
{
    static const bool registered = [] {
        EnsureClassesRegistered();
        Object::InitializeAllClasses();
        Tavik::GameObject::InitializeMessageIdentifiers();
        Renderer::InitializeClass();
        SkinnedMeshRenderer::InitializeClass();
        Tavik::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)registered;
}

constexpr uint32_t kVertexBit = 1U << kShaderChannelVertex;
constexpr uint32_t kNormalBit = 1U << kShaderChannelNormal;

// One shader binds only the position, the other position and normal; the pass in use decides which
// channels the renderer's vertex buffer gets.
const char* const kPositionsShader = R"(Shader "Test/Positions" {
  SubShader { Pass { Cull Off BindChannels { Bind "Vertex", vertex } } }
})";
const char* const kNormalsShader = R"(Shader "Test/Normals" {
  SubShader { Pass { Cull Off BindChannels { Bind "Vertex", vertex Bind "Normal", normal } } }
})";

// A unit-high strip two units long in the z = 0 plane, facing +z: vertices 0 and 1 at x = 0, 2 and 3
// at x = 2, all weighted by the given influences.
Mesh* MakeStripMesh(const BoneInfluence& left, const BoneInfluence& right, bool withBindPoses)
{
    // Meshes handed to AddMesh are destroyed in TearDown.
    auto* mesh = new Mesh(kCreateObjectDefault);
    mesh->SetName("Strip");
    const Vector3f positions[] = {{0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    EXPECT_TRUE(mesh->SetVertices(positions, 4));
    const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    EXPECT_TRUE(mesh->SetNormals(normals, 4));
    // Two triangles over the four vertices.
    const uint16_t triangles[] = {0, 2, 1, 1, 2, 3};
    EXPECT_TRUE(mesh->SetTriangles(triangles, 6, 0, false));
    const BoneInfluence weights[] = {left, left, right, right};
    EXPECT_TRUE(mesh->SetBoneWeights(weights, 4));
    if (withBindPoses)
    {
        // Two default matrices, one per bone.
        const Matrix4x4f poses[2];
        mesh->SetBindposes(poses, 2);
    }
    return mesh;
}

// Written as weights then indices: all of the weight on bone 0, or all of it on bone 1.
const BoneInfluence kOnBone0{{1, 0, 0, 0}, {0, 0, 0, 0}};
const BoneInfluence kOnBone1{{1, 0, 0, 0}, {1, 0, 0, 0}};

// A skinned mesh renderer at (0, 0, -5), in front of the test camera, with two bones at the same
// place (so the mesh starts undeformed) and an animation component beside it. Drawn through the
// real OpenGL ES library into the shell's offscreen surface.
class SkinnedMeshRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSkinTestClasses();
        // The offscreen driver is chosen before the shell opens its surface.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(OpenEAGL_TavikCallback(&width, &height));
        gGraphicsCaps.InitGLES();
        m_Device = new GfxDevice();
        SetGfxDevice(m_Device);
        m_Scene = new Tavik::Scene(kCreateObjectDefault);
        // Installed in the manager context so engine code can find them; TearDown clears each slot
        // before destroying its object.
        GetManagerContext().m_Managers[ManagerContext::kScene] = m_Scene;
        m_Quality = new QualitySettings(kCreateObjectDefault);
        m_Quality->Reset();
        GetManagerContext().m_Managers[ManagerContext::kQualitySettings] = m_Quality;

        m_GameObject = CreateGameObject("Skinned", {"Transform"});
        m_GameObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, -5));
        m_Animation = static_cast<Animation*>(AddComponent(*m_GameObject, "Animation", nullptr));
        ASSERT_NE(m_Animation, nullptr);
        m_Renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(*m_GameObject, "SkinnedMeshRenderer", nullptr));
        ASSERT_NE(m_Renderer, nullptr);
        for (int i = 0; i < 2; ++i)
        {
            m_BoneObjects[i] = CreateGameObject("Bone" + std::to_string(i), {"Transform"});
            // Both bones sit at the renderer's own position, so in the renderer's space they are
            // at its origin.
            Bone(i).SetLocalPosition(Vector3f(0, 0, -5));
        }
        m_Renderer->SetBones({PPtr<Transform>(&Bone(0)), PPtr<Transform>(&Bone(1))});
        // The animation whose visible-renderer count the renderer changes.
        m_Renderer->SetDisableAnimationWhenOffscreen(PPtr<Animation>(m_Animation));
    }

    void TearDown() override
    {
        m_Culler.Flush();
        for (Tavik::Material* material : m_Materials)
        {
            // The shader is fetched before its material is destroyed, and both are destroyed, as
            // CreateMaterial made both.
            Shader* shader = material->GetShader();
            DestroyObject(material);
            DestroyObject(shader);
        }
        DestroyObject(m_GameObject);
        for (Tavik::GameObject* bone : m_BoneObjects)
            DestroyObject(bone);
        for (Mesh* mesh : m_Meshes)
            DestroyObject(mesh);
        GetManagerContext().m_Managers[ManagerContext::kScene] = nullptr;
        DestroyObject(m_Scene);
        GetManagerContext().m_Managers[ManagerContext::kQualitySettings] = nullptr;
        DestroyObject(m_Quality);
        SetGfxDevice(nullptr);
        delete m_Device;
        ReleaseShellWindow();
    }

    Transform& Bone(int index) { return *m_BoneObjects[index]->QueryComponent<Transform>(); }

    Mesh* AddMesh(Mesh* mesh)
    {
        m_Meshes.push_back(mesh);
        return mesh;
    }

    // Sets the stored fields, then wakes the renderer as loading does.
    void Load(Mesh* mesh, bool updateWhenOffscreen = false)
    {
        m_Renderer->SetMesh(mesh);
        m_Renderer->SetUpdateWhenOffscreen(updateWhenOffscreen);
        m_Renderer->AwakeFromLoad(kDidLoadFromDisk);
    }

    void Cull(uint32_t cullingMask = 0xFFFFFFFFU)
    {
        Matrix4x4f worldToClip;
        worldToClip.SetOrtho(-10, 10, -10, 10, 1, 100);
        float layers[32] = {};
        std::vector<SceneSlot*> visible;
        // The list of visible slots is not looked at; the tests read the renderer and the
        // animation instead, and a mask of 0 culls everything.
        m_Culler.Cull(Vector3f::zero, worldToClip, cullingMask, layers, nullptr, &visible, true);
    }

    // Draws subset 0 with the first pass of a material made from the shader text.
    void RenderWith(const char* shaderText)
    {
        Tavik::Material* material = Tavik::Material::CreateMaterial(shaderText, 0);
        m_Materials.push_back(material);
        ASSERT_TRUE(material->SetPass(0));
        m_Renderer->Render(0);
    }

    Vector3f BufferChannel(int vertex, ShaderChannel channel)
    {
        VertexBufferData data;
        VBO* vbo = m_Renderer->GetVertexBuffer();
        // A channel missing from the buffer leaves the -99 values in place.
        EXPECT_TRUE(vbo->MapVertexBuffer(&data));
        Vector3f value(-99, -99, -99);
        if (data.channelData[channel] != nullptr)
            std::memcpy(&value, static_cast<uint8_t*>(data.channelData[channel]) + vertex * data.channelStrides[channel],
                        sizeof(value));
        vbo->UnmapVertexBuffer();
        return value;
    }
    int BufferStride()
    {
        VertexBufferData data;
        m_Renderer->GetVertexBuffer()->MapVertexBuffer(&data);
        m_Renderer->GetVertexBuffer()->UnmapVertexBuffer();
        // The position channel's stride is the whole interleaved vertex: 12 for positions alone,
        // 24 with normals.
        return data.channelStrides[kShaderChannelVertex];
    }
    int DrawCalls() const { return m_Device->GetStats().drawCalls; }

    ScopedEngineServices m_Services;
    GfxDevice* m_Device = nullptr;
    Tavik::Scene* m_Scene = nullptr;
    QualitySettings* m_Quality = nullptr;
    Tavik::Culler m_Culler;
    Tavik::GameObject* m_GameObject = nullptr;
    Tavik::GameObject* m_BoneObjects[2] = {};
    Animation* m_Animation = nullptr;
    SkinnedMeshRenderer* m_Renderer = nullptr;
    std::vector<Mesh*> m_Meshes;
    std::vector<Tavik::Material*> m_Materials;
};

TEST_F(SkinnedMeshRendererTest, DeformedOnceAfterLoadingThenOnlyWhileVisible)
{
    Load(AddMesh(MakeStripMesh(kOnBone0, kOnBone1, true)));
    EXPECT_EQ(m_Animation->GetVisibleRendererCount(), 0) << "culling on, nothing seen yet";
    EXPECT_TRUE(m_Renderer->IsInActiveList()) << "bounds are due";

    // Filing the renderer asks for its bounds: the first deformation, from positions only.
    Renderer::UpdateAllRenderers();
    // The undeformed strip spans x 0 to 2, y 0 to 1 and z 0, giving centre and extent (1, 0.5, 0).
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds(), AABB(Vector3f(1, 0.5F, 0), Vector3f(1, 0.5F, 0)));
    EXPECT_FALSE(m_Renderer->IsInActiveList());
    // Working out the bounds does not build a vertex buffer.
    EXPECT_EQ(m_Renderer->GetChannelMask(), 0U) << "no vertex buffer built yet";
    Bone(1).SetLocalPosition(Vector3f(0, 3, -5));
    // Still unseen, so this update builds no buffer either.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    EXPECT_EQ(m_Renderer->GetChannelMask(), 0U);

    Cull();
    EXPECT_TRUE(m_Renderer->IsInActiveList());
    EXPECT_EQ(m_Animation->GetVisibleRendererCount(), 1);
    RenderWith(kPositionsShader);
    // Vertex 2 sits on bone 1 at (2, 0, 0) and is raised by 3 in y.
    EXPECT_EQ(BufferChannel(2, kShaderChannelVertex), Vector3f(2, 3, 0));

    Bone(1).SetLocalPosition(Vector3f(0, 5, -5));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    EXPECT_EQ(BufferChannel(2, kShaderChannelVertex), Vector3f(2, 5, 0)) << "deformed while visible";

    Cull(0);
    EXPECT_FALSE(m_Renderer->IsInActiveList());
    EXPECT_EQ(m_Animation->GetVisibleRendererCount(), 0);
    Bone(1).SetLocalPosition(Vector3f(0, 7, -5));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    // Culled away, the renderer leaves the buffer at the last pose, y 5, not 7.
    EXPECT_EQ(BufferChannel(2, kShaderChannelVertex), Vector3f(2, 5, 0)) << "left alone while unseen";
    // The bounds kept the pose of the first deformation.
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds(), AABB(Vector3f(1, 0.5F, 0), Vector3f(1, 0.5F, 0)));
}

TEST_F(SkinnedMeshRendererTest, UpdateWhenOffscreenDeformsEveryFrameWithBoundsFollowingThePose)
{
    Load(AddMesh(MakeStripMesh(kOnBone0, kOnBone1, true)), true);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds(), AABB(Vector3f(1, 0.5F, 0), Vector3f(1, 0.5F, 0)));
    Bone(1).SetLocalPosition(Vector3f(0, 3, -5));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    // y from 0 (bone 0's vertices) to 4 (bone 1's raised by 3).
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds(), AABB(Vector3f(1, 2, 0), Vector3f(1, 2, 0)));
    EXPECT_TRUE(m_Renderer->IsInActiveList());

    // The animation's culling is never switched by this renderer, not even by turning the flag off.
    Renderer::UpdateAllRenderers();
    Cull();
    Cull(0);
    m_Renderer->SetUpdateWhenOffscreen(false);
    // After all of these the count still reads -1.
    EXPECT_EQ(m_Animation->GetVisibleRendererCount(), -1);
    EXPECT_FALSE(m_Renderer->IsInActiveList()) << "unseen, bounds done";
    Bone(1).SetLocalPosition(Vector3f(0, 6, -5));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds(), AABB(Vector3f(1, 2, 0), Vector3f(1, 2, 0)));
}

TEST_F(SkinnedMeshRendererTest, APassNeedingNormalsRebuildsTheLayoutAfterPositionOnlyDraws)
{
    Load(AddMesh(MakeStripMesh(kOnBone0, kOnBone1, true)));
    // Bone 1 turned a quarter about y: its normals point along +x.
    Bone(1).SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964F));
    RenderWith(kPositionsShader);
    EXPECT_EQ(m_Renderer->GetChannelMask(), kVertexBit);
    EXPECT_EQ(BufferStride(), 12);

    RenderWith(kNormalsShader);
    EXPECT_EQ(m_Renderer->GetChannelMask(), kVertexBit | kNormalBit);
    EXPECT_EQ(BufferStride(), 24);
    const Vector3f normal = BufferChannel(2, kShaderChannelNormal);
    EXPECT_NEAR(normal.x, 1.0F, 1e-5F);
    EXPECT_NEAR(normal.z, 0.0F, 1e-5F);
    // Vertex 0 is on the unturned bone 0 and keeps its normal.
    EXPECT_EQ(BufferChannel(0, kShaderChannelNormal), Vector3f(0, 0, 1));
}

TEST_F(SkinnedMeshRendererTest, WithoutSkinNormalsNormalsAreDeformedOnlyWhenTheDataIsRebuilt)
{
    Load(AddMesh(MakeStripMesh(kOnBone0, kOnBone1, true)), true);
    // Normal skinning is turned off before the first draw.
    m_Renderer->SetSkinNormals(false);
    Bone(1).SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964F));
    RenderWith(kNormalsShader);
    // The first draw builds the buffer with normals and deforms them even so.
    EXPECT_NEAR(BufferChannel(2, kShaderChannelNormal).x, 1.0F, 1e-5F) << "deformed by the rebuild";

    Bone(1).SetLocalPosition(Vector3f(0, 3, -5));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    // Later updates copy the mesh's normal, although the bone is still turned.
    EXPECT_EQ(BufferChannel(2, kShaderChannelNormal), Vector3f(0, 0, 1)) << "copied from the mesh";
    EXPECT_NEAR(BufferChannel(2, kShaderChannelVertex).y, 3.0F, 1e-5F) << "positions still deformed";

    m_Renderer->SetSkinNormals(true);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    EXPECT_NEAR(BufferChannel(2, kShaderChannelNormal).x, 1.0F, 1e-5F);
}

TEST_F(SkinnedMeshRendererTest, BindPosesComeFromTheMeshElseFromTheRenderer)
{
    // The mesh's own bind poses win over the renderer's, whatever their count.
    m_Renderer->SetBindPoses({Matrix4x4f()});
    Load(AddMesh(MakeStripMesh(kOnBone0, kOnBone1, true)), true);
    // Messages are caught from standard output; none about bind poses is expected.
    std::string output = CaptureStdout([] { SkinnedMeshRenderer::UpdateAllSkinnedMeshes(); });
    EXPECT_EQ(output.find("bind poses"), std::string::npos) << output;
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds().m_Extent, Vector3f(1, 0.5F, 0));

    // A mesh without them takes the renderer's: one for two bones is refused, and nothing deformed.
    m_Renderer->SetMesh(AddMesh(MakeStripMesh(kOnBone0, kOnBone1, false)));
    Bone(1).SetLocalPosition(Vector3f(0, 3, -5));
    output = CaptureStdout([] { SkinnedMeshRenderer::UpdateAllSkinnedMeshes(); });
    EXPECT_NE(output.find("Number of bind poses doesn't match number of bones in skinned mesh."), std::string::npos)
        << output;
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds().m_Extent, Vector3f(1, 0.5F, 0));

    // Two of them: deformed.
    m_Renderer->SetBindPoses({Matrix4x4f(), Matrix4x4f()});
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    // Bone 1's vertices are raised by 3, so y spans 0 to 4 and the y extent is 2.
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds().m_Extent, Vector3f(1, 2, 0));
}

TEST_F(SkinnedMeshRendererTest, QualityZeroFollowsTheQualityLevel)
{
    // Every vertex: a quarter on bone 0, three quarters on bone 1, which moves 4 along x.
    const BoneInfluence split{{0.25F, 0.75F, 0, 0}, {0, 1, 0, 0}};
    Load(AddMesh(MakeStripMesh(split, split, true)), true);
    Bone(1).SetLocalPosition(Vector3f(4, 0, -5));
    struct Case
    {
        int quality;
        int levelBlendWeights;
        float maxX;
    };
    // Vertices at x = 2 reach 2 when only bone 0 counts, or 0.25 * 2 + 0.75 * 6 = 5 when blended;
    // quality 0 and 3 follow the level, while 1, 2 and 4 fix the count.
    const Case cases[] = {
        {0, 1, 2}, // bone 0 alone: unmoved
        {0, 2, 5}, // blended: moved by 3
        {0, 4, 5},
        {3, 1, 2}, // not a bones-per-vertex value: follows the level
        {3, 2, 5},
        {1, 4, 2},
        {2, 1, 5},
        {4, 1, 5},
    };
    for (const Case& c : cases)
    {
        // Sets the blend weights of the level that is currently in use.
        m_Quality->GetLevelForEditing(m_Quality->GetCurrentIndex()).blendWeights = c.levelBlendWeights;
        m_Renderer->SetQuality(c.quality);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
        EXPECT_EQ(m_Renderer->GetCachedLocalBounds().GetMax().x, c.maxX)
            << "quality " << c.quality << ", level blend weights " << c.levelBlendWeights;
    }
}

TEST_F(SkinnedMeshRendererTest, InfluencesNamingAMissingBoneAreRefusedOncePerMesh)
{
    // Index 2 names no bone, as the renderer has only bones 0 and 1.
    const BoneInfluence pastTheBones{{1, 0, 0, 0}, {2, 0, 0, 0}};
    Bone(1).SetLocalPosition(Vector3f(0, 3, -5));
    const std::string output = CaptureStdout([&] {
        Load(AddMesh(MakeStripMesh(kOnBone0, pastTheBones, true)), true);
        RenderWith(kPositionsShader);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    });
    // The buffer holds the mesh as uploaded, undeformed.
    EXPECT_EQ(BufferChannel(2, kShaderChannelVertex), Vector3f(2, 0, 0));
    // The cached bounds are left as an empty box at the origin.
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds(), AABB(Vector3f::zero, Vector3f::zero));
    const std::string message = "Bone weights of mesh 'Strip' name a bone past the 2 bones";
    const size_t first = output.find(message);
    EXPECT_NE(first, std::string::npos) << output;
    // Searches again past the first occurrence, so a second report fails the test.
    EXPECT_EQ(output.find(message, first + 1), std::string::npos) << "reported once: " << output;
}

TEST_F(SkinnedMeshRendererTest, AMeshWithoutWeightsDrawsNothingNotTheEarlierBuffer)
{
    Load(AddMesh(MakeStripMesh(kOnBone0, kOnBone1, true)));
    const int start = DrawCalls();
    RenderWith(kPositionsShader);
    EXPECT_EQ(DrawCalls(), start + 1);

    Mesh* plain = AddMesh(new Mesh(kCreateObjectDefault));
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_TRUE(plain->SetVertices(positions, 3));
    const uint16_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(plain->SetTriangles(triangle, 3, 0, false));
    m_Renderer->SetMesh(plain);
    RenderWith(kPositionsShader);
    // The draw count does not change: the mesh without weights is not drawn.
    EXPECT_EQ(DrawCalls(), start + 1);
    EXPECT_EQ(m_Renderer->GetCachedLocalBounds(), AABB(Vector3f::zero, Vector3f::zero));

    // Weights given later: drawn again, from the new mesh.
    const BoneInfluence weights[] = {kOnBone0, kOnBone0, kOnBone0};
    ASSERT_TRUE(plain->SetBoneWeights(weights, 3));
    // Two bind poses to match the renderer's two bones.
    const Matrix4x4f poses[2];
    plain->SetBindposes(poses, 2);
    RenderWith(kPositionsShader);
    EXPECT_EQ(DrawCalls(), start + 2);
}

TEST_F(SkinnedMeshRendererTest, ARendererMadeBeforeTheDeviceDrawsOnceTheDeviceExists)
{
    // With no device set, the renderer is made without a vertex buffer.
    SetGfxDevice(nullptr);
    auto* early = static_cast<SkinnedMeshRenderer*>(AddComponent(*m_BoneObjects[0], "SkinnedMeshRenderer", nullptr));
    SetGfxDevice(m_Device);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetVertexBuffer(), nullptr);
    early->SetBones(m_Renderer->GetBones());
    early->SetMesh(AddMesh(MakeStripMesh(kOnBone0, kOnBone1, true)));
    const int start = DrawCalls();
    m_Materials.push_back(Tavik::Material::CreateMaterial(kPositionsShader, 0));
    ASSERT_TRUE(m_Materials.back()->SetPass(0));
    early->Render(0);
    // Rendering once the device exists builds the missing buffer.
    EXPECT_NE(early->GetVertexBuffer(), nullptr);
    EXPECT_EQ(DrawCalls(), start + 1);
}

TEST_F(SkinnedMeshRendererTest, TheSceneTakesTheLocalBoundsWithoutTheObjectScale)
{
    // The object is scaled by 3, but the scene slot's local box must stay unscaled.
    m_GameObject->QueryComponent<Transform>()->SetLocalScale(Vector3f(3, 3, 3));
    Load(AddMesh(MakeStripMesh(kOnBone0, kOnBone1, true)));
    Renderer::UpdateAllRenderers();
    Cull();
    ASSERT_NE(m_Renderer->GetSceneNode(), nullptr);
    ASSERT_NE(m_Renderer->GetSceneNode()->m_SceneSlot, nullptr);
    EXPECT_EQ(m_Renderer->GetSceneNode()->m_SceneSlot->m_LocalAABB,
              AABB(Vector3f(1, 0.5F, 0), Vector3f(1, 0.5F, 0)));
}

TEST_F(SkinnedMeshRendererTest, AMeshRendererStoredBesideItHandsOverItsMaterialsAndLeavesAtTheNextFrameStart)
{
    auto* time = new TimeManager(kCreateObjectDefault);
    auto* calls = new DelayedCallManager(kCreateObjectDefault);
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = time;
    GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = calls;
    // The time manager is updated once before the delayed calls are driven.
    time->Update();

    Tavik::GameObject* old = CreateGameObject("OldSkinned", {"Transform", "MeshRenderer"});
    auto* meshRenderer = old->QueryComponent<MeshRenderer>();
    ASSERT_NE(meshRenderer, nullptr);
    Renderer::MaterialArray materials;
    for (int i = 0; i < 2; ++i)
    {
        m_Materials.push_back(Tavik::Material::CreateMaterial(kPositionsShader, 0));
        materials.push_back(m_Materials.back());
    }
    meshRenderer->SetMaterialArray(materials);
    // Made bare and added to the object that already holds the MeshRenderer, so AwakeFromLoad
    // finds it beside itself.
    auto* skinned = static_cast<SkinnedMeshRenderer*>(Object::Produce(SkinnedMeshRenderer::GetClassIDStatic(), 0,
                                                                      kCreateObjectDefault));
    skinned->Reset();
    old->AddComponent(*skinned);
    skinned->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(skinned->GetMaterialArray(), materials);
    EXPECT_EQ(old->QueryComponent<MeshRenderer>(), meshRenderer) << "kept until the frame starts";

    // A dynamic-frame update does not remove the old renderer; the startup-frame update does.
    calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(old->QueryComponent<MeshRenderer>(), meshRenderer);
    calls->Update(kRunStartupFrame);
    EXPECT_EQ(old->QueryComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(meshRenderer->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(meshRenderer->GetHideFlags(), 13);
    EXPECT_EQ(old->QueryComponent<SkinnedMeshRenderer>(), skinned);

    // These two are not in the fixture's lists, so the test destroys them itself.
    DestroyObject(meshRenderer);
    DestroyObject(old);
    GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = nullptr;
    GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
    DestroyObject(calls);
    DestroyObject(time);
}

// The stored renderer of older data, with the old field names.
struct OldSkinnedMeshRenderer
{
    // Values that differ from what the checks below could pass by chance: quality 2, update when
    // offscreen on, skin normals off.
    int32_t quality = 2;
    uint8_t updateWhenOffscreen = 1;
    uint8_t skinNormals = 0;
    PPtr<Animation> animation;
    PPtr<Mesh> mesh;

    static const char* GetTypeString() { return "SkinnedMeshRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(quality, "m_Quality");
        transfer.TransferWithTypeString(updateWhenOffscreen, "m_UpdateWhenOffscreen", "bool");
        transfer.TransferWithTypeString(skinNormals, "m_SkinNormals", "bool");
        // Aligns after the two one-byte fields, before the references.
        transfer.Align();
        transfer.Transfer(animation, "m_Animation");
        // The mesh is stored under its old name, m_LodMesh.
        transfer.Transfer(mesh, "m_LodMesh");
    }
};

TEST_F(SkinnedMeshRendererTest, TheOldNamesOfMeshAndAnimationLoad)
{
    Mesh* mesh = AddMesh(MakeStripMesh(kOnBone0, kOnBone1, true));
    OldSkinnedMeshRenderer old;
    old.mesh = mesh;
    old.animation = PPtr<Animation>(m_Animation);
    // The old struct's fields, under their old names, are read into m_Renderer.
    ReadTolerantly(old, *m_Renderer);
    EXPECT_EQ(m_Renderer->GetMesh(), mesh);
    EXPECT_EQ(static_cast<Animation*>(m_Renderer->GetDisableAnimationWhenOffscreen()), m_Animation);
    EXPECT_EQ(m_Renderer->GetQuality(), 2);
    EXPECT_TRUE(m_Renderer->GetUpdateWhenOffscreen());
    EXPECT_FALSE(m_Renderer->GetSkinNormals());
}

// The renderer only declares the animation class, so the reference's stored type is spelled out by
// hand: it must name the class the animation component registers.
TEST_F(SkinnedMeshRendererTest, TheAnimationReferenceIsStoredUnderTheAnimationClassName)
{
    // The type tree of the renderer's stored fields; the animation reference is looked up by its
    // field name.
    const TypeTree tree = GenerateTree(*m_Renderer);
    const auto field = std::find_if(tree.m_Children.begin(), tree.m_Children.end(),
                                    [](const TypeTree& child) { return child.m_Name == "m_DisableAnimationWhenOffscreen"; });
    ASSERT_NE(field, tree.m_Children.end());
    EXPECT_EQ(field->m_Type, std::string("PPtr<") + Animation::GetTypeString() + ">");
}
} // namespace
