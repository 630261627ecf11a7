#include "Runtime/Utilities/PathNameUtility.h"

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aEndsWithSlash = a.back() == '/';
    const bool bStartsWithSlash = b.front() == '/';
    if (aEndsWithSlash && bStartsWithSlash)
        return a + b.substr(1);
    if (aEndsWithSlash || bStartsWithSlash)
        return a + b;
    return a + '/' + b;
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
