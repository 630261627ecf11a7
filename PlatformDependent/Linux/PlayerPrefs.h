#pragma once

#include <string>

// The key-value store for small settings. Values live in memory for the run only.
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
} // namespace PlayerPrefs
