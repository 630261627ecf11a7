/*
 * Turns shader source into tokens. yylex walks the current ScanBuffer, skipping blanks, line
 * breaks and comments. It then takes the longest match among the keyword, colour-mask, bracket,
 * number, #LINE, identifier, string and single-character rules, and on equal length the earlier
 * rule wins. The keyword table depends on the scanner state, and keyword and character actions
 * move that state, so the same text can give different tokens depending on what came before.
 * SetupLexer and TearDownLexer push and pop buffer, state and line on a fixed stack, and the
 * results are left in yylval, yytext and yylineno.
 */
#include "External/brisol/Library/BrisolScanner.h"

#include "External/brisol/Library/BrisolKeywordTables.h"
#include "External/brisol/Library/BrisolParseMessages.h"
#include "Runtime/Utilities/LogAssert.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace Brisol
{

// yylex resets only intValue before each token, so text and floatValue keep the previous token's
// contents until a rule overwrites them.
TokenValue yylval;
std::string yytext;
int yylineno = 1;

namespace
{

// position is the index of the next unread character; it only moves backward by the one character
// that a #LINE match gives back.
struct ScanBuffer
{
    std::string text;
    size_t position = 0;
};

std::unique_ptr<ScanBuffer> s_Buffer;
ScannerState s_State = kScanInitial;
// Set when a matrix name starts, so that the bracket name or the closing '}' of the matrix block
// returns to the texture-stage state if scanning began there, and to the initial state otherwise.
ScannerState s_ReturnState = kScanInitial; // after a matrix name or matrix block

// The buffer stack: saved buffer, state and line per entry.
int s_Depth = 0;
// Entry i holds what was current before the (i+1)-th push; the first entry holds the null buffer,
// so popping back to depth 0 makes yylex return the end token.
std::array<std::unique_ptr<ScanBuffer>, kMaxLexerDepth> s_SavedBuffers;
std::array<ScannerState, kMaxLexerDepth> s_SavedStates{};
std::array<int, kMaxLexerDepth> s_SavedLines{};

// Digits past this count are still consumed but no longer change the line number.
constexpr int kMaxLineDigits = 255;

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsIdentifierStart(char c)
{
    // '#' may start an identifier, so "#LINE" also matches the identifier rule at the same length
    // and loses only through tie order.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#';
}

bool IsIdentifierChar(char c)
{
    return IsIdentifierStart(c) || IsDigit(c);
}

// The rules that compete for the longest match, in the order that breaks ties.
enum RuleKind
{
    kRuleKeyword,
    kRuleColorMask,
    kRuleBracket,
    kRuleNumber,
    kRuleLineDirective,
    kRuleIdentifier,
    kRuleString,
    kRuleCharacter,
};

struct Match
{
    RuleKind kind = kRuleCharacter;
    size_t length = 0;
    const KeywordRule* keyword = nullptr;
};

// Compares case-insensitively and does not check for a word boundary: "Passes" matches "Pass" with
// length 4, but the identifier rule then wins with length 6.
size_t KeywordLength(const char* at, size_t available, const char* word)
{
    size_t i = 0;
    for (; word[i] != '\0'; ++i)
        if (i >= available || Lower(at[i]) != Lower(word[i]))
            return 0;
    return i;
}

size_t IdentifierLength(const char* at, size_t available)
{
    if (available == 0 || !IsIdentifierStart(at[0]))
        return 0;
    size_t i = 1;
    while (i < available && IsIdentifierChar(at[i]))
        ++i;
    return i;
}

size_t DigitsLength(const char* at, size_t available)
{
    size_t i = 0;
    while (i < available && IsDigit(at[i]))
        ++i;
    return i;
}

// -?(digits(.digits*)? | .digits+)
size_t NumberLength(const char* at, size_t available)
{
    // Examples: "-1.5x" gives 4, "1." gives 2 (a trailing dot is kept), "-.5" gives 3, and "-" or
    // "." gives 0, so those fall to the character rule.
    size_t i = (available > 0 && at[0] == '-') ? 1 : 0;
    const size_t integral = DigitsLength(at + i, available - i);
    if (integral > 0)
    {
        i += integral;
        if (i < available && at[i] == '.')
            i += 1 + DigitsLength(at + i + 1, available - i - 1);
        return i;
    }
    if (i < available && at[i] == '.')
    {
        const size_t fraction = DigitsLength(at + i + 1, available - i - 1);
        return fraction > 0 ? i + 1 + fraction : 0;
    }
    return 0;
}

size_t BracketLength(const char* at, size_t available)
{
    // "[a]" is the shortest accepted form; the name must be followed directly by ']' with no
    // blanks, so "[_Main]" gives 7 and "[ _Main]" gives 0.
    if (available < 3 || at[0] != '[')
        return 0;
    const size_t name = IdentifierLength(at + 1, available - 1);
    if (name == 0 || 1 + name >= available || at[1 + name] != ']')
        return 0;
    return name + 2;
}

// There are no escapes, and the first closing quote ends the string. An unclosed quote gives 0, so
// '"' comes back as a character token. Line breaks inside a string are not counted.
size_t StringLength(const char* at, size_t available)
{
    if (available < 2 || at[0] != '"')
        return 0;
    for (size_t i = 1; i < available; ++i)
        if (at[i] == '"')
            return i + 1;
    return 0;
}

// Offered only in the colour-mask state; it matches any run of r, g, b, a and 0 in either case, so
// "RGB 0" gives 3.
size_t ColorMaskLength(const char* at, size_t available)
{
    size_t i = 0;
    while (i < available)
    {
        const char c = Lower(at[i]);
        if (c != 'r' && c != 'g' && c != 'b' && c != 'a' && c != '0')
            break;
        ++i;
    }
    return i;
}

// "#LINE" followed by a character that cannot continue an identifier (trailing context, counted for length).
size_t LineDirectiveLength(const char* at, size_t available)
{
    const size_t word = KeywordLength(at, available, "#LINE");
    if (word == 0 || word >= available || IsIdentifierChar(at[word]))
        return 0;
    // The length includes the following character; yylex gives that character back before
    // ReadLineDirective runs.
    return word + 1;
}

void Consider(Match& best, RuleKind kind, size_t length, const KeywordRule* keyword = nullptr)
{
    // Rules are offered in tie-breaking order, so only a strictly longer match replaces the best one.
    if (length > best.length)
        best = Match{kind, length, keyword};
}

Match LongestMatch(const char* at, size_t available)
{
    // With length 0, any rule with a positive length wins. The character rule is offered last with
    // length 1, so it wins only when nothing else matched.
    Match best{kRuleCharacter, 1, nullptr};
    best.length = 0;
    // Keywords are offered first, so a keyword beats an identifier of the same length.
    for (const KeywordRule& rule : KeywordsOfState(s_State))
        Consider(best, kRuleKeyword, KeywordLength(at, available, rule.word), &rule);
    if (s_State == kScanColorMask)
        Consider(best, kRuleColorMask, ColorMaskLength(at, available));
    Consider(best, kRuleBracket, BracketLength(at, available));
    Consider(best, kRuleNumber, NumberLength(at, available));
    Consider(best, kRuleLineDirective, LineDirectiveLength(at, available));
    Consider(best, kRuleIdentifier, IdentifierLength(at, available));
    Consider(best, kRuleString, StringLength(at, available));
    Consider(best, kRuleCharacter, 1);
    return best;
}

// Length of the line break at the position: CR LF and LF CR count as one.
size_t LineBreakLength(const char* at, size_t available)
{
    // "\r\n" and "\n\r" are one break; "\n\n" and "\r\r" are two.
    if (available == 0 || (at[0] != '\r' && at[0] != '\n'))
        return 0;
    if (available > 1 && (at[1] == '\r' || at[1] == '\n') && at[1] != at[0])
        return 2;
    return 1;
}

void ReadLineDirective(ScanBuffer& buffer)
{
    const std::string& text = buffer.text;
    long long line = 0;
    int digits = 0;
    while (buffer.position < text.size())
    {
        const char c = text[buffer.position++];
        if (c == ' ' || c == '\t')
            continue;
        if (!IsDigit(c))
            break;
        if (digits < kMaxLineDigits)
        {
            ++digits;
            // Saturates: a line number never wraps into a negative one.
            line = line * 10 + (c - '0');
            if (line > INT_MAX)
                line = INT_MAX;
        }
    }
    yylineno = static_cast<int>(line);
}

// One more line; the count stops at the int range instead of overflowing in a text of 2^31 lines.
void CountLine()
{
    if (yylineno < INT_MAX)
        ++yylineno;
}

void ApplyKeywordAction(int action)
{
    // An action is kKeepState, kEnterMatrixName, or otherwise a ScannerState value that is taken
    // directly.
    if (action == kKeepState)
        return;
    if (action == kEnterMatrixName)
    {
        s_ReturnState = s_State == kScanTextureStage ? kScanTextureStage : kScanInitial;
        s_State = kScanMatrixName;
        return;
    }
    s_State = static_cast<ScannerState>(action);
}

// Closing a fog or texture-stage block with '}' always returns to the initial state, not to any
// earlier one.
void ApplyCharacterAction(char c)
{
    if (c == '{' && s_State == kScanMatrixName)
        s_State = kScanMatrixBlock;
    else if (c == '}' && s_State == kScanMatrixBlock)
        s_State = s_ReturnState;
    else if (c == '}' && (s_State == kScanFog || s_State == kScanTextureStage))
        s_State = kScanInitial;
}

// r=8, g=4, b=2, a=1, so "RA" gives 9 and "0" gives 0.
int ColorMaskBits(const std::string& letters)
{
    int bits = 0;
    for (char c : letters)
    {
        switch (Lower(c))
        {
        case 'r': bits |= 8; break;
        case 'g': bits |= 4; break;
        case 'b': bits |= 2; break;
        case 'a': bits |= 1; break;
        default: break;
        }
    }
    return bits;
}

float ToNumber(const std::string& text)
{
    double value = 0.0;
    // Text that from_chars rejects or finds out of range leaves value at 0.0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<float>(value);
}

// Skips a block comment from its opening "/*"; false when the input ends inside it.
bool SkipBlockComment(ScanBuffer& buffer)
{
    const std::string& text = buffer.text;
    size_t i = buffer.position + 2;
    while (i < text.size())
    {
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')
        {
            buffer.position = i + 2;
            return true;
        }
        const size_t lineBreak = LineBreakLength(text.data() + i, text.size() - i);
        if (lineBreak > 0)
        {
            CountLine();
            i += lineBreak;
        }
        else
            ++i;
    }
    // An unclosed comment consumes the rest of the buffer, with its lines counted.
    buffer.position = text.size();
    return false;
}

[[noreturn]] void OutOfMemory(const char* function)
{
    std::fprintf(stderr, "out of dynamic memory in %s\n", function);
    // Ends the whole process with exit code 2; no error is returned to the caller.
    std::exit(2);
}

} // namespace

int yylex()
{
    // With no buffer (before any SetupLexer, or after all buffers are popped), the end token is
    // returned.
    if (!s_Buffer)
    {
        yytext.clear();
        return kTokEnd;
    }
    ScanBuffer& buffer = *s_Buffer;
    const std::string& text = buffer.text;
    yylval.intValue = 0;
    for (;;)
    {
        if (buffer.position >= text.size())
        {
            yytext.clear();
            return kTokEnd;
        }
        const char* at = text.data() + buffer.position;
        const size_t available = text.size() - buffer.position;

        if (at[0] == ' ' || at[0] == '\t')
        {
            ++buffer.position;
            continue;
        }
        if (const size_t lineBreak = LineBreakLength(at, available))
        {
            CountLine();
            buffer.position += lineBreak;
            continue;
        }
        if (available >= 2 && at[0] == '/' && at[1] == '/')
        {
            // Stops before the line break, so the next pass counts it.
            while (buffer.position < text.size() && text[buffer.position] != '\r' && text[buffer.position] != '\n')
                ++buffer.position;
            continue;
        }
        if (available >= 2 && at[0] == '/' && at[1] == '*')
        {
            if (SkipBlockComment(buffer))
                continue;
            yytext = "/*";
            yyerror("unterminated comment");
            yytext.clear();
            return kTokEnd;
        }

        const Match match = LongestMatch(at, available);
        yytext.assign(at, match.length);
        buffer.position += match.length;
        switch (match.kind)
        {
        case kRuleKeyword:
            yylval.intValue = match.keyword->value;
            ApplyKeywordAction(match.keyword->action);
            return match.keyword->token;
        case kRuleColorMask:
            yylval.intValue = ColorMaskBits(yytext);
            s_State = kScanInitial;
            return kTokColorMaskBits;
        case kRuleBracket:
            // Strips the brackets, so "[_MainTex]" gives "_MainTex"; a bracket name also ends the
            // matrix-name state.
            yylval.text = yytext.substr(1, yytext.size() - 2);
            if (s_State == kScanMatrixName)
                s_State = s_ReturnState;
            return kTokBracket;
        case kRuleNumber:
            yylval.floatValue = ToNumber(yytext);
            return kTokNumber;
        case kRuleLineDirective:
            // Steps back over the trailing-context character so that ReadLineDirective reads it.
            buffer.position -= 1; // the trailing character belongs to the directive's own reading
            ReadLineDirective(buffer);
            continue;
        case kRuleIdentifier:
            yylval.text = yytext;
            return kTokIdentifier;
        case kRuleString:
            yylval.text = yytext.substr(1, yytext.size() - 2);
            return kTokString;
        case kRuleCharacter:
            ApplyCharacterAction(at[0]);
            // The character is its own token code, taken as unsigned so that bytes above 127 do
            // not become negative.
            return static_cast<unsigned char>(at[0]);
        }
    }
}

void SetupLexer(const char* text, int keepState)
{
    if (s_Depth >= kMaxLexerDepth)
    {
        printf_console("Unable to open new include file... Maximum include depth level is %d\n", kMaxLexerDepth);
        // A refused push changes nothing: the current buffer, state and line stay as they are.
        return;
    }
    std::unique_ptr<ScanBuffer> buffer;
    try
    {
        buffer = std::make_unique<ScanBuffer>();
        // A null text is scanned as an empty buffer, which yields the end token at once.
        buffer->text = text != nullptr ? text : "";
    }
    catch (const std::bad_alloc&)
    {
        OutOfMemory("yy_scan_bytes()");
    }
    // The current buffer, state and line are saved before being replaced, so that TearDownLexer
    // restores exactly this point.
    s_SavedBuffers[s_Depth] = std::move(s_Buffer);
    s_SavedStates[s_Depth] = s_State;
    s_SavedLines[s_Depth] = yylineno;
    ++s_Depth;
    s_Buffer = std::move(buffer);
    yylineno = 1;
    if (keepState == 0)
        s_State = kScanInitial;
}

void TearDownLexer()
{
    // Popping an empty stack does nothing, so extra calls are harmless.
    if (s_Depth == 0)
        return;
    --s_Depth;
    s_Buffer = std::move(s_SavedBuffers[s_Depth]);
    s_State = s_SavedStates[s_Depth];
    yylineno = s_SavedLines[s_Depth];
}

int yyerror(const char* message)
{
    // The recorded message is built from the current token text and line; the message argument is
    // not used.
    RecordParseError(SyntaxErrorMessage(yytext), yylineno, 0);
    return 0;
}

ScannerState GetScannerState()
{
    return s_State;
}

int GetLexerDepth()
{
    return s_Depth;
}

} // namespace Brisol
