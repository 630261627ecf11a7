/*
 * Collects the run's parse errors in one set, logs each, and flags any added since the last
 * marker, so a parse can tell whether it produced errors.
 */
#include "External/brisol/Library/BrisolErrors.h"

#include "Runtime/Utilities/LogAssert.h"

namespace Brisol
{
namespace
{
// Built on first use, so static initialisation order does not matter.
ParseErrors& GetErrorSet()
{
    static ParseErrors s_ParseErrors;
    return s_ParseErrors;
}

bool s_HasErrorsSinceMarker = false;
} // namespace

void AddParseError(const std::string& message, int line, int kind)
{
    // A repeat with the same line and message is not stored again, but it is still logged and
    // still sets the flag.
    GetErrorSet().insert(ParseError{message, line, kind});
    DebugStringToFile("Brisol error: " + message, 0, "External/brisol/Library/BrisolErrors", 33, kLogModeError);
    s_HasErrorsSinceMarker = true;
}

void SetParseErrorMarker()
{
    s_HasErrorsSinceMarker = false;
}

bool HasParseErrorsSinceMarker()
{
    return s_HasErrorsSinceMarker;
}

const ParseErrors& GetParseErrors()
{
    return GetErrorSet();
}
} // namespace Brisol
