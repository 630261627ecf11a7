#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <string>
#include <vector>

// The levels of the build and the engine version that built the data.
class BuildSettings : public TransferRedirects<BuildSettings, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;

    explicit BuildSettings(ObjectCreationMode mode);
    ~BuildSettings() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(levels, "levels");
        transfer.Align();
        transfer.Transfer(m_Version, "m_Version");
    }

    // The data file of the level, empty when the index is out of range.
    std::string GetLevelPathName(int index) const;
    // The level's scene name: its stored path's last component without extension.
    std::string GetLevelName(int index) const;
    // The first level whose scene name equals the name ignoring case, -1 when none does.
    int GetLevelIndex(const std::string& name) const;
    int GetLevelCount() const { return static_cast<int>(levels.size()); }
    int GetNumericVersion() const { return m_NumericVersion; }
    bool IsDebugBuild() const { return m_IsDebugBuild; }

    std::vector<std::string> levels;
    std::string m_Version = "1.6.0";

    static int GetClassIDStatic() { return 141; }
    static const char* GetTypeString() { return "BuildSettings"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    std::vector<std::string> m_LevelFileNames;
    bool m_IsDebugBuild = true;
    int m_NumericVersion = 0;
};

// The packed form of a version string such as 2.1.0f1 (0 for the empty string).
int GetNumericVersion(const std::string& version);

BuildSettings* GetBuildSettingsPtr();
BuildSettings& GetBuildSettings();

void ForceInclude_BuildSettings();
