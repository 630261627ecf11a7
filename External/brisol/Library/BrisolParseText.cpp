/*
 * Runs one parse of shader text under a flag that refuses nested calls, resetting the error
 * marker, message list and shader name first so the result reflects only this parse.
 */
#include "External/brisol/Library/BrisolParseText.h"

#include "External/brisol/Library/BrisolErrors.h"
#include "External/brisol/Library/BrisolParseMessages.h"
#include "External/brisol/Library/BrisolScanner.h"

namespace Brisol
{
namespace
{
int s_AlreadyParsing = 0;
}

bool ParseShaderText(const char* text, ParsedShader& shader, int rendererType,
                     const std::function<void(const ParsedShader&)>& whileParsing)
{
    if (s_AlreadyParsing != 0)
    {
        RecordParseError("Already parsing (parser is not re-entrant)", -1, 0);
        return false;
    }
    s_AlreadyParsing = 1;
    SetParseErrorMarker();
    ClearMessagesOfLastParse();
    g_LastParsedShaderName.clear();

    SetupLexer(text, 0);
    const int result = ParseShaderGrammar(shader, rendererType);
    TearDownLexer();
    // The callback runs while the flag is still set, so a parse it starts is refused, and errors
    // it records make this call return false.
    if (result == kGrammarAccepted && whileParsing)
        whileParsing(shader);

    s_AlreadyParsing = 0;
    return result == kGrammarAccepted && !HasParseErrorsSinceMarker();
}

bool IsParsingShader()
{
    return s_AlreadyParsing != 0;
}

} // namespace Brisol
