/*
 * Starts the player and runs it one frame at a time. The host first calls
 * PlayerInitEngineNoGraphics, which needs mainData in the data folder, creates the persistent
 * manager and loads settings. Next it calls PlayerInitEngineGraphics, which loads the global
 * managers, then PlayerLoadFirstLevel or PlayerLoadStartLevel, and after that PlayerLoop once per
 * frame. gBeforeFirstFrame makes the first loop skip presenting. When gIsWorldPlaying is false,
 * level loads, input, physics, animation and fixed-step work are skipped, while scripts, rendering
 * and delayed calls still run.
 */
#include "Runtime/Misc/Player.h"

#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdlib>

const char* const kMainData = "mainData";
const char* const kDefaultResourcePath = "Data/tavik default resources";

namespace
{
bool gBeforeFirstFrame = true;
bool gIsWorldPlaying = true;

// Whether mainData stores its script manager. One the loader made in its place has no assembly
// list: nothing loads, so no script can run, but the game still plays.
bool MainDataStoresTheScriptManager()
{
    PersistentManager& persistent = GetPersistentManager();
    const int slot = ManagerContext::kMonoManager;
    const int storedClassID =
        persistent.GetSerializedClassID(persistent.GetInstanceIDFromPathAndFileID(kMainData, slot + 1));
    // Reads the class ID stored for mainData's object at file ID slot + 1 and checks that it
    // derives from the class the manager context expects for that slot.
    return Object::IsDerivedFromClassID(storedClassID, GetManagerContext().m_ManagerClassIDs[slot]);
}

// The bundle's kept preferences, read before the settings that look at them load. The product name comes
// from the stored player settings.
void LoadKeptPreferences()
{
    const int32_t settingsID =
        GetPersistentManager().GetInstanceIDFromPathAndFileID(kMainData, ManagerContext::kPlayerSettings + 1);
    const PlayerSettings* settings = ResolveInstanceIDAs<PlayerSettings>(settingsID, false);
    // An unresolved settings object gives an empty product name; a failed read is only printed and
    // startup continues.
    const std::string error = LoadPlayerPrefsFile(PlayerPrefsPath(settings != nullptr ? settings->productName : ""));
    if (!error.empty())
        printf_console("%s\n", error.c_str());
}
} // namespace

void ResetPlayerLoopState()
{
    gBeforeFirstFrame = true;
}

bool IsWorldPlaying()
{
    return gIsWorldPlaying;
}

void SetWorldPlaying(bool playing)
{
    gIsWorldPlaying = playing;
}

void ProcessMouseInWindow()
{
    InputManagerServices& input = *GetEngineServices().inputManager;
    ScreenServices& screen = *GetEngineServices().screen;
    const float x = input.GetMouseX();
    const float y = input.GetMouseY();
    // Bounds are inclusive: on an 800-pixel-wide screen x = 800 counts as inside, while x = -1 or
    // 800.5 does not.
    const bool inside = x >= 0.0f && x <= static_cast<float>(screen.GetScreenWidth()) && y >= 0.0f &&
                        y <= static_cast<float>(screen.GetScreenHeight());
    screen.SetCursorInWindow(inside);
    screen.SetShowCursor(screen.GetShowCursor());
}

