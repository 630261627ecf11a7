/*
 * Builds a two-file asset bundle with a scratch persistent manager, packs it into a web stream,
 * and checks extraction and unloading. The tests cover loading on demand by lower-cased name and
 * type, a second extraction reusing the same bundle, what survives an unload with and without
 * destroying loaded objects, refused streams and file names, and a bundle fetched from a local
 * HTTP server. MakeBundleFiles writes the file bytes once per test and destroys its own manager;
 * SetUp then creates a fresh manager that the test body and TearDown use.
 */
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Export/AssetBundle.h"
#include "Runtime/Export/AssetBundleUtility.h"
#include "Runtime/Export/TavikWebStream.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Tests/Runtime/Export/LocalHttpServer.h"
#include "Tests/Runtime/Export/WebStreamTestData.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/DataFileTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// File IDs inside the bundle's first file.
constexpr int32_t kHeroFileID = 2;
constexpr int32_t kHeroIconFileID = 3;
constexpr int32_t kMixedFileID = 4;
constexpr int32_t kPrefabFileID = 5;
constexpr int32_t kPrefabTransformFileID = 6;
// File ID of the only object of the second file.
constexpr int32_t kFarFileID = 1;

// Heap object made with kCreateObjectDefault and given a name; the caller is left to destroy it.
template<class T>
T* NewNamed(const std::string& name)
{
    T* object = new T(kCreateObjectDefault);
    object->SetName(name);
    return object;
}

// The object of the ID, loaded on demand.
Object* Resolve(int32_t instanceID)
{
    return PPtr<Object>::FromInstanceID(instanceID);
}

int32_t IDOf(const Object* object)
{
    return object->GetInstanceID();
}

// Serializes the objects with the given instance ids into the data file at path, through the
// current persistent manager; a failed write gives empty bytes, which SetUp's assertions catch.
Bytes WriteFileOf(const std::string& path, const std::vector<int32_t>& ids)
{
    SerializedFileWriter writer;
    if (!GetPersistentManager().WriteFile(path, ids, writer))
        return {};
    return writer.Finish();
}

// Two data files of a bundle, written by a scratch persistent manager: "bundle-a" holds the bundle at
// file ID 1 and three assets, "bundle-b" one asset that "Hero" refers to. Two assets share the name
// "hero"; "Mixed" is stored with capitals.
std::vector<StreamLevel> MakeBundleFiles()
{
    // A scratch manager used only while writing; it is destroyed before returning, and SetUp
    // creates its own afterwards.
    CreatePathNamePersistentManager(0, 2);
    AssetBundle* bundle = NewNamed<AssetBundle>("bundle");
    OtherTestAsset* heroIcon = NewNamed<OtherTestAsset>("hero icon");
    TestAsset* hero = NewNamed<TestAsset>("Hero");
    TestAsset* far = NewNamed<TestAsset>("far");
    TestAsset* mixed = NewNamed<TestAsset>("Mixed");
    Tavik::GameObject* prefab = MakeGameObject("prefab");
    Transform* prefabTransform = &TransformOf(prefab);
    hero->m_Value = 1;
    // A reference across files: Hero in bundle-a points at far in bundle-b.
    hero->m_Other = PPtr<TestAsset>::FromInstanceID(IDOf(far));
    far->m_Value = 7;

    // A preload table of two entries, hero then far; the main asset's info below spans 2 of them,
    // the preloadSize the first test checks.
    bundle->GetPreloadTableForEditing() = {PPtr<Object>::FromInstanceID(IDOf(hero)),
                                           PPtr<Object>::FromInstanceID(IDOf(far))};
    AssetBundle::Container& container = bundle->GetContainerForEditing();
    // The container holds two entries under "hero", and the icon goes in first, so it is the first
    // match for any type both assets share. Every key is lower case except "Mixed".
    container.emplace("hero", AssetBundle::AssetInfo{0, 0, PPtr<Object>::FromInstanceID(IDOf(heroIcon))});
    container.emplace("hero", AssetBundle::AssetInfo{0, 2, PPtr<Object>::FromInstanceID(IDOf(hero))});
    container.emplace("far", AssetBundle::AssetInfo{1, 1, PPtr<Object>::FromInstanceID(IDOf(far))});
    container.emplace("Mixed", AssetBundle::AssetInfo{0, 0, PPtr<Object>::FromInstanceID(IDOf(mixed))});
    container.emplace("prefab", AssetBundle::AssetInfo{0, 0, PPtr<Object>::FromInstanceID(IDOf(prefab))});
    bundle->SetMainAsset(AssetBundle::AssetInfo{0, 2, PPtr<Object>::FromInstanceID(IDOf(hero))});

    PersistentManager& persistent = GetPersistentManager();
    // bundle-a holds the bundle at file id 1 and the assets at ids 2 to 6; bundle-b holds only
    // far, at its own id 1.
    persistent.MakeObjectPersistentAtFileID(IDOf(bundle), 1, "bundle-a");
    persistent.MakeObjectPersistentAtFileID(IDOf(hero), kHeroFileID, "bundle-a");
    persistent.MakeObjectPersistentAtFileID(IDOf(heroIcon), kHeroIconFileID, "bundle-a");
    persistent.MakeObjectPersistentAtFileID(IDOf(mixed), kMixedFileID, "bundle-a");
    persistent.MakeObjectPersistentAtFileID(IDOf(prefab), kPrefabFileID, "bundle-a");
    persistent.MakeObjectPersistentAtFileID(IDOf(prefabTransform), kPrefabTransformFileID, "bundle-a");
    persistent.MakeObjectPersistentAtFileID(IDOf(far), kFarFileID, "bundle-b");
    const Bytes first = WriteFileOf("bundle-a", {IDOf(bundle), IDOf(hero), IDOf(heroIcon), IDOf(mixed), IDOf(prefab),
                                                 IDOf(prefabTransform)});
    const Bytes second = WriteFileOf("bundle-b", {IDOf(far)});

    for (Object* object : std::initializer_list<Object*>{bundle, hero, heroIcon, far, mixed, prefab})
        DestroyObject(object);
    DestroyPathNamePersistentManager();
    // One stream level holding both files, bundle-a first; tests reach them as m_Files[0][0] and
    // m_Files[0][1].
    return {{{"bundle-a", first}, {"bundle-b", second}}};
}

class AssetBundleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Class registration and the transform engine come before MakeBundleFiles, which creates
        // test assets and a game object.
        EnsureDataFileTestClassesRegistered();
        EnsureTransformTestEngine();
        m_Files = MakeBundleFiles();
        ASSERT_FALSE(m_Files[0][0].second.empty());
        ASSERT_FALSE(m_Files[0][1].second.empty());
        // A fresh manager for the test body, since MakeBundleFiles destroyed its own.
        CreatePathNamePersistentManager(0, 2);
    }

    void TearDown() override
    {
        // Game objects are collected by instance id and destroyed before bundles are deleted and
        // the remaining test objects go; the streams and the manager are released last.
        std::vector<int32_t> gameObjects;
        Object::FindAllDerivedObjects(Tavik::GameObject::GetClassIDStatic(), &gameObjects);
        for (const int32_t instanceID : gameObjects)
            DestroyObject(Object::IDToPointer(instanceID));
        std::vector<Object*> bundles;
        Object::FindObjectsOfType(AssetBundle::GetClassIDStatic(), &bundles);
        for (Object* bundle : bundles)
            delete bundle;
        DeleteDataFileTestObjects();
        // Each stream in m_Streams holds one reference taken by MakeStream or a test, released
        // here; a test that releases a stream itself must first clear it from the list.
        for (TavikWebStream* stream : m_Streams)
            stream->Release();
        DestroyPathNamePersistentManager();
    }

    // A fully received web stream of the levels, held by the test.
    TavikWebStream* MakeStream(const std::vector<StreamLevel>& levels, bool expectValid = true)
    {
        // Writes the levels as bundle.tavikweb in the temporary folder and keeps the packed bytes
        // to feed the stream.
        const Bytes bytes = PackWebStream(m_Folder, "bundle.tavikweb", levels);
        TavikWebStream* stream = new TavikWebStream();
        stream->Retain();
        m_Streams.push_back(stream);
        // All bytes arrive in one update marked complete, so the stream is fully received at once.
        stream->UpdateProgress(bytes.data(), static_cast<int64_t>(bytes.size()), true);
        // With expectValid false, the stream must report an error and not be loadable.
        EXPECT_EQ(stream->GetError() == nullptr, expectValid);
        EXPECT_EQ(stream->IsLoadable(), expectValid);
        return stream;
    }

    AssetBundle* ExtractBundle()
    {
        AssetBundle* bundle = ExtractAssetBundle(MakeStream(m_Files));
        EXPECT_NE(bundle, nullptr);
        return bundle;
    }

    TemporaryFolder m_Folder;
    std::vector<StreamLevel> m_Files;
    std::vector<TavikWebStream*> m_Streams;
};

