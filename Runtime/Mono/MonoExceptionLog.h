#pragma once

#include <string>

class Object;
typedef struct _MonoException MonoException;

// Logs a managed exception that reached native code (mode 0x124), with the script file and line
// found in its text; the prefix goes in front of the text.
void LogException(MonoException* exception, const Object* context, const std::string& prefix);

// The two halves of LogException, for callers that must read the text apart from logging it.
struct ExceptionText
{
    std::string text;
    // False: the text is the fixed line naming the exception's type, as the managed formatter threw.
    bool extracted = true;
};
// Runs the managed formatter, and with it the exception's own getters, which a script may override.
ExceptionText ReadExceptionText(MonoException* exception);
// Engine code only: finds the script file and line in the text and logs it.
void LogExceptionText(const ExceptionText& text, const Object* context, const std::string& prefix);

// Picks the script's file and line out of an exception text's "(at path:line)" entries: the first
// entry when it points into the project, else the first later entry with a relative path outside the
// engine's own managed sources (the first entry when there is none). False when the first entry is kept as it is or there is none.
bool ExceptionToLineAndPath(const std::string& text, int& line, std::string& path);
// Reads the next "(at path:line" entry at or after position; position ends at its ":".
bool ExtractLineAndPath(const std::string& text, unsigned long& position, int& line, std::string& path);
// Under the current directory, or relative and not one of the engine's own managed sources.
bool IsScriptAssetPath(const std::string& path);
