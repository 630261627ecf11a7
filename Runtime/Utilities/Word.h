#pragma once

#include <cstdarg>
#include <string>

// ASCII only: other bytes, including those of 128 and above, stay.
inline char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }
inline char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c & ~0x20) : c; }
std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);
void ToUpperInplace(std::string& text);

// Parses like atol: leading white space, an optional sign, decimal digits; 0 when none.
int StringToInt(const std::string& text);
std::string IntToString(long value);
bool BeginsWith(const std::string& text, const char* prefix);
// Difference of the first differing lower-cased characters, 0 when equal.
int stricmp(const char* a, const char* b);

// printf-style formatting into a string of exactly the needed size.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list arguments);
