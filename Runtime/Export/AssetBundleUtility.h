#pragma once

#include <string>
#include <vector>

class AssetBundle;
class Object;
class TavikWebStream;

// The bundle of a downloaded web stream. The first time, every decoded file of the stream is
// registered as an in-memory file under its own name, and the bundle is object 1 of the file whose
// name sorts first (an empty bundle when that object is no bundle); later calls return the same
// bundle while it lives. Null with "Failed to load asset bundle" without decoded files, or when a
// file name is unsafe or would shadow a file already registered.
AssetBundle* ExtractAssetBundle(TavikWebStream* stream);

// The first asset stored under the name (compared in lower case) that derives from classID, loaded
// on demand; null when none matches.
Object* LoadAssetBundleAsset(const AssetBundle& bundle, const std::string& name, int classID);
// Every asset of the bundle that derives from classID, in name order, loaded on demand.
std::vector<Object*> LoadAllAssetBundleAssets(const AssetBundle& bundle, int classID);

// Destroys the bundle and closes its in-memory files. With unloadAllLoadedObjects, the objects
// loaded from those files are destroyed first (game objects before the rest); otherwise they live
// on. A bundle already unloaded is reported and left alone.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
