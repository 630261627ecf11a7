#pragma once

#include <filesystem>
#include <string>

// Where the player keeps a bundle's preferences between runs: "preferences" in a folder named after
// the product under the user's data folder ($XDG_DATA_HOME, else ~/.local/share). Empty when neither
// variable names an absolute folder.
std::filesystem::path PlayerPrefsPath(const std::string& productName);

// Fills the store from the file and remembers the path for SavePlayerPrefsFile. The result is the one
// console line the load has to say, empty when the file was read or is missing:
// - a damaged file, or one larger than 16 MB, is moved aside to "preferences.damaged" (".damaged.2",
//   ... when earlier copies are there) and the store starts empty;
// - a file that cannot be read or is not a regular file is left as it is, and nothing is remembered,
//   so that this run's preferences do not replace it; the same without a path (no data folder).
// Temporary files of writers that no longer run are removed first.
std::string LoadPlayerPrefsFile(const std::filesystem::path& path);

// Writes the store to the remembered path through a temporary file synced and renamed into place (the
// folder synced after); nothing to do before a load or after ForgetPlayerPrefsFile. False with the
// reason in report when the file cannot be written or its folder synced; true otherwise, with a note
// in report when another player wrote the file since this run read it (this run's values win) or when
// it was removed (it is written anew). Safe to call from any thread: the stop watchdog saves too.
bool SavePlayerPrefsFile(std::string& report);

// Forgets the remembered path (a later save writes nothing).
void ForgetPlayerPrefsFile();
