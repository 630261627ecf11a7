#pragma once

#include "External/brisol/Library/BrisolScanner.h"

#include <vector>

namespace Brisol
{

// What a keyword does to the scanner state once matched.
enum KeywordStateAction : int
{
    kKeepState = -1,
    kEnterMatrixName = -2, // remembers the state to return to after the matrix name or block
};

struct KeywordRule
{
    const char* word; // matched without regard to case; the alpha combiner sources hold one blank
    int token;
    int value;
    int action; // a ScannerState to switch to, or a KeywordStateAction
};

// The keyword rules of a state in matching order (the first of two equally long matches wins).
const std::vector<KeywordRule>& KeywordsOfState(ScannerState state);

} // namespace Brisol
