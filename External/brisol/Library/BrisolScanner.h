#pragma once

#include "External/brisol/Library/BrisolTokens.h"

#include <string>

namespace Brisol
{

// The scanner states: some keywords exist only in the state that the keyword before them opened.
enum ScannerState : int
{
    kScanInitial,
    kScanTexGen,
    kScanBind,
    kScanMatrixBlock,
    kScanDepthTest,
    kScanAlphaTest,
    kScanColorMask,
    kScanDepthWrite,
    kScanColorMaterial,
    kScanFog,
    kScanMatrixName,
    kScanTextureStage,
    kScanStateCount
};

// The value of the last token: an int (keyword values), a float (numbers) or a text (identifiers, strings,
// bracket names).
struct TokenValue
{
    int intValue = 0;
    float floatValue = 0.0f;
    std::string text;
};

constexpr int kMaxLexerDepth = 20;

// Scanner globals, one set per process; only the parser drives them.
extern TokenValue yylval;
extern std::string yytext;
extern int yylineno;

// Returns the next token kind (0 at the end of the buffer) and leaves its value in yylval, its text in yytext.
int yylex();

// Pushes the current buffer, state and line and scans a private copy of the text from line 1; the state
// becomes initial unless keepState is set. Refused (with a console line) at depth kMaxLexerDepth.
void SetupLexer(const char* text, int keepState);

// Drops the current buffer and resumes the one below it; nothing with an empty stack.
void TearDownLexer();

// Error hook of the scanner and parser: records a syntax error at the current token and line. Returns 0.
int yyerror(const char* message);

ScannerState GetScannerState();
int GetLexerDepth();

} // namespace Brisol
