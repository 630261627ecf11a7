#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Brisol
{

// The plain form a shader text parses into, statement by statement and in text order; the shader objects are
// built from it afterwards.

// A float value: a constant or a property name in brackets.
struct ParsedFloat
{
    bool isProperty = false;
    float constant = 0.0f;
    std::string property;
};

// A vector value: three or four components (the fourth the constant 1 when three were given), or the whole
// vector bound to a property.
struct ParsedVector
{
    bool isProperty = false;
    std::string property;
    int componentCount = 0;
    ParsedFloat components[4];
};

// The matrix of a Matrix { Scale ... Translate ... } block: identity but for what the operations set.
struct ParsedMatrix
{
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float translation[3] = {0.0f, 0.0f, 0.0f};
};

struct ParsedProgram;

enum class CommandKind : int
{
    Cull,             // values[0] cull mode (0 off)
    ZTest,            // values[0] compare function
    ZWrite,           // values[0] 0 off, 1 on, 2 app
    AlphaTest,        // values[0] compare function (0 off), floats[0] reference
    AlphaToMask,      // values[0] switch
    ColorMask,        // values[0] bits
    Blend,            // values[0] source, values[1] destination
    Lighting,         // values[0] switch
    SeparateSpecular, // values[0] switch
    ShadeModel,       // values[0] 1 flat, 0 smooth
    ColorMaterial,    // values[0] mode
    Color,            // vector
    BlendColor,       // vector
    Offset,           // floats[0] factor, floats[1] units
    LOD,              // values[0]
    TexCount,         // values[0], without effect
    Name,             // text
    Tags,             // tags
    BindChannels,     // channels
    Material,         // items
    Fog,              // items
    Program,          // program

    // Items of Material blocks.
    MaterialAmbient,   // vector
    MaterialDiffuse,   // vector
    MaterialSpecular,  // vector
    MaterialEmission,  // vector
    MaterialShininess, // floats[0]

    // Items of Fog blocks.
    FogMode,      // values[0] 0-3
    FogModeValue, // floats[0]: the mode is read from this value when applied
    FogColor,     // vector
    FogDensity,   // floats[0]
    FogRange,     // floats[0] start, floats[1] end

    // Options of GrabPass and OffscreenPass blocks.
    TextureSize,  // values[0]
    TextureScale, // floats[0] (constant)
    BorderScale,  // floats[0]
    TextureName,  // text
    ClearColor,   // vector
    ClearDepth,
};

struct ParsedChannel
{
    std::string shaderChannel; // the name given in quotes
    int vertexComponent = 0;   // 1-28
};

struct ParsedCommand
{
    CommandKind kind = CommandKind::Cull;
    int line = 0; // the scanner's line when the statement ended
    int values[2] = {0, 0};
    ParsedFloat floats[2];
    ParsedVector vector;
    std::string text;
    std::vector<std::pair<std::string, std::string>> tags; // in text order; a repeated key keeps the last value
    std::vector<ParsedChannel> channels;
    std::vector<ParsedCommand> items;
    std::shared_ptr<ParsedProgram> program;
};

struct ParsedTextureStage
{
    std::string texture;
    bool hasMatrix = false;
    std::string matrix;
    uint32_t rgbCombiner = 0;
    uint32_t alphaCombiner = 0;
    bool hasConstantColor = false;
    ParsedVector constantColor;
};

enum class PassKind : int
{
    Normal,
    Offscreen,
    Script,
    Grab,
    Use,
};

struct ParsedPass
{
    PassKind kind = PassKind::Normal;
    int line = 0;
    std::string name;                   // the script name of a ScriptPass, the "shader/pass" of a UsePass
    std::vector<ParsedCommand> commands; // options first, then render-state commands
    std::vector<ParsedTextureStage> stages;
};

enum class BlockKind : int
{
    SubShader,
    Category,
    Fallback,
};

struct ParsedBlock
{
    BlockKind kind = BlockKind::SubShader;
    int line = 0;
    std::vector<ParsedCommand> commands;
    std::vector<ParsedPass> passes;     // SubShader
    std::vector<ParsedBlock> children;  // Category
    std::string fallbackName;           // Fallback
    bool fallbackOff = false;
};

enum class PropertyType : int
{
    Color = 0,
    Vector = 1,
    Float = 2,
    Range = 3,
    Texture = 4,
};

// The texture-stage defaults of a texture property.
struct ParsedTexEnvDefaults
{
    int texGenMode = 0;
    bool lightmapMode = false;
    bool hasMatrix = false;
    bool hasOwnMatrix = false; // a Matrix { } block rather than a matrix property
    std::string matrixProperty;
    ParsedMatrix matrix;
};

struct ParsedProperty
{
    std::string name;
    std::string description;
    bool isStatic = false;
    PropertyType type = PropertyType::Float;
    ParsedVector vector;    // colour and vector
    float value = 0.0f;     // float and range default
    float minimum = 0.0f;   // range
    float maximum = 0.0f;   // range
    int dimension = 0;      // texture
    std::string defaultTexture;
    ParsedTexEnvDefaults texEnv;
};

enum class SubProgramItemKind : int
{
    Text,       // text
    Bind,       // text (shader channel name), value (vertex component)
    Local,      // value (index), vector
    Matrix,     // value (index), text (property)
    SetTexture, // text (property), value (dimension)
    Keywords,   // keywords
};

struct ParsedSubProgramItem
{
    SubProgramItemKind kind = SubProgramItemKind::Text;
    int value = 0;
    std::string text;
    ParsedVector vector;
    std::vector<std::string> keywords;
};

struct ParsedSubProgram
{
    bool hasType = false;
    std::string type;
    std::vector<ParsedSubProgramItem> items;
};

struct ParsedProgram
{
    std::vector<ParsedSubProgram> subPrograms;
};

struct ParsedShader
{
    bool isProgramOnly = false; // the text was one Program statement
    std::string name;
    bool hasProperties = false;
    std::vector<ParsedProperty> properties;
    std::vector<ParsedBlock> body;
    std::shared_ptr<ParsedProgram> program; // the program of a program-only text
};

} // namespace Brisol
