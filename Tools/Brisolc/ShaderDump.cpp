/*
 * Turns a parsed shader into indented text with one item per line. DumpParsedShader walks the
 * ParsedShader from the top, and Dumper appends each line to its out string, indenting two spaces
 * per depth. Blocks hold commands, passes and nested blocks. Passes hold commands and texture
 * stages, and commands may nest items or a program, whose sub-programs list their items.
 * kCommandFormats gives each command kind its printed name and a bit set saying which of its
 * fields follow. The parse errors and a closing "parsed" or "failed" line always end the text;
 * after a failed parse they are all that is written.
 */
#include "Tools/Brisolc/ShaderDump.h"

#include <charconv>
#include <cstdio>

using namespace Brisol;

namespace
{

// Which fields a command of each kind prints.
enum CommandFields : unsigned
{
    // Bits are combined with |. For example, AlphaTest is kOneValue | kOneFloat, so it prints
    // values[0] and then floats[0].
    kOneValue = 1,
    kTwoValues = 2,
    kOneFloat = 4,
    kTwoFloats = 8,
    kVector = 16,
    kText = 32,
    kTags = 64,
    kChannels = 128,
    kItems = 256,
    kProgram = 512,
};

// One row per command kind: the word printed first and the fields printed after it.
struct CommandFormat
{
    CommandKind kind;
    const char* name;
    unsigned fields;
};

// Command finds a row by linear search on the kind, so every kind it may meet needs a row here.
// Names repeat across kinds (Color for both Color and FogColor), and ClearDepth, whose fields are
// 0, prints its name alone.
const CommandFormat kCommandFormats[] = {
    {CommandKind::Cull, "Cull", kOneValue},
    {CommandKind::ZTest, "ZTest", kOneValue},
    {CommandKind::ZWrite, "ZWrite", kOneValue},
    {CommandKind::AlphaTest, "AlphaTest", kOneValue | kOneFloat},
    {CommandKind::AlphaToMask, "AlphaToMask", kOneValue},
    {CommandKind::ColorMask, "ColorMask", kOneValue},
    {CommandKind::Blend, "Blend", kTwoValues},
    {CommandKind::Lighting, "Lighting", kOneValue},
    {CommandKind::SeparateSpecular, "SeparateSpecular", kOneValue},
    {CommandKind::ShadeModel, "ShadeModel", kOneValue},
    {CommandKind::ColorMaterial, "ColorMaterial", kOneValue},
    {CommandKind::Color, "Color", kVector},
    {CommandKind::BlendColor, "BlendColor", kVector},
    {CommandKind::Offset, "Offset", kTwoFloats},
    {CommandKind::LOD, "LOD", kOneValue},
    {CommandKind::TexCount, "TexCount", kOneValue},
    {CommandKind::Name, "Name", kText},
    {CommandKind::Tags, "Tags", kTags},
    {CommandKind::BindChannels, "BindChannels", kChannels},
    {CommandKind::Material, "Material", kItems},
    {CommandKind::Fog, "Fog", kItems},
    {CommandKind::Program, "Program", kProgram},
    {CommandKind::MaterialAmbient, "Ambient", kVector},
    {CommandKind::MaterialDiffuse, "Diffuse", kVector},
    {CommandKind::MaterialSpecular, "Specular", kVector},
    {CommandKind::MaterialEmission, "Emission", kVector},
    {CommandKind::MaterialShininess, "Shininess", kOneFloat},
    {CommandKind::FogMode, "Mode", kOneValue},
    {CommandKind::FogModeValue, "ModeValue", kOneFloat},
    {CommandKind::FogColor, "Color", kVector},
    {CommandKind::FogDensity, "Density", kOneFloat},
    {CommandKind::FogRange, "Range", kTwoFloats},
    {CommandKind::TextureSize, "TextureSize", kOneValue},
    {CommandKind::TextureScale, "TextureScale", kOneFloat},
    {CommandKind::BorderScale, "BorderScale", kOneFloat},
    {CommandKind::TextureName, "TextureName", kText},
    {CommandKind::ClearColor, "ClearColor", kVector},
    {CommandKind::ClearDepth, "ClearDepth", 0},
};

// These arrays are indexed by the enum's integer value, so their order must follow the values of
// PassKind, PropertyType and SubProgramItemKind.
const char* const kPassKindNames[] = {"Pass", "OffscreenPass", "ScriptPass", "GrabPass", "UsePass"};
const char* const kPropertyTypeNames[] = {"Color", "Vector", "Float", "Range", "Texture"};
const char* const kSubProgramItemNames[] = {"Text", "Bind", "Local", "Matrix", "SetTexture", "Keywords"};

class Dumper
{
public:
    std::string out;

    // Indents two spaces per depth; depth 2 gives four spaces before the text.
    void Line(int depth, const std::string& text)
    {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += text;
        out += '\n';
    }

