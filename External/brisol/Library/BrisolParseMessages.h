#pragma once

#include <string>
#include <vector>

namespace Brisol
{

// The name given in the Shader statement of the text being (or last) parsed; every parse message uses it.
extern std::string g_LastParsedShaderName;

// One error recorded while parsing; kind 0 for syntax and structure errors, 6 when no subshader can run.
struct ParseMessage
{
    std::string message;
    int line = -1;
    int kind = 0;
};

// "Syntax error in %s: %s at line %i" with the current shader name and line.
std::string SyntaxErrorMessage(const std::string& what);

// Records a parse error with the library's error set (AddParseError) and keeps it among the messages of the
// current parse.
void RecordParseError(const std::string& message, int line, int kind);

// The errors recorded since the last parse began, in recording order (for the tools that show them).
const std::vector<ParseMessage>& MessagesOfLastParse();
void ClearMessagesOfLastParse();

} // namespace Brisol
