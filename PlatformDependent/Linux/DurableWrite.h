#pragma once

#include <string>
#include <string_view>

// Pieces of a file write that outlives a crash: the file is written beside its target under a
// temporary name, synced, renamed into place, and the folder synced, so that after a crash the
// target holds the old file or the new one whole.

// Writes the whole text, resuming after interruptions and short writes; false with errno set.
bool WriteWhole(int fd, std::string_view text);

// Syncs the folder that holds the path, so that a rename into it outlives a crash; false with errno set.
bool SyncFolderOf(const std::string& path);

// Renames the written and synced temporary file to the path and syncs the folder that holds them;
// false with errno set.
bool RenameDurably(const std::string& temporary, const std::string& path);
