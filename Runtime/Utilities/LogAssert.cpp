/*
 * Turns engine reports into lines on standard output. DebugStringToFile is the hub: it drops
 * reentrant reports on the same thread and lets the one registered preprocessor rewrite the text,
 * file and line. It then adds the location, and the error number when nonzero, and prints through
 * printf_consolev, which flushes after each write. The convenience reporters pass the caller's
 * source location with error number 0.
 */
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <cstring>

namespace
{
LogPreprocessor gPreprocessor = nullptr;
// Per thread: a report under way on one thread must not silence another thread's reports.
thread_local int gRecursionDepth = 0;

// The console stream is standard output, taken once; download threads print too.
FILE* ConsoleStream()
{
    static FILE* const console = stdout;
    return console;
}

void WriteConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void WriteConsole(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printf_consolev(format, arguments);
    va_end(arguments);
}
} // namespace

ConsoleKind ConsoleForMode(int mode)
{
    // A mode with any of bits 0x8, 0x4 or 0x400 counts as a log. So kLogModeLog (4) and
    // kLogModeScriptingLog (0x4400) give Log, while kLogModeError (1), kLogModeScriptingError
    // (0x4100) and kLogModeFatal (0x8011) give Error.
    return (mode & (0x8 | 0x4 | 0x400)) != 0 ? ConsoleKind::Log : ConsoleKind::Error;
}

void printf_consolev(const char* format, va_list arguments)
{
    FILE* console = ConsoleStream();
    if (console == nullptr)
        return;
    std::vfprintf(console, format, arguments);
    // Flushed on each write so a report appears at once even when standard output is a pipe or a
    // file.
    std::fflush(console);
}

void printf_console(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printf_consolev(format, arguments);
    va_end(arguments);
}

void DebugStringToFile(const char* message, int errorNumber, const char* file, int line, int mode,
                       const Object* object, int /*identifier*/)
{
    // Depth 1 means this thread is already inside a report, for example one raised from the
    // preprocessor; the nested report is dropped instead of recursing.
    if (gRecursionDepth == 1)
        return;
    ++gRecursionDepth;

    std::string text = message != nullptr ? message : "";
    std::string fileName = file != nullptr ? file : "";
    // The preprocessor may rewrite text, fileName and line in place; any mode with the
    // kLogModeDontPreprocess bit skips it.
    if (gPreprocessor != nullptr && (mode & kLogModeDontPreprocess) == 0)
        gPreprocessor(text, errorNumber, fileName, line, mode, object);

    // Both consoles (ConsoleForMode) write identically in the player.
    const bool multiLine = text.find('\n') != std::string::npos;
    // Taken after the preprocessor ran, so a rewritten line is what gets printed; widened to long
    // to match %li.
    const long errorCode = errorNumber;
    const long lineNumber = line;
    if (errorNumber != 0)
    {
        if (multiLine)
            WriteConsole("%s \n(Error: %li Filename: %s Line: %li)\n\n", text.c_str(), errorCode, fileName.c_str(), lineNumber);
        else
            WriteConsole("%s (Error: %li Filename: %s Line: %li)\n", text.c_str(), errorCode, fileName.c_str(), lineNumber);
    }
    else
    {
        if (multiLine)
            WriteConsole("%s \n(Filename: %s Line: %li)\n\n", text.c_str(), fileName.c_str(), lineNumber);
        else
            WriteConsole("%s (Filename: %s Line: %li)\n", text.c_str(), fileName.c_str(), lineNumber);
    }

    --gRecursionDepth;
}

void DebugStringToFile(const std::string& message, int errorNumber, const char* file, int line, int mode,
                       const Object* object, int identifier)
{
    DebugStringToFile(message.c_str(), errorNumber, file, line, mode, object, identifier);
}

void RegisterLogPreprocessor(LogPreprocessor preprocessor)
{
    gPreprocessor = preprocessor;
}

void RemoveErrorWithIdentifierFromConsole(int /*identifier*/)
{
    // The player keeps no list of earlier reports.
}

namespace
{
void Report(const std::string& message, int mode, const Object* object, const std::source_location& where)
{
    DebugStringToFile(message, 0, where.file_name(), static_cast<int>(where.line()), mode, object);
}
} // namespace

void ErrorString(const std::string& message, std::source_location where)
{
    Report(message, kLogModeError, nullptr, where);
}

void LogString(const std::string& message, std::source_location where)
{
    Report(message, kLogModeLog, nullptr, where);
}

void ErrorStringObject(const std::string& message, const Object* object, std::source_location where)
{
    Report(message, kLogModeError, object, where);
}
