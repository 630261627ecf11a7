/*
 * Exercises the render manager's camera bookkeeping through the CameraTest helpers.
 * MakeRecordingCamera appends each camera to a vector when it renders, and Listed turns a camera
 * list into a vector. The tests cover the depth order of RenderCameras and changes requested
 * during a walk. They also cover the split into onscreen and offscreen lists by target texture,
 * the choice of current camera after a removal, the key-ordered camera renderables, window and
 * surface rects with the aspects they derive, and how render layers attach to cameras.
 */
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
using RenderManagerTest = CameraTest;

struct CountingRenderable final : Renderable
{
    // The body is empty; the tests only use the object's identity as a map entry.
    void RenderRenderable(int, Shader*, const std::string&) override {}
};

// A layer that draws nothing.
class PlainLayer : public RenderLayer
{
public:
    using RenderLayer::RenderLayer;
    // Empty hooks make the layer concrete without drawing anything.
    void PreRender(Shader*, const std::string&) override {}
    void PostRender(Shader*, const std::string&) override {}
};

TEST_F(RenderManagerTest, CamerasWalkInDepthOrderWithEqualDepthsInFilingOrder)
{
    std::vector<Camera*> walked;
    Camera& first = MakeRecordingCamera(0, &walked);
    Camera& back = MakeRecordingCamera(-1, &walked);
    Camera& second = MakeRecordingCamera(0, &walked);

    m_Manager->RenderCameras();
    // Depth -1 goes first; the two depth-0 cameras keep the order in which they were filed.
    EXPECT_EQ(walked, (std::vector<Camera*>{&back, &first, &second}));
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), walked);
    // The last camera walked stays current.
    EXPECT_EQ(m_Manager->GetCurrentCamera(), &second);
    // The walk must leave the manager outside render/cull once it returns.
    EXPECT_FALSE(m_Manager->IsInsideRenderOrCull());
}

TEST_F(RenderManagerTest, SettingADepthRefilesTheCamera)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    // First moves to depth 3, behind second, which keeps its initial depth. When second also moves
    // to 3, it is refiled after first, the camera already at that depth.
    first.SetDepth(3);
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), (std::vector<Camera*>{&second, &first}));
    second.SetDepth(3);
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), (std::vector<Camera*>{&first, &second}));
}

TEST_F(RenderManagerTest, RenderingAsksForTargetAndViewportWithoutReplacement)
{
    RecordingCamera& camera = MakeRecordingCamera(0, nullptr);
    m_Manager->RenderCameras();
    EXPECT_EQ(camera.lastRenderFlags, 2);
}

TEST_F(RenderManagerTest, CamerasDisabledDuringTheWalkAreSkippedAndEnabledOnesWaitForTheNextFrame)
{
    std::vector<Camera*> walked;
    RecordingCamera& first = MakeRecordingCamera(0, &walked);
    RecordingCamera& disabledDuringWalk = MakeRecordingCamera(1, &walked);
    RecordingCamera& enabledDuringWalk = MakeRecordingCamera(2, &walked);
    enabledDuringWalk.SetEnabled(false);
    // The changes requested inside the walk are held back, so the list still shows the walk's
    // original entries.
    first.onRender = [&] {
        disabledDuringWalk.SetEnabled(false);
        enabledDuringWalk.SetEnabled(true);
        // Requested changes wait for the end of the walk.
        EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), (std::vector<Camera*>{&first, &disabledDuringWalk}));
    };

    m_Manager->RenderCameras();
    // disabledDuringWalk is skipped, and enabledDuringWalk is added only when the walk ends, so it
    // renders in the next frame.
    EXPECT_EQ(walked, std::vector<Camera*>{&first});
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), (std::vector<Camera*>{&first, &enabledDuringWalk}));

    first.onRender = nullptr;
    walked.clear();
    m_Manager->RenderCameras();
    EXPECT_EQ(walked, (std::vector<Camera*>{&first, &enabledDuringWalk}));
}