bool PlayerLoop(bool noRender)
{
    EngineServices& services = GetEngineServices();
    GraphicsServices& graphics = *services.graphics;
    BehaviourServices& behaviours = *services.behaviours;
    DelayedCallServices& delayedCalls = *services.delayedCalls;

    if (!noRender)
        ProcessMouseInWindow();
    // The frame rendered by the previous call is presented here, at the start of the next one. The
    // first call has nothing to present, and noRender calls present nothing but still reset the
    // stats.
    if (!gBeforeFirstFrame)
    {
        if (!noRender)
            graphics.PresentFrame();
        graphics.ResetFrameStats();
    }
    gBeforeFirstFrame = false;

    const bool frameOk = graphics.BeginFrame();
    const bool playing = IsWorldPlaying();

    services.time->Update();
    services.scriptHost->ReleaseFinalizedObjects();
    // Pending level loads run after time and finalised objects are handled and before input and
    // scripts, so this frame's updates already see the new level.
    if (playing)
        services.levelLoad->LoadLevelIfWanted();

    services.renderTextures->GarbageCollectRenderBuffers();
    services.gui->GarbageCollectTextLayouts();
    if (playing)
        services.inputManager->ProcessInput();

    delayedCalls.Update(kRunStartupFrame);

    // StepFixedTime is called until it reports no more steps even when the world is paused, so
    // fixed time is used up without running anything. Step 0 resets interpolated positions once
    // per frame before the first physics step.
    for (int step = 0; services.time->StepFixedTime(); ++step)
    {
        if (!playing)
            continue;
        if (step == 0)
            services.physics->ResetInterpolatedTransformPosition();
        services.audio->FixedUpdate();
        behaviours.FixedUpdateBehaviours();
        services.animation->Update();
        services.physics->FixedUpdate();
        delayedCalls.Update(kRunFixedFrameRate);
    }

    if (playing)
        services.physics->DynamicUpdate();

    services.gui->SendQueuedEvents();
    // Scripts update whether or not the world plays, and the dynamic-rate delayed calls run twice,
    // once after Update and once after LateUpdate.
    behaviours.UpdateBehaviours();
    delayedCalls.Update(kRunDynamicFrameRate);
    if (playing)
    {
        services.animation->Update();
        services.physics->UpdateCharacterControllers();
    }
    behaviours.LateUpdateBehaviours();
    delayedCalls.Update(kRunDynamicFrameRate);

    services.audio->Update();
    services.particles->UpdateAllParticleSystems();
    services.rendering->UpdateAllRenderers();
    services.rendering->UpdateAllSkinnedMeshes();
    behaviours.UpdateUpdateManager();

    // Cameras, GUI and end-of-frame calls are skipped when BeginFrame failed or in noRender mode.
    // EndFrame and the input end-of-frame always run, and the loop always returns true.
    if (!noRender && frameOk)
    {
        services.rendering->RenderCameras();
        services.gui->Repaint();
        delayedCalls.Update(kEndOfFrame);
        services.rendering->ClearIntermediateRenderers();
    }

    services.rendering->UpdateCaptureScreenshot();
    graphics.EndFrame();
    services.inputManager->InputEndFrame();
    return true;
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath)
{
    printf_console("Player: init engine\n");
    // Checked before the persistent manager exists, so a folder without mainData fails before
    // anything is created.
    if (!IsFileCreated(AppendPathName(dataFolder, kMainData)))
    {
        printf_console("No mainData file was found, quitting player!\n");
        return false;
    }

    CreatePathNamePersistentManager(0, 2);
    // mainData is opened by its bare name from here on, so the data folder must be the working
    // directory.
    File::SetCurrentDirectory(dataFolder);
    GetPersistentManager().SetPathRemap("library/tavik default resources",
                                        AppendPathName(bundlePath, kDefaultResourcePath));

    if (!InitializeEngineNoGraphics())
    {
        printf_console("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    LoadKeptPreferences();
    const std::string error = PlayerLoadSettingsAndInput(kMainData);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics(bool batchMode)
{
    if (!InitializeEngineGraphics(batchMode))
    {
        printf_console("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    // Everything physical assumes the kit and its scene: without them the game cannot run.
    if (!GetEngineServices().physics->IsLoaded())
    {
        printf_console("PlayerInitEngineGraphics: Couldn't load physics\n");
        return false;
    }
    GetBuiltinResourceManager().RegisterBuiltinScripts();
    const std::string error = PlayerLoadGlobalManagers(kMainData);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // A stored script manager whose engine assembly does not load leaves its scripts unable to run:
    // the game cannot work.
    if (GetEngineServices().scriptHost->IsEngineAssemblyMissing())
    {
        if (MainDataStoresTheScriptManager())
        {
            printf_console("PlayerInitEngineGraphics: the engine assembly could not be loaded\n");
            return false;
        }
        printf_console("\"mainData\" has no script manager (file ID 6): the game plays without scripts\n");
    }
    return true;
}

void PlayerLoadFirstLevel()
{
    // Clears any pending request, the keep set and the loaded index before mainData loads
    // non-additively; time restarts after the load.
    GetEngineServices().levelLoad->ResetLevelLoadRequest();
    GameReleaseLoadLevel(kMainData, nullptr, false);
    GetEngineServices().time->ResetTime();
}

bool PlayerLoadStartLevel(const std::string& level)
{
    // A string of digits only means a build index: "3" requests level 3 and "Menu" is looked up by
    // name. An empty string also counts as digits, so atoi gives level 0.
    const bool byIndex = level.find_first_not_of("0123456789") == std::string::npos;
    LevelLoading& loading = GetLevelLoading();
    if (byIndex)
        loading.SetDelayLoadLevel(std::atoi(level.c_str()), false);
    else
        loading.SetDelayLoadLevel(level, false);
    // Succeeds only when a build-index request was recorded. A late-bound request leaves the index
    // at -1, so false is returned and the request stays pending.
    if (loading.GetPendingLevelIndex() == -1)
        return false;
    loading.LoadLevelIfWanted();
    GetEngineServices().time->ResetTime();
    return true;
}
