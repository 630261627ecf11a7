#include "External/brisol/Library/BrisolCombine.h"

namespace Brisol
{
namespace
{

enum SecondOperand
{
    kSecondNone, // replace: the second operand byte is 0
    kSecondB,
    kSecondC, // three-operand forms keep b in the operation byte and c as the second operand
};

struct CombineForm
{
    uint32_t operationByte; // the three-operand forms add their in-byte operand to it
    SecondOperand second;
    bool operandInOperationByte;
    bool operandIsC; // which operand rides in the operation byte: c (Lerp) or b (the multiply forms)
};

// Indexed by CombineOperation.
const CombineForm kForms[] = {
    {0x00, kSecondNone, false, false}, // replace
    {0x01, kSecondB, false, false},    // modulate
    {0x02, kSecondB, false, false},    // add
    {0x03, kSecondB, false, false},    // add signed
    {0x04, kSecondB, false, false},    // subtract
    {0x06, kSecondB, false, false},    // dot3
    {0x07, kSecondB, false, false},    // dot3 rgba
    {0x80, kSecondB, true, true},      // lerp: kind 0, third operand c
    {0xA0, kSecondC, true, false},     // a * b + c: kind 1, third operand b
    {0xC0, kSecondC, true, false},     // a * b +- c: kind 2
    {0xE0, kSecondC, true, false},     // a * b - c: kind 3
};

} // namespace

uint32_t CompileCombine(const CombineExpression& expression)
{
    const CombineForm& form = kForms[expression.operation];
    uint32_t operation = form.operationByte;
    if (form.operandInOperationByte)
        operation += static_cast<uint32_t>(form.operandIsC ? expression.c : expression.b) & 0x0F;
    uint32_t second = 0;
    if (form.second == kSecondB)
        second = static_cast<uint32_t>(expression.b);
    else if (form.second == kSecondC)
        second = static_cast<uint32_t>(expression.c);
    return (static_cast<uint32_t>(expression.scale) & 0xFF) << 24 | (static_cast<uint32_t>(expression.a) & 0xFF) << 16 |
           (operation & 0xFF) << 8 | (second & 0xFF);
}

uint32_t AlphaCombineWord(const CombineExpression& expression)
{
    return CompileCombine(expression) | 1u << 2 | 1u << 18;
}

} // namespace Brisol
