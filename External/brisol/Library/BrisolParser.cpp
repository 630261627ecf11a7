/*
 * Parses the shader description language by recursive descent. It pulls tokens from yylex with one
 * token of look-ahead and fills a ParsedShader with properties, nested Category, SubShader and
 * Fallback blocks, passes, render-state commands, texture stages and programs. ParseShaderGrammar
 * builds a Grammar and calls Run, which starts at ParseText. Each Parse method returns false at
 * the first error, after yyerror has been called, and its callers stop and pass that false upward.
 * Peek, Take, Expect and Accept share the look-ahead flag and kind. Category nesting is charged
 * against a fixed stack budget, so input nested too deeply ends with its own result code.
 */
#include "External/brisol/Library/BrisolParser.h"

#include "External/brisol/Library/BrisolCombine.h"
#include "External/brisol/Library/BrisolParseMessages.h"
#include "External/brisol/Library/BrisolScanner.h"
#include "Runtime/Math/SaturatingCast.h"

namespace Brisol
{
namespace
{

// The parser's stacks hold at most this many entries; a Category level takes kEntriesPerCategory of them
// (keyword, brace, block state, command list, body list, item).
constexpr int kMaxParserStack = 10000;
constexpr int kEntriesPerCategory = 6;
// Entries already in use when the outermost body is parsed, and the starting value of the
// Grammar's count. With 6 entries per Category, 1664 nested Categories reach 12 + 6*1664 = 9996,
// and the 1665th reaches 10002, which is over the limit.
constexpr int kEntriesAtOutermostBody = 12;

// One token as consumed: its kind plus a copy of yylval. The kind defaults to kTokEnd, so a Token
// that Expect never filled reads as end of input.
struct Token
{
    // Scanner token kind or, for single-character tokens such as '{' or ',', the character itself.
    int kind = kTokEnd;
    TokenValue value;
};

// Recursive descent over the grammar with one token of look-ahead; a syntax error is reported at the
// look-ahead token, as an LR parser of the same grammar reports it.
class Grammar
{
public:
    // The shader is held by reference and filled in place. rendererType only decides which typed
    // subprograms are dropped.
    Grammar(ParsedShader& shader, int rendererType) : m_Shader(shader), m_RendererType(rendererType) {}

    // Maps the outcome to a result code. A failure counts as stack exhaustion only when
    // ParseCategory set the flag; every other failure is a syntax error.
    int Run()
    {
        const bool accepted = ParseText();
        if (accepted)
            return kGrammarAccepted;
        return m_StackExhausted ? kGrammarStackExhausted : kGrammarSyntaxError;
    }

private:
    ParsedShader& m_Shader;
    int m_RendererType;
    // True while m_Lookahead holds a token that yylex has read but Take has not yet consumed.
    bool m_HasLookahead = false;
    int m_Lookahead = kTokEnd;
    // Set only in ParseCategory. It makes Run return kGrammarStackExhausted instead of
    // kGrammarSyntaxError.
    bool m_StackExhausted = false;
    // Running estimate of parser stack use. It rises on entering a Category and falls on leaving
    // one, so it tracks the nesting depth rather than the number of Categories.
    int m_StackEntries = kEntriesAtOutermostBody;

    // Reads a new token only when none is pending, so repeated Peek calls return the same kind
    // without consuming input.
    int Peek()
    {
        if (!m_HasLookahead)
        {
            m_Lookahead = yylex();
            m_HasLookahead = true;
        }
        return m_Lookahead;
    }

    // Consumes the pending token, reading one first if needed, and pairs its kind with yylval. No
    // yylex call happens between the read and this copy, so the value belongs to the same token.
    Token Take()
    {
        Peek();
        m_HasLookahead = false;
        return Token{m_Lookahead, yylval};
    }

    // Returns false so that callers can write "return Fail();". Parse methods never retry after
    // it; the false travels straight up to Run.
    bool Fail()
    {
        Peek(); // the offending token must have been read: its text and line go into the message
        yyerror("syntax error");
        return false;
    }

    // On a match, consumes the token and, if asked, moves it into *token. On a mismatch it reports
    // at the look-ahead and consumes nothing.
    bool Expect(int kind, Token* token = nullptr)
    {
        if (Peek() != kind)
            return Fail();
        Token taken = Take();
        if (token != nullptr)
            *token = std::move(taken);
        return true;
    }

    // Handles an optional token: it is consumed only if it matches. Unlike Expect, a mismatch is
    // never reported as an error.
    bool Accept(int kind)
    {
        if (Peek() != kind)
            return false;
        Take();
        return true;
    }

    // Text: one Shader statement or one Program statement, then the end of input.
    bool ParseText()
    {
        if (Peek() == kTokShader)
        {
            if (!ParseShaderStatement())
                return false;
        }
        else if (Peek() == kTokProgram)
        {
            // Only the Program form sets isProgramOnly. Its program goes straight into
            // m_Shader.program and no shader name is stored.
            m_Shader.isProgramOnly = true;
            if (!ParseProgram(m_Shader.program))
                return false;
        }
        else
            return Fail();
        // Exactly one statement is allowed, so anything after it, such as a second Shader, fails
        // here.
        return Expect(kTokEnd);
    }

