// The internal calls of TavikEngine.PlayerPrefs: the preferences store, keys and strings as UTF-8
// that gives back every unit a script stored.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "Runtime/Mono/MonoUtility.h"

// Keys and values cross as bytes from MonoStringToBytes. The TrySet calls return the store's own
// success flag, so a failed write reaches the script as false, and nothing is raised here.
MonoBoolean PlayerPrefs_CUSTOM_TrySetInt(MonoString* key, int32_t value)
{
    return PlayerPrefs::SetInt(MonoStringToBytes(key), value);
}

int32_t PlayerPrefs_CUSTOM_GetInt(MonoString* key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(MonoStringToBytes(key), defaultValue);
}

MonoBoolean PlayerPrefs_CUSTOM_TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefs::SetFloat(MonoStringToBytes(key), value);
}

float PlayerPrefs_CUSTOM_GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(MonoStringToBytes(key), defaultValue);
}

MonoBoolean PlayerPrefs_CUSTOM_TrySetSetString(MonoString* key, MonoString* value)
{
    return PlayerPrefs::SetString(MonoStringToBytes(key), MonoStringToBytes(value));
}

// The default is converted to bytes as well. Whichever string the store hands back, stored or
// default, returns to the script through MonoStringFromBytes.
MonoString* PlayerPrefs_CUSTOM_GetString(MonoString* key, MonoString* defaultValue)
{
    return MonoStringFromBytes(PlayerPrefs::GetString(MonoStringToBytes(key), MonoStringToBytes(defaultValue)));
}

MonoBoolean PlayerPrefs_CUSTOM_HasKey(MonoString* key)
{
    return PlayerPrefs::HasKey(MonoStringToBytes(key));
}

void PlayerPrefs_CUSTOM_DeleteKey(MonoString* key)
{
    PlayerPrefs::DeleteKey(MonoStringToBytes(key));
}

// Unlike the other calls, this one takes no key and converts nothing. It acts on the whole store
// at once.
void PlayerPrefs_CUSTOM_DeleteAll()
{
    PlayerPrefs::DeleteAll();
}
