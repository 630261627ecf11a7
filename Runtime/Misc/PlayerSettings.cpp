#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::string CurrentDirectoryName()
{
    return GetLastPathNameComponent(File::GetCurrentDirectory());
}
} // namespace

PlayerSettings::PlayerSettings(ObjectCreationMode mode) : GlobalGameManager(mode), productName(CurrentDirectoryName())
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
    if (productName.empty() || productName == "TavikPlayer")
        productName = CurrentDirectoryName();
}

void PlayerSettings::SetRunInBackground(bool run)
{
    runInBackground = run;
    SetDirty();
}

void PlayerSettings::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    TransferRedirect(*this, transfer);
}

void PlayerSettings::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    TransferRedirect(*this, transfer);
}

void PlayerSettings::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void PlayerSettings::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    TransferRedirect(*this, transfer);
}

void PlayerSettings::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferRedirect(*this, transfer);
}

void PlayerSettings::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferRedirect(*this, transfer);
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

const ModuleInitializerRegistration gPlayerSettingsModule("PlayerSettings", &InitializePlayerSettingsModule);
} // namespace
