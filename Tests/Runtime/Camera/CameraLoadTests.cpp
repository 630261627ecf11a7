/*
 * Checks that camera settings survive loading from disk. One fixture runs the pack tool to build a
 * data folder from a description, switches into it and loads object 3 of level0 through a
 * path-name persistent manager; its teardown destroys every loaded object before removing the
 * folder. Other tests read older stored layouts, given as small structs with their own Transfer
 * methods, into a live camera through the tolerant reader and check how each old field lands.
 */
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/TolerantRead.h"
#include "Tests/Support/RunProcess.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// Both paths come from build-time directory macros, so the tests run from any working directory.
const std::string kPackTool = std::string(TAVIK_BINARY_DIR) + "/Tools/Pack/tavik_pack";
const std::string kDescription = std::string(TAVIK_SOURCE_DIR) + "/Tests/Runtime/Camera/Data/CameraPack.json";

// Parses whitespace-separated hex pairs; runs of extra spaces are skipped by the stream, and a
// token that is not hex makes stoul throw.
std::vector<uint8_t> HexBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair)
        bytes.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
    return bytes;
}

// Builds the description's data folder with the pack tool and loads from inside it, as the
// player does; everything loaded is destroyed afterwards.
class PackedCameraTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The process id in the folder name keeps concurrent test processes from sharing a folder.
        m_Folder = std::filesystem::temp_directory_path() / ("camera-pack-" + std::to_string(::getpid()));
        const ProcessResult built = RunProcess(kPackTool, {"build", kDescription, "-o", m_Folder.string()});
        // A failed build stops SetUp here, leaving m_Persistent null so TearDown neither destroys
        // objects nor restores the directory.
        ASSERT_EQ(built.exitStatus, 0) << built.output << built.errors;
        m_Previous = std::filesystem::current_path();
        // The packed files are then found by their bare names, such as level0.
        std::filesystem::current_path(m_Folder);
        m_Persistent = &CreatePathNamePersistentManager(0, 2);
    }
    void TearDown() override
    {
        if (m_Persistent != nullptr)
        {
            // Objects with positive instance IDs are taken as the loaded ones. IDs are gathered
            // first and looked up again later, because destroying one object can destroy others in
            // the list.
            std::vector<Object*> live;
            Object::FindObjectsOfType(Object::GetClassIDStatic(), &live);
            std::vector<int32_t> loaded;
            for (Object* object : live)
                if (object->GetInstanceID() > 0)
                    loaded.push_back(object->GetInstanceID());
            // Game objects first, with their components, so that none outlives the other.
            for (const int32_t id : loaded)
                if (auto* gameObject = dynamic_cast<Tavik::GameObject*>(Object::IDToPointer(id)))
                    DestroyWithComponents(gameObject);
            // A second pass destroys loaded objects that were not components of a game object; IDs
            // already gone look up as null and are skipped.
            for (const int32_t id : loaded)
                if (Object* object = Object::IDToPointer(id))
                    DestroyObject(object);
            // The persistent manager goes while the current directory is still the data folder.
            DestroyPathNamePersistentManager();
            std::filesystem::current_path(m_Previous);
        }
        // Runs even when the build failed, to remove anything it left behind.
        std::filesystem::remove_all(m_Folder);
        CameraTest::TearDown();
    }
    Camera* LoadCamera()
    {
        // Object 3 of level0 is where the description puts the camera.
        const int32_t id = m_Persistent->GetInstanceIDFromPathAndFileID("level0", 3);
        return dynamic_cast<Camera*>(ReadObjectFromPersistentManager(id));
    }

    std::filesystem::path m_Folder;
    std::filesystem::path m_Previous;
    PersistentManager* m_Persistent = nullptr;
};

TEST_F(PackedCameraTest, ACameraWrittenByThePackToolLoadsItsSettings)
{
    Camera* camera = LoadCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetClearFlags(), 2u);
    EXPECT_EQ(camera->GetBackgroundColor(), ColorRGBAf(0.25F, 0.5F, 0.75F, 1));
    EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(0, 0, 0.5F, 1));
    EXPECT_EQ(camera->GetNear(), 1.0F);
    EXPECT_EQ(camera->GetFar(), 50.0F);
    EXPECT_EQ(camera->GetFov(), 40.0F);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetOrthographicSize(), 7.0F);
    EXPECT_EQ(camera->GetDepth(), -1.0F);
    EXPECT_EQ(camera->GetCullingMask(), 5u);
    EXPECT_EQ(camera->GetGameObject().GetName(), "Eye");
    EXPECT_EQ(camera->GetPosition(), Vector3f(0, 1, -10));
    // Loaded active and enabled: filed with the render manager, its aspect from its half of the window.
    EXPECT_EQ(Listed(m_Manager->GetOnscreenCameras()), std::vector<Camera*>{camera});
    // The viewport is half the 480 by 320 window: 240 / 320 = 0.75.
    EXPECT_FLOAT_EQ(camera->GetAspect(), 240.0F / 320.0F);
}