    // Form: Shader "name" { [Properties] body items }. Properties is accepted only as the first
    // thing inside the braces.
    bool ParseShaderStatement()
    {
        Token name;
        if (!Expect(kTokShader) || !Expect(kTokString, &name))
            return false;
        // The name is stored before the body is parsed, so it is set even when a later error stops
        // the parse.
        g_LastParsedShaderName = name.value.text;
        m_Shader.name = name.value.text;
        if (!Expect('{'))
            return false;
        if (Peek() == kTokProperties && !ParseProperties())
            return false;
        while (IsBodyStart(Peek()))
            if (!ParseBodyItem(m_Shader.body))
                return false;
        return Expect('}');
    }

    static bool IsBodyStart(int token)
    {
        return token == kTokSubShader || token == kTokCategory || token == kTokFallback;
    }

    // Dispatches on the look-ahead. Callers check IsBodyStart first, so the default case can only
    // be Fallback.
    bool ParseBodyItem(std::vector<ParsedBlock>& body)
    {
        switch (Peek())
        {
        case kTokSubShader: return ParseSubShader(body);
        case kTokCategory: return ParseCategory(body);
        default: return ParseFallback(body);
        }
    }

    // Form: Category { commands body items }. The commands come before the nested items, which go
    // into children, so Categories can nest inside Categories.
    bool ParseCategory(std::vector<ParsedBlock>& body)
    {
        ParsedBlock block;
        block.kind = BlockKind::Category;
        // Read while the Category keyword is still the look-ahead, like the line of the other
        // block kinds.
        block.line = yylineno;
        if (!Expect(kTokCategory))
            return false;
        // Charged after the keyword is taken, so the overflow is reported at the token that
        // follows it, normally its '{'.
        m_StackEntries += kEntriesPerCategory;
        if (m_StackEntries > kMaxParserStack)
        {
            // Too deep for the parser's stacks: reported like a syntax error at the current token.
            m_StackExhausted = true;
            return Fail();
        }
        if (!Expect('{') || !ParseCommands(block.commands))
            return false;
        while (IsBodyStart(Peek()))
            if (!ParseBodyItem(block.children))
                return false;
        if (!Expect('}'))
            return false;
        // Released only on success. On failure the whole parse ends, so the count is never needed
        // again.
        m_StackEntries -= kEntriesPerCategory;
        // The block joins the caller's list only when it is complete. A failed block leaves that
        // list unchanged.
        body.push_back(std::move(block));
        return true;
    }

    bool ParseSubShader(std::vector<ParsedBlock>& body)
    {
        ParsedBlock block;
        block.kind = BlockKind::SubShader;
        block.line = yylineno;
        // Form: SubShader { commands passes }. Commands must all come before the first pass.
        if (!Expect(kTokSubShader) || !Expect('{') || !ParseCommands(block.commands))
            return false;
        // At least one pass is required. An empty SubShader fails at whatever token follows the
        // commands.
        if (!IsPassStart(Peek()))
            return Fail();
        while (IsPassStart(Peek()))
            if (!ParsePass(block.passes))
                return false;
        if (!Expect('}'))
            return false;
        body.push_back(std::move(block));
        return true;
    }

    // Accepts either Fallback Off or Fallback "name" with an optional ", number" after the name.
    bool ParseFallback(std::vector<ParsedBlock>& body)
    {
        ParsedBlock block;
        block.kind = BlockKind::Fallback;
        block.line = yylineno;
        if (!Expect(kTokFallback))
            return false;
        if (Accept(kTokOff))
            block.fallbackOff = true;
        else
        {
            Token name;
            if (!Expect(kTokString, &name))
                return false;
            block.fallbackName = name.value.text;
            if (Accept(',') && !Expect(kTokNumber))
                return false;
        }
        body.push_back(std::move(block));
        return true;
    }

    // ---- passes ----

    static bool IsPassStart(int token)
    {
        // The five pass keywords. ParseSubShader loops while one of them is next.
        return token == kTokPass || token == kTokOffscreenPass || token == kTokScriptPass ||
               token == kTokGrabPass || token == kTokUsePass;
    }

    // The keyword is taken unchecked, since callers test IsPassStart first. UsePass "name" has no
    // braces. Every other kind needs { ... }, and its contents depend on the keyword.
    bool ParsePass(std::vector<ParsedPass>& passes)
    {
        ParsedPass pass;
        pass.line = yylineno;
        const int keyword = Take().kind;
        if (keyword == kTokUsePass)
        {
            pass.kind = PassKind::Use;
            Token name;
            if (!Expect(kTokString, &name))
                return false;
            pass.name = name.value.text;
            passes.push_back(std::move(pass));
            return true;
        }
        if (!Expect('{'))
            return false;
        switch (keyword)
        {
        case kTokGrabPass:
            pass.kind = PassKind::Grab;
            // A GrabPass body holds only options, without ClearColor or ClearDepth. Any other
            // command leaves a token that fails the closing '}'.
            if (!ParsePassOptions(pass.commands, false))
                return false;
            break;
        case kTokOffscreenPass:
            pass.kind = PassKind::Offscreen;
            // An Offscreen pass puts its options and its commands in the same list, with options
            // first, followed by its texture stages.
            if (!ParsePassOptions(pass.commands, true) || !ParseCommands(pass.commands) ||
                !ParseTextureStages(pass.stages))
                return false;
            break;
        case kTokScriptPass:
            pass.kind = PassKind::Script;
            // Each ScriptName replaces the previous one, so the last name given wins.
            while (Peek() == kTokScriptName)
            {
                Take();
                Token name;
                if (!Expect(kTokString, &name))
                    return false;
                pass.name = name.value.text;
            }
            // A missing ScriptName is recorded, but this path does not return false. The pass is
            // still parsed and added.
            if (pass.name.empty())
                RecordParseError(SyntaxErrorMessage("No ScriptName given in ScriptPass"), yylineno, 0);
            if (!ParseCommands(pass.commands) || !ParseTextureStages(pass.stages))
                return false;
            break;
        default:
            pass.kind = PassKind::Normal;
            if (!ParseCommands(pass.commands) || !ParseTextureStages(pass.stages))
                return false;
            break;
        }
        if (!Expect('}'))
            return false;
        passes.push_back(std::move(pass));
        return true;
    }