    // std::to_chars with no format gives the shortest text that reads back to the same float, so
    // 1.0f prints as "1" and 0.5f as "0.5". 32 characters is enough for any float.
    static std::string Number(float value)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return std::string(buffer, result.ptr);
    }

    // Always eight upper-case, zero-padded digits; 255 prints as 0x000000FF.
    static std::string Hex(uint32_t value)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof(buffer), "0x%08X", value);
        return buffer;
    }

    // No escaping is done, so a quote inside the text is printed as it is.
    static std::string Quoted(const std::string& text)
    {
        return "\"" + text + "\"";
    }

    // A value taken from a property prints as its name in brackets, such as [_Cutoff]; a constant
    // prints through Number.
    static std::string Float(const ParsedFloat& value)
    {
        return value.isProperty ? "[" + value.property + "]" : Number(value.constant);
    }

    // Each of the four components may itself be a property; constants 1, 0, 0, 1 print as "(1, 0,
    // 0, 1)".
    static std::string Vector(const ParsedVector& vector)
    {
        if (vector.isProperty)
            return "[" + vector.property + "]";
        std::string text = "(";
        for (int i = 0; i < 4; ++i)
            text += (i > 0 ? ", " : "") + Float(vector.components[i]);
        return text + ")";
    }

    // The command's own line lists its fields in a fixed order: values, floats, vector, then text.
    // Blend with values 1 and 10 prints "Blend 1 10". Tags, channels, nested items and a program
    // follow as lines one level deeper.
    void Command(int depth, const ParsedCommand& command)
    {
        // The loop does not stop at a match, so if a kind had two rows the last would win.
        const CommandFormat* format = nullptr;
        for (const CommandFormat& candidate : kCommandFormats)
            if (candidate.kind == command.kind)
                format = &candidate;
        std::string text = format->name;
        // Two-value kinds pass this test too, so values[0] is printed once here and values[1]
        // below.
        if (format->fields & (kOneValue | kTwoValues))
            text += " " + std::to_string(command.values[0]);
        if (format->fields & kTwoValues)
            text += " " + std::to_string(command.values[1]);
        if (format->fields & (kOneFloat | kTwoFloats))
            text += " " + Float(command.floats[0]);
        if (format->fields & kTwoFloats)
            text += " " + Float(command.floats[1]);
        if (format->fields & kVector)
            text += " " + Vector(command.vector);
        if (format->fields & kText)
            text += " " + Quoted(command.text);
        Line(depth, text);
        if (format->fields & kTags)
            for (const auto& [key, value] : command.tags)
                Line(depth + 1, Quoted(key) + " = " + Quoted(value));
        if (format->fields & kChannels)
            for (const ParsedChannel& channel : command.channels)
                Line(depth + 1, "Bind " + Quoted(channel.shaderChannel) + " " + std::to_string(channel.vertexComponent));
        if (format->fields & kItems)
            for (const ParsedCommand& item : command.items)
                Command(depth + 1, item);
        if (format->fields & kProgram)
            Program(depth + 1, *command.program);
    }

    // Each sub-program line is at depth, with its items one level deeper; without a type it prints
    // as a bare "SubProgram".
    void Program(int depth, const ParsedProgram& program)
    {
        for (const ParsedSubProgram& subProgram : program.subPrograms)
        {
            Line(depth, subProgram.hasType ? "SubProgram " + Quoted(subProgram.type) : "SubProgram");
            for (const ParsedSubProgramItem& item : subProgram.items)
            {
                // The item's name comes first; the switch then adds only the fields that kind
                // uses.
                std::string text = kSubProgramItemNames[static_cast<int>(item.kind)];
                switch (item.kind)
                {
                case SubProgramItemKind::Text: text += " " + Quoted(item.text); break;
                case SubProgramItemKind::Bind: text += " " + Quoted(item.text) + " " + std::to_string(item.value); break;
                case SubProgramItemKind::Local: text += " " + std::to_string(item.value) + " " + Vector(item.vector); break;
                case SubProgramItemKind::Matrix: text += " " + std::to_string(item.value) + " [" + item.text + "]"; break;
                // SetTexture prints the bracketed name before the value, the reverse of Matrix.
                case SubProgramItemKind::SetTexture: text += " [" + item.text + "] " + std::to_string(item.value); break;
                case SubProgramItemKind::Keywords:
                    for (const std::string& keyword : item.keywords)
                        text += " " + Quoted(keyword);
                    break;
                }
                Line(depth + 1, text);
            }
        }
    }

    // Combiners print as hex. The constant colour and matrix are added only when their has-flags
    // are set.
    void Stage(int depth, const ParsedTextureStage& stage)
    {
        std::string text = "SetTexture [" + stage.texture + "] rgb " + Hex(stage.rgbCombiner) + " alpha " +
                           Hex(stage.alphaCombiner);
        if (stage.hasConstantColor)
            text += " constant " + Vector(stage.constantColor);
        if (stage.hasMatrix)
            text += " matrix [" + stage.matrix + "]";
        Line(depth, text);
    }

    void Pass(int depth, const ParsedPass& pass)
    {
        // Only Script and Use passes print a name after the kind.
        std::string text = kPassKindNames[static_cast<int>(pass.kind)];
        if (pass.kind == PassKind::Script || pass.kind == PassKind::Use)
            text += " " + Quoted(pass.name);
        Line(depth, text);
        for (const ParsedCommand& command : pass.commands)
            Command(depth + 1, command);
        for (const ParsedTextureStage& stage : pass.stages)
            Stage(depth + 1, stage);
    }

    // Fallback prints one line and returns, so any commands, passes or children it holds are never
    // dumped. SubShader and Category print their contents one level deeper, always in the order
    // commands, passes, children.
    void Block(int depth, const ParsedBlock& block)
    {
        switch (block.kind)
        {
        case BlockKind::Fallback:
            Line(depth, block.fallbackOff ? "Fallback Off" : "Fallback " + Quoted(block.fallbackName));
            return;
        case BlockKind::SubShader: Line(depth, "SubShader"); break;
        case BlockKind::Category: Line(depth, "Category"); break;
        }
        for (const ParsedCommand& command : block.commands)
            Command(depth + 1, command);
        for (const ParsedPass& pass : block.passes)
            Pass(depth + 1, pass);
        for (const ParsedBlock& child : block.children)
            Block(depth + 1, child);
    }

    void Property(int depth, const ParsedProperty& property)
    {
        // A Range property prints, for example, as _Gloss "Gloss" Range 0.5 in 0 1. "Static " is
        // placed between the description and the type.
        std::string text = property.name + " " + Quoted(property.description) + " " +
                           (property.isStatic ? "Static " : "") + kPropertyTypeNames[static_cast<int>(property.type)];
        switch (property.type)
        {
        case PropertyType::Color:
        case PropertyType::Vector: text += " " + Vector(property.vector); break;
        case PropertyType::Float: text += " " + Number(property.value); break;
        case PropertyType::Range:
            text += " " + Number(property.value) + " in " + Number(property.minimum) + " " + Number(property.maximum);
            break;
        case PropertyType::Texture:
        {
            const ParsedTexEnvDefaults& texEnv = property.texEnv;
            text += " dimension " + std::to_string(property.dimension) + " " + Quoted(property.defaultTexture) +
                    " texgen " + std::to_string(texEnv.texGenMode);
            if (texEnv.lightmapMode)
                text += " lightmap";
            // When a texture has its own matrix, only its scale and translation are printed and
            // any property-named matrix is left out.
            if (texEnv.hasMatrix && !texEnv.hasOwnMatrix)
                text += " matrix [" + texEnv.matrixProperty + "]";
            if (texEnv.hasOwnMatrix)
                text += " matrix scale (" + Number(texEnv.matrix.scale[0]) + ", " + Number(texEnv.matrix.scale[1]) +
                        ", " + Number(texEnv.matrix.scale[2]) + ") translate (" +
                        Number(texEnv.matrix.translation[0]) + ", " + Number(texEnv.matrix.translation[1]) + ", " +
                        Number(texEnv.matrix.translation[2]) + ")";
            break;
        }
        }
        Line(depth, text);
    }
};

} // namespace