TEST_F(PackedCameraTest, StoredBytesFollowTheStreamedLayoutByHand)
{
    std::ifstream in(m_Folder / "level0", std::ios::binary);
    // The file's raw bytes, compared against the layout spelled out by hand.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SerializedFile file;
    ASSERT_TRUE(file.InitializeMemory("level0", bytes.data(), static_cast<int>(bytes.size()), 0));
    // The at call throws if the file has no object 3.
    const SerializedFile::ObjectInfo& info = file.GetObjects().at(3);
    EXPECT_EQ(info.classID, 20);
    // Only that object's bytes, from its start offset for its stored size.
    const std::vector<uint8_t> stored(bytes.begin() + info.byteStart, bytes.begin() + info.byteStart + info.byteSize);
    // m_GameObject (file 0, path 1), m_Enabled 1 and padding, clear flags 2, colour (0.25, 0.5, 0.75, 1),
    // viewport (0, 0, 0.5, 1), near 1, far 50, fov 40, orthographic 1 and padding, size 7, depth -1,
    // culling mask 5, no target texture.
    EXPECT_EQ(stored, HexBytes("00 00 00 00 01 00 00 00  01 00 00 00  02 00 00 00 "
                               "00 00 80 3e 00 00 00 3f 00 00 40 3f 00 00 80 3f "
                               "00 00 00 00 00 00 00 00 00 00 00 3f 00 00 80 3f "
                               "00 00 80 3f 00 00 48 42 00 00 20 42  01 00 00 00 "
                               "00 00 e0 40 00 00 80 bf 05 00 00 00  00 00 00 00 00 00 00 00"));
}

// The stored form before version 2: the projection lived in a viewport record.
struct OldCamera
{
    uint8_t enabled = 1;
    // A clear-flags mask in the old form; after loading it reads as background mode 2.
    uint32_t clearFlags = 0x4100;
    Rectf viewportRect{0, 0.25F, 1, 0.5F};
    ColorRGBAf background{1, 0, 0, 1};
    Viewport viewport;
    float depth = 3;
    BitField cullingMask{0x10};

    // The type string makes the stored form name its type Camera.
    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(enabled, "m_Enabled", "bool");
        // Aligns the stream after the one-byte flag, as the old layout did.
        transfer.Align();
        transfer.Transfer(clearFlags, "m_ClearFlags");
        transfer.Transfer(viewportRect, "m_NormalizedViewPortRect");
        transfer.Transfer(background, "m_BackGroundColor");
        transfer.Transfer(viewport, "m_Viewport");
        transfer.Transfer(depth, "m_Depth");
        transfer.Transfer(cullingMask, "m_CullingMask");
    }
};

// A version-2 camera that still names its flag the old way.
struct OldNamedCamera
{
    uint8_t orthographic = 1;
    float orthographicSize = 9;

    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Declares version 2, so the reader takes this as a current-version camera with only its
        // field names differing.
        transfer.SetVersion(2);
        transfer.TransferWithTypeString(orthographic, "is ortho graphic", "bool");
        transfer.Align();
        transfer.Transfer(orthographicSize, "orthographic size");
    }
};

TEST_F(CameraTest, AnOldFormatCameraLoadsThroughTheTolerantReader)
{
    Camera& camera = MakeCamera();
    OldCamera old;
    old.viewport.nearClip = 2;
    old.viewport.farClip = 200;
    old.viewport.fieldOfView = 33;
    old.viewport.orthographicSize = 12;
    old.viewport.orthographic = true;
    old.viewport.aspect = 9;
    // Feeds the old struct's stored form into the camera, which takes the projection values out of
    // the old viewport record.
    ReadTolerantly(old, camera);
    // The awake step after loading is what turns the old clear-flags mask into a background mode.
    camera.AwakeFromLoad(kDidLoadFromDisk);

    EXPECT_EQ(camera.GetClearFlags(), 2u);
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0, 0.25F, 1, 0.5F));
    EXPECT_EQ(camera.GetBackgroundColor(), ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(camera.GetNear(), 2.0F);
    EXPECT_EQ(camera.GetFar(), 200.0F);
    EXPECT_EQ(camera.GetFov(), 33.0F);
    EXPECT_EQ(camera.GetOrthographicSize(), 12.0F);
    EXPECT_TRUE(camera.GetOrthographic());
    EXPECT_EQ(camera.GetDepth(), 3.0F);
    EXPECT_EQ(camera.GetCullingMask(), 0x10u);
    // The record's aspect is not used: the camera's follows its pixel rectangle.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 480.0F / 160.0F);

    OldCamera cleared;
    cleared.clearFlags = 0;
    ReadTolerantly(cleared, camera);
    camera.AwakeFromLoad(kDidLoadFromDisk);
    // An old mask of 0 becomes mode 4.
    EXPECT_EQ(camera.GetClearFlags(), 4u);
}

TEST_F(CameraTest, AnOldViewportRecordKeepsItsDefaultsForMissingFields)
{
    Camera& camera = MakeCamera();
    OldCamera old;
    ReadTolerantly(old, camera);
    // These are the record's own defaults, not a new camera's 0.3 and 60, so a record read from
    // old data replaces the camera's values wholesale.
    EXPECT_EQ(camera.GetNear(), 0.1F);
    EXPECT_EQ(camera.GetFar(), 1000.0F);
    EXPECT_EQ(camera.GetFov(), 47.0F);
    EXPECT_EQ(camera.GetOrthographicSize(), 100.0F);
    EXPECT_FALSE(camera.GetOrthographic());
}

TEST_F(CameraTest, TheOldFlagNameReadsAsOrthographic)
{
    Camera& camera = MakeCamera();
    OldNamedCamera old;
    ReadTolerantly(old, camera);
    EXPECT_TRUE(camera.GetOrthographic());
    EXPECT_EQ(camera.GetOrthographicSize(), 9.0F);
}
} // namespace
