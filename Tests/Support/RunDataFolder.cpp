/*
 * Creates a fresh, uniquely named folder under the system temporary directory on construction, and
 * deletes it with all its contents on destruction.
 */
#include "Tests/Support/RunDataFolder.h"

#include <cstdlib>
#include <filesystem>

RunDataFolder::RunDataFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavik-data-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        path = pattern;
}

RunDataFolder::~RunDataFolder()
{
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove_all(path, ignored);
}
