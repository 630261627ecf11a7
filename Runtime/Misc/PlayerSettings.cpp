/*
 * Holds the project-wide player options as a global game manager and fills in a product name from
 * the last component of the working directory. Loading runs CheckConsistency, which restores an
 * empty company name and replaces an empty or literal-matching product name. SetRunInBackground
 * marks the object dirty. A module registration built at static-initialization time hooks
 * RegisterClass into class setup, and the free getters fetch the instance from the manager
 * context.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

// Emits the TransferRedirects members for PlayerSettings in this file, from the definitions in
// TransferRedirectsImpl.h.
template class TransferRedirects<PlayerSettings, GlobalGameManager>;

namespace
{
// For a working directory of Projects/Game this returns "Game".
std::string CurrentDirectoryName()
{
    return GetLastPathNameComponent(File::GetCurrentDirectory());
}
} // namespace

PlayerSettings::PlayerSettings(ObjectCreationMode mode) : TransferRedirects(mode), productName(CurrentDirectoryName())
{
}

PlayerSettings::~PlayerSettings() = default;

int PlayerSettings::GetClassID() const
{
    return GetClassIDStatic();
}

void PlayerSettings::AwakeFromLoad(AwakeFromLoadMode)
{
    CheckConsistency();
}

void PlayerSettings::CheckConsistency()
{
    if (companyName.empty())
        companyName = "YourCompanyName";
    // Falls back to the directory name when the product name is empty or still equals the literal
    // compared here.
    if (productName.empty() || productName == "TavikPlayer")
        productName = CurrentDirectoryName();
}

void PlayerSettings::SetRunInBackground(bool run)
{
    runInBackground = run;
    SetDirty();
}

void PlayerSettings::RegisterClass()
{
    RegisterClassWithBase<PlayerSettings>("PlayerSettings", false);
}

Object* PlayerSettings::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<PlayerSettings>(mode);
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetManagerPtrFromContext(ManagerContext::kPlayerSettings));
}

PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsPtr();
}

void ForceInclude_PlayerSettings()
{
}

namespace
{
void InitializePlayerSettingsModule()
{
    RegisterInitializeClassCallback(PlayerSettings::GetClassIDStatic(), &PlayerSettings::RegisterClass, nullptr,
                                    nullptr);
}

// Constructing this at static-initialization time is what hands InitializePlayerSettingsModule to
// the module system.
const ModuleInitializerRegistration gPlayerSettingsModule("PlayerSettings", &InitializePlayerSettingsModule);
} // namespace
