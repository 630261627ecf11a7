// The internal calls of TavikEngine.Resources that load the objects of the game's resources list.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Export/ResourceLookup.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

MonoObject* Resources_CUSTOM_Load(MonoString* path, MonoObject* type)
{
    // The type is checked first, so a null type raises even when no resource manager exists; the
    // path is lowered before it is looked up.
    const TypedLookup lookup = TypedLookupOf(type);
    const std::string lowerPath = ToLower(MonoStringToCpp(path));
    const ResourceManager* resources = GetResourceManagerPtr();
    if (resources == nullptr)
        return nullptr;
    const auto [first, last] = resources->GetPathRange(lowerPath);
    // Entries are tried in range order and the first whose object or component matches is
    // returned; null objects are skipped.
    for (auto entry = first; entry != last; ++entry)
    {
        Object* object = entry->second;
        if (object == nullptr)
            continue;
        if (MonoObject* match = FirstMatchOfType(*object, lookup))
            return match;
    }
    return nullptr;
}

MonoArray* Resources_CUSTOM_LoadAll(MonoString* path, MonoObject* type)
{
    const TypedLookup lookup = TypedLookupOf(type);
    const std::string lowerPath = ToLower(MonoStringToCpp(path));
    std::vector<Object*> matches;
    if (const ResourceManager* resources = GetResourceManagerPtr())
    {
        // Every entry is scanned and kept when StartsWithPath accepts its key for the lowered
        // path; without a resource manager the result is an empty array.
        const auto [first, last] = resources->GetAll();
        for (auto entry = first; entry != last; ++entry)
        {
            if (!StartsWithPath(entry->first, lowerPath))
                continue;
            if (Object* object = entry->second)
                CollectMatchesOfType(*object, lookup, matches);
        }
    }
    return MatchesToMonoArray(matches);
}

// The player has no asset database to load from.
MonoObject* Resources_CUSTOM_LoadAssetAtPath(MonoString*, MonoObject*)
{
    return nullptr;
}
