/*
 * A build settings manager that, after loading, derives a data file name for each level and a
 * packed numeric version from the stored version string. It serves lookups by level index or by
 * case-insensitive scene name. The class is registered through a module initializer callback.
 * Version parsing packs each field into its own four-bit slot.
 */
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

template class TransferRedirects<BuildSettings, GlobalGameManager>;

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int DigitAt(const std::string& text, size_t position)
{
    // Past the end it gives 0 instead of reading out of range.
    return position < text.size() ? text[position] - '0' : 0;
}

struct ReleaseType
{
    char letter;
    int value;
};

// Lists both cases so the lookup ignores case; letters not listed give 0.
const ReleaseType kReleaseTypes[] = {{'a', 4}, {'A', 4}, {'b', 6}, {'B', 6}, {'d', 2}, {'D', 2},
                                     {'f', 8}, {'F', 8}, {'r', 8}, {'R', 8}};

int ReleaseTypeValue(char letter)
{
    for (const ReleaseType& type : kReleaseTypes)
        if (type.letter == letter)
            return type.value;
    return 0;
}
} // namespace

int GetNumericVersion(const std::string& version)
{
    if (version.empty())
        return 0;
    size_t position = 0;
    int majorTens = 0;
    // The first digit is the major units unless a second digit follows, in which case it becomes
    // the tens: "12.3" gives tens 1 and units 2.
    int majorUnits = DigitAt(version, position++);
    if (position < version.size() && IsDigit(version[position]))
    {
        majorTens = majorUnits;
        majorUnits = DigitAt(version, position++);
    }
    int minor = 0, patch = 0;
    if (position < version.size() && version[position] == '.')
    {
        // Minor and patch each take a single digit after their dot.
        minor = DigitAt(version, position + 1);
        position += 2;
        if (position < version.size() && version[position] == '.')
        {
            patch = DigitAt(version, position + 1);
            position += 2;
        }
    }
    // A string ending after the numbers counts the same as 'f' or 'r'.
    const int release = position < version.size() ? ReleaseTypeValue(version[position]) : 8;
    // Skips the letter even at the end of the string; the loop's size check then stops at once.
    ++position;

    int buildDigits[3] = {0, 0, 0};
    int digitCount = 0;
    while (digitCount < 3 && position < version.size() && IsDigit(version[position]))
        buildDigits[digitCount++] = version[position++] - '0';
    // Build digits are right-aligned, so "f12" gives {0, 1, 2}.
    int build[3] = {0, 0, 0}; // hundreds, tens, units
    for (int i = 0; i < digitCount; ++i)
        build[3 - digitCount + i] = buildDigits[i];

    // Each field fills four bits. For "2.1.0f1", units 2, minor 1, patch 0, release 8 and build 1
    // pack to 0x02108001.
    const unsigned packed = static_cast<unsigned>(majorTens) << 28 | static_cast<unsigned>(majorUnits) << 24 |
                            static_cast<unsigned>(minor) << 20 | static_cast<unsigned>(patch) << 16 |
                            static_cast<unsigned>(release) << 12 | static_cast<unsigned>(build[0]) << 8 |
                            static_cast<unsigned>(build[1]) << 4 | static_cast<unsigned>(build[2]);
    return static_cast<int>(packed);
}

BuildSettings::BuildSettings(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

BuildSettings::~BuildSettings() = default;

int BuildSettings::GetClassID() const
{
    return GetClassIDStatic();
}

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // File names follow level position, not the stored paths: three levels give mainData, level0
    // and level1.
    m_LevelFileNames = levels;
    if (m_LevelFileNames.empty())
    {
        m_LevelFileNames.push_back("mainData");
        // An empty list gains one entry in each vector, keeping index 0 valid for both file and
        // level name.
        levels.push_back("");
    }
    else
    {
        m_LevelFileNames[0] = "mainData";
        for (size_t i = 1; i < m_LevelFileNames.size(); ++i)
            m_LevelFileNames[i] = "level" + std::to_string(i - 1);
    }
    // Recomputed on every load from the serialized version string.
    m_NumericVersion = ::GetNumericVersion(m_Version);
}

std::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_LevelFileNames.size()))
        return std::string();
    return m_LevelFileNames[static_cast<size_t>(index)];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= static_cast<int>(levels.size()))
        return std::string();
    return DeletePathNameExtension(GetLastPathNameComponent(levels[static_cast<size_t>(index)]));
}

int BuildSettings::GetLevelIndex(const std::string& name) const
{
    // A linear scan that rebuilds each name; with duplicate names the lowest index wins.
    for (int index = 0; index < static_cast<int>(levels.size()); ++index)
        if (stricmp(GetLevelName(index).c_str(), name.c_str()) == 0)
            return index;
    return -1;
}

void BuildSettings::RegisterClass()
{
    RegisterClassWithBase<BuildSettings>("BuildSettings", false);
}

Object* BuildSettings::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<BuildSettings>(mode);
}

BuildSettings* GetBuildSettingsPtr()
{
    // GetBuildSettings dereferences this without a check, so the manager must be present in the
    // context.
    return static_cast<BuildSettings*>(GetManagerPtrFromContext(ManagerContext::kBuildSettings));
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPtr();
}

void ForceInclude_BuildSettings()
{
}

namespace
{
void InitializeBuildSettingsModule()
{
    // Ties this class's ID to RegisterClass; the two null arguments pass no other callbacks.
    RegisterInitializeClassCallback(BuildSettings::GetClassIDStatic(), &BuildSettings::RegisterClass, nullptr, nullptr);
}

// A namespace-scope object whose construction names the module and its initialize function.
const ModuleInitializerRegistration gBuildSettingsModule("BuildSettings", &InitializeBuildSettingsModule);
} // namespace
