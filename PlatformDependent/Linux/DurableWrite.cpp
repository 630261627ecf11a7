/*
 * Implements the durable-write steps: a write loop that survives interruptions and short writes, a
 * folder sync, and a rename that succeeds only once the folder is synced.
 */
#include "PlatformDependent/Linux/DurableWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

bool SyncFolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder, so the current folder is synced.
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file system that cannot sync a folder says EINVAL: the rename is as durable as it gets there.
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    // close may change errno, so the sync's errno is restored for the caller's message.
    const int syncErrno = errno;
    close(fd);
    errno = syncErrno;
    return synced;
}

bool WriteWhole(int fd, std::string_view text)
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

bool RenameDurably(const std::string& temporary, const std::string& path)
{
    return std::rename(temporary.c_str(), path.c_str()) == 0 && SyncFolderOf(path);
}