    // Lists the options that may open a Grab or Offscreen pass. ClearColor and ClearDepth count
    // only when offscreen is true.
    static bool IsPassOption(int token, bool offscreen)
    {
        switch (token)
        {
        case kTokTextureSize:
        case kTokTextureScale:
        case kTokBorderScale:
        case kTokTags:
        case kTokName:
        case kTokTextureName: return true;
        case kTokClearColor:
        case kTokClearDepth: return offscreen;
        default: return false;
        }
    }

    // Tags and Name are handed to ParseCommand, so they are parsed exactly as ordinary commands.
    // The remaining options are built here.
    bool ParsePassOptions(std::vector<ParsedCommand>& options, bool offscreen)
    {
        while (IsPassOption(Peek(), offscreen))
        {
            ParsedCommand option;
            const int keyword = Peek();
            if (keyword == kTokTags || keyword == kTokName)
            {
                if (!ParseCommand(options))
                    return false;
                continue;
            }
            Take();
            switch (keyword)
            {
            case kTokTextureSize:
            {
                option.kind = CommandKind::TextureSize;
                Token number;
                if (!Expect(kTokNumber, &number))
                    return false;
                // TextureSize accepts only a literal number and stores it as an integer.
                // BorderScale below also accepts a [property].
                option.values[0] = SaturatingCast(number.value.floatValue);
                break;
            }
            case kTokTextureScale:
            {
                option.kind = CommandKind::TextureScale;
                Token number;
                if (!Expect(kTokNumber, &number))
                    return false;
                // TextureScale also requires a literal, but keeps it as a float constant.
                option.floats[0].constant = number.value.floatValue;
                break;
            }
            case kTokBorderScale:
                option.kind = CommandKind::BorderScale;
                if (!ParseFloatValue(option.floats[0]))
                    return false;
                break;
            case kTokTextureName:
            {
                option.kind = CommandKind::TextureName;
                Token name;
                if (!Expect(kTokString, &name))
                    return false;
                option.text = name.value.text;
                break;
            }
            case kTokClearColor:
                option.kind = CommandKind::ClearColor;
                if (!ParseVectorValue(option.vector))
                    return false;
                break;
            default:
                // ClearDepth takes no operand. It is the only keyword that can reach this case.
                option.kind = CommandKind::ClearDepth;
                break;
            }
            // The line is read after the operand. Blocks and passes record theirs before the
            // keyword instead.
            option.line = yylineno;
            options.push_back(std::move(option));
        }
        return true;
    }

    // ---- texture stages ----

    bool ParseTextureStages(std::vector<ParsedTextureStage>& stages)
    {
        // Form: SetTexture [name] with an optional { ... } block. Each stage starts with the
        // default combiners, which a Combine item overrides.
        while (Peek() == kTokSetTexture)
        {
            Take();
            ParsedTextureStage stage;
            stage.rgbCombiner = kDefaultRGBCombiner;
            stage.alphaCombiner = kDefaultAlphaCombiner;
            Token texture;
            if (!Expect(kTokBracket, &texture))
                return false;
            stage.texture = texture.value.text;
            if (Accept('{'))
            {
                // The loop ends only at '}'. ParseTextureStageItem fails on any other token, end
                // of input included, so the loop cannot spin.
                while (Peek() != '}')
                    if (!ParseTextureStageItem(stage))
                        return false;
                Take();
            }
            stages.push_back(std::move(stage));
        }
        return true;
    }

    bool ParseTextureStageItem(ParsedTextureStage& stage)
    {
        switch (Peek())
        {
        case kTokConstantColor:
            Take();
            stage.hasConstantColor = true;
            return ParseVectorValue(stage.constantColor);
        case kTokCombine:
        {
            Take();
            CombineExpression rgb;
            if (!ParseCombineExpression(rgb))
                return false;
            // The RGB expression also sets the alpha combiner. For example, Combine A * B with no
            // comma gives both channels the same modulate.
            stage.rgbCombiner = CompileCombine(rgb);
            stage.alphaCombiner = stage.rgbCombiner;
            if (Accept(','))
            {
                CombineExpression alpha;
                if (!ParseCombineExpression(alpha))
                    return false;
                // An expression after ',' replaces only the alpha combiner, using a separate
                // encoding function.
                stage.alphaCombiner = AlphaCombineWord(alpha);
            }
            return true;
        }
        case kTokMatrix:
        {
            Take();
            Token name;
            if (!Expect(kTokBracket, &name))
                return false;
            stage.hasMatrix = true;
            stage.matrix = name.value.text;
            return true;
        }
        default: return Fail();
        }
    }

