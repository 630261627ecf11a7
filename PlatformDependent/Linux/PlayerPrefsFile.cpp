#include "PlatformDependent/Linux/PlayerPrefsFile.h"

#include "PlatformDependent/Linux/DurableWrite.h"
#include "PlatformDependent/Linux/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace
{
const off_t kLargestFile = 16 << 20;
const char kLargestFileText[] = "16 MB";
// Damaged files are kept as "preferences.damaged", "preferences.damaged.2", ... up to this number.
const int kDamagedCopies = 1000;

// What tells one state of the file from another: a rename gives a new inode, a rewrite a new time.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t seconds = 0;
    long nanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Saves come from the main thread and from the stop watchdog; this lock keeps them apart.
std::mutex gFileLock;
std::filesystem::path gStoredPath;
// The file as this run last read or wrote it.
FileIdentity gKnownFile;

FileIdentity IdentityOf(const struct stat& status)
{
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

FileIdentity IdentityAt(const std::filesystem::path& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 ? IdentityOf(status) : FileIdentity{};
}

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

// Reads at most limit + 1 bytes, so that a file grown past the limit shows it.
bool ReadWhole(int fd, off_t limit, std::string& text)
{
    char buffer[65536];
    while (text.size() <= static_cast<size_t>(limit))
    {
        const ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        text.append(buffer, static_cast<size_t>(count));
    }
    return true;
}

// A writer names its temporary file "preferences.PID.XXXXXX"; one whose writer no longer runs was
// left by a player killed while saving.
std::string TemporaryPrefix(const std::filesystem::path& path)
{
    return path.filename().string() + ".";
}

void RemoveTemporaryFilesOfEndedWriters(const std::filesystem::path& path)
{
    const std::string prefix = TemporaryPrefix(path);
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), failure))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dot = rest.find('.');
        const bool named = dot != std::string::npos && dot > 0 && dot < 10 && rest.size() == dot + 7 &&
                           rest.find_first_not_of("0123456789") == dot;
        if (!named)
            continue;
        const pid_t writer = static_cast<pid_t>(std::strtol(rest.c_str(), nullptr, 10));
        if (writer > 0 && kill(writer, 0) != 0 && errno == ESRCH)
            unlink(entry.path().c_str());
    }
}

std::string NotKept(const std::filesystem::path& path, const std::string& what)
{
    return "the preferences file '" + path.string() + "' " + what +
           ": it is left as it is and the preferences of this run are not kept";
}

// Moves the file to the first free name "preferences.damaged[.N]", never over an earlier copy.
bool MoveAside(const std::filesystem::path& path, std::string& aside, std::string& error)
{
    for (int copy = 1; copy <= kDamagedCopies; ++copy)
    {
        aside = path.string() + ".damaged" + (copy == 1 ? "" : "." + std::to_string(copy));
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
        {
            error = std::strerror(errno);
            return false;
        }
    }
    error = "all " + std::to_string(kDamagedCopies) + " names for damaged copies are taken";
    return false;
}

// The report for a file that cannot be used as it is; the run keeps its preferences only when the
// file could be moved out of the way.
std::string SetAside(const std::filesystem::path& path, const std::string& what)
{
    std::string aside, error;
    if (!MoveAside(path, aside, error))
        return NotKept(path, what + "; it could not be moved aside (" + error + ")");
    gStoredPath = path;
    gKnownFile = FileIdentity{};
    return "the preferences file '" + path.string() + "' " + what + ": kept as '" + aside +
           "'; starting with empty preferences";
}

std::string ReadInto(const std::filesystem::path& path, int fd)
{
    struct stat status = {};
    if (fstat(fd, &status) != 0)
        return NotKept(path, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(status.st_mode))
        return NotKept(path, "is not a regular file");
    std::string text;
    if (status.st_size <= kLargestFile && !ReadWhole(fd, kLargestFile, text))
        return NotKept(path, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (status.st_size > kLargestFile || text.size() > static_cast<size_t>(kLargestFile))
        return SetAside(path, std::string("is larger than ") + kLargestFileText);
    std::string error;
    if (!PlayerPrefs::FromText(text, error))
        return SetAside(path, "is damaged (" + error + ")");
    gStoredPath = path;
    gKnownFile = IdentityOf(status);
    return std::string();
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
    const std::lock_guard<std::mutex> lock(gFileLock);
    gStoredPath.clear();
    PlayerPrefs::DeleteAll();
    if (path.empty())
        return "neither XDG_DATA_HOME nor HOME names an absolute folder: the preferences of this run are not kept";
    RemoveTemporaryFilesOfEndedWriters(path);
    // Not blocking: a FIFO in the file's place must not hold up the start.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
    {
        gStoredPath = path;
        gKnownFile = FileIdentity{};
        return std::string();
    }
    if (fd < 0)
        return NotKept(path, std::string("cannot be read (") + std::strerror(errno) + ")");
    const std::string report = ReadInto(path, fd);
    close(fd);
    return report;
}

bool SavePlayerPrefsFile(std::string& report)
{
    const std::lock_guard<std::mutex> lock(gFileLock);
    report.clear();
    if (gStoredPath.empty())
        return true;
    const FileIdentity found = IdentityAt(gStoredPath);
    const bool removed = gKnownFile.exists && !found.exists;
    const bool writtenByAnother = !removed && found != gKnownFile;
    std::error_code failure;
    std::filesystem::create_directories(gStoredPath.parent_path(), failure);
    std::string temporary = gStoredPath.string() + "." + std::to_string(getpid()) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        report = "cannot write " + gStoredPath.string() + ": " + std::strerror(errno);
        return false;
    }
    // The text goes to the file as it is made: a whole copy of a large store would cost the stop its time.
    const PlayerPrefs::TextWrite text = PlayerPrefs::WriteText(
        static_cast<size_t>(kLargestFile), [fd](std::string_view piece) { return WriteWhole(fd, piece); });
    struct stat status = {};
    const bool written = text == PlayerPrefs::TextWrite::Written && fsync(fd) == 0 && fstat(fd, &status) == 0;
    const int writeErrno = errno;
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), gStoredPath.c_str()) != 0)
    {
        if (text == PlayerPrefs::TextWrite::TooLarge)
            report = "cannot write " + gStoredPath.string() + ": the preferences take more than " + kLargestFileText;
        else
            report = "cannot write " + gStoredPath.string() + ": " + std::strerror(written ? errno : writeErrno);
        unlink(temporary.c_str());
        return false;
    }
    // The file is in its place even when its folder cannot be synced: the next save knows it as this run's.
    gKnownFile = IdentityOf(status);
    if (!SyncFolderOf(gStoredPath.string()))
    {
        report = "cannot write " + gStoredPath.string() + ": " + std::strerror(errno);
        return false;
    }
    if (removed)
        report = "the preferences file '" + gStoredPath.string() +
                 "' was removed during this run: this run's preferences are written to it anew";
    if (writtenByAnother)
        report = "the preferences file '" + gStoredPath.string() +
                 "' was written by another player during this run: this run's preferences replace what it kept";
    return true;
}

void ForgetPlayerPrefsFile()
{
    const std::lock_guard<std::mutex> lock(gFileLock);
    gStoredPath.clear();
}
