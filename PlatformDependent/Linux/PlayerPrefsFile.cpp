#include "PlatformDependent/Linux/PlayerPrefsFile.h"

#include "PlatformDependent/Linux/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
std::filesystem::path gStoredPath;

// A product name is one folder name: path separators and the dot names become underscores.
std::string FolderNameOf(const std::string& productName)
{
    if (productName.empty() || productName == "." || productName == "..")
        return "_";
    std::string name = productName;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

bool WriteWhole(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();)
    {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}
} // namespace

std::filesystem::path PlayerPrefsPath(const std::string& productName)
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path folder;
    if (dataHome != nullptr && dataHome[0] == '/')
        folder = dataHome;
    else if (home != nullptr && home[0] == '/')
        folder = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    return folder / FolderNameOf(productName) / "preferences";
}

std::string LoadPlayerPrefsFile(const std::filesystem::path& path)
{
    gStoredPath = path;
    PlayerPrefs::DeleteAll();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (PlayerPrefs::FromText(text.str(), error))
        return std::string();
    std::filesystem::path aside = path;
    aside += ".damaged";
    std::error_code failure;
    std::filesystem::rename(path, aside, failure);
    return "the preferences file '" + path.string() + "' is damaged (" + error + "): " +
           (failure ? "it could not be moved aside (" + failure.message() + ")" : "kept as '" + aside.string() + "'") +
           "; starting with empty preferences";
}

bool SavePlayerPrefsFile(std::string& error)
{
    if (gStoredPath.empty())
        return true;
    std::error_code failure;
    std::filesystem::create_directories(gStoredPath.parent_path(), failure);
    std::string temporary = gStoredPath.string() + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
    {
        error = "cannot write " + gStoredPath.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool written = WriteWhole(fd, PlayerPrefs::ToText()) && fsync(fd) == 0;
    const int writeErrno = errno;
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), gStoredPath.c_str()) != 0)
    {
        error = "cannot write " + gStoredPath.string() + ": " + std::strerror(written ? errno : writeErrno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void ForgetPlayerPrefsFile()
{
    gStoredPath.clear();
}
