#pragma once

#include <string>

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

// The whole store as text, and back. FromText replaces the store; on damaged text it leaves the store
// empty and says what is wrong.
std::string ToText();
bool FromText(const std::string& text, std::string& error);
} // namespace PlayerPrefs
