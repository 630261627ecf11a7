#pragma once

#include <cstdint>

namespace Brisol
{

// The eleven forms of a combine expression.
enum CombineOperation : int
{
    kCombineReplace,           // a
    kCombineModulate,          // a * b
    kCombineAdd,               // a + b
    kCombineAddSigned,         // a +- b
    kCombineSubtract,          // a - b
    kCombineDot3,              // a Dot3 b
    kCombineDot3rgba,          // a Dot3rgba b
    kCombineLerp,              // a Lerp (c) b
    kCombineMultiplyAdd,       // a * b + c
    kCombineMultiplyAddSigned, // a * b +- c
    kCombineMultiplySubtract,  // a * b - c
};

// Combiner operands: source 0 previous, 1 texture, 2 constant, 3 primary; +4 its alpha; +8 one minus it.
constexpr int kCombinerAlphaBit = 4;
constexpr int kCombinerOneMinusBit = 8;

struct CombineExpression
{
    CombineOperation operation = kCombineReplace;
    int a = 0;
    int b = 0;
    int c = 0;
    int scale = 1; // 1, 2 (Double) or 4 (Quad)
};

// The combiner word: scale in bits 24-31, first operand 16-23, operation 8-15, second operand 0-7.
uint32_t CompileCombine(const CombineExpression& expression);

// The alpha word of "Combine rgb, alpha": the second expression with both operands read as alphas.
uint32_t AlphaCombineWord(const CombineExpression& expression);

constexpr uint32_t kDefaultRGBCombiner = 0x01010000;   // texture colour, scale 1
constexpr uint32_t kDefaultAlphaCombiner = 0x01050004; // texture alpha, scale 1

} // namespace Brisol
