/*
 * Turns texture-combiner words into OpenGL ES texture-environment calls for the active texture
 * unit. Decode splits a word into its fields, and IsInRange or FitsTables checks them against the
 * GL tables. CallsOf then lists the glTexEnvi names and values, which SetCalls issues before the
 * scale. The immediate path (ApplyCombinerGLES) and the decode-ahead path (DecodeCombinerCalls,
 * then ApplyCombinerCallsGLES) both build their calls through CallsOf, so they make identical
 * calls. The caller's colour and alpha caches hold the last word applied. A word that fails the
 * range check leaves its cache unchanged, so it is tried again on the next call.
 */
#include "Runtime/GfxDevice/opengles/CombinerGLES.h"

#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceErrors.h"

namespace
{
// Indexed by the word's operation field; DOT3_RGB and DOT3_RGBA sit at 6 and 7, the values
// IsDotProduct tests.
const GLint kCombinerFuncTable[] = {GL_REPLACE,  GL_MODULATE,    GL_ADD,      GL_ADD_SIGNED,
                                    GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};
// Indexed by an operand's GL operand index: bit 0 picks alpha over colour, bit 1 the one-minus
// form.
const GLint kCombinerOperandTable[] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA};
// Indexed by an operand's two source bits, so every source value falls inside this four-entry
// table.
const GLint kCombinerSourceTable[] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
const unsigned kOperationCount = sizeof(kCombinerFuncTable) / sizeof(kCombinerFuncTable[0]);
const unsigned kOperandCount = sizeof(kCombinerOperandTable) / sizeof(kCombinerOperandTable[0]);

// Bit 15 selects the three-operand form, in which bits 8-14 hold the third operand and the kind
// instead of an operation.
const unsigned kThreeOperandFlag = 1u << 15;
const unsigned kDot3RGB = 6;
const unsigned kDot3RGBA = 7;

