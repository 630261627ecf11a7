/*
 * Builds syntax-error messages from the current shader name and scanner line, and records each
 * parse error in the library-wide set and in an ordered per-parse list.
 */
#include "External/brisol/Library/BrisolParseMessages.h"

#include "External/brisol/Library/BrisolErrors.h"
#include "External/brisol/Library/BrisolScanner.h"

namespace Brisol
{

std::string g_LastParsedShaderName;

namespace
{
std::vector<ParseMessage> s_MessagesOfLastParse;
}

std::string SyntaxErrorMessage(const std::string& what)
{
    return "Syntax error in " + g_LastParsedShaderName + ": " + what + " at line " + std::to_string(yylineno);
}

void RecordParseError(const std::string& message, int line, int kind)
{
    AddParseError(message, line, kind);
    // Unlike the set, this list keeps repeats and recording order.
    s_MessagesOfLastParse.push_back(ParseMessage{message, line, kind});
}

const std::vector<ParseMessage>& MessagesOfLastParse()
{
    return s_MessagesOfLastParse;
}

void ClearMessagesOfLastParse()
{
    s_MessagesOfLastParse.clear();
}

} // namespace Brisol
