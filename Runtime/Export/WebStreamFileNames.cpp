/*
 * Validates in-memory stream file names, and allows registration only when isRegistered, which is
 * consulted only for valid names, reports the name absent.
 */
#include "Runtime/Export/WebStreamFileNames.h"

bool IsValidStreamFileName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

bool MayRegisterStreamFile(std::string_view name, bool (*isRegistered)(std::string_view name))
{
    return IsValidStreamFileName(name) && !isRegistered(name);
}
