/*
 * Turns a managed exception into a log entry located at the script line that raised it.
 * ReadExceptionText asks the managed ExtractStringFromException helper for the full text; when
 * that call throws, it falls back to a plain message naming the exception type.
 * ExceptionToLineAndPath scans the text's "(at path:line)" frames and prefers a frame inside the
 * project, or a relative path outside the engine's own source folders. LogExceptionText then logs
 * the prefixed text against that file and line.
 */
#include "Runtime/Mono/MonoExceptionLog.h"

#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdlib>

bool ExtractLineAndPath(const std::string& text, unsigned long& position, int& line, std::string& path)
{
    position = text.find("(at ", position);
    if (position == std::string::npos)
        return false;
    position += 4;
    const std::string::size_type colon = text.find(':', position);
    if (colon == std::string::npos)
        return false;
    path = text.substr(position, colon - position);
    line = std::atoi(text.c_str() + colon + 1);
    position = colon;
    return true;
}

namespace
{
// The engine's own assemblies name their sources relative to the source tree: they are not scripts.
const char* const kEngineSourceFolders[] = {"Managed/EngineApi/", "Managed/BooLang/", "Managed/ScriptLang/"};

bool IsRelativeScriptPath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return false;
    for (const char* folder : kEngineSourceFolders)
        if (path.starts_with(folder))
            return false;
    return true;
}

// Read from the runtime's metadata, which no script getter can make throw; nested types as C# names them.
std::string TypeNameOf(MonoException* exception)
{
    return NestedClassName(mono_object_get_class(reinterpret_cast<MonoObject*>(exception)), '+');
}
} // namespace

bool IsScriptAssetPath(const std::string& path)
{
    if (path.compare(0, File::GetCurrentDirectory().size(), File::GetCurrentDirectory()) == 0)
        return true;
    return IsRelativeScriptPath(path);
}

bool ExceptionToLineAndPath(const std::string& text, int& line, std::string& path)
{
    unsigned long position = 0;
    int foundLine = 0;
    std::string foundPath;
    if (!ExtractLineAndPath(text, position, foundLine, foundPath))
        return false;
    line = foundLine;
    path = foundPath;
    if (IsScriptAssetPath(path))
        return false;
    while (ExtractLineAndPath(text, position, foundLine, foundPath))
    {
        if (!IsRelativeScriptPath(foundPath))
            continue;
        line = foundLine;
        path = foundPath;
        break;
    }
    return true;
}

ExceptionText ReadExceptionText(MonoException* exception)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    // Without the managed helper, no text is produced.
    if (common == nullptr || common->extractStringFromException == nullptr)
        return {};
    void* arguments[] = {exception};
    MonoObject* thrown = nullptr;
    MonoString* extracted = reinterpret_cast<MonoString*>(
        mono_runtime_invoke(common->extractStringFromException, nullptr, arguments, &thrown));
    if (thrown != nullptr)
        return {"Couldn't extract exception string from exception (" + TypeNameOf(exception) + ")", false};
    return {MonoStringToCpp(extracted), true};
}

void LogExceptionText(const ExceptionText& text, const Object* context, const std::string& prefix)
{
    if (!text.extracted)
    {
        DebugStringToFile(text.text, 0, "Runtime/Mono/MonoUtility", 257, kLogModeLog, context);
        return;
    }
    const std::string message = prefix + text.text;
    int line = -1;
    std::string path;
    // The line stays -1 and the path empty when the text holds no frame.
    ExceptionToLineAndPath(message, line, path);
    DebugStringToFile(message, 0, path.c_str(), line, kLogModeScriptException, context);
}

void LogException(MonoException* exception, const Object* context, const std::string& prefix)
{
    LogExceptionText(ReadExceptionText(exception), context, prefix);
}
