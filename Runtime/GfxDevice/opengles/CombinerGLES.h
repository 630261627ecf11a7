#pragma once

// A texture-combiner word: bits 24-31 scale (1, 2 or 4); bits 16-23 first operand; bit 15 set for the
// three-operand form; bits 8-14 operation (two-operand form) or third operand and kind (three-operand
// form); bits 0-7 second operand. An operand byte holds its source in bits 0-1 (previous, texture,
// constant, primary colour) and the GL operand index in the bits above (alpha, one minus).

// The colour and alpha words of the default texture binding: the texture's colour and alpha unchanged.
const unsigned kDefaultColorCombiner = 0x01010000u;
const unsigned kDefaultAlphaCombiner = 0x01050004u;

// The GL environment calls of one word, decoded once. Complete for a word the device applies in full
// (two-operand or interpolation form, every index inside the tables): glTexEnvi of each name and value
// in order, then glTexEnvf of the scale. Any other word is applied through its error-reporting path.
struct CombinerCalls
{
    unsigned word = 0;
    bool complete = false;
    int count = 0;
    unsigned names[8] = {};
    int values[8] = {};
    unsigned scaleName = 0;
    float scale = 1;
};
CombinerCalls DecodeCombinerCalls(unsigned word, bool alpha);

// Applies both words to the active texture unit, each only when it differs from its cache. A newly
// applied dot-product colour word leaves the alpha combiner alone.
void ApplyCombinerGLES(unsigned& colorCache, unsigned& alphaCache, unsigned color, unsigned alpha);
// The same with the words decoded beforehand: the same calls in the same order.
void ApplyCombinerCallsGLES(unsigned& colorCache, unsigned& alphaCache, const CombinerCalls& color,
                            const CombinerCalls& alpha);
// Each returns false (with an error) when the word holds an operation or operand outside the tables.
bool ApplyRGBCombiner(unsigned word);
bool ApplyAlphaCombiner(unsigned word);