TEST_F(RenderManagerTest, ACameraDestroyedDuringTheWalkLeavesTheListsAndIsNotCurrent)
{
    std::vector<Camera*> walked;
    RecordingCamera& first = MakeRecordingCamera(0, &walked);
    RecordingCamera& doomed = MakeRecordingCamera(1, &walked);
    Tavik::GameObject& doomedObject = doomed.GetGameObject();
    first.onRender = [&] {
        Forget(doomedObject);
        DestroyWithComponents(&doomedObject);
    };
    m_Manager->RenderCameras();
    EXPECT_EQ(walked, std::vector<Camera*>{&first});
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), std::vector<Camera*>{&first});
    // Its entry no longer resolved when the walk reached it.
    EXPECT_EQ(m_Manager->GetCurrentCamera(), nullptr);
}

TEST_F(RenderManagerTest, ATargetTextureMovesTheCameraOffTheScreenList)
{
    std::vector<Camera*> walked;
    RecordingCamera& screen = MakeRecordingCamera(0, &walked);
    RecordingCamera& offscreen = MakeRecordingCamera(1, &walked);
    RecordingCamera& otherOffscreen = MakeRecordingCamera(-1, &walked);
    auto* texture = new RenderTexture(kCreateObjectDefault);
    offscreen.SetTargetTexture(texture);
    otherOffscreen.SetTargetTexture(texture);
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), std::vector<Camera*>{&screen});
    // Both targeted cameras move to the offscreen list in depth order (-1, then 1), and
    // RenderCameras walks only the screen camera.
    EXPECT_EQ(Listed(m_Manager->GetOffscreenCameras()), (std::vector<Camera*>{&otherOffscreen, &offscreen}));

    m_Manager->RenderCameras();
    EXPECT_EQ(walked, std::vector<Camera*>{&screen});

    offscreen.SetTargetTexture(nullptr);
    // Clearing the target refiles the camera onscreen by depth, so depth 1 follows screen at depth
    // 0.
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), (std::vector<Camera*>{&screen, &offscreen}));
    EXPECT_EQ(Listed(m_Manager->GetOffscreenCameras()), std::vector<Camera*>{&otherOffscreen});

    // A target that is gone counts as none, yet the camera stays filed where it was until re-filed.
    DestroyObject(texture);
    EXPECT_EQ(otherOffscreen.GetTargetTexture(), nullptr);
    otherOffscreen.SetEnabled(false);
    otherOffscreen.SetEnabled(true);
    // Disabling and enabling refiles otherOffscreen; its target now reads as null, so it goes
    // onscreen first at depth -1.
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), (std::vector<Camera*>{&otherOffscreen, &screen, &offscreen}));
    EXPECT_TRUE(m_Manager->GetOffscreenCameras().empty());
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraMakesTheFirstScreenCameraCurrent)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    m_Manager->SetCurrentCamera(&second);
    second.SetEnabled(false);
    // Removing the current camera makes the first onscreen camera current; removing the last
    // camera leaves none.
    EXPECT_EQ(m_Manager->GetCurrentCamera(), &first);

    first.SetEnabled(false);
    EXPECT_EQ(m_Manager->GetCurrentCamera(), nullptr);
    EXPECT_TRUE(m_Manager->GetOnscreenCameras().empty());
}

TEST_F(RenderManagerTest, RemovingAnotherCameraKeepsTheCurrentOne)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    m_Manager->SetCurrentCamera(&second);
    first.SetEnabled(false);
    EXPECT_EQ(m_Manager->GetCurrentCamera(), &second);
    // Removing a camera that is not filed changes nothing.
    m_Manager->RemoveCamera(&first);
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), std::vector<Camera*>{&second});
}

