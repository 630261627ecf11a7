#pragma once

#include <set>
#include <string>

namespace Brisol
{
// A shader-text or shader-structure error; line -1 when it has none.
struct ParseError
{
    std::string message;
    int line = -1;
    // 0 syntax and structure, 6 a shader none of whose subshaders can run.
    int kind = 0;
};

enum ParseErrorKind
{
    kParseErrorSyntax = 0,
    kParseErrorNoSubShader = 6,
};

// Ordered by line, then message; an error equal in both is kept once.
struct ParseErrorOrder
{
    bool operator()(const ParseError& a, const ParseError& b) const
    {
        if (a.line != b.line)
            return a.line < b.line;
        return a.message < b.message;
    }
};

using ParseErrors = std::set<ParseError, ParseErrorOrder>;

// Records the error and logs it, every time, as "Brisol error: " and the message.
void AddParseError(const std::string& message, int line, int kind);
void SetParseErrorMarker();
bool HasParseErrorsSinceMarker();
// Every distinct error of the run.
const ParseErrors& GetParseErrors();
} // namespace Brisol
