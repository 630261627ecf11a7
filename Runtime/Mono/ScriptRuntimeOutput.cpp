/*
 * Installs log and print handlers on the script runtime that pass its text to stdout or stderr,
 * except for the report of an unresolved internal call. That report becomes one console line per
 * distinct call name, and the paragraph that follows it is dropped. LogMessage sets
 * gSkippingParagraph, and PrintText keeps it set only while each printed text starts with a known
 * paragraph line. Both handlers share this state under gOutputMutex.
 */
#include "Runtime/Mono/ScriptRuntimeOutput.h"

#include "Runtime/Utilities/LogAssert.h"

#include <mono/utils/mono-logger.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace
{
// The call name is the text between this prefix and the next double quote.
const std::string_view kUnresolvedCallPrefix = "cant resolve internal call to \"";

// The paragraph the runtime prints after that report, line by line (the library's name varies).
const std::string_view kBrokenInstallationParagraph[] = {
    "\nYour mono runtime and class libraries are out of sync.",
    "The out of sync library is: ",
    "\nWhen you update one from git you need to update",
    "Do not report this as a bug unless you're sure",
    "If you see other errors or faults after this message",
    "and you need to fix your mono install first.",
};

std::mutex gOutputMutex;
// Set by the report of a call without a native function, cleared by any output that is not its paragraph.
bool gSkippingParagraph = false;
std::set<std::string> gReportedCalls;

// Only a prefix is matched, because one of the paragraph's lines goes on with the varying library
// name.
bool StartsTheParagraphLine(std::string_view text)
{
    for (const std::string_view line : kBrokenInstallationParagraph)
        if (text.starts_with(line))
            return true;
    return false;
}

void LogMessage(const char*, const char*, const char* message, mono_bool fatal, void*)
{
    const std::string_view text = message != nullptr ? message : "";
    {
        const std::lock_guard<std::mutex> lock(gOutputMutex);
        // Every log message resets the skipping state, so a log message arriving between paragraph
        // lines ends the suppression.
        gSkippingParagraph = text.starts_with(kUnresolvedCallPrefix);
        if (gSkippingParagraph)
        {
            const std::string_view rest = text.substr(kUnresolvedCallPrefix.size());
            const std::string call(rest.substr(0, rest.find('"')));
            // insert returns false for a name already in the set, so each call is reported once
            // per process.
            if (gReportedCalls.insert(call).second)
                printf_console("The internal call %s has no native function in this player: calling it raises "
                               "MissingMethodException\n",
                               call.c_str());
            return;
        }
    }
    std::fprintf(stdout, "%s\n", message != nullptr ? message : "");
    std::fflush(stdout);
    // A fatal message aborts only after it has been written and flushed.
    if (fatal)
        std::abort();
}

void PrintText(const char* string, mono_bool isStdout)
{
    const std::string_view text = string != nullptr ? string : "";
    {
        const std::lock_guard<std::mutex> lock(gOutputMutex);
        // Once a print fails to match a paragraph line, skipping stays off until the next
        // unresolved-call report.
        gSkippingParagraph = gSkippingParagraph && StartsTheParagraphLine(text);
        if (gSkippingParagraph)
            return;
    }
    FILE* stream = isStdout ? stdout : stderr;
    std::fputs(string != nullptr ? string : "", stream);
    std::fflush(stream);
}
} // namespace

void RouteScriptRuntimeOutput()
{
    mono_trace_set_log_handler(&LogMessage, nullptr);
    mono_trace_set_print_handler(&PrintText);
}