// depth 0 holds the shader, properties sit at 1 with each property at 2, and body blocks start at
// 1.
std::string DumpParsedShader(const ParsedShader& shader, const std::vector<ParseMessage>& errors, bool parsed)
{
    Dumper dumper;
    // This branch is left empty so that no tree is printed; the error lines and "failed" still
    // follow.
    if (!parsed)
    {
        // What a failed parse left behind is incomplete; only its errors are canonical.
    }
    else if (shader.isProgramOnly)
    {
        dumper.Line(0, "Program");
        // A program-only shader without a program prints the single line "Program".
        if (shader.program)
            dumper.Program(1, *shader.program);
    }
    else
    {
        dumper.Line(0, "Shader " + Dumper::Quoted(shader.name));
        if (shader.hasProperties)
        {
            dumper.Line(1, "Properties");
            for (const ParsedProperty& property : shader.properties)
                dumper.Property(2, property);
        }
        for (const ParsedBlock& block : shader.body)
            dumper.Block(1, block);
    }
    // Error lines come after the tree at depth 0, in the order the vector holds them, each with
    // its line number and kind.
    for (const ParseMessage& error : errors)
        dumper.Line(0, "error line " + std::to_string(error.line) + " kind " + std::to_string(error.kind) + ": " +
                           error.message);
    // This closing line is always present, so even an empty dump ends with the parse result.
    dumper.Line(0, parsed ? "parsed" : "failed");
    return dumper.out;
}
