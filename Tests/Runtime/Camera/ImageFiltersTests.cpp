/*
 * Tests the per-camera image filter chain: how Prepare takes temporary textures from the pool,
 * which texture each filter reads and writes in DoRender, how filters are ordered and removed,
 * when the camera copy filter is added, and how a camera's render routes its scene through the
 * chain. RecordingFilter logs every call instead of drawing, and Name maps the textures back to
 * roles. Each test calls Prepare before CalcSourceTexture and DoRender, and Cleanup afterwards
 * returns the temporaries. A second fixture checks the viewport a filtered camera gets on a plain
 * GfxDevice.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/RecordingGL.h"
#include "Tests/Support/TargetMakingDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// A filter that records what it was handed, by name.
class RecordingFilter final : public ImageFilter
{
public:
    // m_Log refers to a log owned elsewhere, so several filters append to one ordered list; that
    // log has to outlive the filter.
    RecordingFilter(std::string name, int sortIndex, std::vector<std::string>& log)
        : m_Name(std::move(name)), m_SortIndex(sortIndex), m_Log(log)
    {
    }
    // Only records its arguments, so a filter run once holds exactly one source and one
    // destination.
    void RenderImageFilter(RenderTexture* source, RenderTexture* destination) override
    {
        sources.push_back(source);
        destinations.push_back(destination);
        m_Log.push_back(m_Name);
    }
    int GetImageFilterSortIndex() override { return m_SortIndex; }

    std::vector<RenderTexture*> sources;
    std::vector<RenderTexture*> destinations;

private:
    std::string m_Name;
    int m_SortIndex;
    std::vector<std::string>& m_Log;
};

// A camera in a 480 x 320 window over a device that makes render targets.
class ImageFiltersTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        gGraphicsCaps.InitGLES();
        // 1024 leaves room for the 480 x 320 viewport textures the chain asks the pool for.
        gGraphicsCaps.maxRenderTextureSize = 1024;
        SetGfxDevice(&m_Device);
        m_Camera = &MakeCamera();
        // The camera is made current here; the no-pool case below clears it again to make the pool
        // come up empty.
        m_Manager->SetCurrentCamera(m_Camera);
    }
    void TearDown() override
    {
        // The chain's temporaries go back first, while the camera and device are still set up;
        // objects are destroyed only after the base teardown.
        m_Camera->GetImageFilters().Cleanup();
        ImageFilters::SetRender2TextureRequired(false);
        m_Manager->SetCurrentCamera(nullptr);
        CameraTest::TearDown();
        for (Object* object : m_Objects)
            DestroyObject(object);
        // A test turns render textures off, so they are enabled again before the pool's free
        // buffers are destroyed and the device is unset.
        RenderTexture::SetEnabled(true);
        DestroyFreeTempBuffers();
        SetGfxDevice(nullptr);
        gGraphicsCaps.InitGLES();
    }
    ImageFilters& Chain() { return m_Camera->GetImageFilters(); }
    RecordingFilter& AddFilter(const std::string& name, int sortIndex)
    {
        // m_Filters owns each filter and the chain holds only a raw pointer, so a filter must be
        // removed from the chain before m_Filters lets it go.
        auto& filter = *m_Filters.emplace_back(std::make_unique<RecordingFilter>(name, sortIndex, log));
        Chain().AddImageFilter(&filter);
        return filter;
    }
    RenderTexture* MakeRectangleTarget()
    {
        auto* texture = new RenderTexture(kCreateObjectDefault);
        // 200 x 100 differs from the 480 x 320 viewport, so a temporary's size shows it was sized
        // from the viewport and not from the target.
        texture->SetWidth(200);
        texture->SetHeight(100);
        m_Objects.push_back(texture);
        return texture;
    }
    // Names a texture by its role: a slot of the chain, the target or the screen.
    std::string Name(RenderTexture* texture, RenderTexture* target) const
    {
        if (texture == nullptr)
            return "screen";
        if (texture == target)
            return "target";
        // Only the chain's two slots are checked; a texture in neither is named other, which no
        // case expects.
        for (int slot = 0; slot < 2; ++slot)
            if (texture == m_Camera->GetImageFilters().GetTemporaryTexture(slot))
                return "slot" + std::to_string(slot);
        return "other";
    }

    TargetMakingDevice m_Device;
    Camera* m_Camera = nullptr;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingFilter>> m_Filters;
    std::vector<Object*> m_Objects;
};

TEST_F(ImageFiltersTest, ThePicturePingPongsBetweenTheTemporaryTexturesAndEndsInTheTarget)
{
    struct Case
    {
        int filters;
        bool rectangleTarget;
        std::string scene;          // where the scene is drawn
        std::string depthSlot;      // the slot with the depth buffer
        std::vector<std::string> steps; // each filter's source -> destination
    };
    // Counting back from the last filter, which writes the screen, the scene lands in slot
    // (filters - 1) mod 2: one filter gives slot0, two slot1, three slot0.
    const Case cases[] = {
        {1, false, "slot0", "slot0", {"slot0>screen"}},
        {2, false, "slot1", "slot1", {"slot1>slot0", "slot0>screen"}},
        {3, false, "slot0", "slot0", {"slot0>slot1", "slot1>slot0", "slot0>screen"}},
        // A rectangle target stands in for the second slot.
        {2, true, "target", "slot0", {"target>slot0", "slot0>target"}},
    };
    for (const Case& c : cases)
    {
        const std::string label = std::to_string(c.filters) + (c.rectangleTarget ? " filters, rectangle target" : " filters");
        // The list is copied first because RemoveImageFilter changes the list being walked.
        for (ImageFilter* previous : std::vector<ImageFilter*>(Chain().GetFilters()))
            Chain().RemoveImageFilter(previous);
        // Cleared only after every filter left the chain, so the chain keeps no pointer to a freed
        // filter.
        m_Filters.clear();
        std::vector<RecordingFilter*> filters;
        for (int i = 0; i < c.filters; ++i)
            filters.push_back(&AddFilter("f" + std::to_string(i), i));
        RenderTexture* target = c.rectangleTarget ? MakeRectangleTarget() : nullptr;

        Chain().Prepare(target);
        EXPECT_EQ(Name(Chain().CalcSourceTexture(0, target), target), c.scene) << label;
        for (int slot = 0; slot < 2; ++slot)
        {
            RenderTexture* texture = Chain().GetTemporaryTexture(slot);
            // One filter needs only slot 0, two or more need both; a rectangle target takes the
            // second slot's place, leaving only slot 0.
            const bool usedSlot = c.rectangleTarget ? slot == 0 : slot < std::min(c.filters, 2);
            ASSERT_EQ(texture != nullptr, usedSlot) << label << " slot " << slot;
            if (texture == nullptr)
                continue;
            // Only the slot the case names gets a depth buffer, with depth format 2; every other
            // slot has 0.
            EXPECT_EQ(texture->GetDepthFormat(), "slot" + std::to_string(slot) == c.depthSlot ? 2 : 0) << label;
            EXPECT_EQ(texture->GetWidth(), 480) << label;
            EXPECT_EQ(texture->GetHeight(), 320) << label;
        }
        Chain().DoRender(target);
        std::vector<std::string> steps;
        for (RecordingFilter* filter : filters)
        {
            ASSERT_EQ(filter->sources.size(), 1u) << label;
            steps.push_back(Name(filter->sources[0], target) + ">" + Name(filter->destinations[0], target));
        }
        EXPECT_EQ(steps, c.steps) << label;
        // Cleanup returns both temporaries, so the next case starts with empty slots.
        Chain().Cleanup();
        EXPECT_EQ(Chain().GetTemporaryTexture(0), nullptr);
        EXPECT_EQ(Chain().GetTemporaryTexture(1), nullptr);
    }
}

// Added as late, a, b, first; sorted by index with equal indexes in insertion order, and the copy
// filter sorts at 100000.
TEST_F(ImageFiltersTest, EqualSortIndexesKeepTheirOrderAndTheCopyFilterComesLast)
{
    AddFilter("late", 200000);
    AddFilter("a", 5);
    AddFilter("b", 5);
    AddFilter("first", 1);
    Chain().AddImageFilter(&CameraCopyFilter::Get());
    std::vector<int> indexes;
    for (ImageFilter* filter : Chain().GetFilters())
        indexes.push_back(filter->GetImageFilterSortIndex());
    EXPECT_EQ(indexes, (std::vector<int>{1, 5, 5, 100000, 200000}));
    // The copy filter leaves before rendering, so the log holds only the recording filters, in
    // sorted order.
    Chain().RemoveImageFilter(&CameraCopyFilter::Get());
    Chain().Prepare(nullptr);
    Chain().DoRender(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "a", "b", "late"}));
}

TEST_F(ImageFiltersTest, RemovingAFilterThatIsNotInTheChainChangesNothing)
{
    RecordingFilter& kept = AddFilter("kept", 0);
    // stranger shares the log but was never added to the chain.
    RecordingFilter stranger("stranger", 0, log);
    Chain().RemoveImageFilter(&stranger);
    EXPECT_EQ(Chain().GetFilters(), (std::vector<ImageFilter*>{&kept}));
}

TEST_F(ImageFiltersTest, TheCopyFilterComesWithTheRenderToTextureFlagAndGoesWithItOrWithATargetTexture)
{
    const std::vector<ImageFilter*> copyOnly{&CameraCopyFilter::Get()};
    ImageFilters::SetRender2TextureRequired(true);
    // With the flag set and no filter of the camera's own, Prepare adds the copy filter; a second
    // Prepare does not add it again.
    Chain().Prepare(nullptr);
    EXPECT_EQ(Chain().GetFilters(), copyOnly);
    Chain().Prepare(nullptr);
    EXPECT_EQ(Chain().GetFilters(), copyOnly) << "added once";

    ImageFilters::SetRender2TextureRequired(false);
    Chain().Prepare(nullptr);
    EXPECT_TRUE(Chain().GetFilters().empty()) << "the flag cleared";

    ImageFilters::SetRender2TextureRequired(true);
    Chain().Prepare(nullptr);
    // The Prepare with no target adds the copy filter first, so the Prepare with a target shows
    // that a target removes it.
    Chain().Prepare(MakeRectangleTarget());
    EXPECT_TRUE(Chain().GetFilters().empty()) << "a target texture";

    // A camera with a filter of its own needs no copy.
    RecordingFilter& own = AddFilter("own", 0);
    Chain().Prepare(nullptr);
    EXPECT_EQ(Chain().GetFilters(), (std::vector<ImageFilter*>{&own}));
}

TEST_F(ImageFiltersTest, WithoutRenderTexturesOrATextureFromThePoolTheChainSitsOut)
{
    RecordingFilter& filter = AddFilter("f", 0);
    struct Case
    {
        const char* what;
        bool renderTextures;
        bool currentCamera; // viewport-sized textures need the current camera
    };
    for (const Case c : {Case{"render textures off", false, true}, Case{"no texture from the pool", true, false}})
    {
        // Either case leaves the chain out: CalcSourceTexture hands back the target itself, the
        // filter never runs and no temporary is taken.
        RenderTexture::SetEnabled(c.renderTextures);
        m_Manager->SetCurrentCamera(c.currentCamera ? m_Camera : nullptr);
        RenderTexture* target = MakeRectangleTarget();
        Chain().Prepare(target);
        EXPECT_EQ(Chain().CalcSourceTexture(0, target), target) << c.what;
        Chain().DoRender(target);
        EXPECT_TRUE(filter.sources.empty()) << c.what;
        EXPECT_EQ(Chain().GetTemporaryTexture(0), nullptr) << c.what;
        // Render textures are enabled again at the end of each case, so the next case starts from
        // the usual state.
        RenderTexture::SetEnabled(true);
    }
}

TEST_F(ImageFiltersTest, ACameraDrawsItsSceneIntoTheFilterTextureAndTheFilterWritesTheScreen)
{
    RecordingFilter& filter = AddFilter("f", 0);
    // Nothing is cleared, so no clear call is issued for this render.
    m_Camera->SetClearFlags(kCameraClearNothing);
    m_Camera->RenderCamera(2, nullptr, std::string());
    ASSERT_EQ(filter.sources.size(), 1u);
    RenderTexture* const sceneTexture = filter.sources[0];
    ASSERT_NE(sceneTexture, nullptr);
    EXPECT_EQ(sceneTexture->GetDepthFormat(), 2);
    // The scene was drawn with the filter texture as the device's target.
    EXPECT_TRUE(sceneTexture->GetDeviceTarget().IsValid());
    // The recording filter binds nothing, so the last target the device made active is still the
    // one the scene was drawn into.
    EXPECT_EQ(m_Device.active.object, sceneTexture->GetDeviceTarget().object);
    // A null destination means the filter wrote the screen.
    EXPECT_EQ(filter.destinations[0], nullptr);
    // The textures went back to the pool and the camera's target is the screen again.
    EXPECT_EQ(Chain().GetTemporaryTexture(0), nullptr);
    EXPECT_EQ(m_Camera->GetCurrentTargetTexture(), nullptr);

    // With an explicit replacement shader the filters do not run.
    Shader* replacement = new Shader(kCreateObjectDefault);
    m_Objects.push_back(replacement);
    m_Camera->RenderCamera(2, replacement, std::string());
    // The count stays 1: the second render did not call the filter.
    EXPECT_EQ(filter.sources.size(), 1u);
}

// On this device render textures get no target: a filtered camera draws its scene on the screen,
// in its own viewport.
class ImageFiltersOnThisDeviceTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        gGraphicsCaps.InitGLES();
        // A plain GfxDevice instead of the device that makes render targets.
        m_Device = std::make_unique<GfxDevice>();
        SetGfxDevice(m_Device.get());
    }
    void TearDown() override
    {
        // The base teardown runs before the free temporary buffers are destroyed and the device is
        // unset.
        CameraTest::TearDown();
        DestroyFreeTempBuffers();
        SetGfxDevice(nullptr);
        m_Device.reset();
    }

    RecordingGL m_GL;
    std::unique_ptr<GfxDevice> m_Device;
};

TEST_F(ImageFiltersOnThisDeviceTest, AFilteredCameraKeepsItsScreenViewport)
{
    std::vector<std::string> log;
    // A local filter, so it is removed with the chain's Cleanup inside the loop and outlives every
    // use.
    RecordingFilter filter("f", 0, log);
    Camera& filtered = MakeCamera("Filtered");
    filtered.GetImageFilters().AddImageFilter(&filter);
    Camera& plain = MakeCamera("Plain");
    std::vector<std::vector<int>> viewports;
    for (Camera* camera : {&plain, &filtered})
    {
        camera->SetNormalizedViewportRect(Rectf(0.5F, 0.25F, 0.5F, 0.5F));
        m_Manager->SetCurrentCamera(camera);
        camera->DoSetup(2 | 4);
        std::vector<int> viewport(4);
        m_Device->GetViewport(viewport.data());
        viewports.push_back(viewport);
        EXPECT_EQ(camera->GetCurrentTargetTexture(), nullptr);
        // Returns any temporaries so the next camera starts from an empty pool.
        camera->GetImageFilters().Cleanup();
    }
    EXPECT_EQ(viewports[1], viewports[0]);
    // The normalized rect (0.5, 0.25, 0.5, 0.5) of the 480 x 320 window gives x = 240, y = 80,
    // width 240, height 160.
    EXPECT_EQ(viewports[0], (std::vector<int>{240, 80, 240, 160}));
    m_Manager->SetCurrentCamera(nullptr);
}
} // namespace
