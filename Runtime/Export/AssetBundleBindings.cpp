// The internal calls of TavikEngine.AssetBundle: the objects of a downloaded bundle by name and type.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Export/AssetBundleUtility.h"
#include "Runtime/Export/ResourceLookup.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"

MonoObject* AssetBundle_Get_Custom_PropMainAsset(Reference<AssetBundle> self)
{
    // The main asset's reference is turned into an object pointer and then into that object's
    // managed wrapper.
    Object* mainAsset = self.GetReference()->GetMainAsset().asset;
    return ObjectToMonoObjectImpl(mainAsset);
}

// Everything a bundle holds is loaded on demand already.
void AssetBundle_CUSTOM_Preload(Reference<AssetBundle>, MonoString*)
{
}

MonoObject* AssetBundle_CUSTOM_Load(Reference<AssetBundle> self, MonoString* name, MonoObject* type)
{
    const TypedLookup lookup = TypedLookupOf(type);
    const std::string path = MonoStringToCpp(name);
    // Every entry stored under the lower-cased name is tried in order, and entries without an
    // object are skipped. The first object that yields a match of the requested type wins, and the
    // result is null when none does.
    const auto [first, last] = self.GetReference()->GetPathRange(path);
    for (auto entry = first; entry != last; ++entry)
    {
        Object* object = entry->second.asset;
        if (object == nullptr)
            continue;
        if (MonoObject* match = FirstMatchOfType(*object, lookup))
            return match;
    }
    return nullptr;
}

MonoArray* AssetBundle_CUSTOM_LoadAll(Reference<AssetBundle> self, MonoObject* type)
{
    const TypedLookup lookup = TypedLookupOf(type);
    std::vector<Object*> matches;
    // Every entry of the bundle, in name order, adds all of its matches of the type to one shared
    // list.
    const auto [first, last] = self.GetReference()->GetAll();
    for (auto entry = first; entry != last; ++entry)
    {
        if (Object* object = entry->second.asset)
            CollectMatchesOfType(*object, lookup, matches);
    }
    return MatchesToMonoArray(matches);
}

void AssetBundle_CUSTOM_Unload(Reference<AssetBundle> self, MonoBoolean unloadAllLoadedObjects)
{
    // Any non-zero managed flag also destroys the objects loaded from the bundle.
    UnloadAssetBundle(*self.GetReference(), unloadAllLoadedObjects != 0);
}
