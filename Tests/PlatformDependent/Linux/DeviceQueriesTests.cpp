#include "PlatformDependent/Linux/DeviceQueries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The identifier is made once per installation under the user's data folder and kept.
TEST(DeviceQueries, UniqueIdentifierIsRandomAndKeptPerInstallation)
{
    const fs::path home = fs::temp_directory_path() / ("tavik-identifier-" + std::to_string(getpid()));
    fs::remove_all(home);
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);

    const std::string first = devicequeries::GetUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(fs::exists(home / "tavik" / "device-identifier"));
    EXPECT_EQ(devicequeries::GetUniqueIdentifier(), first);

    fs::remove_all(home); // a new installation gets a new identifier
    EXPECT_NE(devicequeries::GetUniqueIdentifier(), first);

    fs::remove_all(home);
    if (previous != nullptr)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
} // namespace
