/*
 * Drives the run's single flare manager through cameras and flare entries, and checks the fade
 * value it keeps for each camera and entry. Each fixture helper records what it makes, so TearDown
 * can delete those entries and unregister those cameras. Fade finds an entry by handle and reads
 * the fade at the same position in that camera's list, so fades and entries must stay aligned by
 * index; the deletion test checks this too. Frames steps a camera by fixed thirtieths of a second,
 * so fades can be traced step by step.
 */
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One step is a thirtieth of a second. The tests expect a visible flare to gain 0.1 per step, so
// ten steps reach full.
constexpr float kFrame = 1.0F / 30;

// The run's flare manager with the cameras and entries a test made, taken out again afterwards.
class FlareManagerTest : public CameraTest
{
protected:
    // The manager comes from FlareManager::Get and lives for the whole run. Entries and cameras
    // left here would carry into later tests.
    void TearDown() override
    {
        for (const int handle : m_Handles)
            Flares().DeleteFlare(handle);
        for (const Camera* camera : m_Cameras)
            Flares().RemoveCamera(*camera);
        CameraTest::TearDown();
    }
    static FlareManager& Flares() { return FlareManager::Get(); }
    // Only cameras made here get a fade list. A camera from MakeCamera alone has none, as the last
    // test checks.
    Camera& MakeFlareCamera()
    {
        Camera& camera = MakeCamera();
        Flares().AddCamera(camera);
        m_Cameras.push_back(&camera);
        return camera;
    }
    int AddFlare(const Vector3f& position, uint32_t layers = 1)
    {
        // The new entry gets its position and layer mask straight away, with a white colour. The
        // layer mask defaults to bit 0.
        const int handle = Flares().AddFlare();
        Flares().UpdateFlare(handle, nullptr, position, false, 1, layers, ColorRGBAf(1, 1, 1, 1));
        m_Handles.push_back(handle);
        return handle;
    }
    float Fade(const Camera& camera, int handle) const
    {
        // -1 marks a missing handle or a camera without a list. No test ever expects it as a fade.
        const std::vector<float>* fades = Flares().GetFades(camera);
        const std::vector<FlareManager::FlareEntry>& entries = Flares().GetEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].handle == handle)
                return fades != nullptr && i < fades->size() ? (*fades)[i] : -1.0F;
        return -1.0F;
    }
    void Frames(const Camera& camera, int count)
    {
        for (int i = 0; i < count; ++i)
            Flares().Update(camera, kFrame);
    }

    std::vector<int> m_Handles;
    std::vector<const Camera*> m_Cameras;
};

TEST_F(FlareManagerTest, AFlareReachesFullInAThirdOfASecondAndFadesFromFullInTwoThirds)
{
    Camera& camera = MakeFlareCamera();
    const int handle = AddFlare(Vector3f(0, 0, 10));
    // In exact arithmetic, nine steps give 0.9, but the float sum is only checked to be below 1.
    // The tenth step must land on exactly 1, and five more must keep it there.
    Frames(camera, 9);
    EXPECT_LT(Fade(camera, handle), 1.0F);
    Frames(camera, 1);
    EXPECT_FLOAT_EQ(Fade(camera, handle), 1.0F);
    Frames(camera, 5);
    EXPECT_FLOAT_EQ(Fade(camera, handle), 1.0F);

    // Out of the viewport: down by half the speed.
    Flares().UpdateFlare(handle, nullptr, Vector3f(100, 0, 10), false, 1, 1, ColorRGBAf(1, 1, 1, 1));
    // Out of view, the fade drops at half speed, 0.05 a step, so about twenty steps empty it. Some
    // fade remains after nineteen steps, and after twenty-one it is held at 0.
    Frames(camera, 19);
    EXPECT_GT(Fade(camera, handle), 0.0F);
    Frames(camera, 2);
    EXPECT_EQ(Fade(camera, handle), 0.0F);
}

TEST_F(FlareManagerTest, HiddenPlacesAndTheIgnoreRaycastLayerKeepAFlareDark)
{
    Camera& camera = MakeFlareCamera();
    const int beyondFar = AddFlare(Vector3f(0, 0, camera.GetFar() + 1));
    const int outside = AddFlare(Vector3f(100, 0, 10));
    // Mask bit 1 alone keeps a flare dark even when it is in view. Adding bit 0 makes it visible.
    const int layerOne = AddFlare(Vector3f(0, 0, 10), 1u << 1);
    const int visible = AddFlare(Vector3f(0, 0, 10), 1u << 1 | 1u);
    Frames(camera, 20);
    EXPECT_EQ(Fade(camera, beyondFar), 0.0F);
    EXPECT_EQ(Fade(camera, outside), 0.0F);
    EXPECT_EQ(Fade(camera, layerOne), 0.0F);
    EXPECT_EQ(Fade(camera, visible), 1.0F);
}

