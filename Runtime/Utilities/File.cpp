#include "Runtime/Utilities/File.h"

#include "Runtime/Utilities/PathNameUtility.h"

#include <sys/stat.h>

namespace
{
std::string gCurrentDirectory;
}

const std::string& File::GetCurrentDirectory()
{
    return gCurrentDirectory;
}

void File::SetCurrentDirectory(const std::string& path)
{
    gCurrentDirectory = path;
}

std::string PathToAbsolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return AppendPathName(gCurrentDirectory, path);
}

bool IsFileCreated(const std::string& path)
{
    struct stat status;
    if (stat(PathToAbsolutePath(path).c_str(), &status) != 0)
        return false;
    return (status.st_mode & 0xF000) == 0x8000;
}
