#include "External/brisol/Library/BrisolErrors.h"

#include "Runtime/Utilities/LogAssert.h"

#include <set>
#include <tuple>

namespace
{
struct ParseError
{
    std::string message;
    int line;
    int kind;

    // Ordered by line, then message; one record per line and message.
    bool operator<(const ParseError& other) const
    {
        return std::tie(line, message) < std::tie(other.line, other.message);
    }
};

std::set<ParseError>& ParseErrors()
{
    static std::set<ParseError> errors;
    return errors;
}

bool gHasErrorsSinceMarker = false;
} // namespace

namespace Brisol
{
void AddParseError(const std::string& message, int line, int kind)
{
    ParseErrors().insert(ParseError{message, line, kind});
    DebugStringToFile("Brisol error: " + message, 0, "External/brisol/Library/BrisolErrors", 33, kLogModeError);
    gHasErrorsSinceMarker = true;
}

void SetParseErrorMarker()
{
    gHasErrorsSinceMarker = false;
}

bool HasParseErrorsSinceMarker()
{
    return gHasErrorsSinceMarker;
}
} // namespace Brisol
