/*
 * Turns a downloaded web stream into an asset bundle and later takes that bundle apart. Extraction
 * first checks every decoded file name, then registers each file's bytes with the persistent
 * manager as an in-memory stream. It attaches the stream and the list of registered names to the
 * bundle. The stream records the bundle's instance ID, so a later call returns the same bundle.
 * Unloading closes exactly the files on that list, holding its own stream reference while it
 * works. Lookups by name and class walk the bundle's container.
 */
#include "Runtime/Export/AssetBundleUtility.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Export/AssetBundle.h"
#include "Runtime/Export/DecompressedLZMAFile.h"
#include "Runtime/Export/TavikWebStream.h"
#include "Runtime/Export/WebStreamFileNames.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <set>

namespace
{
const char* const kSourceFile = "Runtime/Export/AssetBundleUtility";
const int kGameObjectClassID = 1;

void ReportError(const std::string& message, int line)
{
    DebugStringToFile(message, 0, kSourceFile, line, kLogModeError);
}

// A stream's file would shadow a registered one unless the path only ever held stream data and
// nothing has it open now.
bool ShadowsRegisteredFile(std::string_view name)
{
    // This is the check that MayRegisterStreamFile applies to each name, and a true result refuses
    // the name. A path that is registered, memory-only and not currently loaded may be registered
    // again.
    PersistentManager& persistent = GetPersistentManager();
    const std::string path(name);
    if (IsFileCreated(path)) // a data file on disk, registered or not yet
        return true;
    if (!persistent.IsPathRegistered(path))
        return false;
    return !persistent.IsMemoryOnlyPath(path) || persistent.IsStreamLoaded(path);
}

// Every name may be registered, and no two differ only in letter case (paths ignore it).
bool MayRegisterAllStreamFiles(const std::vector<std::string>& names)
{
    std::set<std::string> lowerNames;
    for (const std::string& name : names)
    {
        // A name is refused when MayRegisterStreamFile rejects it or when its lower-case form was
        // already seen, for example Level.assets after level.assets. The first refused name is
        // logged and ends the check.
        if (!MayRegisterStreamFile(name, &ShadowsRegisteredFile) || !lowerNames.insert(ToLower(name)).second)
        {
            ReportError("Asset bundle file name refused: " + name, __LINE__);
            return false;
        }
    }
    return true;
}

AssetBundle* LiveBundle(int32_t instanceID)
{
    // Zero never names an object here. Any other ID yields a bundle only while an object with that
    // ID exists and is an AssetBundle.
    return instanceID != 0 ? dynamic_cast<AssetBundle*>(Object::IDToPointer(instanceID)) : nullptr;
}
} // namespace

AssetBundle* ExtractAssetBundle(TavikWebStream* stream)
{
    DecompressedLZMAFile* files = stream != nullptr ? stream->GetCompressedFile() : nullptr;
    std::vector<std::string> names;
    if (files != nullptr)
        names = files->GetFileNames();
    // A null stream, or one without decoded files, returns here before the stream is dereferenced.
    if (names.empty())
    {
        ReportError("Failed to load asset bundle", __LINE__);
        return nullptr;
    }
    // A stream that was already extracted returns its bundle, while that bundle lives, without
    // registering its files a second time.
    if (AssetBundle* existing = LiveBundle(stream->GetAssetBundleInstanceID()))
        return existing;
    if (!MayRegisterAllStreamFiles(names))
    {
        ReportError("Failed to load asset bundle", __LINE__);
        return nullptr;
    }

    PersistentManager& persistent = GetPersistentManager();
    std::vector<std::string> registered;
    for (const std::string& name : names)
    {
        DecompressedDataFile::Data data;
        // A name the decoded file cannot find is skipped and left off the registered list, so
        // neither unloading nor the bundle's destructor will close it.
        if (!files->Find(name, data))
            continue;
        persistent.LoadMemoryOnlyStream(name, data.data, data.size);
        registered.push_back(name);
    }

    AssetBundle* bundle = nullptr;
    // The bundle is object 1 of the first name in the list. If that object's stored class is not
    // the bundle class, or the cast fails, an empty bundle is made instead.
    const int32_t firstID = persistent.GetInstanceIDFromPathAndFileID(names.front(), 1);
    if (persistent.GetSerializedClassID(firstID) == AssetBundle::GetClassIDStatic())
        bundle = dynamic_instanceID_cast<AssetBundle*>(firstID);
    if (bundle == nullptr)
        bundle = new AssetBundle(kCreateObjectDefault);
    bundle->AttachWebStream(stream, std::move(registered));
    // Recording the bundle's ID on the stream is what lets the early return above find the bundle
    // next time.
    stream->SetAssetBundleInstanceID(bundle->GetInstanceID());
    return bundle;
}

Object* LoadAssetBundleAsset(const AssetBundle& bundle, const std::string& name, int classID)
{
    const AssetBundle::Range range = bundle.GetPathRange(name);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Object* asset = entry->second.asset;
        if (asset != nullptr && asset->IsDerivedFrom(classID))
            return asset;
    }
    return nullptr;
}

std::vector<Object*> LoadAllAssetBundleAssets(const AssetBundle& bundle, int classID)
{
    std::vector<Object*> assets;
    const AssetBundle::Range range = bundle.GetAll();
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        Object* asset = entry->second.asset;
        if (asset != nullptr && asset->IsDerivedFrom(classID))
            assets.push_back(asset);
    }
    return assets;
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    // A stream that failed after the bundle was made still holds the bundle's files.
    TavikWebStream* stream = bundle.GetWebStream();
    // Without a stream or registered files, the bundle counts as already unloaded, and the error
    // names a fixed source location.
    if (stream == nullptr || bundle.GetRegisteredFiles().empty())
    {
        DebugStringToFile("Resource file has already been unloaded.", 0, "Runtime/Misc/SaveAndLoadHelper", 728,
                          kLogModeError);
        return;
    }
    // The files read the stream's bytes until they are closed.
    stream->Retain();
    // The file list and the ID are copied because the bundle itself may be destroyed among the
    // loaded objects, after which it must not be read.
    const std::vector<std::string> files = bundle.GetRegisteredFiles();
    const int32_t bundleID = bundle.GetInstanceID();
    PersistentManager& persistent = GetPersistentManager();

    if (unloadAllLoadedObjects)
    {
        // IDs from all files are merged into one set, so an object listed under two files is
        // handled once.
        std::set<int32_t> loaded;
        for (const std::string& file : files)
            persistent.GetLoadedObjectIDsAtPath(file, &loaded);
        for (const int32_t instanceID : loaded)
        {
            Object* object = Object::IDToPointer(instanceID);
            // Game objects are destroyed first. The next loop then goes through every loaded ID,
            // looking each one up again.
            if (object != nullptr && object->IsDerivedFrom(kGameObjectClassID))
                DestroyObject(object);
        }
        for (const int32_t instanceID : loaded)
            DestroyObject(Object::IDToPointer(instanceID));
    }

    // The bundle may have been among the loaded objects.
    DestroyObject(LiveBundle(bundleID));
    for (const std::string& file : files)
        persistent.UnloadStream(file);
    // The reference taken above is released only after the files are closed.
    stream->Release();
}
