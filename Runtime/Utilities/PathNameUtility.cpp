/*
 * String helpers for '/'-separated paths that work on the text alone and never touch the file
 * system.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include "Runtime/Utilities/Word.h"

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aEndsWithSlash = a.back() == '/';
    const bool bStartsWithSlash = b.front() == '/';
    // Exactly one separator joins the parts: "a/" plus "/b" gives "a/b", and "a" plus "b" also
    // gives "a/b".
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

std::string GetLastPathNameComponent(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    const std::string::size_type slash = path.rfind('/');
    // A dot before the last slash belongs to a directory name, so "dir.v2/file" is returned
    // unchanged.
    if (slash != std::string::npos && dot < slash)
        return path;
    return path.substr(0, dot);
}

bool StartsWithPath(const std::string& path, const std::string& prefix)
{
    if (path.size() < prefix.size())
        return false;
    for (std::string::size_type i = 0; i < prefix.size(); ++i)
    {
        if (ToLower(path[i]) != ToLower(prefix[i]))
            return false;
    }
    // The match must end at a component boundary: "Assets/Foo" starts with "assets" but "AssetsX"
    // does not, and an empty prefix matches any path.
    return path.size() == prefix.size() || prefix.empty() || path[prefix.size()] == '/';
}
