#include "PlatformDependent/Linux/AudioCapture.h"
#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Tests/Support/BundlePlay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// An fsync as the file writes made it: the synced file or folder, its size, and whether the written
// file was in its place by then.
struct Sync
{
    fs::path path;
    std::uintmax_t size = 0;
    bool targetInPlace = false;
};

std::vector<Sync>* gSyncs = nullptr;
fs::path gTarget;
bool gFolderSyncFails = false;
} // namespace

// Every fsync of this test program comes here: noted while a test watches, then made; a folder's
// fails with an I/O error while a test asks for it.
extern "C" int fsync(int fd)
{
    struct stat folder = {};
    if (gFolderSyncFails && fstat(fd, &folder) == 0 && S_ISDIR(folder.st_mode))
    {
        errno = EIO;
        return -1;
    }
    if (gSyncs != nullptr)
    {
        std::error_code failure;
        struct stat status = {};
        fstat(fd, &status);
        gSyncs->push_back({fs::read_symlink("/proc/self/fd/" + std::to_string(fd), failure),
                           static_cast<std::uintmax_t>(status.st_size), fs::exists(gTarget, failure)});
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace
{
// A file written through a temporary name outlives a crash: the temporary file is synced whole
// before the rename, and the folder after it, so that the new name is on the disk too.
TEST(FileSync, AWrittenFileIsSyncedWholeBeforeItsRenameAndItsFolderAfter)
{
    const fs::path folder = fs::canonical(FreshTestFolder("tavik-file-sync"));
    const fs::path capture = folder / "capture.wav";
    const fs::path preferences = folder / "Stones" / "preferences";
    const struct
    {
        const char* what;
        fs::path target;
        std::function<bool(std::string&)> write;
    } writes[] = {
        {"the audio capture", capture,
         [&](std::string& error) {
             RenderAudioCapture(0.1);
             return WriteAudioCapture(capture.string(), error);
         }},
        {"the preferences", preferences,
         [&](std::string& error) {
             LoadPlayerPrefsFile(preferences);
             PlayerPrefs::SetString("key", "value");
             const bool saved = SavePlayerPrefsFile(error);
             ForgetPlayerPrefsFile();
             PlayerPrefs::DeleteAll();
             return saved;
         }},
    };
    for (const auto& write : writes)
    {
        std::vector<Sync> syncs;
        gTarget = write.target;
        gSyncs = &syncs;
        std::string error;
        const bool written = write.write(error);
        gSyncs = nullptr;
        ASSERT_TRUE(written) << write.what << ": " << error;
        const std::uintmax_t size = fs::file_size(write.target);
        const auto firstWhere = [&](const std::function<bool(const Sync&)>& matches) {
            return std::find_if(syncs.begin(), syncs.end(), matches) - syncs.begin();
        };
        const auto fileSynced = firstWhere([&](const Sync& sync) {
            return sync.path.parent_path() == write.target.parent_path() && sync.path != write.target &&
                   sync.size == size && !sync.targetInPlace;
        });
        const auto folderSynced =
            firstWhere([&](const Sync& sync) { return sync.path == write.target.parent_path() && sync.targetInPlace; });
        const auto none = static_cast<std::ptrdiff_t>(syncs.size());
        EXPECT_LT(fileSynced, none) << write.what << ": the whole temporary file is not synced before the rename";
        EXPECT_LT(folderSynced, none) << write.what << ": the folder is not synced after the rename";
        EXPECT_LT(fileSynced, folderSynced) << write.what;
    }
    fs::remove_all(folder);
}

// A save whose folder cannot be synced is reported, though its file is in place; the run's next save
// finds that file as its own, not as one another player wrote.
TEST(FileSync, ASaveWhoseFolderCannotBeSyncedIsReportedAndTheNextKnowsItsFile)
{
    const fs::path folder = fs::canonical(FreshTestFolder("tavik-folder-sync"));
    const fs::path preferences = folder / "Stones" / "preferences";
    LoadPlayerPrefsFile(preferences);
    PlayerPrefs::SetString("key", "first");
    std::string report;
    gFolderSyncFails = true;
    const bool firstSaved = SavePlayerPrefsFile(report);
    gFolderSyncFails = false;
    EXPECT_FALSE(firstSaved);
    EXPECT_EQ(report, "cannot write " + preferences.string() + ": " + std::strerror(EIO));

    PlayerPrefs::SetString("key", "second");
    EXPECT_TRUE(SavePlayerPrefsFile(report));
    EXPECT_EQ(report, "");
    ForgetPlayerPrefsFile();
    EXPECT_EQ(LoadPlayerPrefsFile(preferences), "");
    EXPECT_EQ(PlayerPrefs::GetString("key"), "second");
    ForgetPlayerPrefsFile();
    PlayerPrefs::DeleteAll();
    fs::remove_all(folder);
}
} // namespace