TEST_F(FlareManagerTest, AColliderBetweenCameraAndFlareHidesItUnlessOnLayerOne)
{
    ManagerContext& context = GetManagerContext();
    // The context's physics manager is swapped for a fresh one and put back at the end, so the
    // colliders exist only for this test.
    Object* previous = context.m_Managers[ManagerContext::kPhysicsManager];
    auto* physics =
        static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    context.m_Managers[ManagerContext::kPhysicsManager] = physics;
    physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    std::vector<Tavik::GameObject*> walls;
    // The wall at x 0 on layer 0 stands between the camera and the flare at (0, 0, 10). The wall
    // at x -2 on layer 1 stands in front of the flare at (-2, 0, 10) and must not hide it.
    for (const auto& [x, layer] : {std::pair{0.0F, 0}, std::pair{-2.0F, 1}})
    {
        // Placed and on its layer before the collider makes its shape there.
        Tavik::GameObject* wall = CreateGameObject("Wall", {"Transform"});
        wall->SetLayer(layer);
        wall->QueryComponent<Transform>()->SetPosition(Vector3f(x, 0, 5));
        ASSERT_NE(AddComponent(*wall, "BoxCollider", nullptr), nullptr);
        walls.push_back(wall);
    }

    // Checks that the collider really made a physics shape before any hiding is expected.
    ASSERT_NE(walls[0]->QueryComponent<BoxCollider>()->GetShape(), kit::kNoId);
    Camera& camera = MakeFlareCamera();
    const int behindWall = AddFlare(Vector3f(0, 0, 10));
    const int beforeWall = AddFlare(Vector3f(0, 0, 4));
    const int beside = AddFlare(Vector3f(2, 0, 10));
    const int behindLayerOne = AddFlare(Vector3f(-2, 0, 10));
    Frames(camera, 20);
    EXPECT_EQ(Fade(camera, behindWall), 0.0F);
    EXPECT_EQ(Fade(camera, beforeWall), 1.0F);
    EXPECT_EQ(Fade(camera, beside), 1.0F);
    EXPECT_EQ(Fade(camera, behindLayerOne), 1.0F);

    // The wall goes: the flare comes back.
    DestroyObject(walls[0]);
    // Once nothing blocks the flare, ten steps of 0.1 are enough to bring it back to full.
    Frames(camera, 10);
    EXPECT_EQ(Fade(camera, behindWall), 1.0F);

    DestroyObject(walls[1]);
    context.m_Managers[ManagerContext::kPhysicsManager] = previous;
    DestroyObject(physics);
}

TEST_F(FlareManagerTest, CamerasFadeOnTheirOwnAndDeletingKeepsTheOthersFades)
{
    Camera& first = MakeFlareCamera();
    const int a = AddFlare(Vector3f(0, 0, 10));
    const int b = AddFlare(Vector3f(0, 0, 10));
    Frames(first, 3);
    Camera& second = MakeFlareCamera();
    const int c = AddFlare(Vector3f(0, 0, 10));
    Frames(first, 2);
    Frames(second, 1);
    // Traced at 0.1 a step: a has had five steps of the first camera, c only two, and the second
    // camera has stepped once.
    EXPECT_FLOAT_EQ(Fade(first, a), 0.5F);
    EXPECT_FLOAT_EQ(Fade(first, c), 0.2F);
    EXPECT_FLOAT_EQ(Fade(second, a), 0.1F);

    Flares().UpdateFlare(c, nullptr, Vector3f(100, 0, 10), false, 1, 1, ColorRGBAf(1, 1, 1, 1));
    Frames(first, 1);
    Flares().DeleteFlare(b);
    // The first camera's next step raises a to 0.6. With c now out of view, c drops by 0.05 to
    // 0.15. The second camera was not stepped, so its c stays at 0.1. Deleting b in between must
    // not shift any of these.
    EXPECT_FLOAT_EQ(Fade(first, a), 0.6F);
    EXPECT_FLOAT_EQ(Fade(first, c), 0.15F);
    EXPECT_FLOAT_EQ(Fade(second, a), 0.1F);
    EXPECT_FLOAT_EQ(Fade(second, c), 0.1F);
    EXPECT_EQ(Flares().GetFades(first)->size(), Flares().GetEntries().size());

    // A camera without a list is left alone.
    Camera& unlisted = MakeCamera();
    Flares().RemoveCamera(unlisted);
    Flares().Update(unlisted, kFrame);
    EXPECT_EQ(Flares().GetFades(unlisted), nullptr);
}

TEST_F(FlareManagerTest, ALensFlaresColourReachesItsEntryAtTheNextUpdate)
{
    // Rebuilding the message tables drops every earlier registration, so the box renderer's
    // handlers are passed in to be registered again.
    RebuildEngineMessageHandlers(&RegisterBoxRendererHandlers);
    Tavik::GameObject& owner = MakeGameObject("Flare", {"Transform", "LensFlare"});
    LensFlare* lens = owner.QueryComponent<LensFlare>();
    ASSERT_NE(lens, nullptr);
    ASSERT_NE(lens->GetHandle(), 0);
    const auto entry = [&] {
        for (const FlareManager::FlareEntry& e : Flares().GetEntries())
            if (e.handle == lens->GetHandle())
                return e;
        return FlareManager::FlareEntry{};
    };
    lens->SetColor(ColorRGBAf(1, 0, 0, 1));
    // The colour set just above has not reached the entry yet, which still holds white with zero
    // alpha. The brightness change that follows brings both values across, while a moved transform
    // shows up at once.
    EXPECT_EQ(entry().color, ColorRGBAf(1, 1, 1, 0));
    lens->SetBrightness(0.5F);
    EXPECT_EQ(entry().color, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(entry().brightness, 0.5F);
    owner.QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(entry().position, Vector3f(1, 2, 3));
}
} // namespace
