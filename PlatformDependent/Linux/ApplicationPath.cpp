/*
 * Holds the bundle path given at start-up; the application path copies it at the first request
 * that finds it empty and keeps it after that, and the folder is that path without its last
 * component.
 */
#include "PlatformDependent/Linux/ApplicationPath.h"

#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::string gMainBundlePath;
std::string gApplicationPath;
} // namespace

void SetMainBundlePath(const std::string& path)
{
    gMainBundlePath = path;
}

const std::string& GetApplicationPath()
{
    if (gApplicationPath.empty())
        gApplicationPath = gMainBundlePath;
    return gApplicationPath;
}

std::string GetApplicationFolder()
{
    return DeleteLastPathNameComponent(GetApplicationPath());
}