TEST_F(RenderManagerTest, CameraRenderablesKeepKeyOrderAndLeaveWithAllTheirEntries)
{
    CountingRenderable twice;
    CountingRenderable projector;
    CountingRenderable halo;
    m_Manager->AddCameraRenderable(&halo, 3000);
    m_Manager->AddCameraRenderable(&twice, 2501);
    m_Manager->AddCameraRenderable(&projector, 2501);
    m_Manager->AddCameraRenderable(&twice, 2000);

    auto entries = [&] {
        std::vector<std::pair<int, Renderable*>> listed;
        for (const auto& [key, renderable] : m_Manager->GetCameraRenderables())
            listed.emplace_back(key, renderable);
        return listed;
    };
    using Entries = std::vector<std::pair<int, Renderable*>>;
    // Entries are ordered by key, and equal keys keep insertion order, which puts twice before
    // projector at 2501.
    EXPECT_EQ(entries(), (Entries{{2000, &twice}, {2501, &twice}, {2501, &projector}, {3000, &halo}}));

    // Every entry for twice is removed, at both keys; a second removal finds nothing to remove.
    m_Manager->RemoveCameraRenderable(&twice);
    EXPECT_EQ(entries(), (Entries{{2501, &projector}, {3000, &halo}}));
    m_Manager->RemoveCameraRenderable(&twice);
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(RenderManagerTest, SetWindowRectWithoutSurfaceResetsEveryImplicitAspect)
{
    Camera& automatic = MakeCamera("Automatic");
    Camera& halfWidth = MakeCamera("Half");
    halfWidth.SetNormalizedViewportRect(Rectf(0, 0, 0.5F, 1));
    Camera& fixed = MakeCamera("Fixed");
    fixed.SetAspect(2);

    m_Manager->SetWindowRect(Rectf(0, 0, 320, 480), nullptr);
    EXPECT_EQ(m_Manager->GetWindowRect(), Rectf(0, 0, 320, 480));
    EXPECT_EQ(m_Manager->GetSurfaceRect(), Rectf(0, 0, 320, 480));
    // Without a surface, the surface rect equals the window rect. Implicit aspects come from the
    // viewport's pixel size (320/480, and 160/480 for the half-width camera), while the set aspect
    // of 2 is kept.
    EXPECT_FLOAT_EQ(automatic.GetAspect(), 320.0F / 480.0F);
    EXPECT_FLOAT_EQ(halfWidth.GetAspect(), 160.0F / 480.0F);
    EXPECT_FLOAT_EQ(fixed.GetAspect(), 2.0F);

    const Rectf surface(0, 0, 320, 480);
    m_Manager->SetWindowRect(Rectf(0, 0, 480, 320), &surface);
    EXPECT_EQ(m_Manager->GetSurfaceRect(), surface);
    EXPECT_EQ(m_Manager->GetZeroBaseWindowRect(), Rectf(0, 0, 480, 320));
    // With a 320x480 surface and a 480x320 window, the aspect follows the window: 480 / 320 = 1.5.
    EXPECT_FLOAT_EQ(automatic.GetAspect(), 1.5F);
}

TEST_F(RenderManagerTest, ARenderLayerJoinsTheCameraOfItsGameObjectOnly)
{
    Camera& camera = MakeCamera();
    Tavik::GameObject& lonely = MakeGameObject("Lonely", {"Transform"});
    auto* strayLayer = new PlainLayer(kCreateObjectDefault);
    lonely.AddComponent(*strayLayer);
    // A layer on an object with no camera is still registered with the manager, but no camera
    // lists it.
    EXPECT_TRUE(strayLayer->IsAddedToManager());
    EXPECT_TRUE(camera.GetRenderables().empty());
    strayLayer->SetEnabled(false);

    auto* layer = new PlainLayer(kCreateObjectDefault);
    camera.GetGameObject().AddComponent(*layer);
    // A layer joins its own object's camera while enabled; disabling it removes it and enabling it
    // adds it back.
    EXPECT_EQ(camera.GetRenderables(), std::vector<CameraRenderable*>{layer});
    layer->SetEnabled(false);
    EXPECT_TRUE(camera.GetRenderables().empty());
    layer->SetEnabled(true);
    EXPECT_EQ(camera.GetRenderables(), std::vector<CameraRenderable*>{layer});
}

TEST_F(RenderManagerTest, TheRenderingSlotWalksTheCameras)
{
    std::vector<Camera*> walked;
    Camera& camera = MakeRecordingCamera(0, &walked);
    // The engine-services rendering slot drives the same walk as RenderManager::RenderCameras.
    GetEngineServices().rendering->RenderCameras();
    EXPECT_EQ(walked, std::vector<Camera*>{&camera});
}
} // namespace