    // An operand is a combiner source token, optionally preceded by One -. The inversion is folded
    // in by adding kCombinerOneMinusBit to the source's integer value.
    bool ParseOperand(int& operand)
    {
        int oneMinus = 0;
        if (Accept(kTokOne))
        {
            if (!Expect('-'))
                return false;
            oneMinus = kCombinerOneMinusBit;
        }
        Token source;
        if (!Expect(kTokCombinerSource, &source))
            return false;
        operand = source.value.intValue + oneMinus;
        return true;
    }

    // Accepted forms: a, a*b, a*b+c, a*b+-c, a*b-c, a+b, a+-b, a-b, a Dot3 b, a Dot3rgba b and a
    // Lerp(c) b. Each may be followed by Double or Quad.
    bool ParseCombineExpression(CombineExpression& expression)
    {
        if (!ParseOperand(expression.a))
            return false;
        switch (Peek())
        {
        case '*':
            Take();
            if (!ParseOperand(expression.b))
                return false;
            // a*b alone is a modulate. A following + or - upgrades it to a three-operand form with
            // c.
            expression.operation = kCombineModulate;
            if (Accept('+'))
            {
                // After * and +, an optional - picks the signed form, so a*b+-c is
                // MultiplyAddSigned.
                expression.operation = Accept('-') ? kCombineMultiplyAddSigned : kCombineMultiplyAdd;
                if (!ParseOperand(expression.c))
                    return false;
            }
            else if (Accept('-'))
            {
                expression.operation = kCombineMultiplySubtract;
                if (!ParseOperand(expression.c))
                    return false;
            }
            break;
        case '+':
            Take();
            // a + - b gives the signed add and a + b the plain add.
            expression.operation = Accept('-') ? kCombineAddSigned : kCombineAdd;
            if (!ParseOperand(expression.b))
                return false;
            break;
        case '-':
            Take();
            expression.operation = kCombineSubtract;
            if (!ParseOperand(expression.b))
                return false;
            break;
        case kTokDot3:
        case kTokDot3rgba:
            // The taken token's kind decides between the two dot-product operations.
            expression.operation = Take().kind == kTokDot3 ? kCombineDot3 : kCombineDot3rgba;
            if (!ParseOperand(expression.b))
                return false;
            break;
        case kTokLerp:
            Take();
            expression.operation = kCombineLerp;
            // In a Lerp(c) b, the operand inside the parentheses goes into c and the one after
            // them into b; a stays the first operand.
            if (!Expect('(') || !ParseOperand(expression.c) || !Expect(')') || !ParseOperand(expression.b))
                return false;
            break;
        default:
            // A lone operand with no operator is a Replace.
            expression.operation = kCombineReplace;
            break;
        }
        // Double sets scale to 2 and Quad sets it to 4. With neither, scale keeps the
        // CombineExpression default.
        if (Accept(kTokDouble))
            expression.scale = 2;
        else if (Accept(kTokQuad))
            expression.scale = 4;
        return true;
    }

    // ---- render-state commands ----

    static bool IsCommandStart(int token)
    {
        // Lists the commands allowed in SubShader, Category and pass bodies. Program is one of
        // them, so a Program block can appear among ordinary commands.
        switch (token)
        {
        case kTokCull:
        case kTokZTest:
        case kTokZWrite:
        case kTokAlphaTest:
        case kTokAlphaToMask:
        case kTokColorMask:
        case kTokBlend:
        case kTokLighting:
        case kTokSeparateSpecular:
        case kTokShadeModel:
        case kTokColorMaterial:
        case kTokColor:
        case kTokBlendColor:
        case kTokOffset:
        case kTokLOD:
        case kTokTexCount:
        case kTokName:
        case kTokTags:
        case kTokBindChannels:
        case kTokMaterial:
        case kTokFog:
        case kTokProgram: return true;
        default: return false;
        }
    }

    bool ParseCommands(std::vector<ParsedCommand>& commands)
    {
        while (IsCommandStart(Peek()))
            if (!ParseCommand(commands))
                return false;
        return true;
    }

    // Used for tokens whose scanner value is an integer code, such as modes, factors and channels.
    // It requires the kind and copies intValue.
    bool ExpectValue(int kind, int& value)
    {
        Token token;
        if (!Expect(kind, &token))
            return false;
        value = token.value.intValue;
        return true;
    }

    // On maps to 1 and Off to 0. Any other token is a syntax error.
    bool ParseSwitch(int& value)
    {
        if (Accept(kTokOn))
            value = 1;
        else if (Accept(kTokOff))
            value = 0;
        else
            return Fail();
        return true;
    }

