/*
 * Declares the player settings manager: its serialized fields with their defaults, a Transfer that
 * reads and writes them in a fixed order under version 2, and accessors for the run-in-background
 * flag and two strings. GetPlayerSettings dereferences the pointer taken from the manager context,
 * so it can be called only once that manager exists.
 */
#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <string>

// Project-wide player options written by the build tools.
class PlayerSettings : public TransferRedirects<PlayerSettings, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;

    explicit PlayerSettings(ObjectCreationMode mode);
    ~PlayerSettings() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base class's fields come first in the stream, ahead of every field below.
        Super::Transfer(transfer);
        // The order of the calls below is the serialized layout; reordering or inserting fields
        // changes what existing data reads into.
        transfer.SetVersion(2);
        transfer.Transfer(companyName, "companyName", 1);
        transfer.Transfer(productName, "productName", 1);
        transfer.Transfer(defaultScreenWidth, "defaultScreenWidth", 2048);
        transfer.Transfer(defaultScreenHeight, "defaultScreenHeight", 2048);
        transfer.Transfer(defaultWebScreenWidth, "defaultWebScreenWidth", 2048);
        transfer.Transfer(defaultWebScreenHeight, "defaultWebScreenHeight", 2048);
        transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
        transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
        transfer.Transfer(useAlphaInDashboard, "useAlphaInDashboard");
        transfer.Transfer(runInBackground, "runInBackground");
        transfer.Transfer(captureSingleScreen, "captureSingleScreen");
        // Align comes after the run of one-byte bools, before the int fields resume.
        transfer.Align();
        transfer.Transfer(firstStreamedLevelWithResources, "firstStreamedLevelWithResources");
        transfer.Transfer(tavikRebuildLibraryVersion, "tavikRebuildLibraryVersion", 1);
        transfer.Transfer(tavikForwardCompatibleVersion, "tavikForwardCompatibleVersion", 1);
        transfer.Transfer(tavikStandardAssetsVersion, "tavikStandardAssetsVersion", 1);
    }

    bool GetRunInBackground() const { return runInBackground; }
    // Stores the flag and marks the settings changed, even when the value stays.
    void SetRunInBackground(bool run);
    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    const std::string& GetSrcValue() const { return m_SrcValue; }

    std::string companyName = "YourCompanyName";
    // Left empty here; the constructor and CheckConsistency fill it from the working directory's
    // name.
    std::string productName;
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultWebScreenWidth = 600;
    int32_t defaultWebScreenHeight = 450;
    int32_t displayResolutionDialog = 1;
    bool defaultIsFullScreen = false;
    bool useAlphaInDashboard = false;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    int32_t firstStreamedLevelWithResources = 0;
    int32_t tavikRebuildLibraryVersion = 0;
    int32_t tavikForwardCompatibleVersion = 22;
    int32_t tavikStandardAssetsVersion = 0;

    static int GetClassIDStatic() { return 129; }
    static const char* GetTypeString() { return "PlayerSettings"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Readable through GetAbsoluteURL and GetSrcValue but not part of Transfer, so it is neither
    // saved nor loaded with the settings.
    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};

PlayerSettings* GetPlayerSettingsPtr();
// Dereferences GetPlayerSettingsPtr with no null check; call it only after the manager is in the
// context.
PlayerSettings& GetPlayerSettings();

void ForceInclude_PlayerSettings();
