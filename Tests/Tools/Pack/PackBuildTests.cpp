/*
 * Tests the tavik_pack command-line tool by building data folders from JSON descriptions and
 * loading the results back the way the player does. PackBuildTest gives each test a fresh
 * temporary folder; Build writes a description there and runs the tool as a separate process, with
 * Output() as its target. DescriptionParts and Describe assemble mainData's required global
 * managers around the few parts a test changes, and Level and Linked add a level file and linked
 * game objects. DataFolderLoad switches into a built folder, creates the persistent manager and,
 * when destroyed, removes what was loaded and switches back, so loads must not overlap. Refused
 * builds must exit with status 1, print a matching message and leave no Bundle folder; verify and
 * dump are checked on built files as well.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Graphics/ImageFixtures.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"
#include "Tests/Support/RecordingGL.h"
#include "Tools/ToneBuild/OggVorbisEncoder.h"
#include "Tests/Support/RunProcess.h"
#include "Tools/ToneBuild/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
// Absolute path of the tool under the binary directory; the tests run it through RunProcess as its
// own process, so what they check is its exit status, its output and its error text.
const std::string kPackTool = std::string(TAVIK_BINARY_DIR) + "/Tools/Pack/tavik_pack";
// Built at build time from Tests/Tools/Pack/Data/PackSample.json by tavik_data_folder.
const std::string kSampleFolder = std::string(TAVIK_BINARY_DIR) + "/Tests/Tools/Pack/PackSample/Data";

// Reads the whole file as raw bytes. A path that cannot be opened leaves the stream failed, and
// the iterators then yield an empty vector, which the later parses and searches fail on.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads data files through the player's persistent manager from inside the data folder, as the
// player does.
class DataFolderLoad
{
public:
    // The previous directory is saved first so the destructor can return to it. Classes are
    // registered and initialized before the manager is created, and the directory change also
    // comes before it, so bare file names such as "mainData" resolve inside the folder.
    explicit DataFolderLoad(const std::string& folder) : m_Previous(std::filesystem::current_path())
    {
        EnsureDataFileTestClassesRegistered();
        GetManagerContext().InitializeClasses();
        std::filesystem::current_path(folder);
        m_Manager = &CreatePathNamePersistentManager(0, 2);
    }
    ~DataFolderLoad()
    {
        // What was read from the files goes with the manager, so the next load starts clean.
        std::vector<Object*> live;
        // IDs are collected first and looked up again before each destruction, because destroying
        // one object can take others with it (a game object takes its components). A stale pointer
        // is never used: an ID that no longer resolves is skipped. Only objects with a positive
        // instance ID are destroyed, and the manager goes only after them.
        Object::FindObjectsOfType(Object::GetClassIDStatic(), &live);
        std::vector<int32_t> loaded;
        for (Object* object : live)
            if (object->GetInstanceID() > 0)
                loaded.push_back(object->GetInstanceID());
        for (const int32_t id : loaded)
            if (Object* object = Object::IDToPointer(id))
                DestroyObject(object);
        DestroyPathNamePersistentManager();
        // The directory is restored last, once nothing from the folder is left to read.
        std::filesystem::current_path(m_Previous);
    }

    // The live object of the instance ID, read from its file when it is not loaded yet (as a
    // reference resolves).
    template <class T>
    static T* Resolve(int32_t instanceID)
    {
        // Static, so entries reached through other objects, such as resource container references,
        // resolve without a manager handle. dynamic_cast yields null both when nothing could be
        // read and when the object is of another class, which is why the callers assert non-null
        // before use.
        Object* object = Object::IDToPointer(instanceID);
        return dynamic_cast<T*>(object != nullptr ? object : ReadObjectFromPersistentManager(instanceID));
    }

    template <class T>
    T* Load(const std::string& path, int32_t fileID)
    {
        // Turns the path and file ID into an instance ID through this load's manager and resolves
        // it. The path is relative to the data folder, which is the working directory while this
        // object lives.
        return Resolve<T>(m_Manager->GetInstanceIDFromPathAndFileID(path, fileID));
    }

    // Public so tests can call the manager directly: LoadFileCompletely, GetFileID, GetPathName
    // and SetPathRemap.
    PersistentManager* m_Manager;

private:
    // The working directory before construction, restored by the destructor.
    std::filesystem::path m_Previous;
};

class PackBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in this array with a unique suffix and creates the
        // directory, so after the call the array holds the folder's path. If the call fails, the
        // ASSERT ends SetUp and gtest skips the test body.
        char pattern[] = "/tmp/tavik_pack_buildXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    // Removes the description, the side files the tests write and any bundle, so every test starts
    // with no Bundle folder.
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Each call writes to the same description.json, replacing the previous one, and runs the
    // build subcommand into Output(). The result carries the exit status, the output and the error
    // text; whether the build succeeded is left to the caller to assert.
    ProcessResult Build(const std::string& description)
    {
        const std::string path = m_Folder + "/description.json";
        std::ofstream(path) << description;
        return RunProcess(kPackTool, {"build", path, "-o", Output()});
    }
    // Data sits one level below Bundle, so the checks that a refused build wrote nothing look for
    // Bundle itself, which also catches an empty or partly written Data.
    std::string Output() const { return m_Folder + "/Bundle/Data"; }

    std::string m_Folder;
};

// The parts of a description around the global managers that are registered today, each at its
// slot's file ID in mainData.
struct DescriptionParts
{
    // Each part is JSON text pasted into Describe unchanged. player, build and resources are whole
    // objects used as those managers' "fields" and default to an empty object, which leaves every
    // field at the class's default.
    std::string player = "{}";
    std::string build = "{}";
    std::string resources = "{}";
    // mainDataExtra is appended after the last object of mainData and otherFiles after the
    // mainData file entry, so each must begin with a comma, as in ", {\"class\": \"TextAsset\"}".
    // Empty adds nothing.
    std::string mainDataExtra;
    std::string otherFiles;

    // Each builder returns a changed copy and leaves the receiver alone, so chains such as
    // DescriptionParts().Resources(...).MainData(...) compose. Calling the same builder twice
    // keeps only the last text, with no appending.
    DescriptionParts Player(const std::string& fields) const { return With(&DescriptionParts::player, fields); }
    DescriptionParts Build(const std::string& fields) const { return With(&DescriptionParts::build, fields); }
    DescriptionParts Resources(const std::string& fields) const { return With(&DescriptionParts::resources, fields); }
    DescriptionParts MainData(const std::string& objects) const { return With(&DescriptionParts::mainDataExtra, objects); }
    DescriptionParts Files(const std::string& files) const { return With(&DescriptionParts::otherFiles, files); }

private:
    // Takes a pointer to a string member so that the five builders share one copy-and-set body;
    // copy.*part selects that member on the copy.
    DescriptionParts With(std::string DescriptionParts::*part, const std::string& text) const
    {
        DescriptionParts copy = *this;
        copy.*part = text;
        return copy;
    }
};

std::string Describe(const DescriptionParts& parts)
{
    // The managers sit at file IDs 1 to 15 and 17, and 16 is left out: the refused cases show that
    // 16 holds the slot of a manager the tool does not build. Objects described without a file ID
    // then start at 18, the first free ID after them. AudioManager gets fixed fields, and the
    // other managers keep their defaults unless a part supplies fields.
    return R"({"files": [{"name": "mainData", "objects": [
        {"class": "PlayerSettings", "fileID": 1, "fields": )" + parts.player + R"(},
        {"class": "InputManager", "fileID": 2},
        {"class": "TagManager", "fileID": 3},
        {"class": "AudioManager", "fileID": 4, "fields": {"m_Volume": 1, "m_SpeedOfSound": 343.3, "Doppler Factor": 0}},
        {"class": "ScriptMapper", "fileID": 5},
        {"class": "MonoManager", "fileID": 6},
        {"class": "RenderManager", "fileID": 7},
        {"class": "TimeManager", "fileID": 8},
        {"class": "AnimationManager", "fileID": 9},
        {"class": "DelayedCallManager", "fileID": 10},
        {"class": "PhysicsManager", "fileID": 11},
        {"class": "BuildSettings", "fileID": 12, "fields": )" + parts.build + R"(},
        {"class": "NotificationManager", "fileID": 13},
        {"class": "QualitySettings", "fileID": 14},
        {"class": "ResourceManager", "fileID": 15, "fields": )" + parts.resources + R"(},
        {"class": "MasterServerInterface", "fileID": 17})" +
           parts.mainDataExtra + "]}" + parts.otherFiles + "]}";
}
} // namespace

TEST(PackBuiltFolderTest, SampleFolderLoadsBackWithFieldsDefaultsAndCrossFileReferences)
{
    // Reads the folder built from the sample description when the project is built, not by this
    // test, so the expected names and numbers mirror that description.
    DataFolderLoad load(kSampleFolder);
    // Loading mainData completely makes its objects live, so the Load calls below find them
    // through IDToPointer. Objects in other files are read on first use through Resolve.
    ASSERT_EQ(load.m_Manager->LoadFileCompletely("mainData", nullptr, -1), 0);

    PlayerSettings* player = load.Load<PlayerSettings>("mainData", 1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->companyName, "Tavik Tests");
    EXPECT_EQ(player->productName, "Pack sample");
    EXPECT_EQ(player->defaultScreenWidth, 640);
    EXPECT_TRUE(player->runInBackground);
    EXPECT_EQ(player->defaultScreenHeight, 768); // not described: the class's default
    // Asserts the exact forward-compatible version stored for PlayerSettings in the sample
    // mainData.
    EXPECT_EQ(player->tavikForwardCompatibleVersion, 22);

    BuildSettings* build = load.Load<BuildSettings>("mainData", 12);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetLevelCount(), 2);
    EXPECT_EQ(build->GetLevelName(1), "Second");
    EXPECT_EQ(build->GetNumericVersion(), GetNumericVersion("2.1.0f1")); // filled in by the tool

    ResourceManager* resources = load.Load<ResourceManager>("mainData", 15);
    ASSERT_NE(resources, nullptr);
    std::map<std::string, TextAsset*> container;
    // GetAll yields a pair of iterators over the container's entries. Each entry's reference is
    // resolved as the player would resolve it, so readme's file, "shared", is read when it is
    // first touched.
    for (auto it = resources->GetAll().first; it != resources->GetAll().second; ++it)
        container[it->first] = DataFolderLoad::Resolve<TextAsset>(it->second.GetInstanceID());
    ASSERT_EQ(container.size(), 2u);
    ASSERT_NE(container["notes/local"], nullptr);
    EXPECT_EQ(container["notes/local"]->GetScript(), "first level");
    EXPECT_EQ(load.m_Manager->GetFileID(container["notes/local"]->GetInstanceID()), 18); // first free after the managers
    ASSERT_NE(container["notes/readme"], nullptr);
    EXPECT_EQ(container["notes/readme"]->GetScript(), "hello");
    // readme's path is "shared" while the container lives in mainData, so this reference crossed
    // files.
    EXPECT_EQ(load.m_Manager->GetPathName(container["notes/readme"]->GetInstanceID()), "shared");
    EXPECT_EQ(load.m_Manager->GetFileID(container["notes/readme"]->GetInstanceID()), 5);

    // level0 was not loaded completely; Load reads file ID 1 on its own.
    TextAsset* second = load.Load<TextAsset>("level0", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetName(), "second");
    EXPECT_EQ(second->GetScript(), "second level");
}

TEST(PackBuiltFolderTest, LevelHierarchyLoadsBackLinked)
{
    DataFolderLoad load(kSampleFolder);
    ASSERT_EQ(load.m_Manager->LoadFileCompletely("level0", nullptr, -1), 0);
    // File IDs follow the described order: the note is 1, the world game object 2 and its transform 3.
    Tavik::GameObject* world = load.Load<Tavik::GameObject>("level0", 2);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetName(), "World");
    EXPECT_EQ(world->GetLayer(), 3);
    // The transform is found through the game object's component list and must be the very object
    // at file ID 3, so the link holds in both directions.
    Transform* worldTransform = world->QueryComponent<Transform>();
    ASSERT_NE(worldTransform, nullptr);
    EXPECT_EQ(worldTransform, load.Load<Transform>("level0", 3));
    EXPECT_EQ(&worldTransform->GetGameObject(), world);
    EXPECT_EQ(worldTransform->GetParent(), nullptr);
    EXPECT_EQ(worldTransform->GetLocalPosition(), Vector3f(1, 2, 3));
    // Children come back in a fixed order: index 0 is Player and index 1 is Lamp, as the lines
    // below assert.
    ASSERT_EQ(worldTransform->GetChildrenCount(), 2);

    Transform* player = worldTransform->GetChild(0);
    EXPECT_EQ(player->GetGameObject().GetName(), "Player");
    EXPECT_EQ(player->GetParent(), worldTransform);
    EXPECT_EQ(player->GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(player->GetLocalPosition(), Vector3f(0, 0, 0)); // not described: the class's default
    EXPECT_EQ(worldTransform->GetChild(1)->GetGameObject().GetName(), "Lamp");
    ASSERT_EQ(player->GetChildrenCount(), 1);
    Transform* camera = player->GetChild(0);
    EXPECT_EQ(camera->GetParent(), player);
    EXPECT_EQ(camera->GetGameObject().GetName(), "Camera");
    EXPECT_FALSE(camera->GetGameObject().IsActive());
    // EXPECT_FLOAT_EQ allows a few units in the last place, so the stored float may differ from
    // the literal only by rounding.
    EXPECT_FLOAT_EQ(camera->GetLocalRotation().y, 0.7071068f);
    EXPECT_TRUE(world->IsActive());
}

TEST(PackBuiltFolderTest, StoredBytesFollowTheStreamedLayoutByHand)
{
    // The asset in "shared": m_Name "abc", m_Script "hello", m_PathName "", each a count and the
    // characters padded to four bytes.
    const std::vector<uint8_t> bytes = ReadBytes(kSampleFolder + "/shared");
    SerializedFile file;
    // InitializeMemory parses the header and the object table from the bytes alone, without the
    // persistent manager, so these checks rest on the file's layout itself.
    ASSERT_TRUE(file.InitializeMemory("shared", bytes.data(), static_cast<int>(bytes.size()), 0));
    ASSERT_EQ(file.GetObjects().size(), 1u);
    // The table has one entry, yet at(5) finds it, so the table is keyed by file ID and not by
    // position. If file ID 5 were absent, at would throw and the test would fail.
    const SerializedFile::ObjectInfo& info = file.GetObjects().at(5);
    EXPECT_EQ(info.classID, 49);
    // byteStart and byteSize locate the object's bytes within the whole file, so the slice is
    // taken from the start of the file bytes.
    const std::vector<uint8_t> stored(bytes.begin() + info.byteStart, bytes.begin() + info.byteStart + info.byteSize);
    EXPECT_EQ(stored, HexBytes("03 00 00 00 61 62 63 00  05 00 00 00 68 65 6c 6c 6f 00 00 00  00 00 00 00"));

    // mainData refers to it through an external reference.
    const std::vector<uint8_t> mainBytes = ReadBytes(kSampleFolder + "/mainData");
    SerializedFile mainData;
    ASSERT_TRUE(mainData.InitializeMemory("mainData", mainBytes.data(), static_cast<int>(mainBytes.size()), 0));
    // Exactly one external reference, so mainData reaches "shared" and no other file.
    ASSERT_EQ(mainData.GetExternalRefs().size(), 1u);
    EXPECT_EQ(mainData.GetExternalRefs()[0].pathName, "shared");

    // Every object of every file reads back exactly its stored bytes.
    for (const char* name : {"mainData", "level0", "shared"})
    {
        // verify checks one file per run. A pass needs both exit status 0 and a summary reporting
        // that no object was left unchecked.
        const ProcessResult verified = RunProcess(kPackTool, {"verify", kSampleFolder + "/" + name});
        EXPECT_EQ(verified.exitStatus, 0) << name << "\n" << verified.output;
        EXPECT_NE(verified.output.find("0 not checked"), std::string::npos) << verified.output;
    }
}

TEST_F(PackBuildTest, ValuesOfEveryKindAndDefaultedVersion)
{
    // The container lists key "x" twice, once with a reference to "a" and once with null. The
    // asset's name uses JSON escapes: a tab, é and a surrogate pair that together form one
    // character. m_Script is the empty string.
    const ProcessResult result = Build(Describe(
        DescriptionParts()
            .Resources(R"({"m_Container": [{"first": "x", "second": "@a"}, {"first": "x", "second": null}]})")
            .MainData(R"(, {"id": "a", "class": "TextAsset", "fields": {"m_Name": "tab\tand \u00e9 \ud83d\ude00", "m_Script": ""}})")));
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    // mainData, and the engine's three assemblies with their symbol files for its script manager.
    EXPECT_NE(result.output.find("wrote 7 data files"), std::string::npos) << result.output;

    DataFolderLoad load(Output());
    ASSERT_EQ(load.m_Manager->LoadFileCompletely("mainData", nullptr, -1), 0);
    // No fileID was described, so the asset takes 18, the first free ID after the managers.
    TextAsset* asset = load.Load<TextAsset>("mainData", 18);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetName(), "tab\tand \xc3\xa9 \xf0\x9f\x98\x80");
    ResourceManager* resources = load.Load<ResourceManager>("mainData", 15);
    ASSERT_NE(resources, nullptr);
    std::vector<int32_t> targets;
    for (auto it = resources->GetAll().first; it != resources->GetAll().second; ++it)
        targets.push_back(it->second.GetInstanceID());
    // Both entries must come back, and in the order described: the reference first, then the null.
    ASSERT_EQ(targets.size(), 2u); // a multimap keeps both entries
    EXPECT_EQ(targets[0], asset->GetInstanceID());
    // A null reference is stored as instance ID 0.
    EXPECT_EQ(targets[1], 0);
    BuildSettings* build = load.Load<BuildSettings>("mainData", 12);
    ASSERT_NE(build, nullptr);
    // BuildSettings was described as an empty object, yet its version reads back as 2.1.0f1.
    EXPECT_EQ(build->GetNumericVersion(), GetNumericVersion("2.1.0f1"));
}

TEST_F(PackBuildTest, RefusedDescriptionsWriteNothing)
{
    // One hundred opening brackets, then the closers. The parser stops at the 65th opener, at
    // column 65, before it reaches any closer.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    struct Case
    {
        const char* what;
        std::string description;
        std::string message;
    };
    const Case cases[] = {
        {"bad JSON", "{\"files\": [\n  {\"name\": \"mainData\",, \"objects\": []}]}",
         "line 2, column 23: expected a member name in double quotes"},
        {"trailing comma", "{\"files\": [],\n}", "line 2, column 1: expected a member name in double quotes"},
        {"too deep", deep, "line 1, column 65: nesting deeper than 64 levels"},
        {"unterminated string", "{\"files\": [{\"name\": \"mainData", "line 1, column 30: unterminated string"},
        {"unpaired surrogate", R"({"files": [], "x": "\ud800x"})", "line 1, column 27: unpaired high surrogate"},
        {"duplicate member", R"({"files": [], "files": []})", "line 1, column 15: duplicate member \"files\""},
        {"unknown top-level key", R"({"files": [], "extra": 1})", "description: unknown key \"extra\" (line 1, column 24)"},
        {"no mainData", R"({"files": [{"name": "level0", "objects": []}]})", "the description has no file named \"mainData\""},
        {"unknown class", Describe(DescriptionParts().MainData(R"(, {"class": "Frobnicator"})")), "unknown class \"Frobnicator\""},
        {"abstract class", Describe(DescriptionParts().MainData(R"(, {"class": "NamedObject"})")), "class \"NamedObject\" is abstract"},
        {"unknown field", Describe(DescriptionParts().MainData(R"(, {"id": "t", "class": "TextAsset", "fields": {"m_Nmae": "x"}})")),
         "file \"mainData\", object \"t\" (TextAsset, file ID 18): field m_Nmae: unknown field"},
        {"wrong type", Describe(DescriptionParts().MainData(R"(, {"class": "TextAsset", "fields": {"m_Name": 5}})")),
         "field m_Name: expected a string, found a number"},
        {"wrong element type", Describe(DescriptionParts().Build(R"({"levels": ["a", true]})")),
         "field levels[1]: expected a string, found a boolean"},
        {"fraction for an integer", Describe(DescriptionParts().Player(R"({"defaultScreenWidth": 1.5})")),
         "field defaultScreenWidth: expected an integer, found 1.5"},
        {"number too large", Describe(DescriptionParts().Player(R"({"defaultScreenWidth": 2147483648})")),
         "field defaultScreenWidth: 2147483648 is out of range for int"},
        {"boolean as a number", Describe(DescriptionParts().Player(R"({"runInBackground": 1})")),
         "field runInBackground: expected true or false, found a number"},
        {"dangling reference", Describe(DescriptionParts().Resources(R"({"m_Container": {"a": "@nothing"}})")),
         "field m_Container[\"a\"]: dangling reference @nothing: no object with id \"nothing\" in file \"mainData\""},
        {"dangling file", Describe(DescriptionParts().Resources(R"({"m_Container": {"a": "@level9:x"}})")),
         "dangling reference @level9:x: no file \"level9\" in the description"},
        {"reference without @", Describe(DescriptionParts().Resources(R"({"m_Container": {"a": "x"}})")),
         "expected a reference (\"@id\", \"@file:id\" or {\"builtin\": \"name\"}) or null, found a string"},
        {"upper-case container key",
         Describe(DescriptionParts().Resources(R"({"m_Container": {"Notes/Readme": "@t"}})").MainData(R"(, {"id": "t", "class": "TextAsset"})")),
         "(ResourceManager, file ID 15): m_Container key \"Notes/Readme\" is not lower case"},
        {"manager at the wrong file ID", Describe(DescriptionParts().MainData(R"(, {"class": "TimeManager", "fileID": 16})")),
         "(TimeManager, file ID 16): file ID 16 of mainData holds global manager slot 15, class NetworkManager"},
        {"unbuilt manager slot taken", Describe(DescriptionParts().MainData(R"(, {"class": "TextAsset", "fileID": 16})")),
         "(TextAsset, file ID 16): file ID 16 of mainData holds global manager slot 15, class NetworkManager"},
        {"manager outside mainData", Describe(DescriptionParts().Files(R"(, {"name": "level0", "objects": [{"class": "TimeManager"}]})")),
         "file \"level0\", object (TimeManager, file ID 1): global manager TimeManager belongs in mainData at file ID 8"},
        {"missing manager", R"({"files": [{"name": "mainData", "objects": [{"class": "PlayerSettings", "fileID": 1}]}]})",
         "file \"mainData\": global manager InputManager (slot 1) is missing; it belongs at file ID 2"},
        {"other build version", Describe(DescriptionParts().Build(R"({"m_Version": "2.0.0"})")),
         "field m_Version: authored data folders carry version \"2.1.0f1\""},
        {"duplicate file ID", Describe(DescriptionParts().MainData(R"(, {"class": "TextAsset", "fileID": 20}, {"class": "TextAsset", "fileID": 20})")),
         "duplicate file ID 20"},
        {"duplicate id", Describe(DescriptionParts().MainData(R"(, {"id": "t", "class": "TextAsset"}, {"id": "t", "class": "TextAsset"})")),
         "duplicate id \"t\" in the file"},
        {"file names differing in case",
         Describe(DescriptionParts().Files(R"(, {"name": "Level0", "objects": []}, {"name": "level0", "objects": []})")),
         "file \"level0\": listed twice"},
        {"file name with a separator", Describe(DescriptionParts().Files(R"(, {"name": "../level0", "objects": []})")),
         "file: \"name\" must be a plain file name"},
        {"text file by absolute path",
         Describe(DescriptionParts().MainData(R"(, {"class": "TextAsset", "fields": {"m_Script": {"textFile": "/etc/hostname"}}})")),
         "\"textFile\" must be a path relative to the description"},
        {"missing text file",
         Describe(DescriptionParts().MainData(R"(, {"class": "TextAsset", "fields": {"m_Script": {"textFile": "none.txt"}}})")),
         "(TextAsset, file ID 18): line 1"},
        {"JSON file by absolute path",
         Describe(DescriptionParts().MainData(R"(, {"class": "TextAsset", "fields": {"jsonFile": "/etc/shared.json"}})")),
         "\"jsonFile\" must be a path relative to the description"},
        {"missing JSON file",
         Describe(DescriptionParts().MainData(R"(, {"class": "TextAsset", "fields": {"jsonFile": "none.json"}})")),
         "(TextAsset, file ID 18): line 1"},
        {"malformed JSON file",
         Describe(DescriptionParts().MainData(R"(, {"class": "TextAsset", "fields": {"m_Script": {"jsonFile": "Bad.json"}}})")),
         "Bad.json: line 2, column 1"},
    };
    std::ofstream(m_Folder + "/Bad.json") << "[1,\n]";
    for (const Case& refused : cases)
    {
        // Every case builds into the same Output(). Since a refused build must leave no Bundle
        // folder, nothing from one case carries over into the next.
        const ProcessResult result = Build(refused.description);
        EXPECT_EQ(result.exitStatus, 1) << refused.what << "\n" << result.errors;
        EXPECT_NE(result.errors.find(refused.message), std::string::npos)
            << refused.what << ": expected \"" << refused.message << "\" in\n" << result.errors;
        EXPECT_FALSE(std::filesystem::exists(m_Folder + "/Bundle")) << refused.what;
    }
}

namespace
{
// A description whose level0 holds the objects.
std::string Level(const std::string& objects, const std::string& byteOrder = "little")
{
    // Appends level0 after mainData with the managers Describe supplies. objects is the inner list
    // without its brackets, and byteOrder is "little" or "big".
    return Describe(DescriptionParts().Files(R"(, {"name": "level0", "byteOrder": ")" + byteOrder +
                                             R"(", "objects": [)" + objects + "]}"));
}

// A game object "<id>" with the transform "<id>T"; the transform's extra fields follow its link.
std::string Linked(const std::string& id, const std::string& transformFields = "")
{
    // Yields two objects separated by a comma, so callers join results with ", ". The component
    // pair's first value 4 is Transform's class ID, as the refusal naming "a Transform (class ID
    // 4)" shows. transformFields must begin with a comma. Linked("p") followed by Linked("c")
    // gives p file ID 1, pT 2, c 3 and cT 4.
    return R"({"id": ")" + id + R"(", "class": "GameObject", "fields": {"m_Component": [{"first": 4, "second": "@)" + id +
           R"(T"}]}}, {"id": ")" + id + R"(T", "class": "Transform", "fields": {"m_GameObject": "@)" + id + "\"" +
           transformFields + "}}";
}
} // namespace

TEST_F(PackBuildTest, AMeshWithRawIndexBytesAndItsFilterLoadBack)
{
    // Indices are the index buffer's raw bytes: 16-bit values in the machine's byte order.
    const std::string mesh = R"({"id": "quad", "class": "Mesh", "fields": {"m_Name": "Quad",
        "m_IndexBuffer": [0, 0, 2, 0, 1, 0, 1, 0, 2, 0, 3, 0],
        "m_SubMeshes": [{"firstByte": 0, "indexCount": 6, "isTriStrip": 0, "triangleCount": 2}],
        "m_Vertices": [{"x": 0, "y": 0, "z": 0}, {"x": 1, "y": 0, "z": 0}, {"x": 0, "y": 1, "z": 0}, {"x": 1, "y": 1, "z": 0}],
        "m_Colors": [{"rgba": 4278190335}, {"rgba": 4278190335}, {"rgba": 4278255360}, {"rgba": 4294901760}],
        "m_LocalAABB": {"m_Center": {"x": 0.5, "y": 0.5, "z": 0}, "m_Extent": {"x": 0.5, "y": 0.5, "z": 0}}}})";
    // shape lists both of its components, and each names shape back through m_GameObject, the
    // two-way link the hierarchy checks demand.
    const std::string shape = R"({"id": "shape", "class": "GameObject", "fields": {"m_Component": [
        {"first": 4, "second": "@shapeT"}, {"first": 33, "second": "@shapeF"}]}},
        {"id": "shapeT", "class": "Transform", "fields": {"m_GameObject": "@shape"}},
        {"id": "shapeF", "class": "MeshFilter", "fields": {"m_GameObject": "@shape", "m_Mesh": "@quad"}})";
    // File IDs follow the listed order: quad 1, shape 2, shapeT 3, shapeF 4.
    const ProcessResult result = Build(Level(mesh + ", " + shape));
    ASSERT_EQ(result.exitStatus, 0) << result.errors;

    DataFolderLoad load(Output());
    ASSERT_EQ(load.m_Manager->LoadFileCompletely("level0", nullptr, -1), 0);
    Mesh* quad = load.Load<Mesh>("level0", 1);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetName(), "Quad");
    TemporaryIndexContainer triangles;
    quad->GetTriangles(triangles);
    // The index buffer is read two bytes at a time, low byte first: [0, 0] is 0, [2, 0] is 2, [1,
    // 0] is 1 and so on, giving 0 2 1 1 2 3.
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()), (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
    ASSERT_EQ(quad->m_Colors.size(), 4u);
    EXPECT_EQ(quad->m_Colors[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(quad->m_Colors[3], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(quad->GetBounds().m_Center, Vector3f(0.5F, 0.5F, 0));
    MeshFilter* filter = load.Load<MeshFilter>("level0", 4);
    ASSERT_NE(filter, nullptr);
    // The filter's mesh is the very quad loaded above, so the reference within level0 resolved to
    // the same instance.
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), quad->GetInstanceID());
}

TEST_F(PackBuildTest, RefusedHierarchiesAndLevelManagers)
{
    struct Case
    {
        const char* what;
        std::string description;
        std::string message;
    };
    // As the messages show, objects in Level take file IDs in the order they are listed. In the
    // father cases p is 1, pT 2, c 3 and cT 4, and each message names the object at fault together
    // with the link that does not match.
    const Case cases[] = {
        {"component reference to a game object",
         Level(R"({"id": "a", "class": "GameObject", "fields": {"m_Component": [{"first": 4, "second": "@a"}]}})"),
         "file \"level0\", object \"a\" (GameObject, file ID 1): field m_Component[0].second: @a is a GameObject, "
         "the field holds a Component"},
        {"class ID of a component entry",
         Level(R"({"id": "a", "class": "GameObject", "fields": {"m_Component": [{"first": 5, "second": "@t"}]}},
                  {"id": "t", "class": "Transform", "fields": {"m_GameObject": "@a"}})"),
         "m_Component gives class ID 5 for @t, a Transform (class ID 4)"},
        {"component listed twice",
         Level(R"({"id": "a", "class": "GameObject", "fields": {"m_Component": [{"first": 4, "second": "@t"}, {"first": 4, "second": "@t"}]}},
                  {"id": "t", "class": "Transform", "fields": {"m_GameObject": "@a"}})"),
         "m_Component lists @t twice"},
        {"listed component names another game object",
         Level(R"({"id": "a", "class": "GameObject", "fields": {"m_Component": [{"first": 4, "second": "@t"}]}},
                  {"id": "b", "class": "GameObject"},
                  {"id": "t", "class": "Transform", "fields": {"m_GameObject": "@b"}})"),
         "object \"a\" (GameObject, file ID 1): lists @t, whose m_GameObject names another game object"},
        {"component its game object does not list",
         Level(R"({"id": "a", "class": "GameObject"}, {"id": "t", "class": "Transform", "fields": {"m_GameObject": "@a"}})"),
         "object \"t\" (Transform, file ID 2): m_GameObject names @a, whose m_Component does not list it"},
        {"component without a game object", Level(R"({"id": "t", "class": "Transform"})"),
         "object \"t\" (Transform, file ID 1): m_GameObject names no game object"},
        {"father that does not list the child", Level(Linked("p") + ", " + Linked("c", R"(, "m_Father": "@pT")")),
         "object \"cT\" (Transform, file ID 4): m_Father names @pT, whose m_Children does not list it"},
        {"child whose father is another",
         Level(Linked("p", R"(, "m_Children": ["@cT"])") + ", " + Linked("c")),
         "object \"pT\" (Transform, file ID 2): m_Children lists @cT, whose m_Father is another transform"},
        {"father cycle",
         Level(Linked("p", R"(, "m_Father": "@cT", "m_Children": ["@cT"])") + ", " +
               Linked("c", R"(, "m_Father": "@pT", "m_Children": ["@pT"])")),
         "object \"pT\" (Transform, file ID 2): m_Father chain loops back on itself"},
        {"level manager after the level's objects", Level(R"({"class": "TextAsset"}, {"class": "BehaviourManager"})"),
         "file \"level0\", object (BehaviourManager, file ID 2): level manager after file \"level0\", object (TextAsset, file ID 1)"},
        {"level manager twice", Level(R"({"class": "BehaviourManager"}, {"class": "BehaviourManager"})"),
         "(BehaviourManager, file ID 2): second BehaviourManager in the level"},
        {"level manager outside a level file",
         Describe(DescriptionParts().Files(R"(, {"name": "shared", "objects": [{"class": "BehaviourManager"}]})")),
         "file \"shared\", object (BehaviourManager, file ID 1): level manager BehaviourManager outside a level file"},
    };
    std::ofstream(m_Folder + "/Bad.json") << "[1,\n]";
    for (const Case& refused : cases)
    {
        // A refusal must exit 1, contain its fragment and leave no Bundle folder, exactly as for
        // the description refusals above.
        const ProcessResult result = Build(refused.description);
        EXPECT_EQ(result.exitStatus, 1) << refused.what << "\n" << result.errors;
        EXPECT_NE(result.errors.find(refused.message), std::string::npos)
            << refused.what << ": expected \"" << refused.message << "\" in\n" << result.errors;
        EXPECT_FALSE(std::filesystem::exists(m_Folder + "/Bundle")) << refused.what;
    }

    // The same shapes, linked both ways, are accepted.
    const ProcessResult accepted = Build(Level(R"({"class": "BehaviourManager"}, )" +
                                               Linked("p", R"(, "m_Children": ["@cT"])") + ", " +
                                               Linked("c", R"(, "m_Father": "@pT")")));
    EXPECT_EQ(accepted.exitStatus, 0) << accepted.errors;
}

// A packed level with p listing c and c under p, damaged in four bytes after packing: verify names what
// the player's loader repairs in the hierarchy, and does not call the file OK, in either byte order.
TEST_F(PackBuildTest, VerifyReportsTheHierarchyLinksThePlayerRepairs)
{
    struct Case
    {
        const char* what;
        size_t word;  // of pT's children count, its entry (file index, file ID) and its father (the same)
        int32_t value;
        std::vector<std::string> problems;
    };
    // Tracing word 4: the father's file ID changes from 0 to 4, so pT's father becomes cT, which
    // already has pT as its father, and the chain loops. Tracing word 2: the child entry's file ID
    // changes from 4 to 2, so pT lists itself and cT is left with a father that does not list it.
    const std::vector<Case> cases = {
        {"fathers that loop", 4, 4,
         {"problem: file ID 2: m_Father chain loops back to it: the player makes a transform of the loop a root",
          "problem: file ID 2: m_Father names file ID 4, whose m_Children does not list it: the player adds it there"}},
        {"a child entry naming a transform with another father", 2, 2,
         {"problem: file ID 2: m_Children lists file ID 2, whose m_Father is another transform: the player drops the entry",
          "problem: file ID 4: m_Father names file ID 2, whose m_Children does not list it: the player adds it there"}},
    };
    // A word as the file of the byte order stores it.
    const auto stored = [](int32_t word, bool big) {
        // On a little-endian host memcpy gives the low byte first, so 4 becomes 04 00 00 00, and
        // the reversal turns that into 00 00 00 04 for the big-endian file.
        uint8_t bytes[4];
        std::memcpy(bytes, &word, 4);
        if (big)
            std::reverse(std::begin(bytes), std::end(bytes));
        return std::vector<uint8_t>(std::begin(bytes), std::end(bytes));
    };
    for (const bool big : {false, true})
        for (const Case& damaged : cases)
        {
            const std::string what = std::string(damaged.what) + (big ? ", big-endian" : ", little-endian");
            // Every pass rebuilds into the same Output(), so the previous pass's bundle is removed
            // first.
            std::filesystem::remove_all(m_Folder + "/Bundle");
            const std::string objects =
                Linked("p", R"(, "m_Children": ["@cT"])") + ", " + Linked("c", R"(, "m_Father": "@pT")");
            const ProcessResult built = Build(Level(objects, big ? "big" : "little"));
            ASSERT_EQ(built.exitStatus, 0) << built.errors;
            const std::string level = Output() + "/level0";
            std::vector<uint8_t> bytes = ReadBytes(level);
            // The undamaged file must pass verify, so any problem reported below comes from the
            // four changed bytes.
            ASSERT_EQ(RunProcess(kPackTool, {"verify", level}).exitStatus, 0) << what;
            std::vector<uint8_t> pattern;
            // The five words are pT's children count 1, its one entry (file index 0, file ID 4 for
            // cT) and its father (0, 0, none). Their stored bytes are searched for, and
            // std::search takes the first match.
            for (const int32_t word : {1, 0, 4, 0, 0})
                for (const uint8_t byte : stored(word, big))
                    pattern.push_back(byte);
            const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
            ASSERT_NE(found, bytes.end()) << what;
            const std::vector<uint8_t> value = stored(damaged.value, big);
            // word counts four-byte words from the start of the match, so word 4 lands 16 bytes
            // in. The damage is written in the same byte order as the file.
            std::copy(value.begin(), value.end(), found + static_cast<ptrdiff_t>(damaged.word * 4));
            // Rewrites the level file in place, now carrying the damage.
            std::ofstream(level, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

            const ProcessResult verified = RunProcess(kPackTool, {"verify", level});
            EXPECT_EQ(verified.exitStatus, 1) << what << "\n" << verified.output;
            for (const std::string& problem : damaged.problems)
                EXPECT_NE(verified.output.find(problem + "\n"), std::string::npos)
                    << what << ": expected \"" << problem << "\" in\n" << verified.output;
            // The summary's problem count must equal the number of expected lines, so verify
            // reports no problem beyond the listed ones.
            EXPECT_NE(verified.output.find(": " + std::to_string(damaged.problems.size()) + " problems\n"),
                      std::string::npos)
                << what << "\n" << verified.output;
        }
}

TEST_F(PackBuildTest, BadArguments)
{
    // Exit status 2 marks bad usage: no -o, or an unknown option where -o belongs. Neither run
    // gets as far as opening the description.
    EXPECT_EQ(RunProcess(kPackTool, {"build", "description.json"}).exitStatus, 2);
    EXPECT_EQ(RunProcess(kPackTool, {"build", "description.json", "-x", Output()}).exitStatus, 2);
    // With well-formed arguments, a description that cannot be opened is a failed run, exit 1.
    const ProcessResult missing = RunProcess(kPackTool, {"build", m_Folder + "/missing.json", "-o", Output()});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.errors.find("cannot open"), std::string::npos);
}

namespace
{
// The address space the tool may take in the runs below: its own (some 60 MB) and room for a few times the
// text of their arrays, far less than a value built for each item would take.
constexpr int kCappedKilobytes = 128 * 1024;
// 6 << 20 is 6291456 bytes of array text.
constexpr size_t kLongArrayBytes = 6 << 20;

// An array of copies of item, one a line, making about kLongArrayBytes of text; its last item is last.
std::string LongArray(const std::string& item, const std::string& last, size_t* count)
{
    *count = kLongArrayBytes / (item.size() + 2);
    // Each item takes its own text plus ",\n", so *count is kLongArrayBytes / (item size + 2); for
    // "7" that is 6291456 / 3 = 2097152 items. The loop writes count - 1 copies and last closes
    // the list, so last sits at index count - 1.
    std::string text = "[\n";
    // Reserving the whole size first keeps the append loop from reallocating a string of several
    // megabytes.
    text.reserve(kLongArrayBytes + 64);
    for (size_t index = 0; index + 1 < *count; ++index)
        text.append(item).append(",\n");
    return text + last + "\n]";
}

// mainData with the default managers and the one object (its class, maybe its file ID), its field's value
// opening the second line.
std::string CappedDescription(const std::string& object, const std::string& field, const std::string& value)
{
    return R"({"defaultManagers": true, "files": [{"name": "mainData", "objects": [{)" + object + R"(, "fields": {")" +
           field + "\":\n" + value + "}}]}]}";
}
} // namespace

// A long array of any items, written inline or brought in from a JSON file, with one item that does not fit
// its field: the build ends with the one line naming the field, the item's index and its line, within an
// address space the items would overflow if each were held as a value. Memory that runs out ends with one
// line too.
TEST_F(PackBuildTest, LongArraysAreRefusedAtTheirBadItemWithItsIndexAndLineWithinAMemoryCap)
{
    struct Case
    {
        const char* what;
        const char* object;
        const char* field;
        std::string item;
        std::string last;
        bool inFile;       // the array is the JSON file {"jsonFile": "Items.json"} names
        bool firstRefused; // the first item is already refused, else the last
        const char* problem;
        int column;
    };
    // Columns count from the start of the bad item's line. Most bad items start the line, at
    // column 1. For the vertex, column 23 is where the stray member "w" has its value 3.
    const Case cases[] = {
        {"numbers and a string", R"("class": "Texture2D")", "image data", "7", "\"x\"", false, false,
         ": expected an integer, found a string", 1},
        {"strings and a number", R"("class": "BuildSettings", "fileID": 12)", "levels", "\"level\"", "5", false, false,
         ": expected a string, found a number", 1},
        {"nulls and a boolean", R"("class": "MeshRenderer")", "m_Materials", "null", "true", false, false,
         ": expected a reference (\"@id\", \"@file:id\" or {\"builtin\": \"name\"}) or null, found a boolean", 1},
        {"one-item arrays", R"("class": "Texture2D")", "image data", "[7]", "[7]", false, true, ": expected an integer, found an array",
         1},
        {"vertices and one with a stray field", R"("class": "Mesh")", "m_Vertices", R"({"x": 1, "y": 2, "z": 3})",
         R"({"x": 1, "y": 2, "w": 3})", false, false, ".w: unknown field (class or struct Vector3f has no such field); did you mean \"x\"?", 23},
        {"numbers and a string in a JSON file", R"("class": "Texture2D")", "image data", "7", "\"x\"", true, false,
         ": expected an integer, found a string", 1},
    };
    // ulimit -v caps the shell's address space in kilobytes, 131072 here. exec then replaces the
    // shell with the tool, passed as $0 with its arguments as "$@", so the tool itself runs under
    // the cap.
    const auto runCapped = [&](const std::string& description) {
        const std::string path = m_Folder + "/description.json";
        std::ofstream(path) << description;
        return RunProcess("/bin/sh", {"-c", "ulimit -v " + std::to_string(kCappedKilobytes) + " && exec \"$0\" \"$@\"",
                                      kPackTool, "build", path, "-o", Output()});
    };
    for (const Case& refused : cases)
    {
        size_t count = 0;
        // count comes back as the number of items written, and it sets the index of the bad last
        // item.
        const std::string array = LongArray(refused.item, refused.last, &count);
        if (refused.inFile)
            std::ofstream(m_Folder + "/Items.json") << array;
        const ProcessResult result = runCapped(
            CappedDescription(refused.object, refused.field, refused.inFile ? R"({"jsonFile": "Items.json"})" : array));
        // Items start on the line after the array's "[", which opens the file or the description's second line.
        const size_t index = refused.firstRefused ? 0 : count - 1;
        const size_t line = index + (refused.inFile ? 2 : 3);
        const std::string message = "field " + std::string(refused.field) + "[" + std::to_string(index) + "]" +
                                    refused.problem + " (line " + std::to_string(line) + ", column " +
                                    std::to_string(refused.column) + ")";
        EXPECT_EQ(result.exitStatus, 1) << refused.what << "\n" << result.errors.substr(0, 2000);
        // The message must end the error text, and the check on the number of newlines makes it
        // the only line printed.
        EXPECT_TRUE(result.errors.ends_with(message + "\n"))
            << refused.what << ": expected \"" << message << "\" in\n" << result.errors.substr(0, 2000);
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << refused.what << "\n"
                                                                                  << result.errors.substr(0, 2000);
        // mainData is the file a successful build would write; it must be absent.
        EXPECT_FALSE(std::filesystem::exists(Output() + "/mainData")) << refused.what;
        // Removing the items file keeps a later case from reading items left over from this one.
        std::filesystem::remove(m_Folder + "/Items.json");
    }

    // A text larger than the cap, from a file with a hole (it takes no room on the disk).
    std::ofstream(m_Folder + "/Large.txt").close();
    // 256 << 20 bytes is 256 MiB, twice the 128 MiB cap, so reading the file whole cannot fit.
    std::filesystem::resize_file(m_Folder + "/Large.txt", 256 << 20);
    const ProcessResult large = runCapped(CappedDescription(R"("class": "TextAsset")", "m_Script", R"({"textFile": "Large.txt"})"));
    EXPECT_EQ(large.exitStatus, 1) << large.errors;
    // The whole error text must be exactly this one line.
    EXPECT_EQ(large.errors, "tavik_pack: out of memory\n");
}

TEST_F(PackBuildTest, TextFilesFillStringsAndTheBuiltInResourceFileIsReachedByItsResourcePath)
{
    std::ofstream(m_Folder + "/Shared.txt") << "line one\nline two\n";
    // The container reaches the asset by "@file:id" in a file named like the built-in resource
    // file, whose object is given file ID 7 and takes its text from Shared.txt.
    const ProcessResult result = Build(Describe(
        DescriptionParts()
            .Resources(R"({"m_Container": {"shared": "@tavik default resources:shared"}})")
            .Files(R"(, {"name": "tavik default resources", "objects": [
                {"id": "shared", "class": "TextAsset", "fileID": 7, "fields": {"m_Script": {"textFile": "Shared.txt"}}}]})")));
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    ASSERT_TRUE(std::filesystem::exists(Output() + "/tavik default resources"));

    DataFolderLoad load(Output());
    // Redirects "library/tavik default resources" to the file this build wrote in Output(); the
    // checks below then look the asset up under kResourcePath at file ID 7.
    load.m_Manager->SetPathRemap("library/tavik default resources", Output() + "/tavik default resources");
    ResourceManager* resources = load.Load<ResourceManager>("mainData", 15);
    ASSERT_NE(resources, nullptr);
    // GetPathRange returns the entries for key "shared" as an iterator pair; an equal pair would
    // mean that no entry exists.
    const auto [first, last] = resources->GetPathRange("shared");
    ASSERT_NE(first, last);
    EXPECT_EQ(first->second.GetInstanceID(), load.m_Manager->GetInstanceIDFromPathAndFileID(kResourcePath, 7));
    TextAsset* shared = load.Load<TextAsset>(kResourcePath, 7);
    ASSERT_NE(shared, nullptr);
    // The text file's contents are kept byte for byte, the newlines and the final one included.
    EXPECT_EQ(shared->GetScript(), "line one\nline two\n");
}

TEST_F(PackBuildTest, JsonFilesStandInForWholeFieldSetsAndSingleValues)
{
    // One file holds an object's every field, another the value of one field.
    std::ofstream(m_Folder + "/Note.json") << R"({"m_Name": "Note", "m_Script": "from a file"})";
    std::ofstream(m_Folder + "/Levels.json") << R"(["Assets/Shared.level"])";
    // jsonFile used in place of the whole fields object supplies every field of the object, while
    // jsonFile used as one field's value supplies only that value.
    const ProcessResult result =
        Build(Describe(DescriptionParts()
                           .Build(R"({"levels": {"jsonFile": "Levels.json"}})")
                           .MainData(R"(, {"class": "TextAsset", "fileID": 20, "fields": {"jsonFile": "Note.json"}})")));
    ASSERT_EQ(result.exitStatus, 0) << result.errors;

    DataFolderLoad load(Output());
    // Nothing is loaded completely here; Load reads file ID 20 on demand.
    TextAsset* note = load.Load<TextAsset>("mainData", 20);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetName(), "Note");
    EXPECT_EQ(note->GetScript(), "from a file");
    BuildSettings* build = load.Load<BuildSettings>("mainData", 12);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->levels, std::vector<std::string>{"Assets/Shared.level"});
}

TEST_F(PackBuildTest, TexturesInEitherByteOrderLoadAndUpload)
{
    // A 2x1 RGB565 texture, pixels 0x1234 and 0xabcd: stored little-endian in one file and
    // big-endian in the other, where the loader swaps them back.
    const std::string fields = R"("m_Width": 2, "m_Height": 1, "m_CompleteImageSize": 4, "m_TextureFormat": 7,
        "m_ImageCount": 1, "m_TextureDimension": 2,
        "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1})";
    // The little file lists bytes 52, 18, which are 0x34 and 0x12, for pixel 0x1234. The big file
    // lists 18, 52, the same value with its high byte first.
    const std::string files =
        R"(, {"name": "little", "objects": [{"class": "Texture2D", "fields": {)" + fields +
        R"(, "image data": [52, 18, 205, 171]}}]},
        {"name": "big", "byteOrder": "big", "objects": [{"class": "Texture2D", "fields": {)" + fields +
        R"(, "image data": [18, 52, 171, 205]}}]})";
    const ProcessResult result = Build(Describe(DescriptionParts().Files(files)));
    ASSERT_EQ(result.exitStatus, 0) << result.errors;

    // Caps and a device are set up before loading, because loading a texture uploads it, and
    // RecordingGL captures the GL calls so the upload can be checked.
    RecordingGL gl;
    gGraphicsCaps.InitGLES();
    GfxDevice device;
    SetGfxDevice(&device);
    {
        DataFolderLoad load(Output());
        for (const char* file : {"little", "big"})
        {
            // Clearing before each file makes the single-upload check count only that file's
            // upload.
            gl.Clear();
            ASSERT_EQ(load.m_Manager->LoadFileCompletely(file, nullptr, -1), 0) << file;
            Texture2D* texture = load.Load<Texture2D>(file, 1);
            ASSERT_NE(texture, nullptr) << file;
            EXPECT_EQ(texture->GetDataWidth(), 2) << file;
            EXPECT_EQ(texture->GetSettings().m_WrapMode, 1) << file;
            const uint8_t* pixels = texture->GetSourceRepresentation().data;
            ASSERT_NE(pixels, nullptr) << file;
            // Both files read back 0x34, 0x12, 0xcd, 0xab, so the big file's stored words were
            // turned back into the same in-memory order as the little file's.
            EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 4), (std::vector<uint8_t>{0x34, 0x12, 0xcd, 0xab})) << file;
            const std::vector<GLCall> uploads = gl.CallsNamed("glTexImage2D");
            ASSERT_EQ(uploads.size(), 1u) << file;
            // The upload passes the loaded pixel pointer itself as its data.
            EXPECT_EQ(uploads[0], Call("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
                                       pixels))
                << file;
        }
    }
    SetGfxDevice(nullptr);
}

TEST_F(PackBuildTest, CubeVolumeAndRectangleTexturesLoadWithTheirImages)
{
    // 1 x 1 ARGB32 images: six faces, four slices, one rectangle.
    const auto texture = [](const char* className, int images) {
        // Byte i of the image data is i * 3, so the image numbered k starts at byte 4k and holds
        // 12k, 12k + 3, 12k + 6 and 12k + 9.
        std::string bytes;
        for (int i = 0; i < images * 4; ++i)
            bytes += (i == 0 ? "" : ", ") + std::to_string(i * 3);
        return std::string(R"({"class": ")") + className +
               R"(", "fields": {"m_Width": 1, "m_Height": 1, "m_CompleteImageSize": 4, "m_TextureFormat": 5,
               "m_ImageCount": )" + std::to_string(images) + R"(, "m_TextureDimension": 2, "image data": [)" + bytes + "]}}";
    };
    // The three textures take file IDs 1, 2 and 3 in this order.
    const std::string files = R"(, {"name": "shapes", "objects": [)" + texture("Cubemap", 6) + ", " +
                              texture("Texture3D", 4) + ", " + texture("TextureRect", 1) + "]}";
    const ProcessResult result = Build(Describe(DescriptionParts().Files(files)));
    ASSERT_EQ(result.exitStatus, 0) << result.errors;

    DataFolderLoad load(Output());
    ASSERT_EQ(load.m_Manager->LoadFileCompletely("shapes", nullptr, -1), 0);
    Cubemap* cube = load.Load<Cubemap>("shapes", 1);
    Texture3D* volume = load.Load<Texture3D>("shapes", 2);
    TextureRect* rect = load.Load<TextureRect>("shapes", 3);
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(volume->GetImageCount(), 4);
    EXPECT_EQ(volume->GetDimension(), kTexDim3D);
    EXPECT_EQ(rect->GetDimension(), kTexDimRect);
    // Face 5's pixel, ARGB bytes 60, 63, 66, 69.
    EXPECT_EQ(cube->GetPixel(5, 0, 0), ColorRGBA32(63, 66, 69, 60));
    // Slice 3 starts at byte 12: ARGB bytes 36, 39, 42 and 45, read back as RGBA 39, 42, 45, 36.
    EXPECT_EQ(volume->GetPixel(3, 0, 0), ColorRGBA32(39, 42, 45, 36));
}

TEST_F(PackBuildTest, ASceneIsWrittenWithItsTreesAndAnUnsoundTreeIsRefused)
{
    const std::string box = R"({"m_Center": {"x": 0, "y": 0, "z": 0}, "m_Extent": {"x": 10, "y": 10, "z": 10}})";
    // Node 0 of m_KDTree names node 1 as its first child, and every other child entry is -1. The
    // single visibility node covers two entries from index 0 of m_VisibleData.
    const std::string scene = R"({"class": "Scene", "fields": {
        "m_KDTree": [{"m_Bounds": )" + box + R"(, "m_Children[0]": 1, "m_Children[1]": -1},
                     {"m_Bounds": )" + box + R"(, "m_Children[0]": -1, "m_Children[1]": -1}],
        "m_VisibilityKDTree": [{"m_Bounds": )" + box + R"(, "m_Children[0]": -1, "m_Children[1]": -1,
                                "m_VisibleDataIndex": 0, "m_VisibleDataSize": 2}],
        "m_VisibleData": [0, 1]}})";
    const ProcessResult result = Build(Level(scene));
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    {
        DataFolderLoad load(Output());
        ASSERT_EQ(load.m_Manager->LoadFileCompletely("level0", nullptr, -1), 0);
        auto* loaded = load.Load<Tavik::Scene>("level0", 1);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetKDTree().size(), 2u);
        EXPECT_EQ(loaded->GetKDTree()[0].m_Children[0], 1);
        EXPECT_EQ(loaded->GetKDTree()[1].m_Bounds.m_Extent, Vector3f(10, 10, 10));
        ASSERT_EQ(loaded->GetVisibilityKDTree().size(), 1u);
        EXPECT_EQ(loaded->GetVisibilityKDTree()[0].m_VisibleDataSize, 2);
        EXPECT_EQ(loaded->GetVisibleData(), (std::vector<int32_t>{0, 1}));
    }
    // The accepted bundle is cleared so that the refused build's no-Bundle check tests that build
    // alone.
    std::filesystem::remove_all(m_Folder + "/Bundle");

    std::string unsound = scene;
    // Only the first occurrence is changed, 18 characters, so node 0 now names child 9 in a
    // two-node tree. The JSON is still well formed; the refusal comes from the engine's read of
    // the filled fields.
    unsound.replace(unsound.find("\"m_Children[0]\": 1"), 18, "\"m_Children[0]\": 9");
    const ProcessResult refused = Build(Level(unsound));
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(refused.errors.find("the engine reported errors while reading the filled fields"), std::string::npos)
        << refused.errors;
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/Bundle"));
}

namespace
{
// An 8x2 RGB PNG: the top row red rising to the right, the bottom row blue.
std::vector<uint8_t> SmallPng()
{
    // Row 0's red is x * 32, so x = 7 gives 224; row 1 has red 0 and blue 255.
    PngFixture fixture;
    fixture.width = 8;
    fixture.height = 2;
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 8; ++x)
            fixture.samples.insert(fixture.samples.end(), {static_cast<uint16_t>(row == 0 ? x * 32 : 0), 0,
                                                           static_cast<uint16_t>(row == 1 ? 255 : 0)});
    return EncodePngFixture(fixture);
}

// A 16x8 grey JPEG, light on top and dark below.
std::vector<uint8_t> SmallJpeg()
{
    // Rows 0 to 3 are 230 and rows 4 to 7 are 20. JPEG is lossy, so the tests compare these values
    // with a tolerance.
    JpegFixture fixture;
    fixture.width = 16;
    fixture.height = 8;
    fixture.components = 1;
    for (int row = 0; row < 8; ++row)
        fixture.pixels.insert(fixture.pixels.end(), 16, static_cast<uint8_t>(row < 4 ? 230 : 20));
    return EncodeJpegFixture(fixture);
}

void SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Writes the bytes unchanged, in binary mode, replacing any earlier file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A minimal C# script with one public float field, speed, which the script-field test sets.
const char* const kSpinnerSource = "using TavikEngine;\npublic class Spinner : MonoBehaviour\n{\n    public float speed = 1;\n}\n";

// mainData of default managers, one script asset of the class and a game object with it as a component.
std::string ScriptedDescription(const std::string& topLevel, const std::string& className,
                                const std::string& managerFields = "{}")
{
    // topLevel is pasted right after the opening brace and, when present, must end with a comma,
    // as in "\"scripts\": [\"Spinner.cs\"], ". className names both the script asset and its
    // class, and component entries give class names instead of IDs. BehaviourManager takes 18, so
    // the script takes file ID 19.
    return R"({)" + topLevel + R"("defaultManagers": true, "files": [{"name": "mainData", "objects": [
        {"class": "MonoManager", "fileID": 6, "fields": )" + managerFields + R"(},
        {"class": "BehaviourManager"},
        {"id": "script", "class": "MonoScript", "fields": {"m_Name": ")" + className + R"(", "m_ClassName": ")" +
           className + R"(", "m_AssemblyIdentifier": "Game.dll"}},
        {"id": "go", "class": "GameObject", "fields": {"m_Component": [{"first": "Transform", "second": "@t"},
                                                                          {"first": "MonoBehaviour", "second": "@c"}]}},
        {"id": "t", "class": "Transform", "fields": {"m_GameObject": "@go"}},
        {"id": "c", "class": "MonoBehaviour", "fields": {"m_GameObject": "@go", "m_Script": "@script"}}]}]})";
}
} // namespace

TEST_F(PackBuildTest, ScriptsPicturesAndBuiltinNamesThatDoNotFitAreRefusedWithNothingWritten)
{
    std::ofstream(m_Folder + "/Spinner.cs") << kSpinnerSource;
    std::ofstream(m_Folder + "/Broken.cs") << "public class Broken\n{\n    int x = ;\n}\n";
    const std::vector<uint8_t> png = SmallPng();
    SaveBytes(m_Folder + "/Broken.png", std::vector<uint8_t>(png.begin(), png.begin() + 40)); // a cut file
    SaveBytes(m_Folder + "/Small.png", png);
    // Wraps one Texture2D with the given fields into the standard description; fields is the inner
    // text without braces.
    const auto texture = [](const std::string& fields) {
        return Describe(DescriptionParts().MainData(R"(, {"class": "Texture2D", "fields": {)" + fields + "}}"));
    };
    // Only the MeshFilter is described; defaultManagers supplies the managers, and the mesh is
    // named by a built-in resource name.
    const auto meshNamed = [](const std::string& name) {
        return R"({"defaultManagers": true, "files": [{"name": "mainData", "objects": [
            {"class": "MeshFilter", "fields": {"m_Mesh": {"builtin": ")" + name + R"("}}}]}]})";
    };
    struct Case
    {
        const char* what;
        std::string description;
        std::vector<std::string> messages;
    };
    // Each case lists every fragment the errors must contain. The compiler case needs both the
    // summary line and the file-and-position error. The missing-assembly case gives no "scripts",
    // so Game.dll is never built. The misspelling cases expect a "did you mean" guess.
    const Case cases[] = {
        {"C# syntax error", ScriptedDescription(R"("scripts": ["Spinner.cs", "Broken.cs"], )", "Spinner"),
         {"the scripts do not compile:", "Broken.cs(3,12): error CS1525"}},
        {"missing C# source", ScriptedDescription(R"("scripts": ["Nothing.cs"], )", "Spinner"),
         {"\"scripts\": cannot open 'Nothing.cs': No such file or directory (line 1, column 14)"}},
        {"class in no assembly", ScriptedDescription(R"("scripts": ["Spinner.cs"], )", "Spinnr"),
         {"object \"script\" (MonoScript, file ID 19): class \"Spinnr\" is in no assembly of the bundle (searched "
          "TavikEngine.dll, Game.dll); did you mean \"Spinner\"?"}},
        {"missing game assembly",
         ScriptedDescription("", "Spinner",
                             R"({"m_AssemblyNames": ["", "", "Game.dll"],
                                 "m_AssemblyIdentifiers": ["Tavik Engine Special", "", "Game.dll"]})"),
         {"class \"Spinner\" is in no assembly of the bundle (searched TavikEngine.dll); its assembly \"Game.dll\" is "
          "missing from the data folder"}},
        {"missing image file", texture(R"("image data": {"imageFile": "Textures/Wood.png"})"),
         {"field image data: cannot open 'Textures/Wood.png': No such file or directory"}},
        {"broken PNG", texture(R"("image data": {"imageFile": "Broken.png"})"),
         {"field image data: cannot decode 'Broken.png': broken PNG data"}},
        {"not a picture", texture(R"("image data": {"imageFile": "Spinner.cs"})"),
         {"'Spinner.cs' is neither a PNG nor a JPEG picture"}},
        {"width that disagrees", texture(R"("m_Width": 16, "image data": {"imageFile": "Small.png"})"),
         {"field m_Width: 16 disagrees with the picture's width 8"}},
        {"compressed format", texture(R"("m_TextureFormat": 10, "image data": {"imageFile": "Small.png"})"),
         {"field m_TextureFormat: a picture from an image file takes an uncompressed format (1 to 8)"}},
        {"unknown built-in name", meshNamed("Cube.mbb"), {"unknown built-in resource \"Cube.mbb\"; did you mean \"Cube.mb\"?"}},
        {"built-in name of another class", meshNamed("Default-Diffuse.mat"),
         {"field m_Mesh: Default-Diffuse.mat is a Material, the field holds a Mesh"}},
        {"unknown component class",
         Describe(DescriptionParts().MainData(R"(, {"class": "GameObject", "fields": {"m_Component": [{"first": "Transfrom", "second": null}]}})")),
         {"field m_Component[0].first: unknown class \"Transfrom\""}},
        {"Euler angles that are not three numbers",
         Describe(DescriptionParts().MainData(R"(, {"class": "Transform", "fields": {"m_LocalRotation": {"euler": [0, 45]}}})")),
         {"field m_LocalRotation.euler: expected an array of three angles in degrees"}},
        {"defaultManagers not a boolean", R"({"defaultManagers": 1, "files": []})", {"\"defaultManagers\" must be true or false"}},
        {"field without its prefix", Describe(DescriptionParts().MainData(R"(, {"class": "Rigidbody", "fields": {"mass": 2}})")),
         {"field mass: unknown field (class or struct Rigidbody has no such field); did you mean \"m_Mass\"? (line"}},
        {"misspelt field", Describe(DescriptionParts().MainData(R"(, {"class": "Rigidbody", "fields": {"m_UseGravty": true}})")),
         {"did you mean \"m_UseGravity\"?"}},
        {"misspelt class", Describe(DescriptionParts().MainData(R"(, {"class": "Rigidbdy"})")),
         {"unknown class \"Rigidbdy\"; did you mean \"Rigidbody\"?"}},
    };
    for (const Case& refused : cases)
    {
        const ProcessResult result = Build(refused.description);
        // Every case must exit 1 and contain each listed fragment.
        EXPECT_EQ(result.exitStatus, 1) << refused.what << "\n" << result.errors;
        for (const std::string& message : refused.messages)
            EXPECT_NE(result.errors.find(message), std::string::npos)
                << refused.what << ": expected \"" << message << "\" in\n" << result.errors;
        // Even after compiling scripts or decoding pictures, a refused build must leave no Bundle
        // folder.
        EXPECT_FALSE(std::filesystem::exists(m_Folder + "/Bundle")) << refused.what;
    }
}

TEST_F(PackBuildTest, PicturesBuiltinNamesClassNamesAndEulerAnglesLoadBack)
{
    SaveBytes(m_Folder + "/Small.png", SmallPng());
    SaveBytes(m_Folder + "/Small.jpg", SmallJpeg());
    // File IDs are given explicitly, so the listed order does not set them; the JPEG texture comes
    // first yet takes 26.
    const ProcessResult result = Build(R"({"defaultManagers": true, "files": [{"name": "mainData", "objects": [
        {"class": "Texture2D", "fileID": 26, "fields": {"image data": {"imageFile": "Small.jpg"}}},
        {"class": "Texture2D", "fileID": 20, "fields": {"image data": {"imageFile": "Small.png"}}},
        {"class": "Texture2D", "fileID": 21,
         "fields": {"m_Height": 2, "m_TextureFormat": 3, "m_MipMap": true, "image data": {"imageFile": "Small.png"}}},
        {"id": "go", "class": "GameObject", "fileID": 22,
         "fields": {"m_Component": [{"first": "Transform", "second": "@t"}, {"first": "MeshFilter", "second": "@f"}]}},
        {"id": "t", "class": "Transform", "fileID": 23,
         "fields": {"m_GameObject": "@go", "m_LocalRotation": {"euler": [30, 10, -5]}}},
        {"id": "f", "class": "MeshFilter", "fileID": 24, "fields": {"m_GameObject": "@go", "m_Mesh": {"builtin": "Cube.mb"}}},
        {"class": "Material", "fileID": 25, "fields": {"m_Shader": {"builtin": "Diffuse"}}}]}]})");
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    // Naming built-in resources makes the tool write the built-in resource file along with
    // mainData.
    ASSERT_TRUE(std::filesystem::exists(Output() + "/tavik default resources"));

    RecordingGL gl;
    gGraphicsCaps.InitGLES();
    GfxDevice device;
    SetGfxDevice(&device);
    {
        DataFolderLoad load(Output());
        load.m_Manager->SetPathRemap("library/tavik default resources", Output() + "/tavik default resources");
        // The PNG decodes to ARGB32 by default, rows bottom first: row 1 is the PNG's top row.
        Texture2D* picture = load.Load<Texture2D>("mainData", 20);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetDataWidth(), 8);
        EXPECT_EQ(picture->GetDataHeight(), 2);
        EXPECT_EQ(picture->GetTextureFormat(), kTexFormatARGB32);
        // x 7 on row 1 is x 7 of the PNG's top row, whose red is 7 * 32 = 224.
        const ColorRGBAf topRight = picture->GetPixel(0, 7, 1);
        EXPECT_NEAR(topRight.r, 224.0F / 255.0F, 1e-4);
        // Row 0 is the PNG's bottom row, whose blue is 255.
        EXPECT_NEAR(picture->GetPixel(0, 3, 0).b, 1.0F, 1e-4);
        // RGB24 with its mip levels (8x2, 4x1, 2x1, 1x1).
        Texture2D* mipped = load.Load<Texture2D>("mainData", 21);
        ASSERT_NE(mipped, nullptr);
        EXPECT_EQ(mipped->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(mipped->CountDataMipmaps(), 4);
        // 16 + 4 + 2 + 1 pixels of 3 bytes each is 69 bytes.
        EXPECT_EQ(mipped->GetSourceRepresentation().imageSize, (16 + 4 + 2 + 1) * 3);
        EXPECT_NEAR(mipped->GetPixel(0, 7, 1).r, 224.0F / 255.0F, 1e-4);
        // A JPEG decodes to RGB24; its top rows are the light ones.
        Texture2D* photo = load.Load<Texture2D>("mainData", 26);
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(photo->GetDataWidth(), 16);
        // Rows come bottom first here too: row 7 is the JPEG's top (230) and row 0 its bottom
        // (20), with 0.02 allowed for the lossy encoding.
        EXPECT_NEAR(photo->GetPixel(0, 3, 7).g, 230.0F / 255.0F, 0.02);
        EXPECT_NEAR(photo->GetPixel(0, 3, 0).g, 20.0F / 255.0F, 0.02);

        Transform* transform = load.Load<Transform>("mainData", 23);
        ASSERT_NE(transform, nullptr);
        // The description gives degrees; the expected quaternion converts them to radians, and
        // each component must match within 1e-6.
        const float toRadians = static_cast<float>(M_PI / 180.0);
        const Quaternionf expected = EulerToQuaternion(Vector3f(30 * toRadians, 10 * toRadians, -5 * toRadians));
        const Quaternionf stored = transform->GetLocalRotation();
        EXPECT_NEAR(stored.x, expected.x, 1e-6);
        EXPECT_NEAR(stored.y, expected.y, 1e-6);
        EXPECT_NEAR(stored.z, expected.z, 1e-6);
        EXPECT_NEAR(stored.w, expected.w, 1e-6);

        MeshFilter* filter = load.Load<MeshFilter>("mainData", 24);
        ASSERT_NE(filter, nullptr);
        // The built-in name Cube.mb resolves to file ID 10202 of the built-in resource file.
        EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(),
                  load.m_Manager->GetInstanceIDFromPathAndFileID(kResourcePath, 10202));
        // The default managers sit at their slots' file IDs.
        EXPECT_NE(load.Load<ResourceManager>("mainData", 15), nullptr);
        EXPECT_NE(load.Load<BuildSettings>("mainData", 12), nullptr);
        // The game object goes first and takes its components with it.
        DestroyObject(load.Load<Tavik::GameObject>("mainData", 22));
    }
    SetGfxDevice(nullptr);
}

TEST_F(PackBuildTest, CompiledScriptsFillTheScriptManagerAndTheirComponentsTakeScriptFields)
{
    std::ofstream(m_Folder + "/Spinner.cs") << kSpinnerSource;
    const std::string description = ScriptedDescription(R"("scripts": ["Spinner.cs"], )", "Spinner");
    // Cuts the description at the last "m_Script": "@script" and rebuilds its end with speed 4.5,
    // a field that only the compiled class declares, followed by the same closing brackets
    // ScriptedDescription ends with.
    const std::string withField = description.substr(0, description.rfind("\"m_Script\": \"@script\"")) +
                                  "\"m_Script\": \"@script\", \"speed\": 4.5}}]}]}";
    const ProcessResult result = Build(withField);
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    // Compiling writes Game.dll and its .mdb symbol file into the data folder.
    EXPECT_TRUE(std::filesystem::exists(Output() + "/Game.dll"));
    EXPECT_TRUE(std::filesystem::exists(Output() + "/Game.dll.mdb"));
    // dump prints the stored objects; "float speed" shows that the script field was written with
    // its type.
    const ProcessResult dump = RunProcess(kPackTool, {"dump", Output() + "/mainData"});
    ASSERT_EQ(dump.exitStatus, 0) << dump.errors;
    EXPECT_NE(dump.output.find("float speed"), std::string::npos) << dump.output;
}

namespace
{
std::string ClipNamed(const std::string& file, const std::string& fields = "")
{
    // fields, when given, must end with ", ", since it is pasted just before "audio data".
    return Describe(DescriptionParts().MainData(R"(, {"class": "AudioClip", "fields": {)" + fields +
                                                R"("audio data": {"audioFile": ")" + file + R"("}}})"));
}
} // namespace

TEST_F(PackBuildTest, AudioClipsTakeTheirSoundAndItsFieldsFromOggVorbisAndWavFiles)
{
    const std::vector<uint8_t> ogg = EncodeOggTone(440, 0.25, 2, 22050);
    SaveBytes(m_Folder + "/tone.ogg", ogg);
    SaveBytes(m_Folder + "/mono8.wav", ToneWav(440, 0.1, 1, 8, 8000));
    const std::vector<uint8_t> stereo16 = ToneWav(440, 0.05, 2, 16, 44100);
    SaveBytes(m_Folder + "/stereo16.wav", stereo16);
    // Links of one rate and channel count play as one stream.
    std::vector<uint8_t> chained = EncodeOggTone(440, 0.25, 1, 22050, 1);
    const std::vector<uint8_t> second = EncodeOggTone(660, 0.25, 1, 22050, 2);
    chained.insert(chained.end(), second.begin(), second.end());
    SaveBytes(m_Folder + "/chained.ogg", chained);
    const std::string clip = R"({"class": "AudioClip", "fields": {"audio data": {"audioFile": ")";
    const std::string timedClip = R"({"class": "AudioClip", "fields": {"m_Length": 0.1, "audio data": {"audioFile": ")";
    const std::string files = R"(, {"name": "little", "objects": [)" + clip + R"(tone.ogg"}}}, )" + timedClip +
                              R"(mono8.wav"}}}, )" + clip + R"(stereo16.wav"}}}, )" + clip + R"(chained.ogg"}}}]},
        {"name": "big", "byteOrder": "big", "objects": [)" + clip + R"(stereo16.wav"}}}]})";
    const ProcessResult result = Build(Describe(DescriptionParts().Files(files)));
    ASSERT_EQ(result.exitStatus, 0) << result.errors;

    // Expected results per clip. mono8 is 0.1 s at 8000 Hz of 8-bit mono, 800 bytes. stereo16 is
    // 0.05 s at 44100 Hz: 2205 frames of two 16-bit samples, 2205 * 4 bytes. Ogg clips keep the
    // whole file, so their size equals the file's size and their data starts with "OggS".
    const struct
    {
        const char* file;
        int fileID;
        int format;
        int frequency;
        float length;
        size_t size;
        std::vector<uint8_t> firstBytes;
    } expected[] = {
        {"little", 1, kAudioClipVorbis, 22050, 0.25f, ogg.size(), {'O', 'g', 'g', 'S'}},
        {"little", 2, 1, 8000, 0.1f, 800, {128}},
        {"little", 3, 4, 44100, 0.05f, 2205 * 4, {0, 0, 0, 0, stereo16[48], stereo16[49]}},
        {"little", 4, kAudioClipVorbis, 22050, 0.5f, chained.size(), {'O', 'g', 'g', 'S'}},
        {"big", 1, 4, 44100, 0.05f, 2205 * 4, {0, 0, 0, 0, stereo16[48], stereo16[49]}},
    };
    DataFolderLoad load(Output());
    for (const auto& clipFile : expected)
    {
        const std::string what = std::string(clipFile.file) + " " + std::to_string(clipFile.fileID);
        ASSERT_EQ(load.m_Manager->LoadFileCompletely(clipFile.file, nullptr, -1), 0) << what;
        const AudioClip* loaded = load.Load<AudioClip>(clipFile.file, clipFile.fileID);
        ASSERT_NE(loaded, nullptr) << what;
        EXPECT_EQ(loaded->GetFormat(), clipFile.format) << what;
        EXPECT_EQ(loaded->GetFrequency(), clipFile.frequency) << what;
        EXPECT_NEAR(loaded->GetLength(), clipFile.length, 1e-4) << what;
        // ASSERT rather than EXPECT, because the byte comparison below reads that many bytes from
        // the data.
        ASSERT_EQ(static_cast<size_t>(loaded->GetSize()), clipFile.size) << what;
        ASSERT_NE(loaded->GetData(), nullptr) << what;
        EXPECT_EQ(std::vector<uint8_t>(loaded->GetData(), loaded->GetData() + clipFile.firstBytes.size()),
                  clipFile.firstBytes)
            << what;
    }
}

TEST_F(PackBuildTest, SoundFilesThatAClipCannotHoldAreRefusedWithTheirNameAndReason)
{
    const std::vector<uint8_t> ogg = EncodeOggTone(440, 0.5, 1, 22050);
    SaveBytes(m_Folder + "/tone.ogg", ogg);
    std::vector<uint8_t> garbled = ogg;
    // Flips bits in every seventh byte from the middle of the file onward. That case checks only
    // the start of the message, since the reason given depends on what the decoder meets.
    for (size_t at = garbled.size() / 2; at < garbled.size(); at += 7)
        garbled[at] ^= 0x5a;
    SaveBytes(m_Folder + "/garbled.ogg", garbled);
    // Only the first 40 bytes of a valid stream are kept.
    SaveBytes(m_Folder + "/header.ogg", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 40));
    SaveBytes(m_Folder + "/surround.wav", ToneWav(440, 0.1, 6, 16, 8000));
    SaveBytes(m_Folder + "/float.wav", ToneWav(440, 0.1, 1, 16, 8000, 3));
    SaveBytes(m_Folder + "/wide.wav", ToneWav(440, 0.1, 1, 24, 8000));
    SaveBytes(m_Folder + "/silent.wav", ToneWav(440, 0.1, 1, 16, 0));
    std::vector<uint8_t> cut = ToneWav(440, 0.1, 1, 16, 8000);
    cut.resize(cut.size() - 10);
    SaveBytes(m_Folder + "/cut.wav", cut);
    std::ofstream(m_Folder + "/notes.txt") << "not a sound";
    std::filesystem::create_directory(m_Folder + "/sounds");
    // Sparse: one byte more than a data file can hold, taking no room on disk.
    std::ofstream(m_Folder + "/huge.wav").close();
    std::filesystem::resize_file(m_Folder + "/huge.wav", uintmax_t{1} << 31);
    std::vector<uint8_t> fast = ToneWav(440, 0.1, 1, 16, 8000);
    // INT32_MAX Hz, far above the 384000 Hz ceiling named in the refusal.
    const uint32_t fastRate = INT32_MAX;
    std::memcpy(&fast[24], &fastRate, 4); // the "fmt " chunk's rate
    SaveBytes(m_Folder + "/fast.wav", fast);
    SaveBytes(m_Folder + "/slow.wav", ToneWav(440, 0.1, 1, 8, 500));
    // Joins a first link at 22050 Hz with one channel and a second link with the given channels
    // and rate. Any difference from the first link is refused.
    const auto chain = [&](const char* name, int channels, int rate) {
        std::vector<uint8_t> bytes = EncodeOggTone(440, 0.2, 1, 22050, 1);
        const std::vector<uint8_t> link = EncodeOggTone(440, 0.2, channels, rate, 2);
        bytes.insert(bytes.end(), link.begin(), link.end());
        SaveBytes(m_Folder + "/" + name, bytes);
    };
    chain("rates.ogg", 1, 44100);
    chain("channels.ogg", 2, 22050);
    // Adds a member "volume" beside audioFile; the audio data object accepts no other member.
    const std::string withMember = Describe(DescriptionParts().MainData(
        R"(, {"class": "AudioClip", "fields": {"audio data": {"audioFile": "tone.ogg", "volume": 2}}})"));
    const std::string misspelt = Describe(DescriptionParts().MainData(
        R"(, {"class": "AudioClip", "fields": {"audio data": {"audioFil": "tone.ogg"}}})"));

    const struct
    {
        std::string description;
        std::string message;
    } cases[] = {
        {ClipNamed("missing.ogg"), "field audio data: cannot open 'missing.ogg': No such file or directory (line"},
        {ClipNamed("notes.txt"), "cannot take 'notes.txt': it is neither an Ogg Vorbis nor a WAV file (line"},
        {ClipNamed("header.ogg"), "cannot take 'header.ogg': it is not a readable Ogg Vorbis stream"},
        {ClipNamed("garbled.ogg"), "cannot take 'garbled.ogg': "},
        {ClipNamed("surround.wav"), "cannot take 'surround.wav': it has 6 channels; a clip holds 1 or 2"},
        {ClipNamed("float.wav"), "cannot take 'float.wav': its samples are not PCM (encoding 3)"},
        {ClipNamed("wide.wav"), "cannot take 'wide.wav': its samples have 24 bits; a clip holds 8 or 16"},
        {ClipNamed("silent.wav"), "cannot take 'silent.wav': its sample rate is 0"},
        {ClipNamed("cut.wav"), "cannot take 'cut.wav': its chunk \"data\" is cut"},
        {ClipNamed("tone.ogg", R"("m_Frequency": 44100, )"),
         "field m_Frequency: 44100 disagrees with the sound's frequency 22050"},
        {ClipNamed("/tmp/tone.ogg"), "field audio data: \"audioFile\" must be a path relative to the description"},
        {ClipNamed("sounds"), "field audio data: cannot open 'sounds': it is a folder, not a file (line"},
        {ClipNamed("../../dev/zero"), "field audio data: cannot open '../../dev/zero': it is a device, not a file (line"},
        {ClipNamed("huge.wav"),
         "field audio data: cannot open 'huge.wav': it has 2147483648 bytes; a data file holds at most 2147483647"},
        {ClipNamed("fast.wav"), "cannot take 'fast.wav': its sample rate is 2147483647 Hz; a clip plays 1000 to 384000"},
        {ClipNamed("slow.wav"), "cannot take 'slow.wav': its sample rate is 500 Hz; a clip plays 1000 to 384000"},
        {ClipNamed("rates.ogg"), "cannot take 'rates.ogg': its link 2 has 44100 Hz and 1 channels, the first 22050 Hz "
                                 "and 1 channels; every link of a clip has the first one's"},
        {ClipNamed("channels.ogg"), "cannot take 'channels.ogg': its link 2 has 22050 Hz and 2 channels, the first "
                                    "22050 Hz and 1 channels"},
        {ClipNamed("tone.ogg", R"("m_Length": 2.5, )"),
         "field m_Length: 2.5 disagrees with the sound's length 0.5 seconds (line"},
        {ClipNamed("tone.ogg", R"("m_Length": "long", )"), "field m_Length: long disagrees with the sound's length"},
        {withMember, "field audio data: unexpected member \"volume\"; it takes {\"audioFile\": PATH} or an array of "
                     "bytes (line"},
        {misspelt, "field audio data: unexpected member \"audioFil\"; it takes {\"audioFile\": PATH}"},
    };
    for (const auto& refused : cases)
    {
        const ProcessResult result = Build(refused.description);
        EXPECT_EQ(result.exitStatus, 1) << refused.message << "\n" << result.errors;
        EXPECT_NE(result.errors.find(refused.message), std::string::npos)
            << "expected \"" << refused.message << "\" in\n" << result.errors;
        // Checks for Bundle, so that not even an empty data folder is left behind.
        EXPECT_FALSE(std::filesystem::exists(m_Folder + "/Bundle")) << refused.message;
    }
}

// A bundle whose mainData holds a script manager gets the engine's assemblies, scripts or not; the
// build's game assembly belongs to no other bundle. A bundle with scripts gets the built-in resources
// (the GUI's skin and font) though it names none of them.
TEST_F(PackBuildTest, AScriptManagerBringsTheEngineAssembliesAndNoOtherBundlesGame)
{
    std::ofstream(m_Folder + "/Spinner.cs") << kSpinnerSource;
    const struct
    {
        std::string description;
        bool builtinResources;
    } bundles[] = {{Describe(DescriptionParts()), false},
                   {ScriptedDescription(R"("scripts": ["Spinner.cs"], )", "Spinner"), true}};
    // The first bundle has Describe's managers, whose MonoManager comes with no scripts; the
    // second compiles Spinner.
    for (const auto& [description, builtinResources] : bundles)
    {
        // Both bundles build into the same Output(), so the first one is cleared before each pass.
        std::filesystem::remove_all(m_Folder + "/Bundle");
        const ProcessResult result = Build(description);
        ASSERT_EQ(result.exitStatus, 0) << result.errors;
        for (const char* file : {"TavikEngine.dll", "TavikEngine.dll.mdb", "TavikScript.Lang.dll", "Boo.Lang.dll"})
            EXPECT_TRUE(std::filesystem::exists(Output() + "/" + file)) << file << "\n" << description;
        // TavikGame.dll must not appear in either bundle.
        EXPECT_FALSE(std::filesystem::exists(Output() + "/TavikGame.dll")) << description;
        // The built-in resource file must appear exactly when the bundle has scripts.
        EXPECT_EQ(std::filesystem::exists(Output() + "/tavik default resources"), builtinResources) << description;
    }
}
