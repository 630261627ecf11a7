/*
 * Declares the reporting interface: mode bits, the two console kinds, the preprocessor hook type,
 * the DebugStringToFile overloads, console printing, and reporters that default to the caller's
 * file and line.
 */
#pragma once

#include <cstdarg>
#include <source_location>
#include <string>

class Object;

// Report kinds passed as the mode of DebugStringToFile.
enum LogMode : int
{
    kLogModeError = 1,
    kLogModeLog = 4,
    // When this bit is set, DebugStringToFile skips the registered preprocessor;
    // kLogModeScriptException (0x124) contains it.
    kLogModeDontPreprocess = 0x20,
    kLogModeStoredMessage = 0x44,
    kLogModeScriptException = 0x124,
    kLogModeScriptAssetLog = 0x804,
    kLogModeScriptAssetLog2 = 0x1004,
    kLogModeScriptingError = 0x4100,
    kLogModeScriptingWarning = 0x4200,
    kLogModeScriptingLog = 0x4400,
    kLogModeFatal = 0x8011,
};

enum class ConsoleKind
{
    Error,
    Log,
};

using LogPreprocessor = void (*)(std::string& message, int errorNumber, std::string& file, int& line,
                                 int mode, const Object* object);

void DebugStringToFile(const char* message, int errorNumber, const char* file, int line, int mode,
                       const Object* object = nullptr, int identifier = 0);
void DebugStringToFile(const std::string& message, int errorNumber, const char* file, int line, int mode,
                       const Object* object = nullptr, int identifier = 0);

// Which console a report of this mode goes to. Both consoles print the same way.
ConsoleKind ConsoleForMode(int mode);

// The format attribute lets the compiler check the arguments against the format string.
void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printf_consolev(const char* format, va_list arguments);

void RegisterLogPreprocessor(LogPreprocessor preprocessor);
void RemoveErrorWithIdentifierFromConsole(int identifier);

// Convenience reporters that take the caller's file and line.
void ErrorString(const std::string& message, std::source_location where = std::source_location::current());
// The default argument is evaluated at each call site, so the reported file and line are the
// caller's.
void LogString(const std::string& message, std::source_location where = std::source_location::current());
void ErrorStringObject(const std::string& message, const Object* object,
                       std::source_location where = std::source_location::current());