TEST_F(AssetBundleTest, AssetsLoadOnDemandByLowerCaseNameAndType)
{
    AssetBundle* bundle = ExtractBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetName(), "bundle");
    EXPECT_TRUE(bundle->IsPersistent());
    // Extraction registers the bundle as a persistent object of bundle-a.
    EXPECT_EQ(GetPersistentManager().GetPathName(bundle->GetInstanceID()), "bundle-a");
    // Nothing but the bundle is read yet.
    std::set<int32_t> loaded;
    GetPersistentManager().GetLoadedObjectIDsAtPath("bundle-a", &loaded);
    EXPECT_EQ(loaded, std::set<int32_t>{bundle->GetInstanceID()});

    // Upper-case "HERO" still finds the "hero" key, and the type filter skips the icon, an
    // OtherTestAsset.
    Object* hero = LoadAssetBundleAsset(*bundle, "HERO", TestAsset::GetClassIDStatic());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetName(), "Hero");
    EXPECT_EQ(static_cast<TestAsset*>(hero)->m_Value, 1);
    Object* mainAsset = bundle->GetMainAsset().asset;
    EXPECT_EQ(mainAsset, hero);
    // The first match of the type wins among assets of one name.
    Object* first = LoadAssetBundleAsset(*bundle, "hero", NamedObject::GetClassIDStatic());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "hero icon");
    // Asking for OtherTestAsset gives back the same icon object.
    EXPECT_EQ(LoadAssetBundleAsset(*bundle, "hero", OtherTestAsset::GetClassIDStatic()), first);

    // A reference into the bundle's second file loads from memory too.
    TestAsset* far = static_cast<TestAsset*>(hero)->m_Other;
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->m_Value, 7);
    // "Far" finds the "far" key and yields the very object loaded through Hero's reference.
    EXPECT_EQ(LoadAssetBundleAsset(*bundle, "Far", TestAsset::GetClassIDStatic()), far);

    // Names stored with capitals cannot be found.
    EXPECT_EQ(LoadAssetBundleAsset(*bundle, "Mixed", TestAsset::GetClassIDStatic()), nullptr);
    EXPECT_EQ(LoadAssetBundleAsset(*bundle, "missing", TestAsset::GetClassIDStatic()), nullptr);

    std::vector<std::string> names;
    for (Object* asset : LoadAllAssetBundleAssets(*bundle, TestAsset::GetClassIDStatic()))
        names.push_back(asset->GetName());
    // All TestAssets come out in the byte order of their keys: "Mixed" before "far" and "hero",
    // since capitals sort first.
    EXPECT_EQ(names, (std::vector<std::string>{"Mixed", "far", "Hero"}));

    EXPECT_EQ(bundle->GetPreloadTable().size(), 2u);
    EXPECT_EQ(bundle->GetPreloadTable()[1].GetInstanceID(), far->GetInstanceID());
    // The main asset's info spans the whole two-entry preload table.
    EXPECT_EQ(bundle->GetMainAsset().preloadSize, 2);
}

TEST_F(AssetBundleTest, AskingTwiceGivesTheSameBundleAndRegistersTheFilesOnce)
{
    TavikWebStream* stream = MakeStream(m_Files);
    AssetBundle* bundle = ExtractAssetBundle(stream);
    ASSERT_NE(bundle, nullptr);
    // The stream and the bundle each point at the other.
    EXPECT_EQ(stream->GetAssetBundleInstanceID(), bundle->GetInstanceID());
    EXPECT_EQ(bundle->GetWebStream(), stream);
    Object* hero = LoadAssetBundleAsset(*bundle, "hero", TestAsset::GetClassIDStatic());
    // Marks the open file: a file registered again from the stream would hold the object once more.
    SerializedFile* file = GetPersistentManager().GetSerializedFileInternal("bundle-a");
    ASSERT_TRUE(file->DestroyObject(kMixedFileID));

    // The same bundle comes back and the file still lacks Mixed, so the file was not registered a
    // second time; hero is also the same object.
    EXPECT_EQ(ExtractAssetBundle(stream), bundle);
    EXPECT_FALSE(GetPersistentManager().GetSerializedFileInternal("bundle-a")->IsAvailable(kMixedFileID));
    EXPECT_EQ(LoadAssetBundleAsset(*bundle, "hero", TestAsset::GetClassIDStatic()), hero);
}

