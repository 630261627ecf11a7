#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The key-value store for small settings. The player keeps it between runs in a file of the
// bundle's (PlayerPrefsFile.h); the store itself lives in memory.
namespace PlayerPrefs
{
bool SetInt(const std::string& key, int value);
bool SetFloat(const std::string& key, float value);
bool SetString(const std::string& key, const std::string& value);
int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();

// The whole store as text, and back. FromText replaces the store; on damaged text (a text cut between
// two entries included) it leaves the store empty and says what is wrong. Changes to the store and
// ToText may run on different threads: ToText gives the store as it was between two changes.
std::string ToText();
// The same text handed to write in pieces, in order, with no copy of the whole text (a save of a large
// store touches no more memory than the file takes), under the same lock. Nothing is handed over when
// the text is longer than largestSize; a false from write stops the writing.
enum class TextWrite
{
    Written,
    TooLarge,
    Failed
};
TextWrite WriteText(size_t largestSize, const std::function<bool(std::string_view piece)>& write);
bool FromText(const std::string& text, std::string& error);
} // namespace PlayerPrefs