    // The keyword is taken unchecked. Callers check IsCommandStart first, or pass only Tags or
    // Name, so the default case is Program.
    bool ParseCommand(std::vector<ParsedCommand>& commands)
    {
        ParsedCommand command;
        const int keyword = Take().kind;
        bool ok = true;
        switch (keyword)
        {
        case kTokCull:
            command.kind = CommandKind::Cull;
            // Cull Off is stored as 0, in the same slot that otherwise holds a cull-mode code.
            if (Accept(kTokOff))
                command.values[0] = 0;
            else
                ok = ExpectValue(kTokCullMode, command.values[0]);
            break;
        case kTokZTest:
            command.kind = CommandKind::ZTest;
            ok = ExpectValue(kTokCompareFunction, command.values[0]);
            break;
        case kTokZWrite:
            command.kind = CommandKind::ZWrite;
            ok = ExpectValue(kTokDepthWriteMode, command.values[0]);
            break;
        case kTokAlphaTest:
            command.kind = CommandKind::AlphaTest;
            // AlphaTest Off stores 0 and no reference value. Otherwise a comparison code follows,
            // then a number or [property].
            if (Accept(kTokOff))
                command.values[0] = 0;
            else
                ok = ExpectValue(kTokCompareFunction, command.values[0]) && ParseFloatValue(command.floats[0]);
            break;
        case kTokAlphaToMask:
            command.kind = CommandKind::AlphaToMask;
            ok = ParseSwitch(command.values[0]);
            break;
        case kTokColorMask:
            command.kind = CommandKind::ColorMask;
            ok = ExpectValue(kTokColorMaskBits, command.values[0]);
            break;
        case kTokBlend:
            command.kind = CommandKind::Blend;
            // Blend Off is stored as the factor pair 1, 0, so later stages see it like an explicit
            // two-factor Blend.
            if (Accept(kTokOff))
            {
                command.values[0] = 1; // One
                command.values[1] = 0; // Zero
            }
            else
                ok = ExpectValue(kTokBlendFactor, command.values[0]) &&
                     ExpectValue(kTokBlendFactor, command.values[1]);
            break;
        case kTokLighting:
            command.kind = CommandKind::Lighting;
            ok = ParseSwitch(command.values[0]);
            break;
        case kTokSeparateSpecular:
            command.kind = CommandKind::SeparateSpecular;
            ok = ParseSwitch(command.values[0]);
            break;
        case kTokShadeModel:
            command.kind = CommandKind::ShadeModel;
            // Flat stores 1 and Smooth stores 0. Anything else after ShadeModel is an error.
            if (Accept(kTokFlat))
                command.values[0] = 1;
            else if (Accept(kTokSmooth))
                command.values[0] = 0;
            else
                ok = Fail();
            break;
        case kTokColorMaterial:
            command.kind = CommandKind::ColorMaterial;
            ok = ExpectValue(kTokColorMaterialMode, command.values[0]);
            break;
        case kTokColor:
        case kTokBlendColor:
            command.kind = keyword == kTokColor ? CommandKind::Color : CommandKind::BlendColor;
            ok = ParseVectorValue(command.vector);
            break;
        case kTokOffset:
            command.kind = CommandKind::Offset;
            // Offset needs two values separated by a comma; each is a number or a [property].
            ok = ParseFloatValue(command.floats[0]) && Expect(',') && ParseFloatValue(command.floats[1]);
            break;
        case kTokLOD:
        case kTokTexCount:
        {
            command.kind = keyword == kTokLOD ? CommandKind::LOD : CommandKind::TexCount;
            Token number;
            // LOD and TexCount accept only a literal number, stored as an integer through
            // SaturatingCast.
            ok = Expect(kTokNumber, &number);
            command.values[0] = SaturatingCast(number.value.floatValue);
            break;
        }
        case kTokName:
        {
            command.kind = CommandKind::Name;
            Token name;
            ok = Expect(kTokString, &name);
            command.text = name.value.text;
            break;
        }
        case kTokTags:
            command.kind = CommandKind::Tags;
            ok = ParseTags(command.tags);
            break;
        case kTokBindChannels:
            command.kind = CommandKind::BindChannels;
            ok = ParseBindChannels(command.channels);
            break;
        case kTokMaterial:
            command.kind = CommandKind::Material;
            ok = ParseMaterialBlock(command.items);
            break;
        case kTokFog:
            command.kind = CommandKind::Fog;
            ok = ParseFogBlock(command.items);
            break;
        default:
            command.kind = CommandKind::Program;
            ok = ParseProgramAfterKeyword(command.program);
            break;
        }
        // On failure the partly built command is dropped and nothing is appended.
        if (!ok)
            return false;
        // The line is read after the whole command, including any nested block, has been consumed.
        command.line = yylineno;
        commands.push_back(std::move(command));
        return true;
    }

    // Form: Tags { key = value ... }. The value must be the same token kind as its key, so an
    // identifier key needs an identifier value and a string key a string value. Pairs keep their
    // order, and duplicate keys are all kept.
    bool ParseTags(std::vector<std::pair<std::string, std::string>>& tags)
    {
        if (!Expect('{'))
            return false;
        while (Peek() == kTokIdentifier || Peek() == kTokString)
        {
            const Token key = Take();
            Token value;
            if (!Expect('=') || !Expect(key.kind, &value))
                return false;
            tags.emplace_back(key.value.text, value.value.text);
        }
        return Expect('}');
    }

    // At least one Bind is required, because the do-while parses one entry before checking for
    // more. Each entry is Bind "name", channel.
    bool ParseBindChannels(std::vector<ParsedChannel>& channels)
    {
        if (!Expect('{'))
            return false;
        do
        {
            ParsedChannel channel;
            Token name;
            if (!Expect(kTokBind) || !Expect(kTokString, &name) || !Expect(',') ||
                !ExpectValue(kTokChannel, channel.vertexComponent))
                return false;
            channel.shaderChannel = name.value.text;
            channels.push_back(std::move(channel));
        } while (Peek() == kTokBind);
        return Expect('}');
    }