TEST_F(AssetBundleTest, UnloadKeepingLoadedObjectsClosesTheFilesAndDestroysTheBundle)
{
    TavikWebStream* stream = MakeStream(m_Files);
    AssetBundle* bundle = ExtractAssetBundle(stream);
    ASSERT_NE(bundle, nullptr);
    const int32_t bundleID = bundle->GetInstanceID();
    Object* hero = LoadAssetBundleAsset(*bundle, "hero", TestAsset::GetClassIDStatic());
    ASSERT_NE(hero, nullptr);
    const int32_t heroID = hero->GetInstanceID();
    // Reading the reference's instance id does not load far.
    const int32_t farID = static_cast<TestAsset*>(hero)->m_Other.GetInstanceID();
    // Mixed's instance id, looked up by path and file id without loading the object.
    const int32_t mixedID = GetPersistentManager().GetInstanceIDFromPathAndFileID("bundle-a", kMixedFileID);

    // Unloading this way prints nothing.
    EXPECT_EQ(CaptureStdout([&] { UnloadAssetBundle(*bundle, false); }), "");
    EXPECT_EQ(Object::IDToPointer(bundleID), nullptr);
    EXPECT_EQ(Resolve(bundleID), nullptr);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("bundle-a"));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("bundle-b"));
    // Loaded objects live on; objects never loaded are gone with the files.
    EXPECT_EQ(Object::IDToPointer(heroID), hero);
    EXPECT_EQ(hero->GetName(), "Hero");
    EXPECT_EQ(Resolve(farID), nullptr);
    EXPECT_EQ(Resolve(mixedID), nullptr);

    // Asked again, the stream registers its files anew and yields a new bundle.
    AssetBundle* again = ExtractAssetBundle(stream);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(GetPersistentManager().IsStreamLoaded("bundle-a"));
    // "far" is loaded for the first time from the re-registered bundle-b.
    Object* far = LoadAssetBundleAsset(*again, "far", TestAsset::GetClassIDStatic());
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(static_cast<TestAsset*>(far)->m_Value, 7);
    UnloadAssetBundle(*again, false);
}

TEST_F(AssetBundleTest, UnloadAllDestroysEveryObjectLoadedFromTheFiles)
{
    AssetBundle* bundle = ExtractBundle();
    ASSERT_NE(bundle, nullptr);
    Object* hero = LoadAssetBundleAsset(*bundle, "hero", TestAsset::GetClassIDStatic());
    ASSERT_NE(hero, nullptr);
    const int32_t heroID = hero->GetInstanceID();
    const int32_t farID = static_cast<TestAsset*>(hero)->m_Other.GetInstanceID();
    // Resolving far loads it, so it is among the loaded objects this unload destroys.
    ASSERT_NE(Resolve(farID), nullptr);
    const int32_t bundleID = bundle->GetInstanceID();
    // A game object goes first, taking its components with it.
    Object* prefab = LoadAssetBundleAsset(*bundle, "prefab", Tavik::GameObject::GetClassIDStatic());
    ASSERT_NE(prefab, nullptr);
    const int32_t prefabID = prefab->GetInstanceID();
    Transform* prefabTransform = static_cast<Tavik::GameObject*>(prefab)->QueryComponent<Transform>();
    ASSERT_NE(prefabTransform, nullptr);
    const int32_t prefabTransformID = prefabTransform->GetInstanceID();
    // An object made at run time is not the bundle's.
    TestAsset* own = NewNamed<TestAsset>("own");

    // Passing true destroys the bundle and every object loaded from its files; the run-time object
    // survives.
    UnloadAssetBundle(*bundle, true);
    // Each id is gone both as a live pointer and as something the manager could load again.
    for (const int32_t id : {heroID, farID, bundleID, prefabID, prefabTransformID})
    {
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << id;
        EXPECT_EQ(Resolve(id), nullptr) << id;
    }
    EXPECT_EQ(Object::IDToPointer(own->GetInstanceID()), own);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("bundle-a"));
}

