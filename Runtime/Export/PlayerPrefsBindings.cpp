// The internal calls of TavikEngine.PlayerPrefs: the preferences store, keys and strings as UTF-8.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "Runtime/Mono/MonoUtility.h"

MonoBoolean PlayerPrefs_CUSTOM_TrySetInt(MonoString* key, int32_t value)
{
    return PlayerPrefs::SetInt(MonoStringToCpp(key), value);
}

int32_t PlayerPrefs_CUSTOM_GetInt(MonoString* key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(MonoStringToCpp(key), defaultValue);
}

MonoBoolean PlayerPrefs_CUSTOM_TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefs::SetFloat(MonoStringToCpp(key), value);
}

float PlayerPrefs_CUSTOM_GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(MonoStringToCpp(key), defaultValue);
}

MonoBoolean PlayerPrefs_CUSTOM_TrySetSetString(MonoString* key, MonoString* value)
{
    return PlayerPrefs::SetString(MonoStringToCpp(key), MonoStringToCpp(value));
}

MonoString* PlayerPrefs_CUSTOM_GetString(MonoString* key, MonoString* defaultValue)
{
    return MonoStringNew(PlayerPrefs::GetString(MonoStringToCpp(key), MonoStringToCpp(defaultValue)));
}

MonoBoolean PlayerPrefs_CUSTOM_HasKey(MonoString* key)
{
    return PlayerPrefs::HasKey(MonoStringToCpp(key));
}

void PlayerPrefs_CUSTOM_DeleteKey(MonoString* key)
{
    PlayerPrefs::DeleteKey(MonoStringToCpp(key));
}

void PlayerPrefs_CUSTOM_DeleteAll()
{
    PlayerPrefs::DeleteAll();
}