    // Each item is Ambient, Diffuse, Specular or Emission with a vector, or Shininess with a
    // float. Items may repeat and keep their source order.
    bool ParseMaterialBlock(std::vector<ParsedCommand>& items)
    {
        if (!Expect('{'))
            return false;
        while (Peek() != '}')
        {
            ParsedCommand item;
            bool ok = true;
            switch (Peek())
            {
            case kTokAmbient: item.kind = CommandKind::MaterialAmbient; break;
            case kTokDiffuse: item.kind = CommandKind::MaterialDiffuse; break;
            case kTokSpecular: item.kind = CommandKind::MaterialSpecular; break;
            case kTokEmission: item.kind = CommandKind::MaterialEmission; break;
            case kTokShininess: item.kind = CommandKind::MaterialShininess; break;
            // The kind is checked on the look-ahead before anything is taken, so Fail reports the
            // unexpected token itself.
            default: return Fail();
            }
            Take();
            if (item.kind == CommandKind::MaterialShininess)
                ok = ParseFloatValue(item.floats[0]);
            else
                ok = ParseVectorValue(item.vector);
            if (!ok)
                return false;
            item.line = yylineno;
            items.push_back(std::move(item));
        }
        // Consumes the closing '}' that ended the loop.
        Take();
        return true;
    }

    // Accepts Mode, Color, Density and Range items inside Fog { ... }. Unlike Material, the
    // keyword is taken before the switch, so the default case reports the error itself.
    bool ParseFogBlock(std::vector<ParsedCommand>& items)
    {
        if (!Expect('{'))
            return false;
        while (Peek() != '}')
        {
            ParsedCommand item;
            bool ok = true;
            switch (Take().kind)
            {
            case kTokMode:
                // Mode followed by a fog-mode token stores that token's code. Anything else is
                // parsed as a number or [property] into FogModeValue.
                if (Peek() == kTokFogMode)
                {
                    item.kind = CommandKind::FogMode;
                    item.values[0] = Take().value.intValue;
                }
                else
                {
                    item.kind = CommandKind::FogModeValue;
                    ok = ParseFloatValue(item.floats[0]);
                }
                break;
            case kTokColor:
                item.kind = CommandKind::FogColor;
                ok = ParseVectorValue(item.vector);
                break;
            case kTokDensity:
                item.kind = CommandKind::FogDensity;
                ok = ParseFloatValue(item.floats[0]);
                break;
            case kTokRange:
                item.kind = CommandKind::FogRange;
                // Range takes two values, near and far order as written, separated by a comma.
                ok = ParseFloatValue(item.floats[0]) && Expect(',') && ParseFloatValue(item.floats[1]);
                break;
            default:
                // The token was taken; report it as the offending one.
                m_HasLookahead = false;
                yyerror("syntax error");
                return false;
            }
            if (!ok)
                return false;
            item.line = yylineno;
            items.push_back(std::move(item));
        }
        Take();
        return true;
    }

    // ---- values ----

    bool ParseFloatValue(ParsedFloat& value)
    {
        // A float is either a literal number, stored in constant, or a [property] reference, which
        // sets isProperty and keeps the bracketed text.
        if (Peek() == kTokNumber)
        {
            value.constant = Take().value.floatValue;
            return true;
        }
        if (Peek() == kTokBracket)
        {
            value.isProperty = true;
            value.property = Take().value.text;
            return true;
        }
        return Fail();
    }

    // Accepts [property], (x, y, z) or (x, y, z, w). Each component may itself be a number or a
    // [property].
    bool ParseVectorValue(ParsedVector& vector)
    {
        if (Peek() == kTokBracket)
        {
            vector.isProperty = true;
            vector.property = Take().value.text;
            return true;
        }
        if (!Expect('('))
            return false;
        for (int i = 0; i < 3; ++i)
            if ((i > 0 && !Expect(',')) || !ParseFloatValue(vector.components[i]))
                return false;
        // With three components, w defaults to 1 and the count is 3. For example, (1,0,0) gives
        // 1,0,0,1 with count 3, while (1,0,0,0.5) overwrites w and sets count 4.
        vector.componentCount = 3;
        vector.components[3].constant = 1.0f;
        if (Accept(','))
        {
            if (!ParseFloatValue(vector.components[3]))
                return false;
            vector.componentCount = 4;
        }
        return Expect(')');
    }

    // ---- properties ----

    bool ParseProperties()
    {
        // Called with the Properties keyword as look-ahead. hasProperties is set even when the
        // block is empty or then fails.
        Take();
        m_Shader.hasProperties = true;
        if (!Expect('{'))
            return false;
        // Each property starts with an identifier. The loop ends at any other token, which must
        // then be '}'.
        while (Peek() == kTokIdentifier)
            if (!ParseProperty())
                return false;
        return Expect('}');
    }