// The environment names of one combiner (colour or alpha).
struct CombinerNames
{
    GLenum combine;
    GLenum source[3];
    GLenum operand[3];
    GLenum scale;
    bool alphaOperandsOnly; // alpha combiners always read the alpha of their sources
};
const CombinerNames kRGBNames = {GL_COMBINE_RGB,
                                 {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
                                 {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
                                 GL_RGB_SCALE,
                                 false};
const CombinerNames kAlphaNames = {GL_COMBINE_ALPHA,
                                   {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA},
                                   {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA},
                                   GL_ALPHA_SCALE,
                                   true};

// Indices into kCombinerSourceTable and kCombinerOperandTable.
struct Operand
{
    unsigned source;
    unsigned operand;
};

// The word split into its fields; operands already carry the alpha bit where the combiner forces it.
struct DecodedCombiner
{
    bool threeOperands;
    unsigned operation; // two-operand form
    unsigned kind;      // three-operand form: 0 interpolate
    Operand operands[3];
    unsigned scale;
};

// Example: kDefaultAlphaCombiner 0x01050004 gives scale 1 and the two-operand form with operation
// 0 (replace). Operand 0 has source 1 (texture) and operand index 0x41 & 0x3F = 1 (alpha). Operand
// 1 has source 0 (previous) and operand index 1. Forcing the alpha bit changes nothing here.
DecodedCombiner Decode(unsigned word, bool alphaOperandsOnly)
{
    const unsigned forced = alphaOperandsOnly ? 1u : 0u;
    DecodedCombiner d{};
    d.scale = word >> 24;
    d.threeOperands = (word & kThreeOperandFlag) != 0;
    d.operation = (word >> 8) & 0x7F;
    d.kind = (word >> 13) & 3;
    // Forcing bit 0 makes the alpha combiner read SRC_ALPHA or ONE_MINUS_SRC_ALPHA whatever the
    // word holds.
    d.operands[0] = {(word >> 16) & 3, ((word >> 18) & 0x3F) | forced};
    d.operands[1] = {word & 3, ((word >> 2) & 0x3F) | forced};
    // The third operand keeps only three bits and always gets bit 0, so its GL operand index is 1,
    // 3, 5 or 7; 5 and 7 fall outside the table and fail the range check.
    d.operands[2] = {(word >> 8) & 3, ((word >> 10) & 7) | 1u};
    return d;
}

// The same checks as IsInRange but silent, so decoding ahead reports nothing; the error is
// reported when ApplyCombinerCallsGLES hands the word to ApplyCombiner.
bool FitsTables(const DecodedCombiner& d)
{
    // The three-operand form has no operation to check; its function is always interpolate.
    if (!d.threeOperands && d.operation >= kOperationCount)
        return false;
    const int operandCount = d.threeOperands ? 3 : 2;
    for (int i = 0; i < operandCount; ++i)
        if (d.operands[i].operand >= kOperandCount)
            return false;
    return true;
}

bool IsInRange(const DecodedCombiner& d)
{
    if (!d.threeOperands && d.operation >= kOperationCount)
    {
        ReportGfxValueOutOfRange("Combiner operation", static_cast<int>(d.operation), __LINE__);
        return false;
    }
    const int operandCount = d.threeOperands ? 3 : 2;
    for (int i = 0; i < operandCount; ++i)
    {
        if (d.operands[i].operand >= kOperandCount)
        {
            ReportGfxValueOutOfRange("Combiner operand", static_cast<int>(d.operands[i].operand), __LINE__);
            return false;
        }
    }
    return true;
}

// The environment values of a word the device applies in full, in the order they are set.
CombinerCalls CallsOf(unsigned word, const DecodedCombiner& d, const CombinerNames& names)
{
    CombinerCalls calls;
    calls.word = word;
    calls.complete = true;
    // At most eight entries: the mode, the function and three source/operand pairs for a
    // three-operand RGB word, which exactly fills names and values.
    const auto add = [&calls](GLenum name, GLint value) {
        calls.names[calls.count] = name;
        calls.values[calls.count] = value;
        ++calls.count;
    };
    // GL_TEXTURE_ENV_MODE is one setting for the whole unit, so only the RGB path sets it.
    if (!names.alphaOperandsOnly)
        add(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // Three-operand words reach here only with kind 0, since both callers turn away the other
    // kinds first.
    add(names.combine, d.threeOperands ? GL_INTERPOLATE : kCombinerFuncTable[d.operation]);
    const int operandCount = d.threeOperands ? 3 : 2;
    for (int i = 0; i < operandCount; ++i)
    {
        add(names.source[i], kCombinerSourceTable[d.operands[i].source]);
        add(names.operand[i], kCombinerOperandTable[d.operands[i].operand]);
    }
    // Kept apart from the integer calls because it is set with glTexEnvf, after them.
    calls.scaleName = names.scale;
    calls.scale = static_cast<float>(d.scale);
    return calls;
}

void SetCalls(const CombinerCalls& calls)
{
    const GLFunctions& gl = GetGLFunctions();
    for (int i = 0; i < calls.count; ++i)
        gl.glTexEnvi(GL_TEXTURE_ENV, calls.names[i], calls.values[i]);
    gl.glTexEnvf(GL_TEXTURE_ENV, calls.scaleName, calls.scale);
}

// Returns true once the unit's state is written, even for the unsupported three-operand kinds, so
// callers cache those words and do not report them again while the word is unchanged. Returns
// false only for out-of-table indices, which write nothing.
bool ApplyCombiner(unsigned word, const CombinerNames& names)
{
    const DecodedCombiner d = Decode(word, names.alphaOperandsOnly);
    if (d.threeOperands && d.kind != 0)
    {
        // The unit keeps its previous function; only the mode and the scale are set.
        const GLFunctions& gl = GetGLFunctions();
        if (!names.alphaOperandsOnly)
            gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        ReportGfxDeviceError(
            "Advanced 3 arguments combiner functions are not supported by OpenGLES (only LERP is supported)!",
            __LINE__);
        gl.glTexEnvf(GL_TEXTURE_ENV, names.scale, static_cast<float>(d.scale));
        return true;
    }
    if (!IsInRange(d))
        return false;
    SetCalls(CallsOf(word, d, names));
    return true;
}

// Reads the operation field straight from the word, without decoding the rest.
bool IsDotProduct(unsigned word)
{
    if ((word & kThreeOperandFlag) != 0)
        return false;
    const unsigned operation = (word >> 8) & 0x7F;
    return operation == kDot3RGB || operation == kDot3RGBA;
}
} // namespace

bool ApplyRGBCombiner(unsigned word)
{
    return ApplyCombiner(word, kRGBNames);
}

bool ApplyAlphaCombiner(unsigned word)
{
    return ApplyCombiner(word, kAlphaNames);
}

// Words the device would not apply in full come back with complete false and only the word set, so
// ApplyCombinerCallsGLES sends them down the reporting path.
CombinerCalls DecodeCombinerCalls(unsigned word, bool alpha)
{
    const CombinerNames& names = alpha ? kAlphaNames : kRGBNames;
    const DecodedCombiner d = Decode(word, names.alphaOperandsOnly);
    if ((d.threeOperands && d.kind != 0) || !FitsTables(d))
    {
        CombinerCalls calls;
        calls.word = word;
        return calls;
    }
    return CallsOf(word, d, names);
}

// Mirrors ApplyCombinerGLES step for step; the only difference is how a complete word is issued.
void ApplyCombinerCallsGLES(unsigned& colorCache, unsigned& alphaCache, const CombinerCalls& color,
                            const CombinerCalls& alpha)
{
    if (color.word != colorCache)
    {
        if (color.complete)
            SetCalls(color);
        else if (!ApplyRGBCombiner(color.word))
            return;
        colorCache = color.word;
        // After a new dot-product colour word the alpha word is not applied and alphaCache keeps
        // its value, so if the colour word stays the same, the alpha word is applied on the next
        // call.
        if (IsDotProduct(color.word))
            return;
    }
    if (alpha.word == alphaCache)
        return;
    if (alpha.complete)
        SetCalls(alpha);
    else if (!ApplyAlphaCombiner(alpha.word))
        return;
    alphaCache = alpha.word;
}

void ApplyCombinerGLES(unsigned& colorCache, unsigned& alphaCache, unsigned color, unsigned alpha)
{
    if (color != colorCache)
    {
        // A rejected colour word stops here, so the alpha word waits as well.
        if (!ApplyRGBCombiner(color))
            return;
        colorCache = color;
        if (IsDotProduct(color))
            return;
    }
    if (alpha != alphaCache && ApplyAlphaCombiner(alpha))
        alphaCache = alpha;
}
