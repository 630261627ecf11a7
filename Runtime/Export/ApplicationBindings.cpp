// The internal calls of TavikEngine.Application: level loads, questions about the build and the
// player, screenshots, and the calls into a hosting page, which this player only logs.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "PlatformDependent/Linux/ApplicationPath.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
const int32_t kPhonePlayerPlatform = 8;
const char* const kEngineVersion = "1.0.0f1";

bool IsBuiltLevel(int32_t index)
{
    return index >= 0 && index < GetBuildSettings().GetLevelCount();
}
} // namespace

void Application_CUSTOM_Quit()
{
    // Quit and CancelQuit only set and clear one flag on the input manager. Nothing shuts down
    // inside this call, and whichever of the two ran last decides the flag.
    GetInputManager().m_ShouldQuit = true;
}

void Application_CUSTOM_CancelQuit()
{
    GetInputManager().m_ShouldQuit = false;
}

void Application_CUSTOM_GarbageCollectUnusedAssets()
{
    GarbageCollectSharedAssets(false, true);
}

int32_t Application_Get_Custom_PropLoadedLevel()
{
    return PlayerGetLoadedLevel();
}

MonoString* Application_Get_Custom_PropLoadedLevelName()
{
    return MonoStringNew(PlayerGetLoadedLevelName());
}

void Application_CUSTOM_LoadLevel(int32_t index)
{
    // Loads by build index and replaces the current level; LoadLevelAdditive passes true to keep
    // the current one.
    PlayerLoadLevel(index, false);
}

// Preloading does nothing in this player, and both preload calls ignore their argument.
void Application_CUSTOM_PreloadLevel(int32_t)
{
}

void Application_CUSTOM_PreloadLevelName(MonoString*)
{
}

void Application_CUSTOM_LoadLevelAdditive(int32_t index)
{
    PlayerLoadLevel(index, true);
}

void Application_CUSTOM_LoadLevelName(MonoString* name, MonoBoolean additive)
{
    // By name, additivity comes from the managed flag, where any non-zero value means additive.
    PlayerLoadLevel(MonoStringToCpp(name), additive != 0);
}

MonoBoolean Application_Get_Custom_PropIsLoadingLevel()
{
    return IsLoadingLevel();
}

int32_t Application_Get_Custom_PropLevelCount()
{
    return PlayerGetLevelCount();
}

// Every level of the build is in the bundle: nothing streams.
float Application_CUSTOM_GetStreamProgressForLevelByName(MonoString*)
{
    return 1.0f;
}

float Application_CUSTOM_GetStreamProgressForLevel(int32_t index)
{
    // Progress is 1 for an index inside the build's level count and 0 otherwise. With 3 levels,
    // index 2 gives 1, while index 3 or -1 gives 0. The by-name call above answers 1 even for a
    // name that is not in the build.
    return IsBuiltLevel(index) ? 1.0f : 0.0f;
}

int32_t Application_Get_Custom_PropStreamedBytes()
{
    // No bytes are ever streamed, so the count is always zero.
    return 0;
}

MonoBoolean Application_CUSTOM_CanStreamedLevelBeLoadedByName(MonoString* name)
{
    const std::string levelName = MonoStringToCpp(name);
    // A name can be loaded if the build settings know it (GetLevelIndex gives -1 for an unknown
    // name) or if it is a delay-loaded late-bound level.
    return GetBuildSettings().GetLevelIndex(levelName) != -1 || GetHasDelayLoadLateBoundLevel(levelName);
}

MonoBoolean Application_CUSTOM_CanStreamedLevelBeLoaded(int32_t index)
{
    return IsBuiltLevel(index);
}

MonoBoolean Application_Get_Custom_PropIsPlaying()
{
    return IsWorldPlaying();
}

int32_t Application_Get_Custom_PropPlatform()
{
    // Returns a fixed platform value and does not query the system.
    return kPhonePlayerPlatform;
}

MonoBoolean Application_Get_Custom_PropRunInBackground()
{
    return GetPlayerSettings().GetRunInBackground();
}

void Application_Set_Custom_PropRunInBackground(MonoBoolean value)
{
    GetPlayerSettings().SetRunInBackground(value != 0);
}

MonoBoolean Application_Get_Custom_PropIsPlayer()
{
    // Always true here.
    return true;
}

void Application_CUSTOM_DontDestroyOnLoad(Reference<Object> target)
{
    // Forwards to the Object binding, so both managed entry points behave the same way.
    Object_CUSTOM_DontDestroyOnLoad(target);
}

void Application_CUSTOM_Internal_CaptureScreenshot(MonoString* path)
{
    QueueScreenshot(MonoStringToCpp(path));
}

MonoString* Application_Get_Custom_PropDataPath()
{
    // The data path is the folder named Data inside the application folder.
    return MonoStringNew(AppendPathName(GetApplicationFolder(), "Data"));
}

MonoString* Application_Get_Custom_PropSrcValue()
{
    return MonoStringNew(GetPlayerSettings().GetSrcValue());
}

MonoString* Application_Get_Custom_PropAbsoluteURL()
{
    return MonoStringNew(GetPlayerSettings().GetAbsoluteURL());
}

// No page hosts this player: the call is only logged.
void Application_CUSTOM_Internal_ExternalCall(MonoString* script)
{
    DebugStringToFile("External Call: " + MonoStringToCpp(script), 0, kBaseClassBindingsFile, 0, kLogModeLog);
}

MonoString* Application_Get_Custom_PropTavikVersion()
{
    // The version string is fixed in this file. GetBuildTavikVersion instead reads the numeric
    // version recorded in the build settings.
    return MonoStringNew(kEngineVersion);
}

int32_t Application_CUSTOM_GetBuildTavikVersion()
{
    return GetBuildSettings().GetNumericVersion();
}

int32_t Application_CUSTOM_GetNumericTavikVersion(MonoString* version)
{
    // Converts any version string supplied by the script to its numeric form using
    // GetNumericVersion.
    return GetNumericVersion(MonoStringToCpp(version));
}

void Application_CUSTOM_OpenURL(MonoString*)
{
    // Opening a URL is not supported here, so the request is logged as an error and dropped.
    DebugStringToFile("OpenURL not supported", 0, kBaseClassBindingsFile, 0, kLogModeError);
}

// A request to crash the engine on purpose: the player refuses it and says so.
void Application_CUSTOM_CommitSuicide(int32_t mode)
{
    DebugStringToFile("CommitSuicide(" + std::to_string(mode) + ") refused: the player does not crash on request", 0,
                      kBaseClassBindingsFile, 0, kLogModeError);
}