    // Form: name ("description", [Static] type) = default. The property reaches m_Shader only when
    // every part parses.
    bool ParseProperty()
    {
        ParsedProperty property;
        property.name = Take().value.text;
        Token description;
        if (!Expect('(') || !Expect(kTokString, &description) || !Expect(','))
            return false;
        property.description = description.value.text;
        property.isStatic = Accept(kTokStatic);
        // The type keyword is taken unchecked, so a wrong token lands in the default case.
        const Token type = Take();
        bool ok = true;
        switch (type.kind)
        {
        case kTokColor:
            property.type = PropertyType::Color;
            ok = Expect(')') && Expect('=') && ParseVectorValue(property.vector);
            break;
        case kTokVector:
            property.type = PropertyType::Vector;
            ok = Expect(')') && Expect('=') && ParseVectorValue(property.vector);
            break;
        // A Float with a numeric default stays a Float property. A parenthesised or [property]
        // default turns it into a Vector property.
        case kTokFloat:
            ok = Expect(')') && Expect('=');
            if (ok && Peek() == kTokNumber)
            {
                property.type = PropertyType::Float;
                property.value = Take().value.floatValue;
            }
            else if (ok)
            {
                property.type = PropertyType::Vector;
                ok = ParseVectorValue(property.vector);
            }
            break;
        case kTokRange:
        {
            property.type = PropertyType::Range;
            Token minimum, maximum, value;
            // Form: Range(min, max)) = value. The range's own parentheses close before the
            // property's, which is why two ')' are expected in a row.
            ok = Expect('(') && Expect(kTokNumber, &minimum) && Expect(',') && Expect(kTokNumber, &maximum) &&
                 Expect(')') && Expect(')') && Expect('=') && Expect(kTokNumber, &value);
            property.minimum = minimum.value.floatValue;
            property.maximum = maximum.value.floatValue;
            property.value = value.value.floatValue;
            break;
        }
        case kTokTextureDimension:
        {
            // The dimension token carries its code in intValue. The default is a texture name
            // string, optionally followed by { options }.
            property.type = PropertyType::Texture;
            property.dimension = type.value.intValue;
            Token texture;
            ok = Expect(')') && Expect('=') && Expect(kTokString, &texture);
            property.defaultTexture = texture.value.text;
            if (ok && Accept('{'))
            {
                while (ok && Peek() != '}')
                    ok = ParseTextureOption(property.texEnv);
                ok = ok && Expect('}');
            }
            break;
        }
        default:
            m_HasLookahead = false;
            // Reported directly instead of through Fail, so no further token is read; the taken
            // type token stays the offending one.
            yyerror("syntax error");
            return false;
        }
        if (!ok)
            return false;
        // Properties go to the shader in source order, and duplicate names are all kept.
        m_Shader.properties.push_back(std::move(property));
        return true;
    }

    // TexGen takes a mode code and LightmapMode sets a flag. A dimension token is accepted without
    // storing anything. Matrix takes either a [property] or an inline { Scale/Translate } block.
    bool ParseTextureOption(ParsedTexEnvDefaults& texEnv)
    {
        switch (Peek())
        {
        case kTokTexGen:
            Take();
            return ExpectValue(kTokTexGenMode, texEnv.texGenMode);
        case kTokLightmapMode:
            Take();
            texEnv.lightmapMode = true;
            return true;
        case kTokTextureDimension:
            Take();
            return true;
        case kTokMatrix:
            Take();
            if (Peek() == kTokBracket)
            {
                // Each Matrix option overrides an earlier one. The [property] form clears
                // hasOwnMatrix, and the inline form clears matrixProperty.
                texEnv.hasMatrix = true;
                texEnv.hasOwnMatrix = false;
                texEnv.matrixProperty = Take().value.text;
                return true;
            }
            if (!Expect('{'))
                return false;
            texEnv.hasMatrix = true;
            texEnv.hasOwnMatrix = true;
            texEnv.matrixProperty.clear();
            // Reset before the operations are read, so values from an earlier inline Matrix do not
            // carry over.
            texEnv.matrix = ParsedMatrix();
            while (Peek() != '}')
                if (!ParseMatrixOperation(texEnv.matrix))
                    return false;
            Take();
            return true;
        default: return Fail();
        }
    }

    // Form: Scale(x, y, z) or Translate(x, y, z), with exactly three literal numbers written into
    // the chosen array. A repeated operation overwrites the earlier values rather than combining
    // with them.
    bool ParseMatrixOperation(ParsedMatrix& matrix)
    {
        float* target = nullptr;
        if (Peek() == kTokScale)
            target = matrix.scale;
        else if (Peek() == kTokTranslate)
            target = matrix.translation;
        else
            return Fail();
        Take();
        if (!Expect('('))
            return false;
        for (int i = 0; i < 3; ++i)
        {
            Token number;
            if ((i > 0 && !Expect(',')) || !Expect(kTokNumber, &number))
                return false;
            target[i] = number.value.floatValue;
        }
        return Expect(')');
    }

    // ---- programs ----

    bool ParseProgram(std::shared_ptr<ParsedProgram>& program)
    {
        // Consumes the Program keyword, which the caller has already seen as look-ahead.
        Take();
        return ParseProgramAfterKeyword(program);
    }

    static bool IsSubProgramItemStart(int token)
    {
        // These tokens start a subprogram item: program text, Bind, Local, Matrix, SetTexture or
        // Keywords.
        return token == kTokString || token == kTokBind || token == kTokLocal || token == kTokMatrix ||
               token == kTokSetTexture || token == kTokKeywords;
    }

