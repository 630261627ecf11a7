#pragma once

#include <filesystem>
#include <string>

// Where the player keeps a bundle's preferences between runs: "preferences" in a folder named after
// the product under the user's data folder ($XDG_DATA_HOME, else ~/.local/share). Empty when neither
// variable names an absolute folder.
std::filesystem::path PlayerPrefsPath(const std::string& productName);

// Fills the store from the file (a missing file is an empty store) and remembers the path for
// SavePlayerPrefsFile. A damaged file is moved aside to "preferences.damaged", the store is left empty
// and the result says what was wrong (empty when the file was read or missing).
std::string LoadPlayerPrefsFile(const std::filesystem::path& path);

// Writes the store to the remembered path through a temporary file renamed into place. Nothing to do
// before a load; false with the reason when the file cannot be written.
bool SavePlayerPrefsFile(std::string& error);

// Forgets the remembered path (a later save writes nothing).
void ForgetPlayerPrefsFile();