TEST_F(AssetBundleTest, UnloadingWhatHasNoStreamIsReportedAndChangesNothing)
{
    AssetBundle* loose = NewNamed<AssetBundle>("loose");
    // A bundle made directly has no stream or files to close, so unloading only reports.
    const std::string output = CaptureStdout([&] { UnloadAssetBundle(*loose, true); });
    EXPECT_NE(output.find("Resource file has already been unloaded."), std::string::npos);
    EXPECT_NE(output.find("Runtime/Misc/SaveAndLoadHelper Line: 728"), std::string::npos);
    // The loose bundle is left alive; TearDown deletes it with the other bundles.
    EXPECT_EQ(Object::IDToPointer(loose->GetInstanceID()), loose);
}

TEST_F(AssetBundleTest, NoStreamOrNoDecodedFilesFailsToLoad)
{
    AssetBundle* bundle = nullptr;
    // No stream at all.
    std::string output = CaptureStdout([&] { bundle = ExtractAssetBundle(nullptr); });
    EXPECT_EQ(bundle, nullptr);
    EXPECT_NE(output.find("Failed to load asset bundle"), std::string::npos);

    // A stream that never received any bytes, kept in m_Streams for TearDown's release.
    TavikWebStream* empty = new TavikWebStream();
    empty->Retain();
    m_Streams.push_back(empty);
    output = CaptureStdout([&] { bundle = ExtractAssetBundle(empty); });
    EXPECT_EQ(bundle, nullptr);
    EXPECT_NE(output.find("Failed to load asset bundle"), std::string::npos);
}

TEST_F(AssetBundleTest, AFirstFileWithoutABundleGivesAnEmptyBundle)
{
    // The only file is bundle-b, whose one object is far, a TestAsset, so the first file has no
    // bundle in it.
    TavikWebStream* stream = MakeStream({{{"bundle-b", m_Files[0][1].second}}});
    AssetBundle* bundle = ExtractAssetBundle(stream);
    ASSERT_NE(bundle, nullptr);
    // The bundle is not persistent, has no container entries and finds nothing by name.
    EXPECT_FALSE(bundle->IsPersistent());
    EXPECT_EQ(bundle->GetAll().first, bundle->GetAll().second);
    EXPECT_EQ(LoadAssetBundleAsset(*bundle, "far", TestAsset::GetClassIDStatic()), nullptr);
    // It is still remembered on the stream, and unloading it closes bundle-b.
    EXPECT_EQ(ExtractAssetBundle(stream), bundle);
    UnloadAssetBundle(*bundle, false);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("bundle-b"));
}

TEST_F(AssetBundleTest, UnsafeOrShadowingFileNamesRefuseTheBundle)
{
    const Bytes& data = m_Files[0][0].second;
    // mainData is registered from memory beforehand and "referenced only" is inserted as a known
    // path name, giving two names that a bundle file could shadow.
    GetPersistentManager().LoadMemoryStream("mainData", data.data(), static_cast<int>(data.size()));
    const SerializedFile* mainData = GetPersistentManager().GetSerializedFileInternal("mainData");
    GetPersistentManager().InsertPathName("referenced only", true);

    struct Case
    {
        std::vector<std::string> names;
        // Names that could be paths already fail the stream's file table.
        bool streamRefuses;
    };
    // "MAINDATA" matches mainData ignoring case, "referenced only" is already a known path, and
    // the last case names one file twice ignoring case; these three reach the bundle's own check.
    const Case cases[] = {
        {{"../bundle-a"}, true},      {{"dir/bundle-a"}, true},     {{"bundle..a"}, true},
        {{"MAINDATA"}, false},        {{"referenced only"}, false}, {{"bundle-a", "BUNDLE-A"}, false},
    };
    for (const Case& refused : cases)
    {
        StreamLevel level;
        for (const std::string& name : refused.names)
            level.emplace_back(name, data);
        TavikWebStream* stream = MakeStream({level}, !refused.streamRefuses);
        AssetBundle* bundle = nullptr;
        const std::string output = CaptureStdout([&] { bundle = ExtractAssetBundle(stream); });
        EXPECT_EQ(bundle, nullptr) << refused.names.back();
        EXPECT_NE(output.find("Failed to load asset bundle"), std::string::npos) << refused.names.back();
        // Only names the stream accepted reach the bundle's check, which reports the refused name.
        const bool reportsName = output.find("Asset bundle file name refused") != std::string::npos;
        EXPECT_EQ(reportsName, !refused.streamRefuses) << refused.names.back();
    }
    // No refusal left bundle-a open or replaced mainData's file, and none made mainData a
    // memory-only path.
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("bundle-a"));
    EXPECT_EQ(GetPersistentManager().GetSerializedFileInternal("mainData"), mainData);
    EXPECT_FALSE(GetPersistentManager().IsMemoryOnlyPath("mainData"));
}