    bool ParseProgramAfterKeyword(std::shared_ptr<ParsedProgram>& program)
    {
        // A fresh program replaces any previous one before parsing. On failure the caller keeps an
        // empty or partly filled program.
        program = std::make_shared<ParsedProgram>();
        if (!Expect(kTokString) || !Expect('{'))
            return false;
        // When items follow '{' directly, they form one untyped subprogram; otherwise only
        // SubProgram blocks may follow.
        if (IsSubProgramItemStart(Peek()))
        {
            // The body form: one subprogram without a type.
            ParsedSubProgram subProgram;
            while (IsSubProgramItemStart(Peek()))
                if (!ParseSubProgramItem(subProgram))
                    return false;
            program->subPrograms.push_back(std::move(subProgram));
            // The two forms do not mix. After the direct items the next token must be '}', so a
            // SubProgram here fails.
            return Expect('}');
        }
        // Zero SubProgram blocks are allowed, which gives a program with no subprograms.
        while (Peek() == kTokSubProgram)
            if (!ParseSubProgram(*program))
                return false;
        return Expect('}');
    }

    // Form: SubProgram ["type"] { items }. The optional type decides through IsSubProgramSkipped
    // whether the finished subprogram is kept.
    bool ParseSubProgram(ParsedProgram& program)
    {
        Take();
        ParsedSubProgram subProgram;
        if (Peek() == kTokString)
        {
            subProgram.hasType = true;
            subProgram.type = Take().value.text;
        }
        // The decision is made before the body, but the body is still fully parsed, so a syntax
        // error inside a skipped subprogram still fails the parse.
        const bool skipped = subProgram.hasType && IsSubProgramSkipped(subProgram.type, m_RendererType);
        if (!Expect('{'))
            return false;
        while (IsSubProgramItemStart(Peek()))
            if (!ParseSubProgramItem(subProgram))
                return false;
        if (!Expect('}'))
            return false;
        // Untyped subprograms are never skipped.
        if (!skipped)
            program.subPrograms.push_back(std::move(subProgram));
        return true;
    }

    bool ParseSubProgramItem(ParsedSubProgram& subProgram)
    {
        ParsedSubProgramItem item;
        // Taken unchecked, since callers test IsSubProgramItemStart first. That makes Keywords the
        // default case.
        const Token keyword = Take();
        bool ok = true;
        switch (keyword.kind)
        {
        case kTokString:
            item.kind = SubProgramItemKind::Text;
            item.text = keyword.value.text;
            break;
        case kTokBind:
        {
            item.kind = SubProgramItemKind::Bind;
            Token name;
            // Form: Bind "name", channel. The name goes to text and the channel code to value.
            ok = Expect(kTokString, &name) && Expect(',') && ExpectValue(kTokChannel, item.value);
            item.text = name.value.text;
            break;
        }
        case kTokLocal:
        {
            item.kind = SubProgramItemKind::Local;
            Token index;
            // Form: Local index, vector. The index arrives as a float token and is stored as an
            // integer through SaturatingCast.
            ok = Expect(kTokNumber, &index) && Expect(',') && ParseVectorValue(item.vector);
            item.value = SaturatingCast(index.value.floatValue);
            break;
        }
        case kTokMatrix:
        {
            item.kind = SubProgramItemKind::Matrix;
            Token index, name;
            // Form: Matrix index, [name]. The index is stored as an integer and the bracketed name
            // as text.
            ok = Expect(kTokNumber, &index) && Expect(',') && Expect(kTokBracket, &name);
            item.value = SaturatingCast(index.value.floatValue);
            item.text = name.value.text;
            break;
        }
        case kTokSetTexture:
        {
            item.kind = SubProgramItemKind::SetTexture;
            Token name;
            // Form: SetTexture [name] { dimension }. Exactly one dimension token is allowed inside
            // the braces.
            ok = Expect(kTokBracket, &name) && Expect('{') && ExpectValue(kTokTextureDimension, item.value) &&
                 Expect('}');
            item.text = name.value.text;
            break;
        }
        default:
            item.kind = SubProgramItemKind::Keywords;
            ok = Expect('{');
            // Keywords { "a" "b" ... } may be empty. The strings are kept in order, duplicates
            // included.
            while (ok && Peek() == kTokString)
                item.keywords.push_back(Take().value.text);
            ok = ok && Expect('}');
            break;
        }
        if (!ok)
            return false;
        subProgram.items.push_back(std::move(item));
        return true;
    }
};

} // namespace

// A type matches a renderer when it contains "d3d9" or "opengl" anywhere as a substring.
// rendererType 0 drops d3d9 types, 1 drops opengl types, 2 drops both, and any other value keeps
// all. For example, a type containing both words is dropped under 0 and under 1.
bool IsSubProgramSkipped(const std::string& type, int rendererType)
{
    const bool d3d9 = type.find("d3d9") != std::string::npos;
    const bool opengl = type.find("opengl") != std::string::npos;
    switch (rendererType)
    {
    case 0: return d3d9;
    case 1: return opengl;
    case 2: return d3d9 || opengl;
    default: return false;
    }
}

// Parses the whole input into shader and returns Run's result code. Each call uses a new Grammar,
// so it starts with no look-ahead and a fresh stack count.
int ParseShaderGrammar(ParsedShader& shader, int rendererType)
{
    Grammar grammar(shader, rendererType);
    return grammar.Run();
}

} // namespace Brisol