TEST_F(AssetBundleTest, ASecondCopyOfAnOpenBundleIsRefusedUntilTheFirstIsUnloaded)
{
    AssetBundle* first = ExtractBundle();
    ASSERT_NE(first, nullptr);
    Object* hero = LoadAssetBundleAsset(*first, "hero", TestAsset::GetClassIDStatic());
    // Same file names and contents as the open bundle.
    TavikWebStream* secondStream = MakeStream(m_Files);
    AssetBundle* second = nullptr;
    // The refusal's output is captured and not checked.
    CaptureStdout([&] { second = ExtractAssetBundle(secondStream); });
    EXPECT_EQ(second, nullptr);
    // The first bundle keeps working after the refusal.
    EXPECT_EQ(LoadAssetBundleAsset(*first, "hero", TestAsset::GetClassIDStatic()), hero);

    UnloadAssetBundle(*first, true);
    // With the first copy unloaded and its objects destroyed, the same stream now extracts.
    second = ExtractAssetBundle(secondStream);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(LoadAssetBundleAsset(*second, "hero", TestAsset::GetClassIDStatic()), nullptr);
}

TEST_F(AssetBundleTest, TheBundleKeepsTheStreamDataAliveAfterTheDownloadLetsGo)
{
    TavikWebStream* stream = MakeStream(m_Files);
    AssetBundle* bundle = ExtractAssetBundle(stream);
    ASSERT_NE(bundle, nullptr);
    // The test gives up its reference, and the stream is removed from m_Streams so TearDown does
    // not release it a second time.
    m_Streams.clear();
    stream->Release();
    // far is first loaded only after the release, so its bytes must still be held through the
    // bundle.
    Object* far = LoadAssetBundleAsset(*bundle, "far", TestAsset::GetClassIDStatic());
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(static_cast<TestAsset*>(far)->m_Value, 7);
    // Destroying the bundle by itself closes its files before the stream's bytes go.
    DestroyObject(bundle);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("bundle-a"));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("bundle-b"));
}

// Polls condition every 5 ms until it holds, returning true, or until seconds have passed,
// returning false; a condition that is already true returns at once without sleeping. www is only
// passed on, so it may be null for a condition that ignores it.
bool WaitFor(bool (*condition)(WWW*), WWW* www, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition(www))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(AssetBundleTest, ABundleDownloadedFromTheLocalServerGivesItsAssetsByName)
{
    // PackWebStream writes bundle.tavikweb into the folder the server serves.
    ASSERT_FALSE(PackWebStream(m_Folder, "bundle.tavikweb", m_Files).empty());
    LocalHttpServer server{m_Folder.Path()};
    ASSERT_TRUE(server.IsRunning());
    // Request for the packed file; WaitFor polls until it finishes, for up to 20 s.
    WWW* request = WWW::Create(server.Url("/file/bundle.tavikweb").c_str(), nullptr, -1, {});
    // Retained so the request stays alive while the test polls it; the Release below drops that
    // reference.
    request->Retain();
    ASSERT_TRUE(WaitFor([](WWW* www) { return www->IsDone(); }, request, 20.0));
    ASSERT_EQ(request->GetError(), nullptr);

    AssetBundle* bundle = ExtractAssetBundle(request->GetTavikWebStream());
    // The download may go; the bundle holds the stream.
    request->Release();
    // Waits up to 5 s until no WWW object is left, so the assets below are read after the download
    // is fully gone.
    ASSERT_TRUE(WaitFor([](WWW*) { return GetWWWInstanceCount() == 0; }, nullptr, 5.0));
    ASSERT_NE(bundle, nullptr);
    Object* hero = LoadAssetBundleAsset(*bundle, "Hero", TestAsset::GetClassIDStatic());
    ASSERT_NE(hero, nullptr);
    TestAsset* far = static_cast<TestAsset*>(hero)->m_Other;
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->m_Value, 7);
    UnloadAssetBundle(*bundle, false);
    // Unloading without destroying keeps the loaded hero alive and closes bundle-a.
    EXPECT_EQ(Object::IDToPointer(hero->GetInstanceID()), hero);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("bundle-a"));
}
} // namespace
